// The player window as the client state runs it: receivers borrowed from the
// client state's pool and pointed at the engines of a scripted server, tiles
// on the wall, receivers and tiles given back when it closes, and a new
// stream list that leaves the tiles on their tracks.

#include "client/session/adapters/app_mod_player.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <deque>

#include "client/foundation/core/field_codec.h"
#include "client/playback/player/player_form.h"
#include "client/profiles/apply/profile_window_controls.h"
#include "client/session/state/app_mod.h"
#include "client/session/tests/support/fake_receiver.h"
#include "client/session/tests/support/stand_in_windows.h"
#include "client/session/tests/support/test_parts.h"
#include "platform/fake_session_platform.h"
#include "platform/tests/support/qt_application.h"
#include "platform/tests/support/temp_folder.h"
#include "receiver/protocol/messages.h"
#include "receiver/tests/support/sent_messages.h"

namespace ostrel {
namespace {

// One track as the scripted server lists it: the source id goes into field 2 and the engine that
// plays it into field 3. The receivers are later expected to carry the engine number, not the
// source id.
ByteString trackEntry(std::int16_t source, std::int16_t engine, ByteString name) {
    QmPFrameWriter w;
    w.addByte(1, 1);
    w.addInteger(2, source);
    w.addInteger(3, engine);
    w.addField(4, name);
    return w.frame();
}

// Field 5 holds the number of entries, and each entry is a whole frame nested in a field of its
// own from 200 up, so two tracks take fields 200 and 201.
ByteString trackList(std::vector<ByteString> entries) {
    QmPFrameWriter w;
    w.addField(1, "0006");
    w.addInteger(5, static_cast<std::int16_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i)
        w.addField(static_cast<QmPFieldId>(200 + i), entries[i]);
    return w.frame();
}

class AppModPlayerTest : public ::testing::Test {
protected:
    AppModPlayerTest() {
        // The login is filled in before a player opens, because the receivers a player borrows are
        // expected to sign in with this user name.
        app.login().SetUserName("demo");
        app.login().SetServerAddress("127.0.0.1");
        app.login().SetServerPort(8765);
    }

    static ClientWindowFactories Factories(AppModPlayerTest* self) {
        ClientWindowFactories f;
        f.player = [self] {
            PlayerWindowOptions options;
            // Each connection platform a player asks for is added at the end of the deque, so
            // platforms.back() is the newest one and the one the tests script.
            options.platform = [self] {
                self->platforms.emplace_back();
                return self->platforms.back().make();
            };
            return MakePlayerWindow(*self->appPtr, nullptr, std::move(options));
        };
        return f;
    }

    // The cast needs no check because the pool's receivers are made by the factory below, which
    // only makes fakes. Receiver numbers start at 1.
    test::FakeReceiver& Fake(std::int16_t n) {
        return static_cast<test::FakeReceiver&>(*app.receivers().Receiver(n));
    }

    // Opens a player on sources 3 and 5 and lets the server answer.
    std::int16_t OpenPlayer(std::int16_t engineBase) {
        const std::int16_t slot = app.players().CreatePlayer();
        PlayerWindow* player = app.players().Player(slot);
        player->InitPlayer(slot, "Player", "127.0.0.1", 8765, false);
        // Entry 0 of both lists is a placeholder: sources 3 and 5 become tracks 1 and 2, and the
        // lone empty path means there are no file tracks.
        player->LoadTracks({0, 3, 5}, {""});
        Serve(engineBase);
        return slot;
    }
    // Plays the server's side in the order a session needs it: connection accepted, session
    // opened, login granted, then the tracks. Source 3 gets engineBase and source 5 the number
    // after it, so 1001 gives engines 1001 and 1002.
    void Serve(std::int16_t engineBase) {
        FakeTcpClient& socket = *platforms.back().socket;
        socket.accept();
        socket.deliver(qmp::buildMessage(qmp::SessionResponse{"S"}));
        qmp::LoginResponse ok;
        ok.loginStatus = 1;
        socket.deliver(qmp::buildMessage(ok));
        socket.deliver(
            trackList({trackEntry(3, engineBase, "Cam 3"),
                       trackEntry(5, static_cast<std::int16_t>(engineBase + 1), "Cam 5")}));
    }
    // Counts the tiles that are taken; the wall numbers its tiles from 1 up to and including
    // LastTileIndex.
    std::int16_t TilesInUse() const {
        std::int16_t n = 0;
        for (std::int16_t i = 1; i <= app.monitors().wall().LastTileIndex(); ++i)
            if (!app.monitors().wall().Tile(i)->IsFree) ++n;
        return n;
    }

    test::TempFolder folder;
    // A deque, because adding at its end leaves the earlier elements where they are, and tests
    // hold references to a platform and its socket. Declared before the client state, it also
    // outlives the players that use it.
    std::deque<FakeSessionPlatform> platforms;
    // Only the address is taken here, as the client state is built after this pointer; the player
    // factory follows it later, when a player is made.
    AppMod* appPtr = &app;
    AppMod app{[] { return std::make_unique<test::FakeReceiver>(); },
               test::WithStandIns(Factories(this), app), test::TestAppParts(),
               folder.file("settings.ini")};
};

TEST_F(AppModPlayerTest, ReceiversFollowTheEnginesAndTilesOpenOnTheWall) {
    const std::int16_t slot = OpenPlayer(1001);
    PlayerWindow* player = app.players().Player(slot);
    ASSERT_NE(player, nullptr);
    auto* control = dynamic_cast<ProfilePlayerControl*>(player);
    ASSERT_NE(control, nullptr);
    for (std::int16_t i = 1; i <= 2; ++i) {
        const std::int16_t r = control->GetReceiver(i);
        ASSERT_GE(r, 1);
        EXPECT_TRUE(player->IsMyReceiver(r));
        EXPECT_EQ(app.players().FindPlayerOfReceiver(r), slot);
        // The receiver carries the engine from the track list: track 1 has 1001 and track 2 has
        // 1002, not the source ids 3 and 5.
        EXPECT_EQ(Fake(r).GetSrcID(), 1000 + i);
        EXPECT_EQ(Fake(r).connects(), 1);
        EXPECT_EQ(Fake(r).playbackMode(), 1);
        EXPECT_EQ(Fake(r).user(), "demo");
        const TSWMonitor& tile = *app.monitors().wall().Tile(i);
        // New tiles are set off from one another by 15 in both directions, so the first stands at
        // 115, 115 and the second at 130, 130.
        EXPECT_EQ(tile.Left, 100 + 15 * i);
        EXPECT_EQ(tile.Top, 100 + 15 * i);
        EXPECT_EQ(tile.Width, 320);
        EXPECT_EQ(tile.ReceiverIndex, r);
        EXPECT_EQ(tile.PlayerIndex, slot);
    }
}

TEST_F(AppModPlayerTest, ClosingReturnsReceiversAndTiles) {
    const std::int16_t slot = OpenPlayer(1001);
    ASSERT_EQ(TilesInUse(), 2);
    app.players().ClosePlayer(slot);
    EXPECT_EQ(app.players().Player(slot), nullptr);
    // Closing has to hand back both things the player took from the client state, the tiles on the
    // wall and the receivers in the pool; otherwise later players would find fewer of them free.
    EXPECT_EQ(TilesInUse(), 0);
    for (std::int16_t r = 1; r <= app.receivers().LastIndex(); ++r)
        EXPECT_FALSE(app.receivers().IsReceiverInUse(r));
    ASSERT_TRUE(test::runEventsUntil([] { return true; }));
}

TEST_F(AppModPlayerTest, ANewStreamListLeavesTheTilesOnTheirTracks) {
    const std::int16_t slot = OpenPlayer(1001);
    // The stream list releases every receiver and hands the first ones to live streams.
    app.receivers().ReleaseAllReceivers();
    // Three live streams take the receivers just released, among them those the player had been
    // using, so the player can no longer rely on its old numbers.
    for (std::int16_t id : {1, 2, 3}) {
        const std::int16_t r = app.receivers().AcquireReceiver();
        app.receivers().Receiver(r)->InitReceiver("live", id, "127.0.0.1", 8765, "demo", "");
    }
    // Tells the players that their receivers were taken from them. Each track needs a new
    // receiver, and its tile has to be pointed at that one.
    app.players().PlayersReceiversReplaced();
    auto* control = dynamic_cast<ProfilePlayerControl*>(app.players().Player(slot));
    ASSERT_NE(control, nullptr);
    for (std::int16_t i = 1; i <= 2; ++i) {
        const std::int16_t r = control->GetReceiver(i);
        // Receivers 1 to 3 now belong to the live streams, so a number up to 3 would mean the
        // player still shares one with them.
        EXPECT_GT(r, 3);
        EXPECT_EQ(app.monitors().wall().Tile(i)->ReceiverIndex, r);
    }
    // The new session brings engines again; the same receivers follow them.
    Serve(2001);
    EXPECT_EQ(Fake(control->GetReceiver(1)).GetSrcID(), 2001);
    EXPECT_EQ(TilesInUse(), 2);
}

TEST_F(AppModPlayerTest, APlayerClosedFromItsOwnTrackListGoesOnlyAfterTheHandler) {
    const std::int16_t slot = app.players().CreatePlayer();
    PlayerWindow* player = app.players().Player(slot);
    player->InitPlayer(slot, "Player", "127.0.0.1", 8765, false);
    player->LoadTracks({0, 3, 5}, {""});
    FakeSessionPlatform& platform = platforms.back();
    // The hook runs while the player is still busy with its track list, so the close arrives
    // inside the player's own handler. Destroying the window on the spot would leave that handler
    // running on a deleted object.
    platform.pump.hook = [this, slot] { app.players().ClosePlayer(slot); };
    Serve(1001);
    EXPECT_EQ(app.players().Player(slot), nullptr);
    EXPECT_EQ(TilesInUse(), 0);
    for (std::int16_t r = 1; r <= app.receivers().LastIndex(); ++r)
        EXPECT_FALSE(app.receivers().IsReceiverInUse(r));
}

TEST_F(AppModPlayerTest, TheCloseCommandDuringTheTrackListsYieldClosesOnceAfterTheHandler) {
    const std::int16_t slot = app.players().CreatePlayer();
    PlayerWindow* player = app.players().Player(slot);
    player->InitPlayer(slot, "Player", "127.0.0.1", 8765, false);
    player->LoadTracks({0, 3, 5}, {""});
    PlayerForm* form = PlayerFormOf(*player);
    ASSERT_NE(form, nullptr);
    FakeSessionPlatform& platform = platforms.back();
    bool once = false;
    platform.pump.hook = [&] {
        // The hook pumps events itself and can be reached again from there or at a later yield;
        // the flag keeps the menu command to a single trigger.
        if (once) return;
        once = true;
        // The player's own menu, while its track list yields: the close
        // runs from the event loop, inside the yield.
        form->action("MClose")->trigger();
        // The menu command only queues the close. Pumping here makes it run inside the yield
        // rather than after the track list is done, which is the case under test.
        QCoreApplication::processEvents();
    };
    Serve(1001);
    EXPECT_EQ(app.players().Player(slot), nullptr);
    EXPECT_EQ(TilesInUse(), 0);
    for (std::int16_t r = 1; r <= app.receivers().LastIndex(); ++r) {
        EXPECT_FALSE(app.receivers().IsReceiverInUse(r));
        // An upper bound and not an equality, since a receiver in the pool that was never lent out
        // has no release at all. Two would mean that the menu's close and the delayed one both
        // gave it back.
        EXPECT_LE(Fake(r).releases(), 1) << "receiver " << r << " returned once";
    }
    ASSERT_TRUE(test::runEventsUntil([] { return true; }));
}

TEST_F(AppModPlayerTest, TheWallsCallsReachTheSearchesAndThePosition) {
    ClientSettings changed = app.settings().Values();
    // Noise 12 and trigger 34 are two different values so that they can be told apart in the
    // search request, where they come back as the single bytes 0x0C and 0x22.
    changed.PlaybackMDNoise = 12;
    changed.PlaybackMDTrigger = 34;
    app.settings().SetValues(changed);
    const std::int16_t slot = OpenPlayer(1001);
    FakeTcpClient& socket = *platforms.back().socket;
    socket.deliver(qmp::buildMessage(qmp::GraphResponse{}));
    // Empties the record of what was sent so far, so that the count of one message further down
    // covers the search alone.
    socket.takeSent();
    PlayerWindow* player = app.players().Player(slot);
    auto* control = dynamic_cast<ProfilePlayerControl*>(player);
    ASSERT_NE(control, nullptr);

    // The event list sets the time; the player ends paused there.
    double date = 0, seconds = 0;
    player->GetPlayerDateTime(date, seconds);
    // The date read just before is passed back unchanged, so only the time of day moves, to 3600
    // seconds or one hour.
    player->SetPlayerDateTime(date, 3600);
    player->GetPlayerDateTime(date, seconds);
    EXPECT_DOUBLE_EQ(seconds, 3600);

    // A skin button's next-frame search on the clicked tile's track.
    player->SetActiveReceiver(control->GetReceiver(2));
    player->SearchButtonClick(2);
    const std::vector<test::Sent> sent = test::parseAll(socket.takeSent());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, "0023");
    EXPECT_EQ(sent[0].fields.at(5), CommonLib::IntegerToStr(1002));
    EXPECT_EQ(sent[0].fields.at(15), ByteString(1, '\x0C'));
    EXPECT_EQ(sent[0].fields.at(16), ByteString(1, '\x22'));
    // The position set above travels with the search: 3600 seconds appear as 10000000 in the first
    // four bytes of the field.
    EXPECT_EQ(sent[0].fields.at(2).substr(0, 4), CommonLib::LongToStr(10000000));

    // A profile's text-search lock and live mode reach the player.
    control->SetTSLock(2);
    EXPECT_EQ(player->GetTSLock(), 2);
    // The player was initialised with live off, and the profile side must see the same.
    EXPECT_FALSE(control->GetLiveMode());

    // The text search dialog's filter and search.
    socket.deliver(qmp::buildMessage(qmp::SearchResponse{}));
    player->SetTextSearchFilter("Receipts", "RCPT", true, false);
    player->SearchTextButtonClick(false, true);
    const std::vector<test::Sent> text = test::parseAll(socket.takeSent());
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0].code, "0026");
    // The request carries the filter's definition, RCPT, and not the name Receipts it is listed
    // under. It goes to engine 1002, as track 2 is still the active one.
    EXPECT_EQ(text[0].fields.at(10), "RCPT");
    EXPECT_EQ(text[0].fields.at(5), CommonLib::IntegerToStr(1002));
}

}  // namespace
}  // namespace ostrel
