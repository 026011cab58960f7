#include "core/num/rounding.h"

#include <climits>
#include <cmath>

namespace k2210 {

int round_to_int(double x) {
    const double r = x >= 0 ? x + 0.5 : x - 0.5;
    if (std::isnan(r)) return 0;
    if (r >= 2147483647.0) return INT_MAX;
    if (r <= -2147483648.0) return INT_MIN;
    return static_cast<int>(r);
}

int round_mul(unsigned n, double factor) { return round_to_int(static_cast<double>(n) * factor); }

int fit_power_of_two(int a, float x) {
    const double q = static_cast<double>(a) / static_cast<double>(x);
    for (int p = 4096; p >= 8; p /= 2)
        if (static_cast<double>(p) <= q) return p;
    return 4;
}

int find_integer_multiplier(float x, int first, int last) {
    const double tolerance = last != 0 ? 1.0 / last : INFINITY;
    for (int i = first; i <= last; ++i) {
        const double v = static_cast<double>(i) * x;
        const double r = std::round(v);
        if (r > 3 && std::fabs(r - v) <= tolerance) return i;
        if (i == INT_MAX) break;
    }
    return last;
}

}  // namespace k2210
