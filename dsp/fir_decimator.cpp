#include "dsp/fir_decimator.h"

#include <algorithm>
#include <cstring>

#include "host/simd.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// Each output is the fused multiply-add chain of the plain filter (one
// rounding per tap, taps in order); the library is built with
// -ffp-contract=off so that no other operation is fused behind our back.

namespace {

using Kernel = void (*)(const double* const*, std::size_t, const double*, int, int, double*);
using LanesKernel = bool (*)(const double* const* const*, std::size_t, const double*, int, int, double* const*);
// Pieces small enough that the phases stay in the first-level cache between
// the split and the dot products. Four lanes cannot stay there anyway; their
// pieces are longer, so that fewer of the lanes' kernel's groups are dropped.
// (Four 2:1 lanes in step take neither: their kernel splits as it goes.)
constexpr int kPiece = 1024;
constexpr int kLanesPiece = 2048;
// Room after each phase: the lanes' kernel reads up to 8 doubles past the
// last sample an output needs (they reach only dropped groups).
constexpr std::size_t kReadPast = 16;
using Split = void (*)(const double*, std::size_t, double*, double*);
// Samples per phase the split lanes' kernel keeps in its window: four lanes'
// two phases, about 18 KiB, stay in the first-level cache beside the blocks
// read.
constexpr std::size_t kWindow = 256;

// Four 2:1 decimators in the same state (the same stream length and next
// output), one block of n samples each, not yet split.
struct SplitJob {
    double* phase[4][2];     // each lane's phases, from the decimator's base_ (the kept samples on return)
    const double* src[4];    // the blocks
    std::size_t n;           // samples in each block
    std::size_t held[2];     // samples in each phase before the block
    std::size_t first;       // phase index of the first output
    std::size_t count;       // outputs ready after the block
    const double* rev;
    int taps;
    double* const* dst;
    std::size_t kept[2] = {0, 0};  // out: samples each phase keeps, from its start
};
using SplitLanesKernel = bool (*)(SplitJob&);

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

// Four decimators with the same taps, B blocks of W taps per phase (the
// longest phase has more than W (B - 1) taps). Output groups of W outputs
// move through the phases' samples: at chunk c (samples c W ... c W + 2 W -
// 2 of each phase) the groups c - B + 1 ... c are under way, group c - b at
// its taps b W ... b W + W - 1, so each vector of samples loaded serves B
// groups and each tap's broadcast the four decimators. Every output still
// gets its taps in order, oldest input first (tap t * K + r at chunk t / W,
// shift t % W, phase r). The groups before the first and after the last
// read the samples around them and are dropped; the phases have room for
// those reads.
//
// Src gives the phases: before(c) is called ahead of chunk c, at(l, r, c)
// points at chunk c's first sample of phase r of lane l, and start(l, i, p)
// sets p to lane l's phases at output i (for the outputs after the last
// full group).
// L lanes at a time (L B sums in registers): four, or two where four
// lanes' sums of B blocks would not leave room for the samples.
constexpr int kLanes = 4;
template <int B, int K, class Src, int L = kLanes>
K2_INLINE void ring_over(Src& src, std::size_t count, const double* rev, int taps, double* const* dst) {
    const std::size_t groups = count / W;
    int lastShifts[K];  // taps of phase r in the last block
    for (int r = 0; r < K; ++r) lastShifts[r] = (taps - r + K - 1) / K - W * (B - 1);
    V acc[L][B];
    for (auto& lane : acc)
        for (V& a : lane) a = zero();
    const std::size_t chunks = groups + B - 1;
    // U = c mod B, so that group g's accumulator is slot g mod B.
    auto chunk = [&]<int U>(std::integral_constant<int, U>, std::size_t c) K2_INLINE_LAMBDA {
        src.before(c);
        const double* p[L][K];
        for (int l = 0; l < L; ++l)
            for (int r = 0; r < K; ++r) p[l][r] = src.at(l, r, c);
        for (int s = 0; s < W; ++s) {
            const double* h = rev + s * K;
            for (int r = 0; r < K; ++r) {
                V x[L];
                for (int l = 0; l < L; ++l) x[l] = load(p[l][r] + s);
#pragma GCC unroll 8
                for (int b = B - 1; b >= 0; --b) {
                    if (b == B - 1 && s >= lastShifts[r]) continue;
                    const int slot = ((U - b) % B + B) % B;
                    const double tap = h[b * W * K + r];
                    for (int l = 0; l < L; ++l) acc[l][slot] = fmadd(tap, x[l], acc[l][slot]);
                }
            }
        }
        // Group c - B + 1 is complete; its slot starts group c + 1.
        constexpr int done = (U + 1) % B;
        if (c + 1 >= B && c + 1 - B < groups)
            for (int l = 0; l < L; ++l) store(dst[l] + (c + 1 - B) * W, acc[l][done]);
        for (int l = 0; l < L; ++l) acc[l][done] = zero();
    };
    auto chunks_from = [&]<int... U>(std::integer_sequence<int, U...>, std::size_t c0) K2_INLINE_LAMBDA {
        ((c0 + U < chunks ? chunk(std::integral_constant<int, U>{}, c0 + U) : void()), ...);
    };
    for (std::size_t c0 = 0; c0 < chunks; c0 += B) chunks_from(std::make_integer_sequence<int, B>{}, c0);
    const std::size_t tail = groups * W;
    for (int l = 0; l < L; ++l) {
        const double* p[K];
        src.start(l, tail, p);
        for (std::size_t i = tail; i < count; ++i) dot_one(p, i - tail, rev, taps, K, dst[l] + i);
    }
}

// The phases as Feed split them.
template <int K>
struct SplitPhases {
    const double* const* const* ph;
    K2_INLINE void before(std::size_t) {}
    K2_INLINE const double* at(int l, int r, std::size_t c) const { return ph[l][r] + c * W; }
    K2_INLINE void start(int l, std::size_t i, const double** p) const {
        for (int r = 0; r < K; ++r) p[r] = ph[l][r] + i;
    }
};

template <int B, int K>
void ring(const double* const* const* ph, std::size_t count, const double* rev, int taps, double* const* dst) {
    if constexpr (B * kLanes <= 24) {
        SplitPhases<K> src{ph};
        ring_over<B, K>(src, count, rev, taps, dst);
    } else {
        // Lanes 0 and 1, then 2 and 3: each output's sum the same as with four.
        SplitPhases<K> first{ph}, second{ph + 2};
        ring_over<B, K, SplitPhases<K>, 2>(first, count, rev, taps, dst);
        ring_over<B, K, SplitPhases<K>, 2>(second, count, rev, taps, dst + 2);
    }
}

// Eight pairs of samples into the two phases.
K2_INLINE void split8(const double* x, double* p0, double* p1) {
    const __m512i even = _mm512_setr_epi64(0, 2, 4, 6, 8, 10, 12, 14);
    const __m512i odd = _mm512_setr_epi64(1, 3, 5, 7, 9, 11, 13, 15);
    const V a = load(x), b = load(x + W);
    store(p0, _mm512_permutex2var_pd(a, even, b));
    store(p1, _mm512_permutex2var_pd(a, odd, b));
}

// The 2:1 phases of NL lanes (four, or two where the ring holds two
// lanes' sums) filled from their interleaved blocks just
// ahead of the chunk that reads them, so the samples are still in the
// first-level cache when the ring loads them: a pass over the whole block
// would write more than that cache holds before the ring read it back. The
// phases lie in one buffer, kStride apart (one base register for all
// loads), as a window of kWindow samples that slides back to its start when
// full. Nothing in here calls a function: a call would make the ring spill
// its sums.
template <int NL>
struct SplitWindow {
    static constexpr std::size_t kStride = kWindow + 4 * W;  // room to read past the end
    static_assert(kWindow >= 12 * W, "a slide moves samples at least a vector back");
    double* buf;                // lane l's phase r at (2 l + r) kStride
    const double* x[NL];    // the blocks' samples not yet split, as pairs
    std::size_t pairs = 0;      // pairs left in x
    std::size_t q = 0;          // samples in each phase (phase 0 one more once `last` is in)
    std::ptrdiff_t o = 0;       // phase index of output 0 (below 0 once slid past it)
    std::size_t groups = 0;     // full groups of the ring
    std::size_t keepGroup = 0;  // the first group whose samples a slide keeps
    bool last = false;          // the blocks' odd last sample, for phase 0, still in x

    K2_INLINE double* phase(int l, int r) const { return buf + static_cast<std::size_t>(2 * l + r) * kStride; }
    K2_INLINE const double* at(int l, int r, std::size_t c) const {
        return phase(l, r) + (o + static_cast<std::ptrdiff_t>(c * W));
    }
    K2_INLINE void start(int l, std::size_t i, const double** p) const {
        p[0] = phase(l, 0) + (o + static_cast<std::ptrdiff_t>(i));
        p[1] = phase(l, 1) + (o + static_cast<std::ptrdiff_t>(i));
    }
    // Chunk c reads samples up to c W + 2 W - 2; the next chunk's are split
    // too, so no load waits on a store just made. Before chunk c the ring
    // still needs the samples of chunk c on, and the outputs after the last
    // full group those from that group on.
    K2_INLINE void before(std::size_t c) {
        keepGroup = std::min(c, groups);
        fill(c * W + 3 * W - 1);
    }
    // Splits pairs until the phases hold `ahead` samples from output 0's on.
    K2_INLINE void fill(std::size_t ahead) {
        while (static_cast<std::ptrdiff_t>(q) - o < static_cast<std::ptrdiff_t>(ahead) && pairs > 0) {
            if (q + W > kWindow) [[unlikely]]
                slide();
            if (pairs >= static_cast<std::size_t>(W)) {
                for (int l = 0; l < NL; ++l) {
                    split8(x[l], phase(l, 0) + q, phase(l, 1) + q);
                    x[l] += 2 * W;
                }
                q += W;
                pairs -= W;
            } else {
                for (int l = 0; l < NL; ++l) {
                    for (std::size_t i = 0; i < pairs; ++i) {
                        phase(l, 0)[q + i] = x[l][2 * i];
                        phase(l, 1)[q + i] = x[l][2 * i + 1];
                    }
                    x[l] += 2 * pairs;
                }
                q += pairs;
                pairs = 0;
            }
            if (pairs == 0) [[unlikely]]
                finish();
        }
    }
    // The blocks are in: phase 0 takes the odd last sample, and what the
    // dropped groups read past the end is zero.
    K2_INLINE void finish() {
        if (last) {
            if (q + 1 > kWindow) slide();
            for (int l = 0; l < NL; ++l) phase(l, 0)[q] = *x[l];
            last = false;
            for (int l = 0; l < NL; ++l) {
                store(phase(l, 0) + q + 1, zero());
                store(phase(l, 0) + q + 1 + W, zero());
            }
        } else {
            for (int l = 0; l < NL; ++l) {
                store(phase(l, 0) + q, zero());
                store(phase(l, 0) + q + W, zero());
            }
        }
        for (int l = 0; l < NL; ++l) {
            store(phase(l, 1) + q, zero());
            store(phase(l, 1) + q + W, zero());
        }
    }
    // Moves every phase back to the first sample still needed (at least a
    // vector back, so that the forward copy reads each vector before it is
    // overwritten).
    K2_INLINE void slide() {
        // A whole number of vectors, so that the split's stores stay aligned.
        const std::size_t from =
            static_cast<std::size_t>(o + static_cast<std::ptrdiff_t>(keepGroup * W)) / W * W;
        const std::size_t n = q - from + 1;  // the odd last sample too
        for (int p = 0; p < 2 * NL; ++p) {
            double* d = buf + static_cast<std::size_t>(p) * kStride;
            for (std::size_t i = 0; i < n; i += W) store(d + i, load(d + from + i));
        }
        q -= from;
        o -= static_cast<std::ptrdiff_t>(from);
    }
};

// The lanes' kernel for the filter, or false when it has none for it (the
// caller then runs each decimator on its own).
bool lanes(const double* const* const* ph, std::size_t count, const double* rev, int taps, int k, double* const* dst) {
    const int perPhase = (taps + k - 1) / k;
    const int blocks = (perPhase + W - 1) / W;
    // Too few groups to fill the ring: the dropped groups would cost more
    // than the shared loads save.
    if (count / W < static_cast<std::size_t>(2 * blocks)) return false;
    auto pick = [&]<int K>(std::integral_constant<int, K>) {
        switch (blocks) {
            case 3: ring<3, K>(ph, count, rev, taps, dst); return true;
            case 4: ring<4, K>(ph, count, rev, taps, dst); return true;
            case 5: ring<5, K>(ph, count, rev, taps, dst); return true;
            case 6: ring<6, K>(ph, count, rev, taps, dst); return true;  // 24 sums, 4 samples, 1 tap: in registers
            case 7: ring<7, K>(ph, count, rev, taps, dst); return true;
            case 8: ring<8, K>(ph, count, rev, taps, dst); return true;
            default: return false;
        }
    };
    if (k == 2) return pick(std::integral_constant<int, 2>{});
    if (k == 3) return pick(std::integral_constant<int, 3>{});
    return false;
}

// Lanes first .. first + NL - 1 of four 2:1 decimators in the same state
// on their interleaved blocks: the blocks are split into the phases chunk by
// chunk as the ring goes (see SplitWindow).
template <int NL, int B>
__attribute__((noinline)) void split_run(SplitJob& j, int first) {
    alignas(64) double buf[2 * NL * SplitWindow<NL>::kStride];
    SplitWindow<NL> s;
    s.buf = buf;
    std::size_t n = j.n;
    // The samples from the first output's on, placed so that the split
    // writes whole aligned vectors; an odd stream so far gives phase 0 one
    // more, and the blocks' first sample goes to phase 1.
    const std::size_t h0 = j.held[0] - j.first, h1 = j.held[1] - j.first;
    const std::size_t pad = (W - h0 % W) % W;
    for (int l = 0; l < NL; ++l) {
        std::memcpy(s.phase(l, 0) + pad, j.phase[first + l][0] + j.first, sizeof(double) * h0);
        std::memcpy(s.phase(l, 1) + pad, j.phase[first + l][1] + j.first, sizeof(double) * h1);
        s.x[l] = j.src[first + l];
    }
    if (h1 < h0) {
        for (int l = 0; l < NL; ++l) s.phase(l, 1)[pad + h1] = *s.x[l]++;
        --n;
    }
    s.o = static_cast<std::ptrdiff_t>(pad);
    s.q = pad + h0;
    s.pairs = n / 2;
    s.last = n % 2 == 1;
    const bool odd = s.last;
    s.groups = j.count / W;
    if (s.pairs == 0) s.finish();
    ring_over<B, 2, SplitWindow<NL>, NL>(s, j.count, j.rev, j.taps, j.dst + first);
    // The rest of the blocks waits in the decimators' phases for the next
    // outputs: the samples from output `count`'s on.
    s.keepGroup = s.groups;
    s.fill(static_cast<std::size_t>(PTRDIFF_MAX));
    const std::ptrdiff_t from = s.o + static_cast<std::ptrdiff_t>(j.count);
    j.kept[0] = s.q + (odd ? 1 : 0) - static_cast<std::size_t>(from);
    j.kept[1] = s.q - static_cast<std::size_t>(from);
    for (int l = 0; l < NL; ++l)
        for (int r = 0; r < 2; ++r)
            std::memcpy(j.phase[first + l][r], s.phase(l, r) + from, sizeof(double) * j.kept[r]);
}

// Four 2:1 decimators in the same state on their interleaved blocks, split
// as the ring goes: four lanes at a time, or lanes 0 and 1 and then 2 and 3
// (each pair with its own window) for filters of seven or eight vectors a
// phase. False, with nothing touched, when the ring does not fit the filter
// or the blocks.
bool split_lanes(SplitJob& j) {
    const int perPhase = (j.taps + 1) / 2;
    const int blocks = (perPhase + W - 1) / W;
    if (blocks < 3 || blocks > 8 || j.count / W < static_cast<std::size_t>(2 * blocks)) return false;
    if (j.held[0] > kWindow / 2) return false;
    switch (blocks) {
        case 3: split_run<4, 3>(j, 0); break;
        case 4: split_run<4, 4>(j, 0); break;
        case 5: split_run<4, 5>(j, 0); break;
        case 6: split_run<4, 6>(j, 0); break;
        case 7:
            split_run<2, 7>(j, 0);
            split_run<2, 7>(j, 2);
            break;
        default:
            split_run<2, 8>(j, 0);
            split_run<2, 8>(j, 2);
            break;
    }
    return true;
}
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

// Without a lanes' kernel (16 vector registers cannot hold four lanes'
// sums): every decimator on its own.
bool lanes_generic(const double* const* const*, std::size_t, const double*, int, int, double* const*) { return false; }
bool split_lanes_generic(SplitJob&) { return false; }

namespace sh = host::simd;

constexpr sh::Variant<Split> kSplits[] = {
#if defined(__x86_64__)
    {"avx512", sh::kAvx512f | sh::kFma, fir_avx512::split},
#endif
    {"generic", 0, split_generic},
};
constexpr sh::Variant<Kernel> kDots[] = {
#if defined(__x86_64__)
    {"avx512", sh::kAvx512f | sh::kFma, fir_avx512::dot},
    {"avx2", sh::kAvx2 | sh::kFma, fir_avx2::dot},
#endif
    {"generic", 0, kernel_generic},
};
constexpr sh::Variant<LanesKernel> kLanes[] = {
#if defined(__x86_64__)
    {"avx512", sh::kAvx512f | sh::kFma, fir_avx512::lanes},
#endif
    {"generic", 0, lanes_generic},
};
constexpr sh::Variant<SplitLanesKernel> kSplitLanes[] = {
#if defined(__x86_64__)
    {"avx512", sh::kAvx512f | sh::kFma, fir_avx512::split_lanes},
#endif
    {"generic", 0, split_lanes_generic},
};
const sh::Kernel<Split> splits{kSplits};
const sh::Kernel<Kernel> dots{kDots};
const sh::Kernel<LanesKernel> lanesKernels{kLanes};
const sh::Kernel<SplitLanesKernel> splitLanesKernels{kSplitLanes};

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
    pointers_.assign(static_cast<std::size_t>(factor), nullptr);
    Reset();
    return true;
}

void FirDecimator::Reserve(std::size_t perPhase) {
    if (perPhase <= capacity_) return;
    const std::size_t grown = std::max(perPhase, capacity_ + capacity_ / 2);
    for (auto& p : phases_) {
        auto fresh = std::make_unique<double[]>(grown + kReadPast);  // zeros, once per growth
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
    int produced = 0;
    for (int at = 0; at < n; at += kPiece) produced += ProcessPiece(src + at, std::min(kPiece, n - at), dst + produced);
    return produced;
}

int FirDecimator::ProcessPiece(const double* src, int n, double* dst) {
    const std::size_t count = Feed(src, n);
    Dots(count, dst);
    Consume(count);
    return static_cast<int>(count);
}

void FirDecimator::Dots(std::size_t count, double* dst) const {
    if (count > 0) dots.Get()(pointers_.data(), count, rev_.data(), TapCount(), factor_, dst);
}

void FirDecimator::ProcessLanes(FirDecimator* const* lanes, const double* const* src, int n, double* const* dst,
                                int* produced, int count) {
    if (!lanes || !src || !dst || !produced || count < 1) return;
    const LanesKernel together = lanesKernels.Get();
    int l = 0;
    // Runs of four with the same filter go together; the others alone.
    while (l < count) {
        FirDecimator* d = lanes[l];
        // Four different decimators: one listed twice would be fed twice before its outputs leave.
        const bool four = together != lanes_generic && l + 4 <= count && d && d->IsValid() && src[l] && dst[l] && n > 0 &&
                          [&] {
                              for (int i = l + 1; i < l + 4; ++i) {
                                  if (!lanes[i] || !src[i] || !dst[i] || !lanes[i]->SameFilter(*d)) return false;
                                  for (int j = l; j < i; ++j)
                                      if (lanes[j] == lanes[i]) return false;
                              }
                              return true;
                          }();
        if (!four) {
            produced[l] = d ? d->Process(src[l], n, dst[l]) : 0;
            ++l;
            continue;
        }
        FirDecimator* const* g = lanes + l;
        if (SplitLanes(g, src + l, n, dst + l, produced + l)) {
            l += 4;
            continue;
        }
        for (int i = 0; i < 4; ++i) produced[l + i] = 0;
        for (int at = 0; at < n; at += kLanesPiece) {
            const int piece = std::min(kLanesPiece, n - at);
            std::size_t ready[4];
            const double* const* ph[4];
            double* out[4];
            for (int i = 0; i < 4; ++i) {
                ready[i] = g[i]->Feed(src[l + i] + at, piece);
                ph[i] = g[i]->pointers_.data();
                out[i] = dst[l + i] + produced[l + i];
            }
            const bool same = ready[1] == ready[0] && ready[2] == ready[0] && ready[3] == ready[0];
            if (!same || ready[0] == 0 || !together(ph, ready[0], d->rev_.data(), d->TapCount(), d->factor_, out))
                for (int i = 0; i < 4; ++i) g[i]->Dots(ready[i], out[i]);
            for (int i = 0; i < 4; ++i) {
                g[i]->Consume(ready[i]);
                produced[l + i] += static_cast<int>(ready[i]);
            }
        }
        l += 4;
    }
}

bool FirDecimator::SplitLanes(FirDecimator* const* g, const double* const* src, int n, double* const* dst,
                              int* produced) {
    const SplitLanesKernel kernel = splitLanesKernels.Get();
    const FirDecimator& d = *g[0];
    if (kernel == split_lanes_generic || d.factor_ != 2) return false;
    for (int i = 1; i < 4; ++i)
        if (g[i]->streamLength_ != d.streamLength_ || g[i]->base_ != d.base_ || g[i]->nextOutput_ != d.nextOutput_)
            return false;
    const std::int64_t taps = static_cast<std::int64_t>(d.rev_.size());
    const std::int64_t end = d.streamLength_ + n;
    if (end < taps || (end - taps) / 2 < d.nextOutput_) return false;
    const std::int64_t held0 = (d.streamLength_ + 1) / 2 - d.base_;
    const std::int64_t held1 = d.streamLength_ / 2 - d.base_;
    const std::size_t count = static_cast<std::size_t>((end - taps) / 2 - d.nextOutput_ + 1);
    // Afterwards the phases keep the samples from the next output's on.
    const std::int64_t next = d.nextOutput_ + static_cast<std::int64_t>(count);
    SplitJob job;
    for (int i = 0; i < 4; ++i) {
        g[i]->Reserve(static_cast<std::size_t>((end + 1) / 2 - next));
        job.phase[i][0] = g[i]->phases_[0].get();
        job.phase[i][1] = g[i]->phases_[1].get();
        job.src[i] = src[i];
    }
    job.n = static_cast<std::size_t>(n);
    job.held[0] = static_cast<std::size_t>(held0);
    job.held[1] = static_cast<std::size_t>(held1);
    job.first = static_cast<std::size_t>(d.nextOutput_ - d.base_);
    job.count = count;
    job.rev = d.rev_.data();
    job.taps = static_cast<int>(taps);
    job.dst = dst;
    if (!kernel(job)) return false;
    for (int i = 0; i < 4; ++i) {
        g[i]->streamLength_ = end;
        g[i]->base_ = next;
        g[i]->nextOutput_ = next;
        produced[i] = static_cast<int>(count);
    }
    return true;
}

std::size_t FirDecimator::Feed(const double* src, int n) {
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
        const Split split = splits.Get();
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

    if (streamLength_ < taps) return 0;
    const std::int64_t last = (streamLength_ - taps) / k;
    if (last < nextOutput_) return 0;
    for (std::int64_t i = 0; i < k; ++i)
        pointers_[static_cast<std::size_t>(i)] = phases_[static_cast<std::size_t>(i)].get() + (nextOutput_ - base_);
    return static_cast<std::size_t>(last - nextOutput_ + 1);
}

void FirDecimator::Consume(std::size_t produced) {
    const std::int64_t k = factor_;
    nextOutput_ += static_cast<std::int64_t>(produced);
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
}
