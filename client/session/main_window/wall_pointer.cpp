/*
 * Turns presses, moves and releases of the pointer over the wall into tile moves, resizes, picture
 * selections, content scrolling and button clicks. A press raises the tile hit, makes it active
 * and chooses a mode from the modifier keys and the tile's content; moves update the frame or
 * scroll offset for that mode; the release applies the result and returns to Idle, except that a
 * finished selection stays. The mode, DragTile, the drag origin and Frame carry the gesture from
 * one event to the next. Calls to the host can change the wall in between, so the tile is looked
 * up and checked again before use. The context menu is worked out from the active tile at a right
 * press and opened at the release.
 */
#include "client/session/main_window/wall_pointer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "client/session/commands/main_actions.h"

namespace ostrel {

namespace {

constexpr std::int16_t kLeftButton = 1;
constexpr std::int16_t kRightButton = 2;
// These are bits, but pressLeft compares the whole value, so a combination matches only its own
// case: Shift with Ctrl is 3 and reaches neither the Shift nor the Ctrl branch.
constexpr std::int16_t kShift = 1;
constexpr std::int16_t kCtrl = 2;
constexpr std::int16_t kAlt = 4;
constexpr std::int16_t kShiftCtrl = kShift | kCtrl;

// SelectionBegun is left out, so a press on the picture shows no frame until the pointer moves.
bool drawsFrame(WallPointerMode m) {
    switch (m) {
        case WallPointerMode::MovingTile:
        case WallPointerMode::Resizing:
        case WallPointerMode::ProportionalResize:
        case WallPointerMode::SelectionDragged:
        case WallPointerMode::SelectionMade:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Works on a copy of the previous state, and entries it does not assign keep their old value.
// Without single-window mode or a tile in use, the state comes back unchanged.
ContextMenuState UpdateContextMenu(const ContextMenuInput& in, ContextMenuState items) {
    if (!in.singleWindowMode || !in.tileInUse) return items;
    if (in.dataType != kTileDataPicture) {
        items.SelectionMenu = false;
        items.Zoom = false;
        items.SelectAll = false;
        items.ImageFit = false;
    } else {
        items.SelectionMenu = in.selectionOnTile;
        items.ZoomSelected = in.selectionOnTile;
        items.Zoom = true;
        items.SelectAll = true;
        items.ImageFit = true;
    }
    if (!in.receiverInUse) {
        items.ShowCoordinates = false;
        items.MotionSearch = false;
        items.TextMenu = false;
        items.Playback = false;
        items.TextSearchMenu = false;
        items.TextReport = false;
        return items;
    }
    items.ShowCoordinates = items.SelectionMenu;
    // TextMenu has to be set before the lines below, which read it. A receiver owned by a player
    // turns Playback off and allows MotionSearch if there is a selection; one not owned by a
    // player does the reverse, with Playback still subject to the rights.
    items.TextMenu = in.receiverOwnedByPlayer;
    items.Playback = MayRun(MainCommand::Playback, in.rights) && !items.TextMenu;
    items.MotionSearch = items.TextMenu && items.SelectionMenu;
    items.TextReport = MayRun(MainCommand::TextReport, in.rights) && items.TextMenu;
    items.TextSearchMenu = items.TextMenu;
    return items;
}

WallPointer::WallPointer(SWMonitorLib& wall, WallPointerHost& host) : wall_(wall), host_(host) {}

bool WallPointer::HasSelectionOn(std::int16_t t) const {
    return Mode() == WallPointerMode::SelectionMade && DragTile == t;
}

// Must be asked again after a host call that may run other events. The last test lets the caller
// dereference Tile(t).
bool WallPointer::pressStillValid(std::int16_t t) const {
    return host_.SingleWindowMode() && wall_.ActiveMonitorIndex == t &&
           host_.IsMonitorSlotInUse(t) && wall_.Tile(t) != nullptr;
}

// Finds the corner that keeps the tile's width-to-height ratio while the rectangle still reaches
// the pointer in both directions. For a 200 x 100 tile (r = 2), a pointer 150 right and 50 down
// gives 150 x 75, and one 50 right and 100 down gives 200 x 100. The signs of the distances are
// kept, so the corner may lie left of or above the tile's origin.
void WallPointer::ProportionalCorner(const TSWMonitor& t, float X, float Y, float& x2, float& y2) {
    // The height is a whole number, so "below 1" and "not above 0" agree.
    double r = t.Height < 1 ? static_cast<double>(t.Width)
                            : static_cast<double>(t.Width) / static_cast<double>(t.Height);
    // A tile without a positive width would give a ratio of zero or less, and the division by r
    // below needs a positive one.
    if (!(r > 0)) r = 1.0;
    const double w = static_cast<double>(X) - t.Left;
    double h = static_cast<double>(Y) - t.Top;
    // Avoids dividing by zero when the pointer is level with the top edge; the rectangle then
    // grows downwards.
    if (h == 0) h = 1;
    if (r < std::fabs(w / h)) {
        y2 = static_cast<float>(h >= 0 ? t.Top + std::fabs(w) / r : t.Top - std::fabs(w) / r);
        x2 = static_cast<float>(t.Left + w);
    } else {
        x2 = static_cast<float>(w >= 0 ? t.Left + std::fabs(h) * r : t.Left - std::fabs(h) * r);
        y2 = static_cast<float>(t.Top + h);
    }
}

void WallPointer::Form_DblClick(std::int16_t Button, std::int16_t Shift, float X, float Y) {
    // The second press of a double click starts no pointer state: the
    // first one already did what a press does.
    (void)Button;
    (void)Shift;
    if (host_.SingleWindowMode()) host_.DoubleClick(X, Y);
}

void WallPointer::Form_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y) {
    const std::int16_t prev = wall_.ActiveMonitorIndex;
    // Cleared before the mode check, so a press outside single-window mode leaves no tile active.
    // A press that hits nothing puts the previous index back.
    wall_.ActiveMonitorIndex = -1;
    if (!host_.SingleWindowMode()) return;

    const std::int16_t pos = wall_.HitTestSwMonitors(X, Y);
    if (pos == -1) {
        wall_.ActiveMonitorIndex = prev;
        wall_.ContextMenuPending = false;
        return;
    }
    wall_.BringToFront(pos);
    // The tile number is read from the end of ZOrder after the raise; pos serves only to say what
    // to raise.
    const std::int16_t t = wall_.ZOrder.back();
    // A right press on the tile that holds the selection keeps it for the menu, while pressing
    // another tile drops it. A left press drops it in either case, in pressLeft.
    if (t != prev) setMode(WallPointerMode::Idle);
    wall_.ActiveMonitorIndex = t;

    if (host_.MonitorToolVisible()) {
        host_.MonitorToolSwitch(t);
        host_.PumpEvents();
        // A log-off, a profile or another press may have run meanwhile.
        if (!pressStillValid(t)) {
            host_.DragFrameChanged();
            return;
        }
    }
    {
        // Looked up only now, because the events pumped above may have changed the tile.
        const std::int16_t receiver = wall_.Tile(t)->ReceiverIndex;
        const std::int16_t p = host_.FindPlayerOfReceiver(receiver);
        if (p > 0) {
            host_.PlayerSetActiveReceiver(p, receiver);
            if (!pressStillValid(t)) {
                host_.DragFrameChanged();
                return;
            }
        }
    }

    if (Button == kRightButton) {
        // The menu is only prepared here; Form_MouseUp opens it if this flag is still set.
        wall_.ContextMenuPending = true;
        UpdateContextMenu();
    }
    if (Button == kLeftButton) pressLeft(t, prev, Shift, X, Y);
    host_.DragFrameChanged();
}

// Requires that Tile(t) exists. Branches that start no gesture leave the mode Idle. prev is the
// tile active before the press and distinguishes a first click on an event list.
void WallPointer::pressLeft(std::int16_t t, std::int16_t prev, std::int16_t Shift, float X,
                            float Y) {
    TSWMonitor& tile = *wall_.Tile(t);
    setMode(WallPointerMode::Idle);
    // Stores where inside the tile it was gripped, so a moved tile keeps that point under the
    // pointer: a tile at 100 pressed at 130 stores 30, and moving to 150 puts its left edge at
    // 120.
    const auto fromTile = [&] {
        DragOriginX = X - static_cast<float>(tile.Left);
        DragOriginY = Y - static_cast<float>(tile.Top);
        DragTile = t;
    };
    switch (Shift) {
        case kAlt:
            fromTile();
            setMode(WallPointerMode::MovingTile);
            Frame = {static_cast<float>(tile.Left), static_cast<float>(tile.Top),
                     static_cast<float>(tile.Left + tile.Width),
                     static_cast<float>(tile.Top + tile.Height)};
            return;
        case kShift:
            fromTile();
            setMode(WallPointerMode::Resizing);
            // The tile's top-left corner is the anchor, and the second corner jumps to the pointer
            // at once.
            Frame = {static_cast<float>(tile.Left), static_cast<float>(tile.Top), X, Y};
            return;
        case kShiftCtrl:
            fromTile();
            setMode(WallPointerMode::ProportionalResize);
            Frame.X1 = static_cast<float>(tile.Left);
            Frame.Y1 = static_cast<float>(tile.Top);
            ProportionalCorner(tile, X, Y, Frame.X2, Frame.Y2);
            return;
        case kCtrl:
            // Only a receiver in use and not owned by a player can be checked; in the other cases
            // Ctrl with a click clears the mark.
            if (!host_.IsReceiverInUse(tile.ReceiverIndex) ||
                host_.IsReceiverOwnedByPlayer(tile.ReceiverIndex)) {
                tile.Checked = false;
            } else {
                tile.Checked = !tile.Checked;
                tile.LastFrameID = -1;
            }
            return;
        case 0:
            break;
        default:
            return;  // Alt+Shift and other mixtures start nothing
    }

    if ((tile.Buttons & kSwStripShown) != 0) {
        const std::uint8_t b = wall_.HitTestSwButton(t, X - static_cast<float>(tile.Left),
                                                     Y - static_cast<float>(tile.Top));
        // Hit values 0 and 1 fall through to the content handling below. The button's action waits
        // for the release.
        if (b > 1) {
            DragTile = t;
            setMode(WallPointerMode::SkinButtonHeld);
            return;
        }
    }
    if (tile.DataType == kTileDataText || tile.DataType == kTileDataEventList) {
        // Here the origin is the press point on the wall, not an offset in the tile, since
        // scrolling uses only the distance moved.
        DragOriginX = X;
        DragOriginY = Y;
        DragTile = t;
        host_.SetDragOffset(0);
        // A click on an event list that was not active merely activates it, because releaseByMode
        // does nothing for EventListActivation. ContentPress is what selects an event.
        setMode(tile.DataType == kTileDataEventList && t != prev
                    ? WallPointerMode::EventListActivation
                    : WallPointerMode::ContentPress);
        return;
    }
    const double left = static_cast<double>(tile.Left) + tile.DstLeft;
    const double top = static_cast<double>(tile.Top) + tile.DstTop;
    // The right and bottom edges are excluded for the start: a picture at 10 that is 200 wide
    // accepts 10 up to but not including 210.
    if (left <= X && X < left + tile.DstWidth && top <= Y && Y < top + tile.DstHeight) {
        DragOriginX = X;
        DragOriginY = Y;
        DragTile = t;
        setMode(WallPointerMode::SelectionBegun);
        Frame = {X, Y, X, Y};
    }
}

// Limits only the second corner; the first was tested against the picture at the press.
void WallPointer::clampToPicture(const TSWMonitor& t) {
    const auto left = static_cast<float>(t.Left + t.DstLeft);
    const auto top = static_cast<float>(t.Top + t.DstTop);
    // Here the right and bottom edges are allowed.
    Frame.X2 = std::min(std::max(Frame.X2, left), left + static_cast<float>(t.DstWidth));
    Frame.Y2 = std::min(std::max(Frame.Y2, top), top + static_cast<float>(t.DstHeight));
}

void WallPointer::Form_MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y) {
    (void)Shift;
    if (!host_.SingleWindowMode()) return;
    PointerX = X;
    PointerY = Y;
    if (Mode() == WallPointerMode::Idle) return;
    // The shared pointer keeps the tile alive during this call even if the wall lets go of it. A
    // tile marked free is ignored.
    const std::shared_ptr<TSWMonitor> ref = wall_.TileRef(DragTile);
    if ((Button & kLeftButton) != 0 && ref && !ref->IsFree) {
        TSWMonitor& tile = *ref;
        switch (Mode()) {
            case WallPointerMode::MovingTile:
                Frame = {X - DragOriginX, Y - DragOriginY,
                         X - DragOriginX + static_cast<float>(tile.Width),
                         Y - DragOriginY + static_cast<float>(tile.Height)};
                break;
            case WallPointerMode::Resizing:
                Frame.X2 = X;
                Frame.Y2 = Y;
                break;
            case WallPointerMode::ProportionalResize:
                ProportionalCorner(tile, X, Y, Frame.X2, Frame.Y2);
                break;
            case WallPointerMode::SelectionBegun:
            case WallPointerMode::SelectionDragged:
                Frame.X2 = X;
                Frame.Y2 = Y;
                clampToPicture(tile);
                // The first move with the left button held promotes SelectionBegun, after which
                // the frame is drawn.
                setMode(WallPointerMode::SelectionDragged);
                break;
            case WallPointerMode::ContentDrag:
                // The offset is the whole distance since the press and replaces the previous one:
                // a press at 100 with the pointer now at 130 gives 30, however many moves lay
                // between.
                host_.SetDragOffset(RoundWhole(static_cast<double>(Y) - DragOriginY));
                tile.RefreshNeeded = true;
                break;
            case WallPointerMode::ContentPress:
            case WallPointerMode::EventListActivation:
                // A move of at most one pixel leaves the press a click.
                if (std::fabs(static_cast<double>(Y) - DragOriginY) > 1) {
                    setMode(WallPointerMode::ContentDrag);
                    // The first offset includes the distance that crossed the threshold, so the
                    // content catches up with the pointer.
                    host_.SetDragOffset(RoundWhole(static_cast<double>(Y) - DragOriginY));
                    tile.RefreshNeeded = true;
                }
                break;
            default:
                break;
        }
    }
    host_.DragFrameChanged();
}

void WallPointer::Form_MouseUp(std::int16_t Button, std::int16_t Shift, float X, float Y) {
    (void)Shift;
    if (!host_.SingleWindowMode()) return;
    const std::int16_t active = wall_.ActiveMonitorIndex;
    // Only over a tile in use: a tile closed since the press has no menu.
    if (Button == kRightButton && active > 0 && host_.IsMonitorSlotInUse(active) &&
        wall_.ContextMenuPending) {
        host_.DragFrameChanged();
        // Returns without touching the mode, so a selection is still there for the menu's
        // commands.
        host_.PopupContextMenu(X, Y);
        return;
    }
    releaseByMode(X, Y);
    host_.DragFrameChanged();
}

// Leaving the switch by break ends the gesture in Idle, also when the tile has gone meanwhile. A
// completed selection returns early instead.
void WallPointer::releaseByMode(float X, float Y) {
    const WallPointerMode mode = Mode();
    const std::shared_ptr<TSWMonitor> ref = wall_.TileRef(DragTile);
    const bool tileThere = ref && !ref->IsFree;
    switch (mode) {
        case WallPointerMode::MovingTile:
            if (!tileThere) break;
            ref->Drop(RoundWhole(static_cast<double>(X) - DragOriginX),
                      RoundWhole(static_cast<double>(Y) - DragOriginY));
            host_.RenderTile(DragTile);
            break;
        case WallPointerMode::Resizing:
        case WallPointerMode::ProportionalResize: {
            if (!tileThere) break;
            TSWMonitor& tile = *ref;
            // The pointer goes in by value and comes back through the references, so using X and Y
            // for both is sound. The code below then treats the corrected corner like a free
            // resize.
            if (mode == WallPointerMode::ProportionalResize) ProportionalCorner(tile, X, Y, X, Y);
            // Past the old left (top) edge the tile flips over it.
            if (X < Frame.X1) {
                // With X1 = 100 and a release at 60 the frame becomes 60 to 101, which keeps the
                // old edge pixel inside and the width positive.
                Frame.X2 = Frame.X1 + 1;
                Frame.X1 = X;
            } else {
                Frame.X2 = X;
            }
            if (Y < Frame.Y1) {
                Frame.Y2 = Frame.Y1 + 1;
                Frame.Y1 = Y;
            } else {
                Frame.Y2 = Y;
            }
            double w = static_cast<double>(Frame.X2) - Frame.X1;
            // Sizes under 10 become 5, not 10: a width of 7 ends as 5, while 10 is kept.
            if (w < 10) w = 5;
            double h = static_cast<double>(Frame.Y2) - Frame.Y1;
            if (h < 10) h = 5;
            tile.Left = RoundWhole(Frame.X1);
            tile.Top = RoundWhole(Frame.Y1);
            tile.Width = RoundWhole(w);
            tile.Height = RoundWhole(h);
            tile.Resize();
            host_.RenderTile(DragTile);
            break;
        }
        case WallPointerMode::SelectionDragged:
            if (!tileThere) break;
            // The release point counts as the second corner, so the result does not depend on a
            // last move event.
            Frame.X2 = X;
            Frame.Y2 = Y;
            clampToPicture(*ref);
            // A frame without extent in either direction is no selection and ends in Idle.
            if (Frame.X2 == Frame.X1 || Frame.Y2 == Frame.Y1) break;
            setMode(WallPointerMode::SelectionMade);
            return;  // the selection stays
        case WallPointerMode::ContentPress:
            if (tileThere && ref->DataType == kTileDataEventList) {
                const std::int32_t i = ref->EventData.GetClickedEventIndex(
                    X - static_cast<float>(ref->Left), Y - static_cast<float>(ref->Top));
                // Clicking the event that is already current does not move the player again.
                if (i != ref->CurrentEventIndex) host_.SyncPlayerToSwEvent(DragTile, i);
            }
            break;
        case WallPointerMode::ContentDrag:
            if (tileThere) {
                // The drag offset becomes part of the lasting scroll position. It is cleared
                // afterwards, even if the tile is gone, so that it is not counted twice.
                ref->TextScrollPos += host_.DragOffset();
                ref->RefreshNeeded = true;
            }
            host_.SetDragOffset(0);
            break;
        case WallPointerMode::SkinButtonHeld: {
            if (!tileThere) break;
            const std::int16_t player = ref->PlayerIndex;
            if (!host_.IsPlayerSlotInUse(player)) break;
            // The button is looked up again at the release point, so sliding off it before letting
            // go cancels the click, and sliding to another button triggers that one.
            const std::uint8_t b = wall_.HitTestSwButton(
                DragTile, X - static_cast<float>(ref->Left), Y - static_cast<float>(ref->Top));
            switch (static_cast<SwButton>(b)) {
                case SwButton::PreviousFrameSearch:
                    host_.PlayerSearchButtonClick(player, 3);
                    break;
                case SwButton::NextFrameSearch:
                    host_.PlayerSearchButtonClick(player, 2);
                    break;
                case SwButton::TextSearchBackward:
                    host_.PlayerSearchTextButtonClick(player, true, false);
                    break;
                case SwButton::TextSearchForward:
                    host_.PlayerSearchTextButtonClick(player, false, false);
                    break;
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
    setMode(WallPointerMode::Idle);
}

std::optional<WallOutline> WallPointer::DragOutline() const {
    if (!drawsFrame(Mode())) return std::nullopt;
    // On a drag to the left or upwards the start pixel's far edge is used: 14 back to 10 gives 10
    // to 15, while 10 forward to 14 gives 10 to 14.
    const double x1 = Frame.X1 > Frame.X2 ? static_cast<double>(Frame.X1) + 1 : Frame.X1;
    const double y1 = Frame.Y1 > Frame.Y2 ? static_cast<double>(Frame.Y1) + 1 : Frame.Y1;
    const std::int32_t ax = RoundWhole(x1);
    const std::int32_t ay = RoundWhole(y1);
    const std::int32_t bx = RoundWhole(Frame.X2);
    const std::int32_t by = RoundWhole(Frame.Y2);
    // Orders the edges, so the outline has left not above right and top not above bottom for any
    // drag direction.
    return WallOutline{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

void WallPointer::UpdateContextMenu() {
    const std::int16_t active = wall_.ActiveMonitorIndex;
    ContextMenuInput in;
    in.singleWindowMode = host_.SingleWindowMode();
    in.tileInUse = host_.IsMonitorSlotInUse(active) && wall_.Tile(active) != nullptr;
    if (!in.singleWindowMode || !in.tileInUse) return;
    const TSWMonitor& t = *wall_.Tile(active);
    in.dataType = t.DataType;
    in.selectionOnTile = HasSelectionOn(active);
    in.receiverInUse = host_.IsReceiverInUse(t.ReceiverIndex);
    // Ownership is asked only for a receiver in use; otherwise it counts as not owned.
    in.receiverOwnedByPlayer = in.receiverInUse && host_.IsReceiverOwnedByPlayer(t.ReceiverIndex);
    in.rights = host_.Rights();
    // The qualifier is needed because the member function hides the free function of the same
    // name. The result is stored, so entries left unassigned carry over to the next call.
    menu_ = ostrel::UpdateContextMenu(in, menu_);
    host_.ApplyContextMenu(menu_);
}

}  // namespace ostrel
