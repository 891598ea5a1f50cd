// The ready-made layouts from the main window's Profile menu, offscreen over
// a scripted session: the tiles of the wall and the monitor windows they
// build, with the client state as the program has it.

#include "client/session/main_window/main_form_templates.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "client/monitors/wall/wall_widget.h"
#include "client/monitors/window/monitor_form.h"
#include "client/profiles/apply/profile_apply_target.h"
#include "client/session/adapters/app_mod_monitor_window.h"
#include "client/session/main_window/main_form.h"
#include "client/session/main_window/main_form_arrangements.h"
#include "client/session/tests/support/fake_receiver.h"
#include "client/session/tests/support/recording_player.h"
#include "client/session/tests/support/test_main_form.h"
#include "platform/fake_session_platform.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

// A monitor window's outer frame in twips is a whole number of pixels.
std::int32_t InWholePixels(std::int32_t twips) {
    return 15 * static_cast<std::int32_t>(std::nearbyint(twips / 15.0));
}

TemplateRect InWholePixels(const TemplateRect& r) {
    return {InWholePixels(r.Left), InWholePixels(r.Top), InWholePixels(r.Width),
            InWholePixels(r.Height)};
}

class MainFormTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClientProgramOptions options =
            test::testClientProgramOptions({}, folder.file("Ostrel2.conf"));
        options.sessionPlatform = [this] { return fp.make(); };
        options.receiverFactory = [] { return std::make_unique<test::FakeReceiver>(); };
        options.playerWindow = [] { return std::make_unique<test::RecordingPlayer>(); };
        form = test::ClientUnderTest(std::move(options));
        form.program().Start();
        form->wallWidget().StopTimer();
    }

    AppMod& app() { return form->app(); }

    // The display mode set as the user sets it.
    void displayMode(bool singleWindow) {
        if (app().monitors().SingleWindowMode() != singleWindow) form->SwitchSingleWindow();
        ASSERT_EQ(app().monitors().SingleWindowMode(), singleWindow);
    }

    // What the user has open before choosing a layout: a player, monitors
    // and the monitor properties window.
    void earlierWall() {
        app().players().CreatePlayer();
        for (int k = 0; k < 8; ++k) app().monitors().CreateMonitor();
        app().tools().MonitorTool().SetVisible(true);
        app().tools().CorpViews().SetVisible(true);
        form->UpdateToolBar();
    }

    void expectToolsHiddenAndPlayersClosed() {
        EXPECT_FALSE(app().tools().MonitorTool().IsVisible());
        EXPECT_FALSE(form->ToolButton(1)->isChecked());
        EXPECT_EQ(app().players().CountPlayers(), 0);
        // The corporate views window is no part of a layout.
        EXPECT_TRUE(app().tools().CorpViews().IsVisible());
    }

    TemplateRect tileRect(std::int16_t n) {
        const TSWMonitor& t = *app().monitors().wall().Tile(n);
        return {t.Left, t.Top, t.Width, t.Height};
    }

    TemplateRect windowRect(std::int16_t n) {
        const MonitorWindow& w = *app().monitors().Monitor(n);
        return {w.Left(), w.Top(), w.Width(), w.Height()};
    }

    test::TempFolder folder;
    FakeSessionPlatform fp;
    test::ClientUnderTest form;
};

TEST_F(MainFormTemplatesTest, FivePlusOneFillsTheWallRightOfTheLeftBar) {
    displayMode(true);
    form->wallWidget().resize(1006, 700);
    earlierWall();

    form->Item("PT5_1")->trigger();

    expectToolsHiddenAndPlayersClosed();
    ASSERT_EQ(app().monitors().CountMonitors(), 6);
    const SWMonitorLib& wall = app().monitors().wall();
    EXPECT_EQ(wall.GeneralMonitorIndex, 1);
    // The left bar lies over the wall's left edge: w = (1006 - 45 + 2) \ 3,
    // h = (700 + 2) \ 3, neighbours share a line.
    static_assert(kMainLeftBarWidth == 45);
    const TemplateRect expected[] = {
        {45, 0, 641, 467},     // general
        {685, 0, 321, 234},    // column 3
        {685, 233, 321, 234},  //
        {685, 466, 321, 234},  //
        {45, 466, 321, 234},   // row 3
        {365, 466, 321, 234},  //
    };
    for (std::int16_t n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(wall.IsTileInUse(n));
        EXPECT_EQ(tileRect(n), expected[n - 1]);
        const TSWMonitor& t = *wall.Tile(n);
        EXPECT_EQ(t.name, n == 1 ? "General Monitor" : "Monitor " + std::to_string(n));
        EXPECT_EQ(t.MonitorType, 2);
        EXPECT_EQ(t.ReceiverIndex, -1);
    }
    // The general tile at the bottom, the others above it in creation order.
    EXPECT_EQ(wall.ZOrder, (std::vector<std::int16_t>{0, 1, 2, 3, 4, 5, 6}));

    // Again: the same wall, nothing accumulates.
    form->Item("PT5_1")->trigger();
    EXPECT_EQ(app().monitors().CountMonitors(), 6);
    EXPECT_EQ(tileRect(6), expected[5]);
    EXPECT_EQ(wall.ZOrder, (std::vector<std::int16_t>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(MainFormTemplatesTest, FivePlusOneOpensMonitorWindowsBesideTheMainWindow) {
    displayMode(false);
    earlierWall();

    form->Item("PT5_1")->trigger();

    expectToolsHiddenAndPlayersClosed();
    ASSERT_EQ(app().monitors().CountMonitors(), 6);
    EXPECT_EQ(app().monitors().wall().GeneralMonitorIndex, 1);
    const ArrangeContext context = form.program().layout().context();
    ASSERT_GT(context.ScreenWidth, context.MainWidth);
    const TemplateGeometry g =
        LayTemplate(*FindLayoutTemplate(5), TemplateMode::Windows, TemplateSizesOf(context));
    // The layout starts at the main window's right edge and at the screen's top.
    EXPECT_EQ(g.General.Left, context.MainWidth);
    EXPECT_EQ(g.Numbered[0].Left, g.General.Left + g.General.Width);
    for (std::int16_t n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        MonitorWindow* window = app().monitors().Monitor(n);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(windowRect(n), InWholePixels(n == 1 ? g.General : g.Numbered[n - 2]));
        EXPECT_EQ(window->GetMonitorName(),
                  n == 1 ? "General Monitor" : "Monitor " + std::to_string(n));
        EXPECT_EQ(window->GetMonitorType(), 2);
        EXPECT_EQ(window->GetReceiver(), -1);
        EXPECT_TRUE(window->IsVisible());
        ASSERT_NE(MonitorFormOf(window), nullptr);
        EXPECT_EQ(MonitorFormOf(window)->Interval, 100);
    }

    // Another layout and back: the same six windows.
    form->Item("PT21_1")->trigger();
    EXPECT_EQ(app().monitors().CountMonitors(), 22);
    form->Item("PT5_1")->trigger();
    EXPECT_EQ(app().monitors().CountMonitors(), 6);
    EXPECT_EQ(app().monitors().LastMonitorSlot() >= 6, true);
    for (std::int16_t n = 1; n <= 6; ++n)
        EXPECT_EQ(windowRect(n), InWholePixels(n == 1 ? g.General : g.Numbered[n - 2])) << n;
}

}  // namespace
}  // namespace ostrel
