// Angle helpers of the measurement library.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace k2210 {

// Degrees of -2 to 2 quarter turns: 90 per quarter turn with the direction
// flag set, -90 with it clear; 0 for any other count.
double quarter_turn_angle(std::int32_t quarterTurns, bool direction);

// (sum of cosines, sum of sines) of angles in degrees; (0, 0) for none.
std::pair<double, double> angle_vector_sum(const std::vector<double>& degrees);

}  // namespace k2210
