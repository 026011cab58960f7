// Vector helpers of the signal model and the processors. Each exists for
// vectors (the destination resized to the source's count first) and as a
// raw form on pointers and a count. Two-input forms read as many values of
// the second input as the first one holds: the caller keeps them in step.
#pragma once

#include <cstddef>
#include <vector>

namespace k2210 {

using Values = std::vector<double>;

inline double square(double x) { return x * x; }

// Larger of |min| and |max|; 0 for no values.
void max_abs(const double* src, std::size_t n, double& out);
void max_abs(const Values& src, double& out);
// Both 0 for no values.
void min_max(const double* src, std::size_t n, double& lo, double& hi);
void min_max(const Values& src, double& lo, double& hi);
// -DBL_MAX for no values.
void max_value(const double* src, std::size_t n, double& out);
void max_value(const Values& src, double& out);

void add_constant(const double* src, double c, double* dst, std::size_t n);
void add_constant(const Values& src, double c, Values& dst);
void add_constant(Values& values, double c);
void multiply_constant(const double* src, double c, double* dst, std::size_t n);
void multiply_constant(const Values& src, double c, Values& dst);
void multiply_constant(Values& values, double c);
// dst = src x factor + offset, skipping the steps that change nothing.
void scale_offset(const double* src, double factor, double offset, double* dst, std::size_t n);
void scale_offset(const Values& src, double factor, double offset, Values& dst);
void copy_values(const double* src, double* dst, std::size_t n);
void copy_values(const Values& src, Values& dst);

// sqrt(re^2 + im^2) over the count of re.
void magnitude(const double* re, const double* im, double* dst, std::size_t n);
void magnitude(const Values& re, const Values& im, Values& dst);
// atan2(im, re) in degrees, (-180, 180].
void phase_degrees(const double* re, const double* im, double* dst, std::size_t n);
void phase_degrees(const Values& re, const Values& im, Values& dst);
// Phase in radians.
void polar_to_cart(const double* m, const double* p, double* re, double* im, std::size_t n);
void polar_to_cart(const Values& m, const Values& p, Values& re, Values& im);

// In place: x < 1e-18 gives DBL_MAX (no value), else 20 log10 x.
void to_db(double* values, std::size_t n);
void to_db(Values& values);
// In place: x < 1e-18 gives 0, else 1 / x.
void reciprocal_guarded(double* values, std::size_t n);
void reciprocal_guarded(Values& values);
// In place: the sign bit of every value flips, zero and no value included.
void negate_values(double* values, std::size_t n);
void negate_values(Values& values);

}  // namespace k2210
