#pragma once

#include "platform/monotonic_clock.h"

namespace ostrel {

// MonotonicClock over std::chrono::steady_clock.
class SteadyClock final : public MonotonicClock {
public:
    Duration now() const override;
};

}  // namespace ostrel
