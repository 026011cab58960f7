#include "dsp/fir_decimator.h"

#include <algorithm>
#include <cstring>

// The sums below must round exactly like the plain loop: no fused
// multiply-add (the library is built with -ffp-contract=off, see
// dsp/CMakeLists.txt), one multiply and one add per tap, taps in order.

namespace {

using V2 = double __attribute__((vector_size(16)));
using V4 = double __attribute__((vector_size(32)));
using V8 = double __attribute__((vector_size(64)));

#define K2_INLINE inline __attribute__((always_inline))

// Outputs at..at + NV * lanes - 1 of the phase arrays: out[i] = sum over
// taps j, in order, of rev[j] * phase[j mod k][at + i + j / k]. K is the
// factor when known at compile time (0: use k).
template <class V, int NV, int K>
K2_INLINE void dot_group(const double* const* ph, std::size_t at, const double* rev, int taps, int k, double* out) {
    constexpr int W = sizeof(V) / sizeof(double);
    const int kk = K > 0 ? K : k;
    V acc[NV];
    for (int v = 0; v < NV; ++v) acc[v] = V{};
    int j = 0;
    std::size_t off = at;
    for (; j + kk <= taps; j += kk, ++off) {
        for (int r = 0; r < kk; ++r) {
            const double h = rev[j + r];
            const double* p = ph[r] + off;
            for (int v = 0; v < NV; ++v) {
                V x;
                __builtin_memcpy(&x, p + v * W, sizeof x);
                acc[v] += h * x;
            }
        }
    }
    for (int r = 0; j < taps; ++j, ++r) {
        const double h = rev[j];
        const double* p = ph[r] + off;
        for (int v = 0; v < NV; ++v) {
            V x;
            __builtin_memcpy(&x, p + v * W, sizeof x);
            acc[v] += h * x;
        }
    }
    for (int v = 0; v < NV; ++v) __builtin_memcpy(out + v * W, &acc[v], sizeof acc[v]);
}

// The outputs one at a time, for the few that do not fill a group.
template <int K>
K2_INLINE void dot_one(const double* const* ph, std::size_t at, const double* rev, int taps, int k, double* out) {
    const int kk = K > 0 ? K : k;
    double acc = 0.0;
    for (int j = 0; j < taps; ++j) acc += rev[j] * ph[j % kk][at + static_cast<std::size_t>(j / kk)];
    *out = acc;
}

template <class V, int NV, int K>
K2_INLINE void run(const double* const* ph, std::size_t count, const double* rev, int taps, int k, double* dst) {
    constexpr std::size_t group = NV * (sizeof(V) / sizeof(double));
    constexpr std::size_t lanes = sizeof(V) / sizeof(double);
    std::size_t i = 0;
    for (; i + group <= count; i += group) dot_group<V, NV, K>(ph, i, rev, taps, k, dst + i);
    for (; i + lanes <= count; i += lanes) dot_group<V, 1, K>(ph, i, rev, taps, k, dst + i);
    for (; i < count; ++i) dot_one<K>(ph, i, rev, taps, k, dst + i);
}

template <class V, int NV>
K2_INLINE void run_factor(const double* const* ph, std::size_t count, const double* rev, int taps, int k,
                          double* dst) {
    switch (k) {
        case 2: run<V, NV, 2>(ph, count, rev, taps, k, dst); break;
        case 3: run<V, NV, 3>(ph, count, rev, taps, k, dst); break;
        default: run<V, NV, 0>(ph, count, rev, taps, k, dst); break;
    }
}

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

void kernel_generic(const double* const* ph, std::size_t count, const double* rev, int taps, int k, double* dst) {
    run_factor<V2, 4>(ph, count, rev, taps, k, dst);
}

#if defined(__x86_64__)
__attribute__((target("avx"))) void kernel_avx(const double* const* ph, std::size_t count, const double* rev, int taps,
                                               int k, double* dst) {
    run_factor<V4, 6>(ph, count, rev, taps, k, dst);
}

__attribute__((target("avx512f"))) void kernel_avx512(const double* const* ph, std::size_t count, const double* rev,
                                                      int taps, int k, double* dst) {
    run_factor<V8, 8>(ph, count, rev, taps, k, dst);
}

__attribute__((target("avx512f"))) void split_avx512(const double* x, std::size_t pairs, double* p0, double* p1) {
    split_pairs(x, pairs, p0, p1);
}
#endif

Split pick_split() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return split_avx512;
#endif
    return split_generic;
}

Kernel pick_kernel() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return kernel_avx512;
    if (__builtin_cpu_supports("avx")) return kernel_avx;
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
