/*
 * Reads std::chrono::steady_clock and cuts the result to whole microseconds.
 */
#include "platform/steady_clock.h"

namespace ostrel {

MonotonicClock::Duration SteadyClock::now() const {
    return std::chrono::duration_cast<Duration>(
        std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace ostrel
