#pragma once

// The pointer on the wall of single-window mode: a press picks the tile
// under the pointer, raises it and makes it the active tile; a drag then
// moves it (Alt), resizes it (Shift), resizes it keeping its shape
// (Shift+Ctrl), draws a selection on its picture or scrolls its text or
// event list (no key); Ctrl+click picks tiles for a joint Player; a click on
// an event moves the tile's Player there; the skin buttons search on the
// tile's Player; the right button opens the context menu.
//
// The state is the wall's PointerMode (WallPointerMode) and the fields
// below. A plain class: the client state, the Players, the monitor
// properties window, the event pump and the menus come in through
// WallPointerHost, so tests drive it with a fake.

#include <cstdint>
#include <optional>

#include "client/foundation/ui/window_services.h"
#include "client/monitors/wall/sw_monitor_lib.h"
#include "client/monitors/wall/wall_host.h"
#include "client/session/main_window/tile_commands.h"
#include "client/session/state/user_rights.h"

namespace ostrel {

// The Enabled state of the context menu items that follow the active tile
// (all enabled when the window is made).
struct ContextMenuState {
    bool SelectionMenu = true;
    bool Zoom = true;
    bool ZoomSelected = true;
    bool SelectAll = true;
    bool ImageFit = true;  // the main menu's
    bool ShowCoordinates = true;
    bool MotionSearch = true;
    bool TextMenu = true;
    bool Playback = true;
    bool TextSearchMenu = true;
    bool TextReport = true;
    bool operator==(const ContextMenuState&) const = default;
};

// What the context menu's rules read about the active tile.
struct ContextMenuInput {
    bool singleWindowMode = true;
    bool tileInUse = false;
    std::uint8_t dataType = 0;
    // A selection exists on this tile: PointerMode 5 with the tile as DragTile.
    bool selectionOnTile = false;
    bool receiverInUse = false;
    bool receiverOwnedByPlayer = false;
    UserRights rights;
};

// The items' new states from their last ones; unchanged in separate-window
// mode or without an active tile in use.
ContextMenuState UpdateContextMenu(const ContextMenuInput& in, ContextMenuState items);

// What the pointer commands need of the rest of the client.
class WallPointerHost : public DisplayMode {
public:
    virtual ~WallPointerHost() = default;
    virtual bool IsMonitorSlotInUse(std::int16_t n) const = 0;
    virtual bool IsReceiverInUse(std::int16_t receiver) const = 0;
    virtual bool IsReceiverOwnedByPlayer(std::int16_t receiver) const = 0;
    // The open Player that owns the receiver; -1 when none.
    virtual std::int16_t FindPlayerOfReceiver(std::int16_t receiver) const = 0;
    virtual bool IsPlayerSlotInUse(std::int16_t player) const = 0;
    virtual UserRights Rights() const = 0;
    virtual void PlayerSetActiveReceiver(std::int16_t player, std::int16_t receiver) = 0;
    virtual void PlayerSearchButtonClick(std::int16_t player, std::uint8_t code) = 0;
    virtual void PlayerSearchTextButtonClick(std::int16_t player, bool backward, bool useLock) = 0;
    // Moves the tile's Player to one of the tile's events.
    virtual void SyncPlayerToSwEvent(std::int16_t tile, std::int32_t eventIndex) = 0;
    // The monitor properties window: visible, and shown for a tile.
    virtual bool MonitorToolVisible() const = 0;
    virtual void MonitorToolSwitch(std::int16_t tile) = 0;
    // One pass of pending window messages.
    virtual void PumpEvents() = 0;
    // The offset of a content drag in progress (read by the tile rendering).
    virtual std::int32_t DragOffset() const = 0;
    virtual void SetDragOffset(std::int32_t offset) = 0;
    virtual void RenderTile(std::int16_t tile) = 0;
    // The context menu: its items' states, and the menu itself at the pointer.
    virtual void ApplyContextMenu(const ContextMenuState& items) = 0;
    virtual void PopupContextMenu(float x, float y) = 0;
    // The drag frame may have changed: the window shows DragOutline().
    virtual void DragFrameChanged() = 0;
    // The main window's double-click command.
    virtual void DoubleClick(float x, float y) = 0;
};

class WallPointer final : public WallPointerInput {
public:
    WallPointer(SWMonitorLib& wall, WallPointerHost& host);

    void Form_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y) override;
    void Form_MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y) override;
    void Form_MouseUp(std::int16_t Button, std::int16_t Shift, float X, float Y) override;
    void Form_DblClick(std::int16_t Button, std::int16_t Shift, float X, float Y) override;
    std::optional<WallOutline> DragOutline() const override;

    // Shows the frame as the state now has it (after a command changed it).
    void DrawDragFrame() { host_.DragFrameChanged(); }
    const ContextMenuState& ContextMenu() const { return menu_; }
    WallPointerMode Mode() const { return static_cast<WallPointerMode>(wall_.PointerMode); }
    // A selection exists on tile t.
    bool HasSelectionOn(std::int16_t t) const;

    // Where the press began: relative to the tile for a move or resize,
    // client coordinates for text, event-list and picture presses.
    float DragOriginX = 0;
    float DragOriginY = 0;
    // The tile of the press in progress; after a selection, its tile.
    std::int16_t DragTile = 0;
    DragFrame Frame;
    // The last pointer position.
    float PointerX = 0;
    float PointerY = 0;

    // The second corner of a frame that keeps tile t's shape and contains
    // the pointer.
    static void ProportionalCorner(const TSWMonitor& t, float X, float Y, float& x2, float& y2);

private:
    void pressLeft(std::int16_t t, std::int16_t prev, std::int16_t Shift, float X, float Y);
    void releaseByMode(float X, float Y);
    void UpdateContextMenu();
    // After events ran inside a press: the press goes on only while the
    // wall and its tile are still the ones pressed.
    bool pressStillValid(std::int16_t t) const;
    void setMode(WallPointerMode m) { wall_.PointerMode = static_cast<std::uint8_t>(m); }
    void clampToPicture(const TSWMonitor& t);

    SWMonitorLib& wall_;
    WallPointerHost& host_;
    ContextMenuState menu_;
};

}  // namespace ostrel
