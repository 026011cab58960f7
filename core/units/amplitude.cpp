#include "core/units/amplitude.h"

#include <cfloat>
#include <cmath>

#include "core/units/angle_wrap.h"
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
    const auto main = [](std::int32_t code) -> std::int32_t {
        switch (code) {
            case DetectExPeak: return DetectPeak;
            case DetectExPeakToPeak: return DetectPeakToPeak;
            case DetectExRms: return DetectRms;
            default: return DetectNone;
        }
    };
    return detection_factor(main(from), main(to));
}

bool is_detection_code(std::int32_t code) { return code != 0 && code < 4; }

bool convert_ampl_phase_integration(double& amplitude, double& phase, double omega, std::int32_t order,
                                    bool phaseConvention) {
    if (order == 0) return true;
    if (is_no_value(omega) || !(omega > DBL_MIN)) {
        amplitude = DBL_MAX;
        phase = DBL_MAX;
        return false;
    }
    // Orders beyond two steps are no integration: the values stay (the phase
    // only comes back into range) and the call fails.
    const bool known = order >= -2 && order <= 2;
    if (!is_no_value(phase)) {
        phase = normalize_angle_180(phase + (known ? (phaseConvention ? 90.0 : -90.0) * order : 0.0));
    }
    if (!is_no_value(amplitude)) {
        switch (order) {
        case 1: amplitude /= omega; break;
        case 2: amplitude /= omega * omega; break;
        case -1: amplitude *= omega; break;
        case -2: amplitude *= omega * omega; break;
        default: break;
        }
    }
    return known;
}

}  // namespace k2210
