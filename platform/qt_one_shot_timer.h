#pragma once

#include <memory>

#include "platform/one_shot_timer.h"

class QTimer;

namespace ostrel {

// OneShotTimer over QTimer; ticks from the Qt event loop of its thread.
class QtOneShotTimer final : public OneShotTimer {
public:
    QtOneShotTimer();
    ~QtOneShotTimer() override;
    QtOneShotTimer(const QtOneShotTimer&) = delete;
    QtOneShotTimer& operator=(const QtOneShotTimer&) = delete;

    void setInterval(Interval interval) override;
    Interval interval() const override { return interval_; }
    void setEnabled(bool enabled) override;
    bool isEnabled() const override { return enabled_; }

private:
    void restart();

    std::unique_ptr<QTimer> timer_;
    Interval interval_{0};
    bool enabled_ = false;
};

}  // namespace ostrel
