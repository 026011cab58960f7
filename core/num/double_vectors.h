// Equality of two vectors of doubles with the ordinary floating-point
// comparison, as the record model compares its number lists.
#pragma once

#include <vector>

namespace k2210 {

// Same length and every pair equal by ==: a NaN never equals anything, itself
// included, so {1.0, NaN} differs from itself. Two empty vectors are equal.
bool equal_double_vectors(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace k2210
