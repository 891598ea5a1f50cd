#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "server/recording_server.h"
#include "server/tests/support/test_client.h"

namespace ostrel::server::testing {

// Starts a server on a free loopback port with smallConfig() (or the given
// one) and keeps its log quiet.
class ServerFixture : public ::testing::Test {
protected:
    void startServer(ServerConfig config = smallConfig());
    std::unique_ptr<TestClient> client();
    // Session and login (demo/demo unless another user is named).
    std::unique_ptr<TestClient> loggedIn(const char* user = "demo", const char* password = "demo");
    // Session, login as demo/demo, and a data request for `sourceId`.
    std::unique_ptr<TestClient> watching(std::int16_t sourceId);

    std::unique_ptr<RecordingServer> server_;
};

}  // namespace ostrel::server::testing
