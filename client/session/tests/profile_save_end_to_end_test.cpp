// Saving a profile through the program's own main window against the
// bundled recording server, offscreen: the wall is changed by hand, saved
// through the Profile menu, and after the main window is destroyed and a new
// one opens on the same data folder, its first profile brings back the same
// wall, the same player and the same main-window rectangle.

#include <gtest/gtest.h>

#include <QAction>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "client/monitors/wall/sw_monitor.h"
#include "client/monitors/wall/sw_monitor_lib.h"
#include "client/playback/player/player_session.h"
#include "client/profiles/file/profile_file.h"
#include "client/profiles/store/ostrel_profile_store.h"
#include "client/session/adapters/app_mod_player.h"
#include "client/session/main_window/main_form.h"
#include "client/session/state/app_mod.h"
#include "client/session/tests/support/test_main_form.h"
#include "platform/tests/support/bundled_server.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/scoped_env.h"
#include "server/recordings.h"
#include "server/source_feed.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using test::runEventsUntil;

constexpr std::int16_t kEntrance = 1;
constexpr std::int16_t kParking = 2;
constexpr std::int16_t kBackOffice = 4;

ProfileMonitorRecord tile(std::int32_t left, std::int32_t top, std::int32_t source,
                          std::uint8_t player, const char* name) {
    ProfileMonitorRecord m;
    m.Left = left;
    m.Top = top;
    m.Width = 322;
    m.Height = 242;
    m.Source = source;
    m.Player = player;
    m.Name = name;
    m.MonitorType = static_cast<std::uint8_t>(TileSizeMode::Stretched);
    m.SrcWidth = -1;
    m.PlayerIndex = player > 0 ? player : -1;
    return m;
}

// Profile 0: a live player of the entrance with a tile on its track, a
// zoomed live tile of the parking (the general monitor) and a fixed tile
// of the back office.
std::vector<ProfileRecord> wallProfiles() {
    ProfileRecord p;
    p.Id = 0;
    p.Name = "Wall";
    p.SingleWindow = true;
    p.GeneralMonitor = 2;
    p.WindowLeft = 0;
    p.WindowTop = 0;
    p.WindowWidth = 12000;
    p.WindowHeight = 9000;
    ProfilePlayerRecord player;
    player.Name = "Door";
    player.Left = 1000;
    player.Top = 2000;
    player.TrackCount = 1;
    player.Tracks.push_back({kProfileSourceTrack, kEntrance, ""});
    player.LiveMode = true;
    player.TSLock = 1;
    p.Players.push_back(player);
    p.Monitors.push_back(tile(60, 10, 1, 1, "Door track"));
    ProfileMonitorRecord parking = tile(400, 10, kParking, 0, "Parking");
    parking.SrcLeft = 320;
    parking.SrcTop = 240;
    parking.SrcWidth = 320;
    parking.SrcHeight = 240;
    p.Monitors.push_back(parking);
    ProfileMonitorRecord office = tile(60, 300, kBackOffice, 0, "Office");
    office.MonitorType = static_cast<std::uint8_t>(TileSizeMode::Fixed);
    p.Monitors.push_back(office);
    return {p};
}

// The demo sources record nothing in their gaps (server/recordings.h): a
// live player of the entrance then has no picture, and its track tile never
// draws one. True when the next minutes, or the last, touch such a gap.
bool EntranceGapNear() {
    const server::WallClock::time_point now = server::WallClock::now();
    for (int s = -60; s <= 180; s += 5) {
        std::int32_t dateCode = 0;
        std::int32_t timeCode = 0;
        server::localCodes(now + std::chrono::seconds(s), dateCode, timeCode);
        if (server::inRecordingGap(kEntrance, timeCode)) return true;
    }
    return false;
}

class ProfileSaveEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (EntranceGapNear())
            GTEST_SKIP() << "the demo entrance is in its recording gap now (02:00-02:30, hh:07)";
        if (!server.start()) GTEST_SKIP() << "the recording-server program is not built";
        folder = fs::path(test::envOrEmpty("OSTREL2_HOME")) / "profile_save";
        fs::remove_all(folder);
        fs::create_directories(folder);
        ASSERT_TRUE(SaveProfiles(wallProfiles(), folder / "Wall.dat").ok());
    }
    void TearDown() override {
        if (form) form->Quit_Click();
    }

    void open() {
        std::vector<ByteString> arguments = test::loginArguments(server.port(), "demo:demo");
        arguments.push_back("-f" + (folder / "Wall.dat").string());
        form = test::ClientUnderTest(
            test::testClientProgramOptions(std::move(arguments), folder / "Ostrel2.conf"));
        form.program().Start();
        ASSERT_TRUE(
            runEventsUntil([&] { return form->session().State() == SessionState::SessionReady; }));
    }

    AppMod& app() { return form->app(); }
    // The profile's wall at rest: the player has its track list and every
    // tile has drawn a picture.
    bool awaitWall() {
        return runEventsUntil([&] {
            const Player* player = PlayerSessionOf(app().players().Player(1));
            if (player == nullptr || player->State() != PlayerState::PlayerReady) return false;
            for (std::int16_t t = 1; t <= 3; ++t) {
                const TSWMonitor* tile = app().monitors().wall().Tile(t);
                // A tile's source rectangle is captured from its first drawn
                // picture: wait for that, not only for the picture type.
                if (tile == nullptr || tile->IsFree || tile->DataType != kTileDataPicture ||
                    tile->SrcImageWidth <= 0)
                    return false;
            }
            return true;
        });
    }
    ProfileRecord& current() { return form.program().profileStore().profiles().Profiles[0]; }

    test::BundledServer server;
    fs::path folder;
    test::ClientUnderTest form;
};

TEST_F(ProfileSaveEndToEndTest, ASavedProfileReopensTheSameWallAfterARestart) {
    open();
    ASSERT_TRUE(awaitWall());
    ASSERT_TRUE(form->Item("SaveProfile")->isEnabled());

    // The user moves the office tile and zooms the parking tile elsewhere.
    TSWMonitor& office = *app().monitors().wall().Tile(3);
    office.Left = 120;
    office.Top = 320;
    TSWMonitor& parking = *app().monitors().wall().Tile(2);
    parking.SrcLeft = 160;
    parking.SrcTop = 120;
    parking.SourceSetOnCurrentPicture();
    form->Item("SaveProfile")->trigger();

    const ProfileRecord saved = current();
    ASSERT_EQ(saved.MonitorCount(), 3u);
    ASSERT_EQ(saved.PlayerCount(), 1u);
    EXPECT_EQ(saved.Name, "Wall");
    EXPECT_EQ(saved.GeneralMonitor, 2);
    EXPECT_EQ((std::vector<std::int32_t>{saved.WindowLeft, saved.WindowTop, saved.WindowWidth,
                                         saved.WindowHeight}),
              (std::vector<std::int32_t>{0, 0, 12000, 9000}));
    EXPECT_EQ(saved.Players[1].Name, "Door");
    EXPECT_EQ(saved.Players[1].Left, 1000);
    EXPECT_EQ(saved.Players[1].Top, 2000);
    EXPECT_TRUE(saved.Players[1].LiveMode);
    EXPECT_EQ(saved.Players[1].TSLock, 1);
    ASSERT_EQ(saved.Players[1].TrackCount, 1);
    EXPECT_EQ(saved.Players[1].Tracks[1].SourceID, kEntrance);
    EXPECT_EQ(saved.Monitors[1].Player, 1);
    EXPECT_EQ(saved.Monitors[1].Source, 1);
    EXPECT_EQ(saved.Monitors[1].PlayerIndex, 1);
    EXPECT_EQ(saved.Monitors[2].Player, 0);
    EXPECT_EQ(saved.Monitors[2].Source, kParking);
    EXPECT_EQ((std::vector<std::int32_t>{saved.Monitors[2].SrcLeft, saved.Monitors[2].SrcTop,
                                         saved.Monitors[2].SrcWidth, saved.Monitors[2].SrcHeight}),
              (std::vector<std::int32_t>{160, 120, 320, 240}));
    EXPECT_EQ(saved.Monitors[3].Source, kBackOffice);
    EXPECT_EQ(saved.Monitors[3].Left, 120);
    EXPECT_EQ(saved.Monitors[3].Top, 320);

    // The file holds what was captured.
    std::vector<ProfileRecord> read;
    ProfileRecord temp;
    ASSERT_EQ(LoadProfiles(read, temp, folder / "Wall.dat").status, ProfileFileStatus::Read);
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(read[0].Monitors[3].Left, 120);
    EXPECT_EQ(read[0].Monitors[2].SrcLeft, 160);

    // A new main window on the same data folder.
    form->Quit_Click();
    form.reset();
    open();
    ASSERT_TRUE(awaitWall());
    EXPECT_EQ(app().monitors().wall().Tile(3)->Left, 120);
    EXPECT_EQ(app().monitors().wall().Tile(3)->Top, 320);
    EXPECT_EQ(app().monitors().wall().Tile(2)->SrcLeft, 160);
    EXPECT_EQ(app().monitors().wall().Tile(2)->SrcTop, 120);
    EXPECT_EQ(app().monitors().wall().GeneralMonitorIndex, 2);
    const Player* player = PlayerSessionOf(app().players().Player(1));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetMyName(), "Door");
    EXPECT_EQ(app().monitors().wall().Tile(1)->ReceiverIndex, player->GetReceiver(1));

    // Saved once more, the wall gives the same record.
    form->Item("SaveProfile")->trigger();
    EXPECT_EQ(current(), saved);
}

}  // namespace
}  // namespace ostrel
