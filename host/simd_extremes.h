// The smallest and the largest value of a run of doubles, the column
// reduction of every curve drawn: several running extremes in vector lanes,
// so the loop is not one long chain of dependent compares. Variants in SSE2
// and AVX lanes, chosen through host/simd.h; each is held to the plain loop
// by its Simd test.
#pragma once

#include <cstddef>

namespace host::simd {

// The smallest of v[a, b) and init: the result of m = std::min(m, v[k]) for
// k = a .. b - 1 from m = init (a NaN in v is passed over, a NaN init stays).
// Every variant gives that value; only when both zeros occur may the sign
// of a zero result differ, as the lanes meet equal values in another order.
double min_of(const double* v, std::ptrdiff_t a, std::ptrdiff_t b, double init);
// The largest, the same way with std::max.
double max_of(const double* v, std::ptrdiff_t a, std::ptrdiff_t b, double init);

// The plain loops, against which the tests hold every variant.
double min_of_plain(const double* v, std::ptrdiff_t a, std::ptrdiff_t b, double init);
double max_of_plain(const double* v, std::ptrdiff_t a, std::ptrdiff_t b, double init);

}  // namespace host::simd
