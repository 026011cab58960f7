// Transforms on FFTW3. Plans are made with FFTW_ESTIMATE (no timing runs, so
// a new length costs microseconds, not seconds), once per length and layout,
// kept for the life of the process and shared by every spec. The FFTW
// planner is not thread-safe, so plan creation is serialised; executing a
// plan on new arrays is thread-safe.
//
// The real forward transform writes FFTW's r2c output straight into the
// caller's array: FFTW's half-complex array of N/2 + 1 complex values has
// exactly the packed CCS layout. A plan runs only on arrays with the SIMD
// alignment it was made for, so plans are kept per alignment of the caller's
// arrays; arrays that overlap go through aligned scratch space.
#include <fftw3.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <tuple>
#include <vector>

#include "host/ipp/ipps.h"

namespace {

constexpr int kMaxOrder = 27;
constexpr std::uint32_t kMagicFftR = 0x46465452;  // per spec type, to catch a wrong spec passed
constexpr std::uint32_t kMagicDftR = 0x44465452;
constexpr std::uint32_t kMagicFftC = 0x46465443;

enum PlanKind { kR2C, kC2R, kCplxFwd, kCplxInv };

std::mutex& plan_mutex() {
    static std::mutex m;
    return m;
}

// Plans live until the process ends: a handful of lengths is used per run.
struct PlanCache {
    std::map<std::tuple<int, int, int, int>, fftw_plan> plans;
    ~PlanCache() {
        for (auto& p : plans) fftw_destroy_plan(p.second);
        fftw_cleanup();
    }
};

// ain and aout: the SIMD alignment offsets (fftw_alignment_of) of the arrays
// the plan will run on; a plan only runs on arrays with the offsets it was
// made for.
fftw_plan get_plan(PlanKind kind, int n, int ain = 0, int aout = 0) {
    std::lock_guard<std::mutex> lock(plan_mutex());
    static PlanCache plan_cache;
    auto& cache = plan_cache.plans;
    auto key = std::make_tuple(static_cast<int>(kind), n, ain, aout);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    fftw_plan plan = nullptr;
    const unsigned flags = FFTW_ESTIMATE;
    const std::size_t nh = static_cast<std::size_t>(n) / 2 + 1;
    switch (kind) {
    case kR2C: {
        char* in = static_cast<char*>(fftw_malloc(sizeof(double) * n + 64));
        char* out = static_cast<char*>(fftw_malloc(sizeof(fftw_complex) * nh + 64));
        if (in && out)
            plan = fftw_plan_dft_r2c_1d(n, reinterpret_cast<double*>(in + ain),
                                        reinterpret_cast<fftw_complex*>(out + aout), flags);
        fftw_free(in);
        fftw_free(out);
        break;
    }
    case kC2R: {
        fftw_complex* in = fftw_alloc_complex(nh);
        double* out = fftw_alloc_real(n);
        if (in && out) plan = fftw_plan_dft_c2r_1d(n, in, out, flags | FFTW_DESTROY_INPUT);
        fftw_free(in);
        fftw_free(out);
        break;
    }
    case kCplxFwd:
    case kCplxInv: {
        fftw_complex* a = fftw_alloc_complex(static_cast<std::size_t>(n));
        if (a) plan = fftw_plan_dft_1d(n, a, a, kind == kCplxFwd ? FFTW_FORWARD : FFTW_BACKWARD, flags);
        fftw_free(a);
        break;
    }
    }
    if (plan) cache.emplace(key, plan);
    return plan;
}

int alignment_of(const void* p) { return fftw_alignment_of(const_cast<double*>(static_cast<const double*>(p))); }


// Scale factors of the forward and inverse transforms for a flag; false for
// an unknown flag.
bool scales_for(int flag, int n, double* fwd, double* inv) {
    switch (flag) {
    case IPP_FFT_DIV_FWD_BY_N: *fwd = 1.0 / n; *inv = 1.0; return true;
    case IPP_FFT_DIV_INV_BY_N: *fwd = 1.0; *inv = 1.0 / n; return true;
    case IPP_FFT_DIV_BY_SQRTN: *fwd = *inv = 1.0 / std::sqrt(static_cast<double>(n)); return true;
    case IPP_FFT_NODIV_BY_ANY: *fwd = *inv = 1.0; return true;
    default: return false;
    }
}

void scale(double* v, std::size_t count, double s) {
    if (s == 1.0) return;
    for (std::size_t i = 0; i < count; ++i) v[i] *= s;
}

// Aligned scratch space inside a caller's work buffer, or a temporary one.
class Scratch {
public:
    Scratch(Ipp8u* buffer, std::size_t doubles) {
        if (buffer) {
            auto addr = reinterpret_cast<std::uintptr_t>(buffer);
            p_ = reinterpret_cast<double*>((addr + 63) & ~static_cast<std::uintptr_t>(63));
        } else {
            own_ = fftw_alloc_real(doubles);
            p_ = own_;
        }
    }
    ~Scratch() { fftw_free(own_); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    double* get() const { return p_; }

private:
    double* own_ = nullptr;
    double* p_ = nullptr;
};

std::size_t scratch_bytes(std::size_t doubles) { return doubles * sizeof(double) + 64; }

}  // namespace

// ---- real transforms -----------------------------------------------------

struct RealSpecCore {
    std::uint32_t magic;
    int n;
    double fwdScale;
    double invScale;
    fftw_plan r2c;
    fftw_plan c2r;
};

struct IppsFFTSpec_R_64f {
    RealSpecCore core;
};
struct IppsDFTSpec_R_64f {
    RealSpecCore core;
};

namespace {

std::size_t real_scratch_doubles(int n) { return static_cast<std::size_t>(n) + 1 + 2 * (static_cast<std::size_t>(n) / 2 + 1); }

IppStatus init_real(RealSpecCore* core, std::uint32_t magic, int n, int flag) {
    double f = 1, i = 1;
    if (!scales_for(flag, n, &f, &i)) return ippStsFftFlagErr;
    fftw_plan r2c = get_plan(kR2C, n);
    fftw_plan c2r = get_plan(kC2R, n);
    if (!r2c || !c2r) return ippStsMemAllocErr;
    *core = RealSpecCore{magic, n, f, i, r2c, c2r};
    return ippStsNoErr;
}

IppStatus real_forward(const RealSpecCore* core, std::uint32_t magic, const Ipp64f* src, Ipp64f* dst, Ipp8u* buffer) {
    if (!core || !src || !dst) return ippStsNullPtrErr;
    if (core->magic != magic) return ippStsContextMatchErr;
    const int n = core->n;
    const std::size_t nh = static_cast<std::size_t>(n) / 2 + 1;
    const std::size_t out_count = 2 * nh;
    const double* s = src;
    double* d = dst;
    // Arrays that overlap (in place) go through scratch space; others run on
    // the plan made for their alignment.
    const auto s0 = reinterpret_cast<std::uintptr_t>(src), d0 = reinterpret_cast<std::uintptr_t>(dst);
    const bool overlap = d0 < s0 + sizeof(double) * n && s0 < d0 + sizeof(double) * out_count;
    fftw_plan direct = nullptr;
    if (!overlap) {
        const int ain = alignment_of(src), aout = alignment_of(dst);
        direct = (ain == 0 && aout == 0) ? core->r2c : get_plan(kR2C, n, ain, aout);
    }
    if (!direct) {
        Scratch scratch(buffer, real_scratch_doubles(n));
        if (!scratch.get()) return ippStsMemAllocErr;
        double* in = scratch.get();
        double* out = in + n + (n % 2);  // keep the complex part 16-byte aligned
        std::memcpy(in, src, sizeof(double) * n);
        fftw_execute_dft_r2c(core->r2c, in, reinterpret_cast<fftw_complex*>(out));
        std::memcpy(dst, out, sizeof(double) * out_count);
        scale(dst, out_count, core->fwdScale);
        return ippStsNoErr;
    }
    fftw_execute_dft_r2c(direct, const_cast<double*>(s), reinterpret_cast<fftw_complex*>(d));
    scale(dst, out_count, core->fwdScale);
    return ippStsNoErr;
}

IppStatus real_inverse(const RealSpecCore* core, std::uint32_t magic, const Ipp64f* src, Ipp64f* dst, Ipp8u* buffer) {
    if (!core || !src || !dst) return ippStsNullPtrErr;
    if (core->magic != magic) return ippStsContextMatchErr;
    const int n = core->n;
    const std::size_t nh = static_cast<std::size_t>(n) / 2 + 1;
    const std::size_t in_count = 2 * nh;
    // c2r destroys its input: always work on a copy of the packed spectrum.
    Scratch scratch(buffer, real_scratch_doubles(n));
    if (!scratch.get()) return ippStsMemAllocErr;
    double* cin = scratch.get();
    double* rout = cin + 2 * nh;
    std::memcpy(cin, src, sizeof(double) * in_count);
    fftw_execute_dft_c2r(core->c2r, reinterpret_cast<fftw_complex*>(cin), rout);
    std::memcpy(dst, rout, sizeof(double) * n);
    scale(dst, n, core->invScale);
    return ippStsNoErr;
}

}  // namespace

IppStatus ippsFFTInitAlloc_R_64f(IppsFFTSpec_R_64f** spec, int order, int flag, int hint) {
    (void)hint;
    if (!spec) return ippStsNullPtrErr;
    *spec = nullptr;
    if (order < 0 || order > kMaxOrder) return ippStsFftOrderErr;
    auto* s = new (std::nothrow) IppsFFTSpec_R_64f;
    if (!s) return ippStsMemAllocErr;
    IppStatus st = init_real(&s->core, kMagicFftR, 1 << order, flag);
    if (st != ippStsNoErr) {
        delete s;
        return st;
    }
    *spec = s;
    return ippStsNoErr;
}

IppStatus ippsFFTFree_R_64f(IppsFFTSpec_R_64f* spec) {
    if (!spec) return ippStsNullPtrErr;
    if (spec->core.magic != kMagicFftR) return ippStsContextMatchErr;
    spec->core.magic = 0;
    delete spec;
    return ippStsNoErr;
}

IppStatus ippsFFTGetBufSize_R_64f(const IppsFFTSpec_R_64f* spec, int* size) {
    if (!spec || !size) return ippStsNullPtrErr;
    if (spec->core.magic != kMagicFftR) return ippStsContextMatchErr;
    *size = static_cast<int>(scratch_bytes(real_scratch_doubles(spec->core.n)));
    return ippStsNoErr;
}

IppStatus ippsFFTFwd_RToCCS_64f(const Ipp64f* src, Ipp64f* dst, const IppsFFTSpec_R_64f* spec, Ipp8u* buffer) {
    return real_forward(spec ? &spec->core : nullptr, kMagicFftR, src, dst, buffer);
}

IppStatus ippsFFTInv_CCSToR_64f(const Ipp64f* src, Ipp64f* dst, const IppsFFTSpec_R_64f* spec, Ipp8u* buffer) {
    return real_inverse(spec ? &spec->core : nullptr, kMagicFftR, src, dst, buffer);
}

IppStatus ippsDFTInitAlloc_R_64f(IppsDFTSpec_R_64f** spec, int length, int flag, int hint) {
    (void)hint;
    if (!spec) return ippStsNullPtrErr;
    *spec = nullptr;
    if (length < 1 || length > (1 << kMaxOrder)) return ippStsSizeErr;
    auto* s = new (std::nothrow) IppsDFTSpec_R_64f;
    if (!s) return ippStsMemAllocErr;
    IppStatus st = init_real(&s->core, kMagicDftR, length, flag);
    if (st != ippStsNoErr) {
        delete s;
        return st;
    }
    *spec = s;
    return ippStsNoErr;
}

IppStatus ippsDFTFree_R_64f(IppsDFTSpec_R_64f* spec) {
    if (!spec) return ippStsNullPtrErr;
    if (spec->core.magic != kMagicDftR) return ippStsContextMatchErr;
    spec->core.magic = 0;
    delete spec;
    return ippStsNoErr;
}

IppStatus ippsDFTGetBufSize_R_64f(const IppsDFTSpec_R_64f* spec, int* size) {
    if (!spec || !size) return ippStsNullPtrErr;
    if (spec->core.magic != kMagicDftR) return ippStsContextMatchErr;
    *size = static_cast<int>(scratch_bytes(real_scratch_doubles(spec->core.n)));
    return ippStsNoErr;
}

IppStatus ippsDFTFwd_RToCCS_64f(const Ipp64f* src, Ipp64f* dst, const IppsDFTSpec_R_64f* spec, Ipp8u* buffer) {
    return real_forward(spec ? &spec->core : nullptr, kMagicDftR, src, dst, buffer);
}

IppStatus ippsDFTInv_CCSToR_64f(const Ipp64f* src, Ipp64f* dst, const IppsDFTSpec_R_64f* spec, Ipp8u* buffer) {
    return real_inverse(spec ? &spec->core : nullptr, kMagicDftR, src, dst, buffer);
}

// ---- complex split transforms -------------------------------------------

struct IppsFFTSpec_C_64f {
    std::uint32_t magic;
    int n;
    double fwdScale;
    double invScale;
    fftw_plan fwd;
    fftw_plan inv;
};

namespace {

// FFTW's split-array plans are bound to the distance between the real and the
// imaginary array they were made with, so the split arrays are interleaved
// into aligned scratch space and transformed there in place.
IppStatus split_transform(const IppsFFTSpec_C_64f* spec, const double* ri, const double* ii, double* ro, double* io,
                          bool inverse, Ipp8u* buffer) {
    if (!spec || !ri || !ii || !ro || !io) return ippStsNullPtrErr;
    if (spec->magic != kMagicFftC) return ippStsContextMatchErr;
    const std::size_t n = static_cast<std::size_t>(spec->n);
    Scratch scratch(buffer, 2 * n);
    if (!scratch.get()) return ippStsMemAllocErr;
    double* z = scratch.get();
    for (std::size_t i = 0; i < n; ++i) {
        z[2 * i] = ri[i];
        z[2 * i + 1] = ii[i];
    }
    auto* c = reinterpret_cast<fftw_complex*>(z);
    fftw_execute_dft(inverse ? spec->inv : spec->fwd, c, c);
    const double s = inverse ? spec->invScale : spec->fwdScale;
    for (std::size_t i = 0; i < n; ++i) {
        ro[i] = z[2 * i] * s;
        io[i] = z[2 * i + 1] * s;
    }
    return ippStsNoErr;
}

}  // namespace

IppStatus ippsFFTInitAlloc_C_64f(IppsFFTSpec_C_64f** spec, int order, int flag, int hint) {
    (void)hint;
    if (!spec) return ippStsNullPtrErr;
    *spec = nullptr;
    if (order < 0 || order > kMaxOrder) return ippStsFftOrderErr;
    const int n = 1 << order;
    double f = 1, i = 1;
    if (!scales_for(flag, n, &f, &i)) return ippStsFftFlagErr;
    fftw_plan fwd = get_plan(kCplxFwd, n);
    fftw_plan inv = get_plan(kCplxInv, n);
    if (!fwd || !inv) return ippStsMemAllocErr;
    auto* s = new (std::nothrow) IppsFFTSpec_C_64f{kMagicFftC, n, f, i, fwd, inv};
    if (!s) return ippStsMemAllocErr;
    *spec = s;
    return ippStsNoErr;
}

IppStatus ippsFFTFree_C_64f(IppsFFTSpec_C_64f* spec) {
    if (!spec) return ippStsNullPtrErr;
    if (spec->magic != kMagicFftC) return ippStsContextMatchErr;
    spec->magic = 0;
    delete spec;
    return ippStsNoErr;
}

IppStatus ippsFFTGetBufSize_C_64f(const IppsFFTSpec_C_64f* spec, int* size) {
    if (!spec || !size) return ippStsNullPtrErr;
    if (spec->magic != kMagicFftC) return ippStsContextMatchErr;
    *size = static_cast<int>(scratch_bytes(2 * static_cast<std::size_t>(spec->n)));
    return ippStsNoErr;
}

IppStatus ippsFFTFwd_CToC_64f(const Ipp64f* srcRe, const Ipp64f* srcIm, Ipp64f* dstRe, Ipp64f* dstIm,
                              const IppsFFTSpec_C_64f* spec, Ipp8u* buffer) {
    return split_transform(spec, srcRe, srcIm, dstRe, dstIm, false, buffer);
}

IppStatus ippsFFTInv_CToC_64f(const Ipp64f* srcRe, const Ipp64f* srcIm, Ipp64f* dstRe, Ipp64f* dstIm,
                              const IppsFFTSpec_C_64f* spec, Ipp8u* buffer) {
    return split_transform(spec, srcRe, srcIm, dstRe, dstIm, true, buffer);
}

IppStatus ippsFFTInv_CToC_64f_I(Ipp64f* srcDstRe, Ipp64f* srcDstIm, const IppsFFTSpec_C_64f* spec, Ipp8u* buffer) {
    return split_transform(spec, srcDstRe, srcDstIm, srcDstRe, srcDstIm, true, buffer);
}
