// FIR and biquad IIR filters with delay lines carried across calls, the
// median filter, resampling by whole factors, tone generation and Goertzel.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "host/ipp/biquad_step.h"
#include "host/ipp/ipps.h"
#include "host/simd.h"

namespace {
constexpr std::uint32_t kMagicFir = 0x46495253;
constexpr std::uint32_t kMagicIir = 0x49495253;
constexpr double kTwoPi = 6.283185307179586;
}  // namespace

// ---- FIR ------------------------------------------------------------------

struct IppsFIRState_64f {
    std::uint32_t magic;
    int len;                    // number of taps L
    std::vector<double> rev;    // taps in reverse order, so each output is a dot product
    std::vector<double> ext;    // the last L - 1 inputs, followed by the current block
};

namespace {

// Each output is a chain of fused multiply-adds over the taps, oldest input
// first, from zero: one rounding per tap. The fast decimator computes the
// same chain, so the two agree bit for bit.
K2_INLINE void fir_dots(const double* h, std::size_t L, const double* x, std::size_t n,
                                                     double* dst) {
    for (std::size_t i = 0; i < n; ++i) {
        double acc = 0.0;
        const double* xi = x + i;
        for (std::size_t j = 0; j < L; ++j) acc = __builtin_fma(h[j], xi[j], acc);
        dst[i] = acc;
    }
}

using FirLoop = void (*)(const double*, std::size_t, const double*, std::size_t, double*);

// Without the instruction, the library's fma (exact, slower).
void fir_loop_generic(const double* h, std::size_t L, const double* x, std::size_t n, double* dst) {
    fir_dots(h, L, x, n, dst);
}

#if defined(__x86_64__)
__attribute__((target("fma"))) void fir_loop_fma(const double* h, std::size_t L, const double* x, std::size_t n,
                                                  double* dst) {
    fir_dots(h, L, x, n, dst);
}
#endif

constexpr host::simd::Variant<FirLoop> kFirLoops[] = {
#if defined(__x86_64__)
    {"fma", host::simd::kFma, fir_loop_fma},
#endif
    {"generic", 0, fir_loop_generic},
};
const host::simd::Kernel<FirLoop> firLoops{kFirLoops};

}  // namespace

IppStatus ippsFIRInitAlloc_64f(IppsFIRState_64f** state, const Ipp64f* taps, int tapsLen, const Ipp64f* dlyLine) {
    if (!state || !taps) return ippStsNullPtrErr;
    *state = nullptr;
    if (tapsLen < 1) return ippStsFIRLenErr;
    auto* s = new (std::nothrow) IppsFIRState_64f;
    if (!s) return ippStsMemAllocErr;
    try {
        s->magic = kMagicFir;
        s->len = tapsLen;
        s->rev.assign(taps, taps + tapsLen);
        std::reverse(s->rev.begin(), s->rev.end());
        s->ext.assign(static_cast<std::size_t>(tapsLen - 1), 0.0);
        if (dlyLine) std::copy(dlyLine, dlyLine + (tapsLen - 1), s->ext.begin());
    } catch (const std::bad_alloc&) {
        delete s;
        return ippStsMemAllocErr;
    }
    *state = s;
    return ippStsNoErr;
}

IppStatus ippsFIRFree_64f(IppsFIRState_64f* state) {
    if (!state) return ippStsNullPtrErr;
    if (state->magic != kMagicFir) return ippStsContextMatchErr;
    state->magic = 0;
    delete state;
    return ippStsNoErr;
}

IppStatus ippsFIR_64f(const Ipp64f* src, Ipp64f* dst, int numIters, IppsFIRState_64f* state) {
    if (!src || !dst || !state) return ippStsNullPtrErr;
    if (state->magic != kMagicFir) return ippStsContextMatchErr;
    if (numIters < 1) return ippStsSizeErr;
    const std::size_t hist = static_cast<std::size_t>(state->len - 1);
    const std::size_t n = static_cast<std::size_t>(numIters);
    std::vector<double>& ext = state->ext;
    try {
        ext.resize(hist + n);  // grows once to the block length in use, then stays
    } catch (const std::bad_alloc&) {
        return ippStsMemAllocErr;
    }
    std::memcpy(ext.data() + hist, src, sizeof(double) * n);  // src may be dst
    firLoops.Get()(state->rev.data(), static_cast<std::size_t>(state->len), ext.data(), n, dst);
    // Keep the newest L - 1 inputs as the delay line.
    std::memmove(ext.data(), ext.data() + n, sizeof(double) * hist);
    ext.resize(hist);
    return ippStsNoErr;
}

IppStatus ippsFIR_64f_I(Ipp64f* srcDst, int numIters, IppsFIRState_64f* state) {
    return ippsFIR_64f(srcDst, srcDst, numIters, state);
}

// ---- IIR biquad cascade ------------------------------------------------

struct IppsIIRState_64f {
    std::uint32_t magic;
    int sections;
    std::vector<double> coef;   // per section b0 b1 b2 a1 a2, normalised by a0
    std::vector<double> delay;  // per section two values (transposed direct form II)
    bool fused = false;         // the steps with fused multiply-adds
};

IppStatus ippsIIRInitAlloc_BiQuad_64f(IppsIIRState_64f** state, const Ipp64f* taps, int numBq,
                                      const Ipp64f* dlyLine) {
    if (!state || !taps) return ippStsNullPtrErr;
    *state = nullptr;
    if (numBq < 1) return ippStsSizeErr;
    for (int k = 0; k < numBq; ++k) {
        if (taps[6 * k + 3] == 0.0) return ippStsDivByZeroErr;
    }
    auto* s = new (std::nothrow) IppsIIRState_64f;
    if (!s) return ippStsMemAllocErr;
    try {
        s->magic = kMagicIir;
        s->sections = numBq;
        s->coef.resize(5 * static_cast<std::size_t>(numBq));
        s->delay.assign(2 * static_cast<std::size_t>(numBq), 0.0);
        for (int k = 0; k < numBq; ++k) {
            const double* t = taps + 6 * k;
            double* c = s->coef.data() + 5 * k;
            const double a0 = t[3];
            c[0] = t[0] / a0;
            c[1] = t[1] / a0;
            c[2] = t[2] / a0;
            c[3] = t[4] / a0;
            c[4] = t[5] / a0;
        }
        if (dlyLine) std::copy(dlyLine, dlyLine + 2 * numBq, s->delay.begin());
    } catch (const std::bad_alloc&) {
        delete s;
        return ippStsMemAllocErr;
    }
    *state = s;
    return ippStsNoErr;
}

IppStatus ippsIIRFree_64f(IppsIIRState_64f* state) {
    if (!state) return ippStsNullPtrErr;
    if (state->magic != kMagicIir) return ippStsContextMatchErr;
    state->magic = 0;
    delete state;
    return ippStsNoErr;
}

namespace {

// Section by section over the whole block: each pass is a tight loop.
template <bool Fused>
K2_INLINE void iir_sections(const double* src, double* dst, int len,
                                                        IppsIIRState_64f* state) {
    const double* in = src;
    for (int k = 0; k < state->sections; ++k) {
        const double* c = state->coef.data() + 5 * k;
        double* z = state->delay.data() + 2 * k;
        const double b0 = c[0], b1 = c[1], b2 = c[2], na1 = -c[3], na2 = -c[4];
        double z1 = z[0], z2 = z[1];
        for (int i = 0; i < len; ++i) {
            if constexpr (Fused)
                host::BiquadStepFused(b0, b1, b2, na1, na2, z1, z2, in[i], dst[i]);
            else
                host::BiquadStep(b0, b1, b2, na1, na2, z1, z2, in[i], dst[i]);
        }
        z[0] = z1;
        z[1] = z2;
        in = dst;
    }
}

// The fused loop twice: with FMA instructions, and with the exact software
// fma for processors without them. Both give the same bits.
#if defined(__x86_64__)
__attribute__((target("fma"))) void iir_fused_fma(const double* src, double* dst, int len, IppsIIRState_64f* state) {
    iir_sections<true>(src, dst, len, state);
}
#endif
void iir_fused_soft(const double* src, double* dst, int len, IppsIIRState_64f* state) {
    iir_sections<true>(src, dst, len, state);
}

using IirFused = void (*)(const double*, double*, int, IppsIIRState_64f*);
constexpr host::simd::Variant<IirFused> kIirFused[] = {
#if defined(__x86_64__)
    {"fma", host::simd::kFma, iir_fused_fma},
#endif
    {"generic", 0, iir_fused_soft},
};
const host::simd::Kernel<IirFused> iirFused{kIirFused};

}  // namespace

IppStatus ippsIIR_64f(const Ipp64f* src, Ipp64f* dst, int len, IppsIIRState_64f* state) {
    if (!src || !dst || !state) return ippStsNullPtrErr;
    if (state->magic != kMagicIir) return ippStsContextMatchErr;
    if (len < 1) return ippStsSizeErr;
    if (!state->fused) {
        iir_sections<false>(src, dst, len, state);
        return ippStsNoErr;
    }
    iirFused.Get()(src, dst, len, state);
    return ippStsNoErr;
}

IppStatus ippsIIRSetFusedSteps_64f(IppsIIRState_64f* state, bool fused) {
    if (!state) return ippStsNullPtrErr;
    if (state->magic != kMagicIir) return ippStsContextMatchErr;
    state->fused = fused;
    return ippStsNoErr;
}

IppStatus ippsIIR_64f_I(Ipp64f* srcDst, int len, IppsIIRState_64f* state) {
    return ippsIIR_64f(srcDst, srcDst, len, state);
}

// ---- median ------------------------------------------------------------

IppStatus ippsFilterMedian_64f(const Ipp64f* src, Ipp64f* dst, int len, int maskSize) {
    if (!src || !dst) return ippStsNullPtrErr;
    if (len < 1) return ippStsSizeErr;
    if (maskSize < 1) return ippStsMaskSizeErr;
    IppStatus st = ippStsNoErr;
    if (maskSize % 2 == 0) {
        --maskSize;
        st = ippStsEvenMedianMaskSize;
    }
    const int h = maskSize / 2;
    std::vector<double> in(src, src + len);  // dst may be src
    std::vector<double> win(static_cast<std::size_t>(maskSize));
    for (int i = 0; i < len; ++i) {
        for (int j = -h; j <= h; ++j) {
            const int p = std::clamp(i + j, 0, len - 1);
            win[static_cast<std::size_t>(j + h)] = in[static_cast<std::size_t>(p)];
        }
        std::nth_element(win.begin(), win.begin() + h, win.end());
        dst[i] = win[static_cast<std::size_t>(h)];
    }
    return st;
}

// ---- resampling ----------------------------------------------------------

IppStatus ippsSampleDown_64f(const Ipp64f* src, int srcLen, Ipp64f* dst, int* dstLen, int factor, int* phase) {
    if (!src || !dst || !dstLen || !phase) return ippStsNullPtrErr;
    if (srcLen < 1) return ippStsSizeErr;
    if (factor < 1) return ippStsSampleFactorErr;
    if (*phase < 0 || *phase >= factor) return ippStsSamplePhaseErr;
    int count = 0;
    int i = *phase;
    for (; i < srcLen; i += factor) dst[count++] = src[i];
    *dstLen = count;
    *phase = i - srcLen;  // where the next kept sample lies in the following block
    return ippStsNoErr;
}

IppStatus ippsSampleUp_64f(const Ipp64f* src, int srcLen, Ipp64f* dst, int* dstLen, int factor, int* phase) {
    if (!src || !dst || !dstLen || !phase) return ippStsNullPtrErr;
    if (srcLen < 1) return ippStsSizeErr;
    if (factor < 1) return ippStsSampleFactorErr;
    if (*phase < 0 || *phase >= factor) return ippStsSamplePhaseErr;
    const std::size_t n = static_cast<std::size_t>(srcLen) * static_cast<std::size_t>(factor);
    if (src >= dst && src < dst + n && factor > 1) {
        // Spreading in place: walk backwards so no input is overwritten before it is read.
        for (int i = srcLen - 1; i >= 0; --i) {
            const double v = src[i];
            for (int j = factor - 1; j >= 0; --j) dst[static_cast<std::size_t>(i) * factor + j] = 0.0;
            dst[static_cast<std::size_t>(i) * factor + *phase] = v;
        }
    } else {
        std::fill(dst, dst + n, 0.0);
        for (int i = 0; i < srcLen; ++i) dst[static_cast<std::size_t>(i) * factor + *phase] = src[i];
    }
    *dstLen = static_cast<int>(n);
    return ippStsNoErr;
}

// ---- tone and Goertzel ---------------------------------------------------

namespace {
bool is_finite(double x) { return std::isfinite(x); }

double next_phase(double phase, double rFreq, int len) {
    double p = std::fmod(phase + kTwoPi * rFreq * len, kTwoPi);
    if (p < 0) p += kTwoPi;
    return p;
}
}  // namespace

IppStatus ippsTone_Direct_64f(Ipp64f* dst, int len, Ipp64f magn, Ipp64f rFreq, Ipp64f* phase, IppHintAlgorithm) {
    if (!dst || !phase) return ippStsNullPtrErr;
    if (len < 1) return ippStsSizeErr;
    if (!(rFreq >= 0.0 && rFreq < 0.5)) return ippStsRelFreqErr;
    if (!is_finite(*phase) || !is_finite(magn)) return ippStsBadArgErr;
    const double p = *phase;
    const double w = kTwoPi * rFreq;
    for (int n = 0; n < len; ++n) dst[n] = magn * std::cos(w * n + p);
    *phase = next_phase(p, rFreq, len);
    return ippStsNoErr;
}

IppStatus ippsTone_Direct_64fc(Ipp64fc* dst, int len, Ipp64f magn, Ipp64f rFreq, Ipp64f* phase, IppHintAlgorithm) {
    if (!dst || !phase) return ippStsNullPtrErr;
    if (len < 1) return ippStsSizeErr;
    if (!(rFreq >= 0.0 && rFreq < 1.0)) return ippStsRelFreqErr;
    if (!is_finite(*phase) || !is_finite(magn)) return ippStsBadArgErr;
    const double p = *phase;
    const double w = kTwoPi * rFreq;
    for (int n = 0; n < len; ++n) {
        const double a = w * n + p;
        dst[n].re = magn * std::cos(a);
        dst[n].im = magn * std::sin(a);
    }
    *phase = next_phase(p, rFreq, len);
    return ippStsNoErr;
}

IppStatus ippsGoertz_64f(const Ipp64f* src, int len, Ipp64fc* val, Ipp64f rFreq) {
    if (!src || !val) return ippStsNullPtrErr;
    if (len < 1) return ippStsSizeErr;
    if (!(rFreq >= 0.0 && rFreq < 1.0)) return ippStsRelFreqErr;
    // Second-order recursion s[n] = x[n] + 2 cos(w) s[n-1] - s[n-2]; then
    // y[N-1] = s[N-1] - e^{-jw} s[N-2] = e^{jw(N-1)} X, so X is y rotated back.
    const double w = kTwoPi * rFreq;
    const double c = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (int n = 0; n < len; ++n) {
        const double s0 = src[n] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double yr = s1 - std::cos(w) * s2;
    const double yi = std::sin(w) * s2;
    const double r = -w * (len - 1);
    const double cr = std::cos(r), sr = std::sin(r);
    val->re = yr * cr - yi * sr;
    val->im = yr * sr + yi * cr;
    return ippStsNoErr;
}
