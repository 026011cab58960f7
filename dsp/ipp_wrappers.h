// Owning wrappers of the signal-processing library's stateful objects: real
// DFT/FFT setups, the complex split FFT, the length-keyed transform
// front ends, the work buffer and the FIR/IIR filter states.
//
// Real spectra are in the packed CCS form: N + 2 doubles (Re0, Im0 = 0, Re1,
// Im1, ..., Re N/2, Im N/2 = 0); the forward transform is divided by N, the
// inverse is not scaled. The caller gives RealTransform and ComplexTransform
// the sign of the phases on every call (PhaseSign: the instrument's "angles
// counting" conjugates every spectrum); they read no settings.
//
// Each object belongs to one processor or channel and is used by one thread.
#pragma once

#include <memory>

#include "host/ipp/biquad_step.h"
#include "host/ipp/ipps.h"

// The sign of the phases of a transform's spectra: Reversed gives the complex
// conjugate of the library's result, so that every phase reads with the
// opposite sign.
enum class PhaseSign { Library, Reversed };

// The largest m with 2^m <= n (at most 32); -1 for n < 1.
int log2_floor(long long n);

// A zero-filled byte block from the library allocator (null for size 0).
class IppBuffer {
public:
    IppBuffer() = default;
    ~IppBuffer() { Release(); }
    IppBuffer(const IppBuffer&) = delete;
    IppBuffer& operator=(const IppBuffer&) = delete;

    // A new zero-filled block of `size` bytes; the old one is released after
    // the new one is obtained. False when the memory cannot be had.
    bool Resize(int size);
    void Release();
    Ipp8u* Get() const { return data_; }
    int Size() const { return size_; }

private:
    Ipp8u* data_ = nullptr;
    int size_ = 0;
};

// A real forward transform of one length.
class IppSpec {
public:
    virtual ~IppSpec() = default;
    // dst must hold N + 2 doubles. True on library status 0.
    virtual bool Forward(const double* src, double* dst) = 0;
};

class IppDftR : public IppSpec {
public:
    IppDftR() = default;
    // flag: the library's normalisation (default: forward divided by N).
    explicit IppDftR(int n, int flag = IPP_FFT_DIV_FWD_BY_N) { Init(n, flag); }
    ~IppDftR() override { Free(); }
    IppDftR(const IppDftR&) = delete;
    IppDftR& operator=(const IppDftR&) = delete;

    void Init(int n, int flag = IPP_FFT_DIV_FWD_BY_N);
    bool Forward(const double* src, double* dst) override;
    bool IsValid() const { return spec_ != nullptr; }

private:
    void Free();
    IppsDFTSpec_R_64f* spec_ = nullptr;
    IppBuffer buffer_;
};

class IppFftR : public IppSpec {
public:
    IppFftR() = default;
    explicit IppFftR(int order, int flag = IPP_FFT_DIV_FWD_BY_N) { Init(order, flag); }
    ~IppFftR() override { Free(); }
    IppFftR(const IppFftR&) = delete;
    IppFftR& operator=(const IppFftR&) = delete;

    void Init(int order, int flag = IPP_FFT_DIV_FWD_BY_N);
    bool Forward(const double* src, double* dst) override;
    bool IsValid() const { return spec_ != nullptr; }

private:
    void Free();
    IppsFFTSpec_R_64f* spec_ = nullptr;
    IppBuffer buffer_;
};

// Complex FFT of 2^order points on four separate arrays.
class IppFftC {
public:
    IppFftC() = default;
    ~IppFftC() { Free(); }
    IppFftC(const IppFftC&) = delete;
    IppFftC& operator=(const IppFftC&) = delete;

    void Init(int order);
    void Free();
    bool Forward(const double* srcRe, const double* srcIm, double* dstRe, double* dstIm);
    bool Inverse(const double* srcRe, const double* srcIm, double* dstRe, double* dstIm);
    bool InverseInPlace(double* re, double* im);
    bool IsValid() const { return spec_ != nullptr; }

private:
    IppsFFTSpec_C_64f* spec_ = nullptr;
    IppBuffer buffer_;
};

// Real forward transform that rebuilds its spec when the length changes: an
// FFT for powers of two, a DFT for any other length. The library's transform
// is left unscaled; the division by N and the sign of the phases are applied
// in one pass over the spectrum (the same values as dividing, then
// conjugating).
class RealTransform {
public:
    RealTransform() = default;
    RealTransform(const RealTransform&) = delete;
    RealTransform& operator=(const RealTransform&) = delete;

    // dst must hold n + 2 doubles. False for n < 1 or a failed library call.
    bool Forward(const double* src, double* dst, int n, PhaseSign sign);
    // The same spectrum from an input already divided by n (a window's pass
    // did it, WindowTable::ApplyDivided): no pass over the spectrum but the
    // sign's. Only for power-of-two n (DividesExactly), where dividing first
    // gives the same values; false for any other n.
    bool ForwardPredivided(const double* src, double* dst, int n, PhaseSign sign);
    static bool DividesExactly(int n) { return n > 0 && (n & (n - 1)) == 0; }
    void Resize(int n);
    int Length() const { return length_; }
    // For tests: whether the held spec is an FFT (false for a DFT or none).
    bool UsesFft() const;
    const IppSpec* Spec() const { return spec_.get(); }

private:
    int length_ = 0;
    std::unique_ptr<IppSpec> spec_;
};

// Complex transform over 2^log2_floor(count) points; callers pass powers of two.
class ComplexTransform {
public:
    ComplexTransform() = default;
    ComplexTransform(const ComplexTransform&) = delete;
    ComplexTransform& operator=(const ComplexTransform&) = delete;

    // Reversed conjugates the forward transform's output and the inverse
    // transform's input, so a round trip with one sign returns the signal.
    bool Forward(const double* srcRe, const double* srcIm, double* dstRe, double* dstIm, int count,
                 PhaseSign sign);
    bool InverseInPlace(double* re, double* im, int count, PhaseSign sign);
    void Resize(int count);
    int Order() const { return order_; }

private:
    int count_ = 0;
    int order_ = -1;
    IppFftC fft_;
};

class FirFilter {
public:
    FirFilter() = default;
    ~FirFilter() { Free(); }
    FirFilter(const FirFilter&) = delete;
    FirFilter& operator=(const FirFilter&) = delete;

    // Taps in direct order; the delay line starts at zero and is carried
    // across calls.
    void Init(const double* taps, int tapsLen);
    bool Filter(const double* src, double* dst, int n);
    bool FilterInPlace(double* v, int n);
    void Free();
    bool IsValid() const { return state_ != nullptr; }

private:
    IppsFIRState_64f* state_ = nullptr;
};

class IirFilter {
public:
    IirFilter() = default;
    ~IirFilter() { Free(); }
    IirFilter(const IirFilter&) = delete;
    IirFilter& operator=(const IirFilter&) = delete;

    // Six taps per section: b0 b1 b2 a0 a1 a2; the delay line starts at zero.
    void InitBiquad(const double* taps, int sections, host::BiquadRounding rounding = host::BiquadRounding::kPlain);
    bool Filter(const double* src, double* dst, int n);
    bool FilterInPlace(double* v, int n);
    bool FilterOne(const double* src, double* dst);
    void Free();
    bool IsValid() const { return state_ != nullptr; }

private:
    IppsIIRState_64f* state_ = nullptr;
};
