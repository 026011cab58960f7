// Numbers in formula text, read and written by the "C" locale's rules whatever
// the process locale, and the same on every library.
#pragma once

#include <string>
#include <string_view>

namespace Lepton::number_text {

// The value of the longest valid decimal number at the start of `text`
// (digits, an optional point and fraction, an optional exponent with digits):
// "1E" reads as 1, "2E+" as 2, "1e5.5" as 1e5, "1e400" as infinity. Text
// without a leading number ("." or ".e5") reads as 0.
double read_leading_number(std::string_view text);

// `value` as a default output stream with `precision` significant digits
// writes it: general notation, trailing zeros dropped, "inf", "nan".
std::string format_general(double value, int precision = 6);

}  // namespace Lepton::number_text
