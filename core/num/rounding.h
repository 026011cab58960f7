// Rounding to integers, powers of two and integer multipliers.
#pragma once

namespace k2210 {

// Halves away from zero; values outside the int range saturate.
int round_to_int(double x);
int round_mul(unsigned n, double factor);

int fit_power_of_two(int a, float x);

// The first i in [first, last] with round(i x x) above 3 and within 1 / last of
// i x x; `last` when none. The range is a setting with no value yet (0, 0).
int find_integer_multiplier(float x, int first = 0, int last = 0);

}  // namespace k2210
