#pragma once

#include <chrono>

namespace ostrel {

// A clock that never goes back and does not jump at midnight or when the
// wall-clock time is set. Sessions use it for keep-alive ages and rates.
class MonotonicClock {
public:
    using Duration = std::chrono::microseconds;

    virtual ~MonotonicClock() = default;
    // Time since an arbitrary fixed start.
    virtual Duration now() const = 0;
};

inline double toSeconds(MonotonicClock::Duration d) {
    return std::chrono::duration<double>(d).count();
}

}  // namespace ostrel
