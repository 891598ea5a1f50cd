/*
 * Drives a text count session from Search to the finished report, using a fake socket, timer and
 * host in place of the server and the wizard. The normal path is connect, session id, login, then
 * a track request and a count request for each source on one connection, and finally the report.
 * Helpers walk the session to a chosen state, and a test then delivers an answer, closes the
 * socket or fires the timer. Results are read from the state, the sent frames and the host's
 * records.
 */
#include "client/playback/text_count/text_count_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "client/foundation/core/field_codec.h"
#include "client/playback/tests/support/fake_text_count_host.h"
#include "platform/fake_session_platform.h"
#include "receiver/protocol/messages.h"

namespace ostrel {
namespace {

using namespace std::chrono_literals;
using test::FakeTextCountHost;
using test::SentFrame;

// The leading "Message" is added by the fake host's ShowMessage, so comparing with these texts
// also checks that the modal variant was not used.
const std::string kConnectionError = "Message Connection error: Unable to connect.";
const std::string kRejected = "Message Server error message: Invalid user name or password.";

// The second number of a source, 11 for the first and 12 for the next, is the id that the track
// request carries. Names repeat after three entries, and a count of 0 leaves that list empty.
TextCountSnapshot Snapshot(int sources, int filters = 2) {
    TextCountSnapshot s;
    const char* names[] = {"Till 1", "Till 2", "Entrance"};
    for (int k = 0; k < sources; ++k)
        s.sources.push_back(
            {static_cast<std::int16_t>(k + 1), static_cast<std::int16_t>(11 + k), names[k % 3]});
    const char* filterNames[] = {"TOTAL", "CASH", "CARD"};
    for (int j = 0; j < filters; ++j)
        s.filters.push_back({filterNames[j % 3], ByteString("def-") + filterNames[j % 3]});
    s.period = {46372, 36000, 46372, 39599};  // 16.12.2026 10:00:00 .. 10:59:59
    return s;
}

// Field 1 with the code goes first and the others follow in the order given. Values are raw bytes,
// so a test can also build malformed frames.
ByteString Frame(const char* code, std::vector<std::pair<QmPFieldId, ByteString>> fields) {
    QmPFrameWriter w;
    w.addField(1, code);
    for (auto& [id, data] : fields) w.addField(id, data);
    return w.frame();
}

// A track answer with one engine: field 5 holds the count, field 100 the two-byte engine number
// followed by a name. 0x0123 travels as the bytes 23 01.
ByteString Engines(std::int16_t engine) {
    return Frame(
        "0006", {{5, CommonLib::IntegerToStr(1)}, {100, CommonLib::IntegerToStr(engine) + "Till"}});
}

// Takes the value as bytes rather than a number so that a wrong length can be sent too.
ByteString Progress(ByteString value) { return Frame("0014", {{4, std::move(value)}}); }

ByteString Counts(std::vector<std::int32_t> counts) {
    qmp::TextCountResponse m;
    m.hitCounts = std::move(counts);
    return qmp::buildMessage(m);
}

class TextCountSessionTest : public ::testing::Test {
public:
    FakeSessionPlatform fp;
    FakeTextCountHost host;
    // Declared after `fp` and `host` because it is built from both, and destroyed before them for
    // the same reason.
    TextCountSession session{fp.make(), host};

    FakeTcpClient& socket() { return *fp.socket; }
    FakeOneShotTimer& timer() { return *fp.timer; }
    TextCountState state() const { return session.State(); }
    std::vector<SentFrame> takeSent() { return test::parseSentFrames(socket().takeSent()); }

    // Each of these helpers begins with a new Search, through the helper before it, so they can be
    // called again in the middle of a count. A failed ASSERT leaves just the helper, and the test
    // that called it goes on.
    void toSessionRequested(int sources = 1, int filters = 2) {
        session.Search(Snapshot(sources, filters));
        ASSERT_EQ(state(), TextCountState::Connecting);
        socket().accept();
        ASSERT_EQ(state(), TextCountState::SessionRequested);
    }
    void toLoginRequested(int sources = 1, int filters = 2) {
        toSessionRequested(sources, filters);
        socket().deliver(qmp::buildMessage(qmp::SessionResponse{"S-7"}));
        ASSERT_EQ(state(), TextCountState::LoginRequested);
    }
    void toTracksRequested(int sources = 1, int filters = 2) {
        toLoginRequested(sources, filters);
        qmp::LoginResponse accepted;
        // Status 1 accepts the login; the rejection test sends 0.
        accepted.loginStatus = 1;
        socket().deliver(qmp::buildMessage(accepted));
        ASSERT_EQ(state(), TextCountState::TracksRequested);
    }
    void toCountRequested(int sources = 1, int filters = 2) {
        toTracksRequested(sources, filters);
        socket().deliver(Engines(0x0123));
        ASSERT_EQ(state(), TextCountState::CountRequested);
        // Drops the handshake and request frames, so a later takeSent() shows only what the test
        // itself caused. The earlier helpers leave their last request unread.
        socket().takeSent();
    }
    // Answers the current source and the next engine request.
    void countSource(std::vector<std::int32_t> counts) {
        socket().deliver(Counts(std::move(counts)));
        // After the last source the session is no longer in TracksRequested, so no engine answer
        // is sent and the helper works for that source as well.
        if (state() == TextCountState::TracksRequested) socket().deliver(Engines(0x0124));
    }
};

// --- the handshake and the requests ------------------------------------------------------

TEST_F(TextCountSessionTest, HandshakeThenTrackAndCountRequestsCarryTheExpectedBytes) {
    session.Search(Snapshot(1, 3));
    EXPECT_EQ(socket().lastHost, "10.1.2.3");
    EXPECT_EQ(socket().lastPort, 9000);
    // Connecting, the session request and the login have 5 seconds each, the track request has 10.
    EXPECT_TRUE(timer().armedWith(5s));
    EXPECT_EQ(host.progress, (std::vector<int>{0}));
    EXPECT_TRUE(host.progressShown);

    socket().accept();
    auto sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, "0010");
    EXPECT_TRUE(timer().armedWith(5s));

    socket().deliver(qmp::buildMessage(qmp::SessionResponse{"S-7"}));
    sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, "0012");
    EXPECT_EQ(sent[0].fields[2], "anna");
    // The digest depends on the session id just received, so the login cannot be sent before that
    // answer.
    EXPECT_EQ(sent[0].fields[3], LoginDigest("S-7", host.login.passwordHash));

    qmp::LoginResponse accepted;
    accepted.loginStatus = 1;
    socket().deliver(qmp::buildMessage(accepted));
    sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    // "0005": one source id, no file field.
    EXPECT_EQ(sent[0].order, (std::vector<int>{1, 2}));
    EXPECT_EQ(sent[0].code, "0005");
    // Source 11 as two bytes, low byte first. The explicit length keeps the zero byte, which would
    // otherwise end the string.
    EXPECT_EQ(sent[0].fields[2], ByteString("\x0b\x00", 2));
    EXPECT_TRUE(timer().armedWith(10s));

    socket().deliver(Engines(0x0123));
    sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, "0027");
    // Compares the field order as well as the contents: 5 stands before 4 in this request.
    EXPECT_EQ(sent[0].order, (std::vector<int>{1, 2, 3, 5, 4, 7, 100, 101, 102}));
    // Time code first, then the date code.
    EXPECT_EQ(sent[0].fields[2], CommonLib::LongToStr(100000000) + CommonLib::LongToStr(20261216));
    // The time is written as hours, minutes, seconds and milliseconds: second 39599 is 10:59:59,
    // giving 105959000.
    EXPECT_EQ(sent[0].fields[3], CommonLib::LongToStr(105959000) + CommonLib::LongToStr(20261216));
    EXPECT_EQ(sent[0].fields[5], ByteString("\x23\x01", 2));
    EXPECT_EQ(sent[0].fields[4], ByteString("\x00", 1));
    // Three filters, so their definitions fill fields 100 to 102.
    EXPECT_EQ(sent[0].fields[7], ByteString("\x03\x00", 2));
    EXPECT_EQ(sent[0].fields[100], "def-TOTAL");
    EXPECT_EQ(sent[0].fields[102], "def-CARD");
    // The count keeps no time-out.
    EXPECT_FALSE(timer().isEnabled());
    EXPECT_EQ(state(), TextCountState::CountRequested);
    EXPECT_TRUE(host.logged("1 Report Wizard - Connecting to the source."));
    EXPECT_TRUE(host.logged("1 Report Wizard - Sending CREATE_TRACKS request..."));
}

// The answer for source 1 sends the session back to TracksRequested without a new connect or
// login. The report waits for the last source.
TEST_F(TextCountSessionTest, ASecondSourceFollowsOnTheSameConnection) {
    toCountRequested(2);
    socket().deliver(Counts({4, 5}));
    EXPECT_EQ(state(), TextCountState::TracksRequested);
    const auto sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, "0005");
    EXPECT_EQ(sent[0].fields.at(2), ByteString("\x0c\x00", 2));
    EXPECT_EQ(socket().connectCalls, 1);
    socket().deliver(Engines(0x0124));
    socket().deliver(Counts({6, 7}));
    EXPECT_EQ(session.Counts(), (std::vector<std::vector<std::int32_t>>{{4, 5}, {6, 7}}));
    // The printer is checked on every count answer, hence twice for two sources, while the report
    // steps run once.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"CheckPrinter", "CheckPrinter", "WriteReport",
                                                    "OpenReport", "HideWizard"}));
    EXPECT_FALSE(host.progressShown);
    EXPECT_EQ(state(), TextCountState::Idle);
    EXPECT_EQ(socket().state(), SocketState::Closed);
    // The report shows the snapshot.
    ASSERT_EQ(host.reports.size(), 1u);
    const TextCountReportData& report = host.reports[0];
    EXPECT_EQ(report.sourceNames, (std::vector<ByteString>{"Till 1", "Till 2"}));
    EXPECT_EQ(report.filterNames, (std::vector<ByteString>{"TOTAL", "CASH"}));
    EXPECT_EQ(report.counts, session.Counts());
    EXPECT_EQ(report.period, Snapshot(1).period);
    EXPECT_EQ(report.userName, "anna");
    EXPECT_EQ(report.createdAt, "17.12.2026 10:00:00");
}

// The new Search comes while source 2 is being counted. It must discard the stored 4 and 5, size
// the table for three sources and connect afresh, or old counts would end up in the new report.
TEST_F(TextCountSessionTest, SearchDuringACountStartsOver) {
    toCountRequested(2);
    socket().deliver(Counts({4, 5}));
    socket().deliver(Engines(0x0124));
    session.Search(Snapshot(3));
    EXPECT_EQ(state(), TextCountState::Connecting);
    EXPECT_EQ(session.CurrentSource(), 0u);
    EXPECT_EQ(session.Counts(), std::vector<std::vector<std::int32_t>>(3, {0, 0}));
    EXPECT_EQ(socket().connectCalls, 2);
    EXPECT_EQ(host.progress.back(), 0);
    socket().accept();
    EXPECT_EQ(takeSent().back().code, "0010");
}

// Without filters or without sources, Search returns before it connects or shows progress.
TEST_F(TextCountSessionTest, NothingToCountDoesNothing) {
    TextCountSnapshot noFilters = Snapshot(2, 0);
    session.Search(noFilters);
    session.Search(Snapshot(0));
    EXPECT_EQ(state(), TextCountState::Idle);
    EXPECT_EQ(socket().connectCalls, 0);
    EXPECT_TRUE(host.progress.empty());
}

// --- progress -------------------------------------------------------------------------------

struct ProgressCase {
    int sources;
    int source;  // 0-based, the one being counted
    ByteString value;
    std::vector<int> expected;  // after the 0 that Search shows
};

// The expected value is (100 x source + value) / sources, rounded: 100 on the second of three
// sources gives 200 / 3 = 67, and 50 there gives 150 / 3 = 50. Values above 100 and values that
// are not one byte long leave the bar as it was.
TEST_F(TextCountSessionTest, ProgressRunsOnceOverAllSources) {
    const std::vector<ProgressCase> cases = {
        {3, 0, ByteString(1, '\x64'), {33}},   {3, 1, ByteString(1, '\x64'), {67}},
        {3, 2, ByteString(1, '\x64'), {100}},  {3, 1, ByteString(1, '\x32'), {50}},
        {2, 0, ByteString(1, '\x01'), {0}},  // 0.5 rounds to even
        {2, 0, ByteString(1, '\x03'), {2}},  // 1.5 rounds to even
        {3, 0, ByteString(1, '\x65'), {}},   // 101 is ignored
        {3, 0, ByteString("\x10\x00", 2), {}}, {3, 0, ByteString(), {}},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.sources) + "/" + std::to_string(c.source) + "/" +
                     std::to_string(c.value.size()));
        // A session, host and platform of its own for each case, so no state carries over.
        FakeSessionPlatform platform;
        FakeTextCountHost h;
        TextCountSession s{platform.make(), h};
        s.Search(Snapshot(c.sources));
        platform.socket->accept();
        platform.socket->deliver(qmp::buildMessage(qmp::SessionResponse{"S"}));
        qmp::LoginResponse accepted;
        accepted.loginStatus = 1;
        platform.socket->deliver(qmp::buildMessage(accepted));
        // Answers the sources before the wanted one, which makes it the current source.
        for (int k = 0; k < c.source; ++k) {
            platform.socket->deliver(Engines(1));
            platform.socket->deliver(Counts({1, 1}));
        }
        platform.socket->deliver(Engines(1));
        ASSERT_EQ(s.State(), TextCountState::CountRequested);
        // Removes the 0 shown by Search, leaving what the one progress message caused.
        h.progress.clear();
        platform.socket->deliver(Progress(c.value));
        EXPECT_EQ(h.progress, c.expected);
        // The line is logged for ignored values too, so it proves arrival and not acceptance.
        EXPECT_TRUE(h.logged("3 Report Wizard - ProgressIndicator received."));
    }
}

// --- counts ---------------------------------------------------------------------------------

TEST_F(TextCountSessionTest, FewerMoreAndMissingCounts) {
    toCountRequested(3, 3);
    countSource({1, 2});           // fewer: the third stays 0
    countSource({3, 4, 5, 6, 7});  // more: the surplus is ignored
    // The second count field is missing.
    QmPFrameWriter w;
    w.addField(1, "0028");
    // The frame announces three counts but has no field 101. Counts are placed by field id, so 9
    // from field 102 lands in the third place and the second stays 0.
    w.addInteger(7, 3);
    w.addLong(100, 8);
    w.addLong(102, 9);
    socket().deliver(w.frame());
    EXPECT_EQ(session.Counts(),
              (std::vector<std::vector<std::int32_t>>{{1, 2, 0}, {3, 4, 5}, {8, 0, 9}}));
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].counts, session.Counts());
}

// The check runs before the counts are stored and before the next source is requested. A failure
// therefore leaves the table at zero, sends nothing and ends the count with a modal message.
TEST_F(TextCountSessionTest, AFailedPrinterCheckStoresNothingAndDrawsNoReport) {
    toCountRequested(2);
    host.printerWorks = false;
    socket().deliver(Counts({4, 5}));
    EXPECT_EQ(state(), TextCountState::Idle);
    EXPECT_EQ(session.Counts(), std::vector<std::vector<std::int32_t>>(2, {0, 0}));
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"CheckPrinter",
                                        "Modal Unable to draw report! Printer check failed."}));
    EXPECT_TRUE(host.logged("10 Report Wizard - Unable to draw report! Printer check failed."));
    EXPECT_FALSE(host.progressShown);
    EXPECT_TRUE(takeSent().empty());
}

// A non-empty result from WriteReport ends the run with the path and the error in a message.
// Neither OpenReport nor HideWizard follows, so the wizard stays visible.
TEST_F(TextCountSessionTest, AReportThatCannotBeWrittenIsNotOpened) {
    toCountRequested(1);
    host.writeResult = [](const TextCountReportData&) { return "76 - Path not found"; };
    socket().deliver(Counts({4, 5}));
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"CheckPrinter", "WriteReport",
                                        "Message /data/Report.pdf: 76 - Path not found"}));
    EXPECT_EQ(state(), TextCountState::Idle);
    EXPECT_FALSE(host.progressShown);
}

// Here the file exists, so the run counts as finished: the message says where the file is, and the
// wizard is hidden as after a success.
TEST_F(TextCountSessionTest, AReportNoProgramOpensIsNamedInTheMessageWindow) {
    toCountRequested(1);
    host.reportOpens = false;
    socket().deliver(Counts({4, 5}));
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{
                  "CheckPrinter", "WriteReport", "OpenReport",
                  "Message The report was written to /data/Report.pdf, but no program could "
                  "open it.",
                  "HideWizard"}));
    EXPECT_EQ(state(), TextCountState::Idle);
}

// --- wrong states -------------------------------------------------------------------------

TEST_F(TextCountSessionTest, EveryAnswerInAWrongStateIsLoggedAndDropped) {
    qmp::LoginResponse accepted;
    accepted.loginStatus = 1;
    const std::vector<std::pair<ByteString, std::string>> cases = {
        {qmp::buildMessage(qmp::SessionResponse{"S"}),
         "10 Report Wizard - ProcessSessionResponse at wrong State=203"},
        {qmp::buildMessage(accepted), "10 Report Wizard - ProcessLoginResponse at wrong State=203"},
        {Engines(5), "10 Report Wizard - ProcessTrackInfo at invalid State=203"},
    };
    toCountRequested(1);
    for (const auto& [frame, line] : cases) {
        socket().deliver(frame);
        EXPECT_TRUE(host.logged(line)) << line;
        EXPECT_EQ(state(), TextCountState::CountRequested);
    }
    EXPECT_TRUE(takeSent().empty());
    session.StopCount();
    // Puts the socket back to Connected so that the late answers reach an idle session over a live
    // connection.
    socket().setState(SocketState::Connected);
    socket().deliver(Progress(ByteString(1, '\x10')));
    socket().deliver(Counts({1, 2}));
    EXPECT_TRUE(host.logged("10 Report Wizard - ProcessProgressIndicator at invalid State=0"));
    EXPECT_TRUE(host.logged("10 Report Wizard - ProcessTextCountResponse at invalid State=0"));
    // A dropped count answer does not even get as far as the printer check.
    EXPECT_TRUE(host.calls.empty());
}

// A bad answer is logged and the state kept, so the timer armed for that step goes on and later
// ends the attempt. Here these are an empty session id and an engine entry of one byte, too short
// for its two-byte number.
TEST_F(TextCountSessionTest, MalformedAnswersWaitForTheTimeOut) {
    toSessionRequested();
    socket().deliver(qmp::buildMessage(qmp::SessionResponse{""}));
    EXPECT_TRUE(host.logged("10 Report Wizard - Invalid SessionID received."));
    EXPECT_EQ(state(), TextCountState::SessionRequested);

    toTracksRequested();
    socket().deliver(Frame("0006", {{5, CommonLib::IntegerToStr(1)}, {100, "x"}}));
    EXPECT_TRUE(host.logged("10 Report Wizard - Invalid Playback Engine list."));
    EXPECT_EQ(state(), TextCountState::TracksRequested);
    EXPECT_TRUE(timer().armedWith(10s));
}

// --- time-outs, rejection, lost connections -----------------------------------------------

TEST_F(TextCountSessionTest, EveryTimeOutStopsTheCountAndSaysSo) {
    const std::vector<std::pair<const char*, std::function<void(TextCountSessionTest&)>>> cases = {
        {"connect", [](TextCountSessionTest& t) { t.session.Search(Snapshot(1)); }},
        {"session", [](TextCountSessionTest& t) { t.toSessionRequested(); }},
        {"login", [](TextCountSessionTest& t) { t.toLoginRequested(); }},
        {"tracks", [](TextCountSessionTest& t) { t.toTracksRequested(); }},
        {"close",
         [](TextCountSessionTest& t) {
             t.toCountRequested();
             t.socket().closeFromServer();
         }},
        {"error",
         [](TextCountSessionTest& t) {
             t.toCountRequested();
             t.socket().fail(1, "refused");
         }},
        {"broken",
         [](TextCountSessionTest& t) {
             t.toCountRequested();
             t.socket().deliver(ByteString("\x09\x00\x00\x00\x00\x00", 6));
         }},
    };
    for (const auto& [name, reach] : cases) {
        SCOPED_TRACE(name);
        // Calls are cleared for each case, so exactly one message is expected. Logs are kept and
        // searched after the loop.
        host.calls.clear();
        reach(*this);
        // Checked first, because the closing message has to come from the time-out and not from
        // the event itself.
        ASSERT_TRUE(timer().isEnabled());
        ASSERT_TRUE(timer().fire());
        EXPECT_EQ(state(), TextCountState::Idle);
        EXPECT_FALSE(timer().isEnabled());
        EXPECT_EQ(socket().state(), SocketState::Closed);
        EXPECT_FALSE(host.progressShown);
        EXPECT_EQ(host.calls, (std::vector<std::string>{kConnectionError}));
        EXPECT_TRUE(host.reports.empty());
    }
    // The line carries the state in which the close arrived, not the one it leads to.
    EXPECT_TRUE(host.logged("10 Report Wizard - WinSock.Close at State=203"));
    EXPECT_TRUE(host.logged("10 Report Wizard - WinSock.Error - Number:1 - refused, State=203"));
}

// A rejection ends the attempt at once, with the timer off and its own message, instead of leaving
// it to the time-out and the general connection error.
TEST_F(TextCountSessionTest, ARejectedLoginStopsAndSaysWhy) {
    toLoginRequested();
    qmp::LoginResponse rejected;
    rejected.loginStatus = 0;
    socket().deliver(qmp::buildMessage(rejected));
    EXPECT_TRUE(host.logged("10 Report Wizard - Login rejected."));
    EXPECT_EQ(state(), TextCountState::Idle);
    EXPECT_FALSE(timer().isEnabled());
    EXPECT_FALSE(host.progressShown);
    EXPECT_EQ(host.calls, (std::vector<std::string>{kRejected}));
}

// Source 1 was already counted when the connection went. No partial report is made, and a Search
// during Closing need not wait for the timer: it connects and resets the counts.
TEST_F(TextCountSessionTest, ACloseMidCountDrawsNoReportAndALaterSearchCountsAgain) {
    toCountRequested(2);
    socket().deliver(Counts({4, 5}));
    socket().closeFromServer();
    EXPECT_EQ(state(), TextCountState::Closing);
    EXPECT_TRUE(timer().armedWith(5s));
    session.Search(Snapshot(2));
    EXPECT_EQ(state(), TextCountState::Connecting);
    EXPECT_EQ(session.Counts(), std::vector<std::vector<std::int32_t>>(2, {0, 0}));
    EXPECT_TRUE(host.reports.empty());
}

TEST_F(TextCountSessionTest, ASendOnADeadSocketConnectsAgainForTheSameSource) {
    toCountRequested(2);
    // Changes the socket's state without a close event, so the session first notices when it tries
    // to send.
    socket().setState(SocketState::Closed);
    socket().deliver(Counts({4, 5}));  // the next source's request cannot go out
    EXPECT_TRUE(host.logged("10 Report Wizard - WinSock1.State=0 at SendData()."));
    EXPECT_EQ(state(), TextCountState::Connecting);
    // Index 1 is the second source: its request failed, so the new connection takes up there
    // instead of at the first.
    EXPECT_EQ(session.CurrentSource(), 1u);
    EXPECT_EQ(socket().connectCalls, 2);
}

TEST_F(TextCountSessionTest, AnOldSocketThatWillNotCloseGetsNoConnect) {
    // The fake socket stays in Closing after a close, so the session runs the message pump for a
    // while and then gives up on connecting. The 5 second timer is armed all the same, and the
    // user gets the usual connection error when it fires.
    socket().closeLeavesState = SocketState::Closing;
    session.Search(Snapshot(1));
    EXPECT_EQ(socket().connectCalls, 0);
    EXPECT_TRUE(timer().armedWith(5s));
    EXPECT_GT(fp.pump.calls, 0);
    ASSERT_TRUE(timer().fire());
    EXPECT_EQ(host.calls, (std::vector<std::string>{kConnectionError}));
}

// A connect event during a count does not fit the sequence, so the session logs it with the state
// and stops, rather than starting the handshake again.
TEST_F(TextCountSessionTest, AConnectOutsideTheConnectingStateStops) {
    toCountRequested(1);
    socket().accept();
    EXPECT_TRUE(host.logged("10 Report Wizard - Invalid state at WinSock1.Connect(). State=203"));
    EXPECT_EQ(state(), TextCountState::Idle);
}

}  // namespace
}  // namespace ostrel
