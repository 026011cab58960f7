// Signal-processing primitives: the vector, transform and filter calls the
// analysis code makes, written by us on FFTW3 and plain loops.
//
// Conventions kept by every function here:
//  - status 0 (ippStsNoErr) is success, negative values are errors, positive
//    values are warnings (the result is still written);
//  - a null pointer gives ippStsNullPtrErr and a length below 1 gives
//    ippStsSizeErr, before anything is written;
//  - "_I" forms work in place on their last array argument;
//  - the real forward transforms write the packed "CCS" form: for N samples
//    (Re0, Im0 = 0, Re1, Im1, ..., Re N/2, Im N/2 = 0), N + 2 doubles for
//    even N; for odd N it ends with Re (N-1)/2, Im (N-1)/2: N + 1 doubles.
//
// Transform plans are created once per length (and layout) and shared by
// every transform setup of that length; creating them is thread-safe. A spec
// object itself belongs to one thread at a time.
//
// The FIR's dot products and the fused biquad steps each have an FMA variant,
// chosen through host/simd.h, beside a plain loop on the library's exact fma:
// bit for bit the same on every level (the Ipps test
// FirAndFusedBiquadsGiveThePlainKernelsBitsOnEveryLevel holds them to it).
#pragma once

#include <cstddef>
#include <cstdint>

using Ipp8u = std::uint8_t;
using Ipp16u = std::uint16_t;
using Ipp32u = std::uint32_t;
using Ipp32f = float;
using Ipp64f = double;

struct Ipp64fc {
    Ipp64f re;
    Ipp64f im;
};

using IppStatus = int;

enum : IppStatus {
    ippStsNoErr = 0,
    ippStsSizeErr = -6,
    ippStsNullPtrErr = -8,
    ippStsMemAllocErr = -9,
    ippStsDivByZeroErr = -10,
    ippStsBadArgErr = -5,
    ippStsFftOrderErr = -15,
    ippStsFftFlagErr = -16,
    ippStsContextMatchErr = -17,
    ippStsRelFreqErr = -22,
    ippStsFIRLenErr = -26,
    ippStsSampleFactorErr = -29,
    ippStsSamplePhaseErr = -30,
    ippStsMaskSizeErr = -33,
    // Warnings.
    ippStsSqrtNegArg = 3,
    ippStsEvenMedianMaskSize = 7,
};

// Normalisation flags of the transforms (one of them), and the algorithm hint.
enum : int {
    IPP_FFT_DIV_FWD_BY_N = 1,
    IPP_FFT_DIV_INV_BY_N = 2,
    IPP_FFT_DIV_BY_SQRTN = 4,
    IPP_FFT_NODIV_BY_ANY = 8,
};

enum IppHintAlgorithm { ippAlgHintNone = 0, ippAlgHintFast = 1, ippAlgHintAccurate = 2 };

enum IppCmpOp { ippCmpLess = 0, ippCmpLessEq = 1, ippCmpEq = 2, ippCmpGreaterEq = 3, ippCmpGreater = 4 };

// ---- memory -------------------------------------------------------------
Ipp8u* ippsMalloc_8u(int len);  // 64-byte aligned; null for len < 1 or no memory
void ippsFree(void* ptr);       // null is fine
IppStatus ippsZero_8u(Ipp8u* dst, int len);
IppStatus ippsSet_8u(Ipp8u val, Ipp8u* dst, int len);
IppStatus ippsCopy_8u(const Ipp8u* src, Ipp8u* dst, int len);
IppStatus ippsMove_8u(const Ipp8u* src, Ipp8u* dst, int len);  // overlapping areas allowed

// ---- threads of the library (the work here is single-threaded) ----------
IppStatus ippGetNumThreads(int* numThr);
IppStatus ippSetNumThreads(int numThr);

// ---- transforms ---------------------------------------------------------
struct IppsFFTSpec_R_64f;
struct IppsDFTSpec_R_64f;
struct IppsFFTSpec_C_64f;

// Real FFT of 2^order points (order 0 .. 27).
IppStatus ippsFFTInitAlloc_R_64f(IppsFFTSpec_R_64f** spec, int order, int flag, int hint);
IppStatus ippsFFTFree_R_64f(IppsFFTSpec_R_64f* spec);
IppStatus ippsFFTGetBufSize_R_64f(const IppsFFTSpec_R_64f* spec, int* size);
IppStatus ippsFFTFwd_RToCCS_64f(const Ipp64f* src, Ipp64f* dst, const IppsFFTSpec_R_64f* spec, Ipp8u* buffer);
IppStatus ippsFFTInv_CCSToR_64f(const Ipp64f* src, Ipp64f* dst, const IppsFFTSpec_R_64f* spec, Ipp8u* buffer);

// Real DFT of any length N >= 1.
IppStatus ippsDFTInitAlloc_R_64f(IppsDFTSpec_R_64f** spec, int length, int flag, int hint);
IppStatus ippsDFTFree_R_64f(IppsDFTSpec_R_64f* spec);
IppStatus ippsDFTGetBufSize_R_64f(const IppsDFTSpec_R_64f* spec, int* size);
IppStatus ippsDFTFwd_RToCCS_64f(const Ipp64f* src, Ipp64f* dst, const IppsDFTSpec_R_64f* spec, Ipp8u* buffer);
IppStatus ippsDFTInv_CCSToR_64f(const Ipp64f* src, Ipp64f* dst, const IppsDFTSpec_R_64f* spec, Ipp8u* buffer);

// Complex FFT of 2^order points on split arrays (real parts, imaginary parts).
IppStatus ippsFFTInitAlloc_C_64f(IppsFFTSpec_C_64f** spec, int order, int flag, int hint);
IppStatus ippsFFTFree_C_64f(IppsFFTSpec_C_64f* spec);
IppStatus ippsFFTGetBufSize_C_64f(const IppsFFTSpec_C_64f* spec, int* size);
IppStatus ippsFFTFwd_CToC_64f(const Ipp64f* srcRe, const Ipp64f* srcIm, Ipp64f* dstRe, Ipp64f* dstIm,
                              const IppsFFTSpec_C_64f* spec, Ipp8u* buffer);
IppStatus ippsFFTInv_CToC_64f(const Ipp64f* srcRe, const Ipp64f* srcIm, Ipp64f* dstRe, Ipp64f* dstIm,
                              const IppsFFTSpec_C_64f* spec, Ipp8u* buffer);
IppStatus ippsFFTInv_CToC_64f_I(Ipp64f* srcDstRe, Ipp64f* srcDstIm, const IppsFFTSpec_C_64f* spec,
                                Ipp8u* buffer);

// ---- filters ------------------------------------------------------------
struct IppsFIRState_64f;
struct IppsIIRState_64f;

// FIR: y[n] = sum_k taps[k] * x[n - k]; the delay line (tapsLen - 1 samples)
// starts at dlyLine (oldest first) or at zero, and is carried across calls.
IppStatus ippsFIRInitAlloc_64f(IppsFIRState_64f** state, const Ipp64f* taps, int tapsLen, const Ipp64f* dlyLine);
IppStatus ippsFIRFree_64f(IppsFIRState_64f* state);
IppStatus ippsFIR_64f(const Ipp64f* src, Ipp64f* dst, int numIters, IppsFIRState_64f* state);
IppStatus ippsFIR_64f_I(Ipp64f* srcDst, int numIters, IppsFIRState_64f* state);

// Cascade of numBq biquads; taps are six per section: b0 b1 b2 a0 a1 a2, with
// a0 != 0 (each section is normalised by its a0). dlyLine, when given, holds
// two values per section (the transposed direct form's state), else zeros.
IppStatus ippsIIRInitAlloc_BiQuad_64f(IppsIIRState_64f** state, const Ipp64f* taps, int numBq,
                                      const Ipp64f* dlyLine);
IppStatus ippsIIRFree_64f(IppsIIRState_64f* state);
IppStatus ippsIIR_64f(const Ipp64f* src, Ipp64f* dst, int len, IppsIIRState_64f* state);
IppStatus ippsIIR_64f_I(Ipp64f* srcDst, int len, IppsIIRState_64f* state);
// Ours, not the platform library's: the sections' steps with fused
// multiply-adds (host/ipp/biquad_step.h) instead of separately rounded
// products and sums, from the next call on.
IppStatus ippsIIRSetFusedSteps_64f(IppsIIRState_64f* state, bool fused);

// Median of the mask around every sample; samples beyond the ends count as
// copies of the first and last sample. An even mask is reduced by one (warning).
IppStatus ippsFilterMedian_64f(const Ipp64f* src, Ipp64f* dst, int len, int maskSize);

// ---- resampling by whole factors ----------------------------------------
// dst[k] = src[phase + k * factor]; *phase becomes the offset of the next
// kept sample in the following block, so blocks join seamlessly.
IppStatus ippsSampleDown_64f(const Ipp64f* src, int srcLen, Ipp64f* dst, int* dstLen, int factor, int* phase);
// dst (srcLen * factor values) is zero except dst[i * factor + phase] = src[i].
IppStatus ippsSampleUp_64f(const Ipp64f* src, int srcLen, Ipp64f* dst, int* dstLen, int factor, int* phase);

// ---- signal generation and single-frequency transform ------------------
// dst[n] = magn * cos(2 pi rFreq n + phase) (complex: magn * e^{j(...)});
// *phase is advanced by 2 pi rFreq len (reduced into [0, 2 pi)).
// rFreq must lie in [0, 0.5) for the real and [0, 1) for the complex form.
IppStatus ippsTone_Direct_64f(Ipp64f* dst, int len, Ipp64f magn, Ipp64f rFreq, Ipp64f* phase, IppHintAlgorithm hint);
IppStatus ippsTone_Direct_64fc(Ipp64fc* dst, int len, Ipp64f magn, Ipp64f rFreq, Ipp64f* phase,
                               IppHintAlgorithm hint);
// The DFT of src at one relative frequency rFreq in [0, 1): sum x[n] e^{-j 2 pi rFreq n}.
IppStatus ippsGoertz_64f(const Ipp64f* src, int len, Ipp64fc* val, Ipp64f rFreq);

// ---- vector arithmetic (64-bit floats) ----------------------------------
IppStatus ippsCopy_64f(const Ipp64f* src, Ipp64f* dst, int len);
IppStatus ippsMove_64f(const Ipp64f* src, Ipp64f* dst, int len);
IppStatus ippsZero_64f(Ipp64f* dst, int len);
IppStatus ippsSet_64f(Ipp64f val, Ipp64f* dst, int len);
IppStatus ippsAdd_64f(const Ipp64f* src1, const Ipp64f* src2, Ipp64f* dst, int len);
IppStatus ippsAdd_64f_I(const Ipp64f* src, Ipp64f* srcDst, int len);
IppStatus ippsAddC_64f(const Ipp64f* src, Ipp64f val, Ipp64f* dst, int len);
IppStatus ippsAddC_64f_I(Ipp64f val, Ipp64f* srcDst, int len);
IppStatus ippsSub_64f_I(const Ipp64f* src, Ipp64f* srcDst, int len);  // srcDst -= src
IppStatus ippsSubC_64f_I(Ipp64f val, Ipp64f* srcDst, int len);
IppStatus ippsMul_64f(const Ipp64f* src1, const Ipp64f* src2, Ipp64f* dst, int len);
IppStatus ippsMul_64f_I(const Ipp64f* src, Ipp64f* srcDst, int len);
IppStatus ippsMulC_64f(const Ipp64f* src, Ipp64f val, Ipp64f* dst, int len);
IppStatus ippsMulC_64f_I(Ipp64f val, Ipp64f* srcDst, int len);
IppStatus ippsDiv_64f_I(const Ipp64f* src, Ipp64f* srcDst, int len);  // srcDst /= src
IppStatus ippsDivC_64f(const Ipp64f* src, Ipp64f val, Ipp64f* dst, int len);  // val 0: ippStsDivByZeroErr
IppStatus ippsDivC_64f_I(Ipp64f val, Ipp64f* srcDst, int len);
IppStatus ippsSqr_64f(const Ipp64f* src, Ipp64f* dst, int len);
IppStatus ippsSqr_64f_I(Ipp64f* srcDst, int len);
IppStatus ippsSqrt_64f(const Ipp64f* src, Ipp64f* dst, int len);  // negative input: NaN there, warning
IppStatus ippsSqrt_64f_I(Ipp64f* srcDst, int len);
IppStatus ippsAbs_64f_I(Ipp64f* srcDst, int len);
IppStatus ippsThreshold_64f_I(Ipp64f* srcDst, int len, Ipp64f level, IppCmpOp relOp);  // ippCmpLess or ippCmpGreater
IppStatus ippsFlip_64f_I(Ipp64f* srcDst, int len);

// ---- statistics ---------------------------------------------------------
IppStatus ippsSum_64f(const Ipp64f* src, int len, Ipp64f* sum);
IppStatus ippsMean_64f(const Ipp64f* src, int len, Ipp64f* mean);
IppStatus ippsMin_64f(const Ipp64f* src, int len, Ipp64f* min);
IppStatus ippsMax_64f(const Ipp64f* src, int len, Ipp64f* max);
IppStatus ippsMinMax_64f(const Ipp64f* src, int len, Ipp64f* min, Ipp64f* max);
IppStatus ippsMaxIndx_64f(const Ipp64f* src, int len, Ipp64f* max, int* index);  // first maximum
IppStatus ippsDotProd_64f(const Ipp64f* src1, const Ipp64f* src2, int len, Ipp64f* dp);
IppStatus ippsNorm_L2_64f(const Ipp64f* src, int len, Ipp64f* norm);

// ---- split complex arrays -----------------------------------------------
IppStatus ippsMagnitude_64f(const Ipp64f* srcRe, const Ipp64f* srcIm, Ipp64f* dst, int len);
IppStatus ippsPhase_64f(const Ipp64f* srcRe, const Ipp64f* srcIm, Ipp64f* dst, int len);  // radians
IppStatus ippsPolarToCart_64f(const Ipp64f* srcMagn, const Ipp64f* srcPhase, Ipp64f* dstRe, Ipp64f* dstIm, int len);
IppStatus ippsPowerSpectr_64f(const Ipp64f* srcRe, const Ipp64f* srcIm, Ipp64f* dst, int len);

// ---- interleaved complex arrays -----------------------------------------
IppStatus ippsMagnitude_64fc(const Ipp64fc* src, Ipp64f* dst, int len);
IppStatus ippsPhase_64fc(const Ipp64fc* src, Ipp64f* dst, int len);
IppStatus ippsPowerSpectr_64fc(const Ipp64fc* src, Ipp64f* dst, int len);
IppStatus ippsConj_64fc_I(Ipp64fc* srcDst, int len);
IppStatus ippsMul_64fc(const Ipp64fc* src1, const Ipp64fc* src2, Ipp64fc* dst, int len);
IppStatus ippsMul_64fc_I(const Ipp64fc* src, Ipp64fc* srcDst, int len);
IppStatus ippsAdd_64fc_I(const Ipp64fc* src, Ipp64fc* srcDst, int len);
IppStatus ippsZero_64fc(Ipp64fc* dst, int len);
IppStatus ippsReal_64fc(const Ipp64fc* src, Ipp64f* dstRe, int len);
IppStatus ippsImag_64fc(const Ipp64fc* src, Ipp64f* dstIm, int len);
IppStatus ippsRealToCplx_64f(const Ipp64f* srcRe, const Ipp64f* srcIm, Ipp64fc* dst, int len);  // srcIm may be null
IppStatus ippsCplxToReal_64fc(const Ipp64fc* src, Ipp64f* dstRe, Ipp64f* dstIm, int len);

// ---- format helpers -----------------------------------------------------
IppStatus ippsConvert_64f32f(const Ipp64f* src, Ipp32f* dst, int len);
IppStatus ippsSwapBytes_16u(const Ipp16u* src, Ipp16u* dst, int len);
IppStatus ippsSwapBytes_16u_I(Ipp16u* srcDst, int len);
IppStatus ippsSwapBytes_32u(const Ipp32u* src, Ipp32u* dst, int len);
IppStatus ippsSwapBytes_32u_I(Ipp32u* srcDst, int len);
