#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "native/byte_scan.h"
#include "native/zelto32.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Every value handed to floor is worked out in extended precision and then
// rounded once to a Double; results depend on that at the halves.
double floorOfRounded(long double v) { return std::floor(static_cast<double>(v)); }

// The divisor or multiplier of Round as a whole number, or nothing when it
// does not fit one (an infinite step, or a step too small or too large).
std::optional<long double> wholeNumber(double v) {
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (!(v >= -kLimit && v < kLimit)) return std::nullopt;
    return static_cast<long double>(static_cast<std::int64_t>(v));
}

// Room for the fixed-point text of any finite Double with six decimals
// (309 digits, sign, point, decimals).
using QuotientText = std::array<char, 330>;

}  // namespace

double Round(double x, double step) {
    if (step == 0) return 0;
    if (std::isnan(x) || std::isnan(step)) return kNaN;
    const long double wideX = x;
    long double beforeFloor;
    if (std::fabs(std::trunc(step)) >= 1) {
        const auto divisor = wholeNumber(floorOfRounded(static_cast<long double>(step) + 0.5L));
        if (!divisor) return x;
        beforeFloor = wideX / *divisor + 0.5L;
    } else {
        const auto multiplier = wholeNumber(floorOfRounded(1.0L / step + 0.5L));
        if (!multiplier) return x;
        beforeFloor = wideX * *multiplier + 0.5L;
    }
    const double rounded = static_cast<double>(beforeFloor);
    // An infinite x, or one so large that step lies far below its precision,
    // is a multiple of step already.
    if (!std::isfinite(rounded)) return x;
    return static_cast<double>(static_cast<long double>(std::floor(rounded)) * step);
}

double Round2(double x, double step) {
    if (step == 0) return x;
    const double quotient = x / step;
    if (std::isnan(quotient)) return kNaN;
    if (std::isinf(quotient)) return x;

    // Always the C locale's full stop, whatever the user's settings.
    QuotientText text;
    const auto printed = std::to_chars(text.data(), text.data() + text.size(), quotient,
                                       std::chars_format::fixed, 6);
    if (printed.ec != std::errc{}) return x;
    const std::string_view fixed(text.data(), static_cast<std::size_t>(printed.ptr - text.data()));
    const std::size_t point = fixed.find('.');
    if (point == std::string_view::npos || fixed.size() < point + 7) return x;

    double whole = 0;
    std::from_chars(fixed.data(), fixed.data() + point, whole);
    const std::string_view decimals = fixed.substr(point + 1, 6);
    const bool roundsAway =
        decimals[0] >= '5' ||
        (decimals[0] == '4' && ostrel::zelto32::AllCharsEqual(decimals.substr(1), '9'));
    if (roundsAway) whole += fixed.front() == '-' ? -1 : 1;
    return step * whole;
}

void Round3(double x, double step, double* result) { *result = Round(x, step); }
