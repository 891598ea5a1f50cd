#pragma once

// The main window's side of the wall's pointer and tile commands: the
// pointer's host over the client state and the wall widget, and the
// commands the context menu's handlers run on the active tile.

#include <cstdint>
#include <functional>
#include <string>

#include "client/session/main_window/tile_commands.h"
#include "client/session/main_window/wall_pointer.h"

namespace ostrel {

class AppMod;
class WallWidget;

// What only the main window's menus and event loop can do.
struct MainFormWallServices {
    // One pass of pending window messages.
    std::function<void()> pumpEvents;
    // The context menu items' Enabled states, and the menu at the pointer.
    std::function<void(const ContextMenuState&)> applyContextMenu;
    std::function<void(float, float)> popupContextMenu;
    // The double-click command on the wall.
    std::function<void(float, float)> doubleClick;
};

class MainFormWallHost final : public WallPointerHost {
public:
    MainFormWallHost(AppMod& app, WallWidget& widget, MainFormWallServices services);

    bool SingleWindowMode() const override;
    bool IsMonitorSlotInUse(std::int16_t n) const override;
    bool IsReceiverInUse(std::int16_t receiver) const override;
    bool IsReceiverOwnedByPlayer(std::int16_t receiver) const override;
    std::int16_t FindPlayerOfReceiver(std::int16_t receiver) const override;
    bool IsPlayerSlotInUse(std::int16_t player) const override;
    UserRights Rights() const override;
    void PlayerSetActiveReceiver(std::int16_t player, std::int16_t receiver) override;
    void PlayerSearchButtonClick(std::int16_t player, std::uint8_t code) override;
    void PlayerSearchTextButtonClick(std::int16_t player, bool backward, bool useLock) override;
    void SyncPlayerToSwEvent(std::int16_t tile, std::int32_t eventIndex) override;
    bool MonitorToolVisible() const override;
    void MonitorToolSwitch(std::int16_t tile) override;
    void PumpEvents() override;
    std::int32_t DragOffset() const override;
    void SetDragOffset(std::int32_t offset) override;
    void RenderTile(std::int16_t tile) override;
    void ApplyContextMenu(const ContextMenuState& items) override;
    void PopupContextMenu(float x, float y) override;
    void DragFrameChanged() override;
    void DoubleClick(float x, float y) override;

private:
    AppMod& app_;
    WallWidget& widget_;
    MainFormWallServices services_;
};

// The context menu's tile commands. Each does nothing unless single-window
// mode is on and the active tile is in use; the selection commands also
// need a selection on that tile. None redraws at once: the next wall
// refresh draws the tile anew.
namespace wall_commands {

void SelectAll(AppMod& app, WallPointer& pointer);
// A new tile showing the selected part; nothing when no slot is free.
void SelectionToNewMonitor(AppMod& app, WallPointer& pointer);
// The selection in percent of the picture, as a message.
void ShowCoordinates(AppMod& app, WallPointer& pointer,
                     const std::function<void(const std::u16string&)>& showMessage);
void ZoomFull(AppMod& app, WallPointer& pointer);
void ZoomSelected(AppMod& app, WallPointer& pointer);
void Resize(AppMod& app, WallPointer& pointer, TileResize how);
void Close(AppMod& app, WallPointer& pointer);

}  // namespace wall_commands

}  // namespace ostrel
