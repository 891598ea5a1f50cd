#pragma once

// The shared state of the single-window wall and the small operations that
// the wall refresh, the pointer commands, the arrangements and the monitor
// properties share: the tiles and their stacking order, the general monitor,
// the active tile, the pointer state, and the skin button strip drawn from
// the skin bitmap swbuttons.bmp.
//
// Coordinates are pixels of the main window's client area; tile-local
// coordinates are relative to the tile's top-left corner.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "client/foundation/pictures/tbitmap.h"
#include "client/foundation/ui/window_services.h"
#include "client/monitors/wall/sw_monitor.h"

namespace ostrel {

// The skin picture, looked up as a read-only asset.
inline constexpr std::string_view kSkinFileName = "swbuttons.bmp";

// Placement of one skin button, the same on every tile.
struct SwButtonRect {
    std::int32_t X = 0;  // left edge inside the tile
    std::int32_t Y = 0;  // top edge relative to the tile's bottom edge (-5 - Height)
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t SrcX = 0;  // left edge of the button's column in the skin
    bool operator==(const SwButtonRect&) const = default;
};

// The skin buttons, numbered as their columns in the skin.
enum class SwButton : std::uint8_t {
    None = 0,
    CheckMark = 1,
    PreviousFrameSearch = 2,
    NextFrameSearch = 3,
    TextSearchBackward = 4,
    TextSearchForward = 5,
};

// The states of a skin button: each is a mask row and a picture row of the skin.
enum class SwButtonState : std::uint8_t { Hover = 1, Normal = 2, Pressed = 3 };

// The bits of a tile's Buttons field.
inline constexpr std::int32_t kSwStripShown = 16;
inline constexpr std::int32_t kSwButtonHovered = 32;
inline constexpr std::int32_t kSwButtonHeld = 64;
inline constexpr std::int32_t kSwButtonNumberMask = 15;

// The pointer states of the wall (SWMonitorLib::PointerMode).
enum class WallPointerMode : std::uint8_t {
    Idle = 0,
    MovingTile = 1,
    Resizing = 2,
    SelectionBegun = 3,
    SelectionDragged = 4,
    SelectionMade = 5,
    ContentPress = 6,  // on a text or event-list tile
    ContentDrag = 7,
    ProportionalResize = 8,
    EventListActivation = 9,
    SkinButtonHeld = 10,
};

// What the wall needs of the client state and the Player windows.
class WallHost : public DisplayMode {
public:
    // The open Player that owns the receiver; -1 when none.
    virtual std::int16_t FindPlayerOfReceiver(std::int16_t receiver) const = 0;
    virtual bool IsPlayerSlotInUse(std::int16_t player) const = 0;
    // The Player's position: whole days and seconds since midnight.
    virtual void GetPlayerDateTime(std::int16_t player, double& date, double& seconds) const = 0;
    virtual void SetPlayerDateTime(std::int16_t player, double date, double seconds) = 0;
};

class SWMonitorLib {
public:
    static constexpr int kSkinColumns = 5;
    static constexpr int kSkinRows = 6;
    static constexpr int kSwButtonCount = 5;

    SWMonitorLib();
    SWMonitorLib(const SWMonitorLib&) = delete;
    SWMonitorLib& operator=(const SWMonitorLib&) = delete;

    // Without a host the wall counts as in single-window mode with no Players.
    void setHost(WallHost* host) { host_ = host; }
    WallHost* host() const { return host_; }

    TBitmap SkinBitmap;
    // Tile n is element n; element 0 stays empty. Tiles are shared so that a
    // caller that lets events run may keep one alive while the list grows or
    // is emptied meanwhile (TileRef).
    std::vector<std::shared_ptr<TSWMonitor>> SWMonitors;
    // Tile indexes from the bottom (position 1) to the top (the last
    // position); element 0 stays empty.
    std::vector<std::int16_t> ZOrder;
    std::int16_t GeneralMonitorIndex = 0;  // 0 or -1 = none
    bool GeneralMonitorByDoubleClick = false;
    std::uint8_t PointerMode = 0;          // WallPointerMode
    std::int16_t ActiveMonitorIndex = -1;  // the tile of the last press on the wall; -1 = none
    bool ContextMenuPending = false;
    std::array<SwButtonRect, kSwButtonCount + 1> SwButtonRects{};  // 1 to 5
    std::int32_t SwStripWidth = 0;  // the smallest tile that shows the strip
    std::int32_t SwStripHeight = 0;

    // --- The tile registry ---
    std::int16_t LastTileIndex() const;
    // Null for 0, a negative index or one past the last tile.
    TSWMonitor* Tile(std::int16_t n) const;
    std::shared_ptr<TSWMonitor> TileRef(std::int16_t n) const;
    // 1 <= n <= the last tile and the tile is not free.
    bool IsTileInUse(std::int16_t n) const;
    // The first free tile; -1 when none.
    std::int16_t FirstFreeTile() const;
    // A new tile after the last one; its index, or -1 when the index range is
    // used up.
    std::int16_t AppendTile();
    // Takes the tile out of the stacking order (nothing when it is not in it).
    void RemoveFromZOrder(std::int16_t n);
    // Empties the tiles and the stacking order down to element 0.
    void ResetTiles();

    // --- The skin ---
    // Loads the skin picture and lays out the buttons; false (and nothing
    // changes) when the file cannot be read as a bitmap.
    bool LoadSkin(const std::filesystem::path& file);
    // The same for swbuttons.bmp found as an asset (data folder first, then
    // the assets beside the program).
    bool LoadSkinFromAssets();
    void LayoutSwButtons();

    // --- Operations ---
    // Moves the tile at z-order position p to the top; positions outside
    // 1 to the last but one change nothing.
    void BringToFront(std::int16_t p);
    // The tile is large enough for the strip and the point (main-window
    // coordinates) lies on it, edges included.
    bool IsOverSwButtonStrip(std::int16_t tile, float x, float y) const;
    // The skin button (1 to 5) under the tile-local point, 0 for none; a
    // point on a button's edge hits nothing.
    std::uint8_t HitTestSwButton(std::int16_t tile, float x, float y) const;
    // Binds the tile to a receiver (-1 none) and a Player (-1: the Player that
    // owns the receiver, if any) and forces a full redraw.
    void SetSwMonitorReceiver(std::int16_t tile, std::int16_t receiver, bool switchedFromLive,
                              std::int16_t playerIndex);
    // The moment the tile stands at: its receiver's Player's position, or now.
    void GetSwMonitorPlayerTime(std::int16_t tile, double& date, double& seconds) const;
    // The event of the tile's list at that moment.
    std::int32_t GetSwMonitorEventIndex(std::int16_t tile) const;
    // Moves the tile's Player to the moment of one of the tile's events.
    void SyncPlayerToSwEvent(std::int16_t tile, std::int32_t eventIndex);
    void ClearPointerMode() { PointerMode = static_cast<std::uint8_t>(WallPointerMode::Idle); }
    // Draws button n (1 to 5) of the skin onto the tile in a state (1 hover,
    // 2 normal, 3 pressed; any other state draws the hover rows).
    void DrawSwButtons(std::int16_t tile, std::uint8_t n, std::uint8_t state);
    // The z-order position of the topmost tile in use under the point; -1 for none.
    std::int16_t HitTestSwMonitors(float x, float y) const;

private:
    bool singleWindowMode() const { return host_ ? host_->SingleWindowMode() : true; }
    std::int16_t findPlayerOfReceiver(std::int16_t receiver) const {
        return host_ ? host_->FindPlayerOfReceiver(receiver) : -1;
    }

    WallHost* host_ = nullptr;
};

}  // namespace ostrel
