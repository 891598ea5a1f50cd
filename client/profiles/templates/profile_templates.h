#pragma once

// The five ready-made layouts of the Profile menu. Each throws the current
// wall away and fills the wall (single-window mode) or the screen beside the
// main window (window mode) with one large general monitor over the top-left
// k x k cells of a grid and numbered monitors of one cell each, none bound
// to a source. A layout changes no profile and writes no file.
//
// The layouts are rows of one table; the geometry is a pure function of the
// layout, the display mode and the sizes, and ProfileTemplates builds the
// monitors it describes through ProfileTemplateTarget.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/byte_string.h"
#include "client/foundation/ui/window_services.h"

namespace ostrel {

struct LayoutTemplate {
    // Numbered monitors (the general one not counted); also the menu's argument.
    std::int16_t Numbered = 0;
    std::int32_t Columns = 0;
    std::int32_t Rows = 0;
    // The general monitor covers k x k cells at the top left.
    std::int32_t GeneralCells = 0;
    // Single-window mode: pixels added to the wall's width and height before
    // they are divided into cells.
    std::int32_t AddWidth = 0;
    std::int32_t AddHeight = 0;
    // Window mode: twips added to the general monitor window's width.
    std::int32_t ExtraWidth = 0;
};

// Every layout orders its numbered monitors by the same rule: first the
// columns right of the general monitor, from the rightmost leftwards, each
// from the top row down; then the rows below it, from the bottom row
// upwards, each from column 1 to column k (TemplateCells).
inline constexpr std::array<LayoutTemplate, 5> kLayoutTemplates{{
    {5, 3, 3, 2, 2, 2, 15},
    {7, 4, 4, 3, 3, 3, 0},
    {12, 4, 4, 2, 3, 3, 0},
    {16, 5, 4, 2, 5, 0, 0},
    {21, 6, 5, 3, 5, 0, 0},
}};

constexpr bool LayoutTemplateFillsItsGrid(const LayoutTemplate& t) {
    const std::int32_t k = t.GeneralCells;
    return t.Numbered == (t.Columns - k) * t.Rows + (t.Rows - k) * k;
}
static_assert([] {
    for (const LayoutTemplate& t : kLayoutTemplates)
        if (!LayoutTemplateFillsItsGrid(t)) return false;
    return true;
}());

// The layout with that many numbered monitors; null for any other number.
const LayoutTemplate* FindLayoutTemplate(std::int16_t numbered);

// A grid cell, 1-based: column 1 at the left, row 1 at the top.
struct TemplateCell {
    std::int32_t Column = 0;
    std::int32_t Row = 0;
    bool operator==(const TemplateCell&) const = default;
};

// The cells of the numbered monitors in creation order.
std::vector<TemplateCell> TemplateCells(const LayoutTemplate& layout);

enum class TemplateMode {
    Wall,     // single-window mode: tiles, pixels of the main window's client area
    Windows,  // window mode: monitor windows, twips of the screen
};

struct TemplateSizes {
    // Single-window mode (pixels): the main window's inner size and the
    // width of the tool bar at the wall's left edge, where the layout starts.
    double InnerWidth = 0;
    double InnerHeight = 0;
    double ToolbarWidth = 0;
    // Window mode (twips): the main window's outer width (the layout starts
    // that far from the screen's left edge) and the screen.
    std::int32_t MainWidth = 0;
    std::int32_t ScreenWidth = 0;
    std::int32_t ScreenHeight = 0;
};

struct TemplateRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool operator==(const TemplateRect&) const = default;
};

struct TemplateGeometry {
    std::int32_t CellWidth = 0;
    std::int32_t CellHeight = 0;
    TemplateRect General;
    // In creation order.
    std::vector<TemplateRect> Numbered;
};

// Where the monitors of a layout go. On the wall neighbouring tiles overlap
// by one pixel, so they share their border line; monitor windows neither
// overlap nor leave gaps beyond the rounding of the cell size.
TemplateGeometry LayTemplate(const LayoutTemplate& layout, TemplateMode mode,
                             const TemplateSizes& sizes);

inline constexpr std::string_view kTemplateGeneralMonitorName = "General Monitor";
// "Monitor " and the monitor's slot.
ByteString TemplateMonitorName(std::int16_t slot);

// Tile and monitor window size mode of every monitor a layout opens: stretched.
inline constexpr std::uint8_t kTemplateMonitorType = 2;
// Polling interval of the monitor windows a layout opens (ms).
inline constexpr std::int32_t kTemplateMonitorInterval = 100;

// What a layout asks of the client. Monitors are named by their slots.
class ProfileTemplateTarget : public DisplayMode {
public:
    virtual ~ProfileTemplateTarget() = default;

    // Hides (does not unload) the monitor properties and player setup
    // windows, then updates the tool bar's toggle buttons.
    virtual void HideMonitorAndPlayerTools() = 0;
    virtual void CloseAllPlayers() = 0;
    // Also forgets a general monitor opened by a double-click.
    virtual void CloseAllMonitors() = 0;
    virtual TemplateSizes Sizes() const = 0;
    // The lowest free slot: a tile on top of the stacking order, without a
    // receiver, in single-window mode, a monitor window otherwise; -1 none.
    virtual std::int16_t CreateMonitor() = 0;
    virtual void SetGeneralMonitorIndex(std::int16_t slot) = 0;

    // --- tiles (pixels) ---
    // Plain fields of the tile: their order does not matter.
    virtual void SetTileLayout(std::int16_t tile, ByteView name, std::int32_t left,
                               std::int32_t top, std::int32_t width, std::int32_t height,
                               std::uint8_t monitorType) = 0;

    // --- monitor windows (twips) ---
    virtual void InitMonitor(std::int16_t slot, ByteView name) = 0;
    virtual void SetMonitorReceiver(std::int16_t slot, std::int16_t receiver) = 0;
    virtual void SetMonitorInterval(std::int16_t slot, std::int32_t milliseconds) = 0;
    virtual void SetMonitorType(std::int16_t slot, std::uint8_t type) = 0;
    // The outer frame's position; its size stays.
    virtual void SetMonitorPosition(std::int16_t slot, std::int32_t left, std::int32_t top) = 0;
    // The outer frame's size; its position stays.
    virtual void SetMonitorSize(std::int16_t slot, std::int32_t width, std::int32_t height) = 0;
    virtual void ShowMonitor(std::int16_t slot) = 0;
};

class ProfileTemplates {
public:
    // Not owned; outlives this object.
    explicit ProfileTemplates(ProfileTemplateTarget& target) : target_(target) {}

    // The layout with that many numbered monitors; any other number does nothing.
    void ApplyTemplate(std::int16_t numbered);
    void ApplyTemplate(const LayoutTemplate& layout);

    void ApplyTemplate5() { ApplyTemplate(5); }
    void ApplyTemplate7() { ApplyTemplate(7); }
    void ApplyTemplate12() { ApplyTemplate(12); }
    void ApplyTemplate16() { ApplyTemplate(16); }
    void ApplyTemplate21() { ApplyTemplate(21); }

private:
    void buildTiles(const TemplateGeometry& geometry);
    void buildWindows(const TemplateGeometry& geometry);

    ProfileTemplateTarget& target_;
};

}  // namespace ostrel
