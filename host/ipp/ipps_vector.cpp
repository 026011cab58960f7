// Element-wise vector arithmetic, statistics and format helpers as plain
// loops the compiler vectorises.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "host/ipp/ipps.h"

#define IPP_CHECK_PTR(...)                                   \
    do {                                                     \
        const void* ptrs_[] = {__VA_ARGS__};                 \
        for (const void* p_ : ptrs_)                         \
            if (!p_) return ippStsNullPtrErr;                \
    } while (0)
#define IPP_CHECK_LEN(len)                                   \
    do {                                                     \
        if ((len) < 1) return ippStsSizeErr;                 \
    } while (0)

// ---- memory ----------------------------------------------------------------

Ipp8u* ippsMalloc_8u(int len) {
    if (len < 1) return nullptr;
    const std::size_t size = (static_cast<std::size_t>(len) + 63) / 64 * 64;
    return static_cast<Ipp8u*>(std::aligned_alloc(64, size));
}

void ippsFree(void* ptr) { std::free(ptr); }

IppStatus ippsZero_8u(Ipp8u* dst, int len) {
    IPP_CHECK_PTR(dst);
    IPP_CHECK_LEN(len);
    std::memset(dst, 0, static_cast<std::size_t>(len));
    return ippStsNoErr;
}

IppStatus ippsSet_8u(Ipp8u val, Ipp8u* dst, int len) {
    IPP_CHECK_PTR(dst);
    IPP_CHECK_LEN(len);
    std::memset(dst, val, static_cast<std::size_t>(len));
    return ippStsNoErr;
}

IppStatus ippsCopy_8u(const Ipp8u* src, Ipp8u* dst, int len) { return ippsMove_8u(src, dst, len); }

IppStatus ippsMove_8u(const Ipp8u* src, Ipp8u* dst, int len) {
    IPP_CHECK_PTR(src, dst);
    IPP_CHECK_LEN(len);
    std::memmove(dst, src, static_cast<std::size_t>(len));
    return ippStsNoErr;
}

IppStatus ippGetNumThreads(int* numThr) {
    IPP_CHECK_PTR(numThr);
    *numThr = 1;
    return ippStsNoErr;
}

IppStatus ippSetNumThreads(int numThr) { return numThr < 1 ? ippStsSizeErr : ippStsNoErr; }

// ---- vector arithmetic ------------------------------------------------------

IppStatus ippsCopy_64f(const Ipp64f* src, Ipp64f* dst, int len) { return ippsMove_64f(src, dst, len); }

IppStatus ippsMove_64f(const Ipp64f* src, Ipp64f* dst, int len) {
    IPP_CHECK_PTR(src, dst);
    IPP_CHECK_LEN(len);
    std::memmove(dst, src, sizeof(double) * static_cast<std::size_t>(len));
    return ippStsNoErr;
}

IppStatus ippsZero_64f(Ipp64f* dst, int len) { return ippsSet_64f(0.0, dst, len); }

IppStatus ippsSet_64f(Ipp64f val, Ipp64f* dst, int len) {
    IPP_CHECK_PTR(dst);
    IPP_CHECK_LEN(len);
    std::fill(dst, dst + len, val);
    return ippStsNoErr;
}

IppStatus ippsAdd_64f(const Ipp64f* src1, const Ipp64f* src2, Ipp64f* dst, int len) {
    IPP_CHECK_PTR(src1, src2, dst);
    IPP_CHECK_LEN(len);
    for (int i = 0; i < len; ++i) dst[i] = src1[i] + src2[i];
    return ippStsNoErr;
}

IppStatus ippsAdd_64f_I(const Ipp64f* src, Ipp64f* srcDst, int len) { return ippsAdd_64f(src, srcDst, srcDst, len); }

IppStatus ippsAddC_64f(const Ipp64f* src, Ipp64f val, Ipp64f* dst, int len) {
    IPP_CHECK_PTR(src, dst);
    IPP_CHECK_LEN(len);
    for (int i = 0; i < len; ++i) dst[i] = src[i] + val;
    return ippStsNoErr;
}

IppStatus ippsAddC_64f_I(Ipp64f val, Ipp64f* srcDst, int len) { return ippsAddC_64f(srcDst, val, srcDst, len); }

IppStatus ippsSub_64f_I(const Ipp64f* src, Ipp64f* srcDst, int len) {
    IPP_CHECK_PTR(src, srcDst);
    IPP_CHECK_LEN(len);
    for (int i = 0; i < len; ++i) srcDst[i] -= src[i];
    return ippStsNoErr;
}

IppStatus ippsSubC_64f_I(Ipp64f val, Ipp64f* srcDst, int len) { return ippsAddC_64f(srcDst, -val, srcDst, len); }

IppStatus ippsMul_64f(const Ipp64f* src1, const Ipp64f* src2, Ipp64f* dst, int len) {
    IPP_CHECK_PTR(src1, src2, dst);
    IPP_CHECK_LEN(len);
    for (int i = 0; i < len; ++i) dst[i] = src1[i] * src2[i];
    return ippStsNoErr;
}

IppStatus ippsMul_64f_I(const Ipp64f* src, Ipp64f* srcDst, int len) { return ippsMul_64f(src, srcDst, srcDst, len); }

IppStatus ippsMulC_64f(const Ipp64f* src, Ipp64f val, Ipp64f* dst, int len) {
    IPP_CHECK_PTR(src, dst);
    IPP_CHECK_LEN(len);
    for (int i = 0; i < len; ++i) dst[i] = src[i] * val;
    return ippStsNoErr;
}

IppStatus ippsMulC_64f_I(Ipp64f val, Ipp64f* srcDst, int len) { return ippsMulC_64f(srcDst, val, srcDst, len); }

IppStatus ippsDiv_64f_I(const Ipp64f* src, Ipp64f* srcDst, int len) {
    IPP_CHECK_PTR(src, srcDst);
    IPP_CHECK_LEN(len);
    for (int i = 0; i < len; ++i) srcDst[i] /= src[i];
    return ippStsNoErr;
}

IppStatus ippsDivC_64f(const Ipp64f* src, Ipp64f val, Ipp64f* dst, int len) {
    IPP_CHECK_PTR(src, dst);
    IPP_CHECK_LEN(len);
    if (val == 0.0) return ippStsDivByZeroErr;
    for (int i = 0; i < len; ++i) dst[i] = src[i] / val;
    return ippStsNoErr;
}

IppStatus ippsDivC_64f_I(Ipp64f val, Ipp64f* srcDst, int len) { return ippsDivC_64f(srcDst, val, srcDst, len); }

IppStatus ippsSqr_64f(const Ipp64f* src, Ipp64f* dst, int len) {
    IPP_CHECK_PTR(src, dst);
    IPP_CHECK_LEN(len);
    for (int i = 0; i < len; ++i) dst[i] = src[i] * src[i];
    return ippStsNoErr;
}

IppStatus ippsSqr_64f_I(Ipp64f* srcDst, int len) { return ippsSqr_64f(srcDst, srcDst, len); }

IppStatus ippsSqrt_64f(const Ipp64f* src, Ipp64f* dst, int len) {
    IPP_CHECK_PTR(src, dst);
    IPP_CHECK_LEN(len);
    // The check first (src may be dst), then the roots: two loops that vectorise.
    int negative = 0;
    for (int i = 0; i < len; ++i) negative |= src[i] < 0.0;
    for (int i = 0; i < len; ++i) dst[i] = std::sqrt(src[i]);
    return negative ? ippStsSqrtNegArg : ippStsNoErr;
}

IppStatus ippsSqrt_64f_I(Ipp64f* srcDst, int len) { return ippsSqrt_64f(srcDst, srcDst, len); }

IppStatus ippsAbs_64f_I(Ipp64f* srcDst, int len) {
    IPP_CHECK_PTR(srcDst);
    IPP_CHECK_LEN(len);
    for (int i = 0; i < len; ++i) srcDst[i] = std::fabs(srcDst[i]);
    return ippStsNoErr;
}

IppStatus ippsThreshold_64f_I(Ipp64f* srcDst, int len, Ipp64f level, IppCmpOp relOp) {
    IPP_CHECK_PTR(srcDst);
    IPP_CHECK_LEN(len);
    if (relOp == ippCmpLess) {
        for (int i = 0; i < len; ++i) if (srcDst[i] < level) srcDst[i] = level;
    } else if (relOp == ippCmpGreater) {
        for (int i = 0; i < len; ++i) if (srcDst[i] > level) srcDst[i] = level;
    } else {
        return ippStsBadArgErr;
    }
    return ippStsNoErr;
}

IppStatus ippsFlip_64f_I(Ipp64f* srcDst, int len) {
    IPP_CHECK_PTR(srcDst);
    IPP_CHECK_LEN(len);
    std::reverse(srcDst, srcDst + len);
    return ippStsNoErr;
}

// ---- statistics -------------------------------------------------------------

IppStatus ippsSum_64f(const Ipp64f* src, int len, Ipp64f* sum) {
    IPP_CHECK_PTR(src, sum);
    IPP_CHECK_LEN(len);
    double s = 0.0;
    for (int i = 0; i < len; ++i) s += src[i];
    *sum = s;
    return ippStsNoErr;
}

IppStatus ippsMean_64f(const Ipp64f* src, int len, Ipp64f* mean) {
    IPP_CHECK_PTR(src, mean);
    IPP_CHECK_LEN(len);
    double s = 0.0;
    ippsSum_64f(src, len, &s);
    *mean = s / len;
    return ippStsNoErr;
}

IppStatus ippsMin_64f(const Ipp64f* src, int len, Ipp64f* min) {
    IPP_CHECK_PTR(src, min);
    IPP_CHECK_LEN(len);
    *min = *std::min_element(src, src + len);
    return ippStsNoErr;
}

IppStatus ippsMax_64f(const Ipp64f* src, int len, Ipp64f* max) {
    IPP_CHECK_PTR(src, max);
    IPP_CHECK_LEN(len);
    *max = *std::max_element(src, src + len);
    return ippStsNoErr;
}

IppStatus ippsMinMax_64f(const Ipp64f* src, int len, Ipp64f* min, Ipp64f* max) {
    IPP_CHECK_PTR(src, min, max);
    IPP_CHECK_LEN(len);
    auto mm = std::minmax_element(src, src + len);
    *min = *mm.first;
    *max = *mm.second;
    return ippStsNoErr;
}

IppStatus ippsMaxIndx_64f(const Ipp64f* src, int len, Ipp64f* max, int* index) {
    IPP_CHECK_PTR(src, max, index);
    IPP_CHECK_LEN(len);
    const double* p = std::max_element(src, src + len);  // the first of equal maxima
    *max = *p;
    *index = static_cast<int>(p - src);
    return ippStsNoErr;
}

IppStatus ippsDotProd_64f(const Ipp64f* src1, const Ipp64f* src2, int len, Ipp64f* dp) {
    IPP_CHECK_PTR(src1, src2, dp);
    IPP_CHECK_LEN(len);
    double s = 0.0;
    for (int i = 0; i < len; ++i) s += src1[i] * src2[i];
    *dp = s;
    return ippStsNoErr;
}

IppStatus ippsNorm_L2_64f(const Ipp64f* src, int len, Ipp64f* norm) {
    IPP_CHECK_PTR(src, norm);
    IPP_CHECK_LEN(len);
    double s = 0.0;
    for (int i = 0; i < len; ++i) s += src[i] * src[i];
    *norm = std::sqrt(s);
    return ippStsNoErr;
}

// ---- split complex ------------------------------------------------------------

IppStatus ippsMagnitude_64f(const Ipp64f* srcRe, const Ipp64f* srcIm, Ipp64f* dst, int len) {
    IPP_CHECK_PTR(srcRe, srcIm, dst);
    IPP_CHECK_LEN(len);
    for (int i = 0; i < len; ++i) dst[i] = std::sqrt(srcRe[i] * srcRe[i] + srcIm[i] * srcIm[i]);
    return ippStsNoErr;
}

IppStatus ippsPhase_64f(const Ipp64f* srcRe, const Ipp64f* srcIm, Ipp64f* dst, int len) {
    IPP_CHECK_PTR(srcRe, srcIm, dst);
    IPP_CHECK_LEN(len);
    for (int i = 0; i < len; ++i) dst[i] = std::atan2(srcIm[i], srcRe[i]);
    return ippStsNoErr;
}

IppStatus ippsPolarToCart_64f(const Ipp64f* srcMagn, const Ipp64f* srcPhase, Ipp64f* dstRe, Ipp64f* dstIm, int len) {
    IPP_CHECK_PTR(srcMagn, srcPhase, dstRe, dstIm);
    IPP_CHECK_LEN(len);
    for (int i = 0; i < len; ++i) {
        const double m = srcMagn[i], p = srcPhase[i];
        dstRe[i] = m * std::cos(p);
        dstIm[i] = m * std::sin(p);
    }
    return ippStsNoErr;
}

IppStatus ippsPowerSpectr_64f(const Ipp64f* srcRe, const Ipp64f* srcIm, Ipp64f* dst, int len) {
    IPP_CHECK_PTR(srcRe, srcIm, dst);
    IPP_CHECK_LEN(len);
    for (int i = 0; i < len; ++i) dst[i] = srcRe[i] * srcRe[i] + srcIm[i] * srcIm[i];
    return ippStsNoErr;
}

// ---- interleaved complex ------------------------------------------------------

IppStatus ippsMagnitude_64fc(const Ipp64fc* src, Ipp64f* dst, int len) {
    IPP_CHECK_PTR(src, dst);
    IPP_CHECK_LEN(len);
    for (int i = 0; i < len; ++i) dst[i] = std::sqrt(src[i].re * src[i].re + src[i].im * src[i].im);
    return ippStsNoErr;
}

IppStatus ippsPhase_64fc(const Ipp64fc* src, Ipp64f* dst, int len) {
    IPP_CHECK_PTR(src, dst);
    IPP_CHECK_LEN(len);
    for (int i = 0; i < len; ++i) dst[i] = std::atan2(src[i].im, src[i].re);
    return ippStsNoErr;
}

IppStatus ippsPowerSpectr_64fc(const Ipp64fc* src, Ipp64f* dst, int len) {
    IPP_CHECK_PTR(src, dst);
    IPP_CHECK_LEN(len);
    for (int i = 0; i < len; ++i) dst[i] = src[i].re * src[i].re + src[i].im * src[i].im;
    return ippStsNoErr;
}

IppStatus ippsConj_64fc_I(Ipp64fc* srcDst, int len) {
    IPP_CHECK_PTR(srcDst);
    IPP_CHECK_LEN(len);
    for (int i = 0; i < len; ++i) srcDst[i].im = -srcDst[i].im;
    return ippStsNoErr;
}

IppStatus ippsMul_64fc(const Ipp64fc* src1, const Ipp64fc* src2, Ipp64fc* dst, int len) {
    IPP_CHECK_PTR(src1, src2, dst);
    IPP_CHECK_LEN(len);
    for (int i = 0; i < len; ++i) {
        const Ipp64fc a = src1[i], b = src2[i];
        dst[i] = Ipp64fc{a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
    }
    return ippStsNoErr;
}

IppStatus ippsMul_64fc_I(const Ipp64fc* src, Ipp64fc* srcDst, int len) { return ippsMul_64fc(src, srcDst, srcDst, len); }

IppStatus ippsAdd_64fc_I(const Ipp64fc* src, Ipp64fc* srcDst, int len) {
    IPP_CHECK_PTR(src, srcDst);
    IPP_CHECK_LEN(len);
    for (int i = 0; i < len; ++i) {
        srcDst[i].re += src[i].re;
        srcDst[i].im += src[i].im;
    }
    return ippStsNoErr;
}

IppStatus ippsZero_64fc(Ipp64fc* dst, int len) {
    IPP_CHECK_PTR(dst);
    IPP_CHECK_LEN(len);
    std::fill(dst, dst + len, Ipp64fc{0.0, 0.0});
    return ippStsNoErr;
}

IppStatus ippsReal_64fc(const Ipp64fc* src, Ipp64f* dstRe, int len) {
    IPP_CHECK_PTR(src, dstRe);
    IPP_CHECK_LEN(len);
    for (int i = 0; i < len; ++i) dstRe[i] = src[i].re;
    return ippStsNoErr;
}

IppStatus ippsImag_64fc(const Ipp64fc* src, Ipp64f* dstIm, int len) {
    IPP_CHECK_PTR(src, dstIm);
    IPP_CHECK_LEN(len);
    for (int i = 0; i < len; ++i) dstIm[i] = src[i].im;
    return ippStsNoErr;
}

IppStatus ippsRealToCplx_64f(const Ipp64f* srcRe, const Ipp64f* srcIm, Ipp64fc* dst, int len) {
    if (!dst || (!srcRe && !srcIm)) return ippStsNullPtrErr;
    IPP_CHECK_LEN(len);
    for (int i = 0; i < len; ++i) dst[i] = Ipp64fc{srcRe ? srcRe[i] : 0.0, srcIm ? srcIm[i] : 0.0};
    return ippStsNoErr;
}

IppStatus ippsCplxToReal_64fc(const Ipp64fc* src, Ipp64f* dstRe, Ipp64f* dstIm, int len) {
    IPP_CHECK_PTR(src, dstRe, dstIm);
    IPP_CHECK_LEN(len);
    for (int i = 0; i < len; ++i) {
        const Ipp64fc z = src[i];
        dstRe[i] = z.re;
        dstIm[i] = z.im;
    }
    return ippStsNoErr;
}

// ---- format helpers -------------------------------------------------------------

IppStatus ippsConvert_64f32f(const Ipp64f* src, Ipp32f* dst, int len) {
    IPP_CHECK_PTR(src, dst);
    IPP_CHECK_LEN(len);
    // Out-of-range values saturate instead of becoming infinities.
    constexpr double fmax = std::numeric_limits<float>::max();
    for (int i = 0; i < len; ++i) {
        const double v = src[i];
        dst[i] = v > fmax ? static_cast<float>(fmax) : v < -fmax ? static_cast<float>(-fmax) : static_cast<float>(v);
    }
    return ippStsNoErr;
}

IppStatus ippsSwapBytes_16u(const Ipp16u* src, Ipp16u* dst, int len) {
    IPP_CHECK_PTR(src, dst);
    IPP_CHECK_LEN(len);
    for (int i = 0; i < len; ++i) dst[i] = static_cast<Ipp16u>((src[i] >> 8) | (src[i] << 8));
    return ippStsNoErr;
}

IppStatus ippsSwapBytes_16u_I(Ipp16u* srcDst, int len) { return ippsSwapBytes_16u(srcDst, srcDst, len); }

IppStatus ippsSwapBytes_32u(const Ipp32u* src, Ipp32u* dst, int len) {
    IPP_CHECK_PTR(src, dst);
    IPP_CHECK_LEN(len);
    for (int i = 0; i < len; ++i) {
        const Ipp32u v = src[i];
        dst[i] = (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
    }
    return ippStsNoErr;
}

IppStatus ippsSwapBytes_32u_I(Ipp32u* srcDst, int len) { return ippsSwapBytes_32u(srcDst, srcDst, len); }
