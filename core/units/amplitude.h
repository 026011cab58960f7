// Amplitude detection factors and the amplitude/phase step of one or two time
// integrations or derivations at an angular frequency.
#pragma once

#include <cstdint>

namespace k2210 {

// Amplitude detection codes.
enum Detection : std::int32_t { DetectNone = 0, DetectPeak = 1, DetectPeakToPeak = 2, DetectRms = 3 };

// Factor from one detection to another; 1 for equal codes and any other pair.
double detection_factor(std::int32_t from, std::int32_t to);
// The same for the value kinds of overall values: 6 peak, 7 peak to peak, 0 RMS.
double detection_factor_ex(std::int32_t from, std::int32_t to);

// Order 1/2 divides the amplitude by omega / omega^2, -1/-2 multiplies; the
// phase moves -90 degrees per integration and +90 per derivation (the other
// way round with `phaseConvention`) and ends in (-180, 180]. No-value inputs
// stay no value. An omega not above the smallest normal double, or no value,
// sets both to DBL_MAX and fails; so does an order outside -2..2. Order 0
// changes nothing.
bool convert_ampl_phase_integration(double& amplitude, double& phase, double omega, std::int32_t order,
                                    bool phaseConvention);

}  // namespace k2210
