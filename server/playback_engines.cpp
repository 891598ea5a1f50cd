/*
 * Keeps the engines by id and their followers by connection under one mutex, and works out where
 * an engine is from its last frame request instead of advancing it on a timer. Changes to engines
 * collect the followers' wakers under the lock and call them after releasing it, because a waker
 * that called back into this class would otherwise lock the same mutex twice. Lookups return
 * copies, which do not see later changes.
 */
#include "server/playback_engines.h"

#include <limits>

#include "server/recordings.h"

namespace ostrel::server {

namespace {

using SystemClock = std::chrono::system_clock;

void wakeAll(const std::vector<std::function<void()>>& wakers) {
    for (const auto& wake : wakers) wake();
}

}  // namespace

std::optional<DateTimeCodes> PlaybackEngine::positionAt(SystemClock::time_point now) const {
    if (!position || interval == 0 || now <= positionedAt) return position;
    // Widened before negating, because the lowest 32-bit value has no positive counterpart.
    const std::int64_t step = interval < 0 ? -std::int64_t{interval} : interval;
    const std::int64_t elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - positionedAt).count();
    // Dividing first drops the unfinished step: 100 ms after positioning, an interval of -40 gives
    // 2 * -40 = -80 ms.
    const std::int64_t moved = elapsed / step * interval;
    return momentCodes(momentMs(*position) + moved);
}

SystemClock::time_point PlaybackEngine::nextStep(SystemClock::time_point now) const {
    if (!position || interval == 0) return SystemClock::time_point::max();
    const std::chrono::milliseconds step(interval < 0 ? -std::int64_t{interval} : interval);
    if (now < positionedAt) return positionedAt;
    // The added step keeps the result later than `now` even when a step falls due exactly then: at
    // 40 ms a step, 80 ms in, the answer is 120 ms.
    const auto steps = (now - positionedAt) / step + 1;
    return positionedAt + steps * step;
}

PlaybackEngines::PlaybackEngines(std::set<std::int16_t> reservedIds, std::size_t maxPerConnection)
    : reserved_(std::move(reservedIds)), maxPerConnection_(maxPerConnection) {}

// Tries each positive id at most once, starting after the last one given and wrapping from 32767
// to 1. The caller holds mutex_.
std::optional<std::int16_t> PlaybackEngines::nextId() {
    constexpr std::int32_t kLast = std::numeric_limits<std::int16_t>::max();
    for (std::int32_t tried = 0; tried < kLast; ++tried) {
        lastId_ = lastId_ >= kLast ? 1 : lastId_ + 1;
        const auto id = static_cast<std::int16_t>(lastId_);
        if (reserved_.count(id) == 0 && engines_.count(id) == 0) return id;
    }
    return std::nullopt;
}

std::vector<std::function<void()>> PlaybackEngines::wakersOf(
    const std::set<std::int16_t>& ids) const {
    std::vector<std::function<void()>> wakers;
    for (const auto& [connection, follower] : followers_) {
        // Empty wakers are left out, since calling an empty std::function throws.
        if (ids.count(follower.engine) && follower.wake) wakers.push_back(follower.wake);
    }
    return wakers;
}

// Expects mutex_ to be held and overwrites `wake`. Follower entries stay in place, so a follower
// whose engine ended remains registered until it unfollows, follows another or its connection
// ends.
void PlaybackEngines::erase(int connection, std::vector<std::function<void()>>& wake) {
    std::set<std::int16_t> gone;
    for (auto it = engines_.begin(); it != engines_.end();) {
        if (it->second.connection == connection) {
            gone.insert(it->first);
            it = engines_.erase(it);
        } else {
            ++it;
        }
    }
    wake = wakersOf(gone);
}

std::vector<std::int16_t> PlaybackEngines::replace(int connection,
                                                   const std::vector<Playing>& plays) {
    std::vector<std::function<void()>> wake;
    std::vector<std::int16_t> ids;
    {
        std::lock_guard lock(mutex_);
        // Ending the old engines first frees their ids and the connection's share of the cap. An
        // empty `plays` therefore just ends them.
        erase(connection, wake);
        for (const Playing& what : plays) {
            if (ids.size() >= maxPerConnection_) break;
            const std::optional<std::int16_t> id = nextId();
            if (!id) break;
            PlaybackEngine engine;
            engine.id = *id;
            engine.serial = ++lastSerial_;
            engine.connection = connection;
            engine.file = what.file;
            engine.source = what.source;
            engine.fileName = what.fileName;
            engine.fileStart = what.fileStart;
            engine.fileEnd = what.fileEnd;
            engines_[*id] = std::move(engine);
            ids.push_back(*id);
        }
    }
    wakeAll(wake);
    return ids;
}

void PlaybackEngines::endConnection(int connection) {
    std::vector<std::function<void()>> wake;
    {
        std::lock_guard lock(mutex_);
        // Removed before the engines, so a connection that follows one of its own is not woken
        // while it ends.
        followers_.erase(connection);
        erase(connection, wake);
    }
    wakeAll(wake);
}

bool PlaybackEngines::position(int connection, DateTimeCodes at, std::int32_t interval,
                               SystemClock::time_point now) {
    std::vector<std::function<void()>> wake;
    {
        std::lock_guard lock(mutex_);
        std::set<std::int16_t> moved;
        for (auto& [id, engine] : engines_) {
            if (engine.connection != connection) continue;
            engine.position = at;
            engine.interval = interval;
            engine.positionedAt = now;
            // Rises even when the new position and interval equal the old ones, so a repeated
            // request can still be told from none.
            ++engine.generation;
            moved.insert(id);
        }
        if (moved.empty()) return false;
        wake = wakersOf(moved);
    }
    wakeAll(wake);
    return true;
}

void PlaybackEngines::follow(std::int16_t engine, int connection, std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    // Replaces whatever the connection followed before. The id is not checked, so callers use
    // find() to learn whether the engine exists.
    followers_[connection] = Follower{engine, std::move(wake)};
}

void PlaybackEngines::unfollow(int connection) {
    std::lock_guard lock(mutex_);
    followers_.erase(connection);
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
