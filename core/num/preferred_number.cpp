#include "core/num/preferred_number.h"

#include <cmath>

namespace k2210 {
namespace {

// R80: the mantissas of one decade.
constexpr double kR80[80] = {
    1.00, 1.03, 1.06, 1.09, 1.12, 1.15, 1.18, 1.22, 1.25, 1.28, 1.32, 1.36, 1.40, 1.45, 1.50, 1.55,
    1.60, 1.65, 1.70, 1.75, 1.80, 1.85, 1.90, 1.95, 2.00, 2.06, 2.12, 2.18, 2.24, 2.30, 2.36, 2.43,
    2.50, 2.58, 2.65, 2.72, 2.80, 2.90, 3.00, 3.07, 3.15, 3.25, 3.35, 3.45, 3.55, 3.65, 3.75, 3.87,
    4.00, 4.12, 4.25, 4.37, 4.50, 4.62, 4.75, 4.87, 5.00, 5.15, 5.30, 5.45, 5.60, 5.80, 6.00, 6.15,
    6.30, 6.50, 6.70, 6.90, 7.10, 7.30, 7.50, 7.75, 8.00, 8.25, 8.50, 8.75, 9.00, 9.25, 9.50, 9.75};

}  // namespace

double round_to_preferred_number(double x, int series) {
    if (x == 0.0 || !std::isfinite(x)) return x;
    const int step = series >= 3 ? (series >= 24 ? 1 : 24 / series) : 8;
    const double a = std::fabs(x);
    const double decade = std::pow(10.0, std::floor(std::log10(a)));
    // Subnormal values have no decade a double can hold: they stay as they are.
    if (!(decade >= 1e-307)) return x;
    const double m = a / decade;
    double best = kR80[0];
    for (int i = 0; i < 80; i += step) {
        if (std::fabs(kR80[i] - m) <= std::fabs(best - m)) best = kR80[i];  // a tie goes up
    }
    // The first member of the next decade may be nearer than the last of this one.
    if (std::fabs(10.0 - m) <= std::fabs(best - m)) best = 10.0;
    return std::copysign(best * decade, x);
}

}  // namespace k2210
