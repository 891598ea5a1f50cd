#pragma once

#include "platform/monotonic_clock.h"

namespace ostrel {

// A clock that moves only when the test moves it.
class FakeClock final : public MonotonicClock {
public:
    Duration now() const override { return now_; }
    template <class Rep, class Period>
    void advance(std::chrono::duration<Rep, Period> d) {
        now_ += std::chrono::duration_cast<Duration>(d);
    }

private:
    // Not zero, so "no time yet" bugs show.
    Duration now_ = std::chrono::hours(1);
};

}  // namespace ostrel
