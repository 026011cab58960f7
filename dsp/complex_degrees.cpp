#include "dsp/complex_degrees.h"

#include <cmath>

namespace {

constexpr double kRadToDeg = 57.29577951308232;
constexpr double kPi = 3.14159265358979323846;
constexpr double kPiHalf = 1.57079632679489661923;
constexpr double kPiQuarter = 0.78539816339744830962;
constexpr double kTan3PiEighths = 2.41421356237309504880;
constexpr double kMoreBits = 6.123233995736765886130e-17;  // pi/2 - its double

#define K2_INLINE inline __attribute__((always_inline))

// atan of a >= 0: reduced to |x| <= 0.66 (through pi/2 - atan(1/a) or
// pi/4 + atan((a - 1) / (a + 1))), then a rational form in x^2 good to a
// few parts in 1e17 (S. Moshier's Cephes approximation). Written with
// selects, so that a loop of it vectorises.
K2_INLINE double atan_nonnegative(double a) {
    const bool big = a > kTan3PiEighths;
    const bool mid = !big && a > 0.66;
    const double x = big ? -1.0 / a : mid ? (a - 1.0) / (a + 1.0) : a;
    const double base = big ? kPiHalf : mid ? kPiQuarter : 0.0;
    const double more = big ? kMoreBits : mid ? 0.5 * kMoreBits : 0.0;
    const double z = x * x;
    const double p = (((-8.750608600031904122785e-1 * z - 1.615753718733365076637e1) * z - 7.500855792314704667340e1) * z -
                      1.228866684490136173410e2) * z - 6.485021904942025371773e1;
    const double q = ((((z + 2.485846490142306297962e1) * z + 1.650270098316988542046e2) * z +
                       4.328810604912902668951e2) * z + 4.853903996359136964868e2) * z + 1.945506571482613964425e2;
    return base + ((x * (z * p / q) + x) + more);
}

K2_INLINE void atan2_run(const double* im, const double* re, std::ptrdiff_t stride, double* out, int n) {
    for (int i = 0; i < n; ++i) {
        const double y = im[i * stride], x = re[i * stride];
        const double r = atan_nonnegative(std::fabs(y) / std::fabs(x));
        const double q = x < 0.0 ? kPi - r : r;
        out[i] = (y < 0.0 ? -q : q) * kRadToDeg;
    }
    // Zeros, infinities and NaNs take the plain road.
    for (int i = 0; i < n; ++i) {
        const double y = im[i * stride], x = re[i * stride];
        if (!(std::isfinite(x) && std::isfinite(y)) || x == 0.0 || y == 0.0) out[i] = std::atan2(y, x) * kRadToDeg;
    }
}

void atan2_generic(const double* im, const double* re, std::ptrdiff_t stride, double* out, int n) {
    atan2_run(im, re, stride, out, n);
}

#if defined(__x86_64__)
__attribute__((target("avx512f"))) void atan2_avx512(const double* im, const double* re, std::ptrdiff_t stride,
                                                     double* out, int n) {
    atan2_run(im, re, stride, out, n);
}
__attribute__((target("avx2"))) void atan2_avx2(const double* im, const double* re, std::ptrdiff_t stride, double* out,
                                                int n) {
    atan2_run(im, re, stride, out, n);
}
#endif

using Atan2Run = void (*)(const double*, const double*, std::ptrdiff_t, double*, int);

Atan2Run pick_atan2() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return atan2_avx512;
    if (__builtin_cpu_supports("avx2")) return atan2_avx2;
#endif
    return atan2_generic;
}

}  // namespace

double phase_degrees_360(const std::complex<double>& z) {
    double a = std::atan2(z.imag(), z.real()) * 57.29577951308232;
    if (a < 0.0 || a >= 360.0) {
        a = std::fmod(a, 360.0);
        if (a >= 360.0)
            a -= 360.0;
        else if (a < 0.0)
            a += 360.0;
        // A tiny negative angle plus 360 rounds to 360 itself, which is 0.
        if (a >= 360.0) a = 0.0;
    }
    return a + 0.0;  // -0 (from atan2 of -0) becomes 0
}

std::complex<double> polar_degrees(double amplitude, double angle) {
    const double r = angle * 0.017453292519943295;
    return {amplitude * std::cos(r), amplitude * std::sin(r)};
}

void atan2_degrees(const double* im, const double* re, std::ptrdiff_t stride, double* out, int n) {
    if (!im || !re || !out || n < 1) return;
    static const Atan2Run run = pick_atan2();  // once, thread-safe
    run(im, re, stride, out, n);
}
