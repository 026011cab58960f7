#include "dsp/ipp_wrappers.h"

#include "host/simd.h"

namespace {
constexpr int kNormalisation = IPP_FFT_DIV_FWD_BY_N;
constexpr int kHint = ippAlgHintFast;
}  // namespace

int log2_floor(long long n) {
    if (n < 1) return -1;
    int m = 0;
    while (m < 32 && (2LL << m) <= n) ++m;
    return m;
}

bool IppBuffer::Resize(int size) {
    Ipp8u* fresh = nullptr;
    if (size > 0) {
        fresh = ippsMalloc_8u(size);
        if (!fresh) return false;
        ippsZero_8u(fresh, size);
    }
    ippsFree(data_);
    data_ = fresh;
    size_ = fresh ? size : 0;
    return true;
}

void IppBuffer::Release() {
    ippsFree(data_);
    data_ = nullptr;
    size_ = 0;
}

// ---- real DFT / FFT --------------------------------------------------------

void IppDftR::Free() {
    if (spec_) ippsDFTFree_R_64f(spec_);
    spec_ = nullptr;
    buffer_.Release();
}

void IppDftR::Init(int n, int flag) {
    Free();
    // A failed initialisation leaves a null spec; Forward then answers false.
    if (ippsDFTInitAlloc_R_64f(&spec_, n, flag, kHint) != ippStsNoErr) spec_ = nullptr;
    int size = 0;
    if (spec_ && ippsDFTGetBufSize_R_64f(spec_, &size) == ippStsNoErr) buffer_.Resize(size);
}

bool IppDftR::Forward(const double* src, double* dst) {
    return spec_ && ippsDFTFwd_RToCCS_64f(src, dst, spec_, buffer_.Get()) == ippStsNoErr;
}

void IppFftR::Free() {
    if (spec_) ippsFFTFree_R_64f(spec_);
    spec_ = nullptr;
    buffer_.Release();
}

void IppFftR::Init(int order, int flag) {
    Free();
    if (ippsFFTInitAlloc_R_64f(&spec_, order, flag, kHint) != ippStsNoErr) spec_ = nullptr;
    int size = 0;
    if (spec_ && ippsFFTGetBufSize_R_64f(spec_, &size) == ippStsNoErr) buffer_.Resize(size);
}

bool IppFftR::Forward(const double* src, double* dst) {
    return spec_ && ippsFFTFwd_RToCCS_64f(src, dst, spec_, buffer_.Get()) == ippStsNoErr;
}

// ---- complex FFT -------------------------------------------------------------

void IppFftC::Free() {
    if (spec_) ippsFFTFree_C_64f(spec_);
    spec_ = nullptr;
    buffer_.Release();
}

void IppFftC::Init(int order) {
    Free();
    if (ippsFFTInitAlloc_C_64f(&spec_, order, kNormalisation, kHint) != ippStsNoErr) spec_ = nullptr;
    int size = 0;
    if (spec_ && ippsFFTGetBufSize_C_64f(spec_, &size) == ippStsNoErr) buffer_.Resize(size);
}

bool IppFftC::Forward(const double* srcRe, const double* srcIm, double* dstRe, double* dstIm) {
    return spec_ && ippsFFTFwd_CToC_64f(srcRe, srcIm, dstRe, dstIm, spec_, buffer_.Get()) == ippStsNoErr;
}

bool IppFftC::Inverse(const double* srcRe, const double* srcIm, double* dstRe, double* dstIm) {
    return spec_ && ippsFFTInv_CToC_64f(srcRe, srcIm, dstRe, dstIm, spec_, buffer_.Get()) == ippStsNoErr;
}

bool IppFftC::InverseInPlace(double* re, double* im) {
    return spec_ && ippsFFTInv_CToC_64f_I(re, im, spec_, buffer_.Get()) == ippStsNoErr;
}

// ---- length-keyed front ends ----------------------------------------------------

void RealTransform::Resize(int n) {
    if (n == length_ && spec_) return;
    spec_.reset();
    length_ = n;
    if (n < 1) return;
    if ((n & (n - 1)) == 0)
        spec_ = std::make_unique<IppFftR>(log2_floor(n), IPP_FFT_NODIV_BY_ANY);
    else
        spec_ = std::make_unique<IppDftR>(n, IPP_FFT_NODIV_BY_ANY);
}

namespace {

// dst[i] *= s, with the odd (imaginary) values before `end` also negated:
// the spectrum divided by N and, for Reversed, conjugated, in one pass.
K2_INLINE void scale_pairs(double* dst, int count, int end, double s, double odd) {
    int i = 0;
    for (; i + 1 < end; i += 2) {
        dst[i] *= s;
        dst[i + 1] *= odd;
    }
    for (; i < count; ++i) dst[i] *= s;
}

void scale_generic(double* dst, int count, int end, double s, double odd) { scale_pairs(dst, count, end, s, odd); }

#if defined(__x86_64__)
__attribute__((target("avx512f"))) void scale_avx512(double* dst, int count, int end, double s, double odd) {
    scale_pairs(dst, count, end, s, odd);
}
#endif

using ScaleSpectrum = void (*)(double*, int, int, double, double);

constexpr host::simd::Variant<ScaleSpectrum> kScales[] = {
#if defined(__x86_64__)
    {"avx512", host::simd::kAvx512f, scale_avx512},
#endif
    {"generic", 0, scale_generic},
};
const host::simd::Kernel<ScaleSpectrum> scales{kScales};

void scale_spectrum(double* dst, int count, int end, double s, double odd) { scales.Get()(dst, count, end, s, odd); }

}  // namespace

bool RealTransform::UsesFft() const { return dynamic_cast<const IppFftR*>(spec_.get()) != nullptr; }

bool RealTransform::Forward(const double* src, double* dst, int n, PhaseSign sign) {
    if (n < 1 || !src || !dst) return false;
    if (n != length_) Resize(n);
    if (!spec_ || !spec_->Forward(src, dst)) return false;
    // Divide by N; conjugate for Reversed: every imaginary part but the
    // Nyquist one (which is 0). For an odd length the last bin is an ordinary
    // one and is included. (x * -s is -(x * s) exactly.)
    const double s = 1.0 / n;
    const int count = 2 * (n / 2 + 1);
    const int end = 2 * ((n + 1) / 2);
    scale_spectrum(dst, count, end, s, sign == PhaseSign::Reversed ? -s : s);
    return true;
}

bool RealTransform::ForwardPredivided(const double* src, double* dst, int n, PhaseSign sign) {
    if (!DividesExactly(n) || !src || !dst) return false;
    if (n != length_) Resize(n);
    if (!spec_ || !spec_->Forward(src, dst)) return false;
    if (sign == PhaseSign::Reversed) {
        const int end = 2 * ((n + 1) / 2);
        for (int i = 1; i < end; i += 2) dst[i] = -dst[i];
    }
    return true;
}

void ComplexTransform::Resize(int count) {
    if (count == count_) return;
    const int m = log2_floor(count);
    if (m == order_) return;
    fft_.Free();
    count_ = count;
    order_ = m;
    if (m >= 0) fft_.Init(m);
}

bool ComplexTransform::Forward(const double* srcRe, const double* srcIm, double* dstRe, double* dstIm,
                               int count, PhaseSign sign) {
    if (count < 1) return false;
    Resize(count);
    if (!fft_.Forward(srcRe, srcIm, dstRe, dstIm)) return false;
    if (sign == PhaseSign::Reversed)
        for (int i = 0; i < count; ++i) dstIm[i] = -dstIm[i];
    return true;
}

bool ComplexTransform::InverseInPlace(double* re, double* im, int count, PhaseSign sign) {
    if (count < 1 || !re || !im) return false;
    Resize(count);
    if (!fft_.IsValid()) return false;
    if (sign == PhaseSign::Reversed)
        for (int i = 0; i < count; ++i) im[i] = -im[i];
    return fft_.InverseInPlace(re, im);
}

// ---- filters -------------------------------------------------------------------

void FirFilter::Free() {
    if (state_) ippsFIRFree_64f(state_);
    state_ = nullptr;
}

void FirFilter::Init(const double* taps, int tapsLen) {
    Free();
    if (ippsFIRInitAlloc_64f(&state_, taps, tapsLen, nullptr) != ippStsNoErr) state_ = nullptr;
}

bool FirFilter::Filter(const double* src, double* dst, int n) {
    return state_ && ippsFIR_64f(src, dst, n, state_) == ippStsNoErr;
}

bool FirFilter::FilterInPlace(double* v, int n) { return state_ && ippsFIR_64f_I(v, n, state_) == ippStsNoErr; }

void IirFilter::Free() {
    if (state_) ippsIIRFree_64f(state_);
    state_ = nullptr;
}

void IirFilter::InitBiquad(const double* taps, int sections, host::BiquadRounding rounding) {
    Free();
    if (ippsIIRInitAlloc_BiQuad_64f(&state_, taps, sections, nullptr) != ippStsNoErr) state_ = nullptr;
    if (state_) ippsIIRSetFusedSteps_64f(state_, rounding == host::BiquadRounding::kFused);
}

bool IirFilter::Filter(const double* src, double* dst, int n) {
    return state_ && ippsIIR_64f(src, dst, n, state_) == ippStsNoErr;
}

bool IirFilter::FilterInPlace(double* v, int n) { return state_ && ippsIIR_64f_I(v, n, state_) == ippStsNoErr; }

bool IirFilter::FilterOne(const double* src, double* dst) {
    return state_ && ippsIIR_64f(src, dst, 1, state_) == ippStsNoErr;
}
