// Numeric helpers of the machine-condition (Pelto) analysis and of the
// maker's speed-dependent vibration limits: the split of the vibration power
// into four fault classes, the limits at a machine speed, and the colour
// intensities 0 to 255 and percentages that the Pelto window shows.
#pragma once

#include <array>
#include <cstdint>

namespace k2210 {

struct PeltoIndicators {
    double bearing = 0.0;          // bearing-condition value
    double overall = 0.0;          // overall vibration value
    std::uint8_t overallLevel = 0;
    std::uint8_t bearingLevel = 0;
    std::uint8_t unbalanceLevel = 0;
    std::uint8_t loosenessLevel = 0;
    std::uint8_t misalignmentLevel = 0;
    std::uint8_t otherLevel = 0;
    double vibrationLimit = 0.0;   // curve 0 at the machine speed
    double bearingLimit = 0.0;     // curve 1 at the machine speed
    // The vibration amplitude assigned to each fault class.
    double unbalance = 0.0;
    double misalignment = 0.0;
    double looseness = 0.0;
    double other = 0.0;
};

enum LimitCurve : std::int32_t { LimitCurveVibration = 0, LimitCurveBearing = 1 };

// (slope x rpm + offset) x scale on the row of the curve whose upper speed
// bound is not below the speed (the fourth row above the third bound). Any
// curve other than 1 is the vibration curve.
double tarvel_limit(double rpm, std::int32_t curve, double scale);

// x / (3 x limit) x 255 truncated, at most 255; a quotient that is not a
// positive number (a negative value, 0 / 0) gives 0.
std::uint8_t pelto_level(double x, double limit);
// Both limits from the curves, then the six levels.
void pelto_update_levels(PeltoIndicators& record, double rpm, double vibrationScale, double bearingScale);
// The six levels from the limits in the record.
void pelto_refresh_levels(PeltoIndicators& record);

struct PeltoPowers {
    double unbalance = 0.0;
    double misalignment = 0.0;
    double looseness = 0.0;
    double other = 0.0;
};
// The split of three band powers and the total power into the four classes.
PeltoPowers pelto_split_power(double first, double second, double third, double total);

// Unbalance, misalignment, looseness and other in per cent of the four class
// amplitudes; other takes what the first three leave (0 when negative), so the
// four add up to 100. Amplitudes that sum to no positive number give zeros.
std::array<double, 4> pelto_shares(const PeltoIndicators& record);

}  // namespace k2210
