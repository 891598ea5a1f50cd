/*
 * Rounds doubles to a step or to a 32-bit integer.
 */
#include "client/foundation/core/math_helpers.h"

#include <cmath>
#include <limits>

namespace ostrel {

double RoundToStep(double x, double step) {
    // Written as !(step > 0) so that a NaN step is caught too.
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(x)) return x;
    const double sign = x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
    // Works on the magnitude: -0.25 with step 0.1 gives floor(3.0...) = 3, so about -0.3.
    return sign * std::floor(std::fabs(x) / step + 0.5 + 1e-13) * step;
}

std::int32_t RoundWhole(double x) {
    if (std::isnan(x)) return 0;
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    const double whole = std::nearbyint(x);
    // Clamped first, since casting an out-of-range double is undefined.
    if (whole <= kLow) return std::numeric_limits<std::int32_t>::min();
    if (whole >= kHigh) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(whole);
}

}  // namespace ostrel
