#pragma once

#include <cstdint>

namespace ostrel {

// x rounded half away from zero to a multiple of step. A tiny bias before
// the truncation makes values such as 0.15 with step 0.1 (1.4999999999999998
// steps in binary) round up as written. A step of 0 (or a negative or
// non-finite step) gives x unchanged.
double RoundToStep(double x, double step);

// x rounded to the nearest whole number, halves to even (the default
// rounding mode), kept inside the 32-bit range; NaN gives 0.
std::int32_t RoundWhole(double x);

// a when a > b, else b (ties give b).
template <typename T>
constexpr T MaxOf(T a, T b) {
    return a > b ? a : b;
}

// a when a < b, else b (ties give b).
template <typename T>
constexpr T MinOf(T a, T b) {
    return a < b ? a : b;
}

}  // namespace ostrel
