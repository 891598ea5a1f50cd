#pragma once

// The client side of the server's tests, built from the same frame parser and
// typed messages the real client uses. Blocking socket with time-outs that
// are generous bounds, never measurements.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_string.h"
#include "client/foundation/core/unique_fd.h"
#include "receiver/protocol/messages.h"
#include "receiver/protocol/qmp_frame.h"
#include "server/recording_server.h"

namespace ostrel::server::testing {

using namespace std::chrono_literals;

// A message as received: its code, its fields copied out, the raw frame.
struct Received {
    std::string code;
    std::vector<std::pair<QmPFieldId, ByteString>> fields;
    ByteString frame;

    bool has(QmPFieldId id) const;
    ByteView field(QmPFieldId id) const;
    QmPFieldMap fieldMap() const;  // views into this object
};

class TestClient {
public:
    // receiveBuffer > 0 sets a small socket receive buffer (for slow readers).
    explicit TestClient(std::uint16_t port, int receiveBuffer = 0);
    ~TestClient();
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    bool connected() const { return fd_.valid(); }
    bool sendBytes(ByteView bytes);
    template <typename M>
    bool send(const M& message) {
        return sendBytes(qmp::buildMessage(message));
    }

    // The next whole frame; nothing when none parses within `timeout`, the
    // peer closed, or the stream broke (lastResult() says which).
    std::optional<Received> next(std::chrono::milliseconds timeout = 5s);
    // The next message with this code, skipping others.
    std::optional<Received> nextWithCode(const std::string& code,
                                         std::chrono::milliseconds timeout = 5s);
    // Result of the last parse attempt (QmPParseIncomplete after a time-out).
    QmPParseResult lastResult() const { return lastResult_; }
    bool peerClosed() const { return peerClosed_; }
    // Raw bytes received and not yet parsed.
    const ByteString& pending() const { return buffer_; }
    // Reads whatever arrives within `timeout` into pending(); true when any did.
    bool readSome(std::chrono::milliseconds timeout);
    // Waits until the server closes the connection (true) or `timeout` passes.
    bool waitForClose(std::chrono::milliseconds timeout = 5s);
    // How many read() calls returned data so far.
    std::size_t readCount() const { return reads_; }
    std::vector<std::size_t> readSizes() const { return readSizes_; }

    // Session, login; the session id received. Expects the happy path.
    std::optional<std::string> openSession();
    std::optional<Received> login(const std::string& user, const std::string& password);
    // Session and login; true when accepted.
    bool logIn(const std::string& user, const std::string& password);

private:
    UniqueFd fd_;
    ByteString buffer_;
    QmPParseResult lastResult_ = QmPParseResult::QmPParseIncomplete;
    bool peerClosed_ = false;
    std::size_t reads_ = 0;
    std::vector<std::size_t> readSizes_;
    std::string sessionId_;
};

// The source tree and the folder of the built programs: the test
// environment's OSTREL_SOURCE_DIR / OSTREL_BIN_DIR, else the build's own.
std::string sourceDir();
std::string binDir();

// A running server for one test, on a free loopback port, quiet logs.
struct ServerFixtureOptions {
    double timeScale = 0.01;
    bool checkedFrames = false;
};

// A config with user "demo"/"demo" (rights 367), user "viewer"/"secret"
// (rights 32) and small sources: 1 image 160x120 at 25 fps, 2 text, 3 no
// signal, 4 no data, 5 sound, 6 events. Rejected logins wait 5 ms, doubling
// up to 40 ms.
ServerConfig smallConfig(const ServerFixtureOptions& options = {});

}  // namespace ostrel::server::testing
