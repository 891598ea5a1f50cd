// A profile's player against the bundled recording server, offscreen, with
// the program's own main window and real receivers, its clock driven by the
// test: the test sets the player's "now" and calls the clock's tick itself,
// so every step is exact and nothing waits on the wall clock. The tiles
// follow the player's position at every speed, turbo playback keeps up with
// the source, the searches end paused on what the server's own recordings
// and motion model say, a cancel keeps the position, the nightly gap is grey
// in the graph, and a dropped session is not reconnected at every tick.

#include <gtest/gtest.h>

#include <QDate>
#include <QElapsedTimer>
#include <QTime>
#include <cmath>
#include <filesystem>

#include "client/foundation/core/protocol_values.h"
#include "client/foundation/core/settings_store.h"
#include "client/playback/player/activity_graph.h"
#include "client/playback/player/player_session.h"
#include "client/profiles/apply/profile_window_controls.h"
#include "client/profiles/file/profile_file.h"
#include "client/profiles/templates/demo_profiles.h"
#include "client/session/adapters/app_mod_player.h"
#include "client/session/main_window/main_form.h"
#include "client/session/state/app_mod.h"
#include "client/session/tests/support/fake_receiver.h"
#include "client/session/tests/support/player_end_to_end.h"
#include "client/session/tests/support/stand_in_windows.h"
#include "client/session/tests/support/test_main_form.h"
#include "client/session/tests/support/test_parts.h"
#include "platform/tests/support/bundled_server.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/scoped_env.h"
#include "platform/tests/support/temp_folder.h"
#include "receiver/ostrel_rec.h"
#include "server/activity.h"
#include "server/recording_server.h"
#include "server/recordings.h"
#include "server/server_config.h"
#include "server/source_feed.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using test::runEventsUntil;

constexpr std::int16_t kCamera = 1;  // Entrance: 25 pictures a second
constexpr std::int16_t kTill = 3;    // Till 1: receipt lines
constexpr double kFrame = 0.04;      // one picture of the camera
constexpr double kMs = 0.001;        // the protocol's time resolution
constexpr std::uint8_t kPicture = 1;

// The camera and the till, one tile each.
std::vector<ProfileRecord> playerProfiles() {
    return {test::tiledPlayerProfile({{1, kCamera, {}}, {1, kTill, {}}})};
}

double dateValueOf(const QDate& day) {
    return static_cast<double>(QDate(1899, 12, 30).daysTo(day));
}

// The player's "now": a date value the test moves by hand.
struct SteppedClock {
    double now = 0;
    void advance(double seconds) { now += seconds / 86400.0; }
};

class PlayerClockEndToEndTest : public test::PlayerEndToEndTest {
protected:
    void SetUp() override {
        config = test::BundledServer::shippedConfig();
        if (!StartServer(config)) GTEST_SKIP() << "the recording-server program is not built";
        ASSERT_NO_FATAL_FAILURE(SaveProfileFile("player_clock", playerProfiles()));
        day = dateValueOf(QDate::currentDate().addDays(-1));
        // Yesterday 09:00: the player's day is yesterday, whose recordings
        // are complete whenever the test runs.
        clock.now = day + 9.0 / 24.0;
    }
    // The main window logs in and opens the profile's player, whose clock
    // ticks every `intervalMs`.
    void Open(std::int32_t intervalMs = 100) {
        SettingsStore(folder / "Ostrel2.conf")
            .setValue("PlaybackTimerInterval", ByteString(std::to_string(intervalMs)));
        ClientProgramOptions options = FormOptions("demo:demo");
        options.playerWindow = [this] {
            PlayerWindowOptions o;
            o.showMessage = [this](const std::u16string& m) { messages.push_back(m); };
            o.currentDateValue = [this] { return clock.now; };
            return MakePlayerWindow(form->app(), form.get(), std::move(o));
        };
        form = test::ClientUnderTest(std::move(options));
        form.program().Start();
        ASSERT_TRUE(
            runEventsUntil([&] { return form->session().State() == SessionState::SessionReady; }));
        ASSERT_TRUE(runEventsUntil([&] {
            player = PlayerSessionOf(app().players().Player(openPlayer()));
            return player != nullptr && player->State() == PlayerState::PlayerReady &&
                   tileReceiver(1) != nullptr && tileReceiver(2) != nullptr;
        }));
        ASSERT_EQ(player->PlayerDate(), day);
        ASSERT_EQ(player->ClockInterval(), intervalMs);
    }

    OstrelRec* tileReceiver(std::int16_t tile) {
        const TSWMonitor* t = app().monitors().wall().Tile(tile);
        if (t == nullptr || t->IsFree) return nullptr;
        PooledReceiver* r = app().receivers().Receiver(t->ReceiverIndex);
        return r != nullptr ? r->control() : nullptr;
    }
    // The engine of track i, as the player's searches name it.
    std::int16_t engine(std::int16_t track) {
        const auto* control =
            dynamic_cast<ProfilePlayerControl*>(app().players().Player(openPlayer()));
        return app().receivers().Receiver(control->GetReceiver(track))->GetSrcID();
    }
    // The moment of the frame tile i shows, in seconds of the day (its day
    // must be the player's).
    std::optional<double> tileMoment(std::int16_t tile) {
        OstrelRec* r = tileReceiver(tile);
        if (r == nullptr || app().monitors().wall().Tile(tile)->DataType == 0) return std::nullopt;
        double date = 0, seconds = 0;
        r->GetCurrentFrameDateTime(date, seconds);
        if (std::floor(date) != day) return std::nullopt;
        return seconds;
    }
    DateTimeCodes at(double seconds) const {
        return {OstrelLibNew::DateToYmd(day), OstrelLibNew::SecondsToHmsCode(seconds)};
    }
    static double seconds(DateTimeCodes codes) {
        return OstrelLibNew::HmsCodeToSeconds(codes.timeCode);
    }
    server::RecordedSpan span() const {
        DateTimeCodes now;
        server::localCodes(server::WallClock::now(), now.dateCode, now.timeCode);
        return server::sourceTrackSpan(now);
    }
    // Paused at that moment of the player's day.
    void PauseAt(double secondsOfDay) {
        player->SetPlayerDateTime(day, secondsOfDay);
        ASSERT_EQ(player->PlayerTime(), secondsOfDay);
        ASSERT_EQ(player->Panel().speed, 0);
    }
    // Waits for a search to end; the answer leaves the player ready, paused.
    void AwaitSearch() {
        ASSERT_TRUE(runEventsUntil([&] {
            return player->State() == PlayerState::PlayerReady && !player->Panel().progressShown;
        }));
        EXPECT_EQ(player->Panel().speed, 0);
    }
    // What the motion model finds from `from` toward `to` in the area.
    std::optional<double> expectedMotion(double from, double to, server::MotionArea area) {
        const std::optional<DateTimeCodes> found = server::motionSearch(
            source(kCamera), span(), at(from), at(to), area, PlayerOptions{}.mdTrigger);
        if (!found) return std::nullopt;
        return seconds(*found);
    }

    std::string config;
    double day = 0;
    SteppedClock clock;
    std::vector<std::u16string> messages;
    Player* player = nullptr;
};

TEST_F(PlayerClockEndToEndTest, TheTileFollowsThePlayersPositionWithinAFrameAtEverySpeed) {
    Open();
    struct SpeedCase {
        std::int32_t slider;
        double speed;
    };
    for (const SpeedCase c : {SpeedCase{2, 1.0}, SpeedCase{4, 4.0}, SpeedCase{-4, -4.0}}) {
        SCOPED_TRACE("slider " + std::to_string(c.slider));
        PauseAt(9 * 3600 + 30);
        player->SpeedSliderChanged(c.slider);
        for (int step = 0; step < 12; ++step) {
            const double before = player->PlayerTime();
            clock.advance(0.1);
            player->ClockTick();
            const double now = player->PlayerTime();
            // The first step after a pause may cover a longer stretch.
            if (step > 0) {
                EXPECT_NEAR(now - before, 0.1 * c.speed, 1e-6);
            }
            ASSERT_TRUE(runEventsUntil([&] {
                const std::optional<double> shown = tileMoment(1);
                return shown && app().monitors().wall().Tile(1)->DataType == kPicture &&
                       *shown <= now + kMs && now < *shown + kFrame + kMs;
            })) << "tile at "
                << tileMoment(1).value_or(-1) << ", player at " << now;
        }
    }
}

TEST_F(PlayerClockEndToEndTest, TurboPlaybackAt40MillisecondsKeepsUpWithTheSource) {
    Open(40);
    PauseAt(9 * 3600 + 30);
    player->SpeedSliderChanged(2);
    for (int step = 0; step < 5; ++step) {
        clock.advance(0.04);
        player->ClockTick();
        EXPECT_TRUE(player->TurboRequestSent());
    }
    // The engines play on by themselves, and every picture they play
    // reaches the receiver: its frame counter moves by one per picture, as
    // far as the recorded moment moves in pictures. (The test may look too
    // seldom to see each picture; the receiver counts them all.)
    OstrelRec& rec = *tileReceiver(1);
    ASSERT_TRUE(runEventsUntil([&] {
        const std::optional<double> m = tileMoment(1);
        return m && *m > 9 * 3600 + 30;
    }));
    const std::int32_t firstCount = rec.GetCurrentFrameID();
    const std::optional<double> firstMoment = tileMoment(1);
    std::optional<double> last = firstMoment;
    bool backward = false;
    ASSERT_TRUE(runEventsUntil([&] {
        const std::optional<double> m = tileMoment(1);
        if (m && last && *m < *last) backward = true;
        if (m) last = m;
        return rec.GetCurrentFrameID() - firstCount >= 50;
    }));
    EXPECT_FALSE(backward);
    const std::int32_t lastCount = rec.GetCurrentFrameID();
    const std::optional<double> lastMoment = tileMoment(1);
    ASSERT_TRUE(firstMoment && lastMoment);
    const double pictures = std::round((*lastMoment - *firstMoment) / kFrame);
    const int received = lastCount - firstCount;
    // A loaded machine (a sanitizer build among others) may read late, and
    // the server then drops a picture the client had no time for; a client
    // that asked again at every tick would get none at all.
    EXPECT_GE(received, pictures * 0.75) << "the source played " << pictures << " pictures";
    EXPECT_LE(received, pictures + 1);
    // A speed change ends turbo: the next tick positions the engines again.
    player->SpeedSliderChanged(4);
    clock.advance(0.04);
    player->ClockTick();
    EXPECT_FALSE(player->TurboRequestSent());
}

TEST_F(PlayerClockEndToEndTest, ATextSearchLandsOnTheRecordedReceiptLine) {
    Open();
    const double from = 9 * 3600;
    PauseAt(from);
    DateTimeCodes now;
    server::localCodes(server::WallClock::now(), now.dateCode, now.timeCode);
    const std::optional<DateTimeCodes> expected = server::textSearch(
        source(kTill), now.dateCode, span(), at(from), at(86399.998), "TOTAL", true);
    ASSERT_TRUE(expected.has_value());
    player->SearchText(-1, engine(2), "TOTAL", true, false);
    EXPECT_EQ(player->State(), PlayerState::PlayerTextSearching);
    AwaitSearch();
    EXPECT_EQ(player->PlayerTime(), seconds(*expected));
    // The next tick shows that line on the till's tile.
    clock.advance(0.1);
    player->ClockTick();
    ASSERT_TRUE(runEventsUntil([&] { return tileMoment(2) == seconds(*expected); }));
    ByteString line;
    std::int32_t frameId = 0;
    tileReceiver(2)->GetData(line, frameId);
    EXPECT_NE(std::string_view(line).find("TOTAL"), std::string_view::npos) << line;
    EXPECT_TRUE(messages.empty());
}

TEST_F(PlayerClockEndToEndTest, AMotionSearchLandsOnAnEventsStartAndAQuietAreaFindsNothing) {
    Open();
    const double from = 9 * 3600;
    PauseAt(from);
    // Source 1's first event of the hour starts at hh:05:10.
    ASSERT_EQ(expectedMotion(from, 86399.998, {}), 9 * 3600 + 5 * 60 + 10);
    player->SearchMotion(-1, engine(1), 0, 0, 100, 100);
    EXPECT_EQ(player->State(), PlayerState::PlayerMotionSearching);
    AwaitSearch();
    EXPECT_EQ(player->PlayerTime(), 9 * 3600 + 5 * 60 + 10);
    EXPECT_TRUE(messages.empty());

    // No rectangle ever crosses the picture's left twentieth.
    PauseAt(from);
    ASSERT_FALSE(expectedMotion(from, 86399.998, {0, 0, 5, 100}).has_value());
    player->SearchMotion(-1, engine(1), 0, 0, 5, 100);
    AwaitSearch();
    EXPECT_EQ(player->PlayerTime(), from);
    EXPECT_EQ(messages, (std::vector<std::u16string>{u"Searched data not found!"}));
}

TEST_F(PlayerClockEndToEndTest, NextAndPreviousFrameStepInsideAnEventAndReachTheNearestOne) {
    Open();
    const double inEvent = 9 * 3600 + 5 * 60 + 15;  // 09:05:15, inside event 0
    const double quiet = 9 * 3600 + 10 * 60;        // 09:10:00, between events 0 and 1
    struct FrameCase {
        const char* name;
        double from;
        std::uint8_t mdType;
        double expected;
    };
    const FrameCase cases[] = {
        {"next inside", inEvent, 2, inEvent + kFrame},
        {"previous inside", inEvent, 3, inEvent - kFrame},
        {"next from quiet", quiet, 2, 9 * 3600 + 20 * 60 + 10},        // event 1's start
        {"previous from quiet", quiet, 3, 9 * 3600 + 5 * 60 + 29.96},  // event 0's last frame
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        PauseAt(c.from);
        const double farEnd = c.mdType == 3 ? 0.0 : 86399.998;
        const std::optional<double> model = expectedMotion(c.from, farEnd, {});
        ASSERT_TRUE(model.has_value());
        EXPECT_NEAR(*model, c.expected, kMs / 2);
        player->SearchNextFrame(-1, engine(1), c.mdType);
        AwaitSearch();
        EXPECT_NEAR(player->PlayerTime(), c.expected, kMs / 2);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(PlayerClockEndToEndTest, ACancelledSearchKeepsThePosition) {
    Open();
    const double from = 9 * 3600 + 30;
    PauseAt(from);
    // A quiet area: the search would go through the rest of the day.
    player->SearchMotion(-1, engine(1), 0, 0, 5, 100);
    ASSERT_EQ(player->State(), PlayerState::PlayerMotionSearching);
    player->PlayButtonClick();  // Cancel while it searches
    AwaitSearch();
    EXPECT_EQ(player->PlayerTime(), from);
    EXPECT_EQ(player->Panel().playCaption, u"Play");
    // The player goes on from there.
    player->SpeedSliderChanged(2);
    clock.advance(0.1);
    player->ClockTick();
    clock.advance(0.1);
    player->ClockTick();
    EXPECT_NEAR(player->PlayerTime(), from + 0.1 + 0.1, 0.1);
    EXPECT_GT(player->PlayerTime(), from);
}

TEST_F(PlayerClockEndToEndTest, TheNightlyGapIsGreyInTheGraph) {
    Open();
    const TimelinePicture& picture = player->Panel().timeline.picture;
    ASSERT_EQ(picture.width, graph::kSlotCount);
    ASSERT_EQ(picture.height, graph::kHeight);
    // Slot x covers [x, x + 1) / n of the day.
    const auto column = [&](double secondsOfDay) {
        return static_cast<std::int32_t>(secondsOfDay / 86400.0 * graph::kSlotCount);
    };
    const std::int32_t gap = column(2 * 3600 + 15 * 60);  // 02:15, inside 02:00-02:30
    for (std::int32_t y = 0; y < picture.height; ++y)
        EXPECT_EQ(picture.pixel(gap, y), graph::kGapColor) << "row " << y;
    // The recorded hours around it are not grey.
    for (const double s : {1.5 * 3600, 3 * 3600.0, 9 * 3600.0}) {
        int grey = 0;
        for (std::int32_t y = 0; y < picture.height; ++y)
            grey += picture.pixel(column(s), y) == graph::kGapColor;
        EXPECT_EQ(grey, 0) << s;
    }
}

TEST_F(PlayerClockEndToEndTest, PlayingPastTheShownRangeTurnsThePageAndPlaysOn) {
    Open();
    // A one-minute range from 09:00: its graph is asked for and drawn.
    const std::uint32_t serial = player->Panel().timeline.picture.serial;
    player->ZoomTo(9 * 3600, 9 * 3600 + 60);
    ASSERT_TRUE(runEventsUntil([&] {
        return player->State() == PlayerState::PlayerReady &&
               player->Panel().timeline.picture.serial > serial;
    }));
    PauseAt(9 * 3600 + 59.95);
    player->SpeedSliderChanged(2);
    clock.advance(0.1);
    player->ClockTick();
    clock.advance(0.1);
    player->ClockTick();
    EXPECT_EQ(player->Range(), (playback::TimelineRange{9 * 3600 + 60, 9 * 3600 + 120}));
    ASSERT_TRUE(runEventsUntil([&] { return player->State() == PlayerState::PlayerReady; }));
    // The graph's answer restarts the clock where it stood.
    EXPECT_TRUE(player->Panel().clockRunning);
    const double now = player->PlayerTime();
    EXPECT_GT(now, 9 * 3600 + 60);
    clock.advance(0.1);
    player->ClockTick();
    EXPECT_NEAR(player->PlayerTime(), now + 0.1, 1e-6);
    const double shownAt = player->PlayerTime();
    ASSERT_TRUE(runEventsUntil([&] {
        const std::optional<double> shown = tileMoment(1);
        return shown && *shown <= shownAt + kMs && shownAt < *shown + kFrame + kMs;
    }));

    // The day before: loaded whole, paused, with its graph.
    player->PreviousDay();
    EXPECT_EQ(player->PlayerDate(), day - 1);
    EXPECT_TRUE(player->Range().wholeDay());
    ASSERT_TRUE(runEventsUntil([&] { return player->State() == PlayerState::PlayerReady; }));
    EXPECT_EQ(player->Panel().speed, 0);
}

// The demo as a user runs it: the demo wall's Entrance tile opens a player
// through the main window's own command and player window, on today, with
// the system clock; the player finds the day's first motion, plays on from
// there and loads the day before.
TEST(PlayerDemoEndToEndTest, TheDemoWallsTileOpensAPlayerThatSearchesPlaysAndChangesDay) {
    test::BundledServer server;
    if (!server.start()) GTEST_SKIP() << "the recording-server program is not built";
    const QTime timeOfDay = QTime::currentTime();
    if (timeOfDay < QTime(0, 10) || timeOfDay > QTime(23, 50))
        GTEST_SKIP() << "too close to midnight for today's first event";
    const fs::path folder = fs::path(test::envOrEmpty("OSTREL2_HOME")) / "player_demo";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path demoWall =
        fs::path(test::envOrEmpty("OSTREL_SOURCE_DIR")) / "assets" / kDemoProfileFileName;
    ASSERT_TRUE(fs::exists(demoWall)) << demoWall;
    std::vector<ByteString> arguments = test::loginArguments(server.port(), "demo:demo");
    arguments.push_back("-f" + demoWall.string());
    bool ready = false;
    auto form = test::loadMainForm(
        test::testClientProgramOptions(std::move(arguments), folder / "Ostrel2.conf"), &ready);
    ASSERT_TRUE(ready);
    AppMod& app = form->app();
    ASSERT_TRUE(runEventsUntil([&] { return app.monitors().CountMonitors() == 9; }));
    std::int16_t entrance = 0;
    for (std::int16_t n = 1; n <= app.monitors().wall().LastTileIndex(); ++n) {
        const TSWMonitor& tile = *app.monitors().wall().Tile(n);
        if (!tile.IsFree && app.receivers().IsReceiverInUse(tile.ReceiverIndex) &&
            app.receivers().Receiver(tile.ReceiverIndex)->GetSrcID() == kCamera)
            entrance = n;
    }
    ASSERT_GT(entrance, 0);
    app.monitors().wall().ActiveMonitorIndex = entrance;
    form->commands().RunCommand(MainCommand::Playback);

    Player* player = nullptr;
    ASSERT_TRUE(runEventsUntil([&] {
        for (std::int16_t n = 1; n <= app.players().LastPlayerSlot(); ++n)
            if (app.players().IsPlayerSlotInUse(n))
                player = PlayerSessionOf(app.players().Player(n));
        return player != nullptr && player->State() == PlayerState::PlayerReady;
    }));
    const double today = dateValueOf(QDate::currentDate());
    EXPECT_EQ(player->PlayerDate(), today);
    EXPECT_EQ(player->PlayerTime(), 0);
    EXPECT_EQ(player->Panel().timeline.picture.width, graph::kSlotCount);

    // Next frame from midnight: source 1's first event of the day, 00:05:10.
    player->SearchButtonClick(2);
    ASSERT_TRUE(runEventsUntil([&] {
        return player->State() == PlayerState::PlayerReady && !player->Panel().progressShown;
    }));
    EXPECT_EQ(player->PlayerTime(), 5 * 60 + 10);

    // Play: the program's own clock moves the position and the engine.
    player->PlayButtonClick();
    EXPECT_EQ(player->Panel().speed, 2);
    ASSERT_TRUE(runEventsUntil([&] { return player->PlayerTime() > 5 * 60 + 10.5; }));
    player->PlayButtonClick();
    EXPECT_EQ(player->Panel().speed, 0);

    player->PreviousDay();
    EXPECT_EQ(player->PlayerDate(), today - 1);
    ASSERT_TRUE(runEventsUntil([&] { return player->State() == PlayerState::PlayerReady; }));
    form->Quit_Click();
}

// The player alone, on an in-process server whose counters the test reads,
// with receivers that make no connections of their own: every connection the
// server sees is the player's session.
class PlayerReconnectEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string missing = test::BundledServer::shippedConfigMissing();
            !missing.empty())
            GTEST_SKIP() << missing;
        server::ServerOptions options;
        options.config =
            server::parseServerConfig(test::BundledServer::shippedConfig()).config.value();
        options.listen = "127.0.0.1:0";
        options.logSink = [](server::LogLevel, const std::string&) {};
        recordingServer = std::make_unique<server::RecordingServer>(std::move(options));
        std::string error;
        ASSERT_TRUE(recordingServer->start(&error)) << error;
        app.login().SetServerAddress("127.0.0.1");
        app.login().SetServerPort(recordingServer->port());
        app.login().SetUserName("demo");
        app.login().SetPasswordHash(PWHash::fromPassword("demo"));
        clock.now = dateValueOf(QDate::currentDate().addDays(-1)) + 9.0 / 24.0;
    }

    static ClientWindowFactories Factories(PlayerReconnectEndToEndTest* self) {
        ClientWindowFactories f;
        f.player = [self] {
            PlayerWindowOptions options;
            options.timeouts = self->timeouts;
            options.currentDateValue = [self] { return self->clock.now; };
            return MakePlayerWindow(self->app, nullptr, std::move(options));
        };
        return f;
    }

    PlayerTimeouts timeouts = PlayerTimeouts{}.scaled(0.05);
    SteppedClock clock;
    std::unique_ptr<server::RecordingServer> recordingServer;
    test::TempFolder folder;
    AppMod app{[] { return std::make_unique<test::FakeReceiver>(); },
               test::WithStandIns(Factories(this), app), test::TestAppParts(),
               folder.file("Ostrel2.conf")};
};

TEST_F(PlayerReconnectEndToEndTest, ADroppedSessionIsReconnectedOncePerPauseNotAtEveryTick) {
    // The first connection is closed after the track list; every later one
    // is accepted and never answered.
    recordingServer->setFaultsForConnection(1, *server::parseFaultScript("close-after:3").script);
    const std::int16_t slot = app.players().CreatePlayer();
    Player* player = PlayerSessionOf(app.players().Player(slot));
    ASSERT_NE(player, nullptr);
    player->InitPlayer(slot, "Player", "127.0.0.1", recordingServer->port(), false);
    player->LoadTracks({0, 1}, {""});
    ASSERT_TRUE(runEventsUntil([&] { return recordingServer->stats().connectionsAccepted >= 1; }));
    recordingServer->setFaultsForNewConnections(*server::parseFaultScript("silence:0").script);
    ASSERT_TRUE(runEventsUntil([&] { return player->State() == PlayerState::PlayerDisconnected; }));

    player->SpeedSliderChanged(2);
    const double from = player->PlayerTime();
    const std::uint64_t before = recordingServer->stats().connectionsAccepted;
    const auto connects = [&] { return recordingServer->stats().connectionsAccepted - before; };
    QElapsedTimer elapsed;
    elapsed.start();
    // Ticks until the player has tried three times: each unanswered session
    // is given up after the handshake's wait and tried again after a pause.
    int ticks = 0;
    while (connects() < 3 && ticks < 3000) {
        clock.advance(0.1);
        player->ClockTick();
        ++ticks;
        test::runEventsFor(20);
    }
    const std::uint64_t seen = connects();
    const auto pauses =
        static_cast<std::uint64_t>(elapsed.elapsed() / timeouts.reconnectPause.count());
    EXPECT_GE(seen, 3u) << "the session was not tried again";
    EXPECT_LE(seen, pauses + 1) << ticks << " ticks over " << elapsed.elapsed() << " ms";
    EXPECT_LT(seen, static_cast<std::uint64_t>(ticks));
    // The position moved at every tick all the same.
    EXPECT_NEAR(player->PlayerTime() - from, ticks * 0.1, 0.2);
    app.players().ClosePlayer(slot);
}

TEST_F(PlayerReconnectEndToEndTest, ACancelTheServerNeverAnswersEndsInAReconnectNotAStuckWindow) {
    recordingServer->setFaultsForUser("demo",
                                      *server::parseFaultScript("unanswered-cancel").script);
    const std::int16_t slot = app.players().CreatePlayer();
    Player* player = PlayerSessionOf(app.players().Player(slot));
    ASSERT_NE(player, nullptr);
    player->InitPlayer(slot, "Player", "127.0.0.1", recordingServer->port(), false);
    player->LoadTracks({0, 1}, {""});
    ASSERT_TRUE(runEventsUntil([&] { return player->State() == PlayerState::PlayerReady; }));
    const double from = 9 * 3600 + 30;
    player->SetPlayerDateTime(std::floor(clock.now), from);
    const std::int16_t engine = app.receivers().Receiver(player->GetReceiver(1))->GetSrcID();
    // A quiet area: the search would go through the rest of the day.
    player->SearchMotion(-1, engine, 0, 0, 5, 100);
    ASSERT_EQ(player->State(), PlayerState::PlayerMotionSearching);
    const std::uint64_t before = recordingServer->stats().connectionsAccepted;
    player->PlayButtonClick();
    // The cancel's wait ends the session; a new one comes back ready.
    ASSERT_TRUE(runEventsUntil([&] {
        return recordingServer->stats().connectionsAccepted > before &&
               player->State() == PlayerState::PlayerReady;
    }));
    EXPECT_EQ(player->PlayerTime(), from);
    EXPECT_EQ(player->Panel().speed, 0);
    EXPECT_EQ(player->Panel().playCaption, u"Play");
    EXPECT_TRUE(player->Panel().playEnabled);
    EXPECT_FALSE(player->Panel().progressShown);
    EXPECT_TRUE(player->Panel().clockRunning);
    app.players().ClosePlayer(slot);
}

}  // namespace
}  // namespace ostrel
