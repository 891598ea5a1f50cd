#pragma once

#include <functional>

#include "platform/event_pump.h"
#include "platform/fake_clock.h"

namespace ostrel {

// An event pump for tests: counts its calls, lets time pass on a fake clock
// (so waits that loop on the pump end), and runs an optional hook, which is
// how a test makes an event "arrive" while the owner is pumping.
class FakeEventPump final : public EventPump {
public:
    explicit FakeEventPump(FakeClock* clock = nullptr) : clock_(clock) {}

    void processPending() override {
        ++calls;
        if (clock_ != nullptr) clock_->advance(step);
        if (hook) {
            auto h = std::move(hook);
            hook = nullptr;
            h();
        }
    }

    int calls = 0;
    std::chrono::milliseconds step{10};
    // Runs once, at the next call.
    std::function<void()> hook;

private:
    FakeClock* clock_;
};

}  // namespace ostrel
