/*
 * Sets up the state all connections of a server share and guards what can change while they run.
 * The constructor derives the engine pool, login delays and timing from the configuration;
 * buildFeeds then has to run before feedFor is called, since feedFor falls back on a feed made
 * there. Fault scripts and the corporate bytes each sit behind their own mutex and are handed out
 * as copies or shared pointers, so callers hold no lock while using them.
 */
#include "server/server_core.h"

#include <algorithm>

#include "server/timing.h"

namespace ostrel::server {

void FaultRegistry::forConnection(int number, FaultScript script) {
    std::lock_guard lock(mutex_);
    byConnection_[number] = std::move(script);
}

void FaultRegistry::forNewConnections(FaultScript script) {
    std::lock_guard lock(mutex_);
    forAll_ = std::move(script);
}

void FaultRegistry::forUser(const std::string& user, FaultScript script) {
    std::lock_guard lock(mutex_);
    byUser_[user] = std::move(script);
}

void FaultRegistry::clear() {
    std::lock_guard lock(mutex_);
    byConnection_.clear();
    forAll_ = {};
    byUser_.clear();
}

FaultScript FaultRegistry::connectionScript(int number) const {
    std::lock_guard lock(mutex_);
    FaultScript script = forAll_;
    // The script for all connections is the base and the numbered one is merged into it, so
    // setting one does not discard the other.
    if (auto it = byConnection_.find(number); it != byConnection_.end()) script.merge(it->second);
    return script;
}

FaultScript FaultRegistry::userScript(const UserAccount& user) const {
    std::lock_guard lock(mutex_);
    // Starts from the configured script, which clear() leaves alone: it drops only what was set at
    // run time.
    FaultScript script = user.faults;
    if (auto it = byUser_.find(user.name); it != byUser_.end()) script.merge(it->second);
    return script;
}

ServerCore::ServerCore(ServerConfig configIn, LogLevel level, LogSink sink)
    : config(std::move(configIn)),
      log(level, std::move(sink)),
      engines(
          [this] {
              // Reads the member config, which is declared before engines and so is already
              // filled; moving it below engines would break this.
              std::set<std::int16_t> ids;
              for (const SourceConfig& source : config.sources) ids.insert(source.id);
              return ids;
          }(),
          static_cast<std::size_t>(std::max(1, config.maxEnginesPerSession))),
      loginThrottle([this] {
          LoginThrottle::Settings settings;
          settings.firstDelay = secondsAsMillis(config.loginDelay);
          settings.maxDelay = secondsAsMillis(config.loginDelayMax);
          return settings;
      }()) {
    corporate_ = std::make_shared<const ByteString>(config.corporateConfig);
    timing.timeScale = config.timeScale;
    timing.checkedFrames = config.checkedFrames;
    timing.epoch = WallClock::now();
}

void ServerCore::buildFeeds(int encoderThreads) {
    for (const SourceConfig& source : config.sources) {
        feeds[source.id] = std::make_unique<SourceFeed>(source, timing, encoderThreads);
    }
    SourceConfig missing;
    missing.id = -1;
    missing.name = "missing";
    missing.kind = SourceKind::NoData;
    missingSource = std::make_unique<SourceFeed>(missing, timing, 1);
}

SourceFeed& ServerCore::feedFor(int sourceId) {
    auto it = feeds.find(sourceId);
    return it != feeds.end() ? *it->second : *missingSource;
}

// Each counter is loaded on its own, so under traffic the figures may belong to slightly different
// moments.
ServerStats ServerCore::stats() const {
    ServerStats s;
    s.connectionsAccepted = connectionsAccepted;
    s.connectionsOpen = connectionsOpen;
    s.connectionsRefused = connectionsRefused;
    s.messagesSent = messagesSent;
    s.dataFramesSent = dataFramesSent;
    s.dataFramesDropped = dataFramesDropped;
    s.bytesSent = bytesSent;
    s.writes = writes;
    s.badFrames = badFrames;
    return s;
}

ServerCore::CorporateSnapshot ServerCore::corporateConfig() const {
    // Pairs the bytes with their own generation; without the lock a replacement could fall between
    // the two reads.
    std::lock_guard lock(corporateMutex_);
    return {corporate_, corporateGeneration_.load()};
}

void ServerCore::replaceCorporateConfig(ByteString bytes) {
    // Allocated before locking to keep the lock short. Snapshots already taken keep the old bytes
    // alive.
    auto fresh = std::make_shared<const ByteString>(std::move(bytes));
    std::lock_guard lock(corporateMutex_);
    corporate_ = std::move(fresh);
    ++corporateGeneration_;
}

}  // namespace ostrel::server
