#pragma once

#include <chrono>
#include <functional>

namespace ostrel {

// A window-style timer used as a one-shot: it has its own enabled flag, and a
// tick that arrives after it was disabled does nothing. A tick disables the
// timer before the handler runs, so the handler may re-arm it.
//
// An enabled timer with an interval of zero or less never ticks.
class OneShotTimer {
public:
    using Interval = std::chrono::milliseconds;

    virtual ~OneShotTimer() = default;

    void setOnTick(std::function<void()> onTick) { onTick_ = std::move(onTick); }

    virtual void setInterval(Interval interval) = 0;
    virtual Interval interval() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;

    // Disable, set the interval, enable: restarts the count from now.
    void arm(Interval interval) {
        setEnabled(false);
        setInterval(interval);
        setEnabled(true);
    }

protected:
    // Implementations call this when their interval has run out.
    void tick() {
        if (!isEnabled()) return;
        setEnabled(false);
        if (onTick_) onTick_();
    }

private:
    std::function<void()> onTick_;
};

}  // namespace ostrel
