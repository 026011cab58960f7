#include "core/units/angle_wrap.h"

#include <cmath>

#include "core/units/no_value.h"

namespace k2210 {

namespace {

bool not_an_angle(double angle) { return is_no_value(angle) || !std::isfinite(angle); }

}  // namespace

double normalize_angle_180(double angle) {
    if (not_an_angle(angle) || (angle > -180.0 && angle <= 180.0)) return angle;
    const double r = std::fmod(angle, 360.0);
    if (r > 180.0) return r - 360.0;
    if (r <= -180.0) return r + 360.0;
    return r;
}

double normalize_angle_360(double angle) {
    if (not_an_angle(angle) || (angle >= 0.0 && angle < 360.0)) return angle;
    double r = std::fmod(angle, 360.0);
    if (r < 0.0) r += 360.0;
    return r >= 360.0 ? 0.0 : r;
}

}  // namespace k2210
