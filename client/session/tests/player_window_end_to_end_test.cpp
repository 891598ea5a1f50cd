// The player window and its dialogs against an in-process recording server
// whose counters the test reads, offscreen, with receivers that make no
// connections of their own (every connection the server sees is the
// player's session) and a sound output that records what it is told. The
// test steps the player's clock itself: the text search dialog's Find stops
// the player on the receipt line the server's recordings hold, sound plays
// only at normal speed forward, and the close box ends the player's session
// on the server.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <map>

#include "client/foundation/core/protocol_values.h"
#include "client/playback/player/playback_clock.h"
#include "client/playback/player/player_form.h"
#include "client/playback/player/player_session.h"
#include "client/playback/search/text_search_dialog.h"
#include "client/playback/sound/audio_output.h"
#include "client/session/adapters/app_mod_player.h"
#include "client/session/adapters/app_mod_text_search.h"
#include "client/session/state/app_mod.h"
#include "client/session/tests/support/fake_receiver.h"
#include "client/session/tests/support/stand_in_windows.h"
#include "client/session/tests/support/test_parts.h"
#include "platform/tests/support/bundled_server.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/temp_folder.h"
#include "server/activity.h"
#include "server/recording_server.h"
#include "server/recordings.h"
#include "server/server_config.h"
#include "server/source_feed.h"

namespace ostrel {
namespace {

using test::runEventsUntil;

constexpr std::int16_t kCamera = 1;  // Entrance
constexpr std::int16_t kTill = 3;    // Till 1: receipt lines

// Day values count from 30 December 1899, so 1 January 1900 is 2 and a time of day is the fraction
// behind the whole number.
double dateValueOf(const QDate& day) {
    return static_cast<double>(QDate(1899, 12, 30).daysTo(day));
}

// The last mute each receiver's track was given.
class RecordingAudio final : public AudioOutput {
public:
    bool Available() const override { return true; }
    void PlayTrackPcm(std::int32_t, const std::vector<std::int16_t>&, std::int32_t) override {}
    // A receiver has no entry until its first call here, which lets a test tell "never told" from
    // "told to play".
    void SetTrackMute(std::int32_t receiver, bool mute) override { muted[receiver] = mute; }
    void StopAllTracks() override {}
    void ReleaseAllTracks() override {}
    std::map<std::int32_t, bool> muted;
};

class PlayerWindowEndToEndTest : public ::testing::Test {
protected:
    // Skips when the shipped configuration is missing. The server must be running before the login
    // state is filled in, because its port is known only then.
    void SetUp() override {
        if (const std::string missing = test::BundledServer::shippedConfigMissing();
            !missing.empty())
            GTEST_SKIP() << missing;
        server::ServerOptions options;
        options.config =
            server::parseServerConfig(test::BundledServer::shippedConfig()).config.value();
        // Copied before the options are moved into the server, as the tests later search these
        // sources on their own to work out what the server should find.
        sources = options.config.sources;
        // Port 0 lets the system pick a free port, which is read back through port() after the
        // start.
        options.listen = "127.0.0.1:0";
        options.logSink = [](server::LogLevel, const std::string&) {};
        recordingServer = std::make_unique<server::RecordingServer>(std::move(options));
        std::string error;
        ASSERT_TRUE(recordingServer->start(&error)) << error;
        app.sound().SetAudioAvailable(true);
        app.login().SetServerAddress("127.0.0.1");
        app.login().SetServerPort(recordingServer->port());
        app.login().SetUserName("demo");
        app.login().SetPasswordHash(PWHash::fromPassword("demo"));
        // Yesterday 09:00: the day's recordings are complete whenever the test runs.
        day = dateValueOf(QDate::currentDate().addDays(-1));
        // 9.0 / 24.0 is 0.375 of a day, so the player's clock starts at 09:00 of that day.
        now = day + 9.0 / 24.0;
    }

    // Called from the initialiser of app, before app and now exist. The lambdas therefore keep
    // only the pointer and read those members when a window is made.
    static ClientWindowFactories Factories(PlayerWindowEndToEndTest* self) {
        ClientWindowFactories f;
        f.player = [self] {
            PlayerWindowOptions options;
            options.timeouts = PlayerTimeouts{}.scaled(0.05);
            // The player reads its time from the test's own value, so time passes for it only when
            // a test moves now.
            options.currentDateValue = [self] { return self->now; };
            return MakePlayerWindow(self->app, nullptr, std::move(options));
        };
        f.textSearch = [self] { return MakeTextSearchWindow(self->app, nullptr, nullptr); };
        return f;
    }

    // A player of the camera and the till, ready and paused at 09:00 of yesterday.
    void Open() {
        slot = app.players().CreatePlayer();
        player = PlayerSessionOf(app.players().Player(slot));
        ASSERT_NE(player, nullptr);
        player->InitPlayer(slot, "Player", "127.0.0.1", recordingServer->port(), false);
        // Tracks count from 1 and entry 0 is a filler: track 1 is the camera and track 2 the till,
        // the numbers that GetReceiver() and engine() are given below.
        player->LoadTracks({0, kCamera, kTill}, {"", "", ""});
        // The position is set only after the player reports ready for its track list; the speed of
        // 0 checked afterwards is the paused state the tests start from.
        ASSERT_TRUE(runEventsUntil([&] { return player->State() == PlayerState::PlayerReady; }));
        player->SetPlayerDateTime(day, 9 * 3600);
        ASSERT_EQ(player->Panel().speed, 0);
    }
    // Moves the clock on by a tenth of a second, written as a fraction of the 86400 seconds of a
    // day, and then runs the player's clock step by hand.
    void Tick() {
        now += 0.1 / 86400.0;
        player->ClockTick();
    }
    // Goes from the track to its receiver and returns the source id held there. The track must
    // have a receiver, so call it after Open().
    std::int16_t engine(std::int16_t track) {
        return app.receivers().Receiver(player->GetReceiver(track))->GetSrcID();
    }
    // An unknown id gives the first source, so the list must not be empty; the ids used here are
    // expected to be in the configuration.
    const server::SourceConfig& source(std::int16_t id) {
        for (const server::SourceConfig& s : sources)
            if (s.id == id) return s;
        return sources.front();
    }

    // Members are destroyed in reverse order, so the server and the folder outlive app, which uses
    // both.
    std::unique_ptr<server::RecordingServer> recordingServer;
    std::vector<server::SourceConfig> sources;
    test::TempFolder folder;
    std::unique_ptr<RecordingAudio> output = std::make_unique<RecordingAudio>();
    // Taken while output still owns the object. The initialiser of app moves output away, after
    // which this pointer is the tests' way to the recorded mutes; it must stay declared between
    // the two.
    RecordingAudio* audio = output.get();
    AppMod app{[] { return std::make_unique<test::FakeReceiver>(); },
               test::WithStandIns(Factories(this), app), test::TestAppParts(std::move(output)),
               folder.file("Ostrel2.conf")};
    double day = 0;
    double now = 0;
    std::int16_t slot = 0;
    Player* player = nullptr;
};

TEST_F(PlayerWindowEndToEndTest, FindInTheTextSearchDialogPausesThePlayerAtTheFoundLine) {
    Open();
    // Playing at normal speed when the search starts.
    player->SpeedSliderChanged(playback::kNormalSpeed);
    // Five ticks add half a second to the clock, enough for the position to leave 09:00, which is
    // second 32400.
    for (int i = 0; i < 5; ++i) Tick();
    ASSERT_EQ(player->Panel().speed, playback::kNormalSpeed);
    const double from = player->PlayerTime();
    ASSERT_GT(from, 9 * 3600);

    DateTimeCodes today;
    server::localCodes(server::WallClock::now(), today.dateCode, today.timeCode);
    const DateTimeCodes start{OstrelLibNew::DateToYmd(day), OstrelLibNew::SecondsToHmsCode(from)};
    // The range ends just short of second 86400, so that the end code still belongs to the same
    // day.
    const DateTimeCodes end{OstrelLibNew::DateToYmd(day),
                            OstrelLibNew::SecondsToHmsCode(86399.998)};
    // The expected line comes from calling the server's search function directly, over the stretch
    // from the player's position to the end of the day, so no receipt time is written into the
    // test.
    const std::optional<DateTimeCodes> expected = server::textSearch(
        source(kTill), today.dateCode, server::sourceTrackSpan(today), start, end, "TOTAL", true);
    ASSERT_TRUE(expected.has_value());

    app.tools().TextSearch().InitSearch(-1, slot, engine(2), "Till 1", 0);
    TextSearchDialog* dialog = TextSearchDialogOf(app.tools().TextSearch());
    ASSERT_NE(dialog, nullptr);
    auto* definition = dialog->findChild<QLineEdit*>("definitionEdit");
    definition->setText("TOTAL");
    // QLineEdit::setText() does not emit textEdited, which is reserved for typing, so the signal
    // is raised by hand.
    Q_EMIT definition->textEdited("TOTAL");
    dialog->findChild<QCheckBox*>("caseSensitiveCheck")->setChecked(true);
    dialog->findChild<QPushButton*>("findButton")->click();  // Find
    // Checked before events run again: the click itself must have put the player into the
    // searching state, otherwise the wait below could succeed on a player that never searched.
    EXPECT_EQ(player->State(), PlayerState::PlayerTextSearching);
    EXPECT_TRUE(dialog->isVisible()) << "search mode keeps the dialog for the next Find";

    ASSERT_TRUE(runEventsUntil([&] {
        return player->State() == PlayerState::PlayerReady && !player->Panel().progressShown;
    }));
    EXPECT_EQ(player->Panel().speed, 0);
    EXPECT_EQ(player->PlayerTime(), OstrelLibNew::HmsCodeToSeconds(expected->timeCode));
    EXPECT_EQ(player->PlayerDate(), day);
    // Paused: the clock no longer moves the position.
    const double found = player->PlayerTime();
    // Moves the test's clock on while the position has to stay where it was found.
    Tick();
    EXPECT_EQ(player->PlayerTime(), found);
    app.players().ClosePlayer(slot);
}

TEST_F(PlayerWindowEndToEndTest, SoundPlaysOnlyAtNormalSpeedForward) {
    Open();
    const std::int16_t r1 = player->GetReceiver(1);
    const std::int16_t r2 = player->GetReceiver(2);
    ASSERT_GE(r1, 1);
    ASSERT_GE(r2, 1);
    struct SpeedCase {
        int slider;
        bool sound;
    };
    // Setting 2 is the one with sound. The list returns to it between silent settings, so the test
    // also sees the mute lifted again and not just set.
    for (const SpeedCase c :
         {SpeedCase{2, true}, SpeedCase{4, false}, SpeedCase{2, true}, SpeedCase{-2, false},
          SpeedCase{1, false}, SpeedCase{3, false}, SpeedCase{2, true}, SpeedCase{0, false}}) {
        SCOPED_TRACE("slider " + std::to_string(c.slider));
        player->SpeedSliderChanged(c.slider);
        Tick();
        // Looked up with contains() first, because the index operator would add a missing receiver
        // as false, which reads as playing.
        ASSERT_TRUE(audio->muted.contains(r1));
        ASSERT_TRUE(audio->muted.contains(r2));
        EXPECT_EQ(audio->muted[r1], !c.sound);
        EXPECT_EQ(audio->muted[r2], !c.sound);
        EXPECT_EQ(player->AudioMuted(), !c.sound);
    }
    // A jump mutes at once, before the next tick.
    player->SpeedSliderChanged(playback::kNormalSpeed);
    Tick();
    // The sound must be on here, or the mute expected after the jump would prove nothing.
    ASSERT_FALSE(audio->muted[r1]);
    // Jumps from about 09:00 to 10:00, with no Tick() before the check.
    player->SetPlayerDateTime(day, 10 * 3600);
    EXPECT_TRUE(audio->muted[r1]);
    app.players().ClosePlayer(slot);
}

TEST_F(PlayerWindowEndToEndTest, TheCloseBoxEndsThePlayersSessionOnTheServer) {
    EXPECT_EQ(recordingServer->stats().connectionsOpen, 0u);
    Open();
    ASSERT_TRUE(runEventsUntil([&] { return recordingServer->stats().connectionsOpen == 1; }));
    // A text search dialog aimed at the player.
    app.tools().TextSearch().InitSearch(-1, slot, engine(2), "Till 1", 0);
    TextSearchDialog* dialog = TextSearchDialogOf(app.tools().TextSearch());
    ASSERT_NE(dialog, nullptr);

    PlayerForm* form = PlayerFormOf(*app.players().Player(slot));
    ASSERT_NE(form, nullptr);
    form->close();
    // From here on the test asks by slot and no longer uses the player or form pointers, since
    // closing may have destroyed what they point to.
    ASSERT_TRUE(runEventsUntil([&] { return app.players().Player(slot) == nullptr; }));
    ASSERT_TRUE(runEventsUntil([&] { return recordingServer->stats().connectionsOpen == 0; }))
        << recordingServer->stats().connectionsOpen << " connections still open";
    EXPECT_FALSE(app.players().IsPlayerSlotInUse(slot));
    for (std::int16_t r = 1; r <= app.receivers().LastIndex(); ++r)
        EXPECT_FALSE(app.receivers().IsReceiverInUse(r)) << r;
    // The dialog no longer searches for the gone player.
    if (TextSearchDialog* d = TextSearchDialogOf(app.tools().TextSearch())) {
        EXPECT_FALSE(d->isVisible() && d->state().TargetPlayer == slot);
    }
}

}  // namespace
}  // namespace ostrel
