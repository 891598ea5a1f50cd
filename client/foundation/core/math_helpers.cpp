#include "client/foundation/core/math_helpers.h"

#include <cmath>

namespace ostrel {

double RoundToStep(double x, double step) {
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(x)) return x;
    const double sign = x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
    return sign * std::floor(std::fabs(x) / step + 0.5 + 1e-13) * step;
}

}  // namespace ostrel
