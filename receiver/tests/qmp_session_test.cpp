// The session road on its own, with a recording owner and the fake platform:
// frame cutting however the bytes arrive, dropped frames, broken streams, the
// buffer cap, re-entrant arrivals, sending and the handshake steps.

#include "receiver/protocol/qmp_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/foundation/core/field_codec.h"
#include "platform/fake_session_platform.h"

namespace ostrel::testing {
namespace {

using namespace std::chrono_literals;
using qmp::MessageCode;

// What the owner saw, one line per call, in order.
class RecordingOwner final : public QmpSessionOwner {
public:
    RecordingOwner(FakeSessionPlatform& fp, QmpSessionPolicy policy)
        : road(fp.make(), *this, policy) {}

    // Declared first, so it is built while the members below do not exist yet; its constructor may
    // keep the reference to the owner but must not call back into it.
    QmpSession road;
    // The road asks for this number before it takes a handshake answer and puts it in its
    // wrong-state lines; the handshake tests expect a SessionResponse at 310.
    int state = 310;
    std::vector<std::string> calls;
    // Field 2 of every message handed on, copied.
    std::vector<ByteString> payloads;
    // Runs inside sessionMessage, after the call is recorded.
    std::function<void()> duringMessage;
    // Runs with the parsed fields before duringMessage. The fields are views, so whatever a test
    // wants afterwards it must copy out here.
    std::function<void(const QmPFieldMap&)> duringFields;
    // Whether sessionMessage hands the handshake's answers to the road first.
    bool takesHandshake = false;
    // depth rises around duringMessage and deepest keeps its highest value, so a deepest of 1
    // means that no message was handed over while another was still being handled.
    int depth = 0;
    int deepest = 0;
    // What sessionLoggingIn gives (none: no LoginRequest), and the state it enters.
    std::optional<QmpCredentials> credentials;
    int loginState = 311;

    int ownerStateNumber() const override { return state; }
    void sessionConnected() override { calls.push_back("connected"); }
    void sessionClosed() override { calls.push_back("closed"); }
    void sessionSocketError(int number, const std::string& description) override {
        calls.push_back("error " + std::to_string(number) + " " + description);
    }
    void sessionTimeout() override { calls.push_back("timeout"); }
    void sessionSendRefused(SocketState s) override {
        calls.push_back("refused " + std::to_string(socketStateNumber(s)));
    }
    void sessionMessage(const QmPFieldMap& fields, std::optional<MessageCode> code) override {
        // A taken answer leaves no "message" line. The road also reports an answer as taken when
        // it drops it for a wrong state, so with takesHandshake on a "message" line means that the
        // frame did not belong to the handshake.
        if (takesHandshake && code && road.TakeHandshakeAnswer(fields, *code)) return;
        calls.push_back("message " + (code ? std::to_string(static_cast<int>(*code)) : "none"));
        payloads.emplace_back(fields.bytes(2));
        if (duringFields) duringFields(fields);
        ++depth;
        deepest = std::max(deepest, depth);
        // Comes last because it may empty the road's buffer or bring in more bytes, and the fields
        // must have been read by then.
        if (duringMessage) duringMessage();
        --depth;
    }
    void sessionParseResult(QmPParseResult r) override {
        calls.push_back("parse " + std::to_string(static_cast<int>(r)));
    }
    void sessionBrokenStream(QmpBrokenStream why) override {
        calls.push_back(std::string("broken ") + brokenStreamText(why));
    }
    void sessionPassEnded() override { calls.push_back("pass"); }
    void sessionWrongState(const ByteString& line) override { calls.push_back(std::string(line)); }
    void sessionLog(std::uint8_t level, ByteView text) override {
        calls.push_back("log " + std::to_string(level) + " " + std::string(text));
    }
    std::optional<QmpCredentials> sessionLoggingIn() override {
        calls.push_back("logging in");
        if (!credentials) return std::nullopt;
        // Moving on here, before the credentials go back, puts the owner in the state that accepts
        // the LoginResponse; without credentials the state stays where it was.
        state = loginState;
        return credentials;
    }
    void sessionLoginAnswered() override { calls.push_back("answered"); }
    void sessionLoggedIn(const qmp::LoginResponse& answer) override {
        calls.push_back("logged in " + std::to_string(answer.userRights));
    }
    void sessionLoginFailed(QmpLoginFailure why) override {
        calls.push_back(std::string("failed ") + loginFailureText(why));
    }

    // The calls without the pass ends and the incomplete results, which
    // depend on how the bytes were cut.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c != "pass" && c != "parse 3") out.push_back(c);
        return out;
    }
};

ByteString sessionResponse(ByteView id) { return qmp::buildMessage(qmp::SessionResponse{id}); }

ByteString dataResponse(ByteView bytes) {
    qmp::DataResponse m;
    m.frameData = bytes;
    m.frameId = 3;
    m.dataType = 2;
    return qmp::buildMessage(m);
}

// A frame whose field 1 names no catalogued code.
ByteString rawUnknownCode() {
    QmPFrameWriter w;
    // The code comes out as no value, but the frame itself is well formed and is still handed to
    // the owner.
    w.addField(1, "9999");
    w.addField(2, "x");
    return w.frame();
}

// A frame whose check byte is wrong: the parser drops it whole.
ByteString badCheckFrame() {
    ByteString frame = qmp::buildMessage(qmp::SessionResponse{"bad"}, true);
    // One flipped bit makes the check byte wrong while the length stays right, so the parser knows
    // how much to skip and the next frame is found.
    frame.back() = static_cast<char>(frame.back() ^ 1);
    return frame;
}

ByteString header(std::uint8_t version, std::int32_t length) {
    return ByteString(1, static_cast<char>(version)) + CommonLib::LongToStr(length);
}

struct ModeCase {
    const char* name;
    QmpReadMode mode;
};

class QmpSessionRoad : public ::testing::TestWithParam<ModeCase> {
protected:
    // Declared before the owner so that it outlives the road, which was made from it.
    FakeSessionPlatform fp;
    // 1000 is the cap on a frame and on the receive buffer, small enough for a test to cross with
    // a few hundred bytes.
    std::unique_ptr<RecordingOwner> owner =
        std::make_unique<RecordingOwner>(fp, QmpSessionPolicy{GetParam().mode, 16, 1000});
    QmpSession& road() { return owner->road; }
    void deliver(ByteView bytes) { fp.socket->deliver(bytes); }
};

const std::vector<std::string> kThreeMessages = {"message 11", "message 13", "message 4"};

ByteString threeFrames() {
    return sessionResponse("S-1") + qmp::buildMessage(qmp::LoginResponse{1, 5}) +
           dataResponse("picture");
}

TEST_P(QmpSessionRoad, FramesSplitAtEveryByteComeOutWholeAndInOrder) {
    const ByteString stream = threeFrames();
    // Both ends are included: cuts at 0 and at size() deliver one empty part, which must change
    // nothing. The cuts between fall inside headers, field data and check bytes.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        owner->calls.clear();
        owner->payloads.clear();
        deliver(ByteView(stream).substr(0, cut));
        deliver(ByteView(stream).substr(cut));
        EXPECT_EQ(owner->messages(), kThreeMessages);
        // The LoginResponse carries no field 2, so its payload is recorded as empty.
        EXPECT_EQ(owner->payloads, (std::vector<ByteString>{"S-1", "", "picture"}));
        EXPECT_TRUE(road().bufferEmpty());
    }
}

TEST_P(QmpSessionRoad, ByteByByteGivesTheSameMessages) {
    const ByteString stream = threeFrames();
    for (char c : stream) deliver(ByteView(&c, 1));
    EXPECT_EQ(owner->messages(), kThreeMessages);
    EXPECT_TRUE(road().bufferEmpty());
}

TEST_P(QmpSessionRoad, SeveralFramesInOneReadAreTakenInOnePass) {
    deliver(threeFrames() + sessionResponse("tail").substr(0, 7));
    // The seven spare bytes are a header and the first two payload bytes. They give "parse 3", the
    // incomplete result, and one "pass" covers the whole delivery.
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"message 11", "message 13", "message 4",
                                                      "parse 3", "pass"}));
    EXPECT_EQ(road().bufferedBytes(), 7u);
}

TEST_P(QmpSessionRoad, ADroppedFrameIsSkippedAndThePassGoesOn) {
    deliver(badCheckFrame() + sessionResponse("good") + rawUnknownCode());
    // "parse 4" is the wrong check byte, reported and then skipped. An unknown code is no parse
    // error: the message reaches the owner without a code.
    EXPECT_EQ(owner->calls,
              (std::vector<std::string>{"parse 4", "message 11", "message none", "pass"}));
    EXPECT_EQ(owner->payloads[0], "good");
    EXPECT_TRUE(road().bufferEmpty());
}

struct BrokenCase {
    const char* name;
    ByteString bytes;
    const char* expected;
};

class QmpSessionBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(QmpSessionBroken, StopsThePassEmptiesTheBufferAndTellsTheOwnerOnce) {
    for (QmpReadMode mode : {QmpReadMode::Whole, QmpReadMode::FrameSized}) {
        FakeSessionPlatform fp;
        RecordingOwner owner(fp, QmpSessionPolicy{mode, 16, 1000});
        // A good frame first, a broken header, then a good frame nobody reads.
        fp.socket->deliver(sessionResponse("first") + GetParam().bytes + sessionResponse("never"));
        const std::vector<std::string> expected = {"message 11", GetParam().expected};
        std::vector<std::string> got;
        // Parse results are left out, but a "pass" would show up here: a broken stream stops the
        // pass without reporting its end.
        for (const std::string& c : owner.calls)
            if (c.rfind("parse", 0) != 0) got.push_back(c);
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(owner.road.bufferEmpty());
    }
}

// The length in a header leaves out the six bytes around the payload: 995 + 6 = 1001 is one byte
// over the cap, so the buffer could not hold that frame even if it arrived complete.
INSTANTIATE_TEST_SUITE_P(
    Streams, QmpSessionBroken,
    ::testing::Values(BrokenCase{"BadVersion", header(2, 10), "broken bad protocol version"},
                      BrokenCase{"NegativeLength", header(1, -5), "broken impossible frame length"},
                      BrokenCase{"LongerThanTheCap", header(1, 995),
                                 "broken impossible frame length"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QmpSessionCap, WholeReadsPastTheCapAreABrokenStream) {
    FakeSessionPlatform fp;
    RecordingOwner owner(fp, QmpSessionPolicy{QmpReadMode::Whole, 16, 1000});
    // A frame that declares 900 bytes, sent in two parts that together pass the cap.
    fp.socket->deliver(header(1, 894) + ByteString(600, 'a'));
    // 5 + 600 bytes wait, since 894 + 6 = 900 is an allowed frame. The next 500 would make 1105,
    // so the buffer passes the cap although the declared frame fits.
    EXPECT_EQ(owner.road.bufferedBytes(), 605u);
    fp.socket->deliver(ByteString(500, 'b'));
    EXPECT_EQ(owner.calls.back(), "broken receive buffer full");
    EXPECT_TRUE(owner.road.bufferEmpty());
}

TEST(QmpSessionCap, FrameSizedReadsTakeAFrameOfTheCapWithBytesBehindIt) {
    FakeSessionPlatform fp;
    RecordingOwner owner(fp, QmpSessionPolicy{QmpReadMode::FrameSized, 16, 1000});
    fp.socket->setState(SocketState::Connected);
    ByteString big = dataResponse(ByteString(1, 'z'));
    // big already holds one z, so its size less 1 is the fixed overhead. If it were 40 bytes, fill
    // would be 1000 - 40 + 1 = 961, and 39 + 961 gives the cap exactly.
    const std::size_t fill = 1000 - big.size() + 1;
    big = dataResponse(ByteString(fill, 'z'));
    ASSERT_EQ(big.size(), 1000u);
    // One delivery larger than the cap: the storage must stay within 1000 all the same, and the
    // frame behind the big one must still come out.
    fp.socket->deliver(big + sessionResponse("after"));
    EXPECT_EQ(owner.messages(), (std::vector<std::string>{"message 4", "message 11"}));
    EXPECT_EQ(owner.payloads[1], "after");
    EXPECT_LE(owner.road.bufferStorage(), 1000);
    // Once nothing is under way the socket wakes the owner for any byte.
    EXPECT_EQ(fp.socket->lowWatermark, 1u);
}

TEST(QmpSessionCap, FrameSizedReadsAskToBeWokenForTheRestOfALargeFrame) {
    FakeSessionPlatform fp;
    RecordingOwner owner(fp, QmpSessionPolicy{QmpReadMode::FrameSized, 16, 1000});
    fp.socket->setState(SocketState::Connected);
    const ByteString frame = dataResponse(ByteString(500, 'z'));
    fp.socket->deliver(ByteView(frame).substr(0, 100));
    // The first 100 bytes include the header, so the whole size is known and the socket can stay
    // quiet until the remainder is there, instead of waking the road for small arrivals.
    EXPECT_EQ(fp.socket->lowWatermark, frame.size() - 100);
    fp.socket->deliver(ByteView(frame).substr(100));
    EXPECT_EQ(owner.messages(), (std::vector<std::string>{"message 4"}));
}

TEST_P(QmpSessionRoad, BytesArrivingWhileAHandlerRunsAreTakenByTheRunningPass) {
    bool injected = false;
    owner->duringMessage = [&] {
        // Without the flag the handler for "late" would deliver another "late", and the pass would
        // not end.
        if (injected) return;
        injected = true;
        deliver(sessionResponse("late"));  // as if a pump served the socket
    };
    deliver(sessionResponse("first") + sessionResponse("second"));
    // The late bytes queue behind "second", which had already arrived, so arrival order holds.
    // deepest stays 1 because the nested delivery leaves the parsing to the pass under way.
    EXPECT_EQ(owner->payloads, (std::vector<ByteString>{"first", "second", "late"}));
    EXPECT_EQ(owner->deepest, 1);
    EXPECT_TRUE(road().bufferEmpty());
}

TEST_P(QmpSessionRoad, AHandlerThatEmptiesTheBufferEndsThePass) {
    // The pass has to look at the buffer again after a handler returns; going on from its old
    // position would read bytes that were just discarded.
    owner->duringMessage = [&] { road().clearBuffer(); };
    deliver(sessionResponse("first") + sessionResponse("second"));
    EXPECT_EQ(owner->payloads, (std::vector<ByteString>{"first"}));
}

TEST_P(QmpSessionRoad, WrongStateLinesGoThroughTheOwner) {
    owner->state = 500;
    // The second argument says whether the state is right. The return value is its opposite, so a
    // caller can leave its handler on true, and the owner gets a line in that case alone.
    EXPECT_FALSE(road().wrongState("ProcessLoginResponse", true));
    EXPECT_TRUE(owner->calls.empty());
    EXPECT_TRUE(road().wrongState("ProcessLoginResponse", false));
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"ProcessLoginResponse at wrong State=500"}));
}

TEST_P(QmpSessionRoad, SocketEventsAndTicksGoToTheOwner) {
    fp.socket->connectToHost("h", 1);
    fp.socket->accept();
    fp.timer->arm(10ms);
    fp.timer->fire();
    fp.socket->fail(10054, "reset");
    fp.socket->closeFromServer();
    EXPECT_EQ(owner->calls,
              (std::vector<std::string>{"connected", "timeout", "error 10054 reset", "closed"}));
}

struct RefusedCase {
    const char* name;
    SocketState state;
};

class QmpSessionRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(QmpSessionRefused, SendIsRefusedUnlessConnected) {
    FakeSessionPlatform fp;
    RecordingOwner owner(fp, QmpSessionPolicy{});
    fp.socket->setState(GetParam().state);
    // Stands for the time-out of an earlier request. A refused send must leave it alone, because
    // stopping or restarting it would change when that request gives up.
    fp.timer->arm(7s);
    EXPECT_FALSE(owner.road.SendSessionRequest());
    EXPECT_TRUE(fp.socket->sent.empty());
    EXPECT_TRUE(fp.timer->armedWith(7s));  // untouched
    EXPECT_EQ(owner.calls, (std::vector<std::string>{
                               "refused " + std::to_string(socketStateNumber(GetParam().state))}));
}

INSTANTIATE_TEST_SUITE_P(States, QmpSessionRefused,
                         ::testing::Values(RefusedCase{"Closed", SocketState::Closed},
                                           RefusedCase{"Connecting", SocketState::Connecting},
                                           RefusedCase{"Closing", SocketState::Closing},
                                           RefusedCase{"Error", SocketState::Error}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(QmpSessionRoad, EachSendReArmsTheOneTimeOut) {
    fp.socket->setState(SocketState::Connected);
    EXPECT_TRUE(road().Send(qmp::DataRequest{7}, 5000ms));
    EXPECT_TRUE(fp.timer->armedWith(5000ms));
    const int enables = fp.timer->enableCount;
    EXPECT_TRUE(road().Send(qmp::StreamNGNInfoRequest{}, 3000ms));
    EXPECT_TRUE(fp.timer->armedWith(3000ms));
    EXPECT_EQ(fp.timer->enableCount, enables + 1);  // restarted, not left running
    // A time-out of zero stops the timer, but the frame still goes out, as the three frames in
    // takeSent show.
    EXPECT_TRUE(road().Send(qmp::StreamNGNInfoRequest{}, 0ms));
    EXPECT_FALSE(fp.timer->isEnabled());
    EXPECT_EQ(fp.socket->takeSent(), qmp::buildMessage(qmp::DataRequest{7}) +
                                         qmp::buildMessage(qmp::StreamNGNInfoRequest{}) +
                                         qmp::buildMessage(qmp::StreamNGNInfoRequest{}));
}

TEST_P(QmpSessionRoad, HandshakeStepsUseTheTypedMessages) {
    fp.socket->setState(SocketState::Connected);
    const PWHash hash = PWHash::fromPassword("secret");
    EXPECT_TRUE(road().SendSessionRequest());
    EXPECT_EQ(fp.socket->takeSent(), qmp::buildMessage(qmp::SessionRequest{}));
    EXPECT_TRUE(fp.timer->armedWith(qmp::kHandshakeTimeout));

    // An empty id is refused and not stored, so sessionId() stays empty and the next response can
    // still set it.
    EXPECT_FALSE(road().TakeSessionResponse(qmp::SessionResponse{""}));
    EXPECT_TRUE(road().sessionId().empty());
    EXPECT_TRUE(road().TakeSessionResponse(qmp::SessionResponse{"S-9"}));
    EXPECT_EQ(road().sessionId(), "S-9");

    EXPECT_TRUE(road().SendLoginRequest("alice", hash));
    // The digest depends on the session id as well as the password hash, so the login request has
    // to wait until TakeSessionResponse has stored an id.
    const ByteString digest = LoginDigest("S-9", hash);
    EXPECT_EQ(fp.socket->takeSent(), qmp::buildMessage(qmp::LoginRequest{"alice", digest}));
    EXPECT_TRUE(fp.timer->armedWith(qmp::kHandshakeTimeout));
}

// --- the contract the owners rely on, on the road itself -------------------------------

// Frames go out with their fields in the order added and the ',' check byte;
// an id added twice is refused. Read back through the road, an empty field is
// there and empty, an absent one absent.
TEST_P(QmpSessionRoad, SentFramesKeepTheFieldOrderAndReadBackThroughTheRoad) {
    fp.socket->setState(SocketState::Connected);
    QmPFrameWriter w;
    EXPECT_TRUE(w.addField(1, "0012"));
    EXPECT_TRUE(w.addField(2, "user"));
    EXPECT_TRUE(w.addField(3, ""));
    EXPECT_FALSE(w.addField(2, "again"));
    ASSERT_TRUE(road().SendData(w.frame(), 0ms));
    const ByteString frame = fp.socket->takeSent();
    EXPECT_EQ(frame.back(), ',');
    // Six bytes of frame, then 6 + 4, 6 + 4 and 6 + 0 for the fields; the refused second use of id
    // 2 adds nothing.
    EXPECT_EQ(frame.size(), 6u + 10 + 10 + 6);

    std::vector<QmPFieldId> order;
    // Both flags start at the value that fails, so the test cannot pass if duringFields is not
    // called.
    bool emptyThere = false;
    bool absentThere = true;
    owner->duringFields = [&](const QmPFieldMap& fields) {
        for (const QmPField& f : fields) order.push_back(f.id);
        emptyThere = fields.contains(3) && fields.bytes(3).empty();
        absentThere = fields.contains(4);
    };
    deliver(frame);
    EXPECT_EQ(owner->messages(), (std::vector<std::string>{"message 12"}));
    EXPECT_EQ(owner->payloads, (std::vector<ByteString>{"user"}));
    EXPECT_EQ(order, (std::vector<QmPFieldId>{1, 2, 3}));
    EXPECT_TRUE(emptyThere);
    EXPECT_FALSE(absentThere);
}

// Result 0 hands a frame on and keeps the bytes behind it; result 3 keeps the
// incomplete frame whole until its rest arrives. (A dropped frame and a
// broken stream: ADroppedFrameIsSkippedAndThePassGoesOn, QmpSessionBroken.)
TEST_P(QmpSessionRoad, AnIncompleteFrameWaitsWholeForItsRest) {
    // The request is 16 bytes, so 7 stay behind after two whole frames and the later delivery
    // brings the other 9. Had the road dropped the 7, those 9 would be read as the start of a
    // frame.
    const ByteString request = qmp::buildMessage(qmp::SessionRequest{});
    deliver(request + request + request.substr(0, 7));
    EXPECT_EQ(owner->calls,
              (std::vector<std::string>{"message 10", "message 10", "parse 3", "pass"}));
    EXPECT_EQ(road().bufferedBytes(), 7u);
    deliver(ByteView(request).substr(7));
    EXPECT_EQ(owner->messages(),
              (std::vector<std::string>{"message 10", "message 10", "message 10"}));
    EXPECT_TRUE(road().bufferEmpty());
}

// A whole frame nested as a field's value (the entries of a TrackInfo) parses
// with the same frame code as the frames the road cuts.
TEST_P(QmpSessionRoad, AFrameNestedInAFieldParsesWithTheSameFrameCode) {
    QmPFrameWriter inner;
    inner.addField(1, "\x01");
    inner.addField(4, "Track name");
    QmPFrameWriter outer;
    outer.addField(1, qmp::messageCodeDigits(MessageCode::TrackInfo));
    outer.addField(200, inner.frame());
    // Holds a copy: the entry's data is a view into the outer frame, which may be gone once the
    // handler has returned.
    ByteString nested;
    owner->duringFields = [&](const QmPFieldMap& fields) {
        // A map of its own, since the inner ids start at 1 again and would clash with the outer
        // field 1.
        QmPFieldMap entry;
        const ByteView value = fields.bytes(200);
        if (parseQmPFrame(value, entry).result == QmPParseResult::QmPParseOk)
            nested = ByteString(entry.bytes(4));
    };
    deliver(outer.frame());
    EXPECT_EQ(owner->messages(), (std::vector<std::string>{"message 6"}));
    EXPECT_EQ(nested, "Track name");
}

// --- the handshake run by the road --------------------------------------------------------

class QmpSessionHandshake : public ::testing::Test {
protected:
    FakeSessionPlatform fp;
    // 310 and 311 are the states in which the road accepts a SessionResponse and a LoginResponse.
    RecordingOwner owner{fp, QmpSessionPolicy{QmpReadMode::Whole, 1024, 100000, 310, 311}};
    const PWHash hash = PWHash::fromPassword("secret");

    QmpSessionHandshake() {
        owner.takesHandshake = true;
        owner.credentials = QmpCredentials{"alice", hash};
        fp.socket->setState(SocketState::Connected);
    }
    // SessionRequest sent in state 310, with the session's own time-out.
    void requested() {
        owner.state = 310;
        // The 3 s given here are looked for again after the login request, which takes the
        // time-out over. A failed ASSERT leaves this helper but does not stop the test that called
        // it.
        ASSERT_TRUE(owner.road.SendSessionRequest(3s));
        ASSERT_EQ(fp.socket->takeSent(), qmp::buildMessage(qmp::SessionRequest{}));
        ASSERT_TRUE(fp.timer->armedWith(3s));
    }
    void loginRequested() {
        requested();
        fp.socket->deliver(sessionResponse("S-9"));
        // Calls and sent bytes of the first half are thrown away, so tests that start here compare
        // just what the LoginResponse brings.
        owner.calls.clear();
        fp.socket->takeSent();
        ASSERT_EQ(owner.state, 311);
    }
    std::vector<std::string> handshakeCalls() const {
        std::vector<std::string> out;
        for (const std::string& c : owner.calls)
            if (c != "pass") out.push_back(c);
        return out;
    }
};

TEST_F(QmpSessionHandshake, SessionResponseLoginRequestAndAcceptedLogin) {
    requested();
    fp.socket->deliver(sessionResponse("S-9"));
    EXPECT_EQ(handshakeCalls(),
              (std::vector<std::string>{"log 3 SessionResponse received.", "logging in"}));
    EXPECT_EQ(owner.road.sessionId(), "S-9");
    EXPECT_EQ(fp.socket->takeSent(),
              qmp::buildMessage(qmp::LoginRequest{"alice", LoginDigest("S-9", hash)}));
    EXPECT_TRUE(fp.timer->armedWith(3s));  // the session request's time-out

    owner.calls.clear();
    fp.socket->deliver(qmp::buildMessage(qmp::LoginResponse{1, 33}));
    // sessionLoginAnswered comes ahead of the verdict, so the owner also gets it for a rejected or
    // invalid answer.
    EXPECT_EQ(handshakeCalls(), (std::vector<std::string>{
                                    "answered", "log 3 LoginResponse received.", "logged in 33"}));
    EXPECT_TRUE(fp.socket->sent.empty());
}

TEST_F(QmpSessionHandshake, AnEmptySessionIdFailsWithoutALoginRequest) {
    requested();
    fp.socket->deliver(sessionResponse(""));
    // The response is logged as received before its id is refused. The owner is told of the
    // failure without being asked for credentials, and the timer and the state are left for it to
    // deal with.
    EXPECT_EQ(handshakeCalls(), (std::vector<std::string>{"log 3 SessionResponse received.",
                                                          "log 10 Invalid SessionID received.",
                                                          "failed Invalid SessionID received."}));
    EXPECT_TRUE(fp.socket->sent.empty());
    EXPECT_TRUE(fp.timer->armedWith(3s));  // still running
    EXPECT_EQ(owner.state, 310);
}

TEST_F(QmpSessionHandshake, AnOwnerThatGivesNoCredentialsSendsNothing) {
    // The session id is good here, so the owner is asked; its empty answer ends the step quietly,
    // with neither an error line nor a failure call.
    owner.credentials.reset();
    requested();
    fp.socket->deliver(sessionResponse("S-9"));
    EXPECT_EQ(handshakeCalls(),
              (std::vector<std::string>{"log 3 SessionResponse received.", "logging in"}));
    EXPECT_TRUE(fp.socket->sent.empty());
}

struct FailedLoginCase {
    const char* name;
    // Found by GoogleTest when it prints the parameter; without it the object's raw bytes would be
    // shown.
    friend void PrintTo(const FailedLoginCase& c, std::ostream* os) { *os << c.name; }
    ByteString status;  // field 4; absent when null
    // False leaves field 4 out of the frame altogether, which an empty status cannot express: that
    // would add a field of length zero.
    bool present;
    const char* line;
};

class QmpSessionFailedLogin : public QmpSessionHandshake,
                              public ::testing::WithParamInterface<FailedLoginCase> {};

TEST_P(QmpSessionFailedLogin, IsLoggedAndToldToTheOwner) {
    loginRequested();
    QmPFrameWriter w;
    // Built field by field so that the status can have a wrong width or be missing.
    w.addField(1, qmp::messageCodeDigits(MessageCode::LoginResponse));
    if (GetParam().present) w.addField(4, GetParam().status);
    fp.socket->deliver(w.frame());
    EXPECT_EQ(handshakeCalls(),
              (std::vector<std::string>{"answered", "log 3 LoginResponse received.",
                                        std::string("log 10 ") + GetParam().line,
                                        std::string("failed ") + GetParam().line}));
    EXPECT_TRUE(fp.socket->sent.empty());
}

// The explicit length 2 keeps the zero byte, at which a plain C string would end. Low byte first
// these two bytes are the number 1, yet the answer is invalid: the width counts as well as the
// value.
INSTANTIATE_TEST_SUITE_P(
    Answers, QmpSessionFailedLogin,
    ::testing::Values(FailedLoginCase{"Zero", ByteString(1, '\0'), true, "Login rejected."},
                      FailedLoginCase{"Two", ByteString(1, '\x02'), true, "Login rejected."},
                      FailedLoginCase{"Absent", "", false, "Invalid LoginResponse received."},
                      FailedLoginCase{"TwoBytes", ByteString("\x01\x00", 2), true,
                                      "Invalid LoginResponse received."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QmpSessionHandshake, AnswersInAnotherStateAreDroppedWithTheWrongStateLine) {
    owner.state = 500;
    // Both frames are consumed and neither becomes a "message" line, so the road drops an answer
    // at the wrong time instead of offering it to the owner as an ordinary message.
    fp.socket->deliver(sessionResponse("S-9") + qmp::buildMessage(qmp::LoginResponse{1, 33}));
    EXPECT_EQ(handshakeCalls(),
              (std::vector<std::string>{"ProcessSessionResponse at wrong State=500",
                                        "ProcessLoginResponse at wrong State=500"}));
    EXPECT_TRUE(owner.road.sessionId().empty());

    owner.calls.clear();
    owner.state = 311;  // the login state does not take a session id
    fp.socket->deliver(sessionResponse("S-9"));
    EXPECT_EQ(handshakeCalls(),
              (std::vector<std::string>{"ProcessSessionResponse at wrong State=311"}));
}

TEST_F(QmpSessionHandshake, OtherFramesGoOnToTheOwner) {
    owner.state = 311;
    // TakeHandshakeAnswer declines a DataResponse, so the owner records it even in the login
    // state.
    fp.socket->deliver(dataResponse("picture"));
    EXPECT_EQ(handshakeCalls(), (std::vector<std::string>{"message 4"}));
}

// Runs the QmpSessionRoad tests once per read mode, so what they expect must hold for both.
INSTANTIATE_TEST_SUITE_P(Modes, QmpSessionRoad,
                         ::testing::Values(ModeCase{"Whole", QmpReadMode::Whole},
                                           ModeCase{"FrameSized", QmpReadMode::FrameSized}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LoginCase {
    const char* name;
    // No value leaves the status out of the message, which reads differently from 0.
    std::optional<std::uint8_t> status;
    QmpLoginAnswer expected;
};

class QmpSessionLogin : public ::testing::TestWithParam<LoginCase> {};

TEST_P(QmpSessionLogin, StatusReadsAsTheAnswer) {
    // Through the wire, so a status field of the wrong width counts too.
    qmp::LoginResponse sent{GetParam().status, 0};
    QmPFieldMap fields;
    const ByteString frame = qmp::buildMessage(sent);
    ASSERT_EQ(parseQmPFrame(frame, fields).result, QmPParseResult::QmPParseOk);
    EXPECT_EQ(QmpSession::loginAnswer(qmp::parseMessage<qmp::LoginResponse>(fields)),
              GetParam().expected);
}

TEST(QmpSessionLoginWidth, AStatusOfTwoBytesIsInvalid) {
    QmPFrameWriter w;
    w.addField(1, qmp::messageCodeDigits(MessageCode::LoginResponse));
    // Writes 1 as two bytes. The value alone would be an accepted login, so the test fails if the
    // reader ignores the width.
    w.addInteger(4, 1);
    QmPFieldMap fields;
    const ByteString frame = w.frame();
    ASSERT_EQ(parseQmPFrame(frame, fields).result, QmPParseResult::QmPParseOk);
    EXPECT_EQ(QmpSession::loginAnswer(qmp::parseMessage<qmp::LoginResponse>(fields)),
              QmpLoginAnswer::Invalid);
}

// Of these statuses 1 alone logs in; 0 and 2 are a refusal, while a missing one is an answer that
// cannot be used.
INSTANTIATE_TEST_SUITE_P(Statuses, QmpSessionLogin,
                         ::testing::Values(LoginCase{"Accepted", 1, QmpLoginAnswer::Accepted},
                                           LoginCase{"Zero", 0, QmpLoginAnswer::Rejected},
                                           LoginCase{"Two", 2, QmpLoginAnswer::Rejected},
                                           LoginCase{"Absent", std::nullopt,
                                                     QmpLoginAnswer::Invalid}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::testing
