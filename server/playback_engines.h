#pragma once

// The playback engines of a running server: one per track a logged-in
// session asked for with "0005", up to a cap per connection. Engines belong
// to their connection: a new "0005" replaces that connection's engines and
// they end with it. Engine ids are positive, never the id of a configured
// source and never that of another engine while it runs, so a receiver
// asking for an id gets either a live source or one engine. The ids of
// ended engines are given again, the longest free first (they are handed
// out in turn through the whole range); a follower keeps to the engine it
// began to follow, never to a later one that took its id. Shared by every
// I/O thread: receivers on any connection follow an engine, and every change
// of an engine wakes the loops of its followers (no loop polls another's
// state).

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "client/foundation/core/protocol_values.h"

namespace ostrel::server {

struct PlaybackEngine {
    std::int16_t id = 0;
    // Unique for the life of the server, unlike the id, which ended engines
    // hand on.
    std::uint64_t serial = 0;
    int connection = 0;
    bool file = false;
    std::int16_t source = 0;  // the source played (a file: its recording's source)
    std::string fileName;     // file engines only
    DateTimeCodes fileStart;
    DateTimeCodes fileEnd;
    // Where the last frame request put the engine; none until then.
    std::optional<DateTimeCodes> position;
    // Milliseconds a step while it plays on by itself (backward when
    // negative); 0 stands still.
    std::int32_t interval = 0;
    // Counts the frame requests that moved it.
    std::uint64_t generation = 0;
    // When the last frame request came (the server's clock).
    std::chrono::system_clock::time_point positionedAt;

    // Where it is at `now`: playing on, it has taken one step of |interval|
    // ms of recording for every |interval| ms since it was positioned
    // (backward when negative), so it plays in real time in whole steps.
    std::optional<DateTimeCodes> positionAt(std::chrono::system_clock::time_point now) const;
    // When its next step falls due; max() when it stands still.
    std::chrono::system_clock::time_point nextStep(std::chrono::system_clock::time_point now) const;
};

class PlaybackEngines {
public:
    // What one engine plays, without its id.
    struct Playing {
        bool file = false;
        std::int16_t source = 0;
        std::string fileName;
        DateTimeCodes fileStart;
        DateTimeCodes fileEnd;
    };

    // Ids of configured sources, which no engine ever takes, and the engines
    // one connection may hold at once.
    explicit PlaybackEngines(std::set<std::int16_t> reservedIds = {},
                             std::size_t maxPerConnection = 100);

    // Ends the connection's engines and starts one for each entry of
    // `plays`, up to the cap; their ids in order (fewer than `plays` when
    // the cap is reached, or when every id is taken).
    std::vector<std::int16_t> replace(int connection, const std::vector<Playing>& plays);
    void endConnection(int connection);
    // Puts the connection's engines at a moment (and lets them play on at
    // `interval` ms a step when it is not 0) as of `now`; false when it has
    // none. Wakes their followers.
    bool position(int connection, DateTimeCodes at, std::int32_t interval,
                  std::chrono::system_clock::time_point now);

    // A connection (one at most per connection) follows an engine: `wake`
    // is called, from whichever thread changes it, whenever the engine moves
    // or ends. It must be cheap and safe from any thread.
    void follow(std::int16_t engine, int connection, std::function<void()> wake);
    void unfollow(int connection);
    std::optional<PlaybackEngine> find(std::int16_t id) const;
    std::vector<PlaybackEngine> ofConnection(int connection) const;
    std::size_t count() const;

private:
    std::optional<std::int16_t> nextId();
    // The wakers of the engines' followers, to be called outside the lock.
    std::vector<std::function<void()>> wakersOf(const std::set<std::int16_t>& ids) const;
    void erase(int connection, std::vector<std::function<void()>>& wake);

    struct Follower {
        std::int16_t engine = 0;
        std::function<void()> wake;
    };

    mutable std::mutex mutex_;
    std::set<std::int16_t> reserved_;
    std::size_t maxPerConnection_;
    std::map<std::int16_t, PlaybackEngine> engines_;
    std::map<int, Follower> followers_;  // by connection
    // The id given last: the next one is looked for after it, round the
    // whole range, so a freed id waits as long as it can before it is
    // given again.
    std::int32_t lastId_ = 1000;
    std::uint64_t lastSerial_ = 0;
};

}  // namespace ostrel::server
