#include "dsp/fir_decimator.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// Each output is the fused multiply-add chain of the plain filter (one
// rounding per tap, taps in order); the library is built with
// -ffp-contract=off so that no other operation is fused behind our back.

#define K2_INLINE inline __attribute__((always_inline))

namespace {

using Kernel = void (*)(const double* const*, std::size_t, const double*, int, int, double*);
using Split = void (*)(const double*, std::size_t, double*, double*);

// Pairs of samples into the two phases of a 2:1 decimator.
K2_INLINE void split_pairs(const double* x, std::size_t pairs, double* p0, double* p1) {
    for (std::size_t q = 0; q < pairs; ++q) {
        p0[q] = x[2 * q];
        p1[q] = x[2 * q + 1];
    }
}

void split_generic(const double* x, std::size_t pairs, double* p0, double* p1) { split_pairs(x, pairs, p0, p1); }

// One output: the plain chain of fused multiply-adds. Inlined into the
// vector kernels for the few outputs that do not fill a vector, where the
// fma is an instruction; here the library's exact fma.
K2_INLINE void dot_one(const double* const* ph, std::size_t at, const double* rev, int taps, int k, double* out) {
    double acc = 0.0;
    for (int j = 0; j < taps; ++j) acc = __builtin_fma(rev[j], ph[j % k][at + static_cast<std::size_t>(j / k)], acc);
    *out = acc;
}

// Without fused multiply-add in hardware: one output at a time.
void kernel_generic(const double* const* ph, std::size_t count, const double* rev, int taps, int k, double* dst) {
    for (std::size_t i = 0; i < count; ++i) dot_one(ph, i, rev, taps, k, dst + i);
}

#if defined(__x86_64__)
#pragma GCC push_options
#pragma GCC target("avx512f,fma")
namespace fir_avx512 {
using V = __m512d;
constexpr int W = 8;
constexpr int kGroup = 8;
K2_INLINE V zero() { return _mm512_setzero_pd(); }
K2_INLINE V load(const double* p) { return _mm512_loadu_pd(p); }
K2_INLINE void store(double* p, V v) { _mm512_storeu_pd(p, v); }
K2_INLINE V fmadd(double h, V x, V acc) { return _mm512_fmadd_pd(_mm512_set1_pd(h), x, acc); }
#include "dsp/fir_decimator_dot.inc"
void split(const double* x, std::size_t pairs, double* p0, double* p1) { split_pairs(x, pairs, p0, p1); }
}  // namespace fir_avx512
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx2,fma")
namespace fir_avx2 {
using V = __m256d;
constexpr int W = 4;
constexpr int kGroup = 6;
K2_INLINE V zero() { return _mm256_setzero_pd(); }
K2_INLINE V load(const double* p) { return _mm256_loadu_pd(p); }
K2_INLINE void store(double* p, V v) { _mm256_storeu_pd(p, v); }
K2_INLINE V fmadd(double h, V x, V acc) { return _mm256_fmadd_pd(_mm256_set1_pd(h), x, acc); }
#include "dsp/fir_decimator_dot.inc"
}  // namespace fir_avx2
#pragma GCC pop_options
#endif

Split pick_split() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("fma")) return fir_avx512::split;
#endif
    return split_generic;
}

Kernel pick_kernel() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("fma")) {
        if (__builtin_cpu_supports("avx512f")) return fir_avx512::dot;
        if (__builtin_cpu_supports("avx2")) return fir_avx2::dot;
    }
#endif
    return kernel_generic;
}

}  // namespace

bool FirDecimator::Init(const double* taps, int tapsLen, int factor) {
    rev_.clear();
    phases_.clear();
    capacity_ = 0;
    factor_ = 0;
    if (!taps || tapsLen < 1 || factor < 1) return false;
    rev_.assign(taps, taps + tapsLen);
    std::reverse(rev_.begin(), rev_.end());
    factor_ = factor;
    phases_.resize(static_cast<std::size_t>(factor));
    Reset();
    return true;
}

void FirDecimator::Reserve(std::size_t perPhase) {
    if (perPhase <= capacity_) return;
    const std::size_t grown = std::max(perPhase, capacity_ + capacity_ / 2);
    for (auto& p : phases_) {
        auto fresh = std::make_unique<double[]>(grown);  // zeros, once per growth
        if (p) std::memcpy(fresh.get(), p.get(), sizeof(double) * capacity_);
        p = std::move(fresh);
    }
    capacity_ = grown;
}

void FirDecimator::Reset() {
    if (factor_ < 1) return;
    const std::int64_t k = factor_;
    const std::int64_t zeros = static_cast<std::int64_t>(rev_.size()) - 1;
    Reserve(static_cast<std::size_t>(zeros / k + 1));
    for (auto& p : phases_) std::fill(p.get(), p.get() + capacity_, 0.0);
    streamLength_ = zeros;  // the delay line's zeros are in the phases already
    base_ = 0;
    nextOutput_ = 0;
}

int FirDecimator::Process(const double* src, int n, double* dst) {
    if (factor_ < 1 || !src || !dst || n < 1) return 0;
    // Pieces small enough that the phases stay in the first-level cache
    // between the split and the dot products.
    constexpr int kPiece = 1024;
    int produced = 0;
    for (int at = 0; at < n; at += kPiece) produced += ProcessPiece(src + at, std::min(kPiece, n - at), dst + produced);
    return produced;
}

int FirDecimator::ProcessPiece(const double* src, int n, double* dst) {
    const std::int64_t k = factor_;
    const std::int64_t taps = static_cast<std::int64_t>(rev_.size());
    const std::int64_t end = streamLength_ + n;
    Reserve(static_cast<std::size_t>(end / k - base_ + 1));

    // Split the block into the phases; samples no output needs any more
    // (before base_ * k, only when taps < factor) are skipped.
    std::int64_t t = std::min(std::max(streamLength_, base_ * k), end);
    const double* x = src + (t - streamLength_);
    std::size_t q = static_cast<std::size_t>(t / k - base_);
    int r = static_cast<int>(t % k);
    if (k == 2) {
        double* p0 = phases_[0].get();
        double* p1 = phases_[1].get();
        if (r == 1 && t < end) {
            p1[q++] = *x++;
            ++t;
            r = 0;
        }
        static const Split split = pick_split();  // once, thread-safe
        const std::size_t pairs = static_cast<std::size_t>((end - t) / 2);
        split(x, pairs, p0 + q, p1 + q);
        t += 2 * static_cast<std::int64_t>(pairs);
        x += 2 * pairs;
        q += pairs;
        if (t < end) p0[q] = *x;
    } else {
        for (; t < end; ++t, ++x) {
            phases_[static_cast<std::size_t>(r)][q] = *x;
            if (++r == k) {
                r = 0;
                ++q;
            }
        }
    }
    streamLength_ = end;

    int produced = 0;
    if (streamLength_ >= taps) {
        const std::int64_t last = (streamLength_ - taps) / k;
        if (last >= nextOutput_) {
            const std::size_t count = static_cast<std::size_t>(last - nextOutput_ + 1);
            double* ph[3];
            std::vector<double*> many;
            double* const* pointers = ph;
            if (k <= 3) {
                for (std::int64_t i = 0; i < k; ++i)
                    ph[i] = phases_[static_cast<std::size_t>(i)].get() + (nextOutput_ - base_);
            } else {
                many.resize(static_cast<std::size_t>(k));
                for (std::int64_t i = 0; i < k; ++i)
                    many[static_cast<std::size_t>(i)] = phases_[static_cast<std::size_t>(i)].get() + (nextOutput_ - base_);
                pointers = many.data();
            }
            static const Kernel kernel = pick_kernel();  // once, thread-safe
            kernel(pointers, count, rev_.data(), static_cast<int>(taps), factor_, dst);
            nextOutput_ = last + 1;
            produced = static_cast<int>(count);
        }
    }

    // Keep only what the next outputs need: phase samples from nextOutput_ on.
    const std::int64_t shift = nextOutput_ - base_;
    if (shift > 0) {
        for (std::int64_t i = 0; i < k; ++i) {
            // Phase i holds stream samples q * k + i for q in [base_, held).
            const std::int64_t held = streamLength_ > i ? (streamLength_ - i + k - 1) / k : 0;
            const std::int64_t keep = held - nextOutput_;
            double* p = phases_[static_cast<std::size_t>(i)].get();
            if (keep > 0) std::memmove(p, p + shift, sizeof(double) * static_cast<std::size_t>(keep));
        }
        base_ = nextOutput_;
    }
    return produced;
}
