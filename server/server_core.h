#pragma once

// What every connection of one server shares: configuration, source feeds,
// fault scripts, the log and the counters.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "server/fault_script.h"
#include "server/job_threads.h"
#include "server/login_throttle.h"
#include "server/playback_engines.h"
#include "server/server_config.h"
#include "server/server_log.h"
#include "server/source_feed.h"

namespace ostrel::server {

struct ServerStats {
    std::uint64_t connectionsAccepted = 0;
    std::uint64_t connectionsOpen = 0;
    std::uint64_t connectionsRefused = 0;  // closed at once: the connection cap was reached
    std::uint64_t messagesSent = 0;
    std::uint64_t dataFramesSent = 0;
    std::uint64_t dataFramesDropped = 0;  // superseded before a slow client took them
    std::uint64_t bytesSent = 0;
    std::uint64_t writes = 0;  // socket writes that sent something
    std::uint64_t badFrames = 0;
};

class FaultRegistry {
public:
    void forConnection(int number, FaultScript script);
    void forNewConnections(FaultScript script);
    void forUser(const std::string& user, FaultScript script);
    void clear();

    FaultScript connectionScript(int number) const;
    // The configuration's script for the user joined with any set at run time.
    FaultScript userScript(const UserAccount& user) const;

private:
    mutable std::mutex mutex_;
    std::map<int, FaultScript> byConnection_;
    FaultScript forAll_;
    std::map<std::string, FaultScript> byUser_;
};

struct ServerCore {
    ServerCore(ServerConfig config, LogLevel level, LogSink sink);

    // Field 20 of the stream list as it stands, with the number of the
    // replacement it came from, so a connection can tell that its last
    // stream list is out of date. Thread-safe.
    struct CorporateSnapshot {
        std::shared_ptr<const ByteString> bytes;
        std::uint64_t generation = 0;
    };
    CorporateSnapshot corporateConfig() const;
    std::uint64_t corporateGeneration() const { return corporateGeneration_.load(); }
    void replaceCorporateConfig(ByteString bytes);

    ServerConfig config;
    ServerLog log;
    FeedTiming timing;
    std::map<int, std::unique_ptr<SourceFeed>> feeds;
    // Answers a data request for a source that does not exist: "no data".
    std::unique_ptr<SourceFeed> missingSource;
    FaultRegistry faults;
    // The playback engines of the players' and the wizard's sessions.
    PlaybackEngines engines;
    // The delays of the answers to the logins of addresses that failed.
    LoginThrottle loginThrottle;

    std::atomic<std::uint64_t> connectionsAccepted{0};
    std::atomic<std::uint64_t> connectionsOpen{0};
    std::atomic<std::uint64_t> connectionsRefused{0};
    std::atomic<std::uint64_t> messagesSent{0};
    std::atomic<std::uint64_t> dataFramesSent{0};
    std::atomic<std::uint64_t> dataFramesDropped{0};
    std::atomic<std::uint64_t> bytesSent{0};
    std::atomic<std::uint64_t> writes{0};
    std::atomic<std::uint64_t> badFrames{0};

    void buildFeeds(int encoderThreads);
    SourceFeed& feedFor(int sourceId);
    ServerStats stats() const;

private:
    mutable std::mutex corporateMutex_;
    std::shared_ptr<const ByteString> corporate_;
    std::atomic<std::uint64_t> corporateGeneration_{0};

public:
    // Searches, counts and graphs are worked out here. Last, so that its
    // threads end before anything their work reads.
    JobThreads jobs;
};

}  // namespace ostrel::server
