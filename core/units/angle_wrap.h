// Wrapping of angles in degrees into a half-open turn: (-180, 180], as the
// processors compute and the balancing displays, the balancers' maths and the
// graphs show them, or [0, 360), as the generators and the transforms that ask
// for it count. One rule for what is not an angle: the no-value marker
// (is_no_value), a NaN and the infinities come back unchanged.
//
// The one rule of every layer: the helpers elsewhere (the dialogs' phase wrap,
// the drawing's float form) call these and keep none of their own.
#pragma once

namespace k2210 {

// -180 becomes 180, 540 becomes 180, 190 becomes -170; any finite angle,
// however large, in one exact step; angles already in range come back
// unchanged.
double normalize_angle_180(double angle);
// -90 becomes 270, 360 and 720 become 0; a tiny negative angle, which plus 360
// would round to 360 itself, becomes 0.
double normalize_angle_360(double angle);

}  // namespace k2210
