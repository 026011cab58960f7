// What counts as a value in the advanced balancer: finite and not the
// no-value marker. A trial mass of 0 counts as no mass, since nothing can be
// divided by it.
#pragma once

#include <cmath>

#include "core/units/no_value.h"

namespace balancing {

inline bool is_defined(double x) { return std::isfinite(x) && !k2210::is_no_value(x); }
inline bool is_defined_mass(double x) { return is_defined(x) && x != 0.0; }

}  // namespace balancing
