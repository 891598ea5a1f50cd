/*
 * Talks to the server over one blocking TCP connection. readSome() appends what arrives to
 * buffer_, next() cuts whole frames off its front, and nextWithCode() builds on next() to wait for
 * a given answer. The login calls use these in a fixed order: openSession() stores the session id
 * that login() needs for its digest. Deadlines use the steady clock, so a change of the system
 * time does not move them.
 */
#include "server/tests/support/test_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "client/foundation/core/protocol_values.h"

namespace ostrel::server::testing {

bool Received::has(QmPFieldId id) const {
    for (const auto& f : fields) {
        if (f.first == id) return true;
    }
    return false;
}

// Gives the first field with this id, as a view into this object. An absent field and an empty one
// look the same here; has() tells them apart.
ByteView Received::field(QmPFieldId id) const {
    for (const auto& f : fields) {
        if (f.first == id) return f.second;
    }
    return {};
}

QmPFieldMap Received::fieldMap() const {
    QmPFieldMap map;
    for (const auto& f : fields) map.insert(f.first, f.second);
    return map;
}

// The socket moves into fd_ only once it is connected. After any earlier return the local
// descriptor is closed and connected() stays false.
TestClient::TestClient(std::uint16_t port, int receiveBuffer) {
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid()) return;
    // Set before connecting, because the TCP window scale is agreed during the handshake.
    if (receiveBuffer > 0)
        setsockopt(fd.get(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
    const int one = 1;
    setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fd_ = std::move(fd);
}

TestClient::~TestClient() = default;

bool TestClient::sendBytes(ByteView bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send() may take only part of the data, so the loop goes on from the count so far.
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a signal that
        // would end the test program.
        const ssize_t n = ::send(fd_.get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes one poll and at most one read. False can mean a time-out, an interrupted wait or a closed
// connection, and peerClosed() separates the last from the others.
bool TestClient::readSome(std::chrono::milliseconds timeout) {
    if (!fd_.valid() || peerClosed_) return false;
    pollfd p{fd_.get(), POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(timeout.count()));
    if (ready <= 0) return false;
    char chunk[65536];
    const ssize_t n = ::recv(fd_.get(), chunk, sizeof chunk, 0);
    // A read error such as a reset counts as closed too, just like the orderly end that returns 0.
    if (n <= 0) {
        peerClosed_ = true;
        return false;
    }
    ++reads_;
    readSizes_.push_back(static_cast<std::size_t>(n));
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
}

// Bytes that arrive while waiting stay in buffer_, so messages sent just before the close can
// still be taken with next().
bool TestClient::waitForClose(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!peerClosed_ && std::chrono::steady_clock::now() < end) {
        readSome(std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now()));
    }
    return peerClosed_;
}

std::optional<Received> TestClient::next(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        QmPFieldMap fields;
        // Parses before reading, so a frame already in the buffer is returned even with a time-out
        // of zero.
        const QmPParseOutcome outcome = parseQmPFrame(buffer_, fields);
        lastResult_ = outcome.result;
        if (outcome.result == QmPParseResult::QmPParseOk) {
            Received received;
            // The parsed fields are views into buffer_, so they are copied before erase() moves
            // the bytes under them.
            for (const QmPField& f : fields) received.fields.emplace_back(f.id, ByteString(f.data));
            received.code = ByteString(fields.bytes(1));
            received.frame = buffer_.substr(0, outcome.bytesToDrop);
            buffer_.erase(0, outcome.bytesToDrop);
            return received;
        }
        // A broken stream leaves the buffer as it is, so later calls stop here with the same
        // result.
        if (outcome.result != QmPParseResult::QmPParseIncomplete) return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !readSome(left)) {
            // A failed read is not yet the end: the wait may have been interrupted, or less than a
            // millisecond was left and rounded down to 0. Only a close or the deadline gives up.
            if (peerClosed_ || std::chrono::steady_clock::now() >= end) return std::nullopt;
        }
    }
}

std::optional<Received> TestClient::nextWithCode(const std::string& code,
                                                 std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        // All the messages share one deadline: with 5 s allowed and an unwanted message after 2 s,
        // the next wait gets 3 s. Skipped messages are gone for later calls.
        auto message = next(left);
        if (!message) return std::nullopt;
        if (message->code == code) return message;
    }
}

std::optional<std::string> TestClient::openSession() {
    if (!send(qmp::SessionRequest{})) return std::nullopt;
    auto answer = nextWithCode("0011");
    if (!answer) return std::nullopt;
    sessionId_ = ByteString(answer->field(2));
    return sessionId_;
}

std::optional<Received> TestClient::login(const std::string& user, const std::string& password) {
    // The digest mixes in the session id, so a proof made for one session does not fit another.
    const ByteString proof = LoginDigest(sessionId_, PWHash::fromPassword(password));
    if (!send(qmp::LoginRequest{user, proof})) return std::nullopt;
    // A rejection comes back as a message as well; nothing is returned only if no answer arrives.
    return nextWithCode("0013");
}

bool TestClient::logIn(const std::string& user, const std::string& password) {
    if (!openSession()) return false;
    auto answer = login(user, password);
    return answer && qmp::parseMessage<qmp::LoginResponse>(answer->fieldMap()).accepted();
}

std::string sourceDir() {
    const char* dir = std::getenv("OSTREL_SOURCE_DIR");
    // A variable that is set but empty still counts as set and gives an empty path.
    return dir ? dir : OSTREL_SERVER_TEST_SOURCE_DIR;
}

std::string binDir() {
    const char* dir = std::getenv("OSTREL_BIN_DIR");
    return dir ? dir : OSTREL_SERVER_TEST_BIN_DIR;
}

ServerConfig smallConfig(const ServerFixtureOptions& options) {
    ServerConfig config;
    config.listen = "127.0.0.1:0";
    config.timeScale = options.timeScale;
    config.checkedFrames = options.checkedFrames;
    config.ioThreads = 2;
    // Rejected logins are answered late; here only a little.
    config.loginDelay = 0.005;
    // With the delay doubling, rejected logins wait 5, 10, 20 and then 40 ms, so the limit is
    // reached at the fourth.
    config.loginDelayMax = 0.04;
    config.users.push_back({"demo", passwordDigest("demo"), 367, {}});
    config.users.push_back({"viewer", passwordDigest("secret"), 32, {}});
    SourceConfig image;
    image.id = 1;
    image.name = "Gate";
    image.kind = SourceKind::Image;
    image.picture = PictureSettings{160, 120, 25, 70, 0.4};
    config.sources.push_back(image);
    // Ids 1 to 6 each stand for a different kind, and tests pick a kind by its id. The sources
    // from here on keep their default picture settings.
    config.sources.push_back({2, "Till", SourceKind::Text, {}});
    config.sources.push_back({3, "Dark", SourceKind::NoSignal, {}});
    config.sources.push_back({4, "Empty", SourceKind::NoData, {}});
    config.sources.push_back({5, "Mic", SourceKind::Sound, {}});
    config.sources.push_back({6, "Alarms", SourceKind::EventList, {}});
    return config;
}

}  // namespace ostrel::server::testing
