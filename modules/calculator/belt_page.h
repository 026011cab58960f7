// BeltLayer, the calculator page of a two-sheave belt drive: from one
// sheave's speed and both diameters the other sheave's speed; from the belt
// length, or from the distance of the sheave centres, the belt frequency.
// The page remembers which speed and which of length and distance were
// entered last and computes the other.
#pragma once

namespace calculator {

// The length of a belt round two sheaves of diameters d1 and d2 whose centres are `centres`
// apart (one unit for all three). False when the sheaves cannot be wrapped at that distance
// (the diameters differ by more than twice the distance).
bool belt_length_from_centres(double centres, double d1, double d2, double& length);
// Belt revolutions per unit of time: the belt runs pi x d x n per unit of time over a sheave
// of diameter d turning at n.
double belt_frequency(double diameter, double speed, double length);

}  // namespace calculator
