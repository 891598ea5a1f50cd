// The delays of the answers to the logins of addresses that failed.

#include "server/login_throttle.h"

#include <gtest/gtest.h>

#include <vector>

namespace ostrel::server {
namespace {

using namespace std::chrono_literals;
using Millis = LoginThrottle::Millis;

// A fixed moment from which the tests count. Times are passed to onLogin() by hand, so nothing
// sleeps and the results do not depend on the speed of the machine.
const LoginThrottle::Clock::time_point kStart = LoginThrottle::Clock::time_point(1000h);

// Small round values that the expected numbers below are derived from. Doubling 250 ms gives 500,
// 1000 and 2000; the next step, 4000, is cut to the cap of 3000.
LoginThrottle::Settings settings() {
    LoginThrottle::Settings s;
    s.firstDelay = 250ms;
    s.maxDelay = 3000ms;
    s.forgetAfter = 60s;
    s.burst = 5;
    s.maxAddresses = 3;
    return s;
}

TEST(LoginThrottle, EachFailureWaitsTwiceTheOneBeforeUpToTheCap) {
    LoginThrottle throttle(settings());
    std::vector<long> delays;
    for (int i = 0; i < 7; ++i)
        delays.push_back(throttle.onLogin("10.0.0.1", true, kStart + i * 1s).delay.count());
    EXPECT_EQ(delays, (std::vector<long>{250, 500, 1000, 2000, 3000, 3000, 3000}));
}

TEST(LoginThrottle, ABurstIsToldOnceAndItsLaterFailuresAreInIt) {
    LoginThrottle throttle(settings());
    int begun = 0;
    int inBurst = 0;
    for (int i = 1; i <= 12; ++i) {
        const auto verdict = throttle.onLogin("10.0.0.1", true, kStart + i * 1s);
        EXPECT_EQ(verdict.failures, i);
        // Adding the flags counts the verdicts in which they were set.
        begun += verdict.burstBegins;
        inBurst += verdict.inBurst;
        // The fifth failure begins the burst but is not yet in it, which leaves 12 - 5 = 7
        // failures for inBurst.
        EXPECT_EQ(verdict.burstBegins, i == 5);
    }
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(inBurst, 7);  // the 6th to the 12th
}

TEST(LoginThrottle, AnAcceptedLoginWaitsAsLongAsTheLastFailureAndForgetsNothing) {
    LoginThrottle throttle(settings());
    // A clean address is answered at once.
    EXPECT_EQ(throttle.onLogin("10.0.0.1", false, kStart).delay, Millis(0));
    throttle.onLogin("10.0.0.1", true, kStart);
    throttle.onLogin("10.0.0.1", true, kStart + 1s);
    // After two failures the accepted login waits the 500 ms of the second. The failure after it
    // gets 1000 ms, as the third in a row: the accepted login neither counted nor reset anything.
    EXPECT_EQ(throttle.onLogin("10.0.0.1", false, kStart + 2s).delay, Millis(500));
    EXPECT_EQ(throttle.onLogin("10.0.0.1", true, kStart + 3s).delay, Millis(1000));
    // Another address is not slowed.
    EXPECT_EQ(throttle.onLogin("10.0.0.2", false, kStart + 3s).delay, Millis(0));
    EXPECT_EQ(throttle.onLogin("10.0.0.2", true, kStart + 3s).delay, Millis(250));
}

TEST(LoginThrottle, AQuietMinuteForgetsTheFailures) {
    LoginThrottle throttle(settings());
    for (int i = 0; i < 6; ++i) throttle.onLogin("10.0.0.1", true, kStart + i * 1s);
    // The last failure was at 5 s, so this is exactly forgetAfter later. The limit itself already
    // counts as quiet.
    const auto quiet = kStart + 5s + 60s;
    EXPECT_EQ(throttle.onLogin("10.0.0.1", false, quiet).delay, Millis(0));
    const auto again = throttle.onLogin("10.0.0.1", true, quiet);
    EXPECT_EQ(again.delay, Millis(250));
    EXPECT_EQ(again.failures, 1);
    EXPECT_FALSE(again.inBurst);
}

TEST(LoginThrottle, TheTableKeepsItsSizeByDroppingTheQuietestAddress) {
    LoginThrottle throttle(settings());  // three addresses at most
    throttle.onLogin("a", true, kStart);
    throttle.onLogin("b", true, kStart + 1s);
    throttle.onLogin("c", true, kStart + 2s);
    throttle.onLogin("d", true, kStart + 3s);
    EXPECT_EQ(throttle.addresses(), 3u);
    // "a" went first: it starts over.
    EXPECT_EQ(throttle.onLogin("a", true, kStart + 4s).failures, 1);
    // The return of "a" needed room as well and pushed out "b", by then the quietest. "d" stayed,
    // so this is its second failure.
    EXPECT_EQ(throttle.onLogin("d", true, kStart + 5s).failures, 2);
    EXPECT_EQ(throttle.addresses(), 3u);
}

TEST(LoginThrottle, NoFirstDelayAnswersAtOnce) {
    LoginThrottle::Settings s = settings();
    s.firstDelay = 0ms;
    LoginThrottle throttle(s);
    // Doubling zero stays zero, so repeated failures cause no delay either.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(throttle.onLogin("a", true, kStart).delay, Millis(0));
}

}  // namespace
}  // namespace ostrel::server
