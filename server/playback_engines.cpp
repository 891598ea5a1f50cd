#include "server/playback_engines.h"

#include <limits>

namespace ostrel::server {

PlaybackEngines::PlaybackEngines(std::set<std::int16_t> reservedIds)
    : reserved_(std::move(reservedIds)) {}

std::optional<std::int16_t> PlaybackEngines::nextId() {
    while (lastId_ < std::numeric_limits<std::int16_t>::max()) {
        ++lastId_;
        const auto id = static_cast<std::int16_t>(lastId_);
        if (reserved_.count(id) == 0 && engines_.count(id) == 0) return id;
    }
    return std::nullopt;
}

std::vector<std::int16_t> PlaybackEngines::replace(int connection,
                                                   const std::vector<Playing>& plays) {
    std::lock_guard lock(mutex_);
    std::erase_if(engines_, [&](const auto& e) { return e.second.connection == connection; });
    std::vector<std::int16_t> ids;
    for (const Playing& what : plays) {
        const std::optional<std::int16_t> id = nextId();
        if (!id) break;
        PlaybackEngine engine;
        engine.id = *id;
        engine.connection = connection;
        engine.file = what.file;
        engine.source = what.source;
        engine.fileName = what.fileName;
        engine.fileStart = what.fileStart;
        engine.fileEnd = what.fileEnd;
        engines_[*id] = std::move(engine);
        ids.push_back(*id);
    }
    return ids;
}

void PlaybackEngines::endConnection(int connection) {
    std::lock_guard lock(mutex_);
    std::erase_if(engines_, [&](const auto& e) { return e.second.connection == connection; });
}

bool PlaybackEngines::position(int connection, DateTimeCodes at, std::int32_t interval) {
    std::lock_guard lock(mutex_);
    bool any = false;
    for (auto& [id, engine] : engines_) {
        if (engine.connection != connection) continue;
        engine.position = at;
        engine.interval = interval;
        ++engine.generation;
        any = true;
    }
    return any;
}

std::optional<PlaybackEngine> PlaybackEngines::find(std::int16_t id) const {
    std::lock_guard lock(mutex_);
    const auto it = engines_.find(id);
    if (it == engines_.end()) return std::nullopt;
    return it->second;
}

std::vector<PlaybackEngine> PlaybackEngines::ofConnection(int connection) const {
    std::lock_guard lock(mutex_);
    std::vector<PlaybackEngine> out;
    for (const auto& [id, engine] : engines_) {
        if (engine.connection == connection) out.push_back(engine);
    }
    return out;
}

std::size_t PlaybackEngines::count() const {
    std::lock_guard lock(mutex_);
    return engines_.size();
}

}  // namespace ostrel::server
