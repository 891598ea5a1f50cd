// The commands on the wall's active tile that reach a Player or leave the
// wall: open a Player, frame and motion searches, text search and report,
// print the tile, copy the selection to the clipboard.

#include <QImage>
#include <algorithm>
#include <cmath>

#include "client/monitors/wall/wall_widget.h"
#include "client/session/commands/command_router.h"
#include "client/session/main_window/main_form.h"
#include "client/session/main_window/tile_commands.h"
#include "client/session/main_window/wall_pointer.h"
#include "client/session/printout/monitor_printout_wall.h"
#include "client/session/printout/tile_print.h"
#include "client/session/state/app_mod.h"
#include "client/session/state/open_player.h"

namespace ostrel {

namespace {

// The wall stores its pointer mode as a plain byte, so the enumerator is converted once here for
// the comparison below.
constexpr std::uint8_t kSelectionMade = static_cast<std::uint8_t>(WallPointerMode::SelectionMade);

// Whole pixels of a client coordinate, halves to even.
int wholePixels(float value) {
    // The clamp comes before the cast because turning a float outside the range of int into an int
    // is undefined; 1e9 still fits. In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(std::clamp(value, -1e9f, 1e9f)));
}

}  // namespace

// Opens a Player for the active tile's source or, when the active tile is checked, for the sources
// of all checked tiles. Receivers that already belong to a Player are left out.
void MainForm::Playback_Click() {
    if (!app_->monitors().SingleWindowMode()) return;
    SWMonitorLib& wall = app_->monitors().wall();
    const std::int16_t active = wall.ActiveMonitorIndex;
    if (!app_->monitors().IsMonitorSlotInUse(active)) return;
    // Holding the tile by shared pointer keeps the object alive while events run and lets the
    // check below tell it from a new tile in the same slot, which the index alone could not.
    const std::shared_ptr<TSWMonitor> tile = wall.TileRef(active);
    PumpEvents();
    // A log-off or a profile run while events were let through rebuilt the
    // wall: the command belonged to a tile that is gone.
    if (!app_->monitors().SingleWindowMode() || wall.ActiveMonitorIndex != active ||
        wall.TileRef(active) != tile || tile->IsFree)
        return;

    std::vector<std::int16_t> sources(1);  // element 0 stays empty
    // Gives the source ID only for a receiver that is in use and not owned by a Player; both
    // branches below filter through it.
    const auto freeSource = [this](std::int16_t receiver) -> std::optional<std::int16_t> {
        if (!app_->receivers().IsReceiverInUse(receiver) ||
            app_->players().IsReceiverOwnedByPlayer(receiver))
            return std::nullopt;
        return app_->receivers().Receiver(receiver)->GetSrcID();
    };
    // An unchecked active tile stands alone, even if other tiles are checked. Source 7 gives the
    // list {0, 7}; without a free source no Player is opened.
    if (!tile->Checked) {
        const std::optional<std::int16_t> id = freeSource(tile->ReceiverIndex);
        if (!id) return;
        sources.push_back(*id);
    } else {
        // Tile numbers start at 1, and a slot can be null or free, so both are tested before the
        // mark is read. Checked tiles with sources 4 and 9 give {0, 4, 9}, in slot order.
        for (std::int16_t n = 1; n <= wall.LastTileIndex(); ++n) {
            const TSWMonitor* marked = wall.Tile(n);
            if (marked == nullptr || marked->IsFree || !marked->Checked) continue;
            if (const std::optional<std::int16_t> id = freeSource(marked->ReceiverIndex))
                sources.push_back(*id);
        }
    }
    OpenPlayerForSources(*app_, sources);
}

// Follows the chain from active tile to receiver to Player and returns true only when every link
// holds. On false some of the outputs may already be written, so callers read them only after
// true.
bool MainForm::ActiveTilePlayer(std::int16_t& tile, std::int16_t& receiver,
                                std::int16_t& player) const {
    if (!app_->monitors().SingleWindowMode()) return false;
    tile = app_->monitors().wall().ActiveMonitorIndex;
    if (!app_->monitors().IsMonitorSlotInUse(tile)) return false;
    // The tile can be dereferenced here because the slot was just found to be in use.
    receiver = app_->monitors().wall().Tile(tile)->ReceiverIndex;
    if (!app_->receivers().IsReceiverInUse(receiver) ||
        !app_->players().IsReceiverOwnedByPlayer(receiver))
        return false;
    player = app_->players().FindPlayerOfReceiver(receiver);
    // The number found is checked against the slot range before it is used as an index, and the
    // slot must hold a window. Callers therefore dereference the Player without another test.
    return player >= 1 && player <= app_->players().LastPlayerSlot() &&
           app_->players().Player(player) != nullptr;
}

// The code goes to the Player unchanged; the menu commands send 2 for the next frame and 3 for the
// previous one.
void MainForm::SearchNextFrameOnMonitor(std::uint8_t code) {
    std::int16_t tile = 0, receiver = 0, player = 0;
    if (!ActiveTilePlayer(tile, receiver, player)) return;
    // Kept in a named variable so that it lasts until the search has returned; an unnamed
    // temporary would end before the search began.
    auto scope = app_->players().PlayerHandler();
    app_->players().Player(player)->SearchNextFrame(
        tile, app_->receivers().Receiver(receiver)->GetSrcID(), code);
}

// The monitor number counts only in window mode; on the wall the active tile is searched instead.
// A motion search ignores the code.
void MainForm::RepeatPlayerSearch(std::int16_t monitor, bool motion, std::uint8_t code) {
    if (app_->monitors().SingleWindowMode()) {
        RepeatSearchOnWall(motion, code);
        return;
    }
    // A slot without a window gives null, and the repeat then does nothing.
    if (MonitorWindow* window = app_->monitors().Monitor(monitor)) {
        if (motion)
            window->RepeatMDSearch();
        else
            window->RepeatNextFrameSearch(code);
    }
}

void MainForm::RepeatSearchOnWall(bool motion, std::uint8_t code) {
    if (motion)
        MotionSearch_Click();
    else
        SearchNextFrameOnMonitor(code);
}

// Searches the active tile's Player for motion inside the selected part of the picture. It needs
// both a Player and a finished selection, and ends silently without either.
void MainForm::MotionSearch_Click() {
    std::int16_t tile = 0, receiver = 0, player = 0;
    if (!ActiveTilePlayer(tile, receiver, player)) return;
    // The frame describes a selection only in this mode, so the mode is tested before the frame is
    // read.
    if (app_->monitors().wall().PointerMode != kSelectionMade) return;
    const DragFrame& frame = wallPointer_->Frame;
    const std::optional<PicturePercent> area =
        SelectionPercent(*app_->monitors().wall().Tile(tile), frame);
    // No percentage could be worked out for this frame, so there is no area to search.
    if (!area) return;
    auto scope = app_->players().PlayerHandler();
    app_->players().Player(player)->SearchMotion(
        tile, app_->receivers().Receiver(receiver)->GetSrcID(),
        static_cast<std::uint8_t>(area->Left), static_cast<std::uint8_t>(area->Top),
        static_cast<std::uint8_t>(area->Width), static_cast<std::uint8_t>(area->Height));
}

void MainForm::TextSearchMenu_Click() {
    std::int16_t tile = 0, receiver = 0, player = 0;
    if (!ActiveTilePlayer(tile, receiver, player)) return;
    // The reference is valid because ActiveTilePlayer has already found the receiver in use.
    const PooledReceiver& source = *app_->receivers().Receiver(receiver);
    app_->tools().TextSearch().InitSearch(tile, player, source.GetSrcID(), source.GetSrcName(), 0);
}

void MainForm::TextReport_Click() {
    std::int16_t tile = 0, receiver = 0, player = 0;
    if (!ActiveTilePlayer(tile, receiver, player)) return;
    app_->tools().TextCount().InitSearch(tile, player,
                                         app_->receivers().Receiver(receiver)->GetSrcID());
}

// Needs a tile in use but neither a receiver nor a Player, so a tile without a source can be
// printed too.
void MainForm::mPrint_Click() {
    if (!app_->monitors().SingleWindowMode()) return;
    const std::int16_t active = app_->monitors().wall().ActiveMonitorIndex;
    if (!app_->monitors().IsMonitorSlotInUse(active)) return;
    const TSWMonitor& tile = *app_->monitors().wall().Tile(active);
    // What the wall last drew there: caption, frame and any tile lying over it.
    const PrintPicture picture = CopyTilePicture(wallWidget_->refresh().BackBuffer.image(),
                                                 tile.Left, tile.Top, tile.Width, tile.Height);
    PrintTileShowingOutcome(picture, printSurface_,
                            [this](const std::u16string& message) { ShowMessage(message); });
}

// Copies the area of the pointer's drag frame, not the bounds of the active tile.
void MainForm::ToClipboard_Click() {
    if (!app_->monitors().SingleWindowMode()) return;
    const DragFrame& frame = wallPointer_->Frame;
    float left = 0, top = 0, width = 0, height = 0;
    // The four zeroed variables are filled by reference from the frame's two corners.
    AppMod::NormalizeRect(left, top, width, height, frame.X1, frame.Y1, frame.X2, frame.Y2);
    // The wall as drawn, clipped to the back buffer; what lies outside is
    // blank. Nothing happens when the clipboard cannot be reached.
    CopyTileToClipboard(wallWidget_->refresh().BackBuffer.image(), wholePixels(left),
                        wholePixels(top), wholePixels(width), wholePixels(height));
}

void MainForm::MonitorProperties_Click() {
    if (!app_->monitors().SingleWindowMode()) return;
    // The tool takes the monitor's ordinal, so the active slot number is converted first.
    app_->tools().MonitorTool().Switch(
        app_->monitors().MonitorOrdinal(app_->monitors().wall().ActiveMonitorIndex));
    // Comes after the switch so that the tool bar is updated from the state the switch leaves
    // behind.
    UpdateToolBar();
}

// The handlers capture this form, so the router must not run them once the form is gone.
void MainForm::AddTileCommands(CommandRouter& commands) {
    using enum MainCommand;
    commands.Handle({Playback}, [this] { Playback_Click(); });
    commands.Handle({TextSearchMenu}, [this] { TextSearchMenu_Click(); });
    commands.Handle({TextReport}, [this] { TextReport_Click(); });
    commands.Handle({MotionSearch}, [this] { MotionSearch_Click(); });
    // Both directions share one method and differ only in the code: 3 for previous, 2 for next.
    commands.Handle({PreviousFrameSearch}, [this] { SearchNextFrameOnMonitor(3); });
    commands.Handle({NextFrameSearch}, [this] { SearchNextFrameOnMonitor(2); });
    commands.Handle({mPrint}, [this] { mPrint_Click(); });
    commands.Handle({ToClipboard}, [this] { ToClipboard_Click(); });
    commands.Handle({MonitorProperties}, [this] { MonitorProperties_Click(); });
}

}  // namespace ostrel
