#include "client/profiles/templates/profile_templates.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "client/foundation/core/math_helpers.h"

namespace ostrel {

namespace {

// Window sizes are far below this; beyond it a size is nonsense, and
// clamping keeps the integer arithmetic below from overflowing.
constexpr double kSizeLimit = 1.0e7;

// The nearest whole number, halves to even (the default rounding mode).
std::int32_t WholeNumber(double value) {
    return RoundWhole(std::clamp(value, -kSizeLimit, kSizeLimit));
}

TemplateGeometry LayOnWall(const LayoutTemplate& t, const TemplateSizes& s) {
    const double toolbar = std::clamp(s.ToolbarWidth, -kSizeLimit, kSizeLimit);
    const std::int32_t k = t.GeneralCells;
    TemplateGeometry g;
    g.CellWidth = WholeNumber(s.InnerWidth - toolbar + t.AddWidth) / t.Columns;
    g.CellHeight = WholeNumber(s.InnerHeight + t.AddHeight) / t.Rows;
    const std::int32_t w = g.CellWidth;
    const std::int32_t h = g.CellHeight;
    // Neighbours overlap by one pixel: each tile's right and bottom border
    // lines are the next one's left and top.
    g.General = {WholeNumber(toolbar), 0, k * w - (k - 1), k * h - (k - 1)};
    for (const TemplateCell& cell : TemplateCells(t)) {
        const std::int32_t m = cell.Column - 1;
        g.Numbered.push_back({WholeNumber(toolbar + static_cast<double>(m) * (w - 1)),
                              (cell.Row - 1) * (h - 1), w, h});
    }
    return g;
}

TemplateGeometry LayOnScreen(const LayoutTemplate& t, const TemplateSizes& s) {
    const auto clamped = [](std::int32_t v) {
        return static_cast<std::int32_t>(std::clamp<double>(v, -kSizeLimit, kSizeLimit));
    };
    const std::int32_t main = clamped(s.MainWidth);
    const std::int32_t k = t.GeneralCells;
    TemplateGeometry g;
    g.CellWidth = (clamped(s.ScreenWidth) - main) / t.Columns;
    g.CellHeight = clamped(s.ScreenHeight) / t.Rows;
    const std::int32_t w = g.CellWidth;
    const std::int32_t h = g.CellHeight;
    g.General = {main, 0, k * w + t.ExtraWidth, k * h};
    for (const TemplateCell& cell : TemplateCells(t)) {
        // The columns right of the general window start where it ends.
        const std::int32_t extra = cell.Column > k ? t.ExtraWidth : 0;
        g.Numbered.push_back({main + (cell.Column - 1) * w + extra, (cell.Row - 1) * h, w, h});
    }
    return g;
}

}  // namespace

const LayoutTemplate* FindLayoutTemplate(std::int16_t numbered) {
    for (const LayoutTemplate& t : kLayoutTemplates)
        if (t.Numbered == numbered) return &t;
    return nullptr;
}

std::vector<TemplateCell> TemplateCells(const LayoutTemplate& t) {
    std::vector<TemplateCell> cells;
    const std::int32_t k = t.GeneralCells;
    for (std::int32_t column = t.Columns; column > k; --column)
        for (std::int32_t row = 1; row <= t.Rows; ++row) cells.push_back({column, row});
    for (std::int32_t row = t.Rows; row > k; --row)
        for (std::int32_t column = 1; column <= k; ++column) cells.push_back({column, row});
    return cells;
}

TemplateGeometry LayTemplate(const LayoutTemplate& layout, TemplateMode mode,
                             const TemplateSizes& sizes) {
    return mode == TemplateMode::Wall ? LayOnWall(layout, sizes) : LayOnScreen(layout, sizes);
}

ByteString TemplateMonitorName(std::int16_t slot) { return "Monitor " + std::to_string(slot); }

void ProfileTemplates::ApplyTemplate(std::int16_t numbered) {
    if (const LayoutTemplate* layout = FindLayoutTemplate(numbered)) ApplyTemplate(*layout);
}

void ProfileTemplates::ApplyTemplate(const LayoutTemplate& layout) {
    target_.HideMonitorAndPlayerTools();
    target_.CloseAllPlayers();
    target_.CloseAllMonitors();
    if (target_.SingleWindowMode()) {
        buildTiles(LayTemplate(layout, TemplateMode::Wall, target_.Sizes()));
    } else {
        buildWindows(LayTemplate(layout, TemplateMode::Windows, target_.Sizes()));
    }
}

void ProfileTemplates::buildTiles(const TemplateGeometry& g) {
    // Each new tile goes on top: the general tile lies at the bottom, and on
    // a shared line the later tile's border is the one drawn.
    const std::int16_t general = target_.CreateMonitor();
    if (general == -1) return;
    const TemplateRect& r = g.General;
    target_.SetTileLayout(general, kTemplateGeneralMonitorName, r.Left, r.Top, r.Width, r.Height,
                          kTemplateMonitorType);
    target_.SetGeneralMonitorIndex(general);
    for (const TemplateRect& cell : g.Numbered) {
        const std::int16_t n = target_.CreateMonitor();
        if (n == -1) return;
        target_.SetTileLayout(n, TemplateMonitorName(n), cell.Left, cell.Top, cell.Width,
                              cell.Height, kTemplateMonitorType);
    }
}

void ProfileTemplates::buildWindows(const TemplateGeometry& g) {
    // Each window is shown as soon as it is made, so later ones lie above.
    const std::int16_t general = target_.CreateMonitor();
    if (general == -1) return;
    target_.InitMonitor(general, kTemplateGeneralMonitorName);
    target_.SetMonitorReceiver(general, -1);
    target_.SetMonitorInterval(general, kTemplateMonitorInterval);
    target_.SetMonitorPosition(general, g.General.Left, g.General.Top);
    target_.SetMonitorType(general, kTemplateMonitorType);
    target_.SetMonitorSize(general, g.General.Width, g.General.Height);
    target_.SetGeneralMonitorIndex(general);
    target_.ShowMonitor(general);
    for (const TemplateRect& cell : g.Numbered) {
        const std::int16_t n = target_.CreateMonitor();
        if (n == -1) return;
        target_.InitMonitor(n, TemplateMonitorName(n));
        target_.SetMonitorReceiver(n, -1);
        target_.SetMonitorInterval(n, kTemplateMonitorInterval);
        target_.SetMonitorType(n, kTemplateMonitorType);
        target_.SetMonitorSize(n, cell.Width, cell.Height);
        target_.SetMonitorPosition(n, cell.Left, cell.Top);
        target_.ShowMonitor(n);
    }
}

}  // namespace ostrel
