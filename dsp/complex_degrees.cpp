#include "dsp/complex_degrees.h"

#include <cmath>
#include <limits>

#include "core/units/angle_wrap.h"
#include "host/simd.h"

namespace {

constexpr double kRadToDeg = 57.29577951308232;
constexpr double kPi = 3.14159265358979323846;
constexpr double kPiHalf = 1.57079632679489661923;
constexpr double kPiQuarter = 0.78539816339744830962;
constexpr double kTan3PiEighths = 2.41421356237309504880;
constexpr double kMoreBits = 6.123233995736765886130e-17;  // pi/2 - its double

// atan(ay / ax) for ax, ay >= 0 (finite, ax + ay finite): the ratio is
// reduced to |t| <= 0.66 (through pi/2 - atan(ax / ay) or
// pi/4 + atan((ay - ax) / (ay + ax))), then a rational form in t^2 good to a
// few parts in 1e17 (S. Moshier's Cephes approximation). The reduced ratio
// is one division of the parts themselves; written with selects, so that a
// loop of it vectorises.
K2_INLINE double atan_of_parts(double ay, double ax) {
    const bool big = ay > kTan3PiEighths * ax;
    const bool mid = !big && ay > 0.66 * ax;
    const double num = big ? -ax : mid ? ay - ax : ay;
    const double den = big ? ay : mid ? ay + ax : ax;
    const double x = num / den;
    const double base = big ? kPiHalf : mid ? kPiQuarter : 0.0;
    const double more = big ? kMoreBits : mid ? 0.5 * kMoreBits : 0.0;
    const double z = x * x;
    const double p = (((-8.750608600031904122785e-1 * z - 1.615753718733365076637e1) * z - 7.500855792314704667340e1) * z -
                      1.228866684490136173410e2) * z - 6.485021904942025371773e1;
    const double q = ((((z + 2.485846490142306297962e1) * z + 1.650270098316988542046e2) * z +
                       4.328810604912902668951e2) * z + 4.853903996359136964868e2) * z + 1.945506571482613964425e2;
    return base + ((x * (z * p / q) + x) + more);
}

// STRIDE: the stride when known at compile time (0: use stride), so that
// the common ones load whole vectors.
template <int STRIDE>
K2_INLINE void atan2_run(const double* im, const double* re, std::ptrdiff_t stride, double* out, int n) {
    const std::ptrdiff_t st = STRIDE > 0 ? STRIDE : stride;
    // Zeros, infinities, NaNs and parts whose sum overflows take the plain
    // road: marked with an angle no line has, then found in a quick pass.
    constexpr double kPlainRoad = 1000.0;
    for (int i = 0; i < n; ++i) {
        const double y = im[i * st], x = re[i * st];
        const double ay = std::fabs(y), ax = std::fabs(x);
        const double r = atan_of_parts(ay, ax);
        const double q = x < 0.0 ? kPi - r : r;
        const bool plain = !(ax + ay <= std::numeric_limits<double>::max()) || ax == 0.0 || ay == 0.0;
        out[i] = plain ? kPlainRoad : (y < 0.0 ? -q : q) * kRadToDeg;
    }
    for (int i = 0; i < n; ++i)
        if (out[i] == kPlainRoad) out[i] = std::atan2(im[i * st], re[i * st]) * kRadToDeg;
}

K2_INLINE void atan2_any(const double* im, const double* re, std::ptrdiff_t stride, double* out, int n) {
    if (stride == 1)
        atan2_run<1>(im, re, stride, out, n);
    else if (stride == 2)
        atan2_run<2>(im, re, stride, out, n);
    else
        atan2_run<0>(im, re, stride, out, n);
}

void atan2_generic(const double* im, const double* re, std::ptrdiff_t stride, double* out, int n) {
    atan2_any(im, re, stride, out, n);
}

#if defined(__x86_64__)
__attribute__((target("avx512f"))) void atan2_avx512(const double* im, const double* re, std::ptrdiff_t stride,
                                                     double* out, int n) {
    atan2_any(im, re, stride, out, n);
}
__attribute__((target("avx2"))) void atan2_avx2(const double* im, const double* re, std::ptrdiff_t stride, double* out,
                                                int n) {
    atan2_any(im, re, stride, out, n);
}
#endif

using Atan2Run = void (*)(const double*, const double*, std::ptrdiff_t, double*, int);

namespace sh = host::simd;
constexpr sh::Variant<Atan2Run> kAtan2[] = {
#if defined(__x86_64__)
    {"avx512", sh::kAvx512f, atan2_avx512},
    {"avx2", sh::kAvx2, atan2_avx2},
#endif
    {"generic", 0, atan2_generic},
};
const sh::Kernel<Atan2Run> atan2Kernels{kAtan2};

}  // namespace

double phase_degrees_360(const std::complex<double>& z) {
    return k2210::normalize_angle_360(std::atan2(z.imag(), z.real()) * 57.29577951308232) + 0.0;  // -0 becomes 0
}

std::complex<double> polar_degrees(double amplitude, double angle) {
    const double r = angle * 0.017453292519943295;
    return {amplitude * std::cos(r), amplitude * std::sin(r)};
}

void atan2_degrees(const double* im, const double* re, std::ptrdiff_t stride, double* out, int n) {
    if (!im || !re || !out || n < 1) return;
    atan2Kernels.Get()(im, re, stride, out, n);
}
