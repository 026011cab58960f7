// Wrapping of angles in degrees into the half-open turn (-180, 180], as the
// balancing displays, the basic balancer's maths and the graphs show them.
#pragma once

namespace k2210 {

// -180 becomes 180, 540 becomes 180, 190 becomes -170. The no-value marker
// and angles already in range come back unchanged.
double normalize_angle_180(double angle);

}  // namespace k2210
