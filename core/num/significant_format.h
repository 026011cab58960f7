// Significant-digit formatting of parameter values and durations with a
// time prefix.
#pragma once

#include <ostream>

#include "host/cstring.h"

namespace k2210 {

struct DurationValue {
    double seconds = 0.0;
    int digits = 3;
};

// `digits` significant digits (1 to 17 are used: a double holds no more);
// integer parts of up to 8 digits are never cut. "nan", "inf"/"-inf", and "-" for the no-value marker.
CString format_significant(double x, int digits, bool trim, bool exponent_below_milli, bool digits_below_tenth);

// "<number>\t <prefix>s" with the prefix n, µ, m or none.
void print_duration(std::wostream& os, const DurationValue& d);

}  // namespace k2210
