/*
 * Runs the listening side around one ServerCore made in the constructor; the I/O loops and the
 * socket come with start() and go with stop(). start() prepares the feeds, binds, fits the
 * corporate tables to the port it got, then hands the descriptor to the first loop along with
 * pointers to all of them. A non-empty loops_ is what running() means, so a failed start goes
 * through stop() to empty it again. Faults, corporate bytes and statistics live in the core, which
 * the loops share.
 */
#include "server/recording_server.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "server/io_loop.h"

namespace ostrel::server {

// A limit of 5 gives 16 and a limit of 100 gives 100; a limit above SOMAXCONN is cut to SOMAXCONN.
int listenBacklog(int maxConnections) {
    constexpr int kFloor = 16;
    return std::min(SOMAXCONN, std::max(maxConnections, kFloor));
}

RecordingServer::RecordingServer(ServerOptions options)
    : options_(std::move(options)),
      core_(std::make_unique<ServerCore>(options_.config, options_.logLevel, options_.logSink)) {}

RecordingServer::~RecordingServer() { stop(); }

bool RecordingServer::start(std::string* error) {
    std::string why;
    auto fail = [&](const std::string& text) {
        if (error) *error = text;
        stop();
        return false;
    };
    if (running()) return true;
    const bool fromConfig = options_.listen.empty();
    const std::string listenText = fromConfig ? options_.config.listen : options_.listen;
    // A listen address that cannot be used names the line that set it.
    const std::string source = fromConfig && !options_.config.listenSource.empty()
                                   ? " (" + options_.config.listenSource + ")"
                                   : std::string();
    const auto address = parseListenAddress(listenText);
    if (!address) return fail(badListenAddress(listenText) + source);

    // hardware_concurrency() may return 0 when the count is unknown; the max keeps at least one
    // encoder thread.
    const int threads = options_.encoderThreads > 0
                            ? options_.encoderThreads
                            : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (core_->feeds.empty()) core_->buildFeeds(threads);

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string portText = std::to_string(address->port);
    if (getaddrinfo(address->host.c_str(), portText.c_str(), &hints, &found) != 0 || !found) {
        return fail("cannot resolve listen address '" + address->host + "'" + source);
    }
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> list(found, freeaddrinfo);
    UniqueFd listener(socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!listener.valid())
        return fail(std::string("cannot create a socket: ") + std::strerror(errno));
    const int one = 1;
    setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(listener.get(), found->ai_addr, found->ai_addrlen) != 0) {
        return fail("cannot bind " + listenText + source + ": " + std::strerror(errno));
    }
    if (listen(listener.get(), listenBacklog(core_->config.maxConnections)) != 0)
        return fail(std::string("cannot listen: ") + std::strerror(errno));
    // With port 0 the kernel picks the port at bind, so the real one is read back from the socket.
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    getsockname(listener.get(), reinterpret_cast<sockaddr*>(&bound), &length);
    port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                              : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    host_ = address->host;
    // The `self` rows carry this server's address and port, so the tables are encoded after host_
    // and port_ are known and before a loop can serve them.
    if (const auto& corporate = core_->config.corporate) {
        const auto bytes = encodeCorporate(*corporate, selfAddress(), port_);
        if (!bytes) return fail("the [corporate] sections cannot be written as field 20");
        core_->replaceCorporateConfig(*bytes);
    }

    const int loopCount = std::max(1, core_->config.ioThreads);
    std::vector<IoLoop*> all;
    // All loops exist before one starts, because the first is given pointers to the whole set;
    // unique_ptr keeps these valid as loops_ grows.
    for (int i = 0; i < loopCount; ++i) {
        loops_.push_back(std::make_unique<IoLoop>(*core_));
        all.push_back(loops_.back().get());
    }
    // The loop gets the bare descriptor; closing it stays with `listener`. If a loop fails to
    // start, fail() stops the loops before the local goes out of scope and closes the socket.
    loops_.front()->setListener(listener.get(), all);
    for (auto& loop : loops_) {
        if (!loop->start(why)) return fail(why);
    }
    listener_ = std::move(listener);
    core_->log.write(LogLevel::Info, "listening on " + host_ + ":" + std::to_string(port_) +
                                         " with " + std::to_string(core_->config.sources.size()) +
                                         " sources");
    return true;
}

std::string RecordingServer::selfAddress() const {
    // A wildcard address is no place to connect to; the loopback is.
    if (host_.empty() || host_ == "0.0.0.0") return "127.0.0.1";
    if (host_ == "::" || host_ == "[::]") return "::1";
    return host_;
}

void RecordingServer::replaceCorporateConfig(ByteString bytes) {
    // Store first, then wake: a loop that wakes must already find the new bytes. Without loops the
    // bytes are just stored.
    core_->replaceCorporateConfig(std::move(bytes));
    for (auto& loop : loops_) loop->wake();
}

bool RecordingServer::replaceCorporateConfig(const CorporateSettings& settings) {
    auto bytes = encodeCorporate(settings, selfAddress(), port_);
    if (!bytes) return false;
    replaceCorporateConfig(std::move(*bytes));
    return true;
}

// All loops are stopped before one is destroyed, since the first was given pointers to the others,
// and the socket closes after the loop using its descriptor is gone. A second call finds nothing
// to do, so the destructor may follow an explicit stop().
void RecordingServer::stop() {
    for (auto& loop : loops_) loop->stop();
    loops_.clear();
    listener_.reset();
}

void RecordingServer::setFaultsForConnection(int connectionNumber, FaultScript script) {
    core_->faults.forConnection(connectionNumber, std::move(script));
}

void RecordingServer::setFaultsForNewConnections(FaultScript script) {
    core_->faults.forNewConnections(std::move(script));
}

void RecordingServer::setFaultsForUser(const std::string& userName, FaultScript script) {
    core_->faults.forUser(userName, std::move(script));
}

void RecordingServer::clearFaults() { core_->faults.clear(); }

ServerStats RecordingServer::stats() const { return core_->stats(); }

}  // namespace ostrel::server
