/*
 * Tests the monitor arrangements against an application object with fake receivers, recording
 * windows and recording Players. The fixture supplies fixed sizes and notes each callback by a
 * short word, so tests can check both the resulting places and the order of calls. Most tests open
 * tiles or windows through its helpers, run one arrangement and compare exact coordinates. Wall
 * tiles are measured in pixels and monitor windows in twips, and single-window mode decides which
 * of the two a new monitor becomes.
 */
#include "client/session/main_window/main_form_arrangements.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <string>
#include <vector>

#include "client/session/state/app_mod.h"
#include "client/session/tests/support/fake_receiver.h"
#include "client/session/tests/support/recording_player.h"
#include "client/session/tests/support/recording_tools.h"
#include "client/session/tests/support/stand_in_windows.h"
#include "client/session/tests/support/test_parts.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

// A process may have only one QGuiApplication, so a static local creates it on the first call and
// later tests share it. The argument count and array are static as well, because Qt refers to them
// for as long as the application exists.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "main_form_arrangements_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// The defaulted comparison lets EXPECT_EQ check both coordinates at once.
struct Point {
    std::int32_t x;
    std::int32_t y;
    bool operator==(const Point&) const = default;
};

// Each test gets a fresh fixture, so slots, settings and recorded calls never leak from one test
// into the next.
class ArrangementsTest : public ::testing::Test {
protected:
    ArrangementsTest() {
        EnsureApplication();
        // The client area and the tool bar are in pixels, the screen and the main window in twips.
        // Tiles therefore have 1000 - 47 = 953 pixels of width beside the tool bar.
        context.ClientWidth = 1000;
        context.ClientHeight = 700;
        context.ToolbarWidth = 47;
        context.ScreenWidth = 19200;
        context.ScreenHeight = 14400;
        context.MainWidth = 705;
        context.MainHeight = 14400;
        MainFormArrangementServices services;
        // Returns the member's value at the time of the call, so a test may change the context
        // after the layout is built.
        services.context = [this] { return context; };
        // The callbacks do no work; they only append a word, which makes their order checkable.
        services.initBackBuffer = [this] { calls.push_back("back buffer"); };
        services.startWallTimer = [this] { calls.push_back("timer"); };
        services.updateToolBar = [this] { calls.push_back("tool bar"); };
        services.placeMainWindow = [this](bool wall) {
            calls.push_back(wall ? "place wall" : "place strip");
        };
        layout = std::make_unique<MainFormArrangements>(app, std::move(services));
    }

    // A tile in use at a place and size.
    std::int16_t tile(std::int32_t left, std::int32_t top, std::int32_t width,
                      std::int32_t height) {
        // Gives a tile only while single-window mode is on; the size and place are then written
        // straight into it.
        const std::int16_t n = app.monitors().CreateMonitor();
        TSWMonitor& t = *app.monitors().wall().Tile(n);
        t.Left = left;
        t.Top = top;
        t.Width = width;
        t.Height = height;
        return n;
    }
    TSWMonitor& Tile(std::int16_t n) { return *app.monitors().wall().Tile(n); }
    Point at(std::int16_t n) { return {Tile(n).Left, Tile(n).Top}; }
    test::RecordingMonitorWindow& Window(std::int16_t n) {
        // The reference cast throws std::bad_cast if the slot holds another kind of window. The
        // slot itself must not be empty.
        return dynamic_cast<test::RecordingMonitorWindow&>(*app.monitors().Monitor(n));
    }
    std::int16_t window(std::int32_t width, std::int32_t height) {
        // The counterpart of tile() for window mode, so single-window mode must be switched off
        // first. Sizes are in twips.
        const std::int16_t n = app.monitors().CreateMonitor();
        Window(n).InitMonitor(n, "Monitor " + std::to_string(n));
        Window(n).Move(0, 0, width, height);
        return n;
    }
    Point windowAt(std::int16_t n) { return {Window(n).Left(), Window(n).Top()}; }
    // Receivers 1 .. count in use, named "Cam k".
    void receivers(int count) {
        // Receivers must land in slots 1 to count, since the tests name them by number. ASSERT_EQ
        // needs a function returning void, and a failure leaves only this helper, not the calling
        // test.
        for (int k = 1; k <= count; ++k)
            ASSERT_EQ(app.receivers().TakeReceiverFor("Cam " + std::to_string(k),
                                                      static_cast<std::int16_t>(k), "h", 1),
                      k);
    }

    static ClientWindowFactories Factories() {
        ClientWindowFactories f = test::RecordingMonitorFactories();
        f.player = [] { return std::make_unique<test::RecordingPlayer>(); };
        return f;
    }

    // Declared before the application, so the folder exists when the settings file is opened and
    // is removed only after the application is gone.
    test::TempFolder folder;
    AppMod app{[] { return std::make_unique<test::FakeReceiver>(); },
               test::WithStandIns(Factories(), app), test::TestAppParts(),
               folder.file("Ostrel2.conf")};
    ArrangeContext context;
    std::vector<std::string> calls;
    // Declared last and so destroyed first, while the application, the context and the call list
    // it refers to still exist.
    std::unique_ptr<MainFormArrangements> layout;
};

// --- the arrangements on the wall ---

TEST_F(ArrangementsTest, CascadeTakesTheStackingOrderAndSkipsFreeTiles) {
    context.ClientHeight = 600;
    // All four start at the same place, so a tile that was not moved is easy to spot.
    for (int k = 0; k < 4; ++k) tile(500, 500, 320, 240);
    app.monitors().CloseMonitor(2);
    // Element 0 is a filler; the order proper is 4, 1, 3, deliberately different from the slot
    // numbers.
    app.monitors().wall().ZOrder = {0, 4, 1, 3};
    layout->CascadeM();
    // The first tile in the order stands 2 pixels beside the 47-pixel tool bar and 2 down. Each
    // further one moves 10 right and 20 down: 49 + 10 = 59, 2 + 20 = 22. The free tile 2 uses up
    // no step.
    EXPECT_EQ(at(4), (Point{49, 2}));
    EXPECT_EQ(at(1), (Point{59, 22}));
    EXPECT_EQ(at(3), (Point{69, 42}));
    EXPECT_EQ(at(2), (Point{500, 500}));  // free: untouched
    // Cascading reads the stacking order but must not change it, nor the tiles' sizes.
    EXPECT_EQ(app.monitors().wall().ZOrder, (std::vector<std::int16_t>{0, 4, 1, 3}));
    EXPECT_EQ(Tile(1).Width, 320);
}

// The 3x3 width is 953 / 3 rounded up to 318 and the height 700 / 3 rounded up to 234; for 4x4
// they are 239 and 175. Neighbours overlap by one pixel, so the 3x3 columns start at 47, 47 + 317
// = 364 and 681, and the fourth tile opens a row at 233. In the 4x4 grid the last column ends at
// 761 + 239 = 1000, exactly the client width.
TEST_F(ArrangementsTest, GridsSizeEveryTileInFixedModeAndTileThem) {
    const struct {
        int n;
        std::int32_t width;
        std::int32_t height;
        std::vector<Point> places;
    } cases[] = {
        {3, 318, 234, {{47, 0}, {364, 0}, {681, 0}, {47, 233}}},
        {4, 239, 175, {{47, 0}, {285, 0}, {523, 0}, {761, 0}}},
    };
    for (const auto& c : cases) {
        // Empties the wall left by the previous case, so the four new tiles take slots 1 to 4
        // again.
        app.monitors().CloseAllMonitors();
        for (int k = 0; k < 4; ++k) tile(300, 300, 50, 50);
        if (c.n == 3)
            layout->Nine();
        else
            layout->Sixteen();
        for (std::int16_t n = 1; n <= 4; ++n) {
            // The tiles must also change to type 1, not just take the new size.
            EXPECT_EQ(Tile(n).MonitorType, 1) << c.n;
            EXPECT_EQ(Tile(n).Width, c.width) << c.n;
            EXPECT_EQ(Tile(n).Height, c.height) << c.n;
            EXPECT_EQ(at(n), c.places[static_cast<std::size_t>(n - 1)]) << c.n << " tile " << n;
        }
    }
}

// Tiles 200 wide advance by 199: 47, 246, 445, 644. The fourth reaches 844, past the 800-pixel
// edge, yet stays in the row. The fifth would start at 843, beyond the edge, and so opens a second
// row at 150 - 1 = 149.
TEST_F(ArrangementsTest, TileRowsOnAnEightHundredPixelWall) {
    context.ClientWidth = 800;
    for (int k = 0; k < 5; ++k) tile(0, 0, 200, 150);
    layout->TileM();
    const Point expected[] = {{47, 0}, {246, 0}, {445, 0}, {644, 0}, {47, 149}};
    for (std::int16_t n = 1; n <= 5; ++n) EXPECT_EQ(at(n), expected[n - 1]) << n;
}

TEST_F(ArrangementsTest, SnapMovesOnlyTheTileItNames) {
    // This tile spans 47 to 247. The other one starts 13 pixels to its right and 20 below the top
    // edge, close enough to snap both ways.
    const std::int16_t left = tile(47, 0, 200, 100);
    const std::int16_t moved = tile(260, 20, 100, 100);
    layout->SnapMonitor(moved);
    // The new left is 47 + 200 - 1 = 246, again one pixel of overlap, and the top goes to the edge
    // at 0.
    EXPECT_EQ(at(moved), (Point{246, 0}));
    EXPECT_EQ(at(left), (Point{47, 0}));
    // A free slot and an empty wall change nothing.
    app.monitors().CloseMonitor(moved);
    // Moved by hand after closing, so that a snap applied to the free tile would show.
    Tile(moved).Left = 260;
    layout->SnapMonitor(moved);
    EXPECT_EQ(Tile(moved).Left, 260);
    // The number lies beyond the last slot; the call only has to return without harm.
    layout->SnapMonitor(9);
}

// Every call must cope with no tiles and no active tile. Clone and the double-click could each
// open one, so the last index has to stay 0.
TEST_F(ArrangementsTest, ArrangementsOfAnEmptyWallChangeNothing) {
    layout->CascadeM();
    layout->TileM();
    layout->Nine();
    layout->ImageFit();
    layout->Clone();
    layout->SetNextReceiver();
    layout->DoubleClick(10, 10);
    EXPECT_EQ(app.monitors().wall().LastTileIndex(), 0);
}

// --- the arrangements of monitor windows ---

TEST_F(ArrangementsTest, WindowsCascadeTileAndGridBesideTheMainWindow) {
    // Must come before the windows are made, because the mode decides what CreateMonitor creates.
    app.monitors().SetSingleWindowMode(false);
    for (int k = 0; k < 4; ++k) window(4800, 3600);
    // Leaves a gap in the slots; the arrangements below must close up over it.
    app.monitors().CloseMonitor(2);

    layout->CascadeM();
    // Windows begin at the main window's right edge, 705 twips, and step by 300 both ways: 705,
    // 1005, 1305.
    EXPECT_EQ(windowAt(1), (Point{705, 0}));
    EXPECT_EQ(windowAt(3), (Point{1005, 300}));
    EXPECT_EQ(windowAt(4), (Point{1305, 600}));
    // Cascading must also bring each window forward, once and not repeatedly.
    EXPECT_EQ(Window(1).raisedCount(), 1);

    layout->TileM();
    // Windows 4800 wide advance by 4800 - 18 = 4782 twips: 705 + 4782 = 5487, then 10269. Tiling
    // keeps their size.
    EXPECT_EQ(windowAt(1), (Point{705, 0}));
    EXPECT_EQ(windowAt(3), (Point{5487, 0}));
    EXPECT_EQ(windowAt(4), (Point{10269, 0}));
    EXPECT_EQ(Window(4).Width(), 4800);

    // A third of the free width is (19200 - 705) / 3 = 6165, and a third of the height is 14400 /
    // 3 = 4800.
    layout->Nine();
    for (std::int16_t n : {1, 3, 4}) {
        EXPECT_EQ(Window(n).GetMonitorType(), 1);
        EXPECT_EQ(Window(n).Width(), 6165);
        EXPECT_EQ(Window(n).Height(), 4800);
    }
    // Window 3 is the second open one and so takes the second column, at 6852.
    EXPECT_EQ(windowAt(3), (Point{705 + 6165 - 18, 0}));

    // Fitting must undo type 1, which the grid has just set.
    layout->ImageFit();
    for (std::int16_t n : {1, 3, 4}) EXPECT_EQ(Window(n).GetMonitorType(), 0);
}

// --- fit, next receiver, general monitor, clone ---

TEST_F(ArrangementsTest, FitPutsEveryTileInAutoSize) {
    const std::int16_t a = tile(100, 100, 50, 50);
    const std::int16_t b = tile(100, 100, 50, 50);
    for (std::int16_t n : {a, b}) {
        // Starts from another type, and with a picture size to fit to, so both the change of type
        // and the new size can be seen.
        Tile(n).MonitorType = 2;
        Tile(n).DataType = kTileDataPicture;
        Tile(n).SrcImageWidth = 320;
        Tile(n).SrcImageHeight = 240;
    }
    layout->ImageFit();
    for (std::int16_t n : {a, b}) {
        EXPECT_EQ(Tile(n).MonitorType, 0);
        // The tile comes out two pixels larger than the picture each way: 320 + 2 and 240 + 2.
        EXPECT_EQ(Tile(n).Width, 322);
        EXPECT_EQ(Tile(n).Height, 242);
    }
}

// With receiver 2 freed, 1, 3 and 4 remain. From 3 the next is 4, from 4 the search wraps to 1,
// from -1 it begins at 1, and from 1 it skips the free 2 and takes 3.
TEST_F(ArrangementsTest, NextReceiverSkipsFreeReceiversAndWrapsAround) {
    receivers(4);
    app.receivers().FreeReceiverControl(2);
    const struct {
        std::int16_t showing;
        std::int16_t next;
    } cases[] = {{3, 4}, {4, 1}, {-1, 1}, {1, 3}};
    const std::int16_t t = tile(50, 50, 100, 100);
    app.monitors().wall().ActiveMonitorIndex = t;
    for (const auto& c : cases) {
        app.monitors().wall().SetSwMonitorReceiver(t, c.showing, false, -1);
        // Any mode other than 0 would do; it makes the reset checked below visible.
        app.monitors().wall().PointerMode = 5;
        layout->SetNextReceiver();
        EXPECT_EQ(Tile(t).ReceiverIndex, c.next) << c.showing;
        EXPECT_EQ(app.monitors().wall().PointerMode, 0);
    }
}

// Only receiver 3 is left, so the search goes all the way round and returns to where it began.
// Binding it again must still count as a change, which the reset of the last frame shows.
TEST_F(ArrangementsTest, NextReceiverFindsTheOnlyOneAgain) {
    receivers(3);
    app.receivers().FreeReceiverControl(1);
    app.receivers().FreeReceiverControl(2);
    const std::int16_t t = tile(50, 50, 100, 100);
    app.monitors().wall().ActiveMonitorIndex = t;
    app.monitors().wall().SetSwMonitorReceiver(t, 3, false, -1);
    Tile(t).LastFrameID = 7;
    layout->SetNextReceiver();
    EXPECT_EQ(Tile(t).ReceiverIndex, 3);
    EXPECT_EQ(Tile(t).LastFrameID, -1);  // drawn anew
    // Without the active tile or in window mode nothing happens.
    app.monitors().wall().ActiveMonitorIndex = -1;
    // Now no receiver is in use either; the tile must keep its old number rather than lose it.
    app.receivers().FreeReceiverControl(3);
    layout->SetNextReceiver();
    EXPECT_EQ(Tile(t).ReceiverIndex, 3);
}

// Walks through one general monitor's life: opened from the first camera, rebound to the second,
// closed by a double-click on itself, then opened again. Each step depends on the state the last
// one left.
TEST_F(ArrangementsTest, DoubleClicksOpenRebindAndCloseTheGeneralMonitor) {
    receivers(2);
    const std::int16_t cam1 = tile(50, 50, 200, 150);
    Tile(cam1).name = "Cam 1";
    app.monitors().wall().SetSwMonitorReceiver(cam1, 1, false, -1);
    const std::int16_t cam2 = tile(300, 50, 200, 150);
    Tile(cam2).name = "Cam 2";
    app.monitors().wall().SetSwMonitorReceiver(cam2, 2, false, -1);
    // Marked so that the test can show that the general monitor does not take over the mark.
    Tile(cam1).Checked = true;

    // The test sets the active tile itself, as the double-click does not select one.
    app.monitors().wall().ActiveMonitorIndex = cam1;
    layout->DoubleClick(60, 60);
    const std::int16_t general = app.monitors().wall().GeneralMonitorIndex;
    // Slots 1 and 2 hold the cameras, so the new tile takes slot 3.
    ASSERT_EQ(general, 3);
    EXPECT_TRUE(app.monitors().wall().GeneralMonitorByDoubleClick);
    EXPECT_EQ(Tile(general).name, "General Monitor - Cam 1");
    EXPECT_EQ(Tile(general).ReceiverIndex, 1);
    // It fills everything beside the tool bar: left 47, width 1000 - 47 = 953, full height 700.
    EXPECT_EQ((ArrangeRect{Tile(general).Left, Tile(general).Top, Tile(general).Width,
                           Tile(general).Height}),
              (ArrangeRect{47, 0, 953, 700}));
    EXPECT_EQ(Tile(general).MonitorType, 2);
    EXPECT_FALSE(Tile(general).Checked);
    EXPECT_EQ(Tile(general).LastFrameID, -1);  // laid out for its new size
    // The last element of the stacking order is the top tile, so the general monitor lies over the
    // cameras.
    EXPECT_EQ(app.monitors().wall().ZOrder.back(), general);

    // With a general monitor already open, a double-click on another camera must reuse its slot
    // instead of opening a second one.
    app.monitors().wall().ActiveMonitorIndex = cam2;
    layout->DoubleClick(310, 60);
    EXPECT_EQ(app.monitors().wall().GeneralMonitorIndex, general);
    EXPECT_EQ(Tile(general).name, "General Monitor - Cam 2");
    EXPECT_EQ(Tile(general).ReceiverIndex, 2);
    // The source area belongs to the previous camera's picture and must be reset when the receiver
    // changes.
    EXPECT_EQ(Tile(general).SrcHeight, 0);

    app.monitors().wall().ActiveMonitorIndex = general;
    layout->DoubleClick(100, 100);
    EXPECT_FALSE(app.monitors().wall().IsTileInUse(general));
    // The index has to be forgotten along with the tile; otherwise a later tile in slot 3 would
    // pass for the general monitor.
    EXPECT_EQ(app.monitors().wall().GeneralMonitorIndex, -1);

    app.monitors().wall().ActiveMonitorIndex = cam1;
    layout->DoubleClick(60, 60);
    // The index is read again rather than taken from the old variable, because the new tile's slot
    // is not what is being tested.
    EXPECT_TRUE(app.monitors().wall().IsTileInUse(app.monitors().wall().GeneralMonitorIndex));
    EXPECT_EQ(Tile(app.monitors().wall().GeneralMonitorIndex).name, "General Monitor - Cam 1");
}

// A general monitor whose double-click flag is off must survive a double-click on itself, yet
// still follow the camera that is double-clicked next.
TEST_F(ArrangementsTest, AProfilesGeneralMonitorIsNeverClosedByADoubleClick) {
    const std::int16_t cam = tile(50, 50, 200, 150);
    Tile(cam).name = "Cam 1";
    const std::int16_t general = tile(47, 0, 900, 700);
    app.monitors().wall().GeneralMonitorIndex = general;
    app.monitors().wall().GeneralMonitorByDoubleClick = false;
    app.monitors().wall().ActiveMonitorIndex = general;
    layout->DoubleClick(100, 100);
    EXPECT_TRUE(app.monitors().wall().IsTileInUse(general));
    // The point (60, 60) lies inside both tiles, so the active index has to tell which one is
    // meant.
    app.monitors().wall().ActiveMonitorIndex = cam;
    layout->DoubleClick(60, 60);
    EXPECT_EQ(Tile(general).name, "General Monitor - Cam 1");
}

TEST_F(ArrangementsTest, WithoutTheSettingADoubleClickChangesNothing) {
    // Settings are changed by copying the whole set, altering one value and putting the set back.
    ClientSettings changed = app.settings().Values();
    changed.GMOnDoubleClick = false;
    app.settings().SetValues(changed);
    const std::int16_t cam = tile(50, 50, 200, 150);
    app.monitors().wall().ActiveMonitorIndex = cam;
    layout->DoubleClick(60, 60);
    // The camera is tile 1 and must remain the only one.
    EXPECT_EQ(app.monitors().wall().LastTileIndex(), 1);
    EXPECT_FALSE(app.monitors().wall().IsTileInUse(app.monitors().wall().GeneralMonitorIndex));
}

// With slots 1 to 3 in use the clone is added as 4; with 2 closed it fills that gap instead.
TEST_F(ArrangementsTest, CloneTakesTheFirstFreeSlot) {
    const struct {
        bool secondFree;
        std::int16_t clone;
    } cases[] = {{false, 4}, {true, 2}};
    for (const auto& c : cases) {
        app.monitors().CloseAllMonitors();
        // Closing only frees the slots; the reset also drops them, so each case counts from slot
        // 1.
        app.monitors().wall().ResetTiles();
        for (int k = 0; k < 3; ++k) tile(300, 200, 160, 120);
        // Values unlike a new tile's, so the checks below can tell what was copied and what was
        // not.
        Tile(1).MonitorType = 2;
        Tile(1).SrcLeft = 10;
        Tile(1).SrcWidth = 100;
        Tile(1).Checked = true;
        if (c.secondFree) app.monitors().CloseMonitor(2);
        app.monitors().wall().ActiveMonitorIndex = 1;
        layout->Clone();
        ASSERT_TRUE(app.monitors().wall().IsTileInUse(c.clone)) << c.clone;
        const TSWMonitor& clone = Tile(c.clone);
        // The name follows the clone's own slot, not the source's name.
        EXPECT_EQ(clone.name, "Monitor " + std::to_string(c.clone));
        // The place is fixed at (100, 100), although the source stands at (300, 200); size, type
        // and source area are copied.
        EXPECT_EQ((Point{clone.Left, clone.Top}), (Point{100, 100}));
        EXPECT_EQ(clone.Width, 160);
        EXPECT_EQ(clone.MonitorType, 2);
        EXPECT_EQ(clone.SrcLeft, 10);
        EXPECT_EQ(clone.SrcWidth, 100);
        // The mark is not copied, so a clone does not join the checked tiles unasked.
        EXPECT_FALSE(clone.Checked);
    }
}

// --- the display mode, the wall reset, minimise and restore ---

TEST_F(ArrangementsTest, SwitchingTwiceLeavesNothingOpen) {
    // Tiles, a Player and both tool windows are open before the first switch, so each has to be
    // closed by it.
    tile(50, 50, 100, 100);
    tile(60, 60, 100, 100);
    app.monitors().wall().ActiveMonitorIndex = 2;
    app.players().CreatePlayer();
    app.tools().MonitorTool().Switch(1);
    app.tools().PlayerTool().Switch(1);
    layout->SwitchSingleWindow();
    EXPECT_FALSE(app.monitors().SingleWindowMode());
    EXPECT_FALSE(app.tools().MonitorTool().IsVisible());
    EXPECT_FALSE(app.tools().PlayerTool().IsVisible());
    EXPECT_EQ(app.players().CountPlayers(), 0);
    EXPECT_EQ(app.monitors().wall().LastTileIndex(), 0);
    EXPECT_EQ(app.monitors().wall().ActiveMonitorIndex, -1);
    // Going to window mode sets up no back buffer, because there is no wall to draw.
    EXPECT_EQ(calls, (std::vector<std::string>{"tool bar", "place strip", "timer"}));

    window(4800, 3600);
    window(4800, 3600);
    // Cleared so that the list holds only the calls of the second switch.
    calls.clear();
    layout->SwitchSingleWindow();
    EXPECT_TRUE(app.monitors().SingleWindowMode());
    EXPECT_EQ(app.monitors().CountMonitors(), 0);
    // The slots may remain, but none may still hold a window.
    for (std::int16_t n = 1; n <= app.monitors().LastMonitorSlot(); ++n)
        EXPECT_EQ(app.monitors().Monitor(n), nullptr);
    // On the way back the main window must be placed before the back buffer is set up, and the
    // timer starts last.
    EXPECT_EQ(calls, (std::vector<std::string>{"tool bar", "place wall", "back buffer", "timer"}));
    EXPECT_EQ(app.monitors().wall().LastTileIndex(), 0);
}

TEST_F(ArrangementsTest, ClearingTheWallForgetsTheGeneralTile) {
    const std::int16_t cam = tile(50, 50, 200, 150);
    app.monitors().wall().ActiveMonitorIndex = cam;
    layout->DoubleClick(60, 60);
    // The camera holds slot 1, so the general monitor took slot 2, the number used again below.
    ASSERT_EQ(app.monitors().wall().GeneralMonitorIndex, 2);
    layout->ClearSWMonitors();
    EXPECT_EQ(app.monitors().wall().GeneralMonitorIndex, -1);
    // The next tile opened in slot 2 is an ordinary one.
    tile(0, 0, 10, 10);
    // The second of these tiles lands in slot 2; a general index left over from before would now
    // point at it.
    tile(0, 0, 10, 10);
    EXPECT_FALSE(app.monitors().wall().IsTileInUse(app.monitors().wall().GeneralMonitorIndex));
}

TEST_F(ArrangementsTest, RestoreShowsTheToolWindowsThatWereVisibleAndOnlyThose) {
    app.monitors().SetSingleWindowMode(false);
    const std::int16_t m = window(4800, 3600);
    const std::int16_t p = app.players().CreatePlayer();
    app.players().Player(p)->SetVisible(true);
    app.tools().MonitorTool().Switch(1);
    // Hidden before the minimise, so the restore must leave it hidden.
    app.tools().PlayerTool().SetVisible(false);

    // True stands for minimising here: every monitor, Player and visible tool window goes away.
    layout->FormResize(true);
    EXPECT_FALSE(app.monitors().Monitor(m)->IsVisible());
    EXPECT_FALSE(app.players().Player(p)->IsVisible());
    EXPECT_FALSE(app.tools().MonitorTool().IsVisible());

    // The restore has to bring back just what the minimise hid.
    layout->FormResize(false);
    EXPECT_TRUE(app.monitors().Monitor(m)->IsVisible());
    EXPECT_TRUE(app.players().Player(p)->IsVisible());
    EXPECT_TRUE(app.tools().MonitorTool().IsVisible());
    EXPECT_FALSE(app.tools().PlayerTool().IsVisible());

    // A later resize without a minimise brings back nothing the user closed.
    app.tools().MonitorTool().SetVisible(false);
    // The first restore must have used up what was remembered, or this second one would show the
    // tool window again.
    layout->FormResize(false);
    EXPECT_FALSE(app.tools().MonitorTool().IsVisible());
}

}  // namespace
}  // namespace ostrel
