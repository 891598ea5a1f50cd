/*
 * Checks rounding to a step, rounding to a 32-bit whole number, and the larger and smaller of two
 * values, mainly at halves, ties and out-of-range input.
 */
#include "client/foundation/core/math_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace ostrel {
namespace {

// In doubles 0.15 / 0.1 comes out just below 1.5, yet the result must be 0.2 and not 0.1.
TEST(RoundToStepTest, RoundsHalfAwayFromZero) {
    const struct {
        double x, step, expected;
    } cases[] = {
        {2.5, 1, 3},
        {-2.5, 1, -3},
        {0.15, 0.1, 0.2},
        {2.4, 1, 2},
        {0, 1, 0},
        {7, 5, 5},
        {7.5, 5, 10},
        {-7.5, 5, -10},
        {1.26, 0.25, 1.25},
        // A step of 0, a negative one or a non-finite one leaves x alone.
        {1.37, 0, 1.37},
        {1.37, -1, 1.37},
        {1.37, std::numeric_limits<double>::quiet_NaN(), 1.37},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(RoundToStep(c.x, c.step), c.expected, 1e-12) << c.x << " step " << c.step;
    }
}

// 0.0 and -0.0 compare equal, so only the sign bit tells which argument came back.
TEST(MaxMinTest, TiesGiveTheSecond) {
    EXPECT_EQ(MaxOf(3, 2), 3);
    EXPECT_EQ(MaxOf(2, 3), 3);
    EXPECT_EQ(MinOf(3, 2), 2);
    EXPECT_EQ(MinOf(2, 3), 2);
    // Ties: the second argument, visible with signed zeros.
    EXPECT_TRUE(std::signbit(MaxOf(0.0, -0.0)));
    EXPECT_TRUE(std::signbit(MinOf(0.0, -0.0)));
}

// Unlike RoundToStep, 2.5 goes to 2 here. Values beyond the 32-bit range stop at its ends, and NaN
// gives 0.
TEST(RoundWhole, HalvesGoToEvenAndTheEndsHold) {
    const std::pair<double, std::int32_t> cases[] = {
        {0.5, 0},           {1.5, 2},
        {2.5, 2},           {-0.5, 0},
        {-1.5, -2},         {1000.4, 1000},
        {1000.6, 1001},     {1e12, INT32_MAX},
        {-1e12, INT32_MIN}, {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& [x, whole] : cases) EXPECT_EQ(RoundWhole(x), whole) << x;
}

}  // namespace
}  // namespace ostrel
