/*
 * Feeds hand-made mouse events to a WallPointer and checks the pointer mode, the tile rectangles
 * and the calls recorded by a fake host. A press picks the tile and the mode, moves update an
 * outline or offset, and the release carries the action out, so the order of down, move and up
 * matters. The Wall helper joins a tile library, the host and the pointer, and a test or table row
 * that needs one builds its own, so no state leaks between cases. The proportional corner and the
 * context menu rules are checked by direct calls without a Wall.
 */
#include "client/session/main_window/wall_pointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/session/tests/support/fake_wall_pointer_host.h"

namespace ostrel {
namespace {

using Calls = std::vector<std::string>;
using Rect4 = std::vector<std::int32_t>;

// Buttons and modifier keys are bit flags that share the values 1, 2 and 4. They have the same
// type, so the compiler does not notice if the button and shift arguments are swapped.
constexpr std::int16_t kLeft = 1;
constexpr std::int16_t kRight = 2;
constexpr std::int16_t kMiddle = 4;
constexpr std::int16_t kShift = 1;
constexpr std::int16_t kCtrl = 2;
constexpr std::int16_t kAlt = 4;

Rect4 place(const TSWMonitor& t) { return {t.Left, t.Top, t.Width, t.Height}; }

// The tile library must stay the first member, because host and pointer are constructed from it,
// and pointer also needs host.
struct Wall {
    SWMonitorLib wall;
    test::FakeWallPointerHost host{wall};
    WallPointer pointer{wall, host};

    // A tile on top of the others; its receiver is n and in use.
    TSWMonitor& add(int left, int top, int width, int height,
                    std::uint8_t type = kTileDataPicture) {
        // The first tile added gets number 1, since the z-order already starts with an entry 0.
        // The expected calls and active tile numbers in the tests rely on this.
        const std::int16_t n = wall.AppendTile();
        TSWMonitor& t = *wall.Tile(n);
        t.Left = left;
        t.Top = top;
        t.Width = width;
        t.Height = height;
        t.DataType = type;
        t.ReceiverIndex = n;
        t.PlayerIndex = -1;
        t.MonitorType = static_cast<std::uint8_t>(TileSizeMode::Stretched);
        // The picture is 2 pixels smaller than the tile in each direction, so it is shown 1:1
        // inside the border: a tile of 322 x 242 has a picture of 320 x 240. The sizes must be set
        // before Resize, which derives the tile's rectangles from them.
        t.SrcImageWidth = width - 2;
        t.SrcImageHeight = height - 2;
        t.Resize();
        // Any value other than -1 will do; it lets a test see when a command resets the frame
        // number to -1.
        t.LastFrameID = 5;
        // The end of the z-order is the top of the wall, so a newly added tile covers the earlier
        // ones.
        wall.ZOrder.push_back(n);
        host.receiversInUse.insert(n);
        return t;
    }
    WallPointerMode mode() const { return static_cast<WallPointerMode>(wall.PointerMode); }
    // Goes through the midpoint before the end point, so the pointer sees two moves, and releases
    // exactly where the last move ended.
    void drag(std::int16_t shift, float x1, float y1, float x2, float y2) {
        pointer.Form_MouseDown(kLeft, shift, x1, y1);
        pointer.Form_MouseMove(kLeft, shift, (x1 + x2) / 2, (y1 + y2) / 2);
        pointer.Form_MouseMove(kLeft, shift, x2, y2);
        pointer.Form_MouseUp(kLeft, shift, x2, y2);
    }
};

TEST(WallPointer, AltDragMovesTheTileByThePointersDistance) {
    Wall w;
    TSWMonitor& t = w.add(100, 100, 322, 242);
    w.pointer.Form_MouseDown(kLeft, kAlt, 150, 150);
    EXPECT_EQ(w.mode(), WallPointerMode::MovingTile);
    EXPECT_EQ(w.pointer.DragOutline(), (WallOutline{100, 100, 422, 342}));
    w.pointer.Form_MouseMove(kLeft, kAlt, 170, 140);
    // The outline follows the pointer at the offset of the press.
    EXPECT_EQ(w.pointer.DragOutline(), (WallOutline{120, 90, 442, 332}));
    EXPECT_EQ(place(t), (Rect4{100, 100, 322, 242}));
    // The release point differs from the last move on purpose. The tile goes by the distance from
    // the press to the release, +30 and -20, so 100, 100 becomes 130, 80, and it is rendered only
    // once.
    w.pointer.Form_MouseUp(kLeft, kAlt, 180, 130);
    EXPECT_EQ(place(t), (Rect4{130, 80, 322, 242}));
    EXPECT_EQ(w.mode(), WallPointerMode::Idle);
    EXPECT_FALSE(w.pointer.DragOutline());
    EXPECT_EQ(w.host.calls, (Calls{"RenderTile 1"}));
}

TEST(WallPointer, ShiftDragResizesTheTileToTheReleasePoint) {
    struct Case {
        const char* name;
        float x, y;
        Rect4 want;
    };
    // The new size is measured from the tile's left and top to the release point, whatever the
    // press point was. A flipped side includes both end pixels: released at x = 50 with the old
    // left edge at 100, the tile starts at 50 and is 100 - 50 + 1 = 51 wide.
    const Case cases[] = {
        // Left of the old left edge: the tile flips over it.
        {"flipped left", 50, 300, {50, 100, 51, 200}},
        // Under 10 pixels the side becomes 5, not 7 or 10.
        {"seven pixels", 107, 300, {100, 100, 5, 200}},
        {"plain", 400.4f, 250.5f, {100, 100, 300, 150}},
        {"flipped up", 300, 40, {100, 40, 200, 61}},
    };
    for (const Case& c : cases) {
        Wall w;
        TSWMonitor& t = w.add(100, 100, 322, 242, kTileDataText);
        w.drag(kShift, 200, 200, c.x, c.y);
        EXPECT_EQ(place(t), c.want) << c.name;
        EXPECT_EQ(w.mode(), WallPointerMode::Idle) << c.name;
        EXPECT_EQ(w.host.calls, (Calls{"RenderTile 1"})) << c.name;
    }
}

TEST(WallPointer, ShiftCtrlDragKeepsTheTilesProportions) {
    struct Case {
        float x, y;
        Rect4 want;
    };
    // 320 x 240 at (0, 0); 533.33 rounds to 533.
    const Case cases[] = {{400, 100, {0, 0, 400, 300}}, {100, 400, {0, 0, 533, 400}}};
    // The larger demand decides. At (400, 100) the width 400 gives a height of 400 * 240 / 320 =
    // 300; at (100, 400) the height leads and the width becomes 400 * 320 / 240.
    for (const Case& c : cases) {
        Wall w;
        TSWMonitor& t = w.add(0, 0, 320, 240, kTileDataText);
        w.pointer.Form_MouseDown(kLeft, kShift | kCtrl, 10, 10);
        EXPECT_EQ(w.mode(), WallPointerMode::ProportionalResize);
        w.pointer.Form_MouseMove(kLeft, kShift | kCtrl, c.x, c.y);
        const auto outline = w.pointer.DragOutline();
        ASSERT_TRUE(outline);
        // The tile lies at (0, 0), so the right and bottom of the outline equal the wanted width
        // and height.
        EXPECT_EQ((Rect4{outline->Left, outline->Top, outline->Right, outline->Bottom}),
                  (Rect4{0, 0, c.want[2], c.want[3]}));
        w.pointer.Form_MouseUp(kLeft, kShift | kCtrl, c.x, c.y);
        EXPECT_EQ(place(t), c.want) << c.x;
    }
}

TEST(WallPointer, ProportionalCornerAlwaysContainsThePointer) {
    TSWMonitor t;
    t.Left = 100;
    t.Top = 100;
    t.Width = 200;
    t.Height = 100;
    struct Case {
        float x, y, x2, y2;
    };
    // The tile's ratio r is 200 / 100 = 2, and w and h are the pointer's distances from its top
    // left corner. For (500, 150), w = 400 and h = 50 are wider than 2 to 1, so y2 = 100 + 400 / 2
    // = 300. For (150, 400) the height 300 leads and x2 = 100 + 300 * 2 = 700.
    const Case cases[] = {
        {500, 150, 500, 300},  // wider than the shape: the height follows
        {150, 400, 700, 400},  // taller: the width follows
        {0, 150, 0, 150},      // left of the tile: w < 0, wider
        {80, 0, -100, 0},      // above and taller, left of the corner: x goes left by |h| * r
        {300, 100, 300, 200},  // on the top edge: h counts as 1
    };
    for (const Case& c : cases) {
        float x2 = 0;
        float y2 = 0;
        WallPointer::ProportionalCorner(t, c.x, c.y, x2, y2);
        EXPECT_FLOAT_EQ(x2, c.x2) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(y2, c.y2) << c.x << "," << c.y;
    }
    // A tile without height counts its width as the ratio; none counts 1.
    t.Height = 0;
    float x2 = 0;
    float y2 = 0;
    // The ratio is now 200. The pointer is 300 across and 1 down, which is wider than 200 to 1, so
    // y2 is 100 + 300 / 200 = 101.5. With no width either, the ratio 1 gives a square of 30 from
    // the larger distance.
    WallPointer::ProportionalCorner(t, 400, 101, x2, y2);
    EXPECT_FLOAT_EQ(x2, 400);
    EXPECT_FLOAT_EQ(y2, 100 + 300.0f / 200);
    t.Width = 0;
    WallPointer::ProportionalCorner(t, 130, 120, x2, y2);
    EXPECT_FLOAT_EQ(x2, 130);
    EXPECT_FLOAT_EQ(y2, 130);
}

TEST(WallPointer, APressPicksTheUpperOfTwoTilesAndRaisesTheLower) {
    Wall w;
    w.add(0, 0, 200, 200);
    w.add(100, 100, 200, 200);
    // Both tiles cover (150, 150), and the upper one, tile 2, wins. The later press at (50, 50)
    // hits only tile 1, which then moves to the end of the z-order; the middle button raises a
    // tile just as the left one does.
    w.pointer.Form_MouseDown(kLeft, 0, 150, 150);
    EXPECT_EQ(w.wall.ActiveMonitorIndex, 2);
    EXPECT_EQ(w.wall.ZOrder, (std::vector<std::int16_t>{0, 1, 2}));
    w.pointer.Form_MouseUp(kLeft, 0, 150, 150);
    w.pointer.Form_MouseDown(kMiddle, 0, 50, 50);
    EXPECT_EQ(w.wall.ActiveMonitorIndex, 1);
    EXPECT_EQ(w.wall.ZOrder, (std::vector<std::int16_t>{0, 2, 1}));
    // Beside all tiles: the active tile stays.
    w.pointer.Form_MouseDown(kLeft, 0, 500, 500);
    EXPECT_EQ(w.wall.ActiveMonitorIndex, 1);
}

TEST(WallPointer, ASelectionIsMadeKeptInsideThePictureAndDroppedWhenEmpty) {
    // The 640 x 480 picture 1:1 at (10, 20), its destination at (1, 1).
    Wall w;
    w.add(10, 20, 642, 482);
    // The press alone shows no outline; that needs a move. Each new press inside the picture
    // replaces the earlier selection.
    w.pointer.Form_MouseDown(kLeft, 0, 75, 69);
    EXPECT_EQ(w.mode(), WallPointerMode::SelectionBegun);
    EXPECT_FALSE(w.pointer.DragOutline());
    w.pointer.Form_MouseMove(kLeft, 0, 150, 100);
    EXPECT_EQ(w.mode(), WallPointerMode::SelectionDragged);
    w.pointer.Form_MouseUp(kLeft, 0, 234, 188);
    EXPECT_EQ(w.mode(), WallPointerMode::SelectionMade);
    EXPECT_EQ(w.pointer.Frame, (DragFrame{75, 69, 234, 188}));
    EXPECT_EQ(w.pointer.DragTile, 1);
    EXPECT_TRUE(w.pointer.HasSelectionOn(1));
    EXPECT_EQ(w.pointer.DragOutline(), (WallOutline{75, 69, 234, 188}));

    // Beyond the picture the corner stops at its edge, right and bottom included.
    w.drag(0, 600, 400, 2000, 2000);
    // The limits come from the tile and its border: 10 + 1 + 640 = 651 and 20 + 1 + 480 = 501. The
    // press corner stays first in the frame, even when the drag goes up and to the left.
    EXPECT_EQ(w.pointer.Frame, (DragFrame{600, 400, 651, 501}));
    w.drag(0, 600, 400, -50, -50);
    EXPECT_EQ(w.pointer.Frame, (DragFrame{600, 400, 11, 21}));
    // Corners given backwards draw the outline one pixel in.
    EXPECT_EQ(w.pointer.DragOutline(), (WallOutline{11, 21, 601, 401}));

    // A click leaves no selection, nor does a drag back to the press row.
    w.pointer.Form_MouseDown(kLeft, 0, 300, 300);
    w.pointer.Form_MouseUp(kLeft, 0, 300, 300);
    EXPECT_EQ(w.mode(), WallPointerMode::Idle);
    // The drag is 100 pixels wide but has no height, and a selection needs both.
    w.drag(0, 300, 300, 400, 300);
    EXPECT_EQ(w.mode(), WallPointerMode::Idle);
    // On the border, outside the picture, nothing starts.
    w.pointer.Form_MouseDown(kLeft, 0, 10, 20);
    EXPECT_EQ(w.mode(), WallPointerMode::Idle);
}

TEST(WallPointer, RightClicksKeepTheSelectionOnItsTileOnly) {
    Wall w;
    w.add(0, 0, 322, 242);
    w.add(400, 0, 322, 242);
    w.drag(0, 50, 50, 100, 100);
    ASSERT_EQ(w.mode(), WallPointerMode::SelectionMade);

    // The menu state is applied on the press, while the menu itself opens on the release and at
    // the release point.
    w.pointer.Form_MouseDown(kRight, 0, 60, 60);
    EXPECT_TRUE(w.host.applied.SelectionMenu);
    EXPECT_TRUE(w.host.applied.ZoomSelected);
    w.pointer.Form_MouseUp(kRight, 0, 61, 62);
    EXPECT_EQ(w.host.calls, (Calls{"PopupContextMenu 61 62"}));
    EXPECT_EQ(w.mode(), WallPointerMode::SelectionMade);

    // This press hits the second tile, so the selection on the first is dropped and the menu items
    // that need one are switched off.
    w.pointer.Form_MouseDown(kRight, 0, 500, 60);
    EXPECT_FALSE(w.host.applied.SelectionMenu);
    EXPECT_FALSE(w.host.applied.ZoomSelected);
    EXPECT_EQ(w.mode(), WallPointerMode::Idle);
}

TEST(WallPointer, ARightClickBesideTheTilesOpensNoMenuAndDropsTheSelection) {
    Wall w;
    w.add(0, 0, 322, 242);
    w.drag(0, 50, 50, 100, 100);
    w.pointer.Form_MouseDown(kRight, 0, 600, 600);
    w.pointer.Form_MouseUp(kRight, 0, 600, 600);
    // The empty list also covers the drag before it: making a selection calls nothing on the host.
    EXPECT_TRUE(w.host.calls.empty());
    EXPECT_EQ(w.mode(), WallPointerMode::Idle);
    EXPECT_EQ(w.wall.ActiveMonitorIndex, 1);
}

// The menu only over a tile in use: one closed between press and release
// gets none.
TEST(WallPointer, NoContextMenuOverATileClosedSinceThePress) {
    Wall w;
    TSWMonitor& t = w.add(0, 0, 322, 242);
    w.pointer.Form_MouseDown(kRight, 0, 60, 60);
    // Frees the tile between the two events, so the release has to look at the tile again instead
    // of relying on what the press found.
    t.IsFree = true;
    w.pointer.Form_MouseUp(kRight, 0, 60, 60);
    EXPECT_TRUE(w.host.calls.empty());
}

TEST(WallPointer, CtrlClickTogglesTheMarkOfALiveTileOnly) {
    Wall w;
    TSWMonitor& t = w.add(0, 0, 322, 242);
    // The mark changes on the press, before any release, and the frame number goes from 5 to -1.
    w.pointer.Form_MouseDown(kLeft, kCtrl, 10, 10);
    EXPECT_TRUE(t.Checked);
    EXPECT_EQ(t.LastFrameID, -1);
    w.pointer.Form_MouseUp(kLeft, kCtrl, 10, 10);
    w.pointer.Form_MouseDown(kLeft, kCtrl, 10, 10);
    EXPECT_FALSE(t.Checked);
    EXPECT_EQ(w.mode(), WallPointerMode::Idle);

    t.Checked = true;
    // For a playback tile, and further down for a receiver that is not in use, the mark is set by
    // hand first and must be gone after the click.
    w.host.playerOfReceiver[1] = 3;  // a playback tile
    w.pointer.Form_MouseDown(kLeft, kCtrl, 10, 10);
    EXPECT_FALSE(t.Checked);
    w.host.playerOfReceiver.clear();
    t.Checked = true;
    w.host.receiversInUse.clear();
    w.pointer.Form_MouseDown(kLeft, kCtrl, 10, 10);
    EXPECT_FALSE(t.Checked);
    // Alt+Shift starts nothing.
    w.pointer.Form_MouseDown(kLeft, kAlt | kShift, 10, 10);
    EXPECT_EQ(w.mode(), WallPointerMode::Idle);
}

TEST(WallPointer, AReleaseOverAnotherSkinButtonRunsThatButton) {
    struct Case {
        int press, release;
        const char* call;
    };
    // The button under the release decides, not the one pressed. The first number in each call is
    // the player, 4; the numbers after it belong to the button, so button 3 gives 2 and button 2
    // gives 3.
    const Case cases[] = {
        {2, 3, "SearchButtonClick 4 2"},
        {3, 2, "SearchButtonClick 4 3"},
        {2, 4, "SearchTextButtonClick 4 1 0"},
        {5, 5, "SearchTextButtonClick 4 0 0"},
        {2, 1, nullptr},  // the check mark does not react
        {2, 0, nullptr},  // beside the buttons
    };
    for (const Case& c : cases) {
        Wall w;
        w.wall.SkinBitmap.InitBitmap(5 * 20, 6 * 16, 24);
        // The layout must exist before centre is called, which reads the button rectangles. The
        // test sets up the strip, the tile's player and the open player before the press.
        w.wall.LayoutSwButtons();
        TSWMonitor& t = w.add(0, 0, 322, 242);
        t.Buttons = kSwStripShown;
        t.PlayerIndex = 4;
        w.host.openPlayers.insert(4);
        const auto centre = [&](int n, float& x, float& y) {
            const SwButtonRect& b = w.wall.SwButtonRects[static_cast<std::size_t>(n)];
            x = static_cast<float>(b.X) + static_cast<float>(b.Width) / 2;
            // A button's Y counts from the tile's bottom edge, so the tile height is added; this
            // works without an offset because the tile lies at (0, 0). Entry 0 stands for no
            // button, and y = 100 puts it inside the picture.
            y = static_cast<float>(t.Height + b.Y) + static_cast<float>(b.Height) / 2;
            if (n == 0) y = 100;
        };
        float x = 0;
        float y = 0;
        centre(c.press, x, y);
        w.pointer.Form_MouseDown(kLeft, 0, x, y);
        EXPECT_EQ(w.mode(), WallPointerMode::SkinButtonHeld);
        centre(c.release, x, y);
        w.pointer.Form_MouseUp(kLeft, 0, x, y);
        EXPECT_EQ(w.host.calls, c.call ? Calls{c.call} : Calls{}) << c.press << c.release;
        EXPECT_EQ(w.mode(), WallPointerMode::Idle);
    }
}

TEST(WallPointer, AnEventListDragOfOnePixelIsAClickOfTwoAScroll) {
    Wall w;
    TSWMonitor& t = w.add(0, 0, 322, 242, kTileDataEventList);
    t.CurrentEventIndex = 99;  // any event picked differs from it
    t.TextScrollPos = 10;
    // The first press only activates the list, even without a drag.
    w.pointer.Form_MouseDown(kLeft, 0, 50, 50);
    EXPECT_EQ(w.mode(), WallPointerMode::EventListActivation);
    w.pointer.Form_MouseUp(kLeft, 0, 50, 50);
    EXPECT_TRUE(w.host.calls.empty());

    w.pointer.Form_MouseDown(kLeft, 0, 50, 50);
    EXPECT_EQ(w.mode(), WallPointerMode::ContentPress);
    // One pixel of movement still counts as a click, so the release picks an event and leaves the
    // scroll position at 10.
    w.pointer.Form_MouseMove(kLeft, 0, 50, 51);
    w.pointer.Form_MouseUp(kLeft, 0, 50, 51);
    EXPECT_EQ(w.host.calls, (Calls{"SyncPlayerToSwEvent 1 -1"}));
    EXPECT_EQ(t.TextScrollPos, 10);

    w.host.calls.clear();
    w.pointer.Form_MouseDown(kLeft, 0, 50, 50);
    w.pointer.Form_MouseMove(kLeft, 0, 50, 52);
    EXPECT_EQ(w.mode(), WallPointerMode::ContentDrag);
    // During the drag the distance is held by the host. The release adds it to the tile's scroll
    // position, 10 + 2 = 12, and sets the host's offset back to 0.
    EXPECT_EQ(w.host.dragOffset, 2);
    EXPECT_TRUE(t.RefreshNeeded);
    w.pointer.Form_MouseUp(kLeft, 0, 50, 52);
    EXPECT_TRUE(w.host.calls.empty());
    EXPECT_EQ(t.TextScrollPos, 12);
    EXPECT_EQ(w.host.dragOffset, 0);
}

TEST(WallPointer, APressTellsThePlayerAndTheMonitorWindowOfTheTile) {
    Wall w;
    w.add(0, 0, 322, 242);
    w.add(400, 0, 322, 242);
    w.host.playerOfReceiver[2] = 3;
    w.host.monitorToolVisible = true;
    w.pointer.Form_MouseDown(kLeft, 0, 410, 10);
    // The order counts: the player is told only after the pass of events, because that pass can
    // change or remove the tile.
    EXPECT_EQ(w.host.calls, (Calls{"MonitorToolSwitch 2", "PumpEvents", "SetActiveReceiver 3 2"}));
}

// The pass of events inside a press may log off or run a profile: the press
// then ends there, starting nothing on a tile that is gone or replaced.
TEST(WallPointer, ALogOffOrProfileInsideAPressEndsIt) {
    for (const bool logOff : {true, false}) {
        Wall w;
        w.add(0, 0, 322, 242);
        w.host.playerOfReceiver[1] = 3;
        w.host.monitorToolVisible = true;
        w.host.duringPump = [&] {
            if (logOff) {
                w.wall.Tile(1)->IsFree = true;
                w.wall.RemoveFromZOrder(1);
            } else {
                // The replacement tile takes number 1 again with the same rectangle and a receiver
                // in use, so comparing the number or the position would not reveal that the
                // pressed tile is gone.
                w.wall.ResetTiles();
                w.wall.ActiveMonitorIndex = -1;
                w.add(0, 0, 322, 242);
            }
        };
        w.pointer.Form_MouseDown(kLeft, kAlt, 10, 10);
        // SetActiveReceiver is missing although the receiver has a player, so the press stopped
        // right after the events.
        EXPECT_EQ(w.host.calls, (Calls{"MonitorToolSwitch 1", "PumpEvents"})) << logOff;
        EXPECT_EQ(w.mode(), WallPointerMode::Idle) << logOff;
        // Had the press started a move, this release would shift the tile by 40 pixels; a left
        // edge of 0 shows that it did not.
        w.pointer.Form_MouseUp(kLeft, kAlt, 50, 50);
        EXPECT_EQ(w.wall.Tile(1)->Left, 0) << logOff;
    }
}

TEST(WallPointer, SeparateWindowModeOnlyClearsTheActiveTile) {
    Wall w;
    w.add(0, 0, 322, 242);
    // Set by hand so that the change to -1 can be seen. The press lands on the tile with Alt held,
    // which would start a move in single-window mode.
    w.wall.ActiveMonitorIndex = 1;
    w.host.singleWindow = false;
    w.pointer.Form_MouseDown(kLeft, kAlt, 10, 10);
    EXPECT_EQ(w.wall.ActiveMonitorIndex, -1);
    EXPECT_EQ(w.mode(), WallPointerMode::Idle);
    w.pointer.Form_MouseDown(kRight, 0, 10, 10);
    w.pointer.Form_MouseUp(kRight, 0, 10, 10);
    EXPECT_TRUE(w.host.calls.empty());
}

// Press, release, double click, release: the double click takes the second
// press's place, runs the double-click command and starts no pointer state.
TEST(WallPointer, ADoubleClickRunsItsCommandInPlaceOfTheSecondPress) {
    Wall w;
    TSWMonitor& t = w.add(0, 0, 322, 242);
    w.pointer.Form_MouseDown(kLeft, kAlt, 50, 50);
    w.pointer.Form_MouseUp(kLeft, kAlt, 50, 50);
    // Drops whatever the first press and release recorded, leaving only the double click to check.
    w.host.calls.clear();
    // Alt is held here because a normal press with Alt would start a move, and the following move
    // and release to (90, 90) would then shift the tile. With separate windows the second double
    // click adds no call.
    w.pointer.Form_DblClick(kLeft, kAlt, 50, 50);
    EXPECT_EQ(w.mode(), WallPointerMode::Idle);
    w.pointer.Form_MouseMove(kLeft, kAlt, 90, 90);
    w.pointer.Form_MouseUp(kLeft, kAlt, 90, 90);
    EXPECT_EQ(place(t), (Rect4{0, 0, 322, 242}));
    EXPECT_EQ(w.host.calls, (Calls{"DoubleClick"}));
    w.host.singleWindow = false;
    w.pointer.Form_DblClick(kLeft, 0, 50, 50);
    EXPECT_EQ(w.host.calls, (Calls{"DoubleClick"}));
}

// The rules in their order, from a state where every item is enabled and
// from one where every item is disabled: a row shows which items follow
// the tile and which keep their last state.
TEST(ContextMenu, UpdateFollowsTheActiveTile) {
    // A default ContextMenuState has every item enabled, so an empty pair of braces in the table
    // means all on, and allOff is its opposite.
    ContextMenuState allOff;
    allOff = {false, false, false, false, false, false, false, false, false, false, false};
    const UserRights all(367);
    const UserRights none(0);
    struct Case {
        const char* name;
        // The values are, in order: single-window mode, tile in use, data type with 1 for a
        // picture and 2 for text, selection present, receiver in use, playback tile, and the
        // user's rights.
        ContextMenuInput in;
        ContextMenuState from;
        ContextMenuState want;
    };
    //                                   Sel   Zoom  ZSel  SAll  Fit   Coord Motion TextM Play TSrch
    //                                   Report
    const Case cases[] = {
        {"separate windows: nothing", {false, true, 1, true, true, true, all}, allOff, allOff},
        {"no tile in use: nothing", {true, false, 1, true, true, true, all}, {}, {}},
        {"live picture with a selection",
         {true, true, 1, true, true, false, all},
         allOff,
         {true, true, true, true, true, true, false, false, true, false, false}},
        {"live picture without a selection",
         {true, true, 1, false, true, false, all},
         {},
         {false, true, false, true, true, false, false, false, true, false, false}},
        {"live picture, no playback right",
         {true, true, 1, false, true, false, none},
         {},
         {false, true, false, true, true, false, false, false, false, false, false}},
        {"playback picture with a selection",
         {true, true, 1, true, true, true, all},
         allOff,
         {true, true, true, true, true, true, true, true, false, true, true}},
        {"playback picture, no report right",
         {true, true, 1, true, true, true, none},
         allOff,
         {true, true, true, true, true, true, true, true, false, true, false}},
        // Zoom off keeps ZoomSelected as it was.
        {"text tile from enabled",
         {true, true, 2, false, true, true, all},
         {},
         {false, false, true, false, false, false, false, true, false, true, true}},
        {"text tile from disabled",
         {true, true, 2, false, true, true, all},
         allOff,
         {false, false, false, false, false, false, false, true, false, true, true}},
        {"receiver not in use",
         {true, true, 1, true, false, false, all},
         {},
         {true, true, true, true, true, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        // The function returns the new state from the input and the previous one. An item that no
        // rule touches keeps its old value, which is why the text tile appears twice: ZoomSelected
        // stays true from the enabled state and false from the disabled one.
        EXPECT_EQ(UpdateContextMenu(c.in, c.from), c.want) << c.name;
    }
}

}  // namespace
}  // namespace ostrel
