/*
 * Runs a MonitorForm against a fake wall of receivers, a fake host and a fake view, and checks
 * what its mouse, key and menu commands do. A typical test feeds receiver 1 a picture, lets one
 * poll draw it, makes a selection by mouse or by writing the fields, and then runs a command.
 * Outcomes are read from the form, from the view's size and position, or from the host's log of
 * calls. The drawing comes before the command, because many commands work from the source
 * rectangle it sets.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <limits>
#include <string>
#include <vector>

#include "client/monitors/tests/support/fake_monitor_host.h"
#include "client/monitors/window/monitor_form.h"
#include "platform/tests/support/qt_application.h"

namespace ostrel {
namespace {

using test::FakeMonitorView;
constexpr ColorRef kRed = 0x0000FF;

// Members are built in the order declared: the host takes the receivers, and form and view refer
// to what the host made for slot 1. Both references stay in use after further host.add calls, so
// the host must not move its windows when it gains one.
struct Monitors {
    test::FakeWallHost receivers;
    test::FakeMonitorHost host{receivers};
    MonitorForm& form;
    FakeMonitorView& view;

    Monitors() : form(host.add(1)), view(host.view(1)) { form.InitMonitor(1, "Monitor 1"); }
    // Receiver 1 shows a w x h picture in the given size mode, drawn once.
    void showPicture(int w, int h, std::uint8_t mode) {
        // The poll comes last because it draws the picture and works out the source rectangle, for
        // which receiver and size mode must be in place.
        receivers.source(1).setPicture(w, h, kRed, 1);
        form.SetReceiver(1);
        form.SetMonitorType(mode);
        form.Timer1_Timer();
    }
    void drag(float x1, float y1, float x2, float y2, std::int16_t shift = 0) {
        form.Form_MouseDown(1, shift, x1, y1);
        form.Form_MouseMove(1, shift, x2, y2);
        form.Form_MouseUp(1, shift, x2, y2);
    }
    // Writes the fields directly, so no mouse rule refuses or clamps the corners and a test can
    // put them outside the picture. State 3 is what a finished drag leaves. The end corner is
    // inclusive: 600 to 699 is 100 pixels wide.
    void select(float left, float top, float right, float bottom) {
        form.SelStartX = left;
        form.SelStartY = top;
        form.SelEndX = right;
        form.SelEndY = bottom;
        form.SelectionState = 3;
    }
};

TEST(MonitorCommands, DraggingMakesASelectionAndAClickDropsIt) {
    Monitors m;
    m.showPicture(320, 240, 2);
    m.drag(10, 10, 50, 40);
    EXPECT_EQ(m.form.SelectionState, 3);
    EXPECT_TRUE(m.form.OutlineShown());
    // The outline's right and bottom lie one past the inclusive end corner: 50 + 1 and 40 + 1.
    EXPECT_EQ(m.form.Outline(), (Rect{10, 10, 51, 41}));
    m.drag(20, 20, 20, 20);
    EXPECT_EQ(m.form.SelectionState, 0);
    EXPECT_FALSE(m.form.OutlineShown());
}

TEST(MonitorCommands, AnAxisOnlyDragStartsNoSelection) {
    for (const auto& to : {std::pair{80.0f, 10.0f}, std::pair{10.0f, 80.0f}}) {
        Monitors m;
        m.showPicture(320, 240, 2);
        m.drag(10, 10, to.first, to.second);
        EXPECT_EQ(m.form.SelectionState, 0);
    }
}

TEST(MonitorCommands, FixedModeTakesPressesOnThePictureOnlyAndKeepsTheDragOnIt) {
    Monitors m;
    m.showPicture(100, 80, 1);  // centred at (110, 80) in 320 x 240
    ASSERT_EQ(m.form.GetSrcLeft(), 110);
    m.form.Form_MouseDown(1, 0, 50, 50);
    EXPECT_EQ(m.form.SelectionState, 0);
    m.drag(120, 90, 300, 230);
    EXPECT_EQ(m.form.SelectionState, 3);
    // The far corner (300, 230) is pulled back to the picture's edge, 110 + 100 and 80 + 80.
    EXPECT_EQ(m.form.SelEndX, 210);
    EXPECT_EQ(m.form.SelEndY, 160);
}

TEST(MonitorCommands, ShiftKeepsTheWindowsProportions) {
    Monitors m;
    m.showPicture(320, 240, 2);
    // Modifier 1 is Shift. In a 320 x 240 client a drag 100 wide becomes 100 * 240 / 320 = 75
    // high, ending at 10 + 75 = 85 whatever the pointer's own y.
    m.drag(10, 10, 110, 20, 1);
    EXPECT_FLOAT_EQ(m.form.SelEndX, 110);
    EXPECT_FLOAT_EQ(m.form.SelEndY, 85);
}

TEST(MonitorCommands, CtrlClickChecksOnlyLiveMonitors) {
    Monitors m;
    m.showPicture(32, 24, 2);
    m.form.Form_MouseDown(1, 2, 5, 5);
    m.form.Form_MouseUp(1, 2, 5, 5);
    EXPECT_TRUE(m.form.IsChecked());
    m.form.Form_MouseDown(1, 2, 5, 5);
    EXPECT_FALSE(m.form.IsChecked());
    // Once a player owns the receiver, a Ctrl-click still clears an earlier mark but cannot set a
    // new one.
    m.form.Checked = true;
    m.host.playerOf[1] = 1;
    m.form.Form_MouseDown(1, 2, 5, 5);
    EXPECT_FALSE(m.form.IsChecked());
    m.form.Form_MouseDown(1, 2, 5, 5);
    EXPECT_FALSE(m.form.IsChecked());
}

TEST(MonitorCommands, ShowCoordinatesClampsIntoThePicture) {
    Monitors m;
    m.showPicture(640, 480, 2);
    m.view.resizeClient(640, 480);
    // 100 of 640 pixels is 15.6 percent, reported as 16. The left edge alone would be 93.75
    // percent, so it moves back to 100 - 16 = 84 to keep the area within the picture.
    m.select(600, 0, 699, 479);
    m.form.CoordinateCopy_Click();
    ASSERT_EQ(m.host.messages.size(), 1u);
    EXPECT_EQ(m.host.messages[0], u"Left=84, Top=0, Width=16, Height=100");
}

TEST(MonitorCommands, CoordinatesAndMotionNeedAPicture) {
    Monitors m;
    m.receivers.source(1).dataType = 3;
    m.form.SetReceiver(1);
    m.host.playerOf[1] = 2;
    m.form.Timer1_Timer();
    m.select(0, 0, 10, 10);
    m.form.CoordinateCopy_Click();
    m.form.SearchMotion();
    EXPECT_TRUE(m.host.messages.empty());
    EXPECT_TRUE(m.host.calls.empty());
}

TEST(MonitorCommands, MotionSearchSendsClampedPercentagesToTheOwningPlayer) {
    Monitors m;
    m.host.playerOf[1] = 2;
    m.showPicture(640, 480, 2);
    m.view.resizeClient(640, 480);
    m.select(600, 0, 699, 479);
    m.form.RepeatMDSearch();
    m.form.RepeatNextFrameSearch(3);
    EXPECT_EQ(m.host.calls,
              (std::vector<std::string>{"motion 2 1 101 84 0 16 100", "frame 2 1 101 3"}));
}

TEST(MonitorCommands, MotionSearchKeepsTheAreaInsideThePicture) {
    struct Case {
        const char* what;
        int pictureWidth, pictureHeight;
        std::uint8_t mode;
        float left, top, right, bottom;
        bool brokenSourceRectangle;
        const char* sent;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Selections are in client pixels and the client stays 320 x 240, so the first row starts at
    // 64 / 320 = 20 percent and is 256 / 320 = 80 percent wide. In the corner row the picture
    // starts at (110, 80): 70 of its 80 rows down is 87.5 percent and 10 rows are 12.5, sent as 87
    // and 13 so that they add up to 100. A rectangle of NaN falls back to a 1 x 1 area at the
    // origin.
    const Case cases[] = {
        {"inside", 640, 480, 2, 64, 48, 319, 239, false, "motion 2 1 101 20 20 80 80"},
        {"select all reaches one pixel past", 320, 240, 2, 0, 0, 320, 240, false,
         "motion 2 1 101 0 0 100 100"},
        {"past the far edges", 320, 240, 2, 300, 200, 900, 900, false,
         "motion 2 1 101 0 0 100 100"},
        {"fixed size, beside the centred picture", 100, 80, 1, 100, 70, 220, 170, false,
         "motion 2 1 101 0 0 100 100"},
        {"fixed size, a corner", 100, 80, 1, 200, 150, 209, 159, false,
         "motion 2 1 101 90 87 10 13"},
        {"a source rectangle that is no number", 320, 240, 2, 10, 10, 50, 50, true,
         "motion 2 1 101 0 0 1 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Monitors m;
        m.host.playerOf[1] = 2;
        m.showPicture(c.pictureWidth, c.pictureHeight, c.mode);
        if (c.brokenSourceRectangle) m.form.SetSrcRect(nan, nan, nan, nan);
        m.select(c.left, c.top, c.right, c.bottom);
        m.form.SearchMotion();
        EXPECT_EQ(m.host.calls, (std::vector<std::string>{c.sent}));
    }
}

TEST(MonitorCommands, KeysRunTheirCommandsWhateverTheModifiers) {
    Monitors m;
    m.host.playerOf[1] = 2;
    m.showPicture(32, 24, 2);
    m.form.Form_KeyDown(kVkO, 2);
    m.form.Form_KeyDown(kVkP, 0);
    m.form.Form_KeyDown(0x70, 1);  // F1: the client state's
    EXPECT_EQ(m.host.calls,
              (std::vector<std::string>{"frame 2 1 101 3", "frame 2 1 101 2", "key 112 1 1"}));
}

TEST(MonitorCommands, SelectAllInStretchedModeReachesPastTheClientArea) {
    Monitors m;
    m.showPicture(640, 480, 2);
    m.form.SelectAll_Click();
    EXPECT_EQ(m.form.SelectionState, 3);
    // The width is in picture pixels. The client is 320 wide for a picture of 640, so reaching one
    // client pixel past the edge adds two.
    EXPECT_GT(m.form.SelectionWidth(), 640.0f);
    EXPECT_FLOAT_EQ(m.form.SelectionLeft(), 0);
}

TEST(MonitorCommands, ResizeCommandsSetTheClientArea) {
    // Sizes come from the source rectangle, not from the 640 x 480 picture. Odd values show the
    // rounding: half of 101 x 75 is 50.5 x 37.5, and the fractions are dropped.
    const struct {
        MonitorCommand command;
        float srcWidth, srcHeight;
        int width, height;
    } cases[] = {{MonitorCommand::ZoomeOne, 101, 75, 101, 75},
                 {MonitorCommand::ZoomTwo, 101, 75, 202, 150},
                 {MonitorCommand::ZoomHalf, 101, 75, 50, 37}};
    for (const auto& c : cases) {
        Monitors m;
        m.showPicture(640, 480, 2);
        m.form.SetSrcRect(0, 0, c.srcWidth, c.srcHeight);
        m.form.RunCommand(c.command);
        EXPECT_EQ(m.view.clientWidth, c.width);
        EXPECT_EQ(m.view.clientHeight, c.height);
    }
}

TEST(MonitorCommands, ResizeCommandsWaitForASourceRectangle) {
    Monitors m;
    m.form.SetMonitorType(2);
    m.form.ZoomeOne_Click();
    EXPECT_EQ(m.view.clientWidth, 320);
}

TEST(MonitorCommands, ImageSizeFitsNowOrAtTheFirstPicture) {
    Monitors m;
    m.form.SetMonitorType(2);
    // With no picture to measure, the command just leaves FitPending set; the poll that draws the
    // first picture resizes the client and clears it.
    m.form.ImageFit_Click();
    EXPECT_TRUE(m.form.FitPending);
    m.receivers.source(1).setPicture(200, 150, kRed, 1);
    m.form.SetReceiver(1);
    m.form.Timer1_Timer();
    EXPECT_FALSE(m.form.FitPending);
    EXPECT_EQ(m.view.clientWidth, 200);
    EXPECT_EQ(m.view.clientHeight, 150);
}

TEST(MonitorCommands, SnapMovesEdgesCloserThan450Twips) {
    // The edges in reach are at left 705 and top 0. A gap of 449 twips snaps and one of 450 does
    // not; the third row approaches 705 from the other side.
    const struct {
        std::int32_t left, top, wantLeft, wantTop;
    } cases[] = {
        {705 + 449, 449, 705, 0}, {705 + 450, 450, 705 + 450, 450}, {705 - 449, 100, 705, 0}};
    for (const auto& c : cases) {
        Monitors m;
        m.view.left = c.left;
        m.view.top = c.top;
        m.form.Form_KeyDown(kVkG, 0);
        EXPECT_EQ(m.view.left, c.wantLeft) << c.left;
        EXPECT_EQ(m.view.top, c.wantTop) << c.top;
    }
}

TEST(MonitorCommands, SnapPrefersTheNearerNeighbour) {
    Monitors m;
    MonitorForm& other = m.host.add(2);
    (void)other;
    FakeMonitorView& o = m.host.view(2);
    o.left = 705;
    o.top = 0;  // outer 328 x 270 px: right edge 705 + 4920, bottom 4050
    // The neighbour's right edge is at 705 + 328 * 15 = 5625 twips. Starting 200 twips beyond it,
    // the window is within the 450 reach and lands beside it.
    m.view.left = 705 + 4920 + 200;
    m.view.top = 300;
    m.form.SnapMonitor();
    EXPECT_EQ(m.view.left, 705 + 4920);
    EXPECT_EQ(m.view.top, 0);
}

TEST(MonitorCommands, PrepareMenuFollowsPictureSelectionOwnerAndRights) {
    using C = MonitorCommand;
    const auto on = [](const MonitorMenuState& s, C c) { return s[static_cast<std::size_t>(c)]; };
    struct Case {
        MonitorMenuInput in;
        std::vector<C> enabled, disabled;
    };
    // A row checks just the commands it lists; one that is in neither list is left open there.
    const Case cases[] = {
        {{1, 3, true, true, true, true},
         {C::MSelection, C::ZSelection, C::Zoom, C::SearchM, C::TxtMenu, C::TxtCnt, C::TxtSrch},
         {C::CoordinateCopy, C::Playback}},
        {{1, 0, true, false, true, false},
         {C::Zoom, C::SelectAll, C::ImageFit, C::CoordinateCopy, C::Playback},
         {C::MSelection, C::ZSelection, C::SearchM, C::TxtMenu, C::TxtCnt}},
        {{2, 3, true, true, false, false},
         {C::CoordinateCopy, C::TxtMenu, C::TxtSrch},
         {C::MSelection, C::Zoom, C::SelectAll, C::SearchM, C::Playback, C::TxtCnt}},
        {{1, 3, false, false, true, true},
         {C::MSelection, C::Clone, C::Props, C::mPrint, C::ZoomeOne},
         {C::CoordinateCopy, C::SearchM, C::TxtMenu, C::Playback, C::TxtSrch, C::TxtCnt}},
    };
    for (const Case& c : cases) {
        const MonitorMenuState s = PrepareMenu(c.in);
        for (C e : c.enabled) EXPECT_TRUE(on(s, e)) << static_cast<int>(e);
        for (C d : c.disabled) EXPECT_FALSE(on(s, d)) << static_cast<int>(d);
    }
    // The table is flat and submenu headings take a row of their own: Playback is 0, Text 1,
    // Search 2 and Report 3.
    const auto& table = MonitorMenuTable();
    EXPECT_EQ(table.front().caption, "Playback");
    EXPECT_EQ(table.back().caption, "Properties...");
    EXPECT_TRUE(table[3].separatorAfter);   // after "Report"
    EXPECT_TRUE(table[18].separatorAfter);  // after "Print"
}

TEST(MonitorCommands, PlaybackOpensAPlayerOnTheCheckedLiveMonitors) {
    Monitors m;
    for (std::int16_t r : {1, 2, 3}) m.receivers.source(r).setPicture(8, 8, kRed, 1);
    MonitorForm& two = m.host.add(2);
    MonitorForm& three = m.host.add(3);
    m.form.SetReceiver(1);
    two.SetReceiver(2);
    three.SetReceiver(3);
    m.form.Playback_Click();  // unchecked: this one alone
    // Once windows are checked, they are taken together instead of the clicked one alone. Receiver
    // 3 belongs to a player by then and is left out, leaving 101 and 102 for receivers 1 and 2.
    m.form.Checked = two.Checked = three.Checked = true;
    m.host.playerOf[3] = 1;  // not live
    m.form.Playback_Click();
    EXPECT_EQ(m.host.players, (std::vector<std::vector<std::int16_t>>{{0, 101}, {0, 101, 102}}));
}

TEST(MonitorCommands, ToNewMonitorShowsTheSelectionStretched) {
    Monitors m;
    m.showPicture(640, 480, 2);
    m.view.resizeClient(320, 240);
    m.form.Timer1_Timer();
    m.select(10, 20, 59, 59);  // 50 x 40 client pixels, twice that on the picture
    m.form.NewMonSelect_Click();
    MonitorForm* made = m.host.Form(2);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetMonitorName(), "Monitor 2");
    EXPECT_EQ(made->GetReceiver(), 1);
    EXPECT_EQ(made->GetMonitorType(), 2);
    EXPECT_EQ(made->GetSrcLeft(), 20);
    EXPECT_EQ(made->GetSrcWidth(), 100);
    // The new client keeps the selection's size on screen, 50 x 40, while its source rectangle is
    // in picture pixels, so the scale stays the same.
    EXPECT_EQ(m.host.view(2).clientWidth, 50);
    EXPECT_EQ(m.host.view(2).clientHeight, 40);
    // Its first picture keeps the rectangle: the size came with it.
    made->Timer1_Timer();
    EXPECT_EQ(made->GetSrcWidth(), 100);
}

TEST(MonitorCommands, CloneCopiesModeReceiverAndRectangleButNotNameOrVolume) {
    Monitors m;
    m.showPicture(640, 480, 2);
    m.form.SetSrcRect(10, 20, 300, 200);
    m.form.SetVolume(-300);
    m.form.SetPlayerIndex(4);
    m.form.Clone_Click();
    MonitorForm* clone = m.host.Form(2);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetMonitorName(), "Monitor 2");
    EXPECT_EQ(clone->GetMonitorType(), 2);
    EXPECT_EQ(clone->GetReceiver(), 1);
    EXPECT_EQ(clone->GetPlayerIndex(), 4);
    EXPECT_EQ(clone->GetSrcWidth(), 300);
    EXPECT_EQ(clone->GetVolume(), 0);
    EXPECT_EQ(m.host.view(2).Width(), m.view.Width());
    EXPECT_EQ(m.host.view(2).raised, 1);
}

TEST(MonitorCommands, NoFreeSlotMeansNoNewWindow) {
    Monitors m;
    // The form itself fills the single slot, so cloning, the new monitor and the general monitor
    // each have to give up without a form to work on.
    m.host.maxSlots = 1;
    m.showPicture(64, 48, 2);
    m.form.Clone_Click();
    m.form.SelectAll_Click();
    m.form.NewMonSelect_Click();
    m.form.Form_DblClick();
    EXPECT_EQ(m.host.windows.size(), 1u);
}

TEST(MonitorCommands, PrintAndClipboardTakeThePictureOnly) {
    Monitors m;
    m.showPicture(64, 48, 2);
    // The window paints its check mark over the surface, not into it, so a checked monitor must
    // still print plain picture colour. Setting the top byte on both sides leaves only the colour
    // to compare.
    m.form.Checked = true;
    m.form.mPrint_Click();
    EXPECT_EQ(m.host.printed.size(), QSize(320, 240));  // the client, stretched
    EXPECT_EQ(m.host.printed.pixel(5, 230) | 0xFF000000u, storedPixel(kRed) | 0xFF000000u);
    m.select(4, 5, 13, 24);
    m.form.Clipbrd_Click();
    EXPECT_EQ(m.host.clipRect, QRect(4, 5, 10, 20));
    EXPECT_EQ(m.host.clipboard.pixel(8, 10) | 0xFF000000u, storedPixel(kRed) | 0xFF000000u);
}

// The window's own copy, which the client's host leaves in place: the
// rectangle on the system clipboard, white where it runs off the picture.
TEST(MonitorCommands, TheWindowsOwnCopyPutsTheRectangleOnTheClipboard) {
    test::FakeWallHost receivers;
    test::FakeMonitorHost host{receivers};
    QImage client(40, 30, QImage::Format_RGB32);
    client.fill(QColor(255, 0, 0));
    // The qualified name calls the base class's own version past the fake's. From (30, 20) in a 40
    // x 30 image just the first 10 x 10 pixels have a picture: (5, 5) comes from (35, 25), while
    // (15, 12) would need (45, 32).
    host.MonitorFormHost::ToClipboard(client, 30, 20, 20, 15);
    const QImage copy = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copy.size(), QSize(20, 15));
    EXPECT_EQ(copy.pixel(5, 5) | 0xFF000000u, qRgb(255, 0, 0));        // on the picture
    EXPECT_EQ(copy.pixel(15, 12) | 0xFF000000u, qRgb(255, 255, 255));  // beyond it
    EXPECT_TRUE(host.messages.empty());
}

TEST(MonitorCommands, GeneralMonitorFollowsTheClickedWindowAndClosesOnItself) {
    Monitors m;
    m.receivers.source(1).setPicture(8, 8, kRed, 1);
    m.form.SetReceiver(1);
    m.form.Form_DblClick();
    ASSERT_EQ(m.host.general, 2);
    MonitorForm* general = m.host.Form(2);
    EXPECT_EQ(general->GetMonitorName(), "General Monitor");
    EXPECT_EQ(general->GetReceiver(), 1);
    EXPECT_EQ(general->GetMonitorType(), 2);
    EXPECT_EQ(m.host.view(2).Width(), 1920 * 15);
    // Double-clicking the general monitor closes it and empties its slot, so the general pointer
    // must not be used past this call.
    general->Form_DblClick();
    EXPECT_EQ(m.host.general, -1);
    EXPECT_EQ(m.host.Form(2), nullptr);
    m.host.singleWindow = true;
    m.form.Form_DblClick();
    EXPECT_EQ(m.host.Form(2), nullptr);
}

TEST(MonitorCommands, TextSearchAndReportGoToTheOwningPlayer) {
    Monitors m;
    m.showPicture(8, 8, 2);
    // The expected log starts with the search made after the player is set, which proves that this
    // call sent nothing.
    m.form.TxtSrch_Click();  // a live receiver: nothing
    m.host.playerOf[1] = 3;
    m.form.TxtSrch_Click();
    m.form.TxtCnt_Click();
    m.form.Props_Click();
    EXPECT_EQ(m.host.calls,
              (std::vector<std::string>{"text 1 3 101 Cam1", "report 1 3 101", "properties 1"}));
}

TEST(MonitorCommands, FullAndSelectedZoomRedrawAtOnce) {
    Monitors m;
    m.showPicture(640, 480, 0);
    // Automatic mode sized the client to 640 x 480. At half that size, 0 to 159 covers 160 client
    // pixels, or 320 on the picture.
    m.view.resizeClient(320, 240);
    m.form.SetMonitorType(2);
    m.form.Timer1_Timer();
    m.select(0, 0, 159, 119);
    const std::int64_t draws = m.form.Draws();
    m.form.ZSelection_Click();
    // The zoom draws by itself, without waiting for a poll, and drops the selection it used.
    EXPECT_EQ(m.form.Draws(), draws + 1);
    EXPECT_EQ(m.form.GetSrcWidth(), 320);
    EXPECT_EQ(m.form.SelectionState, 0);
    m.form.ZNorm_Click();
    EXPECT_EQ(m.form.GetSrcWidth(), 640);
}

}  // namespace
}  // namespace ostrel
