// Every fault script does what it says, seen from a client built from the
// shared codecs.

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "client/foundation/core/field_codec.h"
#include "server/tests/support/server_fixture.h"

namespace ostrel::server::testing {
namespace {

// For texts that must be valid. A bad one fails the test but still yields an empty script, so the
// caller never dereferences an absent one.
FaultScript script(const std::string& text) {
    auto parsed = parseFaultScript(text);
    EXPECT_TRUE(parsed.script) << parsed.error;
    return parsed.script.value_or(FaultScript{});
}

// Each test begins with a running server without faults. A script has to be set before the
// connection it is meant for is opened.
class Faults : public ServerFixture {
protected:
    void SetUp() override { startServer(); }
    // The script holds for every connection accepted from now on; the
    // server accepts after connect() returns, so it is not cleared here.
    std::unique_ptr<TestClient> clientWith(const std::string& faults) {
        server_->setFaultsForNewConnections(script(faults));
        return client();
    }
    // The server counts a write after it returns, which may be after the
    // client has read it: wait (boundedly) for the count to arrive.
    std::uint64_t writesSince(std::uint64_t before, std::uint64_t atLeast) {
        // Polls until the count is reached or five seconds have passed. The real difference is
        // returned either way, so after a timeout the caller's assertion shows how many writes
        // there were.
        const auto until = std::chrono::steady_clock::now() + 5s;
        while (server_->stats().writes - before < atLeast &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(1ms);
        }
        return server_->stats().writes - before;
    }
};

TEST_F(Faults, NoAnswerIgnoresThatRequestOnly) {
    auto c = clientWith("no-answer:0012");
    ASSERT_TRUE(c->openSession());
    // Uses send() because no answer is expected. The silence has to last 300 ms, and peerClosed()
    // then tells an ignored request from a dropped connection.
    ASSERT_TRUE(c->send(qmp::LoginRequest{"demo", "x"}));
    EXPECT_FALSE(c->next(300ms));
    EXPECT_FALSE(c->peerClosed());
    EXPECT_TRUE(c->openSession());  // other requests are still answered
}

TEST_F(Faults, EmptySessionIdIsSentAsAnEmptyField) {
    auto c = clientWith("empty-session-id");
    ASSERT_TRUE(c->send(qmp::SessionRequest{}));
    const auto answer = c->nextWithCode("0011");
    ASSERT_TRUE(answer);
    // Both checks are needed: the field must be present and have no bytes, which is different from
    // being left out.
    EXPECT_TRUE(answer->has(2));
    EXPECT_TRUE(answer->field(2).empty());
}

TEST_F(Faults, RejectLoginRejectsTheRightPassword) {
    auto c = clientWith("reject-login");
    ASSERT_TRUE(c->openSession());
    const auto answer = c->login("demo", "demo");
    ASSERT_TRUE(answer);
    // Rejection is a status of one zero byte. The count form is needed because a "\0" literal
    // would convert to an empty string. The password is right, so the script alone causes the
    // rejection.
    EXPECT_EQ(answer->field(4), ByteString(1, '\0'));
}

TEST_F(Faults, StatusFieldOfTheWrongLength) {
    // One byte is the proper length and so is not in the list. Each length needs a new connection,
    // since the script is set for connections still to come.
    for (std::size_t length : {0u, 2u, 4u}) {
        auto c = clientWith("status-length:" + std::to_string(length));
        ASSERT_TRUE(c->openSession());
        const auto answer = c->login("demo", "demo");
        ASSERT_TRUE(answer);
        EXPECT_TRUE(answer->has(4));
        EXPECT_EQ(answer->field(4).size(), length);
        // The shared codec must read a status of the wrong length as not accepted, even though the
        // password was right.
        EXPECT_FALSE(qmp::parseMessage<qmp::LoginResponse>(answer->fieldMap()).accepted());
    }
}

TEST_F(Faults, SplitSendsAFrameInSmallPieces) {
    auto c = clientWith("split:3");
    // Read before the request goes out, so that the writes of its answer are in the difference.
    const std::uint64_t writesBefore = server_->stats().writes;
    ASSERT_TRUE(c->send(qmp::SessionRequest{}));
    const auto answer = c->nextWithCode("0011");
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->field(2).empty());
    // Pieces of 1 to 3 bytes; the client may still read several at once.
    const std::uint64_t pieces = (answer->frame.size() + 2) / 3;
    EXPECT_GE(writesSince(writesBefore, pieces), pieces);
}

TEST_F(Faults, PackPutsSeveralFramesIntoOneWrite) {
    auto c = clientWith("pack:3");
    const std::uint64_t writesBefore = server_->stats().writes;
    const ByteString request = qmp::buildMessage(qmp::SessionRequest{});
    // The three requests go out together, so the server has three answers to put into one write.
    ASSERT_TRUE(c->sendBytes(request + request + request));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(c->nextWithCode("0011"));
    // All three answers have been read by now, so a count of one means that they shared a write.
    // The wait is for the counter alone.
    EXPECT_EQ(writesSince(writesBefore, 1), 1u);
}

// One way to break a frame, and the parse result with which the client must refuse it.
struct Corruption {
    const char* name;
    const char* faults;
    QmPParseResult expected;
};

// gtest finds this by argument-dependent lookup and prints the name in failures instead of the raw
// bytes of the struct.
void PrintTo(const Corruption& c, std::ostream* out) { *out << c.name; }

class FrameCorruptions : public Faults, public ::testing::WithParamInterface<Corruption> {};

TEST_P(FrameCorruptions, BreakTheFrameTheWayTheySay) {
    auto c = clientWith(GetParam().faults);
    ASSERT_TRUE(c->send(qmp::SessionRequest{}));
    // No message may come out of a broken frame. lastResult() then tells the expected refusal from
    // a plain timeout.
    EXPECT_FALSE(c->next(2s));
    EXPECT_EQ(c->lastResult(), GetParam().expected);
}

// The cases break 0011 because that answer is available without a login. A negative and a huge
// length share one parse result. The names become test names, so they must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameCorruptions,
    ::testing::Values(
        Corruption{"BadVersion", "bad-version:0011", QmPParseResult::QmPParseBadVersion},
        Corruption{"BadCheck", "bad-check:0011", QmPParseResult::QmPParseBadCheck},
        Corruption{"DuplicateField", "duplicate-field:0011",
                   QmPParseResult::QmPParseDuplicateField},
        Corruption{"NegativeLength", "negative-length:0011", QmPParseResult::QmPParseBadLength},
        Corruption{"HugeLength", "huge-length:0011", QmPParseResult::QmPParseBadLength}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Faults, CorruptionHitsOnlyTheChosenOccurrence) {
    auto c = clientWith("bad-check:0011@2");
    // Takes the first 0011 answer, which must be intact; the second is the one the rule breaks.
    ASSERT_TRUE(c->openSession());
    ASSERT_TRUE(c->send(qmp::SessionRequest{}));
    EXPECT_FALSE(c->next(2s));
    EXPECT_EQ(c->lastResult(), QmPParseResult::QmPParseBadCheck);
}

TEST_F(Faults, CheckedFramesStayCheckedAfterADuplicateField) {
    ServerFixtureOptions options;
    options.checkedFrames = true;
    // The server from SetUp() runs without this option, so another is started. clientWith() must
    // come after it, because it sets the script on the current server_.
    startServer(smallConfig(options));
    auto c = clientWith("duplicate-field:0011");
    ASSERT_TRUE(c->send(qmp::SessionRequest{}));
    EXPECT_FALSE(c->next(2s));
    EXPECT_EQ(c->lastResult(), QmPParseResult::QmPParseDuplicateField);  // not a bad check
}

TEST_F(Faults, CorruptJpegSpoilsOnlyTheChosenFrame) {
    auto c = clientWith("corrupt-jpeg@2");
    ASSERT_TRUE(c->logIn("demo", "demo"));
    // One request starts a stream: the three 0004 answers read below all follow from it.
    ASSERT_TRUE(c->send(qmp::DataRequest{1}));
    for (int i = 1; i <= 3; ++i) {
        const auto message = c->nextWithCode("0004");
        ASSERT_TRUE(message);
        const auto data = qmp::parseMessage<qmp::DataResponse>(message->fieldMap());
        ASSERT_TRUE(data.frameData);
        EXPECT_EQ(data.dataType, 1);
        // The message still parses and keeps its type; just the picture of the second answer fails
        // to decode.
        EXPECT_EQ(decodesAsJpeg(*data.frameData), i != 2) << i;
    }
}

TEST_F(Faults, RepeatFrameIdKeepsTheFirstId) {
    auto c = clientWith("repeat-frame-id");
    ASSERT_TRUE(c->logIn("demo", "demo"));
    ASSERT_TRUE(c->send(qmp::DataRequest{1}));
    // The first id is not known in advance, so whatever arrives first becomes the reference for
    // the other three.
    std::optional<std::int32_t> first;
    for (int i = 0; i < 4; ++i) {
        const auto message = c->nextWithCode("0004");
        ASSERT_TRUE(message);
        const std::int32_t id = CommonLib::StrToLong(message->field(3));
        if (!first) first = id;
        EXPECT_EQ(id, *first);
    }
}

TEST_F(Faults, UnknownCodesComeBeforeEveryDataResponse) {
    auto c = clientWith("unknown-codes");
    ASSERT_TRUE(c->logIn("demo", "demo"));
    ASSERT_TRUE(c->send(qmp::DataRequest{1}));
    std::vector<std::string> codes;
    // Ten codes make two full rounds of four unknown codes and one data answer, which shows that
    // the codes come again before the second answer.
    while (codes.size() < 10) {
        const auto message = c->next();
        ASSERT_TRUE(message);
        if (message->code != "0031") codes.push_back(message->code);  // repeats may come between
    }
    const std::vector<std::string> expected = {"0032", "0033", "0034", "0035", "0004",
                                               "0032", "0033", "0034", "0035", "0004"};
    EXPECT_EQ(codes, expected);
}

TEST_F(Faults, CloseAfterEndsTheConnectionAfterThatMessage) {
    auto c = clientWith("close-after:2");
    ASSERT_TRUE(c->openSession());
    // The session answer is the first message and the login answer the second. The login answer
    // must still arrive complete before the connection ends.
    ASSERT_TRUE(c->login("demo", "demo"));
    EXPECT_TRUE(c->waitForClose());
    EXPECT_FALSE(c->next(100ms));
}

TEST_F(Faults, SilenceAfterSomeMessagesAndFromTheStart) {
    auto some = clientWith("silence:1");
    // The one message allowed by silence:1 is used up here. The login then gets no answer, but the
    // connection stays open.
    ASSERT_TRUE(some->openSession());
    ASSERT_TRUE(some->send(qmp::LoginRequest{"demo", "x"}));
    EXPECT_FALSE(some->next(300ms));
    EXPECT_FALSE(some->peerClosed());

    auto none = clientWith("silence");
    ASSERT_TRUE(none->send(qmp::SessionRequest{}));
    EXPECT_FALSE(none->next(300ms));
    EXPECT_FALSE(none->peerClosed());
}

TEST_F(Faults, PerConnectionScriptHitsOnlyThatConnection) {
    const std::uint64_t before = server_->stats().connectionsAccepted;
    // Connections are numbered from 1 in the order of acceptance, so with none accepted before,
    // the script goes to number 2. It is set before any of the three connects.
    server_->setFaultsForConnection(static_cast<int>(before) + 2, script("reject-login"));
    auto first = client();
    auto second = client();
    auto third = client();
    EXPECT_TRUE(first->logIn("demo", "demo"));
    EXPECT_FALSE(second->logIn("demo", "demo"));
    EXPECT_TRUE(third->logIn("demo", "demo"));
}

TEST_F(Faults, PerUserScriptStartsWithThatUsersLogin) {
    server_->setFaultsForUser("viewer", script("reject-login; status-length:2"));
    auto demo = client();
    EXPECT_TRUE(demo->logIn("demo", "demo"));
    auto viewer = client();
    // The session opens normally, because the user is not known until the login.
    ASSERT_TRUE(viewer->openSession());
    const auto answer = viewer->login("viewer", "secret");
    ASSERT_TRUE(answer);
    // Both items act on the same answer: the rejection makes the status zero and the length makes
    // it two bytes.
    EXPECT_EQ(answer->field(4), ByteString(2, '\0'));
}

TEST(FaultsFromConfiguration, UserScriptInTheFileApplies) {
    ServerConfig config = smallConfig();
    // The second user of smallConfig() must be the viewer. The script is part of the configuration
    // before the server is built, so no setter is involved.
    config.users[1].faults = script("reject-login");
    ServerOptions options;
    options.config = config;
    // Port 0 lets the system pick a free port; server.port() returns the one it chose.
    options.listen = "127.0.0.1:0";
    options.logSink = [](LogLevel, const std::string&) {};
    RecordingServer server(options);
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    TestClient viewer(server.port());
    EXPECT_FALSE(viewer.logIn("viewer", "secret"));
    TestClient demo(server.port());
    // The other user of the same server is not affected.
    EXPECT_TRUE(demo.logIn("demo", "demo"));
}

}  // namespace
}  // namespace ostrel::server::testing
