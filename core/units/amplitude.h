// Amplitude detection factors and the amplitude/phase step of one or two time
// integrations or derivations at an angular frequency.
#pragma once

#include <cstdint>

namespace k2210 {

// Amplitude detection codes.
enum Detection : std::int32_t { DetectNone = 0, DetectPeak = 1, DetectPeakToPeak = 2, DetectRms = 3 };

// Factor from one detection to another; 1 for equal codes and any other pair.
double detection_factor(std::int32_t from, std::int32_t to);

// The second code set of amplitude detections: 6 peak, 7 peak-to-peak, 0 RMS.
enum DetectionEx : std::int32_t { DetectExRms = 0, DetectExPeak = 6, DetectExPeakToPeak = 7 };
// detection_factor for the second code set; 1 for equal codes and codes outside it.
double detection_factor_ex(std::int32_t from, std::int32_t to);
// Not 0 and below 4 (negative codes pass).
bool is_detection_code(std::int32_t code);

// Order 1/2 divides the amplitude by omega / omega^2, -1/-2 multiplies; the
// phase moves -90 degrees per integration and +90 per derivation (the other
// way round with `phaseConvention`) and ends in (-180, 180]. No-value inputs
// stay no value. An omega not above the smallest normal double, or no value,
// sets both to DBL_MAX and fails. An order outside -2..2 fails too, leaving
// the amplitude as it is and only bringing the phase into range. Order 0
// changes nothing. The one copy: units, processors and generators share it.
bool convert_ampl_phase_integration(double& amplitude, double& phase, double omega, std::int32_t order,
                                    bool phaseConvention);

}  // namespace k2210
