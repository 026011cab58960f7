#include "core/num/angles.h"

#include <cmath>
#include <numbers>

namespace k2210 {

double quarter_turn_angle(std::int32_t quarterTurns, bool direction) {
    if (quarterTurns < -2 || quarterTurns > 2) return 0.0;
    const double degrees = 90.0 * quarterTurns;
    return direction ? degrees : 0.0 - degrees;
}

std::pair<double, double> angle_vector_sum(const std::vector<double>& degrees) {
    double c = 0.0, s = 0.0;
    for (double a : degrees) {
        const double r = a * std::numbers::pi / 180.0;
        c += std::cos(r);
        s += std::sin(r);
    }
    return {c, s};
}

}  // namespace k2210
