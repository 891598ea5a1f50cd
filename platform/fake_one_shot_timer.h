#pragma once

#include "platform/one_shot_timer.h"

namespace ostrel {

// A OneShotTimer that ticks only when the test says so.
class FakeOneShotTimer final : public OneShotTimer {
public:
    void setInterval(Interval interval) override { interval_ = interval; }
    Interval interval() const override { return interval_; }
    void setEnabled(bool enabled) override {
        enabled_ = enabled;
        if (enabled) ++enableCount;
    }
    bool isEnabled() const override { return enabled_; }

    // The interval ran out: ticks when enabled with a positive interval.
    // Returns whether it ticked.
    bool fire() {
        if (!enabled_ || interval_.count() <= 0) return false;
        tick();
        return true;
    }
    // A tick that was already queued when the timer got disabled.
    void fireLate() { tick(); }

    bool armedWith(Interval interval) const { return enabled_ && interval_ == interval; }

    int enableCount = 0;

private:
    Interval interval_{0};
    bool enabled_ = false;
};

}  // namespace ostrel
