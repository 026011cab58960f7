#include "core/units/angle_wrap.h"

#include <cmath>

#include "core/units/no_value.h"

namespace k2210 {

double normalize_angle_180(double angle) {
    if (is_no_value(angle) || !std::isfinite(angle) || (angle > -180.0 && angle <= 180.0)) return angle;
    const double r = std::fmod(angle, 360.0);
    if (r > 180.0) return r - 360.0;
    if (r <= -180.0) return r + 360.0;
    return r;
}

}  // namespace k2210
