// A window-mode profile over framed windows: the main window and the
// monitor windows stand where the profile's outer rectangles put them,
// frame and title bar included, so windows laid edge to edge do not
// cover one another; read back, the profile holds what it held, and
// applied again it leaves every window where it was.

#include <gtest/gtest.h>

#include <QMainWindow>
#include <string>
#include <vector>

#include "client/foundation/ui/window_frame.h"
#include "client/monitors/window/monitor_widget.h"
#include "client/profiles/apply/profile_applier.h"
#include "client/profiles/apply/profile_capture.h"
#include "client/profiles/apply/qt_profile_main_window.h"
#include "client/session/adapters/app_mod_monitor_window.h"
#include "client/session/adapters/app_mod_profile_capture.h"
#include "client/session/adapters/app_mod_profile_target.h"
#include "client/session/state/app_mod.h"
#include "client/session/tests/support/fake_receiver.h"
#include "client/session/tests/support/stand_in_windows.h"
#include "client/session/tests/support/test_parts.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

// A frame as a window manager draws it: 8-pixel borders and a 31-pixel
// title bar over the top one.
constexpr int kAcross = 16;
constexpr int kDown = 39;
constexpr std::int32_t kTwips = kTwipsPerPixel;

class ProfileWindowFramesTest : public ::testing::Test {
protected:
    ProfileWindowFramesTest() {
        main.resize(900, 700);
        main.setCentralWidget(new QWidget);
        app.login().SetServerAddress("127.0.0.1");
        app.login().SetServerPort(8765);
    }
    ~ProfileWindowFramesTest() override {
        app.monitors().CloseAllMonitors();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static ClientWindowFactories Factories(ProfileWindowFramesTest* self) {
        ClientWindowFactories f;
        f.monitor = test::OwnMonitorWindows([self]() -> AppMod& { return self->app; }, {},
                                            QSize(kAcross, kDown));
        return f;
    }

    MonitorWidget& Widget(std::int16_t slot) {
        return *MonitorWidgetOf(app.monitors().Monitor(slot));
    }

    QMainWindow main;
    test::TempFolder folder;
    AppMod app{[] { return std::make_unique<test::FakeReceiver>(); },
               test::WithStandIns(Factories(this), app), test::TestAppParts(),
               folder.file("settings.ini")};
};

TEST_F(ProfileWindowFramesTest, MonitorWindowsStandByTheirFramesAndReadBackAsApplied) {
    SetStandInFrame(main, FrameOfExtent(kAcross, kDown));
    QtProfileMainWindow part(main, {});
    AppModProfileTarget target(app, part);
    AppModProfileCapture screen(app, part);
    OstrelProfiles profiles;
    ProfileApplier applier(profiles, target);
    main.show();

    ProfileRecord& p = profiles.Profiles[2];
    ClearProfile(p);
    p.SingleWindow = false;
    p.WindowLeft = 0;
    p.WindowTop = 0;
    p.WindowWidth = 1500;
    p.WindowHeight = 9000;
    // A column of two windows edge to edge, a third beside them; one
    // partly off the screen's right edge.
    const std::vector<std::vector<std::int32_t>> rects = {
        {1500, 0, 320 * kTwips, 240 * kTwips},
        {1500, 240 * kTwips, 320 * kTwips, 240 * kTwips},
        {1500 + 320 * kTwips, 0, 200 * kTwips, 480 * kTwips},
        {700 * kTwips, 100 * kTwips, 300 * kTwips, 200 * kTwips},
    };
    for (std::size_t i = 0; i < rects.size(); ++i) {
        ProfileMonitorRecord m;
        m.Name = "Monitor " + std::to_string(i + 1);
        m.Source = static_cast<std::int32_t>(i + 1);
        m.Left = rects[i][0];
        m.Top = rects[i][1];
        m.Width = rects[i][2];
        m.Height = rects[i][3];
        p.Monitors.push_back(m);
    }
    applier.LoadProfileX(2);
    ASSERT_EQ(app.monitors().CountMonitors(), static_cast<std::int16_t>(rects.size()));

    // The frames lie where the profile put them; the client areas inside.
    std::vector<QRect> clients;
    for (std::int16_t slot = 1; slot <= app.monitors().LastMonitorSlot(); ++slot) {
        if (app.monitors().Monitor(slot) == nullptr) continue;
        const MonitorWidget& w = Widget(slot);
        const auto& r = rects[clients.size()];
        SCOPED_TRACE(clients.size());
        EXPECT_EQ(OuterGeometryOf(w),
                  (PixelRect{r[0] / kTwips, r[1] / kTwips, r[2] / kTwips, r[3] / kTwips}));
        EXPECT_EQ(w.size(), QSize(r[2] / kTwips - kAcross, r[3] / kTwips - kDown));
        clients.push_back(w.geometry());
    }
    ASSERT_EQ(clients.size(), rects.size());
    // The lower window's title bar is below the upper window's client area.
    EXPECT_FALSE(clients[0].intersects(clients[1]));
    EXPECT_GE(clients[1].top() - kDown + FrameOfExtent(kAcross, kDown).bottom, clients[0].bottom());

    ProfileRecord captured = p;
    ASSERT_TRUE(CaptureProfile(screen, captured).ok());
    ASSERT_EQ(captured.Monitors.size(), p.Monitors.size());
    for (std::size_t m = 1; m < p.Monitors.size(); ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(
            (std::vector<std::int32_t>{captured.Monitors[m].Left, captured.Monitors[m].Top,
                                       captured.Monitors[m].Width, captured.Monitors[m].Height}),
            rects[m - 1]);
    }
    EXPECT_EQ((std::vector<std::int32_t>{captured.WindowLeft, captured.WindowTop,
                                         captured.WindowWidth, captured.WindowHeight}),
              (std::vector<std::int32_t>{0, 0, 1500, 9000}));

    // Applied again, every window stays where it was.
    profiles.Profiles[3] = captured;
    const QRect mainBefore = main.geometry();
    applier.LoadProfileX(3);
    EXPECT_EQ(main.geometry(), mainBefore);
    std::size_t n = 0;
    for (std::int16_t slot = 1; slot <= app.monitors().LastMonitorSlot(); ++slot) {
        if (app.monitors().Monitor(slot) == nullptr) continue;
        ASSERT_LT(n, clients.size());
        EXPECT_EQ(Widget(slot).geometry(), clients[n]) << n;
        ++n;
    }
    EXPECT_EQ(n, clients.size());
}

}  // namespace
}  // namespace ostrel
