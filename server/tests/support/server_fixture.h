#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/byte_string.h"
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
    // The lines the server logged (warnings and errors) that hold `part`.
    std::size_t logged(const std::string& part) const;

    std::unique_ptr<RecordingServer> server_;

private:
    struct Log {
        mutable std::mutex mutex;
        std::vector<std::string> lines;
    };
    std::shared_ptr<Log> log_ = std::make_shared<Log>();
};

// The playback engine the server makes for `source` when the session asks
// for a track list of it; -1, and a failure, when no track list comes.
std::int16_t engineOf(TestClient& c, std::int16_t source);

// Whether the bytes decode as a JPEG without even a warning (a broken
// restart sequence decodes with one only); its size when they do.
bool decodesAsJpeg(ByteView jpeg, int* width = nullptr, int* height = nullptr);

}  // namespace ostrel::server::testing
