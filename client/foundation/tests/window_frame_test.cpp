/*
 * Checks the arithmetic between a window's outer rectangle, which includes the window manager's
 * frame, and the client area inside it. The first tests use plain rectangles and margins and need
 * no application. The later ones place real widgets: they call qtApplication() before building a
 * QWidget, give a top-level window its margins with SetStandInFrame(), and only then place it,
 * since the client size is worked out from those margins. Placing and reading back must agree, or
 * a window restored from its own reading would creep across the screen.
 */
#include "client/foundation/ui/window_frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <vector>

#include "platform/tests/support/qt_application.h"

namespace ostrel {
namespace {

// A window manager's frame: a 1-pixel border and a 22-pixel title bar.
constexpr FrameMargins kFramed{1, 23, 1, 1};

TEST(WindowFrame, OuterAndClientRectanglesConvertBothWays) {
    struct Case {
        const char* what;
        PixelRect outer;
        FrameMargins frame;
        PixelRect client;
    };
    // Margins are left, top, right, bottom. For the uneven frame the client starts at 10 + 2 and
    // 10 + 30, and measures 100 - 2 - 5 = 93 by 100 - 30 - 7 = 63.
    const Case cases[] = {
        {"no frame", {0, 0, 1600, 1000}, {}, {0, 0, 1600, 1000}},
        {"the whole screen, framed", {0, 0, 1600, 1000}, kFramed, {1, 23, 1598, 976}},
        {"the strip, framed", {0, 0, 47, 1000}, kFramed, {1, 23, 45, 976}},
        {"off the origin", {-20, 300, 400, 300}, {4, 26, 4, 4}, {-16, 326, 392, 270}},
        {"an uneven frame", {10, 10, 100, 100}, {2, 30, 5, 7}, {12, 40, 93, 63}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ClientOfOuter(c.outer, c.frame), c.client);
        EXPECT_EQ(OuterOfClient(c.client, c.frame), c.outer);
    }
    // An outer rectangle smaller than its frame leaves a client area of one pixel.
    EXPECT_EQ(ClientOfOuter({0, 0, 1, 10}, kFramed), (PixelRect{1, 23, 1, 1}));
}

TEST(WindowFrame, AnExtentSplitsIntoBordersAndATitleBar) {
    // The width is split between the two sides, the bottom gets as much as the left, and the top
    // takes the rest: 16 gives 8 and 8, and 39 - 8 leaves 31.
    EXPECT_EQ(FrameOfExtent(16, 39), (FrameMargins{8, 31, 8, 8}));
    EXPECT_EQ(FrameOfExtent(2, 24), kFramed);
    EXPECT_EQ(FrameOfExtent(0, 0), FrameMargins{});
    // An odd pixel goes to the right: 3 splits into 1 and 2, the bottom takes 1 and the top keeps
    // 2 - 1 = 1.
    EXPECT_EQ(FrameOfExtent(3, 2), (FrameMargins{1, 1, 2, 1}));
    EXPECT_TRUE(FrameOfExtent(-4, -4).none());
}

TEST(WindowFrame, ATitleBarNeedsRoomForItsButtons) {
    EXPECT_EQ(NarrowestFramedWidth({}), 0);
    EXPECT_EQ(NarrowestFramedWidth({2, 2, 2, 2}), 0) << "a border without a title bar";
    // Five title bar heights and the borders.
    EXPECT_EQ(NarrowestFramedWidth(kFramed), 2 + 5 * 22);
    // A client area as wide as the strip comes to 47 + 2 = 49 with its borders, well short of the
    // 112 that the title bar needs.
    EXPECT_GT(NarrowestFramedWidth(kFramed), 47 + kFramed.across());
}

TEST(WindowFrame, AnOuterRectangleIsMovedOntoTheArea) {
    const PixelRect area{0, 30, 1600, 970};  // a panel along the top
    struct Case {
        const char* what;
        PixelRect outer;
        PixelRect kept;
    };
    // The size is kept and only the position changes. Past the right edge, the left becomes 1600 -
    // 400 = 1200; past the bottom, which lies at 30 + 970 = 1000, the top becomes 1000 - 300 =
    // 700. When the window is larger than the area, the top left corner wins, so that the title
    // bar stays in reach.
    const Case cases[] = {
        {"inside stays", {100, 100, 400, 300}, {100, 100, 400, 300}},
        {"the whole area", {0, 30, 1600, 970}, {0, 30, 1600, 970}},
        {"above the area", {0, 0, 1600, 970}, {0, 30, 1600, 970}},
        {"past the right edge", {1500, 200, 400, 300}, {1200, 200, 400, 300}},
        {"past the bottom", {10, 900, 400, 300}, {10, 700, 400, 300}},
        {"left of the area", {-50, 100, 400, 300}, {0, 100, 400, 300}},
        {"larger than the area", {300, 300, 2000, 1200}, {0, 30, 2000, 1200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PixelRect kept = KeepOuterOnArea(c.outer, area);
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(KeepOuterOnArea(kept, area), kept) << "kept once is kept";
    }
    // An empty area moves nothing, not even a rectangle at negative coordinates.
    EXPECT_EQ(KeepOuterOnArea({-5, -5, 10, 10}, {}), (PixelRect{-5, -5, 10, 10}));
}

// The main window at start-up under a window manager: shown as the strip,
// then placed over the whole screen before the window manager framed it,
// whose late answer to the strip then arrives with the frame.
TEST(WindowFrame, AWindowIsPlacedAgainOnceFramedUnlessResizedByOtherMeans) {
    const PixelRect strip{0, 0, 47, 1000};
    const PixelRect screen{0, 0, 1600, 1000};
    struct Case {
        const char* what;
        PixelRect now;
        // Holds earlier places as well as the latest, because the window manager may still be
        // answering an older one.
        std::vector<PixelRect> given;
        FrameMargins placedBy;
        bool again;
    };
    // The present size must match one of the given places, otherwise something else resized the
    // window and it is left alone. With a match, it is placed again if the margins used then
    // differ from the real frame, or if it no longer lies where it was put.
    const Case cases[] = {
        {"unframed placement, framed where it was put", screen, {screen}, {}, true},
        {"the late answer to an earlier size", strip, {strip, screen}, {}, true},
        {"moved by the window manager", {0, 23, 1600, 1000}, {screen}, {}, true},
        {"placed by the real frame already",
         {1, 23, 1598, 976},
         {{1, 23, 1598, 976}},
         kFramed,
         false},
        {"placed by the real frame, moved", {0, 0, 1598, 976}, {{1, 23, 1598, 976}}, kFramed, true},
        {"resized by other means", {0, 0, 800, 600}, {strip, screen}, {}, false},
        {"never given a place", screen, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlaceAgainOnceFramed(c.now, kFramed, c.given, c.placedBy), c.again);
    }
}

// Over a stand-in frame, a window placed by its outer rectangle reads the
// same rectangle back, and placing what it reads leaves it where it is.
TEST(WindowFrame, AWindowPlacedByItsFrameReadsItBack) {
    test::qtApplication();
    const PixelRect rects[] = {{0, 0, 640, 480}, {100, 50, 47, 500}, {-30, 20, 300, 200}};
    for (const FrameMargins& frame : {FrameMargins{}, kFramed, FrameMargins{8, 31, 8, 8}}) {
        for (const PixelRect& outer : rects) {
            SCOPED_TRACE(std::to_string(frame.top) + " " + std::to_string(outer.left));
            // A new window for each pair, so no size or margins carry over from the one before.
            QWidget window;
            SetStandInFrame(window, frame);
            EXPECT_EQ(FrameMarginsOf(window), frame);
            SetOuterGeometry(window, outer);
            // For 640 x 480 in the frame {8, 31, 8, 8} the client area is 640 - 16 = 624 by 480 -
            // 39 = 441.
            EXPECT_EQ(window.size(),
                      QSize(outer.width - frame.across(), outer.height - frame.down()));
            EXPECT_EQ(OuterGeometryOf(window), outer);
            const QRect before = window.geometry();
            SetOuterGeometry(window, OuterGeometryOf(window));
            EXPECT_EQ(window.geometry(), before);
        }
    }
}

TEST(WindowFrame, AWindowKeepsItsMinimumAndItsTitleButtonsRoom) {
    test::qtApplication();
    QWidget window;
    SetStandInFrame(window, kFramed);
    window.setMinimumWidth(60);
    SetOuterGeometry(window, {0, 0, 47, 500});
    // The minimum counts the client area: 47 - 2 = 45 is raised to 60, which makes 62 with the
    // borders.
    EXPECT_EQ(window.width(), 60);
    EXPECT_EQ(OuterGeometryOf(window).width, 60 + kFramed.across());
    KeepRoomForTitleButtons(window);
    SetOuterGeometry(window, {0, 0, 47, 500});
    // The same request now ends at 112, as the room for the buttons outweighs the window's own
    // minimum.
    EXPECT_EQ(OuterGeometryOf(window).width, NarrowestFramedWidth(kFramed));
    SetOuterGeometry(window, {0, 0, 400, 500});
    EXPECT_EQ(OuterGeometryOf(window).width, 400) << "a wider one stays as wide";
}

TEST(WindowFrame, AWindowSizedByItsClientAreaKeepsThatRoomInsideAnyFrame) {
    test::qtApplication();
    for (const FrameMargins& frame : {FrameMargins{}, kFramed, FrameMargins{8, 31, 8, 8}}) {
        SCOPED_TRACE(frame.top);
        QWidget window;
        SetStandInFrame(window, frame);
        // The position is still that of the outer corner; only the size means the client area.
        // With kFramed the outer rectangle grows to 328 x 249.
        SetOuterGeometry(window, {30, 40, 326, 225}, WindowPlacing{.sizeIsClient = true});
        EXPECT_EQ(window.size(), QSize(326, 225));
        EXPECT_EQ(OuterGeometryOf(window),
                  (PixelRect{30, 40, 326 + frame.across(), 225 + frame.down()}));
    }
}

TEST(WindowFrame, OnTheAvailableScreenTheFrameLiesOnTheScreen) {
    test::qtApplication();
    QWidget window;
    SetStandInFrame(window, kFramed);
    const PixelRect area = AvailableAreaOf(window);
    // The window is 300 wide with its frame and has to fit, or its right edge could not be brought
    // to that of the area.
    ASSERT_GT(area.width, 300);
    // Asked for 200 pixels too far right and 40 too high, it is moved back by just that much.
    SetOuterGeometry(window, {area.right() - 100, area.top - 40, 300, 200},
                     WindowPlacing{.onAvailableScreen = true});
    EXPECT_EQ(OuterGeometryOf(window), (PixelRect{area.right() - 300, area.top, 300, 200}));
}

TEST(WindowFrame, AWindowOpensCentredOnTheAvailableScreenFrameIncluded) {
    test::qtApplication();
    // Not shown at all; it serves to choose the screen.
    const QWidget near;
    QWidget window;
    SetStandInFrame(window, kFramed);
    window.resize(298, 176);  // 300 x 200 with its frame
    CentreOnScreen(window, &near);
    const PixelRect area = AvailableAreaOf(near);
    // The frame counts in the centring: on an area 1600 wide, the outer left edge is (1600 - 300)
    // / 2 = 650 from the area's left.
    EXPECT_EQ(OuterGeometryOf(window), (PixelRect{area.left + (area.width - 300) / 2,
                                                  area.top + (area.height - 200) / 2, 300, 200}));
    EXPECT_EQ(window.size(), QSize(298, 176)) << "the size stays";
}

// A child widget has no frame of its own: its outer rectangle is its own.
TEST(WindowFrame, AChildWidgetHasNoFrame) {
    test::qtApplication();
    QWidget parent;
    QWidget child(&parent);
    child.setGeometry(10, 20, 30, 40);
    EXPECT_TRUE(FrameMarginsOf(child).none());
    // For a child the position is relative to its parent, not to the screen.
    EXPECT_EQ(OuterGeometryOf(child), (PixelRect{10, 20, 30, 40}));
}

}  // namespace
}  // namespace ostrel
