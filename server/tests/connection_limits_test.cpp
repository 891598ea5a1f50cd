// What a connection may not do: stay without a login past the login
// time-out, trickle a request in past the request time-out, open beyond the
// connection cap, or guess passwords at speed. Logged-in connections that
// are merely quiet are never cut off.

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

#include "client/foundation/core/protocol_values.h"
#include "server/recording_server.h"
#include "server/tests/support/server_fixture.h"

namespace ostrel::server::testing {
namespace {

using Clock = std::chrono::steady_clock;

class ConnectionLimits : public ServerFixture {
protected:
    // Sends `bytes` one at a time, `pause` apart, until the server closes
    // the connection; true when it did before the last byte went out.
    static bool closedWhileTrickling(TestClient& c, ByteView bytes,
                                     std::chrono::milliseconds pause) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (!c.sendBytes(bytes.substr(i, 1))) return true;
            if (c.waitForClose(pause)) return i + 1 < bytes.size();
        }
        return false;
    }

    static bool rejected(const std::optional<Received>& answer) {
        return answer && answer->field(4) == ByteString(1, '\0');
    }
};

// A burst of as many connections as the server takes waits in the backlog
// whole, up to what the system allows; a low cap still leaves room for the
// connections beyond it to be accepted and closed.
TEST(ListenBacklog, HoldsMaxConnectionsWithinAFloorAndTheSystemsMaximum) {
    static_assert(SOMAXCONN > 500);
    struct Case {
        int maxConnections;
        int backlog;
    };
    const Case cases[] = {
        {1, 16},
        {15, 16},
        {16, 16},
        {128, 128},
        {129, 129},
        {500, 500},
        {SOMAXCONN, SOMAXCONN},
        {SOMAXCONN + 1, SOMAXCONN},
        {100000, SOMAXCONN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listenBacklog(c.maxConnections), c.backlog) << c.maxConnections;
}

TEST_F(ConnectionLimits, ConnectionsWithoutALoginInTimeAreClosedAndLoggedInOnesStay) {
    ServerConfig config = smallConfig();
    config.loginTimeout = 0.3;
    startServer(config);
    auto silent = client();
    auto sessionOnly = client();
    ASSERT_TRUE(sessionOnly->openSession());
    auto wrongPassword = client();
    ASSERT_TRUE(wrongPassword->openSession());
    ASSERT_TRUE(rejected(wrongPassword->login("demo", "wrong")));
    // Logged in, then a new session that is never logged in to.
    auto relapsed = loggedIn();
    ASSERT_TRUE(relapsed->openSession());
    auto idle = loggedIn();
    auto watchingText = watching(2);  // a source that changes every 12 s x 0.01

    for (TestClient* c : {silent.get(), sessionOnly.get(), wrongPassword.get(), relapsed.get()})
        EXPECT_TRUE(c->waitForClose(5s));
    // A slow sender never gets as far as a login.
    auto slow = client();
    EXPECT_TRUE(closedWhileTrickling(*slow, qmp::buildMessage(qmp::SessionRequest{}), 100ms));

    // The logged-in ones are long past the time-out and served as ever.
    ASSERT_TRUE(idle->send(qmp::StreamNGNInfoRequest{}));
    EXPECT_TRUE(idle->nextWithCode("0002"));
    EXPECT_TRUE(watchingText->nextWithCode("0004"));
    EXPECT_FALSE(idle->peerClosed());
    EXPECT_FALSE(watchingText->peerClosed());
}

TEST_F(ConnectionLimits, ARequestTricklingInIsCutOffAndOneInTwoPiecesIsServed) {
    ServerConfig config = smallConfig();
    config.requestTimeout = 1.0;
    startServer(config);
    auto pieces = loggedIn();
    const ByteString request = qmp::buildMessage(qmp::StreamNGNInfoRequest{});
    ASSERT_TRUE(pieces->sendBytes(request.substr(0, 7)));
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(pieces->sendBytes(request.substr(7)));
    EXPECT_TRUE(pieces->nextWithCode("0002"));

    auto trickle = loggedIn();
    EXPECT_TRUE(closedWhileTrickling(*trickle, request, 150ms));
    EXPECT_EQ(logged("did not arrive whole"), 1u);
    EXPECT_FALSE(pieces->peerClosed());
}

TEST_F(ConnectionLimits, ConnectionsBeyondTheCapAreClosedAtOnceUntilOneCloses) {
    ServerConfig config = smallConfig();
    config.maxConnections = 3;
    startServer(config);
    auto a = loggedIn();
    auto b = loggedIn();
    auto c = loggedIn();
    for (int i = 0; i < 2; ++i) {
        auto refused = client();
        refused->sendBytes(qmp::buildMessage(qmp::SessionRequest{}));
        EXPECT_TRUE(refused->waitForClose(5s));
        EXPECT_TRUE(refused->pending().empty()) << "no session answer";
    }
    EXPECT_EQ(server_->stats().connectionsRefused, 2u);
    EXPECT_EQ(logged("connection limit of 3 reached"), 1u);  // once for the episode

    a.reset();
    const auto until = Clock::now() + 5s;
    while (server_->stats().connectionsOpen > 2 && Clock::now() < until)
        std::this_thread::sleep_for(5ms);
    auto next = client();
    EXPECT_TRUE(next->logIn("demo", "demo"));
    ASSERT_TRUE(b->send(qmp::StreamNGNInfoRequest{}));
    EXPECT_TRUE(b->nextWithCode("0002"));
}

TEST_F(ConnectionLimits, RejectionsWaitLongerEachTimeAndTheFifthInARowClosesTheConnection) {
    ServerConfig config = smallConfig();
    config.loginDelay = 0.05;
    config.loginDelayMax = 0.2;
    startServer(config);
    auto guesser = client();
    const std::chrono::milliseconds least[] = {50ms, 100ms, 200ms, 200ms, 200ms};
    for (std::size_t i = 0; i < std::size(least); ++i) {
        SCOPED_TRACE(i + 1);
        ASSERT_TRUE(guesser->openSession());
        const auto asked = Clock::now();
        EXPECT_TRUE(rejected(guesser->login("demo", "guess" + std::to_string(i))));
        EXPECT_GE(Clock::now() - asked, least[i]);
    }
    // Closed after its answer to the fifth.
    EXPECT_TRUE(guesser->waitForClose(5s));
    EXPECT_EQ(logged("login failures from 127.0.0.1: 5 in a row"), 1u);

    // The address's next logins wait too, the right one included, so that
    // an answer's speed tells nothing.
    auto other = client();
    ASSERT_TRUE(other->openSession());
    EXPECT_TRUE(rejected(other->login("nobody", "x")));
    ASSERT_TRUE(other->openSession());
    const auto asked = Clock::now();
    const auto accepted = other->login("demo", "demo");
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->field(4), ByteString(1, '\x01'));
    EXPECT_GE(Clock::now() - asked, 200ms);
    // The burst was logged once; its later rejections are not logged one by one.
    EXPECT_EQ(logged("login failures from"), 1u);
    EXPECT_EQ(logged("login rejected"), 5u);
}

TEST_F(ConnectionLimits, AnAnswerThatWaitsHoldsUpOnlyItsOwnSession) {
    ServerConfig config = smallConfig();
    config.ioThreads = 1;
    config.loginDelay = 2.0;
    config.loginDelayMax = 2.0;
    startServer(config);
    auto viewer = watching(1);
    ASSERT_TRUE(viewer->nextWithCode("0004"));
    auto guesser = client();
    ASSERT_TRUE(guesser->openSession());
    const ByteString proof = LoginDigest("no session", PWHash::fromPassword("guess"));
    ASSERT_TRUE(guesser->send(qmp::LoginRequest{"demo", proof}));
    // Its next request waits behind the answer.
    ASSERT_TRUE(guesser->send(qmp::SessionRequest{}));
    // Meanwhile the loop serves the other session: frames and an answer.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(viewer->nextWithCode("0004"));
    ASSERT_TRUE(viewer->send(qmp::StreamNGNInfoRequest{}));
    EXPECT_TRUE(viewer->nextWithCode("0002"));
    EXPECT_FALSE(guesser->readSome(0ms)) << "the rejection came before its time";
    const auto answer = guesser->next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, "0013");
    const auto session = guesser->next();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->code, "0011");
}

}  // namespace
}  // namespace ostrel::server::testing
