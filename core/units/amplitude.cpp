#include "core/units/amplitude.h"

#include <cfloat>
#include <cmath>

#include "core/units/no_value.h"

namespace k2210 {

double detection_factor(std::int32_t from, std::int32_t to) {
    const double r2 = std::sqrt(2.0);
    if (from == DetectPeak && to == DetectPeakToPeak) return 2.0;
    if (from == DetectPeak && to == DetectRms) return 1.0 / r2;
    if (from == DetectPeakToPeak && to == DetectPeak) return 0.5;
    if (from == DetectPeakToPeak && to == DetectRms) return 1.0 / (2.0 * r2);
    if (from == DetectRms && to == DetectPeak) return r2;
    if (from == DetectRms && to == DetectPeakToPeak) return 2.0 * r2;
    return 1.0;
}

double detection_factor_ex(std::int32_t from, std::int32_t to) {
    auto main_code = [](std::int32_t kind) {
        switch (kind) {
            case 6: return static_cast<std::int32_t>(DetectPeak);
            case 7: return static_cast<std::int32_t>(DetectPeakToPeak);
            case 0: return static_cast<std::int32_t>(DetectRms);
            default: return static_cast<std::int32_t>(DetectNone);
        }
    };
    const std::int32_t a = main_code(from), b = main_code(to);
    return a == DetectNone || b == DetectNone ? 1.0 : detection_factor(a, b);
}

bool convert_ampl_phase_integration(double& amplitude, double& phase, double omega, std::int32_t order,
                                    bool phaseConvention) {
    if (order == 0) return true;
    if (order < -2 || order > 2 || is_no_value(omega) || !(omega > DBL_MIN)) {
        amplitude = DBL_MAX;
        phase = DBL_MAX;
        return false;
    }
    if (!is_no_value(phase)) {
        double p = phase + (phaseConvention ? 90.0 : -90.0) * order;
        p = std::fmod(p, 360.0);
        if (p > 180.0) p -= 360.0;
        else if (p <= -180.0) p += 360.0;
        phase = p;
    }
    if (!is_no_value(amplitude)) {
        switch (order) {
        case 1: amplitude /= omega; break;
        case 2: amplitude /= omega * omega; break;
        case -1: amplitude *= omega; break;
        case -2: amplitude *= omega * omega; break;
        }
    }
    return true;
}

}  // namespace k2210
