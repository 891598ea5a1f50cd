// A player window against the bundled recording server, offscreen: its
// session logs in on the real sockets, asks for its tracks, points receivers
// of the client state's pool at the engines, and after the server closes the
// connection gets new engines on the same receivers.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QPushButton>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "client/playback/player/player_form.h"
#include "client/playback/setup/player_tool_dialog.h"
#include "client/profiles/apply/profile_window_controls.h"
#include "client/session/adapters/app_mod_player.h"
#include "client/session/adapters/app_mod_player_tool.h"
#include "client/session/state/app_mod.h"
#include "client/session/tests/support/fake_receiver.h"
#include "client/session/tests/support/stand_in_windows.h"
#include "client/session/tests/support/test_parts.h"
#include "platform/tests/support/bundled_server.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/scoped_env.h"
#include "platform/tests/support/temp_folder.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;

// A user whose every connection the server closes after its third message:
// session answer, login answer, track list.
constexpr char kFlakyUser[] = R"(
[user flaky]
password_sha1 = 89E495E7941CF9E40E6980D14A16BF023CCD4C91
rights = 367
faults = close-after:3
)";

// Today's 08:00 recording of source 1, as the demo archive names it.
ByteString todaysFirstFile() {
    // The format gives the month one hex digit and the day two decimal ones: 5 November becomes
    // "001B0508.AVI". That is 12 characters and the terminator, so 16 bytes hold any date.
    const QDate today = QDate::currentDate();
    char name[16];
    std::snprintf(name, sizeof name, "001%X%02d08.AVI", today.month(), today.day());
    return ByteString("SRC\\Entrance\\") + name;
}

// Shared ground for the tests: one server process, one client state whose receivers are fakes, and
// real player and tool windows. A test opens a player and then has to run events until its
// receivers are pointed, because login and track list arrive over sockets.
class PlayerEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The extra user is appended to the shipped configuration, so "demo" and "flaky" exist
        // side by side. The skip returns from here before the login is filled in, and the test
        // body does not run.
        if (!server.startWithConfig(test::BundledServer::shippedConfig() + kFlakyUser))
            GTEST_SKIP() << "the recording-server program is not built";
        // Address, port and password are the same for each test. The user name is left open
        // because it decides whether the server keeps the connection.
        app.login().SetServerAddress("127.0.0.1");
        app.login().SetServerPort(server.port());
        app.login().SetPasswordHash(PWHash::fromPassword("demo"));
    }

    // The lambdas keep only the fixture pointer and reach for app when a window is made. That
    // matters because this runs inside app's own initializer, before app is built.
    static ClientWindowFactories Factories(PlayerEndToEndTest* self) {
        ClientWindowFactories f;
        f.player = [self] {
            PlayerWindowOptions options;
            // Timeouts cut to a twentieth keep the wait for new engines short.
            options.timeouts = PlayerTimeouts{}.scaled(0.05);
            return MakePlayerWindow(self->app, nullptr, std::move(options));
        };
        f.playerTool = [self] { return MakePlayerToolWindow(self->app, nullptr, nullptr); };
        return f;
    }

    // The user name has to be set before the player starts its session. Element 0 of both lists is
    // a filler, since tracks count from 1: sources 1 and 2 plus one file make the three tracks
    // that the loops below expect. The slot comes back before any receiver is pointed.
    std::int16_t OpenPlayer(const char* user) {
        app.login().SetUserName(user);
        const std::int16_t slot = app.players().CreatePlayer();
        PlayerWindow* player = app.players().Player(slot);
        player->InitPlayer(slot, "Player", "127.0.0.1", server.port(), false);
        player->LoadTracks({0, 1, 2}, {"", todaysFirstFile()});
        return slot;
    }
    // The slot must hold an open player, as the cast result is dereferenced unchecked.
    ProfilePlayerControl& Control(std::int16_t slot) {
        return *dynamic_cast<ProfilePlayerControl*>(app.players().Player(slot));
    }
    // The static cast holds because the factory given to app makes nothing but FakeReceiver. The
    // index must name an existing receiver.
    test::FakeReceiver& Fake(std::int16_t r) {
        return static_cast<test::FakeReceiver&>(*app.receivers().Receiver(r));
    }
    // Used as a polling condition, so it must cope with a half-open player: an index below 1 means
    // the track has no receiver yet, and it is tested before Fake() may use it.
    bool AllPointed(std::int16_t slot) {
        for (std::int16_t i = 1; i <= 3; ++i) {
            const std::int16_t r = Control(slot).GetReceiver(i);
            if (r < 1 || Fake(r).connects() == 0) return false;
        }
        return true;
    }

    // Members are destroyed in reverse order, so app and its windows go while the server and the
    // folder of its configuration file still exist.
    test::TempFolder folder;
    test::BundledServer server;
    AppMod app{[] { return std::make_unique<test::FakeReceiver>(); },
               test::WithStandIns(Factories(this), app), test::TestAppParts(),
               folder.file("Ostrel2.conf")};
};

TEST_F(PlayerEndToEndTest, ReceiversFollowTheEnginesAndGoBackWhenThePlayerCloses) {
    const std::int16_t slot = OpenPlayer("demo");
    ASSERT_TRUE(test::runEventsUntil([&] { return AllPointed(slot); }));
    // A set drops duplicates, so a size of 3 at the end proves that no two tracks share an engine.
    std::set<std::int16_t> engines;
    for (std::int16_t i = 1; i <= 3; ++i) {
        const std::int16_t r = Control(slot).GetReceiver(i);
        EXPECT_GT(Fake(r).GetSrcID(), 10) << "an engine, never a configured source";
        EXPECT_EQ(Fake(r).playbackMode(), 1);
        engines.insert(Fake(r).GetSrcID());
        const TSWMonitor& tile = *app.monitors().wall().Tile(i);
        // Tiles cascade by 15 pixels: 115, 130 and 145 for tracks 1 to 3.
        EXPECT_EQ(tile.Left, 100 + 15 * i);
        EXPECT_EQ(tile.Top, 100 + 15 * i);
        EXPECT_EQ(tile.ReceiverIndex, r);
    }
    EXPECT_EQ(engines.size(), 3u);
    EXPECT_EQ(Fake(Control(slot).GetReceiver(1)).GetSrcName(), "Entrance");
    // The file's recording day became the player's day.
    double date = 0, seconds = 0;
    app.players().Player(slot)->GetPlayerDateTime(date, seconds);
    // Dates are day counts from 30 December 1899, so 1 January 1900 would be 2.
    EXPECT_EQ(date, static_cast<double>(QDate(1899, 12, 30).daysTo(QDate::currentDate())));

    // Closing takes effect at once: receivers and tiles are checked without running events in
    // between.
    app.players().ClosePlayer(slot);
    for (std::int16_t r = 1; r <= app.receivers().LastIndex(); ++r)
        EXPECT_FALSE(app.receivers().IsReceiverInUse(r));
    for (std::int16_t i = 1; i <= app.monitors().wall().LastTileIndex(); ++i)
        EXPECT_TRUE(app.monitors().wall().Tile(i)->IsFree);
}

TEST_F(PlayerEndToEndTest, AClosedConnectionBringsNewEnginesOnTheSameReceivers) {
    const std::int16_t slot = OpenPlayer("flaky");
    ASSERT_TRUE(test::runEventsUntil([&] { return AllPointed(slot); }));
    const std::int16_t r1 = Control(slot).GetReceiver(1);
    const std::int16_t firstEngine = Fake(r1).GetSrcID();
    // r1 was read before the reconnect, so this wait ends only if the new engine lands on that
    // same receiver.
    ASSERT_TRUE(test::runEventsUntil([&] { return Fake(r1).GetSrcID() != firstEngine; }));
    EXPECT_EQ(Control(slot).GetReceiver(1), r1);
    EXPECT_GT(Fake(r1).GetSrcID(), 10);
    // At least two, not exactly two: this user's new connections are closed as well, so further
    // rounds may already have happened.
    EXPECT_GE(Fake(r1).connects(), 2);
    std::int16_t tiles = 0;
    for (std::int16_t i = 1; i <= app.monitors().wall().LastTileIndex(); ++i)
        if (!app.monitors().wall().Tile(i)->IsFree) ++tiles;
    EXPECT_EQ(tiles, 3);  // no second set of monitors
}

TEST_F(PlayerEndToEndTest, TheSetupDialogOpensAPlayerOfALiveSourceAndItsCloseBoxLeavesNothing) {
    app.login().SetUserName("demo");
    // The live stream of Entrance, as the wall would hold it.
    const std::int16_t live =
        app.receivers().TakeReceiverFor("Entrance", 1, "127.0.0.1", server.port());
    ASSERT_GE(live, 1);
    app.tools().PlayerTool().Switch(0);
    PlayerToolDialog* dialog = PlayerToolDialogOf(app.tools().PlayerTool());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->state().players.empty());
    // click() runs the handler before it returns, so the dialog's state can be checked on the next
    // line.
    dialog->findChild<QPushButton*>("newPlayerButton")->click();  // New
    ASSERT_EQ(dialog->state().players.size(), 1u);
    const std::int16_t slot = app.players().PlayerIndexAtOrdinal(1);
    EXPECT_EQ(dialog->state().name, "Player " + ByteString(std::to_string(slot)));
    dialog->findChild<QPushButton*>("addTrackButton")->click();  // Add
    ASSERT_EQ(dialog->state().sources, (std::vector<ByteString>{"Entrance"}));
    dialog->findChild<QComboBox*>("sourceCombo")->setCurrentIndex(0);  // Entrance
    dialog->ApplyClick();
    EXPECT_FALSE(dialog->state().applyEnabled);

    const auto pointed = [&] {
        const std::int16_t r = Control(slot).GetReceiver(1);
        // The live receiver is ruled out, since playback must get a receiver of its own.
        return r >= 1 && r != live && Fake(r).connects() > 0;
    };
    ASSERT_TRUE(test::runEventsUntil(pointed));
    const std::int16_t r = Control(slot).GetReceiver(1);
    EXPECT_GT(Fake(r).GetSrcID(), 10) << "an engine of the server";
    // The tile is looked up by its player, with -1 standing for none found, so the test doesn't
    // depend on which tile was free.
    std::int16_t tile = -1;
    for (std::int16_t i = 1; i <= app.monitors().wall().LastTileIndex(); ++i)
        if (!app.monitors().wall().Tile(i)->IsFree &&
            app.monitors().wall().Tile(i)->PlayerIndex == slot)
            tile = i;
    ASSERT_GE(tile, 1);
    const TSWMonitor& t = *app.monitors().wall().Tile(tile);
    // The first track's place in the cascade, 100 + 15 * 1.
    EXPECT_EQ(t.Left, 115);
    EXPECT_EQ(t.Top, 115);
    EXPECT_EQ(t.Width, 320);
    EXPECT_EQ(t.Height, 240);
    EXPECT_EQ(t.ReceiverIndex, r);

    // The close box: the slot empties from the event loop, and only the
    // live receiver stays.
    PlayerFormOf(*app.players().Player(slot))->close();
    ASSERT_TRUE(test::runEventsUntil([&] { return app.players().Player(slot) == nullptr; }));
    // The expected value is itself a comparison: true for the live receiver's index, false for the
    // others.
    for (std::int16_t n = 1; n <= app.receivers().LastIndex(); ++n)
        EXPECT_EQ(app.receivers().IsReceiverInUse(n), n == live) << n;
    for (std::int16_t i = 1; i <= app.monitors().wall().LastTileIndex(); ++i)
        EXPECT_TRUE(app.monitors().wall().Tile(i)->IsFree);
    EXPECT_TRUE(dialog->state().players.empty());
}

}  // namespace
}  // namespace ostrel
