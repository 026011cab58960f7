#include "modules/calculator/belt_page.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace calculator {

bool belt_length_from_centres(double centres, double d1, double d2, double& length) {
    const double dmax = std::max(d1, d2), dmin = std::min(d1, d2);
    const double s = (dmax - dmin) / (2.0 * centres);
    if (!(std::fabs(s) <= 1.0)) return false;  // a NaN (no distance) fails too
    const double beta = std::asin(s);
    const double pi = std::numbers::pi;
    length = 2.0 * centres * std::cos(beta) + pi * dmax / 2.0 + pi * dmin / 2.0 + beta * dmax - beta * dmin;
    return true;
}

double belt_frequency(double diameter, double speed, double length) {
    return std::numbers::pi * diameter * speed / length;
}

}  // namespace calculator
