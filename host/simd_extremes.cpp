#include "host/simd_extremes.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "host/simd.h"

namespace host::simd {

namespace {

using Extreme = double (*)(const double*, std::ptrdiff_t, std::ptrdiff_t, double);

#if defined(__x86_64__)
// minpd (v, m) is exactly std::min (m, v), NaN included; maxpd likewise.
struct MinOp {
    static __m128d f(__m128d v, __m128d m) { return _mm_min_pd(v, m); }
    static double s(double m, double v) { return std::min(m, v); }
};
struct MaxOp {
    static __m128d f(__m128d v, __m128d m) { return _mm_max_pd(v, m); }
    static double s(double m, double v) { return std::max(m, v); }
};

// Four two-lane extremes, eight values a step (SSE2: every x86-64 has it).
template <class Op>
double sse2_extreme(const double* v, std::ptrdiff_t a, std::ptrdiff_t b, double init) {
    std::ptrdiff_t k = a;
    double m = init;
    if (b - a >= 8) {
        __m128d m0 = _mm_set1_pd(init), m1 = m0, m2 = m0, m3 = m0;
        for (; k + 8 <= b; k += 8) {
            m0 = Op::f(_mm_loadu_pd(v + k), m0);
            m1 = Op::f(_mm_loadu_pd(v + k + 2), m1);
            m2 = Op::f(_mm_loadu_pd(v + k + 4), m2);
            m3 = Op::f(_mm_loadu_pd(v + k + 6), m3);
        }
        alignas(16) double lanes[8];
        _mm_store_pd(lanes, m0);
        _mm_store_pd(lanes + 2, m1);
        _mm_store_pd(lanes + 4, m2);
        _mm_store_pd(lanes + 6, m3);
        for (double l : lanes) m = Op::s(m, l);
    }
    for (; k < b; ++k) m = Op::s(m, v[k]);
    return m;
}

double min_sse2(const double* v, std::ptrdiff_t a, std::ptrdiff_t b, double init) {
    return sse2_extreme<MinOp>(v, a, b, init);
}
double max_sse2(const double* v, std::ptrdiff_t a, std::ptrdiff_t b, double init) {
    return sse2_extreme<MaxOp>(v, a, b, init);
}

// Four four-lane extremes, sixteen values a step.
template <bool Min>
__attribute__((target("avx"))) double avx_extreme(const double* v, std::ptrdiff_t a, std::ptrdiff_t b,
                                                   double init) {
    std::ptrdiff_t k = a;
    double m = init;
    if (b - a >= 16) {
        __m256d m0 = _mm256_set1_pd(init), m1 = m0, m2 = m0, m3 = m0;
        for (; k + 16 <= b; k += 16) {
            if constexpr (Min) {
                m0 = _mm256_min_pd(_mm256_loadu_pd(v + k), m0);
                m1 = _mm256_min_pd(_mm256_loadu_pd(v + k + 4), m1);
                m2 = _mm256_min_pd(_mm256_loadu_pd(v + k + 8), m2);
                m3 = _mm256_min_pd(_mm256_loadu_pd(v + k + 12), m3);
            } else {
                m0 = _mm256_max_pd(_mm256_loadu_pd(v + k), m0);
                m1 = _mm256_max_pd(_mm256_loadu_pd(v + k + 4), m1);
                m2 = _mm256_max_pd(_mm256_loadu_pd(v + k + 8), m2);
                m3 = _mm256_max_pd(_mm256_loadu_pd(v + k + 12), m3);
            }
        }
        alignas(32) double lanes[16];
        _mm256_store_pd(lanes, m0);
        _mm256_store_pd(lanes + 4, m1);
        _mm256_store_pd(lanes + 8, m2);
        _mm256_store_pd(lanes + 12, m3);
        for (double l : lanes) m = Min ? std::min(m, l) : std::max(m, l);
    }
    for (; k < b; ++k) m = Min ? std::min(m, v[k]) : std::max(m, v[k]);
    return m;
}

__attribute__((target("avx"))) double min_avx(const double* v, std::ptrdiff_t a, std::ptrdiff_t b, double init) {
    return avx_extreme<true>(v, a, b, init);
}
__attribute__((target("avx"))) double max_avx(const double* v, std::ptrdiff_t a, std::ptrdiff_t b, double init) {
    return avx_extreme<false>(v, a, b, init);
}
#endif

constexpr Variant<Extreme> kMins[] = {
#if defined(__x86_64__)
    {"avx", kAvx, min_avx},
    {"sse2", 0, min_sse2},
#endif
    {"generic", 0, min_of_plain},
};
constexpr Variant<Extreme> kMaxs[] = {
#if defined(__x86_64__)
    {"avx", kAvx, max_avx},
    {"sse2", 0, max_sse2},
#endif
    {"generic", 0, max_of_plain},
};
const Kernel<Extreme> mins{kMins};
const Kernel<Extreme> maxs{kMaxs};

}  // namespace

double min_of_plain(const double* v, std::ptrdiff_t a, std::ptrdiff_t b, double init) {
    double m = init;
    for (std::ptrdiff_t k = a; k < b; ++k) m = std::min(m, v[k]);
    return m;
}

double max_of_plain(const double* v, std::ptrdiff_t a, std::ptrdiff_t b, double init) {
    double m = init;
    for (std::ptrdiff_t k = a; k < b; ++k) m = std::max(m, v[k]);
    return m;
}

double min_of(const double* v, std::ptrdiff_t a, std::ptrdiff_t b, double init) { return mins.Get()(v, a, b, init); }

double max_of(const double* v, std::ptrdiff_t a, std::ptrdiff_t b, double init) { return maxs.Get()(v, a, b, init); }

}  // namespace host::simd
