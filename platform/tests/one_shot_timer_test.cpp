/*
 * Checks the Qt one-shot timer in real time and its fake by hand, along with the steady clock and
 * the fake event pump. The Qt cases arm a timer and then run the event loop until a captured
 * counter or flag changes, because a tick arrives from there. The fakes need no loop: the test
 * calls fire() or processPending() itself and reads the result at once.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "platform/fake_event_pump.h"
#include "platform/fake_one_shot_timer.h"
#include "platform/qt_event_pump.h"
#include "platform/qt_one_shot_timer.h"
#include "platform/session_platform.h"
#include "platform/steady_clock.h"
#include "platform/tests/support/qt_application.h"

namespace ostrel {
namespace {

using namespace std::chrono_literals;

TEST(QtOneShotTimer, TicksOnceAndDisablesItselfBeforeTheHandler) {
    QtOneShotTimer timer;
    int ticks = 0;
    bool enabledInHandler = true;
    timer.setOnTick([&] {
        ++ticks;
        enabledInHandler = timer.isEnabled();
    });
    timer.arm(1ms);
    EXPECT_TRUE(timer.isEnabled());
    test::runEventsUntil([&] { return ticks > 0; });
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(enabledInHandler);
    EXPECT_FALSE(timer.isEnabled());
    // A further pass through the loop, so that a second tick already due would be counted.
    QtEventPump().processPending();
    EXPECT_EQ(ticks, 1);
}

TEST(QtOneShotTimer, HandlerMayRearm) {
    QtOneShotTimer timer;
    int ticks = 0;
    timer.setOnTick([&] {
        // The count goes up before the comparison, so ticks 1 and 2 arm again and tick 3 does not,
        // which leaves the timer disabled at the end.
        if (++ticks < 3) timer.arm(1ms);
    });
    timer.arm(1ms);
    test::runEventsUntil([&] { return ticks >= 3; });
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer.isEnabled());
}

TEST(QtOneShotTimer, DisabledOrZeroIntervalNeverTicks) {
    QtOneShotTimer timer;
    int ticks = 0;
    timer.setOnTick([&] { ++ticks; });
    timer.arm(1ms);
    timer.setEnabled(false);
    QtOneShotTimer zero;
    zero.setOnTick([&] { ++ticks; });
    zero.arm(0ms);
    QtOneShotTimer marker;
    bool done = false;
    marker.setOnTick([&] { done = true; });
    // The marker runs far longer than the 1 ms timer, so a tick from the disabled one would have
    // been counted by then.
    marker.arm(20ms);
    test::runEventsUntil([&] { return done; });
    EXPECT_EQ(ticks, 0);
    // Being enabled does not promise a tick: a zero interval leaves the timer enabled and silent.
    EXPECT_TRUE(zero.isEnabled());
}

TEST(FakeOneShotTimer, LateTickAfterDisableDoesNothing) {
    FakeOneShotTimer timer;
    int ticks = 0;
    timer.setOnTick([&] { ++ticks; });
    timer.arm(5000ms);
    EXPECT_TRUE(timer.armedWith(5000ms));
    timer.setEnabled(false);
    timer.fireLate();
    EXPECT_FALSE(timer.fire());
    EXPECT_EQ(ticks, 0);
    timer.arm(5000ms);
    EXPECT_TRUE(timer.fire());
    EXPECT_FALSE(timer.fire());
    EXPECT_EQ(ticks, 1);
}

TEST(Clocks, SteadyClockNeverGoesBack) {
    SteadyClock clock;
    const auto a = clock.now();
    const auto b = clock.now();
    EXPECT_LE(a, b);
    EXPECT_EQ(&systemClock(), &systemClock());
}

TEST(FakeEventPump, AdvancesItsClockAndRunsTheHookOnce) {
    FakeClock clock;
    FakeEventPump pump(&clock);
    const auto start = clock.now();
    int hooks = 0;
    pump.hook = [&] { ++hooks; };
    pump.processPending();
    pump.processPending();
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(pump.calls, 2);
    EXPECT_EQ(clock.now() - start, 20ms);
}

}  // namespace
}  // namespace ostrel
