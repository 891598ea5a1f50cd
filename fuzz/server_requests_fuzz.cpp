// Requests of any shape from a logged-in client, into one connection of the
// bundled server as its I/O loop drives it: the bytes arrive on a socket
// pair, the connection cuts and dispatches them, its answers are read off
// and dropped, and time moves on between steps so searches, graphs and
// pushes run. Nothing may crash, over-read or hang.

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "client/foundation/core/protocol_values.h"
#include "fuzz/fuzz_steps.h"
#include "receiver/protocol/messages.h"
#include "server/connection.h"

namespace {

using namespace ostrel;
using namespace ostrel::server;

ServerConfig fuzzConfig() {
    ServerConfig config;
    config.timeScale = 0.01;
    // A failed login would hold every later frame for its slowed answer.
    config.loginDelay = 0;
    config.loginDelayMax = 0;
    config.users.push_back({"demo", passwordDigest("demo"), 367, {}});
    SourceConfig image;
    image.id = 1;
    image.name = "Gate";
    image.picture = PictureSettings{32, 24, 2, 50, 1};
    config.sources = {image,
                      {2, "Till", SourceKind::Text, {}},
                      {3, "Dark", SourceKind::NoSignal, {}},
                      {5, "Mic", SourceKind::Sound, {}},
                      {6, "Alarms", SourceKind::EventList, {}}};
    return config;
}

// Everything the connection has sent so far.
ByteString readAll(int fd) {
    ByteString bytes;
    char chunk[65536];
    for (ssize_t n; (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;)
        bytes.append(chunk, static_cast<std::size_t>(n));
    return bytes;
}

void sendAll(int fd, ByteView bytes) {
    if (::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size()))
        std::abort();
}

// The session id of the "0011" at the front of the connection's answers.
ByteString sessionIdIn(ByteView answers) {
    QmPFieldMap fields;
    if (parseQmPFrame(answers, fields).result != QmPParseResult::QmPParseOk) std::abort();
    return ByteString(qmp::parseMessage<qmp::SessionResponse>(fields).sessionId);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A fresh server for each input, so its playback engines start again
    // from the first id, but always at one address and with one start: to
    // what the server keeps per server for the life of the process (the
    // demo archive) it is one server, as a running one is.
    static const ServerConfig config = fuzzConfig();
    static const WallClock::time_point started = WallClock::now();
    static std::optional<ServerCore> core;
    core.emplace(config, LogLevel::Debug, [](LogLevel, const std::string&) {});
    core->timing.epoch = started;
    core->buildFeeds(1);
    // Searches, counts and graphs worked out at once, on this thread: the
    // input decides what happens, not the job threads' timing.
    core->jobs.runInline(true);
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0)
        std::abort();
    const UniqueFd client(ends[1]);
    Connection connection(*core, UniqueFd(ends[0]), 1, "fuzz");
    WallClock::time_point now = WallClock::now();

    sendAll(client.get(), qmp::buildMessage(qmp::SessionRequest{}));
    connection.onReadable(now);
    const ByteString sessionId = sessionIdIn(readAll(client.get()));
    const ByteString proof = LoginDigest(sessionId, PWHash::fromPassword("demo"));
    sendAll(client.get(), qmp::buildMessage(qmp::LoginRequest{"demo", proof}));
    connection.onReadable(now);
    if (!connection.loggedIn()) std::abort();
    readAll(client.get());

    // Most steps send their chunk; the others let time pass.
    fuzz::forEachStep(data, size, [&](std::uint8_t op, ByteView chunk) {
        bool open = true;
        if (op % 4 != 3) {
            sendAll(client.get(), chunk);
            open = connection.onReadable(now);
        } else {
            now += std::chrono::milliseconds(op / 4 * 20);
            open = connection.onTimer(now);
        }
        readAll(client.get());
        return open;
    });
    return 0;
}
