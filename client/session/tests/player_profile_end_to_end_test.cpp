// Profiles with real player windows against the bundled recording server,
// offscreen, through the program's own main window: a file track ahead of a
// source track keeps that order and the tiles of both, the text-search lock
// names its track once the track list is in, a live player starts live, and
// a player that plays back hands its moment to the next profile's player.

#include <gtest/gtest.h>

#include <QDate>
#include <QLabel>
#include <cstdio>
#include <filesystem>

#include "client/foundation/core/code_page.h"
#include "client/playback/player/player_form.h"
#include "client/playback/player/player_session.h"
#include "client/playback/player/player_tracks.h"
#include "client/profiles/file/profile_file.h"
#include "client/session/adapters/app_mod_player.h"
#include "client/session/main_window/main_form.h"
#include "client/session/state/app_mod.h"
#include "client/session/tests/support/player_end_to_end.h"
#include "client/session/tests/support/test_main_form.h"
#include "platform/tests/support/bundled_server.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/scoped_env.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using test::runEventsUntil;

constexpr std::int16_t kCamera = 1;  // Entrance
constexpr std::int16_t kTill = 3;    // Till 1

double dateValueOf(const QDate& day) {
    return static_cast<double>(QDate(1899, 12, 30).daysTo(day));
}

// Today's 08:00 recording of the camera, as the demo archive names it.
ByteString todaysFirstFile() {
    const QDate today = QDate::currentDate();
    char name[16];
    std::snprintf(name, sizeof name, "001%X%02d08.AVI", today.month(), today.day());
    return ByteString("SRC\\Entrance\\") + name;
}

ProfileMonitorRecord trackTile(std::int16_t position) {
    ProfileMonitorRecord m;
    m.Left = m.Top = 100 + 15 * position;
    m.Width = 320;
    m.Height = 240;
    m.Source = position;
    m.Name = "Track " + std::to_string(position);
    m.Player = 1;
    m.PlayerIndex = -1;
    return m;
}

ProfileRecord playerProfile(std::uint8_t id, ProfilePlayerRecord player) {
    ProfileRecord p;
    p.Id = id;
    p.Name = "Player " + std::to_string(id);
    p.SingleWindow = true;
    p.Players.push_back(std::move(player));
    for (std::int16_t i = 1; i <= p.Players[1].TrackCount; ++i) p.Monitors.push_back(trackTile(i));
    return p;
}

// 0: a file track ahead of a source track, the lock on the source track.
// 1: a live player of the camera. 2: a playing-back player of the camera.
// 3: no player.
std::vector<ProfileRecord> profiles() {
    ProfilePlayerRecord mixed;
    mixed.Name = "Mixed";
    mixed.Tracks.push_back({kProfileFileTrack, 0, todaysFirstFile()});
    mixed.Tracks.push_back({kProfileSourceTrack, kTill, ""});
    mixed.TrackCount = 2;
    mixed.TSLock = 2;
    ProfilePlayerRecord live;
    live.Name = "Live";
    live.Tracks.push_back({kProfileSourceTrack, kCamera, ""});
    live.TrackCount = 1;
    live.LiveMode = true;
    ProfilePlayerRecord recorded = live;
    recorded.Name = "Recorded";
    recorded.LiveMode = false;
    ProfileRecord empty;
    empty.Id = 3;
    empty.Name = "Empty";
    empty.SingleWindow = true;
    return {playerProfile(0, mixed), playerProfile(1, live), playerProfile(2, recorded), empty};
}

class PlayerProfileEndToEndTest : public test::PlayerEndToEndTest {
protected:
    void SetUp() override {
        if (!server.start()) GTEST_SKIP() << "the recording-server program is not built";
        ASSERT_NO_FATAL_FAILURE(SaveProfileFile("player_profile", profiles()));
        bool ready = false;
        form = test::loadMainForm(FormOptions("demo:demo"), &ready);
        ASSERT_TRUE(ready);
    }

    // The profile's player of that name once its track list is in and its
    // receivers are on their engines (a profile change may wait for the
    // wall's refresh, and the previous player stays until then).
    Player* AwaitPlayer(const char* name, std::int16_t tracks) {
        Player* player = nullptr;
        const bool ready = runEventsUntil([&] {
            const std::int16_t slot = openPlayer();
            player = slot > 0 ? PlayerSessionOf(app().players().Player(slot)) : nullptr;
            if (player == nullptr || player->GetMyName() != name ||
                player->State() != PlayerState::PlayerReady)
                return false;
            for (std::int16_t i = 1; i <= tracks; ++i) {
                const PooledReceiver* r = app().receivers().Receiver(player->GetReceiver(i));
                if (r == nullptr || r->GetSrcID() <= 10) return false;
            }
            return true;
        });
        return ready ? player : nullptr;
    }
};

TEST_F(PlayerProfileEndToEndTest, AFileTrackAheadOfASourceTrackKeepsItsPlaceItsTileAndTheLock) {
    Player* player = AwaitPlayer("Mixed", 2);
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->GetTrackCount(), 2);
    EXPECT_EQ(player->GetTrackType(1), kFileTrack);
    EXPECT_EQ(player->GetTrackFilePath(1), todaysFirstFile());
    EXPECT_EQ(player->GetTrackType(2), kSourceTrack);
    EXPECT_EQ(player->GetTrackSrcID(2), kTill);
    // Each tile shows its own track's receiver, linked to the player.
    for (std::int16_t i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        const TSWMonitor* tile = app().monitors().wall().Tile(i);
        ASSERT_NE(tile, nullptr);
        EXPECT_FALSE(tile->IsFree);
        EXPECT_EQ(tile->ReceiverIndex, player->GetReceiver(i));
        EXPECT_EQ(tile->PlayerIndex, player->PlayerIndex());
    }
    EXPECT_NE(player->GetReceiver(1), player->GetReceiver(2));
    // The lock names the till's track once the track list is in.
    const ByteString till = app().receivers().Receiver(player->GetReceiver(2))->GetSrcName();
    EXPECT_EQ(player->Panel().lockText, u"TS Lock: " + bytesToText(till));
    EXPECT_EQ(player->Panel().lockText, u"TS Lock: Till 1");
    PlayerForm* window = PlayerFormOf(*app().players().Player(player->PlayerIndex()));
    ASSERT_NE(window, nullptr);
    const auto* label = window->findChild<QLabel*>("Label5");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QString::fromStdU16String(player->Panel().lockText));
}

TEST_F(PlayerProfileEndToEndTest, ALivePlayerStartsLiveOnTodayAndHandsNoMomentOver) {
    ASSERT_NE(AwaitPlayer("Mixed", 2), nullptr);
    // From a profile without a player: nothing to carry over.
    form->LoadProfileX(3);
    ASSERT_TRUE(runEventsUntil([&] { return openPlayer() == 0; }));
    form->LoadProfileX(1);
    Player* player = AwaitPlayer("Live", 1);
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->GetLiveMode());
    EXPECT_EQ(player->Panel().speed, 2);
    const double today = dateValueOf(QDate::currentDate());
    EXPECT_EQ(player->PlayerDate(), today);
    EXPECT_EQ(app().monitors().wall().Tile(1)->ReceiverIndex, player->GetReceiver(1));

    // A live player has no moment to hand over: the next one starts on today.
    form->LoadProfileX(2);
    player = AwaitPlayer("Recorded", 1);
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->GetLiveMode());
    EXPECT_EQ(player->PlayerDate(), today);
}

TEST_F(PlayerProfileEndToEndTest, APlayingBackPlayersMomentCarriesOverToTheNextProfile) {
    Player* player = AwaitPlayer("Mixed", 2);
    ASSERT_NE(player, nullptr);
    const double yesterday = dateValueOf(QDate::currentDate().addDays(-1));
    constexpr double kMoment = 10 * 3600 + 15 * 60 + 30;  // 10:15:30
    player->SetPlayerDateTime(yesterday, kMoment);
    player = AwaitPlayer("Mixed", 2);
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->PlayerDate(), yesterday);
    ASSERT_EQ(player->PlayerTime(), kMoment);

    form->LoadProfileX(2);
    player = AwaitPlayer("Recorded", 1);
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->GetLiveMode());
    EXPECT_EQ(player->PlayerDate(), yesterday);
    EXPECT_EQ(player->PlayerTime(), kMoment);
    EXPECT_EQ(player->Panel().speed, 0);

    // The moment wins over a live start too: the live profile's player
    // plays back from it.
    form->LoadProfileX(1);
    player = AwaitPlayer("Live", 1);
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->GetLiveMode());
    EXPECT_EQ(player->PlayerDate(), yesterday);
    EXPECT_EQ(player->PlayerTime(), kMoment);
}

}  // namespace
}  // namespace ostrel
