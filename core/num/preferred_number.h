// Preferred numbers (the R80 series and its every 2nd, 4th and 8th member)
// to which graph axes round their scale values and octave bands their
// centre texts. It sits here, below both the formatters and the graphs.
#pragma once

namespace k2210 {

// x rounded to the nearest member of the preferred-number series `series`:
// every (24 / series)-th of the 80 mantissas 1.00 ... 9.75 of a decade for
// series 3 and above, every 8th below 3; a value exactly between two
// members goes to the upper one. The sign stays; 0, NaN and the infinities
// come back unchanged.
double round_to_preferred_number(double x, int series);

}  // namespace k2210
