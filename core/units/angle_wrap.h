// Wrapping of angles in degrees into the half-open turn (-180, 180], as the
// processors compute and the balancing displays, the basic balancer's maths
// and the graphs show them.
#pragma once

namespace k2210 {

// -180 becomes 180, 540 becomes 180, 190 becomes -170; any finite angle,
// however large, in one exact step. The no-value marker (is_no_value), a NaN,
// the infinities and angles already in range come back unchanged. The one
// wrapping into this range: the processors, the displays and the balancers
// use it.
double normalize_angle_180(double angle);

}  // namespace k2210
