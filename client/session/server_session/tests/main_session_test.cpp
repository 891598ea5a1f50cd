// The main window's session against a scripted server: handshake, stream
// list, archive requests, time-outs, failures, log-off and quit.

#include "client/session/server_session/main_session.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "client/session/tests/support/fake_session_host.h"
#include "platform/fake_session_platform.h"
#include "receiver/protocol/messages.h"
#include "receiver/tests/support/sent_messages.h"

namespace ostrel {
namespace {

using namespace std::chrono_literals;
using testing::FakeSessionHost;

// The tests compare these texts as whole strings, so a change of wording in the session has to be
// repeated here.
const std::u16string kConnectionError = u"Connection error: Unable to connect.";
const std::u16string kRemoteClose = u"Connection closed by the remote side.";
const std::u16string kRejected = u"Server error message: Invalid user name or password.";

using test::parseAll;
using test::Sent;

// Sets only the number and the name; the other fields of the record keep their defaults.
StreamInfoRecord stream(std::int16_t number, const char* name) {
    StreamInfoRecord r;
    r.StreamNumber = number;
    r.StreamName = name;
    return r;
}

ByteString streamList(std::vector<StreamInfoRecord> streams) {
    qmp::StreamNGNInfoResponse m;
    m.streams = std::move(streams);
    return qmp::buildMessage(m);
}

// A frame written field by field, for answers the typed builders cannot make.
ByteString rawFrame(const char* code, std::vector<std::pair<QmPFieldId, ByteString>> fields) {
    QmPFrameWriter w;
    // Field 1 carries the message code, so callers list only the fields after it. They are written
    // in the order given and without checks, which lets a test send a wrong count or leave a field
    // out.
    w.addField(1, code);
    for (auto& [id, data] : fields) w.addField(id, data);
    return w.frame();
}

// Lays out one file record: size, start date, start time, end date, end time, then the name up to
// the end of the data. FileListSkipsShortItemsAndDecodesTheRest reads the same order back.
ByteString fileItem(std::int32_t size, DateTimeCodes start, DateTimeCodes end, const char* name) {
    return CommonLib::LongToStr(size) + CommonLib::LongToStr(start.dateCode) +
           CommonLib::LongToStr(start.timeCode) + CommonLib::LongToStr(end.dateCode) +
           CommonLib::LongToStr(end.timeCode) + name;
}

// Drives a real MainSession over a fake socket, timer and host. The to... helpers build on one
// another, each taking the session one state further and asserting where it arrived. A failed
// ASSERT in a helper ends only that helper, not the test that called it, so the first failure
// reported is the one to look at.
class MainSessionTest : public ::testing::Test {
protected:
    FakeSessionPlatform fp;
    FakeSessionHost host;
    // Declared after fp and host because it is built from both. Members are destroyed in reverse
    // order, so the session also goes before the fakes it uses.
    MainSession session{fp.make(), host};

    FakeTcpClient& socket() { return *fp.socket; }
    FakeOneShotTimer& timer() { return *fp.timer; }
    SessionState state() const { return session.State(); }

    // Takes the messages out of the fake socket as it parses them, so a second call returns only
    // what was sent in between.
    std::vector<Sent> takeSent() { return parseAll(socket().takeSent()); }

    void toLoginDialog() {
        // Start arms a 100 ms timer and the login dialog follows from its tick. The tick is fired
        // by hand, so no test waits for real time.
        session.Start();
        ASSERT_TRUE(timer().armedWith(100ms));
        ASSERT_TRUE(timer().fire());
        ASSERT_EQ(state(), SessionState::SessionLoginDialog);
    }
    void toSessionRequested() {
        toLoginDialog();
        session.LoginComplete();
        ASSERT_EQ(state(), SessionState::SessionConnecting);
        // Accepting the connection is what makes the session send its request; the state is then
        // 310 until a session id arrives.
        socket().accept();
        ASSERT_EQ(state(), SessionState::SessionRequested);
    }
    void toLoginRequested() {
        toSessionRequested();
        // The id goes into the login digest, so tests that recompute LoginDigest must use the same
        // "S-42".
        socket().deliver(qmp::buildMessage(qmp::SessionResponse{"S-42"}));
        ASSERT_EQ(state(), SessionState::SessionLoginRequested);
    }
    void toStreamsRequested(std::int32_t rights = 33) {
        toLoginRequested();
        qmp::LoginResponse accepted;
        accepted.loginStatus = 1;
        accepted.userRights = rights;
        socket().deliver(qmp::buildMessage(accepted));
        ASSERT_EQ(state(), SessionState::SessionStreamsRequested);
    }
    // Two streams by default, which is why many tests below expect receivers 1 and 2 to be in use.
    void toReady(std::vector<StreamInfoRecord> streams = {stream(1, "Entrance"),
                                                          stream(2, "Parking")}) {
        toStreamsRequested();
        socket().deliver(streamList(std::move(streams)));
        ASSERT_EQ(state(), SessionState::SessionReady);
        // Drops what the handshake sent, so that a test which looks at the socket afterwards sees
        // only its own requests.
        socket().takeSent();
    }
    // The log-off back to the login dialog happened with this message.
    void expectLoggedOffWith(const std::u16string& message) {
        EXPECT_EQ(state(), SessionState::SessionLoginDialog);
        EXPECT_TRUE(host.called("ShutdownClient"));
        EXPECT_TRUE(host.called("ClearLogin"));
        // Has to be an ASSERT: back() on an empty vector is undefined, so the helper must stop
        // here if no dialog was opened.
        ASSERT_FALSE(host.loginMessages.empty());
        EXPECT_EQ(host.loginMessages.back(), message);
        EXPECT_EQ(socket().state(), SocketState::Closed);
    }
};

// --- the handshake ------------------------------------------------------------------

TEST_F(MainSessionTest, FullLoginRunsFromStartUpToReady) {
    toLoginDialog();
    // Compares the whole list, so an extra call or another order fails too. Tests that are
    // interested in later calls clear host.calls first.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"HideMainWindow", "OpenLoginDialog"}));
    EXPECT_EQ(host.loginMessages.back(), u"");

    session.LoginComplete();
    EXPECT_EQ(state(), SessionState::SessionConnecting);
    EXPECT_EQ(socket().lastHost, "127.0.0.1");
    EXPECT_EQ(socket().lastPort, 8765);
    // The wait for the connection and the three waits for an answer each get 5 seconds; the same
    // check is repeated below after each step.
    EXPECT_TRUE(timer().armedWith(5s));

    socket().accept();
    auto sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, "0010");
    // One field means that the request carries nothing besides its code in field 1.
    EXPECT_EQ(sent[0].fields.size(), 1u);
    EXPECT_TRUE(timer().armedWith(5s));

    socket().deliver(qmp::buildMessage(qmp::SessionResponse{"S-42"}));
    sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, "0012");
    EXPECT_EQ(sent[0].fields[2], "admin");
    // The proof depends on the session id just received as well as on the password hash, so it
    // cannot be computed before the SessionResponse.
    EXPECT_EQ(sent[0].fields[3], LoginDigest("S-42", host.passwordHash));
    EXPECT_EQ(session.SessionID(), "S-42");

    qmp::LoginResponse accepted;
    accepted.loginStatus = 1;
    accepted.userRights = 33;
    socket().deliver(qmp::buildMessage(accepted));
    EXPECT_EQ(state(), SessionState::SessionStreamsRequested);
    EXPECT_EQ(host.rights, 33);
    EXPECT_TRUE(host.called("RecordLoginAnswer"));
    EXPECT_TRUE(host.called("ShowMainWindow"));
    sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, "0001");
    EXPECT_TRUE(timer().armedWith(5s));

    socket().deliver(streamList({stream(1, "Entrance"), stream(2, "Parking")}));
    EXPECT_EQ(state(), SessionState::SessionReady);
    // Nothing is awaited once the session is ready, so the timer must be off; otherwise a tick
    // would count as a time-out.
    EXPECT_FALSE(timer().isEnabled());
    EXPECT_EQ(host.profilesLoaded, (std::vector<std::int16_t>{0}));

    const std::vector<std::pair<std::string, int>> expectedLog = {
        {"Connecting...", 1},
        {"Connected.", 1},
        {"Sending session request.", 6},
        {"SessionResponse received.", 3},
        {"LoginResponse received.", 3},
        {"Login accepted.", 5},
        {"StreamNGNInfoResponse received.", 3}};
    // An ASSERT, because the loop below indexes host.logs by the length of the expected list. It
    // also catches additional log lines.
    ASSERT_EQ(host.logs.size(), expectedLog.size());
    for (std::size_t i = 0; i < expectedLog.size(); ++i) {
        EXPECT_EQ(host.logs[i].text, expectedLog[i].first);
        EXPECT_EQ(host.logs[i].level, expectedLog[i].second);
    }
}

TEST_F(MainSessionTest, StreamListStartsOneReceiverPerStreamOnTheLoginServer) {
    toReady();
    // Receivers are counted from slot 1; slot 0 of the pool is not used for a stream.
    ASSERT_EQ(host.receiversInUse(), (std::vector<std::int16_t>{1, 2}));
    const auto& r1 = host.receivers[1];
    EXPECT_EQ(r1.name, "Entrance");
    EXPECT_EQ(r1.id, 1);
    EXPECT_EQ(r1.address, "127.0.0.1");
    EXPECT_EQ(r1.port, 8765);
    EXPECT_EQ(r1.user, "admin");
    // Receivers are given the digits of the password hash itself, not the LoginDigest that the
    // main session made for "S-42".
    EXPECT_EQ(r1.digest, host.passwordHash.digits());
    EXPECT_EQ(host.receivers[2].name, "Parking");
    // The stream table also keeps an entry 0, so two streams make three entries and "Parking" is
    // at index 2.
    ASSERT_EQ(host.streams.size(), 3u);
    EXPECT_EQ(host.streams[2].StreamName, "Parking");
}

TEST_F(MainSessionTest, RightsOfAnOddLengthAreZero) {
    toLoginRequested();
    socket().deliver(
        rawFrame("0013", {{4, ByteString(1, '\x01')}, {17, ByteString("\x21\0\0", 3)}}));
    EXPECT_EQ(state(), SessionState::SessionStreamsRequested);
    EXPECT_EQ(host.rights, 0);
}

TEST_F(MainSessionTest, NeitherPasswordNorDigestReachesTheLog) {
    toReady();
    // Recomputed from the same id and hash as in the login, so it equals the proof that was sent.
    // The loop looks for three things in each line: the password, the digits of its hash and this
    // proof.
    const ByteString proof = LoginDigest("S-42", host.passwordHash);
    for (const auto& line : host.logs) {
        EXPECT_EQ(line.text.find("secret"), std::string::npos);
        EXPECT_EQ(line.text.find(std::string(PWHash::fromPassword("secret").digits())),
                  std::string::npos);
        EXPECT_EQ(line.text.find(std::string(proof)), std::string::npos);
    }
}

TEST_F(MainSessionTest, EmptySessionIdWaitsForTheTimeOutThenLogsOff) {
    toSessionRequested();
    socket().deliver(qmp::buildMessage(qmp::SessionResponse{""}));
    EXPECT_TRUE(host.logged("Invalid SessionID received."));
    EXPECT_EQ(host.levelOf("Invalid SessionID received."), 10);
    // The empty id is logged but changes no state and sends no login; the session simply goes on
    // waiting with the timer that is already running.
    EXPECT_EQ(state(), SessionState::SessionRequested);

    ASSERT_TRUE(timer().fire());
    EXPECT_TRUE(host.logged("Timeout at State=310."));
    // A time-out in state 310 takes two ticks. The first closes the socket and arms another 5
    // seconds, the second performs the log-off and opens the dialog.
    EXPECT_EQ(state(), SessionState::SessionClosing);
    EXPECT_EQ(socket().state(), SocketState::Closed);
    EXPECT_TRUE(timer().armedWith(5s));

    ASSERT_TRUE(timer().fire());
    expectLoggedOffWith(kConnectionError);
}

// --- login answers -----------------------------------------------------------------

struct RejectionCase {
    const char* name;
    // GoogleTest calls PrintTo to show a parameter, so a failing case appears by name and not as a
    // dump of its bytes.
    friend void PrintTo(const RejectionCase& c, std::ostream* os) { *os << c.name; }
    std::vector<std::pair<QmPFieldId, ByteString>> fields;
    // True where the status field is not exactly one byte long. A one-byte status other than 1 is
    // a valid answer that says no, and is rejected without the extra log line.
    bool invalidLine;
};

class LoginRejectionTest : public MainSessionTest,
                           public ::testing::WithParamInterface<RejectionCase> {};

TEST_P(LoginRejectionTest, ReopensTheLoginDialogWithTheRejection) {
    toLoginRequested();
    // Clears the calls but not loginMessages, which therefore holds two entries at the end: the
    // empty text of the first dialog and then the rejection.
    host.calls.clear();
    socket().deliver(rawFrame("0013", GetParam().fields));
    EXPECT_TRUE(host.called("RecordLoginAnswer"));
    EXPECT_EQ(host.logged("Invalid LoginResponse received."), GetParam().invalidLine);
    EXPECT_TRUE(host.logged("Login rejected."));
    EXPECT_EQ(host.levelOf("Login rejected."), 10);
    EXPECT_EQ(host.rights, 0);
    EXPECT_EQ(socket().state(), SocketState::Closed);
    EXPECT_FALSE(timer().isEnabled());
    // A rejection is not a log-off. The socket is closed and the timer stopped, but the state
    // remains SessionLoginRequested, and LoginComplete must be able to connect again from there.
    EXPECT_EQ(state(), SessionState::SessionLoginRequested);
    EXPECT_FALSE(host.called("ShowMainWindow"));
    ASSERT_EQ(host.loginMessages.size(), 2u);
    EXPECT_EQ(host.loginMessages.back(), kRejected);

    // OK in the dialog connects again.
    session.LoginComplete();
    EXPECT_EQ(state(), SessionState::SessionConnecting);
    EXPECT_EQ(socket().connectCalls, 2);
}

// Covers each way a status can fail to be the single byte 1: another value (0 or 2), too long,
// empty, and absent. The case name becomes part of the test name, so it must be unique and contain
// no spaces.
INSTANTIATE_TEST_SUITE_P(
    Answers, LoginRejectionTest,
    ::testing::Values(RejectionCase{"StatusZero", {{4, ByteString(1, '\0')}}, false},
                      RejectionCase{"StatusTwo", {{4, ByteString(1, '\x02')}}, false},
                      RejectionCase{"StatusTwoBytes", {{4, ByteString("\x01\x01", 2)}}, true},
                      RejectionCase{"StatusEmpty", {{4, ByteString()}}, true},
                      RejectionCase{"StatusAbsent", {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- time-outs ------------------------------------------------------------------------

TEST_F(MainSessionTest, ConnectTimeOutLogsOffAtOnce) {
    toLoginDialog();
    session.LoginComplete();
    // While connecting (state 301) one tick is enough for the log-off. There is no SessionClosing
    // step in between, as there is in states 310 and 311.
    ASSERT_TRUE(timer().fire());
    EXPECT_TRUE(host.logged("Timeout at State=301."));
    EXPECT_EQ(host.levelOf("Timeout at State=301."), 10);
    expectLoggedOffWith(kConnectionError);
}

TEST_F(MainSessionTest, LoginTimeOutClosesThenLogsOffFiveSecondsLater) {
    toLoginRequested();
    ASSERT_TRUE(timer().fire());
    EXPECT_TRUE(host.logged("Timeout at State=311."));
    EXPECT_EQ(state(), SessionState::SessionClosing);
    // The log-off must not have begun yet: the first tick only closes, and the client is shut down
    // by the second.
    EXPECT_FALSE(host.called("ShutdownClient"));
    ASSERT_TRUE(timer().fire());
    expectLoggedOffWith(kConnectionError);
}

TEST_F(MainSessionTest, StreamListTimeOutLogsOff) {
    toStreamsRequested();
    // State 312 logs off on the first tick, like the connect time-out. No stream list came, so
    // there are no receivers to find in use.
    ASSERT_TRUE(timer().fire());
    EXPECT_TRUE(host.logged("Timeout at State=312."));
    expectLoggedOffWith(kConnectionError);
    EXPECT_TRUE(host.receiversInUse().empty());
}

TEST_F(MainSessionTest, NoTickActsInTheLoginDialogOrWhenReady) {
    toReady();
    const auto logs = host.logs.size();
    // The timer is already off in SessionReady, so this plays a tick that arrives all the same. It
    // must neither change the state nor write a log line.
    timer().fireLate();
    EXPECT_EQ(state(), SessionState::SessionReady);
    EXPECT_EQ(host.logs.size(), logs);
}

// --- socket events -----------------------------------------------------------------------

TEST_F(MainSessionTest, ServerCloseWhenReadyLogsOff) {
    toReady();
    host.calls.clear();
    socket().closeFromServer();
    EXPECT_TRUE(host.logged("Server closed connection at State=500"));
    expectLoggedOffWith(kRemoteClose);
    EXPECT_TRUE(host.receiversInUse().empty());
    // A log-off also wipes the rights, the user name and the password hash, so nothing of the old
    // login is left when the dialog opens again.
    EXPECT_EQ(host.rights, 0);
    EXPECT_TRUE(host.userName.empty());
    EXPECT_TRUE(host.passwordHash.empty());
}

TEST_F(MainSessionTest, RefusedConnectionShowsTheSocketError) {
    toLoginDialog();
    session.LoginComplete();
    socket().fail(10061, "Connection refused");
    EXPECT_TRUE(
        host.logged("WinSock1.Error: Number=10061, Description=Connection refused, State=301"));
    // The socket's own number and description go into the dialog text here, in place of the fixed
    // kConnectionError.
    expectLoggedOffWith(u"Connection error: 10061 - Connection refused");
    // The still armed connect time-out later ticks without effect.
    const auto logs = host.logs.size();
    timer().fire();
    EXPECT_EQ(host.logs.size(), logs);
    EXPECT_EQ(state(), SessionState::SessionLoginDialog);
}

TEST_F(MainSessionTest, SendOnAClosedSocketLogsOff) {
    toReady();
    // Only the state of the socket is changed. As the log line shows, the session finds out in
    // SendData, when the archive request is about to go out.
    socket().setState(SocketState::Closed);
    session.BrowserArchStructure();
    EXPECT_TRUE(host.logged("WinSock1.State=0 at SendData()."));
    expectLoggedOffWith(kConnectionError);
}

// --- the receive buffer --------------------------------------------------------------------

TEST_F(MainSessionTest, TwoWholeMessagesAndAHalfWaitForTheRest) {
    toStreamsRequested();
    host.browserVisible = false;
    const ByteString list = streamList({stream(5, "Till 1")});
    const ByteString late = qmp::buildMessage(qmp::LoginResponse{});
    const ByteString third = qmp::buildMessage(qmp::ArchieveStructureResponse{});
    // One delivery with three messages, the last cut after 4 bytes. The stream list makes the
    // session ready, so the login answer behind it is handled in state 500 and dropped as late.
    // The 4 bytes stay in the buffer until the next delivery completes the message.
    socket().deliver(list + late + third.substr(0, 4));
    EXPECT_EQ(state(), SessionState::SessionReady);
    EXPECT_TRUE(host.logged("ProcessLoginResponse at wrong State=500"));
    EXPECT_EQ(host.levelOf("Main.ProcessInput=3"), 5);
    EXPECT_EQ(session.ReceiveBufferSize(), 4u);

    socket().deliver(third.substr(4));
    EXPECT_TRUE(host.logged("ProcessArchieveStructureResponse at wrong State=500"));
    EXPECT_EQ(session.ReceiveBufferSize(), 0u);
}

TEST_F(MainSessionTest, DataArrivingWhileAHandlerPumpsIsTakenByTheRunningPass) {
    toStreamsRequested();
    host.receivers.resize(3);  // two loaded controls: StartReceivers pumps after each release
    // Runs inside the event pump, while the stream list is still being handled. The message must
    // be neither lost nor left in the buffer: it is handled in state 500 and the buffer ends up
    // empty.
    fp.pump.hook = [&] { socket().deliver(qmp::buildMessage(qmp::SessionResponse{"late"})); };
    socket().deliver(streamList({stream(1, "A")}));
    EXPECT_EQ(state(), SessionState::SessionReady);
    EXPECT_TRUE(host.logged("ProcessSessionResponse at wrong State=500"));
    EXPECT_EQ(session.ReceiveBufferSize(), 0u);
}

struct BrokenCase {
    const char* name;
    friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }
    ByteString bytes;
};

class BrokenStreamTest : public MainSessionTest,
                         public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenStreamTest, LogsOffWithTheConnectionError) {
    toReady();
    socket().deliver(GetParam().bytes);
    expectLoggedOffWith(kConnectionError);
    // What is left of a broken stream must go as well, or it would be read as the start of the
    // next session's data.
    EXPECT_EQ(session.ReceiveBufferSize(), 0u);
}

// Builds only the start of a frame, a version byte and the declared length, so that a test can
// declare a length that does not fit the data behind it.
ByteString header(std::uint8_t version, std::int32_t length) {
    return ByteString(1, static_cast<char>(version)) + CommonLib::LongToStr(length);
}

// BadVersion brings more bytes than the 10 it declares, so it fails for its version 2 and not for
// want of data. The other two have the right version and no body: a length of -5 or of 20,000,000
// must be refused from the header alone, without waiting for more.
INSTANTIATE_TEST_SUITE_P(
    Streams, BrokenStreamTest,
    ::testing::Values(BrokenCase{"BadVersion", header(2, 10) + ByteString(11, 'x')},
                      BrokenCase{"NegativeLength", header(1, -5)},
                      BrokenCase{"LengthBeyondTheBuffer", header(1, 20'000'000)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainSessionTest, AServerThatOverfillsTheBufferIsDisconnected) {
    toReady();
    // A frame that declares 9 MB, sent in two parts that together pass 10 MB.
    const ByteString start = header(1, 9'000'000) + ByteString(6'000'000, 'a');
    // The declared 9,000,000 is acceptable and the first 6,000,000 bytes fit, so the session just
    // waits for the rest. The second part brings the total above 11,000,000, and it is the size of
    // the buffer, not the declared length, that ends the connection.
    socket().deliver(start);
    EXPECT_EQ(state(), SessionState::SessionReady);
    socket().deliver(ByteString(5'000'000, 'b'));
    EXPECT_EQ(host.levelOf("Broken stream from the server (receive buffer full) at State=500"), 10);
    expectLoggedOffWith(kConnectionError);
}

TEST_F(MainSessionTest, MessagesOfOtherSessionOwnersAreDroppedSilently) {
    toReady();
    const auto logs = host.logs.size();
    // Three messages in one delivery, none of which this session handles. Unlike an answer in the
    // wrong state, they leave no log line, and the session stays ready.
    socket().deliver(qmp::buildMessage(qmp::FrameRepeat{}) + rawFrame("9999", {}) +
                     rawFrame("0004", {}));
    EXPECT_EQ(host.logs.size(), logs);
    EXPECT_EQ(state(), SessionState::SessionReady);
}

TEST_F(MainSessionTest, AnswersInTheWrongStateAreLoggedAndDropped) {
    toLoginDialog();
    session.LoginComplete();
    socket().accept();  // 310
    // Both kinds of file answer expect the same log line, because they share one handler.
    const std::vector<std::pair<ByteString, std::string>> cases = {
        {qmp::buildMessage(qmp::LoginResponse{}), "ProcessLoginResponse at wrong State=310"},
        {streamList({}), "ProcessStreamNGNInfoResponse at wrong State=310"},
        {qmp::buildMessage(qmp::SrcFilesResponse{}),
         "ProcessEngineFilesResponse at wrong State=310"},
        {qmp::buildMessage(qmp::ArchFilesResponse{}),
         "ProcessEngineFilesResponse at wrong State=310"},
        {qmp::buildMessage(qmp::ArchieveStructureResponse{}),
         "ProcessArchieveStructureResponse at wrong State=310"},
        {qmp::buildMessage(qmp::FileFunctionResponse{}),
         "ProcessFileFunctionResponse at wrong State=310"},
    };
    for (const auto& [bytes, line] : cases) {
        socket().deliver(bytes);
        EXPECT_EQ(host.levelOf(line), 10) << line;
        // Checked after each message, since the cases share one session and the next expected line
        // again names state 310.
        EXPECT_EQ(state(), SessionState::SessionRequested);
    }
}

// --- the stream list -------------------------------------------------------------------

TEST_F(MainSessionTest, PoolGrowsForMoreStreamsAndLaterListsReuseIt) {
    host.receivers.resize(2);  // one control loaded
    toReady({stream(1, "A"), stream(2, "B"), stream(3, "C")});
    // Slot 0 and one loaded control were there at the start, so two more controls had to be added
    // for three streams.
    EXPECT_EQ(host.receiversInUse(), (std::vector<std::int16_t>{1, 2, 3}));
    EXPECT_EQ(host.receivers[3].name, "C");

    socket().deliver(streamList({stream(7, "X"), stream(8, "Y")}));
    EXPECT_EQ(state(), SessionState::SessionReady);
    // These are slots, not stream numbers: streams 7 and 8 take over slots 1 and 2. Slot 3 is
    // released but stays in the pool, so the size remains 4.
    EXPECT_EQ(host.receiversInUse(), (std::vector<std::int16_t>{1, 2}));
    EXPECT_EQ(host.receivers.size(), 4u);
    EXPECT_EQ(host.receivers[1].id, 7);
    // Profile 0 only after the first list of a session.
    EXPECT_EQ(host.profilesLoaded, (std::vector<std::int16_t>{0}));
}

TEST_F(MainSessionTest, ListWithoutCountHasNoStreamsButLoadsTheProfile) {
    toStreamsRequested();
    // Without field 5 the count is taken as zero. That is a valid empty list, so the session
    // becomes ready, and only entry 0 is left in the stream table.
    socket().deliver(rawFrame("0002", {}));
    EXPECT_EQ(state(), SessionState::SessionReady);
    EXPECT_TRUE(host.receiversInUse().empty());
    EXPECT_EQ(host.streams.size(), 1u);
    EXPECT_EQ(host.profilesLoaded, (std::vector<std::int16_t>{0}));
}

TEST_F(MainSessionTest, NegativeCountWhileRequestedLogsOff) {
    toStreamsRequested();
    // A count of -1 is an error, not an empty list. While the first list is awaited it ends the
    // session before profile 0 is loaded.
    socket().deliver(rawFrame("0002", {{5, CommonLib::IntegerToStr(-1)}}));
    EXPECT_TRUE(host.logged("StreamNGNInfoResponse received."));
    EXPECT_TRUE(host.logged("Invalid stream count=-1"));
    expectLoggedOffWith(kConnectionError);
    EXPECT_TRUE(host.profilesLoaded.empty());
}

TEST_F(MainSessionTest, NegativeCountWhenReadyLeavesReceiversAlone) {
    toReady();
    // The same bad count in a ready session costs only the stream table, which shrinks to entry 0.
    // The session and its running receivers carry on.
    socket().deliver(rawFrame("0002", {{5, CommonLib::IntegerToStr(-1)}}));
    EXPECT_EQ(state(), SessionState::SessionReady);
    EXPECT_EQ(host.streams.size(), 1u);
    EXPECT_EQ(host.receiversInUse(), (std::vector<std::int16_t>{1, 2}));
}

TEST_F(MainSessionTest, CountBeyondTheRecordsSentStopsAtTheLastRecord) {
    toStreamsRequested();
    // Stream records start at field 100. The count promises 30000, but there is no field 102, so
    // reading ends after two records and the count is not used as a size.
    socket().deliver(rawFrame("0002", {{5, CommonLib::IntegerToStr(30000)},
                                       {100, OstrelLibNew::StreamInfoToBinary(stream(1, "A"))},
                                       {101, OstrelLibNew::StreamInfoToBinary(stream(2, "B"))}}));
    EXPECT_EQ(state(), SessionState::SessionReady);
    EXPECT_EQ(host.streams.size(), 3u);
    EXPECT_EQ(host.receiversInUse(), (std::vector<std::int16_t>{1, 2}));
}

TEST_F(MainSessionTest, MoreStreamsThanThePoolAllowsStartWhatFits) {
    host.poolLimit = 2;
    toReady({stream(1, "A"), stream(2, "B"), stream(3, "C")});
    EXPECT_EQ(host.receiversInUse(), (std::vector<std::int16_t>{1, 2}));
    // The stream that finds no slot is named in the log; the first two start normally and the
    // session still becomes ready.
    EXPECT_TRUE(host.logged("No free receiver for C"));
}

TEST_F(MainSessionTest, CorporateStreamsGoToTheirConfiguredServers) {
    host.corpConfEnabled = true;
    host.corpServers.push_back({"A", "10.0.0.1", 9001});
    host.corpServers.push_back({"B", "10.0.0.2", 9002});
    // The second value is the server, counted from 1: X on 2 goes to B, while Y on 3 has no
    // server, as only two exist. So one receiver starts, and the plain stream of the list is
    // replaced rather than added to.
    host.corpStreams.push_back({"X", 2, 11});
    host.corpStreams.push_back({"Y", 3, 12});
    toStreamsRequested();
    qmp::StreamNGNInfoResponse m;
    m.streams = {stream(1, "plain")};
    const ByteString corp = "corp";
    m.corpConfig = ByteView(corp);
    socket().deliver(qmp::buildMessage(m));
    EXPECT_TRUE(host.called("ParseCorpConfig"));
    ASSERT_EQ(host.receiversInUse(), (std::vector<std::int16_t>{1}));
    EXPECT_EQ(host.receivers[1].name, "B - X");
    EXPECT_EQ(host.receivers[1].id, 11);
    EXPECT_EQ(host.receivers[1].address, "10.0.0.2");
    EXPECT_EQ(host.receivers[1].port, 9002);
}

TEST_F(MainSessionTest, CorporateConfigIgnoredWhenSwitchedOff) {
    toStreamsRequested();
    qmp::StreamNGNInfoResponse m;
    m.streams = {stream(1, "plain")};
    const ByteString corp = "corp";
    m.corpConfig = ByteView(corp);
    socket().deliver(qmp::buildMessage(m));
    // The switch is off unless a test sets it. The configuration sent is then cleared instead of
    // parsed, and the list's own stream is started.
    EXPECT_TRUE(host.called("ClearCorpConfig"));
    EXPECT_FALSE(host.called("ParseCorpConfig"));
    EXPECT_EQ(host.receivers[1].name, "plain");
}

TEST_F(MainSessionTest, LogoffDuringTheReceiverStartStopsIt) {
    host.receivers.resize(2);
    toStreamsRequested();
    // The server closes while the receivers are being started, so the log-off runs inside the
    // handling of the list. Back from the pump, the start has to notice this: going on would
    // occupy a receiver and load a profile for a session that has ended.
    fp.pump.hook = [&] { socket().closeFromServer(); };
    socket().deliver(streamList({stream(1, "A")}));
    expectLoggedOffWith(kRemoteClose);
    EXPECT_TRUE(host.receiversInUse().empty());
    EXPECT_TRUE(host.profilesLoaded.empty());
}

// --- archive requests ----------------------------------------------------------------------

struct ArchiveCase {
    const char* name;
    friend void PrintTo(const ArchiveCase& c, std::ostream* os) { *os << c.name; }
    // The request is stored as a function so that the tests below can run the same steps for four
    // different calls.
    std::function<void(MainSession&)> request;
    SessionState state;
    std::string code;
    std::map<int, ByteString> fields;  // besides field 1
};

class ArchiveRequestTest : public MainSessionTest,
                           public ::testing::WithParamInterface<ArchiveCase> {};

TEST_P(ArchiveRequestTest, SentOnlyWhenReadyWithItsFields) {
    const ArchiveCase& c = GetParam();
    toStreamsRequested();
    socket().takeSent();
    // In state 312 the request must be dropped, not kept for later: the socket is drained again
    // after the list, and exactly one message is expected from the second call.
    c.request(session);  // not ready: nothing
    EXPECT_TRUE(takeSent().empty());
    socket().deliver(streamList({}));
    socket().takeSent();

    c.request(session);
    EXPECT_EQ(state(), c.state);
    EXPECT_TRUE(timer().armedWith(5s));
    auto sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, c.code);
    auto fields = sent[0].fields;
    // The code in field 1 was compared above. Without it the maps must match exactly, so a missing
    // field fails and so does an extra one.
    fields.erase(1);
    EXPECT_EQ(fields, c.fields);

    // One request at a time.
    session.BrowserArchStructure();
    EXPECT_TRUE(takeSent().empty());
    EXPECT_EQ(state(), c.state);
}

TEST_P(ArchiveRequestTest, TimeOutReturnsToReadyWithAnEmptyAnswer) {
    const ArchiveCase& c = GetParam();
    toReady();
    host.calls.clear();
    c.request(session);
    ASSERT_TRUE(timer().fire());
    EXPECT_TRUE(host.logged("Timeout at State=" + std::to_string(static_cast<int>(c.state)) + "."));
    EXPECT_EQ(state(), SessionState::SessionReady);
    EXPECT_FALSE(timer().isEnabled());
    // A time-out is answered like an empty reply, so that the browser does not go on waiting. What
    // "empty" means depends on the request.
    switch (c.state) {
        case SessionState::SessionSourceFilesRequested:
        case SessionState::SessionArchiveFilesRequested:
            EXPECT_TRUE(host.archiveFiles.empty());
            EXPECT_TRUE(host.called("BrowserShowFiles"));
            break;
        case SessionState::SessionArchiveStructureRequested:
            // One empty string, which is entry 0 of the folder list with no folders after it.
            EXPECT_EQ(host.folders, std::vector<ByteString>(1));
            break;
        default:
            EXPECT_TRUE(host.called("BrowserFileFunctionCompleted"));
            ASSERT_EQ(host.messages.size(), 1u);
            // With no answer there is no status and no text, so the message shows 255 and ends
            // after the dash.
            EXPECT_EQ(host.messages[0], u"Error:: 255 - ");
            break;
    }
    // The next request goes out.
    session.BrowserArchStructure();
    EXPECT_EQ(state(), SessionState::SessionArchiveStructureRequested);
}

// The source request shows the byte order: 0x0102 is sent as 02 01, low byte first, and the flag
// true as a single byte 1. The structure request has no fields of its own, so its map is empty.
INSTANTIATE_TEST_SUITE_P(
    Requests, ArchiveRequestTest,
    ::testing::Values(ArchiveCase{"SourceFiles",
                                  [](MainSession& s) { s.BrowserSrcFileRequest(0x0102, true); },
                                  SessionState::SessionSourceFilesRequested,
                                  "0015",
                                  {{4, ByteString(1, '\x01')}, {5, ByteString("\x02\x01", 2)}}},
                      ArchiveCase{"Structure",
                                  [](MainSession& s) { s.BrowserArchStructure(); },
                                  SessionState::SessionArchiveStructureRequested,
                                  "0017",
                                  {}},
                      ArchiveCase{"ArchiveFiles",
                                  [](MainSession& s) { s.BrowserArchFileRequest("2024-03"); },
                                  SessionState::SessionArchiveFilesRequested,
                                  "0019",
                                  {{2, "2024-03"}}},
                      ArchiveCase{"FileFunction",
                                  [](MainSession& s) { s.BrowserFileFunction("cam1.avi", 1); },
                                  SessionState::SessionFileFunctionRequested,
                                  "0021",
                                  {{2, "cam1.avi"}, {4, ByteString(1, '\x01')}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainSessionTest, FileListSkipsShortItemsAndDecodesTheRest) {
    toReady();
    session.BrowserSrcFileRequest(1, false);
    const DateTimeCodes from{20240305, 101500000};
    const DateTimeCodes to{20240305, 111500000};
    // The first item has 20 bytes and no name, so it is skipped without ending the list; the
    // second is decoded in full. The count of 2 includes the skipped one.
    socket().deliver(rawFrame("0016", {{5, CommonLib::IntegerToStr(2)},
                                       {100, ByteString(20, '\0')},
                                       {101, fileItem(1048576, from, to, "cam1.avi")}}));
    EXPECT_EQ(state(), SessionState::SessionReady);
    EXPECT_TRUE(host.logged("EngineFilesResponse received."));
    EXPECT_EQ(host.archiveFiles,
              (std::vector<std::string>{"cam1.avi 1048576 20240305/101500000 20240305/111500000"}));
    EXPECT_TRUE(host.called("BrowserShowFiles"));
}

TEST_F(MainSessionTest, FolderAnswerWhileSourceFilesOutstandingIsTakenAsTheList) {
    toReady();
    // The request asks for source files (0015) but the answer is the one for archive files (0020).
    // It is accepted because a file list is outstanding, and the session returns to ready.
    session.BrowserSrcFileRequest(1, false);
    socket().deliver(
        rawFrame("0020", {{5, CommonLib::IntegerToStr(1)},
                          {100, fileItem(5, {20240101, 0}, {20240101, 1000}, "a.avi")}}));
    EXPECT_EQ(state(), SessionState::SessionReady);
    EXPECT_EQ(host.archiveFiles.size(), 1u);
}

TEST_F(MainSessionTest, FolderListSkipsEmptyNames) {
    toReady();
    session.BrowserArchStructure();
    socket().deliver(rawFrame(
        "0018", {{5, CommonLib::IntegerToStr(3)}, {100, "2024-01"}, {101, ""}, {102, "2024-02"}}));
    EXPECT_TRUE(host.logged("ProcessArchieveStructureResponse."));
    // The empty name in field 101 leaves no gap: the two real folders move up to entries 1 and 2,
    // behind the empty entry 0.
    EXPECT_EQ(host.folders, (std::vector<ByteString>{"", "2024-01", "2024-02"}));
}

TEST_F(MainSessionTest, FileFunctionResults) {
    toReady();
    session.BrowserFileFunction("a.avi", 0);
    // Status 0 means success, so the text "done" is not shown; the browser is only told that the
    // function has completed.
    socket().deliver(rawFrame("0022", {{4, ByteString(1, '\0')}, {2, "done"}}));
    EXPECT_TRUE(host.logged("FileFunctionResponse received."));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(host.called("BrowserFileFunctionCompleted"));

    session.BrowserFileFunction("a.avi", 1);
    // Without field 4 the status counts as 255, the same as after a time-out, but here the
    // server's text follows the dash.
    socket().deliver(rawFrame("0022", {{2, "no such file"}}));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], u"Error:: 255 - no such file");
}

TEST_F(MainSessionTest, AnswersWhileTheBrowserIsHiddenOnlyReturnToReady) {
    toReady();
    host.browserVisible = false;
    host.calls.clear();
    session.BrowserSrcFileRequest(1, false);
    socket().deliver(
        rawFrame("0016", {{5, CommonLib::IntegerToStr(1)},
                          {100, fileItem(5, {20240101, 0}, {20240101, 1000}, "a.avi")}}));
    EXPECT_EQ(state(), SessionState::SessionReady);
    // The answer holds a valid file, yet the host is not called at all. The state must still go
    // back to ready, or later requests would be refused.
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(MainSessionTest, BrowserRequestsSayWhetherTheyWereSent) {
    // Start has not even run at this point, so the refusal must work without a connection.
    EXPECT_FALSE(session.BrowserArchStructure());  // not logged in
    toReady();
    EXPECT_TRUE(session.BrowserSrcFileRequest(1, false));
    // One request at a time: the others are not sent while it is out.
    EXPECT_FALSE(session.BrowserSrcFileRequest(2, false));
    EXPECT_FALSE(session.BrowserArchStructure());
    EXPECT_FALSE(session.BrowserArchFileRequest("2024-03"));
    EXPECT_FALSE(session.BrowserFileFunction("a.avi", 0));
    // The refused calls must not disturb the first request: its state decides how the answer will
    // be read.
    EXPECT_EQ(state(), SessionState::SessionSourceFilesRequested);
}

// --- log-off and quit -----------------------------------------------------------------------

TEST_F(MainSessionTest, LogoffRunsItsStepsInOrder) {
    toReady();
    host.calls.clear();
    // Remains -1 if the pump never runs. The hook stores the pump's call count, so the check at
    // the end shows that events were pumped during the log-off.
    int pumpsBeforeClose = -1;
    fp.pump.hook = [&] { pumpsBeforeClose = fp.pump.calls; };
    session.DoLogoff(u"");
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"StopAllTracks", "ShutdownClient", "UpdateToolBar",
                                        "ClearLogin", "HideMainWindow", "OpenLoginDialog"}));
    EXPECT_EQ(host.loginMessages.back(), u"");
    EXPECT_EQ(state(), SessionState::SessionLoginDialog);
    EXPECT_GE(pumpsBeforeClose, 1);
}

TEST_F(MainSessionTest, LogoffDuringAWallRefreshKeepsItsMessage) {
    toReady();
    session.SetWallBusy(true);
    socket().closeFromServer();
    // While the wall is busy the log-off is only noted, and the client is not shut down. The text
    // for the dialog has to be kept with it, since RunPendingAction is called later without one.
    EXPECT_EQ(session.Pending(), PendingAction::Logoff);
    EXPECT_FALSE(host.called("ShutdownClient"));
    session.SetWallBusy(false);
    session.RunPendingAction();
    EXPECT_EQ(session.Pending(), PendingAction::None);
    expectLoggedOffWith(kRemoteClose);
}

TEST_F(MainSessionTest, QuitReleasesEverythingInOrder) {
    toReady();
    host.calls.clear();
    // True means that the program may close now, so the whole sequence has already run by the time
    // QueryUnload returns.
    EXPECT_TRUE(session.QueryUnload());
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"CloseAllPlayers", "StopWallTimer", "UnhookMouseWheel",
                                        "StopAllTracks", "SaveFiltersAndServers", "ShutdownClient",
                                        "ReleaseOutputs", "EndProgram"}));
    EXPECT_FALSE(timer().isEnabled());
    EXPECT_EQ(socket().state(), SocketState::Closed);
}

TEST_F(MainSessionTest, QuitDuringAWallRefreshFinishesWhenTheTickEnds) {
    toReady();
    host.calls.clear();
    session.SetWallBusy(true);
    EXPECT_FALSE(session.QueryUnload());
    // Only the first two steps run while the wall is busy, and the socket is closed at once. False
    // holds the window open; the remaining steps, up to EndProgram, wait for RunPendingAction.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"CloseAllPlayers", "StopWallTimer"}));
    EXPECT_EQ(socket().state(), SocketState::Closed);
    EXPECT_EQ(session.Pending(), PendingAction::CloseMainWindow);
    session.SetWallBusy(false);
    session.RunPendingAction();
    EXPECT_TRUE(host.called("EndProgram"));
    EXPECT_TRUE(session.Quitting());
}

TEST_F(MainSessionTest, MissingSkinEndsTheProgramWithoutALoginDialog) {
    host.skinPresent = false;
    session.Start();
    // The skin is missed on the first tick, the one that would otherwise open the login dialog.
    // The user gets one message and the program ends.
    ASSERT_TRUE(timer().fire());
    EXPECT_EQ(host.messages, (std::vector<std::u16string>{u"Skin file SWButtons.bmp not found."}));
    EXPECT_TRUE(host.called("EndProgram"));
    EXPECT_FALSE(host.called("OpenLoginDialog"));
}

}  // namespace
}  // namespace ostrel
