#pragma once

// The bundled recording server, live side. Start one in-process:
//
//   ServerOptions options;
//   options.config = parseServerConfig(text).config.value();
//   options.listen = "127.0.0.1:0";            // any free port
//   RecordingServer server(std::move(options));
//   if (!server.start(&error)) ...;
//   connect to server.port();
//
// The destructor stops it. Fault scripts may be set before or while it runs;
// they apply to connections accepted afterwards (per user: from that user's
// next login request).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/foundation/core/unique_fd.h"
#include "server/fault_script.h"
#include "server/server_config.h"
#include "server/server_core.h"
#include "server/server_log.h"

namespace ostrel::server {

class IoLoop;

struct ServerOptions {
    ServerConfig config;
    // ADDRESS:PORT; empty takes the configuration's. Port 0 takes a free one.
    std::string listen;
    LogLevel logLevel = LogLevel::Warning;
    LogSink logSink;         // empty: standard error
    int encoderThreads = 0;  // for the picture loops; 0: one per core
};

// The backlog of the listening socket: room for a burst of as many
// connections as the server takes (max_connections), so none of them waits
// for a dropped SYN to be sent again, but no more than the system's
// maximum (SOMAXCONN), and never below a small floor, so connections beyond
// a low limit are still accepted and closed at once rather than left to
// time out in the kernel.
int listenBacklog(int maxConnections);

class RecordingServer {
public:
    explicit RecordingServer(ServerOptions options);
    ~RecordingServer();
    RecordingServer(const RecordingServer&) = delete;
    RecordingServer& operator=(const RecordingServer&) = delete;

    // Encodes the picture loops, binds, listens and starts serving.
    bool start(std::string* error = nullptr);
    void stop();

    bool running() const { return !loops_.empty(); }
    std::uint16_t port() const { return port_; }
    const std::string& host() const { return host_; }

    // Fault scripts (see fault_script.h). Connections are numbered from 1 in
    // the order they are accepted.
    void setFaultsForConnection(int connectionNumber, FaultScript script);
    void setFaultsForNewConnections(FaultScript script);
    void setFaultsForUser(const std::string& userName, FaultScript script);
    void clearFaults();

    // Replaces field 20 of the stream list and sends a fresh "0002" to every
    // connection that has asked for the stream list. Thread-safe.
    void replaceCorporateConfig(ByteString bytes);
    // The same from the structured form, its `self` rows taking this server's
    // address and port; false (nothing replaced) when the tables cannot be
    // written.
    bool replaceCorporateConfig(const CorporateSettings& settings);
    // The address and port the `self` rows of the corporate servers take.
    std::string selfAddress() const;

    ServerStats stats() const;
    const ServerConfig& config() const { return core_->config; }
    // Tests: while held, searches, counts and graphs wait to be worked out
    // (the I/O threads serve on); `jobsWaiting` says how many do.
    void holdJobs(bool held) { core_->jobs.hold(held); }
    std::size_t jobsWaiting() const { return core_->jobs.queued(); }
    // The playback engines of all sessions, for tests and the status line.
    const PlaybackEngines& engines() const { return core_->engines; }

private:
    ServerOptions options_;
    std::unique_ptr<ServerCore> core_;
    UniqueFd listener_;
    std::vector<std::unique_ptr<IoLoop>> loops_;
    std::string host_;
    std::uint16_t port_ = 0;
};

}  // namespace ostrel::server
