/*
 * Drives a control through its connection states against a fake socket, timer and clock, and
 * checks the messages, events and timers each step leaves. The normal path is 1 (in use), 5
 * (connecting), 10 (session requested), 11 (login requested), 100 (data requested), 110 (part of a
 * frame in) and 120 (frame handled); failures lead to the pause, 2, from which a timer tick
 * reconnects. Tables of cases cover faulty handshakes, messages in the wrong state, time-outs and
 * broken streams. Tests reach a state through real message exchange, then clear sent messages and
 * events so that exact comparisons see just the step under test.
 */
#include <gtest/gtest.h>

#include "client/foundation/core/field_codec.h"
#include "client/foundation/core/protocol_values.h"
#include "receiver/tests/support/receiver_fixture.h"

namespace ostrel::testing {
namespace {

using namespace std::chrono_literals;
using qmp::MessageCode;

using ReceiverSession = ReceiverTest;

TEST_F(ReceiverSession, HandshakeRunsSessionLoginAndDataRequest) {
    init(7);
    // Taking a source into use opens no connection; the first poll, GetDataType(), does that.
    EXPECT_EQ(fake.socket->connectCalls, 0);

    rec->GetDataType();
    EXPECT_EQ(fake.socket->connectCalls, 1);
    EXPECT_EQ(fake.socket->lastHost, "192.0.2.5");
    EXPECT_EQ(fake.socket->lastPort, 8765);
    EXPECT_EQ(state(), 5);
    // Each wait in the handshake gets its own 5 second time-out, so a server that falls silent at
    // any step is noticed.
    EXPECT_TRUE(fake.timer->armedWith(5000ms));

    fake.socket->accept();
    EXPECT_EQ(state(), 10);
    auto sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, MessageCode::SessionRequest);
    EXPECT_EQ(sent[0].fields.size(), 1u);
    EXPECT_TRUE(fake.timer->armedWith(5000ms));

    deliver(sessionResponse("S-42"));
    EXPECT_EQ(state(), 11);
    sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, MessageCode::LoginRequest);
    EXPECT_EQ(sent[0].field(2), "alice");
    // The digest is computed over the session ID just received, so the same password gives a
    // different field for another session. The stored password digest itself is not what goes out.
    EXPECT_EQ(sent[0].field(3), LoginDigest("S-42", *PWHash::fromDigits(kPasswordDigest)));

    deliver(loginResponse(ByteString(1, '\x01')));
    EXPECT_EQ(state(), 100);
    sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, MessageCode::DataRequest);
    // Field 5 carries the source ID given to init(), in the encoded integer form and not as
    // decimal text.
    EXPECT_EQ(sent[0].field(5), CommonLib::IntegerToStr(7));
    EXPECT_TRUE(fake.timer->armedWith(5000ms));

    // The full list also proves the order and that no state is reported twice.
    EXPECT_EQ(states, (std::vector<int>{1, 5, 10, 11, 100}));
    const std::vector<DebugLine> expected = {
        {6, "Initialized."},
        {1, "Connecting to the source."},
        {1, "Connected."},
        {3, "Sending session request."},
        {3, "SessionResponse received."},
        {3, "LoginResponse received."},
        {4, "Login accepted."},
        {3, "Sending data request."},
    };
    EXPECT_EQ(debugLines, expected);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ReceiverSession, PasswordDigestNeverAppearsInEvents) {
    connectToDataRequest();
    // The handshake is the stretch in which the digest is used, so each debug line it produced is
    // searched for the digits.
    for (const auto& line : debugLines)
        EXPECT_EQ(line.text.find(kPasswordDigest), ByteString::npos);
}

TEST_F(ReceiverSession, FreshControlWaitsForItsFirstPoll) {
    init();
    // The result of fire() is left unchecked: the test holds whether the timer is off or its tick
    // is ignored in state 1.
    fake.timer->fire();
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(fake.socket->connectCalls, 0);
    rec->Connect();
    EXPECT_EQ(fake.socket->connectCalls, 1);
    EXPECT_EQ(state(), 5);
}

// One faulty reply in the handshake and the events it must cause. A case breaks either the session
// ID or the login status, never both.
struct HandshakeFault {
    const char* name;
    int sendSessionWith;  // 0: good id, 1: empty id
    // No value leaves the status out of the LoginResponse. It is not used when the session ID is
    // empty, since no login reply is delivered then.
    std::optional<ByteString> loginStatus;
    ErrorRaised expectedError;
    DebugLine expectedDebug;
    // The state right after the fault, before a timer tick. It equals the state of the request
    // that got the bad reply.
    int stateAfter;
};
// googletest finds PrintTo by argument-dependent lookup and names the case in failure messages;
// without it the struct would be dumped as raw bytes.
void PrintTo(const HandshakeFault& c, std::ostream* os) { *os << c.name; }

// ReceiverTest is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would add a second testing::Test base.
class ReceiverHandshakeFaults : public ReceiverTest,
                                public ::testing::WithParamInterface<HandshakeFault> {};

// A bad reply is reported at once but does not change the state or close the connection. Recovery
// is left to the timer that the unanswered request armed.
TEST_P(ReceiverHandshakeFaults, ReportsAndWaitsForTheTimeOut) {
    const HandshakeFault& c = GetParam();
    connectToSessionRequest();
    deliver(sessionResponse(c.sendSessionWith == 1 ? "" : "S-1"));
    if (c.sendSessionWith == 0) deliver(loginResponse(c.loginStatus));
    takeSent();

    // Comparing the whole list shows that one fault raises exactly one error.
    EXPECT_EQ(errors, std::vector<ErrorRaised>{c.expectedError});
    EXPECT_TRUE(hasDebug(c.expectedDebug.level, c.expectedDebug.text));
    EXPECT_EQ(state(), c.stateAfter);
    EXPECT_TRUE(takeSent().empty());

    // The pending request's own time-out pauses, the pause reconnects.
    ASSERT_TRUE(fake.timer->fire());
    EXPECT_EQ(state(), 2);
    // The time-out adds its own error, code 4, after the one for the fault, hence back().
    EXPECT_EQ(errors.back().code, 4);
    ASSERT_TRUE(fake.timer->fire());
    EXPECT_EQ(state(), 5);
    EXPECT_EQ(fake.socket->connectCalls, 2);
}

// The status must be exactly one byte. A single zero byte is a well-formed refusal and gives code
// 8, whereas two bytes of 1 or a missing field are malformed and give code 7. An empty session ID
// stops the handshake before the login request, so that case stays in 10 while the login cases
// stay in 11.
INSTANTIATE_TEST_SUITE_P(Cases, ReceiverHandshakeFaults,
                         ::testing::Values(HandshakeFault{"EmptySessionId",
                                                          1,
                                                          std::nullopt,
                                                          {7, "Invalid SessionID received."},
                                                          {10, "Invalid SessionID received."},
                                                          10},
                                           HandshakeFault{"LoginRejected",
                                                          0,
                                                          ByteString(1, '\0'),
                                                          {8, "Invalid login."},
                                                          {10, "Login rejected."},
                                                          11},
                                           HandshakeFault{"LoginStatusTwoBytes",
                                                          0,
                                                          ByteString(2, '\x01'),
                                                          {7, "Invalid LoginResponse received."},
                                                          {10, "Invalid LoginResponse received."},
                                                          11},
                                           HandshakeFault{"LoginStatusMissing",
                                                          0,
                                                          std::nullopt,
                                                          {7, "Invalid LoginResponse received."},
                                                          {10, "Invalid LoginResponse received."},
                                                          11}),
                         [](const auto& info) { return std::string(info.param.name); });

// A well-formed message that arrives in a state that does not expect it.
struct WrongStateCase {
    const char* name;
    int reachState;  // 10, 11 or 100
    // A function rather than a stored value, so the bytes are built when the test runs and not
    // during static initialization. Lambdas without captures convert to this type.
    ByteString (*message)();
    // The error event and the debug line must both carry this same text.
    const char* text;
    int stateAfter;  // bytes arriving after the data request make it 110
};
void PrintTo(const WrongStateCase& c, std::ostream* os) { *os << c.name; }

class ReceiverWrongState : public ReceiverTest,
                           public ::testing::WithParamInterface<WrongStateCase> {};

TEST_P(ReceiverWrongState, DropsTheMessageWithErrorSix) {
    const WrongStateCase& c = GetParam();
    connectToSessionRequest();
    // The steps build on each other: 10 takes neither, 11 takes the session reply, and 100 takes
    // both.
    if (c.reachState >= 11) deliver(sessionResponse("S-1"));
    if (c.reachState >= 100) deliver(loginResponse(ByteString(1, '\x01')));
    ASSERT_EQ(state(), c.reachState);
    takeSent();
    clearEvents();

    deliver(c.message());
    EXPECT_EQ(errors, (std::vector<ErrorRaised>{{6, c.text}}));
    EXPECT_EQ(debugLines, (std::vector<DebugLine>{{10, c.text}}));
    EXPECT_EQ(state(), c.stateAfter);
    EXPECT_TRUE(takeSent().empty());
}

// In the second case the text says State=110 although the control was in 100: arriving bytes move
// it to 110 before the message is handled. The refusal does not move it back, so 110 is also the
// state afterwards. In 10 and 11 arriving bytes leave the state alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiverWrongState,
    ::testing::Values(
        WrongStateCase{"SessionResponseWhileLoggingIn", 11, [] { return sessionResponse("S-2"); },
                       "ProcessSessionResponse at wrong State=11", 11},
        WrongStateCase{"SessionResponseWhileReceiving", 100, [] { return sessionResponse("S-2"); },
                       "ProcessSessionResponse at wrong State=110", 110},
        WrongStateCase{"LoginResponseBeforeSession", 10,
                       [] { return loginResponse(ByteString(1, '\x01')); },
                       "ProcessLoginResponse at wrong State=10", 10},
        WrongStateCase{"DataResponseBeforeLogin", 11, [] { return textFrame("x", 1); },
                       "ProcessDataResponse at wrong State=11", 11},
        WrongStateCase{"FrameRepeatBeforeSession", 10, [] { return frameRepeat(); },
                       "ProcessFrameRepeat at wrong State=10", 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiverSession, UnknownAndReservedCodesAreSkipped) {
    connectToDataRequest();
    clearEvents();
    // All four messages come in one delivery. The text can be read only if each skipped message is
    // passed over by its full length, including the one whose code has three characters.
    deliver(messageWithCode("0033") + messageWithCode("9999") + messageWithCode("abc") +
            textFrame("after", 1));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(data(), "after\r\n");
}

// What each state does when the time-out timer ticks.
struct TimeoutCase {
    const char* name;
    // The state the control is brought to before the tick.
    int state;
    int stateAfter;
    std::uint8_t lastType;  // for the data states
    // No value means that no error at all may be raised.
    std::optional<ErrorRaised> error;
    // No value means the debug lines are not checked, which is looser than for errors.
    std::optional<DebugLine> debug;
    bool sendsDataRequest;
    // Text and no-signal sources are asked again without being marked as
    // not receiving.
    bool marksNotReceiving = true;
};
void PrintTo(const TimeoutCase& c, std::ostream* os) { *os << c.name; }

class ReceiverTimeouts : public ReceiverTest, public ::testing::WithParamInterface<TimeoutCase> {
protected:
    // States 110 and 120 are reached from a frame of the given type; 110
    // then has the first bytes of the next frame waiting.
    void reach(int target, std::uint8_t lastType) {
        switch (target) {
            case 2:
                connectToDataRequest();
                // Pausing by hand leads to state 2 without raising a socket failure first.
                rec->PausedConnect();
                break;
            case 5:
                init();
                rec->GetDataType();
                break;
            case 10:
                connectToSessionRequest();
                break;
            case 11:
                connectToSessionRequest();
                deliver(sessionResponse("S-1"));
                break;
            case 100:
                connectToDataRequest();
                break;
            case 110:
            case 120: {
                connectToDataRequest();
                // Type 1 needs a real JPEG to be taken as an image; for the other types a one-byte
                // body is enough.
                if (lastType == 1) {
                    deliver(imageFrame(makeJpeg(16, 16)));
                } else {
                    deliver(
                        dataResponse({1, lastType, ByteString("x"), std::nullopt, std::nullopt}));
                }
                // A failed ASSERT in a helper leaves just that helper, and it requires the helper
                // to return void.
                ASSERT_EQ(rec->GetDataType(), lastType);
                // Seven bytes are less than a whole frame, so the control stays in 110 waiting for
                // the rest. The type last seen is still that of the first frame.
                if (target == 110) deliver(textFrame("next", 2).substr(0, 7));
                break;
            }
        }
        ASSERT_EQ(state(), target);
        takeSent();
        clearEvents();
    }
};

TEST_P(ReceiverTimeouts, TickActsByState) {
    const TimeoutCase& c = GetParam();
    reach(c.state, c.lastType);
    // The setup may already have connected once, so the check below counts from here.
    const int connectsBefore = fake.socket->connectCalls;
    // fire() gives false when the timer is off, so this also proves that the state had a time-out
    // armed.
    ASSERT_TRUE(fake.timer->fire());
    EXPECT_EQ(state(), c.stateAfter);
    if (c.error) {
        EXPECT_EQ(errors, std::vector<ErrorRaised>{*c.error});
    } else {
        EXPECT_TRUE(errors.empty());
    }
    if (c.debug) {
        EXPECT_TRUE(hasDebug(c.debug->level, c.debug->text));
    }
    const auto sent = takeSent();
    if (c.sendsDataRequest) {
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].code, MessageCode::DataRequest);
        if (c.marksNotReceiving) {
            EXPECT_EQ(rec->DataStatus(), 2);
        } else {
            // The request is repeated, but the last data still counts as current.
            EXPECT_NE(rec->DataStatus(), 2);
        }
        EXPECT_TRUE(fake.timer->armedWith(5000ms));
    } else {
        EXPECT_TRUE(sent.empty());
    }
    if (c.stateAfter == 2) {
        EXPECT_TRUE(fake.timer->armedWith(5000ms));
    }
    if (c.stateAfter == 5) {
        EXPECT_EQ(fake.socket->connectCalls, connectsBefore + 1);
    }
}

// States up to 11 fail the connection attempt: they report an error and go to the pause, and the
// pause itself goes on to connect. The data states keep the connection, ask again and go back to
// 100 without an error. Whether the source is also marked as not receiving depends on the last
// type: 1 and 4 are marked, 2 and 3 are not, for example a text source stalled in 110.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiverTimeouts,
    ::testing::Values(
        TimeoutCase{"Paused", 2, 5, 0, ErrorRaised{3, "Timeout while connecting to the host."},
                    DebugLine{1, "Connecting to the source."}, false},
        TimeoutCase{"Connecting", 5, 2, 0, ErrorRaised{3, "Timeout while connecting to the host."},
                    DebugLine{5, "Timeout at State=5"}, false},
        TimeoutCase{"SessionRequested", 10, 2, 0, ErrorRaised{4, "Timeout at State=10"},
                    DebugLine{5, "Timeout at State=10"}, false},
        TimeoutCase{"LoginRequested", 11, 2, 0, ErrorRaised{4, "Timeout at State=11"},
                    DebugLine{5, "Timeout at State=11"}, false},
        TimeoutCase{"DataRequested", 100, 100, 0, std::nullopt, std::nullopt, true},
        TimeoutCase{"ImageSourceSilent", 120, 100, 1, std::nullopt, std::nullopt, true},
        TimeoutCase{"ImageSourceStalledMidFrame", 110, 100, 1, std::nullopt, std::nullopt, true},
        TimeoutCase{"TextSourceStalledMidFrame", 110, 100, 2, std::nullopt, std::nullopt, true,
                    false},
        TimeoutCase{"NoSignalSourceSilent", 120, 100, 3, std::nullopt, std::nullopt, true, false},
        TimeoutCase{"NoDataSourceSilent", 120, 100, 4, std::nullopt, std::nullopt, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiverSession, SilentTextSourceIsAskedAgainWithoutBeingMarked) {
    connectToDataRequest();
    deliver(textFrame("hello", 1));
    takeSent();
    ASSERT_TRUE(fake.timer->fire());
    const auto sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, MessageCode::DataRequest);
    // Text may stay unchanged for a long time, so silence leaves the status at 0.
    EXPECT_EQ(rec->DataStatus(), 0);
    // The next whole message clears a pending re-request.
    fake.timer->fire();
    deliver(imageFrame(makeJpeg(8, 8)));
    ASSERT_TRUE(fake.timer->fire());
    // The last frame is now an image, so the same silence sets the status to 2.
    EXPECT_EQ(rec->DataStatus(), 2);
    deliver(frameRepeat());
    // A repeat carries no new picture, yet it shows that the source is alive and restores the
    // status.
    EXPECT_EQ(rec->DataStatus(), 0);
}

TEST_F(ReceiverSession, TimerOffOrFreeDoesNothing) {
    fake.timer->fireLate();  // state 0
    EXPECT_TRUE(debugLines.empty());
    connectToSessionRequest();
    fake.timer->setEnabled(false);
    clearEvents();
    // fireLate() delivers a tick although the timer is off. The control must ignore it, or it
    // would report a time-out for a wait that has ended.
    fake.timer->fireLate();
    EXPECT_TRUE(debugLines.empty());
    EXPECT_EQ(state(), 10);
}

TEST_F(ReceiverSession, SocketErrorPausesAndReportsCodeOne) {
    connectToDataRequest();
    deliver(imageFrame(makeJpeg(8, 8)));
    clearEvents();
    fake.socket->fail(10054, "Connection reset by peer");
    // The debug line names state 120, so it has to be written before the pause changes the state
    // to 2.
    const std::vector<DebugLine> expected = {
        {10, "WinSock.Error: Number=10054, Description=Connection reset by peer, State=120"}};
    EXPECT_EQ(debugLines, expected);
    EXPECT_EQ(errors, (std::vector<ErrorRaised>{{1, "10054 - Connection reset by peer"}}));
    EXPECT_EQ(state(), 2);
    EXPECT_TRUE(fake.timer->armedWith(5000ms));
    ASSERT_TRUE(fake.timer->fire());
    EXPECT_EQ(state(), 5);
}

TEST_F(ReceiverSession, ServerCloseIsCodeTwoAndReconnectsAfterThePause) {
    connectToDataRequest();
    clearEvents();
    fake.socket->closeFromServer();
    EXPECT_EQ(debugLines, (std::vector<DebugLine>{{5, "WinSock.Close at State=100"}}));
    EXPECT_EQ(errors, (std::vector<ErrorRaised>{{2, "Socket closed by host."}}));
    EXPECT_EQ(state(), 2);
    // The control closes its own side too, which leaves the socket ready for the connect after the
    // pause.
    EXPECT_EQ(fake.socket->state(), SocketState::Closed);
    ASSERT_TRUE(fake.timer->fire());
    EXPECT_EQ(state(), 5);
    EXPECT_EQ(fake.socket->connectCalls, 2);
}

TEST_F(ReceiverSession, WithoutAutoReconnectFailuresStayPut) {
    connectToDataRequest();
    rec->SetAutoReconnect(false);
    // Switched off by hand so that the check below can show that the failure does not arm it
    // again.
    fake.timer->setEnabled(false);
    fake.socket->closeFromServer();
    EXPECT_EQ(state(), 100);
    EXPECT_FALSE(fake.timer->isEnabled());
    EXPECT_EQ(errors.back().code, 2);
}

TEST_F(ReceiverSession, SendOnAClosingSocketIsCodeFive) {
    connectToDataRequest();
    takeSent();
    clearEvents();
    // Closing has the value 8, which is the number in both texts below.
    fake.socket->setState(SocketState::Closing);
    ASSERT_TRUE(fake.timer->fire());  // re-request in state 100
    EXPECT_TRUE(hasDebug(10, "Unexpected WinSock1.State=8 at SendData()."));
    EXPECT_EQ(errors, (std::vector<ErrorRaised>{{5, "WinSock1.State=8 at SendData()."}}));
    // A failed send pauses the control just as a socket error does, so the usual reconnect
    // follows.
    EXPECT_EQ(state(), 2);
    EXPECT_TRUE(takeSent().empty());
}

// The keep-alive age is tested when data arrives, not by a timer, and arriving data does not renew
// it. At 2000 ms the first text is accepted; at 2001 ms the second one ends the connection.
TEST_F(ReceiverSession, UnpolledControlDisconnectsAtItsNextDataAndReconnectsAtTheNextPoll) {
    connectToDataRequest();
    rec->GetDataType();  // stamps the keep-alive time
    fake.clock.advance(2000ms);
    deliver(textFrame("a", 1));
    EXPECT_EQ(state(), 120);  // exactly 2 s is still alive

    fake.clock.advance(1ms);
    clearEvents();
    deliver(textFrame("b", 2));
    EXPECT_TRUE(hasDebug(5, "Disconnecting source automatically."));
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(fake.socket->state(), SocketState::Closed);
    // The control rests in 1 instead of the pause and has no timer running, so it stays
    // disconnected until somebody polls it.
    EXPECT_FALSE(fake.timer->isEnabled());
    EXPECT_EQ(rec->DataStatus(), 2);

    // The poll returns 0 because no data is held any more, and the same call starts the new
    // connection.
    EXPECT_EQ(rec->GetDataType(), 0);
    EXPECT_EQ(fake.socket->connectCalls, 2);
    EXPECT_EQ(state(), 5);
}

TEST_F(ReceiverSession, AutoDisconnectCanBeSwitchedOff) {
    connectToDataRequest();
    rec->SetAutoDisconnect(false);
    // Far beyond the 2 second limit, so the switch alone keeps the connection.
    fake.clock.advance(60s);
    deliver(textFrame("a", 1));
    EXPECT_EQ(state(), 120);
}

TEST_F(ReceiverSession, PollingKeepsTheConnection) {
    connectToDataRequest();
    for (int i = 0; i < 10; ++i) {
        // Each step is below the 2 second limit but two together are 3 seconds, so the second
        // round would already disconnect if the poll did not renew the time.
        fake.clock.advance(1500ms);
        rec->GetDataType();
        deliver(textFrame("t", i));
        EXPECT_EQ(state(), 120);
    }
}

// A control given a new source must not reconnect to the old one on a
// time-out that was still armed.
TEST_F(ReceiverSession, InitReceiverStopsTheTimeOutTimer) {
    connectToDataRequest();
    ASSERT_TRUE(fake.timer->isEnabled());
    rec->InitReceiver("Cam 2", 9, "192.0.2.6", 8765, "alice", kPasswordDigest);
    EXPECT_FALSE(fake.timer->isEnabled());
    EXPECT_FALSE(fake.timer->fire());
    EXPECT_EQ(state(), 1);
    // Still the connect to the first source; the new one waits for its own poll.
    EXPECT_EQ(fake.socket->connectCalls, 1);
    EXPECT_EQ(fake.socket->state(), SocketState::Closed);
}

struct BrokenStreamCase {
    const char* name;
    // Raw bytes as they come from the socket, starting with a version byte and four length bytes.
    ByteString bytes;
    const char* errorText;
};
void PrintTo(const BrokenStreamCase& c, std::ostream* os) { *os << c.name; }

class ReceiverBrokenStream : public ReceiverTest,
                             public ::testing::WithParamInterface<BrokenStreamCase> {};

// A bad header cannot be skipped: the control ends the connection and
// reconnects after the pause instead of stalling until the buffer is full.
TEST_P(ReceiverBrokenStream, ClosesReportsAndReconnects) {
    const BrokenStreamCase& c = GetParam();
    connectToDataRequest();
    deliver(textFrame("before", 1));
    clearEvents();
    // A good frame follows in the same delivery to show that nothing after the bad header is read.
    deliver(c.bytes + textFrame("after", 2));
    EXPECT_EQ(errors, (std::vector<ErrorRaised>{{1, c.errorText}}));
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(fake.socket->state(), SocketState::Closed);
    // Text received before the break is kept through the pause.
    EXPECT_EQ(data(), "before\r\n");
    ASSERT_TRUE(fake.timer->armedWith(5000ms));
    fake.timer->fire();
    EXPECT_EQ(state(), 5);
}

// Read low byte first, the second length is -1 and the third is 0x00989695, or 10,000,021. The
// third is positive, so it takes the check against the buffer size to refuse it. Explicit lengths
// keep the zero bytes inside the literals.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiverBrokenStream,
    ::testing::Values(BrokenStreamCase{"BadVersion", ByteString("\x02\x0a\x00\x00\x00", 5),
                                       "10053 - Broken stream: bad protocol version"},
                      BrokenStreamCase{"NegativeLength", ByteString("\x01\xff\xff\xff\xff", 5),
                                       "10053 - Broken stream: impossible frame length"},
                      BrokenStreamCase{"LongerThanTheBufferCanHold",
                                       ByteString("\x01\x95\x96\x98\x00", 5),
                                       "10053 - Broken stream: impossible frame length"}),
    [](const auto& info) { return std::string(info.param.name); });

// Such a stream would once have filled the receive buffer, which pauses the
// control whatever AutoReconnect says; only the reconnect is left out.
TEST_F(ReceiverSession, BrokenStreamPausesEvenWithoutAutoReconnect) {
    connectToDataRequest();
    rec->SetAutoReconnect(false);
    clearEvents();
    // The header announces 10 bytes that never come; the version alone is enough to refuse the
    // stream, without waiting for them.
    deliver(ByteString("\x02\x0a\x00\x00\x00", 5));
    EXPECT_EQ(debugLines,
              (std::vector<DebugLine>{
                  {10,
                   "WinSock.Error: Number=10053, Description=Broken stream: bad protocol version, "
                   "State=110"}}));
    EXPECT_EQ(errors,
              (std::vector<ErrorRaised>{{1, "10053 - Broken stream: bad protocol version"}}));
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(fake.socket->state(), SocketState::Closed);
    EXPECT_EQ(rec->DataStatus(), 2);
    ASSERT_TRUE(fake.timer->armedWith(5000ms));
    clearEvents();
    fake.timer->fire();
    // The tick still runs and reports code 3, but no connect is made and the control remains
    // paused.
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(fake.socket->connectCalls, 1);
    EXPECT_EQ(errors, (std::vector<ErrorRaised>{{3, "Timeout while connecting to the host."}}));
}

}  // namespace
}  // namespace ostrel::testing
