// The player's session and tracks against a scripted server: the receive
// pass over the shared frame layer, the handshake and its failures, the
// track creation request, the track list and the receivers it points, the
// monitors, and a close from inside the track list.

#include "client/playback/player/player_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "client/foundation/core/field_codec.h"
#include "client/playback/tests/support/fake_player_host.h"
#include "client/playback/tests/support/player_fixture.h"
#include "platform/fake_session_platform.h"
#include "receiver/protocol/messages.h"
#include "receiver/tests/support/sent_messages.h"

namespace ostrel {
namespace {

using namespace std::chrono_literals;
using testing::engineEntry;
using testing::FakeMonitor;
using testing::FakePlayerHost;
using testing::FakePlayerView;
using testing::FakePooledReceiver;
using testing::frame;
using testing::loginAnswer;
using testing::PlayerTest;
using testing::trackEntry;
using testing::trackList;

using test::parseAll;
using test::Sent;

// --- the receive pass over the shared frame layer ------------------------------------

TEST_F(PlayerTest, AFrameSplitAtEveryByteIsHandledAtItsLastByte) {
    // The fixture has already connected and sent the session request, so the player now waits in
    // state 10 and a session response is the answer it expects.
    toSessionRequested();
    const ByteString answer = qmp::buildMessage(qmp::SessionResponse{"S-77"});
    // The bound leaves out the last byte, so each pass sees a proper prefix of the frame. For a
    // 20-byte answer, bytes 0 to 18 go in here one by one, and byte 19 alone must complete it. The
    // assert stops at the first prefix that is handled too early.
    for (std::size_t i = 0; i + 1 < answer.size(); ++i) {
        socket().deliver(answer.substr(i, 1));
        ASSERT_EQ(player->State(), PlayerState::PlayerSessionRequested) << "byte " << i;
    }
    socket().deliver(answer.substr(answer.size() - 1));
    EXPECT_EQ(player->State(), PlayerState::PlayerLoginRequested);
    EXPECT_EQ(player->SessionID(), "S-77");
    // An incomplete frame ends a pass silently.
    for (const std::string& line : host.log)
        EXPECT_EQ(line.find("ProcessInput="), std::string::npos);
}

TEST_F(PlayerTest, SeveralFramesInOneReadAreAllHandledInOrderAndUnknownCodesSkipped) {
    toSessionRequested();
    // The login answer is valid only after the session response has moved the player to the login
    // state. Handling all three frames in one pass therefore also shows that each frame sees the
    // state left by the one before it. Code 0099 has no handler and must not stop the pass.
    const ByteString bytes = frame({{1, "0099"}, {2, "x"}}) +
                             qmp::buildMessage(qmp::SessionResponse{"S-1"}) +
                             loginAnswer(ByteString(1, '\x01'));
    socket().deliver(bytes);
    EXPECT_EQ(player->State(), PlayerState::PlayerTracksRequested);
    const auto sent = parseAll(socket().takeSent());
    // Two requests went out during the one read: the login that the session response caused, then
    // the track creation that the accepted login caused. The unknown frame got no reply.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].code, "0012");
    EXPECT_EQ(sent[1].code, "0005");
    EXPECT_EQ(player->ReceiveBufferSize(), 0u);
}

TEST_F(PlayerTest, ADroppedFrameIsLoggedAndThePassGoesOnWithTheNextFrame) {
    toSessionRequested();
    ByteString bad = qmp::buildMessage(qmp::SessionResponse{"S-bad"});
    bad.back() = '\x01';  // neither ',' nor the XOR of the frame
    // Both frames arrive in one read, so S-good can be reached only if the pass steps over the
    // whole length of the bad frame and carries on behind it.
    socket().deliver(bad + qmp::buildMessage(qmp::SessionResponse{"S-good"}));
    EXPECT_TRUE(host.logged("5 Player(1) - ProcessInput=4"));
    EXPECT_EQ(player->SessionID(), "S-good");
    EXPECT_EQ(player->State(), PlayerState::PlayerLoginRequested);
}

TEST_F(PlayerTest, ABrokenStreamEmptiesTheBufferDisconnectsAndReconnectsAfterThePause) {
    toSessionRequested();
    ByteString broken = qmp::buildMessage(qmp::SessionResponse{"S-1"});
    // Damage to the first byte differs from damage to the last one in the test above: there a
    // single frame was lost, here the stream can't be followed any more, so the buffered bytes go
    // and the connection with them.
    broken[0] = '\x07';
    // Taken before the break, so the count at the end covers both the disconnect and the timer.
    // Exactly one more connect means the break itself did not try again at once.
    const int connects = socket().connectCalls;
    socket().deliver(broken);
    EXPECT_EQ(player->State(), PlayerState::PlayerDisconnected);
    EXPECT_EQ(player->ReceiveBufferSize(), 0u);
    EXPECT_TRUE(timer().armedWith(5000ms));
    ASSERT_TRUE(timer().fire());
    EXPECT_EQ(player->State(), PlayerState::PlayerConnecting);
    EXPECT_EQ(socket().connectCalls, connects + 1);
}

TEST_F(PlayerTest, DataArrivingWhileClosingIsKeptButNotProcessed) {
    toSessionRequested();
    // Unload(false) leaves the player object in place, which the checks below need. Unload(true)
    // would end with the slot emptied.
    player->Unload(false);
    socket().deliver(qmp::buildMessage(qmp::SessionResponse{"S-1"}));
    // The bytes are still stored, but no handler runs for them: neither the log line nor a login
    // request appears.
    EXPECT_GT(player->ReceiveBufferSize(), 0u);
    EXPECT_FALSE(host.logged("3 Player(1) - SessionResponse received."));
    EXPECT_TRUE(socket().takeSent().empty());
}

// --- the handshake ------------------------------------------------------------------------

TEST_F(PlayerTest, HandshakeLogsAndCreatesTracksWithTheLoginDigest) {
    toSessionRequested();
    socket().deliver(qmp::buildMessage(qmp::SessionResponse{"S-1"}));
    const auto login = parseAll(socket().takeSent());
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(login[0].fields.at(2), "admin");
    // The digest depends on the session ID just received, so the login can't be built before the
    // session response is in.
    EXPECT_EQ(login[0].fields.at(3), LoginDigest("S-1", host.hash));
    // Each request arms its own time-out: 5000 ms while waiting for the login answer, 10000 ms for
    // the track list.
    EXPECT_TRUE(timer().armedWith(5000ms));
    socket().deliver(loginAnswer(ByteString(1, '\x01')));
    EXPECT_TRUE(host.logged("3 Player(1) - Login accepted."));
    EXPECT_TRUE(host.logged("3 Player(1) - Sending CREATE_TRACKS request..."));
    EXPECT_TRUE(timer().armedWith(10000ms));
}

TEST_F(PlayerTest, AnEmptySessionIdIsOnlyLoggedAndTheTimeOutReconnects) {
    toSessionRequested();
    // The frame is built by hand with an empty field 2. The player logs it but changes neither
    // state nor timer, so the time-out of the session request is still running and is what gets it
    // out of this state.
    socket().deliver(frame({{1, "0011"}, {2, ""}}));
    EXPECT_TRUE(host.logged("10 Player(1) - Invalid SessionID received."));
    EXPECT_EQ(player->State(), PlayerState::PlayerSessionRequested);
    ASSERT_TRUE(timer().fire());
    EXPECT_EQ(player->State(), PlayerState::PlayerDisconnected);
    // The first firing drops the connection and arms the pause, and the second ends the pause and
    // connects.
    ASSERT_TRUE(timer().fire());
    EXPECT_EQ(player->State(), PlayerState::PlayerConnecting);
}

TEST_F(PlayerTest, LoginStatusOfTwoBytesIsInvalidNotRejected) {
    toLoginRequested();
    // The length is given because the second byte is zero and would otherwise end the literal. The
    // first byte alone would mean accepted, so this shows that the size of the status is checked
    // before its value.
    socket().deliver(loginAnswer(ByteString("\x01\x00", 2)));
    EXPECT_TRUE(host.logged("10 Player(1) - Invalid LoginResponse received."));
    EXPECT_FALSE(host.logged("10 Player(1) - Login rejected."));
    socket().deliver(
        frame({{1, "0013"}, {4, ByteString(1, '\x00')}}));  // wrong state now? no: still 11
    EXPECT_TRUE(host.logged("10 Player(1) - Login rejected."));
    // A rejection does not move the state either. The player stays at 11 until the time-out
    // disconnects it.
    EXPECT_EQ(player->State(), PlayerState::PlayerLoginRequested);
}

TEST_F(PlayerTest, AnswersInTheWrongStateAreLoggedAndDropped) {
    toSessionRequested();
    // Both answers are well formed but come too early, while the player is at 10. They are dropped
    // rather than kept for later, so the handshake below still has to run in its normal order.
    socket().deliver(loginAnswer(ByteString(1, '\x01')));
    socket().deliver(threeTracks());
    EXPECT_TRUE(host.logged("10 Player(1) - ProcessLoginResponse at wrong State=10"));
    EXPECT_TRUE(host.logged("10 Player(1) - ProcessTrackInfo at invalid State=10"));
    socket().deliver(qmp::buildMessage(qmp::SessionResponse{"S-1"}));
    // The first response moved the player to 11, so the second is out of place. It must not
    // replace the ID, since the login digest already sent was made from S-1.
    socket().deliver(qmp::buildMessage(qmp::SessionResponse{"S-2"}));
    EXPECT_TRUE(host.logged("10 Player(1) - ProcessSessionResponse at wrong State=11"));
    EXPECT_EQ(player->SessionID(), "S-1");
}

TEST_F(PlayerTest, AConnectEventAfterLeavingConnectingIsLoggedAndTheSocketClosed) {
    open();
    ASSERT_EQ(player->State(), PlayerState::PlayerConnecting);
    ASSERT_TRUE(timer().fire());  // the connect time-out
    ASSERT_EQ(player->State(), PlayerState::PlayerDisconnected);
    const int closes = socket().closeCalls;
    // The connect succeeds after the player has given up on it. Closing the socket keeps a
    // connection from staying open that no state of the player belongs to, and nothing is sent on
    // it.
    socket().accept();
    EXPECT_TRUE(host.logged("10 Player(1) - Invalid state at WinSock1.Connect(). State=1"));
    EXPECT_EQ(socket().closeCalls, closes + 1);
    EXPECT_TRUE(socket().takeSent().empty());
}

TEST_F(PlayerTest, TimeOutActionsFollowTheState) {
    // One row for each state with a running timer. The reach function drives the fixture into that
    // state, and expected is the state after the timer has fired once.
    struct Case {
        const char* name;
        std::function<void(PlayerTest&)> reach;
        PlayerState expected;
    };
    const std::vector<Case> cases = {
        {"connecting", [](PlayerTest& t) { t.open(); }, PlayerState::PlayerDisconnected},
        {"session", [](PlayerTest& t) { t.toSessionRequested(); }, PlayerState::PlayerDisconnected},
        {"login", [](PlayerTest& t) { t.toLoginRequested(); }, PlayerState::PlayerDisconnected},
        {"tracks", [](PlayerTest& t) { t.toTracksRequested(); }, PlayerState::PlayerDisconnected},
        {"disconnected",
         [](PlayerTest& t) {
             t.toSessionRequested();
             // A close by the server leads to the same pause as a time-out, so this row starts in
             // Disconnected and its timer leads to a new connect.
             t.socket().closeFromServer();
         },
         PlayerState::PlayerConnecting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh player for each row.
        restart();
        c.reach(*this);
        ASSERT_TRUE(timer().fire());
        EXPECT_EQ(player->State(), c.expected);
        // Every row that ends disconnected must also have the 5000 ms pause armed, or the player
        // would stay there for good.
        if (c.expected == PlayerState::PlayerDisconnected) {
            EXPECT_TRUE(timer().armedWith(5000ms));
        }
    }
}

TEST_F(PlayerTest, AnIdlePlayerArmsNoTimer) {
    // InitPlayer alone does not connect. Connecting begins when tracks are loaded or reloaded.
    player->InitPlayer(1, "Player 1", "127.0.0.1", 8765, false);
    EXPECT_FALSE(timer().isEnabled());
    EXPECT_EQ(player->State(), PlayerState::PlayerIdle);
    EXPECT_EQ(socket().connectCalls, 0);
}

TEST_F(PlayerTest, ASendWhileNotConnectedIsLoggedAndReconnects) {
    toReady();
    // The socket is closed without a close event, so the player still believes it is ready. The
    // send has to look at the socket itself to find out.
    socket().setState(SocketState::Closed);
    const int connects = socket().connectCalls;
    player->SendFrameRequest(20261217, 120000000, 0);
    EXPECT_TRUE(host.logged("10 Player(1) - WinSock1.State=0 at SendData()."));
    // No timer is fired in between: this path connects at once and does not wait for the 5000 ms
    // pause.
    EXPECT_EQ(socket().connectCalls, connects + 1);
}

TEST_F(PlayerTest, CreateTracksCarriesSourceIdsAndCountedFilePaths) {
    struct Case {
        // Element 0 of both vectors is a placeholder, because tracks count from 1. {0, 3, 5}
        // therefore means the two sources 3 and 5.
        std::vector<std::int16_t> sources;
        std::vector<ByteString> files;
        // Source ids are packed as two bytes each, low byte first, so 3 and 5 give 03 00 05 00.
        // File paths each carry a two-byte length in front: "a.qav" takes 2 + 5 bytes and "bc" 2 +
        // 2, 11 in all. The literals need explicit lengths because of the zero bytes.
        ByteString field2;
        ByteString field3;
    };
    const std::vector<Case> cases = {
        {{0, 3, 5}, {""}, ByteString("\x03\x00\x05\x00", 4), ""},
        {{0},
         {"", "a.qav", "bc"},
         "",
         ByteString("\x05\x00"
                    "a.qav"
                    "\x02\x00"
                    "bc",
                    11)},
        {{0, 7}, {"", "x"}, ByteString("\x07\x00", 2), ByteString("\x01\x00x", 3)},
    };
    for (const Case& c : cases) {
        // The same player is initialised again for each row, so this also shows that tracks of an
        // earlier row don't leak into the next request.
        player->InitPlayer(1, "P", "127.0.0.1", 8765, false);
        player->LoadTracks(c.sources, c.files);
        socket().accept();
        socket().deliver(qmp::buildMessage(qmp::SessionResponse{"S"}));
        socket().deliver(loginAnswer(ByteString(1, '\x01')));
        const auto sent = parseAll(socket().takeSent());
        ASSERT_FALSE(sent.empty());
        // The session and login requests are in the same batch, so the track creation request is
        // the last one.
        const Sent& create = sent.back();
        ASSERT_EQ(create.code, "0005");
        // Both fields must be present even when a row has no sources or no files. An empty list is
        // sent as an empty field, not left out.
        ASSERT_TRUE(create.fields.count(2) && create.fields.count(3));
        EXPECT_EQ(create.fields.at(2), c.field2);
        EXPECT_EQ(create.fields.at(3), c.field3);
    }
}

TEST_F(PlayerTest, FrameRequestCarriesThePositionAndTheIntervalOnlyWhenNotZero) {
    toReady();
    socket().takeSent();
    // Armed by hand so that the last check means something: a timer that was off anyway could not
    // show that sending a frame request turns it off.
    timer().arm(30000ms);
    player->SendFrameRequest(20261217, 123000000, 0);
    player->SendFrameRequest(20261217, 123000000, -250);
    const auto sent = parseAll(socket().takeSent());
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].code, "0007");
    EXPECT_EQ(sent[0].fields.at(2), TimeDatePairToBinary(DateTimeCodes{20261217, 123000000}));
    // An interval of zero is expressed by leaving field 4 out, while -250 is sent as text with its
    // sign.
    EXPECT_EQ(sent[0].fields.count(4), 0u);
    EXPECT_EQ(sent[1].fields.at(4), CommonLib::LongToStr(-250));
    EXPECT_FALSE(timer().isEnabled());  // sent with no time-out
}

// --- the track table ----------------------------------------------------------------------

TEST(PlayerTrackTableTest, SerialNumbersWrapFrom999ToZero) {
    PlayerTrackTable t;
    // The serials run from 1, so 999 tracks use up 1 to 999. The next gets 0 and the one after it
    // gets 1 again, which means that a serial is not unique in a table this large.
    for (int i = 1; i <= 999; ++i) t.AddTrack();
    EXPECT_EQ(t.GetTrackID(999), 999);
    EXPECT_EQ(t.GetTrackID(t.AddTrack()), 0);
    EXPECT_EQ(t.GetTrackID(t.AddTrack()), 1);
}

TEST(PlayerTrackTableTest, GettersOutsideTheTableGiveTheirDefaults) {
    PlayerTrackTable t;
    t.AddTrack();
    // With one track in the table, 0 and 2 are the indexes just outside it on either side, and -1
    // is what a failed lookup returns.
    for (std::int16_t index : {0, 2, -1}) {
        EXPECT_EQ(t.GetTrackType(index), 0);
        EXPECT_EQ(t.GetTrackID(index), -1);
        EXPECT_EQ(t.GetTrackSrcID(index), -1);
        EXPECT_EQ(t.GetTrackFilePath(index), "");
    }
    // Setters outside the table do nothing. Track 1 keeps its source id of -1, so the write was
    // not redirected to a neighbour.
    t.SetTrackAsSrc(0, 9);
    t.SetTrackAsFile(2, "x");
    EXPECT_EQ(t.GetTrackSrcID(1), -1);
}

TEST(PlayerTrackTableTest, LoadPutsSourcesFirstThenFiles) {
    PlayerTrackTable t;
    // Load replaces what is there: this track is gone afterwards, and the serials start again at
    // 1.
    t.AddTrack();
    t.Load({0, 3, 5}, {"", "f.qav"});
    ASSERT_EQ(t.Count(), 3);
    EXPECT_EQ(t.GetTrackType(1), kSourceTrack);
    EXPECT_EQ(t.GetTrackSrcID(2), 5);
    EXPECT_EQ(t.GetTrackType(3), kFileTrack);
    EXPECT_EQ(t.GetTrackFilePath(3), "f.qav");
    EXPECT_EQ(t.GetTrackSrcID(3), -1);
    EXPECT_EQ(t.GetTrackID(1), 1);
    EXPECT_EQ(t.GetTrackID(3), 3);
    // A file is matched by path alone. The source id passed is 0 while the track holds -1, and it
    // is still found. The path comparison is case-sensitive, and an unknown type matches nothing
    // even if the source id exists.
    EXPECT_EQ(t.FindTrack(2, 0, "f.qav"), 3);
    EXPECT_EQ(t.FindTrack(2, 0, "F.qav"), -1);
    EXPECT_EQ(t.FindTrack(7, 3, ""), -1);
}

TEST_F(PlayerTest, DeleteTrackMovesTracksButEngineIdsStayByPosition) {
    toReady();
    // Source 5 moves from position 2 to 1 and takes its serial 2 along.
    player->DeleteTrack(1);
    ASSERT_EQ(player->GetTrackCount(), 2);
    EXPECT_EQ(player->GetTrackID(1), 2);
    EXPECT_EQ(player->GetTrackSrcID(1), 5);
    EXPECT_EQ(player->GetTrackType(2), kFileTrack);
    // Engine ids do not move with the tracks. Source 5 was on engine 1002 at position 2, but
    // position 1 still reads 1001 after the delete.
    EXPECT_EQ(player->Tracks().at(1)->EngineSourceID, 1001);
    EXPECT_EQ(player->Tracks().at(2)->EngineSourceID, 1002);
}

// --- the track list -----------------------------------------------------------------------

TEST_F(PlayerTest, TrackListPointsReceiversAtEnginesAndOpensStaggeredTiles) {
    toReady();
    ASSERT_EQ(player->GetMyReceiverCount(), 3);
    const std::vector<std::int16_t> engines = {1001, 1002, 1003};
    const std::vector<ByteString> names = {"Cam 3", "Cam 5", "day1"};
    for (std::int16_t i = 1; i <= 3; ++i) {
        const FakePooledReceiver& r = host.at(player->GetReceiver(i));
        EXPECT_EQ(r.srcId, engines[static_cast<std::size_t>(i - 1)]);
        EXPECT_EQ(r.name, names[static_cast<std::size_t>(i - 1)]);
        EXPECT_EQ(r.connects, 1);
        EXPECT_EQ(r.playbackMode, kPlaybackPositioned);
        EXPECT_EQ(r.address, "127.0.0.1");
        EXPECT_TRUE(r.muted);
        EXPECT_EQ(player->Tracks().at(i)->EngineSourceID, engines[static_cast<std::size_t>(i - 1)]);
    }
    // Slot 0 of the monitor list is unused, so three open monitors make a size of 4. The receiver
    // pool counts from 1 in the same way.
    ASSERT_EQ(host.monitors.size(), 4u);
    for (std::int16_t m = 1; m <= 3; ++m) {
        const FakeMonitor& mon = host.monitor(m);
        // Each tile is shifted by 15 in both directions so that none fully covers another: monitor
        // 1 sits at 115, monitor 3 at 145.
        EXPECT_EQ(mon.rect, (TileRect{100 + 15 * m, 100 + 15 * m, 320, 240}));
        EXPECT_EQ(mon.name, "Monitor " + std::to_string(m));
        EXPECT_EQ(mon.receiver, player->GetReceiver(m));
        EXPECT_EQ(mon.playerIndex, 1);
    }
    EXPECT_EQ(view.selector, names);
    EXPECT_EQ(view.selected, 0);
    EXPECT_EQ(player->State(), PlayerState::PlayerReady);
    EXPECT_TRUE(view.controlsEnabled);
}

TEST_F(PlayerTest, AFileTrackAheadOfSourceTracksGetsItsOwnEntryReceiverAndMonitor) {
    // The table holds the file first; the server lists the sources first.
    player->InitPlayer(1, "Player 1", "127.0.0.1", 8765, false);
    for (int i = 0; i < 3; ++i) player->AddTrack();
    player->SetTrackAsFile(1, "arch/day1.qav");
    player->SetTrackAsSrc(2, 3);
    player->SetTrackAsSrc(3, 5);
    // Reload starts the connection with the tracks set just before, so their types and sources
    // have to be in place by now.
    player->Reload(true);
    socket().accept();
    socket().deliver(qmp::buildMessage(qmp::SessionResponse{"S"}));
    socket().deliver(loginAnswer(ByteString(1, '\x01')));
    socket().deliver(threeTracks());
    // Expected values in table order, not list order. Track 1 is the file, which the server lists
    // third, so it must get engine 1003. Assigning entries by position would give it 1001.
    const std::vector<std::int16_t> engines = {1003, 1001, 1002};
    const std::vector<ByteString> names = {"day1", "Cam 3", "Cam 5"};
    for (std::int16_t i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const auto k = static_cast<std::size_t>(i - 1);
        EXPECT_EQ(host.at(player->GetReceiver(i)).srcId, engines[k]);
        EXPECT_EQ(host.at(player->GetReceiver(i)).name, names[k]);
        EXPECT_EQ(player->Tracks().at(i)->EngineSourceID, engines[k]);
        EXPECT_EQ(host.monitor(i).receiver, player->GetReceiver(i));
    }
    EXPECT_EQ(view.selector, names);
}

TEST_F(PlayerTest, WindowModeOpensMonitorWindowsPolledEvery100Ms) {
    // Must be set before toReady, because the monitors are opened while the track list is handled.
    host.singleWindow = false;
    toReady();
    for (std::int16_t m = 1; m <= 3; ++m) {
        EXPECT_FALSE(host.monitor(m).tile);
        EXPECT_EQ(host.monitor(m).interval, 100);
        EXPECT_EQ(host.monitor(m).receiver, player->GetReceiver(m));
    }
}

TEST_F(PlayerTest, TrackListTable) {
    struct Case {
        const char* name;
        ByteString list;
        // A value of -1 means that the receiver was given no engine.
        std::vector<std::int16_t> srcIds;  // of receivers 1..3 afterwards
        // The selector gets a name even for an entry with a negative engine id, so its length can
        // differ from the number of connected receivers.
        std::vector<ByteString> selector;
        const char* logLine;  // "" for none
        // Two kinds of list leave the player waiting in PlayerTracksRequested: one that breaks off
        // at a bad entry, and one with a count of zero. Surplus entries or a missing engine do not
        // hold it back.
        PlayerState state;
    };
    // Text that can't be parsed as an entry. Entries ahead of it stay applied and those behind it
    // are not looked at, so A keeps its receiver and B gets none.
    const ByteString bad = "not a frame";
    // An empty track entry is filled from the engine entry at the same position, hence 77 and
    // "Eng2" for receiver 2. The count in the list rules: with 0 the entry that follows is
    // ignored, and with 4 the last one has no track and is skipped with a log line.
    const std::vector<Case> cases = {
        {"empty entry with its engine entry",
         trackList(3,
                   {trackEntry(1, "3", 1001, "A"), "", trackEntry(2, "arch/day1.qav", 1003, "C")},
                   {"", engineEntry(77, "Eng2")}),
         {1001, 77, 1003},
         {"A", "Eng2", "C"},
         "",
         PlayerState::PlayerGraphRequested},
        {"a bad entry",
         trackList(3, {trackEntry(1, "3", 1001, "A"), bad, trackEntry(1, "5", 1002, "B")}),
         {1001, -1, -1},
         {"A"},
         "10 Player(1) - Invalid Track Info list.",
         PlayerState::PlayerTracksRequested},
        {"a short engine entry",
         trackList(3, {trackEntry(1, "3", 1001, "A"), ""}, {"", "\x01"}),
         {1001, -1, -1},
         {"A"},
         "10 Player(1) - Invalid Playback Engine list.",
         PlayerState::PlayerTracksRequested},
        {"no entries",
         trackList(0, {trackEntry(1, "3", 1001, "A")}),
         {-1, -1, -1},
         {},
         "",
         PlayerState::PlayerTracksRequested},
        {"surplus entries",
         trackList(4, {trackEntry(1, "3", 1, "A"), trackEntry(1, "5", 2, "B"),
                       trackEntry(2, "arch/day1.qav", 3, "C"), trackEntry(1, "9", 4, "D")}),
         {1, 2, 3},
         {"A", "B", "C"},
         "10 Player(1) - Track list entries from 4 have no track: skipped.",
         PlayerState::PlayerGraphRequested},
        {"a negative engine id",
         trackList(1, {trackEntry(1, "3", -1, "none")}),
         {-1, -1, -1},
         {"none"},
         "",
         PlayerState::PlayerGraphRequested},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        toTracksRequested();
        socket().deliver(c.list);
        for (std::int16_t i = 1; i <= 3; ++i)
            EXPECT_EQ(host.at(player->GetReceiver(i)).srcId,
                      c.srcIds[static_cast<std::size_t>(i - 1)]);
        EXPECT_EQ(view.selector, c.selector);
        if (std::string(c.logLine).size() > 0) {
            EXPECT_TRUE(host.logged(c.logLine));
        }
        EXPECT_EQ(player->State(), c.state);
        // Only receivers with an engine connect.
        for (std::int16_t i = 1; i <= 3; ++i) {
            const FakePooledReceiver& r = host.at(player->GetReceiver(i));
            // A receiver without an engine must not connect, even when the list as a whole was
            // accepted.
            EXPECT_EQ(r.connects, r.srcId >= 0 ? 1 : 0);
        }
    }
}

TEST_F(PlayerTest, AFileDateSetsTheDayBeforeTheMonitorsOpen) {
    toTracksRequested();
    double dayAtFirstMonitor = 0;
    // Records the day the view shows when the first monitor is created. Zero marks that nothing
    // has been recorded, so later monitors don't overwrite it.
    host.onCreateMonitor = [&] {
        if (dayAtFirstMonitor == 0) dayAtFirstMonitor = view.date;
    };
    socket().deliver(trackList(3, {trackEntry(2, "arch/day1.qav", 9, "F", 45000.75),
                                   trackEntry(1, "3", 1, "A"), trackEntry(1, "5", 2, "B")}));
    // The file's date 45000.75 is cut to the whole day, 45000.
    EXPECT_EQ(dayAtFirstMonitor, 45000.0);
    double date = 0, seconds = 0;
    player->GetPlayerDateTime(date, seconds);
    EXPECT_EQ(date, 45000.0);
    // The file entry matched the file track, whatever its position in the list.
    EXPECT_EQ(player->Tracks().at(3)->EngineSourceID, 9);
}

TEST_F(PlayerTest, AReconnectBringsANewListThatReplacesTheSelectorsOnTheSameReceivers) {
    toReady();
    const std::int16_t r1 = player->GetReceiver(1);
    socket().closeFromServer();
    // Ends the pause after the close, which starts the new connection.
    ASSERT_TRUE(timer().fire());
    socket().accept();
    socket().deliver(qmp::buildMessage(qmp::SessionResponse{"S-2"}));
    socket().deliver(loginAnswer(ByteString(1, '\x01')));
    socket().deliver(
        trackList(3, {trackEntry(1, "3", 2001, "Cam 3"), trackEntry(1, "5", 2002, "Cam 5"),
                      trackEntry(2, "arch/day1.qav", 2003, "day1")}));
    // Three names, not six: the new list replaces the old selector instead of adding to it. The
    // receivers stay the same and are only pointed at the new engine ids.
    EXPECT_EQ(view.selector.size(), 3u);
    EXPECT_EQ(player->GetReceiver(1), r1);
    EXPECT_EQ(host.at(r1).srcId, 2001);
    EXPECT_EQ(host.monitors.size(), 4u);  // no new monitors
}

TEST_F(PlayerTest, AnUnloadInsideTheTrackListClosesMonitorsReturnsReceiversAndClosesThePlayer) {
    toTracksRequested();
    // The hook runs when the message pump turns, which happens while the track list is being
    // handled. Unload is therefore called from within the player's own code, and the rest of the
    // list must not open monitors or take receivers afterwards.
    platform.pump.hook = [&] { player->Unload(true); };
    socket().deliver(threeTracks());
    EXPECT_EQ(player, nullptr);
    for (std::size_t r = 1; r < host.pool.size(); ++r) EXPECT_FALSE(host.pool[r].inUse) << r;
    for (std::size_t m = 1; m < host.monitors.size(); ++m) EXPECT_FALSE(host.monitors[m].open);
    EXPECT_TRUE(host.called("close player 1"));
    EXPECT_TRUE(host.logged("3 Player(1) - PLAYER UNLOAD DONE"));
}

TEST_F(PlayerTest, UnloadRunsItsStepsInOrder) {
    toReady();
    // Drops the calls made while getting ready, so that positions in the list count from the
    // unload.
    host.calls.clear();
    player->Unload(true);
    // Monitors closed and receivers returned, then the monitor properties
    // dialog lets go, then the close from the close box empties the slot.
    const auto at = [&](const std::string& call) {
        // A call that was not made gives the size of the list, which fails the checks where it
        // should come first.
        return std::find(host.calls.begin(), host.calls.end(), call) - host.calls.begin();
    };
    // The search runs backwards to find the last free. base() of a reverse iterator points one
    // past the element found, so lastFree is its index plus one. With the last free at index 6 it
    // is 7, which is why the check below allows equality.
    const auto lastFree = std::find_if(host.calls.rbegin(), host.calls.rend(),
                                       [](const auto& c) { return c.rfind("free ", 0) == 0; })
                              .base() -
                          host.calls.begin();
    EXPECT_LT(at("close monitor 1"), at("monitor tool none"));
    EXPECT_LE(lastFree, at("monitor tool none"));
    EXPECT_LT(at("monitor tool none"), at("close player 1"));
    // The close has to be the very last call. This also catches a missing one, whose position
    // would be the size itself.
    EXPECT_EQ(at("close player 1") + 1, static_cast<long>(host.calls.size()));
    // logAtMonitorTool is the length of the log at the moment the dialog let go. The entry before
    // it is the last line written until then, and the entry at it is the first one after, so the
    // call falls between START and DONE.
    ASSERT_GE(host.logAtMonitorTool, 1u);
    EXPECT_EQ(host.log[host.logAtMonitorTool - 1], "3 Player(1) - PLAYER UNLOAD START");
    EXPECT_EQ(host.log.at(host.logAtMonitorTool), "3 Player(1) - PLAYER UNLOAD DONE");
}

TEST_F(PlayerTest, UnloadReturnsReceiversAndClosesMonitors) {
    toReady();
    player->Unload(false);
    EXPECT_TRUE(player->Closing());
    for (std::size_t r = 1; r < host.pool.size(); ++r) EXPECT_FALSE(host.pool[r].inUse);
    for (std::size_t m = 1; m < host.monitors.size(); ++m) EXPECT_FALSE(host.monitors[m].open);
    EXPECT_EQ(player->GetMyReceiverCount(), 0);
    EXPECT_TRUE(host.logged("3 Player(1) - PLAYER UNLOAD START"));
}

TEST_F(PlayerTest, ATrackWithoutAReceiverGetsNoMonitorAndNothingIndexesMinusOne) {
    // Two receivers for three tracks: the third track is left holding -1.
    host.poolLimit = 2;
    toReady();
    EXPECT_EQ(player->GetReceiver(3), -1);
    // Track 3 really stores -1, so a plain search would find it. Both lookups must refuse -1
    // instead of reporting a match.
    EXPECT_FALSE(player->IsMyReceiver(-1));
    EXPECT_EQ(player->GetTrackIndexFromReceiverIndex(-1), 0);
    EXPECT_EQ(host.monitors.size(), 3u);  // tiles for tracks 1 and 2 only
    // The track without a receiver is still listed by name, although it has no monitor.
    EXPECT_EQ(view.selector.size(), 3u);
    player->ReleaseMyReceivers();
    for (const std::string& call : host.calls) EXPECT_NE(call, "free -1");
}

TEST_F(PlayerTest, RefreshKeepsTheReceiversAndReinitialisesThem) {
    toReady();
    const std::int16_t r2 = player->GetReceiver(2);
    player->Refresh();
    EXPECT_EQ(player->GetReceiver(2), r2);
    // The receiver is back to what it held before a track list: no engine and the default name
    // made from its track number. The new list will fill both in again.
    EXPECT_EQ(host.at(r2).srcId, -1);
    EXPECT_EQ(host.at(r2).name, "Track2");
    EXPECT_EQ(player->State(), PlayerState::PlayerConnecting);
    EXPECT_FALSE(view.controlsEnabled);
}

TEST_F(PlayerTest, ReplacedReceiversAreBorrowedAgainAndTheMonitorsFollowThem) {
    toReady();
    // Kept to check afterwards that the player does not reclaim pool slots that now belong to live
    // streams.
    const std::vector<std::int16_t> old = {player->GetReceiver(1), player->GetReceiver(2),
                                           player->GetReceiver(3)};
    // The stream list released the whole pool and gave the first receivers to live streams.
    for (std::size_t r = 1; r < host.pool.size(); ++r) host.pool[r] = FakePooledReceiver{};
    for (int i = 0; i < 3; ++i)
        host.InitReceiver(host.AcquireReceiver(), "live", 40, "127.0.0.1", 8765);
    // The player's stored indexes now point at receivers it no longer owns. It has to borrow new
    // ones and move its existing monitors over to them.
    player->ReceiversReplaced();
    for (std::int16_t i = 1; i <= 3; ++i) {
        const std::int16_t now = player->GetReceiver(i);
        // Slots 1 to 3 are taken by the live streams, so borrowed receivers have to lie above
        // them.
        EXPECT_GT(now, 3);
        EXPECT_EQ(host.monitor(i).receiver, now);
    }
    for (std::int16_t r : old) EXPECT_EQ(host.at(r).name, "live");  // not taken back
    EXPECT_EQ(host.monitors.size(), 4u);
}

TEST_F(PlayerTest, BindTracksToMonitorsMovesMonitorsBetweenLiveAndPlaybackReceivers) {
    for (bool tiles : {true, false}) {
        SCOPED_TRACE(tiles ? "tiles" : "windows");
        restart([tiles](FakePlayerHost& h) { h.singleWindow = tiles; });
        // Live receivers of sources 3 and 5.
        const std::int16_t live3 = host.AcquireReceiver();
        host.InitReceiver(live3, "Cam 3", 3, "127.0.0.1", 8765);
        const std::int16_t live5 = host.AcquireReceiver();
        host.InitReceiver(live5, "Cam 5", 5, "127.0.0.1", 8765);
        toReady();
        host.monitor(1).textMode = 2;
        player->BindTracksToMonitors(true);
        EXPECT_EQ(host.monitor(1).receiver, live3);
        EXPECT_EQ(host.monitor(2).receiver, live5);
        EXPECT_EQ(host.monitor(3).receiver, player->GetReceiver(3));  // a file: no live source
        // The text mode belongs to the monitor and is carried over to whichever receiver it shows.
        EXPECT_EQ(host.at(live3).textMode, 2);
        player->BindTracksToMonitors(false);
        EXPECT_EQ(host.monitor(1).receiver, player->GetReceiver(1));
        EXPECT_EQ(host.monitor(2).receiver, player->GetReceiver(2));
        // The switch from live is marked on the monitor in tile mode only; separate windows go
        // back without it.
        EXPECT_EQ(host.monitor(1).switchedFromLive, tiles);
    }
}

TEST_F(PlayerTest, InitPlayerSetsCaptionDayClockAndSetupRight) {
    // The host's rights, interval and clock are set first because InitPlayer reads them.
    host.rights = 256;
    host.timerInterval = 250;
    host.now = 46001.75;
    player->InitPlayer(4, "Evening", "10.0.0.1", 9000, true);
    EXPECT_EQ(view.caption, "Evening");
    EXPECT_TRUE(view.shown);
    EXPECT_TRUE(view.setupMenu);
    // The day is the whole part of the host's clock: 46001.75 gives 46001.
    EXPECT_EQ(view.date, 46001.0);
    EXPECT_EQ(player->ClockInterval(), 250);
    EXPECT_TRUE(player->GetLiveMode());
    EXPECT_TRUE(host.logged("3 Player(4) - INIT PLAYER"));
}

}  // namespace
}  // namespace ostrel
