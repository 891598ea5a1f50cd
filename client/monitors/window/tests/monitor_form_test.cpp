/*
 * Checks how a MonitorForm turns what its receiver offers into a drawn surface, a title and an
 * indicator colour. Each test sets up a fake source, binds it with SetReceiver and calls
 * Timer1_Timer by hand in place of the timer, so one call is exactly one poll. Draws() counts the
 * drawings and shows whether a poll found something new. Pixels are read back from the form's
 * surface, while size, title and timer settings are read from the fake view.
 */
#include "client/monitors/window/monitor_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/monitors/tests/support/fake_monitor_host.h"
#include "platform/tests/support/qt_application.h"

namespace ostrel {
namespace {

using test::FakeMonitorView;

constexpr ColorRef kRed = 0x0000FF;
constexpr ColorRef kBlue = 0xFF0000;

// The colour as the surface stores it, with the top byte set as in Monitors::pixel, so that a
// comparison depends on the colour alone.
std::uint32_t shown(ColorRef c) { return storedPixel(c) | 0xFF000000u; }

struct Monitors {
    test::FakeWallHost receivers;
    test::FakeMonitorHost host{receivers};
    MonitorForm& form;
    FakeMonitorView& view;

    Monitors() : form(host.add(1)), view(host.view(1)) {
        form.InitMonitor(1, "Monitor 1");
        host.fps[1] = 25;
    }
    // A picture of one colour on receiver r, bound to the window.
    void picture(std::int16_t r, int w, int h, ColorRef c, std::int32_t id) {
        receivers.source(r).setPicture(w, h, c, id);
    }
    std::uint32_t pixel(int x, int y) const {
        return form.Surface().image().pixel(x, y) | 0xFF000000u;
    }
};

TEST(MonitorForm, StartsWithItsDefaultsAndAGreyIndicator) {
    Monitors m;
    EXPECT_EQ(m.view.titleText(), "Monitor 1");
    EXPECT_EQ(m.view.interval, 100);
    EXPECT_TRUE(m.view.timerOn);
    EXPECT_TRUE(m.view.shown);
    EXPECT_EQ(m.form.GetReceiver(), -1);
    EXPECT_EQ(m.form.GetSrcWidth(), -1);
    EXPECT_EQ(m.form.GetPlayerIndex(), -1);
    // A poll with no receiver bound still sets the indicator, but draws nothing.
    m.form.Timer1_Timer();
    EXPECT_EQ(m.form.Indicator, MonitorColour::kNoReceiver);
    EXPECT_EQ(m.form.Draws(), 0);
}

TEST(MonitorForm, AReceiverNoLongerInUseUnbindsTheWindow) {
    Monitors m;
    m.picture(2, 64, 48, kRed, 1);
    m.form.SetReceiver(2);
    m.form.Timer1_Timer();
    EXPECT_EQ(m.form.Indicator, MonitorColour::kReceiving);
    m.receivers.source(2).inUse = false;
    // The poll itself notices that the source is gone: it sets the receiver back to -1 and wipes
    // the red picture to the background colour.
    m.form.Timer1_Timer();
    EXPECT_EQ(m.form.GetReceiver(), -1);
    EXPECT_EQ(m.form.Indicator, MonitorColour::kNoReceiver);
    EXPECT_EQ(m.pixel(1, 1), shown(MonitorColour::kBackground));
}

TEST(MonitorForm, IndicatorFollowsTheDataStatus) {
    const struct {
        std::uint8_t status;
        ColorRef colour;
    } cases[] = {{0, MonitorColour::kReceiving},
                 {1, MonitorColour::kDataWaiting},
                 {2, MonitorColour::kNotReceiving},
                 {9, MonitorColour::kNotReceiving}};  // unknown: left as it was
    // One form serves all the rows, and their order matters: status 9 changes nothing, so its
    // expected colour is the one the row for status 2 left behind.
    Monitors m;
    m.picture(1, 32, 24, kRed, 1);
    m.form.SetReceiver(1);
    for (const auto& c : cases) {
        m.receivers.source(1).status = c.status;
        m.form.Timer1_Timer();
        EXPECT_EQ(m.form.Indicator, c.colour) << int(c.status);
    }
}

TEST(MonitorForm, SameFrameIdUnderANewReceiverIsDrawnAgain) {
    Monitors m;
    m.picture(1, 32, 24, kRed, 7);
    // Both pictures carry id 7. A form that compared frame ids alone would take the blue one for
    // already drawn, so changing the receiver has to forget the last id.
    m.picture(2, 32, 24, kBlue, 7);
    m.form.SetReceiver(1);
    m.form.Timer1_Timer();
    m.form.Timer1_Timer();  // same frame: nothing drawn
    EXPECT_EQ(m.form.Draws(), 1);
    EXPECT_EQ(m.pixel(0, 0), shown(kRed));
    m.form.SetReceiver(2);
    m.form.Timer1_Timer();
    EXPECT_EQ(m.form.Draws(), 2);
    EXPECT_EQ(m.pixel(0, 0), shown(kBlue));
}

TEST(MonitorForm, AutomaticModeSizesTheWindowToThePicture) {
    Monitors m;
    m.picture(1, 200, 100, kRed, 1);
    m.form.SetReceiver(1);
    m.form.Timer1_Timer();
    EXPECT_EQ(m.view.clientWidth, 200);
    EXPECT_EQ(m.view.clientHeight, 100);
    EXPECT_EQ(m.pixel(199, 99), shown(kRed));
    // The drawing that resized the window drew at the new size itself.
    EXPECT_EQ(m.view.queuedPolls, 0);
    EXPECT_EQ(m.form.GetSrcWidth(), 200);
}

TEST(MonitorForm, StretchedRectangleFollowsAPictureSizeChange) {
    Monitors m;
    m.picture(1, 640, 480, kRed, 1);
    m.form.SetReceiver(1);
    m.form.SetMonitorType(2);
    m.form.Timer1_Timer();
    m.form.SetSrcRect(100, 50, 200, 100);
    // The picture halves in both directions, so the rectangle does too: 100, 50, 200, 100 becomes
    // 50, 25, 100, 50.
    m.picture(1, 320, 240, kRed, 2);
    m.form.Timer1_Timer();
    EXPECT_EQ(m.form.GetSrcLeft(), 50);
    EXPECT_EQ(m.form.GetSrcTop(), 25);
    EXPECT_EQ(m.form.GetSrcWidth(), 100);
    EXPECT_EQ(m.form.GetSrcHeight(), 50);
}

TEST(MonitorForm, AProfilesZoomSurvivesTheFirstPictureClamped) {
    const struct {
        float left, top, width, height;
        int wantLeft, wantTop, wantWidth, wantHeight;
    } cases[] = {{100, 50, 200, 100, 100, 50, 200, 100}, {600, 0, 200, 500, 600, 0, 40, 480}};
    for (const auto& c : cases) {
        Monitors m;
        m.picture(1, 640, 480, kRed, 1);
        m.form.SetReceiver(1);
        m.form.SetMonitorType(2);
        m.form.SetSrcRect(c.left, c.top, c.width, c.height);
        // With a last size of -2 the first picture keeps the rectangle set before it and just cuts
        // it at the picture's edges. In the second row 600 + 200 passes 640, so the width becomes
        // 40, and the height of 500 becomes 480.
        m.form.SetLastWidthHeight(-2, -2);
        m.form.Timer1_Timer();
        EXPECT_EQ(m.form.GetSrcLeft(), c.wantLeft);
        EXPECT_EQ(m.form.GetSrcTop(), c.wantTop);
        EXPECT_EQ(m.form.GetSrcWidth(), c.wantWidth);
        EXPECT_EQ(m.form.GetSrcHeight(), c.wantHeight);
    }
}

TEST(MonitorForm, FixedModeCentresAndCutsALargerPicture) {
    Monitors m;
    m.receivers.source(1).setPicture(640, 480, kRed, 1);
    m.receivers.source(1).paint(160, 120, kBlue);  // lands on the client's corner
    m.form.SetReceiver(1);
    m.form.SetMonitorType(1);
    m.form.Timer1_Timer();
    EXPECT_EQ(m.view.clientWidth, 320);
    // Centring gives (320 - 640) / 2 = -160 and (240 - 480) / 2 = -120, so the client's corner
    // shows picture pixel (160, 120). The rectangle keeps the full 640 width although the client
    // cuts it.
    EXPECT_EQ(m.form.GetSrcLeft(), -160);
    EXPECT_EQ(m.form.GetSrcTop(), -120);
    EXPECT_EQ(m.form.GetSrcWidth(), 640);
    EXPECT_EQ(m.pixel(0, 0), shown(kBlue));
    EXPECT_EQ(m.pixel(1, 1), shown(kRed));
}

TEST(MonitorForm, TitleCarriesSourceFrameRateAndMotion) {
    // The rate has at most two decimals: 12.3456 gives 12.35, 7.5 gets no padding zero, and 25
    // loses the decimal sign altogether. The host's sign affects the number only, not the comma
    // before Motion.
    const struct {
        double fps;
        char16_t sign;
        const char* title;
    } cases[] = {{12.3456, u'.', "Monitor 1(Cam1) - FPS:12.35,  Motion=7"},
                 {12.3456, u',', "Monitor 1(Cam1) - FPS:12,35,  Motion=7"},
                 {25, u',', "Monitor 1(Cam1) - FPS:25,  Motion=7"},
                 {7.5, u'.', "Monitor 1(Cam1) - FPS:7.5,  Motion=7"}};
    for (const auto& c : cases) {
        Monitors m;
        m.host.fps[1] = c.fps;
        m.host.decimalSign = c.sign;
        m.host.motion[1] = 7;
        m.picture(1, 32, 24, kRed, 1);
        m.form.SetReceiver(1);
        m.form.Timer1_Timer();
        EXPECT_EQ(m.view.titleText(), c.title);
    }
}

// The rows of the surface holding any dark (text) pixel.
std::vector<int> inkedRows(const MonitorForm& form) {
    const QImage image = form.Surface().image();
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 60) {
                rows.push_back(y);
                // One dark pixel is enough for a row. Each row is therefore listed once, in rising
                // order, and front() and back() are the topmost and lowest rows with text.
                break;
            }
        }
    }
    return rows;
}

TEST(MonitorForm, TextStartsAtTheTopOnlyNewestFirst) {
    for (const std::uint8_t mode : {std::uint8_t{3}, std::uint8_t{0}}) {
        Monitors m;
        test::FakeSource& s = m.receivers.source(1);
        s.dataType = 2;
        s.data = "first line\r\nsecond line";
        s.frameID = 4;
        s.playbackMode = mode;
        m.form.SetReceiver(1);
        m.form.Timer1_Timer();
        EXPECT_EQ(m.view.titleText(), "Monitor 1(Cam1) - FrameID:4");
        EXPECT_EQ(m.pixel(1, 1), shown(MonitorColour::kTextBackground));
        const std::vector<int> rows = inkedRows(m.form);
        ASSERT_FALSE(rows.empty());
        // Playback mode 3 puts the text at the top. In mode 0 the two lines sit at the bottom of
        // the 240 pixel client, with a few pixels left free below them.
        if (mode == 3) {
            EXPECT_LT(rows.front(), 10);
        } else {
            EXPECT_GT(rows.front(), 150);
            EXPECT_LE(rows.back(), 240 - 5);
        }
    }
}

TEST(MonitorForm, StatusWordsFitTheWindowAndTinyWindowsKeepTheirTitle) {
    Monitors m;
    m.receivers.source(1).dataType = 3;
    m.form.SetReceiver(1);
    m.form.Timer1_Timer();
    EXPECT_EQ(m.view.titleText(), "Monitor 1(Cam1) - NO SIGNAL");
    EXPECT_EQ(m.pixel(0, 0), shown(MonitorColour::kStatusBackground));
    const std::int64_t draws = m.form.Draws();
    m.form.Timer1_Timer();  // drawn once per change
    EXPECT_EQ(m.form.Draws(), draws);

    m.receivers.source(1).dataType = 7;
    // At 9 pixels wide the status area is still filled, but the title keeps the previous words.
    // The poll after the window has grown to 100 pixels brings the new ones.
    m.view.resizeClient(9, 40);
    m.form.Timer1_Timer();
    EXPECT_EQ(m.view.titleText(), "Monitor 1(Cam1) - NO SIGNAL");
    EXPECT_EQ(m.pixel(0, 0), shown(MonitorColour::kStatusBackground));
    m.view.resizeClient(100, 40);
    m.form.Timer1_Timer();
    EXPECT_EQ(m.view.titleText(), "Monitor 1(Cam1) - UNKNOWN DATA TYPE");
}

TEST(MonitorForm, OutOfRangeVolumeAndIntervalAreIgnored) {
    Monitors m;
    m.form.SetVolume(-500);
    // These values lie just outside the accepted ranges and leave the earlier setting alone;
    // -10000 itself is still taken. The interval's 39 and 60001 work the same way next to the
    // accepted 40.
    for (const std::int16_t v : {std::int16_t{1}, std::int16_t{-10001}}) m.form.SetVolume(v);
    EXPECT_EQ(m.form.GetVolume(), -500);
    m.form.SetVolume(-10000);
    EXPECT_EQ(m.form.GetVolume(), -10000);
    m.form.SetInterval(40);
    for (const std::int32_t ms : {39, 60001}) m.form.SetInterval(ms);
    EXPECT_EQ(m.view.interval, 40);
}

TEST(MonitorForm, SizeModeChangeShowsTheWholePictureAtOnce) {
    Monitors m;
    m.picture(1, 64, 48, kRed, 1);
    m.form.SetReceiver(1);
    m.form.Timer1_Timer();
    m.form.SetMonitorType(0);  // the same: nothing changes
    m.form.Timer1_Timer();
    EXPECT_EQ(m.form.Draws(), 1);
    m.form.SetMonitorType(2);
    // A real change of mode resets the source rectangle to -1, and the next poll draws the same
    // frame again and sets it to the whole picture.
    EXPECT_EQ(m.form.GetSrcWidth(), -1);
    m.form.Timer1_Timer();  // the frame did not move on (a paused player)
    EXPECT_EQ(m.form.Draws(), 2);
    EXPECT_EQ(m.form.GetSrcWidth(), 64);
}

TEST(MonitorForm, NextReceiverWrapsAndFindsTheOnlyOneAgain) {
    Monitors m;
    m.picture(2, 8, 8, kRed, 1);
    m.form.SetReceiver(2);
    m.form.Timer1_Timer();
    const std::int64_t draws = m.form.Draws();
    // Receiver 2 is the only one in use, so the search wraps round to it. Later 3 exists but is
    // not in use, so it is skipped and the wrap ends at 1.
    m.form.SetNextReceiver();
    EXPECT_EQ(m.form.GetReceiver(), 2);
    m.form.Timer1_Timer();
    EXPECT_EQ(m.form.Draws(), draws + 1);  // blanked and drawn again
    m.picture(1, 8, 8, kRed, 1);
    m.picture(3, 8, 8, kRed, 1);
    m.receivers.source(3).inUse = false;
    m.form.SetNextReceiver();
    EXPECT_EQ(m.form.GetReceiver(), 1);
}

TEST(MonitorForm, AHiddenWindowKeepsPollingButDrawsNothing) {
    Monitors m;
    m.picture(1, 32, 24, kRed, 1);
    m.form.SetReceiver(1);
    m.view.shown = false;
    // The poll still asks the source for its data type. It must not count the frame as drawn, or
    // the same frame would stay missing once the window is shown.
    m.form.Timer1_Timer();
    EXPECT_EQ(m.receivers.source(1).dataTypePolls, 1);
    EXPECT_EQ(m.form.Draws(), 0);
    m.view.shown = true;
    m.form.Timer1_Timer();
    EXPECT_EQ(m.form.Draws(), 1);
}

TEST(MonitorForm, AResizeQueuesOnePollInsteadOfDrawingInside) {
    Monitors m;
    m.form.SetMonitorType(2);
    // The resize only marks the form for a redraw, forgets the last frame id and asks the view for
    // a poll.
    m.view.resizeClient(100, 100);
    EXPECT_EQ(m.view.queuedPolls, 1);
    EXPECT_TRUE(m.form.RefreshNeeded);
    EXPECT_EQ(m.form.LastFrameID, -1);
}

}  // namespace
}  // namespace ostrel
