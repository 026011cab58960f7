// The system-wide no-value marker of doubles, and the comparison that treats
// two NaN values as equal. Kept here beside the units, whose every conversion
// passes the marker through unchanged.
#pragma once

#include <cfloat>
#include <cmath>

namespace k2210 {

// DBL_MAX and above (+inf included), or exactly FLT_MAX. The negative end
// (-DBL_MAX, -inf, e.g. the dB level of a zero) is a number, as in the
// reading layer; a NaN is neither.
inline bool is_no_value(double x) { return x >= DBL_MAX || x == static_cast<double>(FLT_MAX); }

inline void set_no_value(double& x) { x = DBL_MAX; }

// Equal, or both NaN; a NaN never equals a number.
inline bool compare_doubles(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace k2210
