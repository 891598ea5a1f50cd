#include "client/profiles/apply/qt_profile_main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <cmath>
#include <string>
#include <vector>

#include "client/foundation/ui/window_frame.h"
#include "platform/tests/support/qt_application.h"

namespace ostrel {
namespace {

TEST(ProfileButtonBar, ClicksSelectProfilesAndTheCurrentOneIsMarked) {
    std::vector<std::int16_t> asked;
    ProfileButtonBar bar([&](std::int16_t n) { asked.push_back(n); });
    EXPECT_EQ(bar.button(16)->text(), "16");
    EXPECT_TRUE(bar.IsMarked(0));
    bar.button(7)->click();
    bar.button(0)->click();
    EXPECT_EQ(asked, (std::vector<std::int16_t>{7, 0}));

    bar.ShowSelection(0, 7);
    for (int n = 0; n < kProfileButtonCount; ++n) EXPECT_EQ(bar.IsMarked(n), n == 7) << n;
    bar.ShowSelection(7, 16);
    EXPECT_FALSE(bar.IsMarked(7));
    EXPECT_TRUE(bar.IsMarked(16));
}

TEST(QtProfileMainWindow, RectangleInTwipsRoundTrips) {
    QWidget window;
    bool busy = true;
    QtProfileMainWindowServices services;
    services.wallBusy = [&] { return busy; };
    QtProfileMainWindow main(window, services);
    EXPECT_TRUE(main.WallBusy());
    const double perPixel = TwipsPerPixel(window);
    ASSERT_GT(perPixel, 0);
    main.SetLeft(static_cast<std::int32_t>(100 * perPixel));
    main.SetTop(static_cast<std::int32_t>(50 * perPixel));
    main.SetWidth(static_cast<std::int32_t>(400 * perPixel));
    main.SetHeight(static_cast<std::int32_t>(300 * perPixel));
    EXPECT_EQ(window.frameGeometry().x(), 100);
    EXPECT_EQ(window.frameGeometry().y(), 50);
    EXPECT_EQ(window.frameGeometry().width(), 400);
    EXPECT_EQ(window.frameGeometry().height(), 300);
    EXPECT_EQ(main.Left(), static_cast<std::int32_t>(100 * perPixel));
    EXPECT_GT(main.ScreenWidthTwips(), 0);
    main.PumpEvents();  // nothing waiting: returns
}

// A framed desktop: 8 pixels of border on each side and a 31-pixel caption.
// The outer size is set and read by one rule, so a rectangle read back is
// the one that was set, and the window stays in place save after save.
TEST(QtProfileMainWindow, OuterSizeRoundTripsOverASimulatedFrame) {
    QWidget window;
    SetStandInFrame(window, FrameOfExtent(16, 39));
    QtProfileMainWindow main(window, {});
    const double perPixel = TwipsPerPixel(window);
    ASSERT_GT(perPixel, 0);
    struct Case {
        std::int32_t left, top, width, height;
    };
    // Twips on and off the pixel grid: (100, 50) is 6.7 x 3.3 pixels at 96 dpi.
    const Case cases[] = {{0, 0, 12000, 9000}, {100, 50, 12007, 9001}, {1500, 750, 705, 14400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        main.SetLeft(c.left);
        main.SetTop(c.top);
        main.SetWidth(c.width);
        main.SetHeight(c.height);
        // The client area is the outer size less the frame.
        EXPECT_EQ(window.width(), std::lround(c.width / perPixel) - 16);
        EXPECT_EQ(window.height(), std::lround(c.height / perPixel) - 39);
        EXPECT_EQ((std::vector<std::int32_t>{main.Left(), main.Top(), main.Width(), main.Height()}),
                  (std::vector<std::int32_t>{c.left, c.top, c.width, c.height}));
        // Applying what was read leaves the window where it is.
        const QRect before = window.geometry();
        main.SetLeft(main.Left());
        main.SetTop(main.Top());
        main.SetWidth(main.Width());
        main.SetHeight(main.Height());
        EXPECT_EQ(window.geometry(), before);
    }

    // Moved and resized since: the window's own place, converted.
    window.move(40, 20);
    window.resize(500, 400);
    EXPECT_EQ(main.Left(), std::lround(40 * perPixel));
    EXPECT_EQ(main.Top(), std::lround(20 * perPixel));
    EXPECT_EQ(main.Width(), std::lround((500 + 16) * perPixel));
    EXPECT_EQ(main.Height(), std::lround((400 + 39) * perPixel));
}

// The strip under a window manager: held wide enough for its title bar's
// buttons, it reads back as wide as it was set and says how much wider it
// stands; resized since, it stands as wide as it reads.
TEST(QtProfileMainWindow, AStripHeldWiderForItsTitleButtonsSaysByHowMuch) {
    QWidget window;
    const FrameMargins frame = FrameOfExtent(2, 24);
    SetStandInFrame(window, frame);
    KeepRoomForTitleButtons(window);
    QtProfileMainWindow main(window, {});
    const double perPixel = TwipsPerPixel(window);
    main.SetWidth(12000);
    EXPECT_EQ(main.WidthBeyondSet(), 0) << "wide enough as set";
    main.SetWidth(kMainWindowStripWidth);
    EXPECT_EQ(main.Width(), kMainWindowStripWidth);
    const int held = NarrowestFramedWidth(frame);
    EXPECT_EQ(window.width(), held - frame.across());
    EXPECT_EQ(main.WidthBeyondSet(), std::lround(held * perPixel) - kMainWindowStripWidth);
    window.resize(300, window.height());
    EXPECT_EQ(main.WidthBeyondSet(), 0);
}

TEST(QtProfileMainWindow, WithoutAFrameTheOuterSizeIsTheWindowsSize) {
    QWidget window;
    QtProfileMainWindow main(window, {});
    window.resize(300, 200);
    const double perPixel = TwipsPerPixel(window);
    EXPECT_EQ(main.Width(), std::lround(300 * perPixel));
    EXPECT_EQ(main.Height(), std::lround(200 * perPixel));
}

TEST(QtProfileMainWindow, ScreenSizeUsesTheScreensResolution) {
    QWidget window;
    QtProfileMainWindow main(window, {});
    const QScreen* screen = window.screen();
    ASSERT_NE(screen, nullptr);
    const double perPixel = 1440.0 / screen->logicalDotsPerInchX();
    EXPECT_DOUBLE_EQ(TwipsPerPixel(window), perPixel);
    EXPECT_EQ(main.ScreenWidthTwips(), std::lround(screen->geometry().width() * perPixel));
    EXPECT_EQ(main.ScreenHeightTwips(), std::lround(screen->geometry().height() * perPixel));
}

TEST(QtProfileMainWindow, EveryRequestReachesItsHook) {
    QWidget window;
    std::vector<std::string> calls;
    QtProfileMainWindowServices services;
    services.wallBusy = [&] {
        calls.push_back("busy");
        return false;
    };
    services.updateToolBar = [&] { calls.push_back("toolbar"); };
    services.clearSWMonitors = [&] { calls.push_back("clear"); };
    services.showSelection = [&](std::int16_t previous, std::int16_t current, bool paste) {
        calls.push_back("select " + std::to_string(previous) + " " + std::to_string(current) +
                        (paste ? " paste" : ""));
    };
    services.clearCorpViewSelection = [&] { calls.push_back("corp"); };
    services.pumpEvents = [&] { calls.push_back("pump"); };
    services.takeFocus = [&] { calls.push_back("focus"); };
    QtProfileMainWindow main(window, services);
    EXPECT_FALSE(main.WallBusy());
    main.UpdateToolBar();
    main.ClearSWMonitors();
    main.ShowProfileSelection(2, 5, true);
    main.ClearCorpViewSelection();
    main.PumpEvents();
    main.TakeFocus();
    EXPECT_EQ(calls, (std::vector<std::string>{"busy", "toolbar", "clear", "select 2 5 paste",
                                               "corp", "pump", "focus"}));

    // Without services nothing is busy and nothing breaks.
    QtProfileMainWindow bare(window, {});
    EXPECT_FALSE(bare.WallBusy());
    bare.UpdateToolBar();
    bare.ClearSWMonitors();
    bare.ShowProfileSelection(0, 1, false);
    bare.ClearCorpViewSelection();
    bare.TakeFocus();
}

}  // namespace
}  // namespace ostrel
