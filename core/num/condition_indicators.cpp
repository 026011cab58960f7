#include "core/num/condition_indicators.h"

#include <cmath>

namespace k2210 {
namespace {

struct CurveRow {
    double slope, offset, upperRpm;
};

// The fourth row's bound is never compared.
constexpr CurveRow kCurves[2][4] = {
    {{0.0, 0.15, 400}, {0.001227, -0.34, 2300}, {0.0, 2.5, 12000}, {0.0, 2.5, 32760}},
    {{0.0, 0.15, 400}, {0.000204, 0.068, 7000}, {0.0, 1.5, 12000}, {0.0, 1.5, 32760}},
};

}  // namespace

double tarvel_limit(double rpm, std::int32_t curve, double scale) {
    const CurveRow* rows = kCurves[curve == LimitCurveBearing ? 1 : 0];
    int row = 3;
    for (int i = 0; i < 3; ++i) {
        if (rows[i].upperRpm >= rpm) {
            row = i;
            break;
        }
    }
    return (rows[row].slope * rpm + rows[row].offset) * scale;
}

std::uint8_t pelto_level(double x, double limit) {
    const double q = x / (3.0 * limit) * 255.0;
    if (!(q > 0.0)) return 0;
    if (q > 255.0) return 255;
    return static_cast<std::uint8_t>(q);
}

void pelto_refresh_levels(PeltoIndicators& r) {
    r.overallLevel = pelto_level(r.overall, r.vibrationLimit);
    r.bearingLevel = pelto_level(r.bearing, r.bearingLimit);
    r.unbalanceLevel = pelto_level(r.unbalance, r.vibrationLimit);
    r.loosenessLevel = pelto_level(r.looseness, r.vibrationLimit);
    r.misalignmentLevel = pelto_level(r.misalignment, r.vibrationLimit);
    r.otherLevel = pelto_level(r.other, r.vibrationLimit);
}

void pelto_update_levels(PeltoIndicators& r, double rpm, double vibrationScale, double bearingScale) {
    r.vibrationLimit = tarvel_limit(rpm, LimitCurveVibration, vibrationScale);
    r.bearingLimit = tarvel_limit(rpm, LimitCurveBearing, bearingScale);
    pelto_refresh_levels(r);
}

PeltoPowers pelto_split_power(double a, double b, double c, double d) {
    const double t = a + b + c;
    PeltoPowers p;
    if (b <= a * 4.0 / 9.0 && a / 9.0 > b + c) p.unbalance = t;
    else if (b > a) p.unbalance = 0.0;
    else if (a / 9.0 > b + c) p.unbalance = a - (b + c) / 9.0;
    else p.unbalance = a;
    if (p.unbalance < 0.0) p.unbalance = 0.0;
    if (b > a) p.misalignment = t;
    else if (b > a * 4.0 / 9.0) p.misalignment = b + c;
    p.looseness = (a / 9.0 <= b + c && b <= a) ? t : 0.0;
    p.other = d - t < 0.0 ? 0.0 : d - t;
    return p;
}

std::array<double, 4> pelto_shares(const PeltoIndicators& r) {
    const double s = r.unbalance + r.misalignment + r.looseness + r.other;
    if (!(s > 0.0) || !std::isfinite(s)) return {0.0, 0.0, 0.0, 0.0};
    std::array<double, 4> out{r.unbalance * 100.0 / s, r.misalignment * 100.0 / s, r.looseness * 100.0 / s, 0.0};
    const double rest = 100.0 - out[0] - out[1] - out[2];
    out[3] = rest < 0.0 ? 0.0 : rest;
    return out;
}

}  // namespace k2210
