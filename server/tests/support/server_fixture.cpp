#include "server/tests/support/server_fixture.h"

#include <cstdlib>

namespace ostrel::server::testing {

void ServerFixture::startServer(ServerConfig config) {
    ServerOptions options;
    options.config = std::move(config);
    options.listen = "127.0.0.1:0";
    // OSTREL_SERVER_LOG=debug (or info, ...) shows the server's log on stderr.
    const char* level = std::getenv("OSTREL_SERVER_LOG");
    if (level && parseLogLevel(level)) {
        options.logLevel = *parseLogLevel(level);
    } else {
        options.logSink = [](LogLevel, const std::string&) {};
    }
    options.encoderThreads = 2;
    server_ = std::make_unique<RecordingServer>(std::move(options));
    std::string error;
    ASSERT_TRUE(server_->start(&error)) << error;
    ASSERT_NE(server_->port(), 0);
}

std::unique_ptr<TestClient> ServerFixture::client() {
    auto c = std::make_unique<TestClient>(server_->port());
    EXPECT_TRUE(c->connected());
    return c;
}

std::unique_ptr<TestClient> ServerFixture::loggedIn(const char* user, const char* password) {
    auto c = client();
    EXPECT_TRUE(c->logIn(user, password));
    return c;
}

std::unique_ptr<TestClient> ServerFixture::watching(std::int16_t sourceId) {
    auto c = loggedIn();
    EXPECT_TRUE(c->send(qmp::DataRequest{sourceId}));
    return c;
}

}  // namespace ostrel::server::testing
