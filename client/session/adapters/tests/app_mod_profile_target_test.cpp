#include "client/session/adapters/app_mod_profile_target.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/foundation/core/code_page.h"
#include "client/foundation/core/translation.h"
#include "client/monitors/tests/support/fake_wall_host.h"
#include "client/monitors/wall/sw_monitor.h"
#include "client/monitors/wall/wall_renderer.h"
#include "client/monitors/window/monitor_form.h"
#include "client/profiles/apply/profile_capture.h"
#include "client/profiles/file/profile_file.h"
#include "client/profiles/store/ostrel_profile_store.h"
#include "client/profiles/templates/demo_profiles.h"
#include "client/session/adapters/app_mod_monitor_window.h"
#include "client/session/adapters/app_mod_profile_capture.h"
#include "client/session/state/app_mod.h"
#include "client/session/tests/support/stand_in_windows.h"
#include "client/session/tests/support/test_parts.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/scoped_env.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

using ::testing::ElementsAre;

// A folder of its own for each test; the data folder points into it.
struct TempHome {
    test::TempFolder folder;
    std::filesystem::path path = folder.path();
    // Members are built in order and destroyed in reverse, so the variable is set from a folder
    // that exists and is given up before the folder goes.
    test::ScopedEnv home{"OSTREL2_HOME", path.string()};
};

// A pooled receiver that connects to nothing. It keeps the source id, address and port it was
// given and whether it is free, and lets the name and login go.
class FakeReceiver : public PooledReceiver {
public:
    bool IsFree() const override { return free_; }
    void InitReceiver(ByteView, std::int16_t srcID, ByteView address, std::int32_t port, ByteView,
                      ByteView) override {
        free_ = false;
        id_ = srcID;
        address_ = ByteString(address);
        port_ = port;
    }
    void ReleaseReceiver() override { free_ = true; }
    // The name is always empty, so a tile or window name checked in these tests cannot have come
    // from the receiver; it has to come from the profile.
    ByteString GetSrcName() const override { return {}; }
    std::int16_t GetSrcID() const override { return id_; }
    ByteString GetSrcAddress() const override { return address_; }
    std::int32_t GetSrcPort() const override { return port_; }
    void SetSrcID(std::int16_t srcID) override { id_ = srcID; }
    void SetSrcName(ByteView) override {}
    void Connect() override {}
    void SetPlaybackMode(std::uint8_t) override {}
    void SetTextAppendMode(std::uint8_t) override {}

private:
    bool free_ = true;
    std::int16_t id_ = -1;
    ByteString address_;
    std::int32_t port_ = 0;
};

// Stands for the main window: it stores the geometry a profile sets and logs the calls made on it,
// so that tests can check both the result and which call came last.
class FakeMainWindow : public ProfileMainWindow {
public:
    bool WallBusy() const override { return busy; }
    void UpdateToolBar() override { calls.push_back("toolbar"); }
    std::int32_t Left() const override { return left; }
    std::int32_t Top() const override { return top; }
    std::int32_t Width() const override { return width; }
    std::int32_t Height() const override { return height; }
    void SetLeft(std::int32_t v) override { left = v; }
    void SetTop(std::int32_t v) override { top = v; }
    void SetWidth(std::int32_t v) override { width = v; }
    void SetHeight(std::int32_t v) override { height = v; }
    // With the usual 15 twips to a pixel, 15360 by 11520 is a screen of 1024 by 768 pixels.
    std::int32_t ScreenWidthTwips() const override { return 15360; }
    std::int32_t ScreenHeightTwips() const override { return 11520; }
    // Only logged: no Qt events are run, so applying a profile to this window stays in one
    // straight line.
    void PumpEvents() override { calls.push_back("pump"); }
    void ClearSWMonitors() override {
        calls.push_back("clearTiles");
        // The pointer is set once the client state exists; until then there are no tiles to clear.
        if (app == nullptr) return;
        // As the main window does: indexes into the old tiles are dropped.
        app->monitors().wall().ResetTiles();
        app->monitors().wall().GeneralMonitorIndex = -1;
    }
    void TakeFocus() override { calls.push_back("focus"); }
    void ShowProfileSelection(std::int16_t, std::int16_t current, bool) override {
        calls.push_back("selection " + std::to_string(current));
    }
    void ClearCorpViewSelection() override {}

    AppMod* app = nullptr;
    bool busy = false;
    // Starts at -1, a value no applied profile here sets, so a 0 or a width found later was
    // written by the apply.
    std::int32_t left = -1, top = -1, width = -1, height = -1;
    std::vector<std::string> calls;
};

// A player window that only takes whole track lists, as the stand-in does.
class ListPlayer : public WindowlessPlayer {
public:
    void InitPlayer(std::int16_t index, ByteView name, ByteView host, std::int32_t port,
                    bool live) override {
        WindowlessPlayer::InitPlayer(index, name, host, port, live);
        init = ByteString(name) + " " + ByteString(host) + ":" + std::to_string(port);
    }
    void LoadTracks(const std::vector<std::int16_t>& ids,
                    const std::vector<ByteString>& paths) override {
        sourceIds = ids;
        filePaths = paths;
        // Counted so that a test can tell one complete list from a reload for each track, and a
        // player filled track by track from one that got a list.
        ++loads;
    }
    ByteString init;
    std::vector<std::int16_t> sourceIds;
    std::vector<ByteString> filePaths;
    int loads = 0;
};

// A player window that offers everything a profile asks of it.
class FullPlayer : public ListPlayer, public ProfilePlayerControl {
public:
    void SetWindowRect(double l, double t, double w, double h) override { rect = {l, t, w, h}; }
    // Gives the position of the new track, counted from 1, which the source or file is then set
    // on.
    std::int16_t AddTrack() override { return static_cast<std::int16_t>(++tracks); }
    void SetTrackAsSrc(std::int16_t pos, std::int16_t id) override {
        log.push_back("src " + std::to_string(pos) + "=" + std::to_string(id));
    }
    void SetTrackAsFile(std::int16_t pos, ByteView path) override {
        log.push_back("file " + std::to_string(pos) + "=" + ByteString(path));
    }
    void Reload(bool close) override {
        log.push_back(std::string("reload ") + (close ? "1" : "0"));
    }
    std::int16_t GetReceiver(std::int16_t pos) const override {
        // Only the first track ever has a receiver, and only after a test has named one; other
        // positions answer -1 for none.
        return pos == 1 ? receiverOfTrack1 : -1;
    }
    void SetTSLock(std::int16_t lock) override { log.push_back("tslock " + std::to_string(lock)); }
    void SetExtendedView(bool on) override {
        log.push_back(std::string("extended ") + (on ? "1" : "0"));
    }
    bool GetLiveMode() const override { return true; }
    std::int16_t GetTrackCount() const override { return static_cast<std::int16_t>(tracks); }
    std::int16_t GetTrackSrcID(std::int16_t pos) const override { return pos == 1 ? 11 : 0; }
    std::uint8_t GetTrackType(std::int16_t) const override { return kProfileSourceTrack; }
    ByteString GetTrackFilePath(std::int16_t) const override { return {}; }
    // The qualified name reaches the inherited version; without it the method would call itself
    // without end.
    ByteString GetMyName() const override { return ListPlayer::GetMyName(); }
    std::int16_t GetTrackIndexFromReceiverIndex(std::int16_t r) const override {
        return r == receiverOfTrack1 ? 1 : 0;
    }
    // The lower bound matters while no receiver is set: receiverOfTrack1 is then -1, and asking
    // for -1 would otherwise count as a match.
    bool IsMyReceiver(std::int16_t r) const override { return r >= 1 && r == receiverOfTrack1; }
    std::int16_t GetTSLock() const override { return -1; }
    bool IsExtendedView() const override { return false; }
    // Until SetWindowRect has been called there is no rectangle to index into, so the position
    // reads as 0.
    double WindowLeft() const override { return rect.empty() ? 0 : rect[0]; }
    double WindowTop() const override { return rect.empty() ? 0 : rect[1]; }

    std::vector<double> rect;
    int tracks = 0;
    std::int16_t receiverOfTrack1 = -1;
    std::vector<std::string> log;
};

// Puts applier, target, client state and fake main window together, with a player that only takes
// whole track lists. The members stand in the order they depend on one another, the data folder
// first.
class AppModProfileTargetTest : public ::testing::Test {
protected:
    AppModProfileTargetTest() {
        main.app = &app;
        // The playback right is granted up front, since without it a profile's players are not
        // opened; one test takes it away again.
        app.login().SetRights(UserRights(static_cast<std::int32_t>(UserRight::RightPlayback)));
    }

    static ClientWindowFactories Factories() {
        ClientWindowFactories f;
        f.player = [] { return std::make_unique<ListPlayer>(); };
        return f;
    }

    // Live receivers for the demo sources, as the stream list gives them out.
    void TakeDemoReceivers() {
        for (const DemoWallSource& source : kDemoWallSources) {
            // Remembers which pool receiver each source got, so that the tests compare with the
            // number handed out and need not assume an order.
            receiverOf[source.id] = app.receivers().TakeReceiverFor(
                source.name, source.id, app.login().ServerAddress(), app.login().ServerPort());
        }
    }

    TempHome home;
    FakeMainWindow main;
    AppMod app{[] { return std::make_unique<FakeReceiver>(); },
               test::WithStandIns(Factories(), app), test::TestAppParts(),
               home.path / "Ostrel2.conf"};
    AppModProfileTarget target{app, main};
    OstrelProfiles profiles;
    ProfileApplier applier{profiles, target};
    std::map<std::int16_t, std::int16_t> receiverOf;
};

TEST_F(AppModProfileTargetTest, DemoWallFillsThreeByThreeTilesWithTheLiveSources) {
    TakeDemoReceivers();
    profiles.Profiles = DemoWallProfiles();
    applier.LoadProfileX(0);

    EXPECT_TRUE(app.monitors().SingleWindowMode());
    // In single-window mode this profile fills the whole screen, so the sizes equal the fake
    // screen's 15360 by 11520.
    EXPECT_EQ(main.width, 15360);
    EXPECT_EQ(main.height, 11520);
    EXPECT_EQ(main.left, 0);
    ASSERT_EQ(app.monitors().wall().LastTileIndex(), 9);
    for (std::int16_t n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        const TSWMonitor& tile = *app.monitors().wall().Tile(n);
        const DemoWallSource& source = kDemoWallSources[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(tile.name, source.name);
        // Tiles run left to right in rows of three, with 2 pixels between them. Tile 5 has column
        // 1 and row 1, so it stands at 48 + 322 = 370 from the left and 242 from the top.
        EXPECT_EQ(tile.Left, 48 + ((n - 1) % 3) * 322);  // right of the left bar
        EXPECT_EQ(tile.Top, ((n - 1) / 3) * 242);
        EXPECT_EQ(tile.Width, 320);
        EXPECT_EQ(tile.Height, 240);
        EXPECT_EQ(tile.MonitorType, 2);
        EXPECT_EQ(tile.ReceiverIndex, receiverOf[source.id]);
        // A source width of -1 means that no region is picked out of the picture, and a player
        // index of -1 that the tile belongs to no player.
        EXPECT_EQ(tile.SrcWidth, -1);
        EXPECT_EQ(tile.PlayerIndex, -1);
    }
    EXPECT_EQ(app.monitors().CountMonitors(), 9);
    // Showing the selection is the last call on the main window, made after the tiles are in
    // place.
    EXPECT_EQ(main.calls.back(), "selection 0");
}

// A client state whose monitor windows are real windows on a framed
// desktop, with the profile target over it; `pictures` (optional) stands
// for the pool's receivers.
struct FramedClient {
    explicit FramedClient(test::FakeWallHost* pictures = nullptr)
        : app{[] { return std::make_unique<FakeReceiver>(); },
              test::WithStandIns(Factories(*this, pictures), app), test::TestAppParts(),
              home.path / "Ostrel2.conf"} {
        main.app = &app;
    }
    static ClientWindowFactories Factories(FramedClient& self, test::FakeWallHost* pictures) {
        ClientWindowFactories f;
        MonitorWindowOptions options;
        options.receivers = pictures;
        // The factories are made while the client state is still being built, so they get a
        // function that looks it up when a window is wanted, not the client state itself.
        f.monitor = test::OwnMonitorWindows([&self]() -> AppMod& { return self.app; },
                                            std::move(options), test::kStandInFrame);
        return f;
    }

    TempHome home;
    FakeMainWindow main;
    AppMod app;
    AppModProfileTarget target{app, main};
};

TEST(DemoWindowsProfile, OpensTheNineSourcesAsWindowsBesideTheStrip) {
    FramedClient client;
    AppMod& app = client.app;
    AppModProfileTarget& target = client.target;
    OstrelProfiles profiles;
    ProfileApplier applier{profiles, target};
    std::map<std::int16_t, std::int16_t> receiverOf;
    for (const DemoWallSource& source : kDemoWallSources) {
        receiverOf[source.id] = app.receivers().TakeReceiverFor(
            source.name, source.id, app.login().ServerAddress(), app.login().ServerPort());
    }
    profiles.Profiles = DemoWallProfiles();
    applier.LoadProfileX(2);

    EXPECT_FALSE(app.monitors().SingleWindowMode());
    ASSERT_EQ(app.monitors().CountMonitors(), 9);
    for (std::int16_t n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        MonitorWindow& w = *app.monitors().Monitor(n);
        const DemoWallSource& source = kDemoWallSources[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(w.GetMonitorName(), source.name);
        EXPECT_EQ(w.GetReceiver(), receiverOf[source.id]);
        EXPECT_EQ(w.GetMonitorType(), 2);
        // Same rows of three as the tile wall, but starting beside the main window's strip. Window
        // 5 is one window width past the strip and one window height down.
        EXPECT_EQ(w.Left(), kDemoStripWidth + ((n - 1) % 3) * kDemoWindowWidth);
        EXPECT_EQ(w.Top(), ((n - 1) / 3) * kDemoWindowHeight);
        EXPECT_EQ(w.Width(), kDemoWindowWidth);
        EXPECT_TRUE(w.IsVisible());
    }
    // These are real windows, so they are closed here while the client state and the main window
    // they work with are still standing.
    app.monitors().CloseAllMonitors();
}

TEST_F(AppModProfileTargetTest, TheProfilesGeneralMonitorOutlivesTheClearedTiles) {
    TakeDemoReceivers();
    profiles.Profiles = DemoWallProfiles();
    // Applying a profile clears the wall first, and the fake main window then sets this index to
    // -1. The 2 survives only if the target writes it after the clearing.
    profiles.Profiles[0].GeneralMonitor = 2;
    applier.LoadProfileX(0);
    EXPECT_EQ(app.monitors().wall().GeneralMonitorIndex, 2);
    AppModProfileCapture screen(app, main);
    ProfileRecord captured;
    ASSERT_TRUE(CaptureProfile(screen, captured).ok());
    EXPECT_EQ(captured.GeneralMonitor, 2);
}

TEST_F(AppModProfileTargetTest, ReapplyingStartsFromNothing) {
    TakeDemoReceivers();
    profiles.Profiles = DemoWallProfiles();
    applier.LoadProfileX(0);
    // The profile in between has no monitors, so a count of 0 shows that the nine old tiles were
    // removed and the later 9 are not leftovers.
    applier.LoadProfileX(3);  // the default: no monitors
    EXPECT_EQ(app.monitors().CountMonitors(), 0);
    applier.LoadProfileX(0);
    EXPECT_EQ(app.monitors().CountMonitors(), 9);
    EXPECT_EQ(app.monitors().wall().Tile(9)->name, "Camera 10");
}

TEST_F(AppModProfileTargetTest, WindowModeShowsMonitorWindowsOnTheirReceivers) {
    TakeDemoReceivers();
    ProfileRecord& p = profiles.Profiles[2];
    p.SingleWindow = false;
    ProfileMonitorRecord m;
    m.Source = 2;
    m.Name = "Parking";
    p.Monitors.push_back(m);
    // The same record goes in a second time with only the source changed. Its monitor window still
    // opens, with receiver -1, rather than being left out.
    m.Source = 77;  // no such receiver
    p.Monitors.push_back(m);
    applier.LoadProfileX(2);

    EXPECT_FALSE(app.monitors().SingleWindowMode());
    // With every monitor in a window of its own, the main window shrinks to its strip.
    EXPECT_EQ(main.width, kMainWindowStripWidth);
    ASSERT_NE(app.monitors().Monitor(1), nullptr);
    ASSERT_NE(app.monitors().Monitor(2), nullptr);
    EXPECT_TRUE(app.monitors().Monitor(1)->IsVisible());
    EXPECT_EQ(app.monitors().Monitor(1)->GetReceiver(), receiverOf[2]);
    EXPECT_EQ(app.monitors().Monitor(2)->GetReceiver(), -1);
    // Looking up by receiver finds window 1, so the binding works in both directions.
    EXPECT_EQ(app.monitors().FindMonitorOfReceiver(receiverOf[2]), 1);
}

TEST_F(AppModProfileTargetTest, PlayerThatTakesWholeTrackListsGetsThemAtItsReload) {
    ProfileRecord& p = profiles.Profiles[3];
    ProfilePlayerRecord player;
    player.Name = "Replay";
    // The file track comes before the source track on purpose: this kind of player gets sources
    // and files as two separate lists, so their order relative to each other is not passed on.
    player.Tracks.push_back({kProfileFileTrack, 0, "a.qmv"});
    player.Tracks.push_back({kProfileSourceTrack, 7, ""});
    // The count is a field of its own and does not follow the list, so a hand-made record has to
    // set it as well.
    player.TrackCount = 2;
    p.Players.push_back(player);
    applier.LoadProfileX(3);

    auto* opened = dynamic_cast<ListPlayer*>(app.players().Player(1));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->init, "Replay 127.0.0.1:8765");
    // Both tracks arrive in one call made at the reload. Each list starts with a placeholder at
    // entry 0, so source 7 and the file are entry 1 of their lists.
    EXPECT_EQ(opened->loads, 1);
    EXPECT_THAT(opened->sourceIds, ElementsAre(0, 7));
    EXPECT_THAT(opened->filePaths, ElementsAre("", "a.qmv"));
}

TEST_F(AppModProfileTargetTest, WithoutThePlaybackRightNoPlayerOpens) {
    // Replaces the playback right that the fixture granted.
    app.login().SetRights(UserRights(0));
    profiles.Profiles[3].Players.push_back(ProfilePlayerRecord{});
    applier.LoadProfileX(3);
    EXPECT_EQ(app.players().CountPlayers(), 0);
}

TEST(FullPlayerTarget, TileOfAPlayerTrackShowsThePlayersReceiver) {
    TempHome home;
    FakeMainWindow main;
    AppMod app{[] { return std::make_unique<FakeReceiver>(); },
               test::WithStandIns(
                   [] {
                       ClientWindowFactories f;
                       f.player = [] {
                           auto player = std::make_unique<FullPlayer>();
                           // The fake claims receiver 1 for its first track before anything is
                           // taken from the pool, so the test must make sure that the pool really
                           // hands out number 1.
                           player->receiverOfTrack1 = 1;
                           return player;
                       };
                       return f;
                   }(),
                   app),
               test::TestAppParts(), home.path / "Ostrel2.conf"};
    main.app = &app;
    app.login().SetRights(UserRights(static_cast<std::int32_t>(UserRight::RightPlayback)));
    AppModProfileTarget target{app, main};
    OstrelProfiles profiles;
    ProfileApplier applier{profiles, target};
    // The player's track receiver comes from the pool like any other.
    const std::int16_t r = app.receivers().TakeReceiverFor(
        "Entrance", 1, app.login().ServerAddress(), app.login().ServerPort());
    ASSERT_EQ(r, 1);

    ProfileRecord& p = profiles.Profiles[1];
    p.WindowLeft = 100;
    p.WindowTop = 50;
    p.WindowWidth = 9000;
    p.WindowHeight = 6000;
    ProfilePlayerRecord player;
    player.Left = 1000;
    player.Top = 2000;
    player.TSLock = 1;
    player.Tracks.push_back({kProfileSourceTrack, 1, ""});
    player.Tracks.push_back({kProfileFileTrack, 0, "b.qmv"});
    player.TrackCount = 2;
    p.Players.push_back(player);
    ProfileMonitorRecord m;
    // With Player set, Source is no longer a source id but the number of a track in that player,
    // here track 1. PlayerIndex says which player it is.
    m.Player = 1;
    m.Source = 1;
    m.PlayerIndex = 1;
    m.SrcWidth = 200;
    p.Monitors.push_back(m);
    applier.LoadProfileX(1);

    auto* opened = dynamic_cast<FullPlayer*>(app.players().Player(1));
    ASSERT_NE(opened, nullptr);
    EXPECT_THAT(opened->rect, ElementsAre(520, 730, 4890, 3375));
    // A player that offers the full control is filled one track at a time, and the order counts:
    // tracks first, then one reload, and only then the text-search lock and the extended view.
    EXPECT_THAT(opened->log,
                ElementsAre("src 1=1", "file 2=b.qmv", "reload 0", "tslock 1", "extended 0"));
    // The whole-list path must not run as well, or the tracks would be loaded twice.
    EXPECT_EQ(opened->loads, 0);
    const TSWMonitor& tile = *app.monitors().wall().Tile(1);
    // The tile has no source id to look up, so its receiver comes from asking the player for that
    // of track 1.
    EXPECT_EQ(tile.ReceiverIndex, 1);
    EXPECT_EQ(tile.PlayerIndex, 1);
    EXPECT_EQ(tile.SrcWidth, 200);

    // Read back: the player where the profile had it, the tile on its track.
    AppModProfileCapture screen(app, main);
    ProfileRecord captured = p;
    ASSERT_TRUE(CaptureProfile(screen, captured).ok());
    EXPECT_EQ((std::vector<std::int32_t>{captured.WindowLeft, captured.WindowTop,
                                         captured.WindowWidth, captured.WindowHeight}),
              (std::vector<std::int32_t>{100, 50, 9000, 6000}));
    // Entry 0 of the list is not counted, which is why a count of 1 goes together with Players[1].
    ASSERT_EQ(captured.PlayerCount(), 1u);
    // The player window was placed at 520, 730 when the profile was applied, yet 1000, 2000 is
    // read back: capture has to undo exactly the conversion that the apply makes.
    EXPECT_EQ(captured.Players[1].Left, 1000);
    EXPECT_EQ(captured.Players[1].Top, 2000);
    EXPECT_EQ(captured.Players[1].TrackCount, 2);
    ASSERT_EQ(captured.MonitorCount(), 1u);
    EXPECT_EQ(captured.Monitors[1].Player, 1);
    EXPECT_EQ(captured.Monitors[1].Source, 1);
    EXPECT_EQ(captured.Monitors[1].PlayerIndex, 1);
}

// A 1080p source decoded at a quarter of its size, zoomed on its centre:
// the profile keeps full-size pixels, and the zoom comes back on the same
// region after a save, a load and an apply.
ProfileMonitorRecord zoomedParking(bool singleWindow) {
    ProfileMonitorRecord m;
    // The two modes measure positions on different scales, roughly 15 to 1: a width of 482 for the
    // tile is 7207 for the window. The source region below is the same in both.
    m.Left = singleWindow ? 60 : 1510;
    m.Top = singleWindow ? 0 : 755;
    m.Width = singleWindow ? 482 : 7207;
    m.Height = singleWindow ? 272 : 4082;
    m.Source = 2;
    m.Name = "Parking";
    m.MonitorType = static_cast<std::uint8_t>(TileSizeMode::Stretched);
    // 960, 540 is the middle of a 1920 by 1080 picture, and 480 by 270 a quarter of its width and
    // height. Decoded at a quarter, the whole picture is itself only 480 by 270, so a mix-up of
    // the two scales would show at once.
    m.SrcLeft = 960;
    m.SrcTop = 540;
    m.SrcWidth = 480;
    m.SrcHeight = 270;
    m.TextAppendMode = 1;
    m.PlayerIndex = -1;
    return m;
}

TEST(ReducedPictureProfile, AZoomComesBackOnTheSameRegionInBothModes) {
    for (const bool singleWindow : {true, false}) {
        SCOPED_TRACE(singleWindow ? "single-window" : "window mode");
        // Declared before the client, whose monitor windows hold a pointer to it, so it is still
        // there when they go.
        test::FakeWallHost pictures;
        FramedClient client{&pictures};
        AppMod& app = client.app;
        FakeMainWindow& main = client.main;
        TempHome& home = client.home;
        AppModProfileTarget& target = client.target;
        AppModProfileCapture screen{app, main};
        OstrelProfiles profiles;
        ProfileApplier applier{profiles, target};
        const std::int16_t r = app.receivers().TakeReceiverFor(
            "Parking", 2, app.login().ServerAddress(), app.login().ServerPort());
        // The receiver's number comes from the pool, and the picture is then set for that same
        // number: full size 1920 by 1080, reduced by 4.
        pictures.source(r).setReducedPicture(1920, 1080, 4, 0x00FF00, 1);

        ProfileRecord& p = profiles.Profiles[4];
        p.SingleWindow = singleWindow;
        p.WindowWidth = singleWindow ? 12000 : kMainWindowStripWidth;
        p.WindowHeight = 9000;
        p.Monitors.push_back(zoomedParking(singleWindow));
        const std::filesystem::path file = home.path / "Reduced.dat";
        std::vector<ProfileRecord> captures;
        // The first round applies the hand-made record, the second the one that was captured,
        // saved and loaded again. An error in either direction shows as a difference between the
        // two captures.
        for (int round = 0; round < 2; ++round) {
            applier.LoadProfileX(4);
            // The picture arrives: the tile or window draws it.
            if (singleWindow) {
                // Drawing has to come before the capture, because the full picture size the region
                // is measured against is only known to the tile once a picture was drawn.
                WallRenderer renderer(app.monitors().wall(), pictures);
                renderer.RenderTile(1);
                const TSWMonitor& t = *app.monitors().wall().Tile(1);
                // The tile reports the full width of 1920, not the 480 that were decoded.
                ASSERT_EQ(t.SrcImageWidth, 1920);
                ASSERT_EQ(t.DataType, kTileDataPicture);
            } else {
                MonitorForm* form = MonitorFormOf(app.monitors().Monitor(1));
                ASSERT_NE(form, nullptr);
                // The window draws on its timer; calling the handler directly saves waiting for
                // it.
                form->Timer1_Timer();
                ASSERT_EQ(form->SrcImageWidth, 1920);
            }
            ProfileRecord captured = p;
            ASSERT_TRUE(CaptureProfile(screen, captured).ok());
            captures.push_back(captured);
            // The capture takes the place of the profile before the save, so the next round starts
            // from what the file gives back.
            profiles.Profiles[4] = captured;
            ASSERT_TRUE(SaveProfiles(profiles.Profiles, file).ok());
            LoadProfiles(profiles.Profiles, profiles.TempProfile, file);
        }
        ASSERT_EQ(captures[0].MonitorCount(), 1u);
        ProfileMonitorRecord expected = zoomedParking(singleWindow);
        // A captured monitor has server port 0, unlike a freshly made record, so this is evened
        // out before the records are compared as a whole.
        expected.ServerPort = 0;
        EXPECT_EQ(captures[0].Monitors[1], expected);
        // Without this a zoom that shifts by a rounding step at each save could pass, as the first
        // capture alone would still look right.
        EXPECT_EQ(captures[1], captures[0]);
        app.monitors().CloseAllMonitors();
    }
}

// --- the store the client state holds ---

TEST(OstrelProfileStore, NewerFileShowsTheVersionMessageAndKeepsTheDefaults) {
    TempHome home;
    std::vector<std::u16string> shown;
    std::vector<std::string> logged;
    // The store talks to its surroundings through two callbacks, one for the log and one for
    // messages to the user; collecting both shows which of them a failure takes.
    OstrelProfileStore store({[&](std::uint8_t, ByteView text) { logged.emplace_back(text); },
                              [&](const std::u16string& text) { shown.push_back(text); }});
    {
        // The block closes the stream, and so writes the bytes out, before the store reads the
        // file.
        std::ofstream out(home.path / "Profile.dat", std::ios::binary);
        out << ByteString("\xFF\x0A\x01", 3);
    }
    // A bare file name is looked up in the data folder, as the next check shows.
    store.LoadProfiles("Profile.dat");
    EXPECT_EQ(store.filePath(), home.path / "Profile.dat");
    EXPECT_EQ(store.lastRead().status, ProfileFileStatus::VersionTooHigh);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], Translation::GetText(kProfileVersionTooHighTextId));
    // A refused file must not leave half of itself behind: the default profiles, numbered up to
    // 16, stay with their default names.
    EXPECT_EQ(store.HighestProfileNumber(), 16);
    EXPECT_EQ(store.profiles().Profiles[0].Name, "Profile 0");
}

TEST(OstrelProfileStore, DamagedFileIsLoggedAndSaveGoesBackToTheSameFile) {
    TempHome home;
    std::vector<std::string> logged;
    // No message callback is given, so this store can only log; that must not stop it from loading
    // or saving.
    OstrelProfileStore store({[&](std::uint8_t, ByteView text) { logged.emplace_back(text); }, {}});
    const std::filesystem::path file = home.path / "Mine.dat";
    ByteString bytes = EncodeProfilesFile(DemoWallProfiles()).bytes;
    {
        std::ofstream out(file, std::ios::binary);
        // Only the first 100 bytes are written, so the file starts as a good one and breaks off in
        // the middle.
        out << bytes.substr(0, 100);
    }
    store.LoadProfiles(file);
    EXPECT_EQ(store.lastRead().status, ProfileFileStatus::Damaged);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("damaged"), std::string::npos);

    store.profiles().Profiles = DemoWallProfiles();
    // Saving takes no path and goes to the file loaded last, even though that load failed. The
    // damaged file is replaced by a complete one, byte for byte what the encoder makes.
    ASSERT_TRUE(store.SaveProfiles().ok());
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(ByteString(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              bytes);

    // A list the file cannot hold is refused, logged and reported.
    store.profiles().Profiles[0].Monitors.resize(400);
    const ProfileSaveResult refused = store.SaveProfiles();
    EXPECT_EQ(refused.error, ProfileSaveError::TooManyMonitors);
    EXPECT_EQ(logged.back(), refused.message);
}

TEST(OstrelProfileStore, FailedSaveIsShownToTheUserAndLeavesTheFile) {
    TempHome home;
    std::vector<std::u16string> shown;
    std::vector<std::string> logged;
    OstrelProfileStore store({[&](std::uint8_t, ByteView text) { logged.emplace_back(text); },
                              [&](const std::u16string& text) { shown.push_back(text); }});
    const std::filesystem::path file = home.path / "Mine.dat";
    // The file does not exist yet. Loading still settles where the next save goes, and a missing
    // file brings no message to the user.
    store.LoadProfiles(file);
    ASSERT_TRUE(store.SaveProfiles().ok());
    EXPECT_TRUE(shown.empty());
    // Opens the file anew at each call, so it gives what is on disk at that moment.
    const auto onDisk = [&] {
        std::ifstream in(file, std::ios::binary);
        return ByteString(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const ByteString before = onDisk();

    // A count the file cannot hold.
    store.profiles().Profiles[5].Players.resize(300);
    const ProfileSaveResult refused = store.SaveProfiles();
    EXPECT_EQ(refused.error, ProfileSaveError::TooManyPlayers);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.back(), utf8ToUtf16(refused.message));
    EXPECT_EQ(logged.back(), refused.message);
    // The refusal has to come before the file is opened for writing, or the good copy would
    // already be lost.
    EXPECT_EQ(onDisk(), before);

    // A file that cannot be written: a folder stands where it should go.
    store.profiles().Profiles[5].Players.resize(1);
    const std::filesystem::path blocked = home.path / "Blocked.dat";
    // The folder gets something inside it because an empty one could simply be removed to make
    // room for the file; this one cannot.
    std::filesystem::create_directories(blocked / "inside");
    store.LoadProfiles(blocked);
    const ProfileSaveResult unwritable = store.SaveProfiles();
    EXPECT_EQ(unwritable.error, ProfileSaveError::CannotWrite);
    // Two messages, one for each failed save; loading from the blocked path added none.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown.back().find(u"could not be written"), std::u16string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
}

TEST(OstrelProfileStore, ApplyGoesThroughTheAttachedApplier) {
    TempHome home;
    OstrelProfileStore store;
    // Reaching the next line is the check: with no applier attached the call must return quietly.
    store.ApplyProfile(1);  // nothing attached: nothing happens
    EXPECT_EQ(store.applier(), nullptr);

    FakeMainWindow main;
    AppMod app{[] { return std::make_unique<FakeReceiver>(); }, test::WithStandIns({}, app),
               test::TestAppParts(), home.path / "Ostrel2.conf"};
    main.app = &app;
    AppModProfileTarget target{app, main};
    // From here on the store has an applier for this target, and ApplyProfile goes through it to
    // the wall.
    store.AttachApplier(target);
    store.profiles().Profiles = DemoWallProfiles();
    store.ApplyProfile(0);
    EXPECT_EQ(app.monitors().wall().LastTileIndex(), 9);
    EXPECT_EQ(store.applier()->CurrentProfile, 0);
}

// --- the demo file in assets/ ---

std::filesystem::path SourceRoot() {
    // An empty variable counts as not set, so the path of the source file is used then too.
    if (const char* root = std::getenv("OSTREL_SOURCE_DIR"); root != nullptr && *root != '\0')
        return root;
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

TEST(DemoProfileFile, AssetIsTheGeneratedFile) {
    const std::filesystem::path asset = SourceRoot() / "assets" / kDemoProfileFileName;
    std::ifstream in(asset, std::ios::binary);
    ASSERT_TRUE(in.is_open()) << asset;
    const ByteString onDisk{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The asset must equal the encoder's output byte for byte, so a change to the demo profiles or
    // to the file format needs the asset written again.
    EXPECT_EQ(onDisk, EncodeProfilesFile(DemoWallProfiles()).bytes);

    std::vector<ProfileRecord> read;
    ProfileRecord temp;
    // Decoding fills a list that already holds the default profiles, so the list is reset first.
    ResetProfiles(read, temp);
    ASSERT_EQ(DecodeProfilesFile(onDisk, read).status, ProfileFileStatus::Read);
    EXPECT_EQ(read[0].Name, "Demo wall");
    EXPECT_EQ(read[0].MonitorCount(), 9u);
    // Profile 1: a player of three sources beside their live tiles.
    EXPECT_EQ(read[1].Name, "Demo playback");
    ASSERT_EQ(read[1].PlayerCount(), 1u);
    ASSERT_EQ(read[1].MonitorCount(), 6u);
    const ProfilePlayerRecord& player = read[1].Players[1];
    ASSERT_EQ(player.TrackCount, 3);
    // Live tiles and player tiles alternate: track 1 has monitors 1 and 2, track 3 has monitors 5
    // and 6. That makes six monitors for three tracks.
    for (std::size_t t = 1; t <= 3; ++t) {
        const ProfileMonitorRecord& live = read[1].Monitors[2 * t - 1];
        const ProfileMonitorRecord& track = read[1].Monitors[2 * t];
        EXPECT_EQ(player.Tracks[t].TrackType, kProfileSourceTrack);
        EXPECT_EQ(player.Tracks[t].SourceID, live.Source);
        EXPECT_EQ(live.Player, 0);
        EXPECT_EQ(track.Player, 1);
        // For a tile that belongs to a player, Source holds the track number, 1 to 3, whereas the
        // live tile next to it holds the source id, which the track itself must share.
        EXPECT_EQ(track.Source, static_cast<std::int32_t>(t));
        EXPECT_EQ(track.Top, live.Top) << "beside its live tile";
    }
    // Monitor 5 is the live tile of the third track, by the same alternation.
    EXPECT_EQ(read[1].Monitors[5].Name, "Counter Audio");
}

}  // namespace
}  // namespace ostrel
