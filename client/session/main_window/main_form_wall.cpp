/*
 * Connects the wall's pointer handling and context menu to the client state. The host answers the
 * pointer's questions from the application's registries and passes its requests on to Players,
 * tool windows, the wall widget or the main window's callbacks. The wall commands first fetch the
 * active tile, or the selected one, and then change the tile and the pointer state together. That
 * state is shared: the mode lives in the wall, while the frame and its tile live in the pointer,
 * so a command must keep them in step and then have the drag frame redrawn. The form's methods at
 * the end set the menu items' states and register the commands.
 */
#include "client/session/main_window/main_form_wall.h"

#include <memory>

#include "client/monitors/wall/wall_widget.h"
#include "client/session/commands/command_router.h"
#include "client/session/main_window/main_form.h"
#include "client/session/state/app_mod.h"

namespace ostrel {

// The application and the widget are held by reference and must outlive the host; the callbacks
// are moved in and belong to it.
MainFormWallHost::MainFormWallHost(AppMod& app, WallWidget& widget, MainFormWallServices services)
    : app_(app), widget_(widget), services_(std::move(services)) {}

bool MainFormWallHost::SingleWindowMode() const { return app_.monitors().SingleWindowMode(); }
bool MainFormWallHost::IsMonitorSlotInUse(std::int16_t n) const {
    return app_.monitors().IsMonitorSlotInUse(n);
}
bool MainFormWallHost::IsReceiverInUse(std::int16_t receiver) const {
    return app_.receivers().IsReceiverInUse(receiver);
}
bool MainFormWallHost::IsReceiverOwnedByPlayer(std::int16_t receiver) const {
    return app_.players().IsReceiverOwnedByPlayer(receiver);
}
std::int16_t MainFormWallHost::FindPlayerOfReceiver(std::int16_t receiver) const {
    return app_.players().FindPlayerOfReceiver(receiver);
}
bool MainFormWallHost::IsPlayerSlotInUse(std::int16_t player) const {
    return app_.players().IsPlayerSlotInUse(player);
}
UserRights MainFormWallHost::Rights() const { return app_.login().Rights(); }

// A Player slot can be empty, so this call and the two search calls below test the window first
// and do nothing on null.
void MainFormWallHost::PlayerSetActiveReceiver(std::int16_t player, std::int16_t receiver) {
    if (PlayerWindow* p = app_.players().Player(player)) p->SetActiveReceiver(receiver);
}

void MainFormWallHost::PlayerSearchButtonClick(std::int16_t player, std::uint8_t code) {
    if (PlayerWindow* p = app_.players().Player(player)) p->SearchButtonClick(code);
}

void MainFormWallHost::PlayerSearchTextButtonClick(std::int16_t player, bool backward,
                                                   bool useLock) {
    if (PlayerWindow* p = app_.players().Player(player))
        p->SearchTextButtonClick(backward, useLock);
}

void MainFormWallHost::SyncPlayerToSwEvent(std::int16_t tile, std::int32_t eventIndex) {
    app_.monitors().wall().SyncPlayerToSwEvent(tile, eventIndex);
}

bool MainFormWallHost::MonitorToolVisible() const {
    return app_.tools().IsToolVisible(ToolWindowKind::MonitorTool);
}

// The caller passes a tile's slot number, while the tool expects an ordinal, so it is converted
// here.
void MainFormWallHost::MonitorToolSwitch(std::int16_t tile) {
    app_.tools().MonitorTool().Switch(app_.monitors().MonitorOrdinal(tile));
}

// Every callback in the services is optional: one that was not supplied makes its request do
// nothing instead of throwing std::bad_function_call.
void MainFormWallHost::PumpEvents() {
    if (services_.pumpEvents) services_.pumpEvents();
}

std::int32_t MainFormWallHost::DragOffset() const { return app_.monitors().DragOffset(); }
void MainFormWallHost::SetDragOffset(std::int32_t offset) { app_.monitors().SetDragOffset(offset); }

// The renderer is reached through the result of refresh(), so the refresh always runs before the
// single tile is drawn.
void MainFormWallHost::RenderTile(std::int16_t tile) {
    widget_.refresh().renderer().RenderTile(tile);
}

void MainFormWallHost::ApplyContextMenu(const ContextMenuState& items) {
    if (services_.applyContextMenu) services_.applyContextMenu(items);
}

void MainFormWallHost::PopupContextMenu(float x, float y) {
    if (services_.popupContextMenu) services_.popupContextMenu(x, y);
}

// Only the widget has to be told; the frame's coordinates stay with the pointer.
void MainFormWallHost::DragFrameChanged() { widget_.RefreshDragFrame(); }

void MainFormWallHost::DoubleClick(float x, float y) {
    if (services_.doubleClick) services_.doubleClick(x, y);
}

namespace wall_commands {

namespace {

// The active tile when the mode and the tile allow a command; null otherwise.
std::shared_ptr<TSWMonitor> activeTile(AppMod& app) {
    // The mode is checked first because the wall's active index is meaningful only in
    // single-window mode.
    if (!app.monitors().SingleWindowMode()) return nullptr;
    const std::int16_t n = app.monitors().wall().ActiveMonitorIndex;
    if (!app.monitors().IsMonitorSlotInUse(n)) return nullptr;
    // The shared pointer keeps the tile object alive for the whole command, even if the wall's
    // list of tiles changes meanwhile.
    return app.monitors().wall().TileRef(n);
}

// The active tile while it carries the selection.
std::shared_ptr<TSWMonitor> selectedTile(AppMod& app, const WallPointer& pointer) {
    // With no finished selection the answer is null, whatever tile is active.
    if (pointer.Mode() != WallPointerMode::SelectionMade) return nullptr;
    return activeTile(app);
}

}  // namespace

// Tile number, frame and mode together make up one selection. All three are set before the redraw,
// so the frame is drawn from a complete state and the selection commands can use it at once.
void SelectAll(AppMod& app, WallPointer& pointer) {
    const std::shared_ptr<TSWMonitor> t = activeTile(app);
    if (!t) return;
    pointer.DragTile = app.monitors().wall().ActiveMonitorIndex;
    pointer.Frame = SelectAllFrame(*t);
    app.monitors().wall().PointerMode = static_cast<std::uint8_t>(WallPointerMode::SelectionMade);
    pointer.DrawDragFrame();
}

// Opens a new tile and fills it from the selection on the active one. The source tile and its
// scale are checked before anything is created, so a refused command leaves no empty tile behind.
void SelectionToNewMonitor(AppMod& app, WallPointer& pointer) {
    const std::shared_ptr<TSWMonitor> t = selectedTile(app, pointer);
    // Without a scale the new tile could not be filled: make none.
    if (!t || !ScaleOf(*t)) return;
    // From here on the active index is not read again: the source is reached through t, whatever
    // creating a tile does to the wall's state.
    const std::int16_t n = app.monitors().CreateMonitor();
    // Binding the new tile to no receiver cleared the pointer state; the
    // selection on t is untouched by it and stays.
    app.monitors().wall().PointerMode = static_cast<std::uint8_t>(WallPointerMode::SelectionMade);
    // The selection mode was restored before this check, so the old selection also survives when
    // no new tile could be made.
    const std::shared_ptr<TSWMonitor> tile = app.monitors().wall().TileRef(n);
    if (n < 1 || !tile) return;
    FillTileFromSelection(*t, pointer.Frame, n, *tile);
}

void ShowCoordinates(AppMod& app, WallPointer& pointer,
                     const std::function<void(const std::u16string&)>& showMessage) {
    const std::shared_ptr<TSWMonitor> t = selectedTile(app, pointer);
    if (!t) return;
    // The percentages can be missing even with a selection; then no message appears, just as when
    // no callback was given.
    const std::optional<PicturePercent> p = SelectionPercent(*t, pointer.Frame);
    if (p && showMessage) showMessage(CoordinatesText(*p));
}

void ZoomFull(AppMod& app, WallPointer& pointer) {
    (void)pointer;
    // Needs no selection and leaves the pointer's state alone. The qualifier names the tile
    // function of the outer namespace, not this command.
    if (const std::shared_ptr<TSWMonitor> t = activeTile(app)) ostrel::ZoomFull(*t);
}

void ZoomSelected(AppMod& app, WallPointer& pointer) {
    const std::shared_ptr<TSWMonitor> t = selectedTile(app, pointer);
    // When the zoom is refused, the command ends here and the selection stays for another try.
    if (!t || !ostrel::ZoomSelected(*t, pointer.Frame)) return;
    // After the zoom the frame no longer marks the same part of the picture, so the selection is
    // dropped. The mode is cleared before the redraw, which would otherwise still find a
    // selection.
    app.monitors().wall().ClearPointerMode();
    pointer.DrawDragFrame();
}

// Works on the active tile with or without a selection. Only a successful resize clears the
// pointer mode, because the old frame does not fit the new size; a refused one changes nothing
// here.
void Resize(AppMod& app, WallPointer& pointer, TileResize how) {
    const std::shared_ptr<TSWMonitor> t = activeTile(app);
    if (!t || !ResizeFromPicture(*t, how)) return;
    app.monitors().wall().ClearPointerMode();
    pointer.DrawDragFrame();
}

void Close(AppMod& app, WallPointer& pointer) {
    // Only the test is needed, so the tile is not held while it is being closed; the index is read
    // again for the call.
    if (!activeTile(app)) return;
    app.monitors().CloseMonitor(app.monitors().wall().ActiveMonitorIndex);
    // Redrawn after the close, so that the frame is not left standing for a tile that is gone.
    pointer.DrawDragFrame();
}

}  // namespace wall_commands

// The context menu's items for the active tile, enabled by the pointer's rule.
void MainForm::ApplyContextMenu(const ContextMenuState& s) {
    // Each listed item is set on every call, to enabled or disabled, so nothing carries over from
    // the tile the menu was last opened on. Motion search, playback and the text items are enabled
    // here although their handlers are registered with the tile commands.
    SetItemEnabled(MainCommand::SelectionMenu, s.SelectionMenu);
    SetItemEnabled(MainCommand::Zoom, s.Zoom);
    SetItemEnabled(MainCommand::ZoomSelected, s.ZoomSelected);
    SetItemEnabled(MainCommand::SelectAll, s.SelectAll);
    SetItemEnabled(MainCommand::ImageFit, s.ImageFit);
    SetItemEnabled(MainCommand::ShowCoordinates, s.ShowCoordinates);
    SetItemEnabled(MainCommand::MotionSearch, s.MotionSearch);
    SetItemEnabled(MainCommand::TextMenu, s.TextMenu);
    SetItemEnabled(MainCommand::Playback, s.Playback);
    SetItemEnabled(MainCommand::TextSearchMenu, s.TextSearchMenu);
    SetItemEnabled(MainCommand::TextReport, s.TextReport);
}

// The context menu's tile commands of the main window.
void MainForm::AddWallCommands(CommandRouter& commands) {
    using enum MainCommand;
    // The application and the pointer are dereferenced when a command runs, not when it is
    // registered. They need not exist yet at this point, but must before the first command
    // arrives.
    commands.Handle({SelectAll}, [this] { wall_commands::SelectAll(*app_, *wallPointer_); });
    commands.Handle({SelectionToNewMonitor},
                    [this] { wall_commands::SelectionToNewMonitor(*app_, *wallPointer_); });
    commands.Handle({ShowCoordinates}, [this] {
        wall_commands::ShowCoordinates(*app_, *wallPointer_,
                                       [this](const std::u16string& m) { ShowMessage(m); });
    });
    commands.Handle({ZoomFull}, [this] { wall_commands::ZoomFull(*app_, *wallPointer_); });
    commands.Handle({ZoomSelected}, [this] { wall_commands::ZoomSelected(*app_, *wallPointer_); });
    // The four size commands share one function and differ only in the TileResize value they pass.
    commands.Handle({Resize1_1},
                    [this] { wall_commands::Resize(*app_, *wallPointer_, TileResize::OneToOne); });
    commands.Handle({ResizeDouble},
                    [this] { wall_commands::Resize(*app_, *wallPointer_, TileResize::Double); });
    commands.Handle({ResizeHalf},
                    [this] { wall_commands::Resize(*app_, *wallPointer_, TileResize::Half); });
    commands.Handle({ResizeImageSize},
                    [this] { wall_commands::Resize(*app_, *wallPointer_, TileResize::ImageSize); });
    commands.Handle({SWMClose}, [this] { wall_commands::Close(*app_, *wallPointer_); });
}

}  // namespace ostrel
