#include "dsp/biquad_cascade.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <utility>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <vector>

#include "host/ipp/biquad_step.h"
#include "host/simd.h"

// Each section computes y = b0 x + z1, z1 = b1 x - a1 y + z2, z2 = b2 x - a2 y
// with one of the two steps of host/ipp/biquad_step.h: the plain filter's own
// (every product and sum rounded, so that every sample is the plain one) or
// the fused one (with FMA instructions where the processor has them, else
// with the exact software fma; the same bits in every kernel). The gains
// stay plain products, as in the plain road (the library is built with
// -ffp-contract=off, so the compiler fuses nothing on its own); a kernel may
// leave out a product by a gain that is 1 in every lane, which changes no
// bit.

namespace {

using V2 = double __attribute__((vector_size(16)));
using V4 = double __attribute__((vector_size(32)));

// Up to kChunk sections per pass: their states stay in registers.
constexpr int kChunk = 5;

// One cascade of a pass: its active sections' coefficients and states, its
// samples and its gains.
struct Lane {
    const double* coef;
    double* state;
    const double* src;
    double* dst;
    double gin, gout;
};

// Element l of a lane value: a double holds one cascade, a vector one per lane.
K2_INLINE void set_lane(double& v, int, double x) { v = x; }
template <class V>
K2_INLINE void set_lane(V& v, int l, double x) {
    v[l] = x;
}
K2_INLINE double get_lane(const double& v, int) { return v; }
template <class V>
K2_INLINE double get_lane(const V& v, int l) {
    return v[l];
}

// Samples i .. i + 3 of four lanes as four vectors of one sample each, and
// four steps' outputs back to the lanes (4 x 4 blocks turned over), the
// halves taken from and put to memory by the load and store units, so that
// a turn takes four in-register moves.
// (Vectors by reference: none passes by value through a function built
// without its instruction set.)
K2_INLINE void from_halves(const double* lo, const double* hi, V4& v) {
    V2 a, b;
    __builtin_memcpy(&a, lo, sizeof a);
    __builtin_memcpy(&b, hi, sizeof b);
    v = __builtin_shufflevector(a, b, 0, 1, 2, 3);
}
K2_INLINE void load_columns(const double* const* src, int i, V4* x) {
    using M = long long __attribute__((vector_size(32)));
    V4 r0, r1, r2, r3;
    from_halves(src[0] + i, src[2] + i, r0);  // a0 a1 c0 c1
    from_halves(src[1] + i, src[3] + i, r1);  // b0 b1 d0 d1
    from_halves(src[0] + i + 2, src[2] + i + 2, r2);
    from_halves(src[1] + i + 2, src[3] + i + 2, r3);
    x[0] = __builtin_shuffle(r0, r1, M{0, 4, 2, 6});  // a0 b0 c0 d0
    x[1] = __builtin_shuffle(r0, r1, M{1, 5, 3, 7});
    x[2] = __builtin_shuffle(r2, r3, M{0, 4, 2, 6});
    x[3] = __builtin_shuffle(r2, r3, M{1, 5, 3, 7});
}
K2_INLINE void to_halves(double* lo, double* hi, const V4& v) {
    const V2 a = __builtin_shufflevector(v, v, 0, 1), b = __builtin_shufflevector(v, v, 2, 3);
    __builtin_memcpy(lo, &a, sizeof a);
    __builtin_memcpy(hi, &b, sizeof b);
}
K2_INLINE void store_rows(double* const* dst, int j, const V4* v) {
    using M = long long __attribute__((vector_size(32)));
    const V4 u0 = __builtin_shuffle(v[0], v[1], M{0, 4, 2, 6});  // lanes 0 and 2 of steps 0, 1
    const V4 u1 = __builtin_shuffle(v[0], v[1], M{1, 5, 3, 7});  // lanes 1 and 3
    const V4 u2 = __builtin_shuffle(v[2], v[3], M{0, 4, 2, 6});
    const V4 u3 = __builtin_shuffle(v[2], v[3], M{1, 5, 3, 7});
    to_halves(dst[0] + j, dst[2] + j, u0);
    to_halves(dst[0] + j + 2, dst[2] + j + 2, u2);
    to_halves(dst[1] + j, dst[3] + j, u1);
    to_halves(dst[1] + j + 2, dst[3] + j + 2, u3);
}

// Fused multiply-add with the instructions of the kernel it is inlined into
// (only in kernels built for FMA): one vector instruction per vector, the
// same bits as host::FusedMulAdd. The builtins are declared by <immintrin.h>.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"  // always inlined: no vector crosses a call
struct HardwareFma {
    K2_INLINE void operator()(double& r, const double& a, const double& b, const double& c) const {
        r = __builtin_fma(a, b, c);
    }
#if defined(__x86_64__)
    K2_INLINE void operator()(V2& r, const V2& a, const V2& b, const V2& c) const {
        r = __builtin_ia32_vfmaddpd(a, b, c);
    }
    K2_INLINE void operator()(V4& r, const V4& a, const V4& b, const V4& c) const {
        r = __builtin_ia32_vfmaddpd256(a, b, c);
    }
    K2_INLINE void operator()(__m512d& r, const __m512d& a, const __m512d& b, const __m512d& c) const {
        r = __builtin_ia32_vfmaddpd512_mask(a, b, c, static_cast<__mmask8>(-1), _MM_FROUND_CUR_DIRECTION);
    }
#endif
};
#pragma GCC diagnostic pop
using SoftwareFma = host::FusedMulAdd;  // lane by lane, the library's exact fma

template <class T>
struct Section {
    T b0, b1, b2, na1, na2, z1, z2;  // na1 = -a1, na2 = -a2
};

// F: the fused multiply-add of the fused step; void for the plain step.
template <class T, class F>
K2_INLINE void filter(Section<T>& s, const T& x, T& y) {
    if constexpr (std::is_void_v<F>)
        host::BiquadStep(s.b0, s.b1, s.b2, s.na1, s.na2, s.z1, s.z2, x, y);
    else
        host::BiquadStepFused(s.b0, s.b1, s.b2, s.na1, s.na2, s.z1, s.z2, x, y, F{});
}

// The samples move through the sections as a wavefront: at step i section s
// filters sample i - s, so the sections of one step do not wait for each
// other and only each section's own recursion is serial. Each section still
// sees its samples in order, so every value is the one of a sample-by-sample
// pass. in[s] holds the sample waiting for section s. With a vector T, the
// cascades of W lanes run side by side, each on its own samples.
//
// With SPLIT > 0 the wavefront carries two cascades one after the other:
// sections 0 .. SPLIT - 1 are `lanes` (plain steps: its input gain, its
// output gain, its output written to its dst), the others `second` (steps F,
// fed with that output times its input gain, written to its dst).
template <class T, int S, class F, int SPLIT = 0>
K2_INLINE void run_lanes(const Lane* lanes, int n, const Lane* second = nullptr) {
    constexpr int W = sizeof(T) / sizeof(double);
    Section<T> sec[S];
    T gin{}, gout{}, midOut{}, midIn{};
    for (int l = 0; l < W; ++l) {
        for (int s = 0; s < S; ++s) {
            const Lane& c = s < SPLIT || SPLIT == 0 ? lanes[l] : second[l];
            const int k = s < SPLIT || SPLIT == 0 ? s : s - SPLIT;
            set_lane(sec[s].b0, l, c.coef[5 * k]);
            set_lane(sec[s].b1, l, c.coef[5 * k + 1]);
            set_lane(sec[s].b2, l, c.coef[5 * k + 2]);
            set_lane(sec[s].na1, l, -c.coef[5 * k + 3]);
            set_lane(sec[s].na2, l, -c.coef[5 * k + 4]);
            set_lane(sec[s].z1, l, c.state[2 * k]);
            set_lane(sec[s].z2, l, c.state[2 * k + 1]);
        }
        set_lane(gin, l, lanes[l].gin);
        set_lane(gout, l, SPLIT == 0 ? lanes[l].gout : second[l].gout);
        if constexpr (SPLIT > 0) {
            set_lane(midOut, l, lanes[l].gout);
            set_lane(midIn, l, second[l].gin);
        }
    }
    T in[S + 1]{};
    T x{}, y{};
    // Section s's step: the plain one in the first cascade of a chain.
    auto step = [&](int s, const T& v, T& out) K2_INLINE_LAMBDA {
        if (s < SPLIT)
            filter<T, void>(sec[s], v, out);
        else
            filter<T, F>(sec[s], v, out);
    };
    // The first cascade's output of sample j (section SPLIT - 1's y): written
    // with its output gain, and on into the second cascade with its input gain.
    auto hand_over = [&](int j, const T& v) K2_INLINE_LAMBDA {
        const T m = v * midOut;
        for (int l = 0; l < W; ++l) lanes[l].dst[j] = get_lane(m, l);
        in[SPLIT] = m * midIn;
    };
    // Sample j of every lane times its input gain (a gain of 1 leaves every value as it is).
    auto read = [&](int j, T& v) K2_INLINE_LAMBDA {
        for (int l = 0; l < W; ++l) set_lane(v, l, lanes[l].src[j]);
        v = v * gin;
    };
    auto write = [&](int j, T& v) K2_INLINE_LAMBDA {
        v = v * gout;
        const Lane* out = SPLIT == 0 ? lanes : second;
        for (int l = 0; l < W; ++l) out[l].dst[j] = get_lane(v, l);
    };
    // Steps where only some sections have a sample: the first S - 1
    // (filling) and the last S - 1 (draining), and all of them for short blocks.
    auto partial = [&](int i) K2_INLINE_LAMBDA {
        for (int s = S - 1; s >= 0; --s) {
            const int j = i - s;
            if (j < 0 || j >= n) continue;
            if (s == 0)
                read(j, x);
            else
                x = in[s];
            step(s, x, y);
            if (s == S - 1)
                write(j, y);
            else if (s == SPLIT - 1)
                hand_over(j, y);
            else
                in[s + 1] = y;
        }
    };
    int i = 0;
    for (; i < S - 1 && i < n + S - 1; ++i) partial(i);
    if constexpr (W == 4) {
        // Four steps at a time: the lanes' next four samples are read and the
        // four finished ones written as 4 x 4 blocks turned over in registers.
        // The lanes' pointers in locals: the stores below cannot change them.
        const double* sp[4];
        double* dp[4];
        double* mp[4];
        for (int l = 0; l < 4; ++l) {
            sp[l] = lanes[l].src;
            dp[l] = SPLIT == 0 ? lanes[l].dst : second[l].dst;
            mp[l] = SPLIT == 0 ? nullptr : lanes[l].dst;
        }
        for (; i + 4 <= n; i += 4) {
            T v[4], o[4], m[4];
            load_columns(sp, i, v);
            for (int k = 0; k < 4; ++k) {
                const T xs = v[k] * gin;
                if (S == 1) {
                    filter<T, F>(sec[0], xs, o[k]);
                    continue;
                }
                step(S - 1, in[S - 1], o[k]);
                for (int s = S - 2; s >= 1; --s) {
                    if (s == SPLIT - 1) {
                        step(s, in[s], m[k]);
                        m[k] = m[k] * midOut;
                        in[s + 1] = m[k] * midIn;
                    } else {
                        step(s, in[s], in[s + 1]);
                    }
                }
                if (SPLIT == 1) {
                    step(0, xs, m[k]);
                    m[k] = m[k] * midOut;
                    in[1] = m[k] * midIn;
                } else {
                    step(0, xs, in[1]);
                }
            }
            for (int k = 0; k < 4; ++k) o[k] = o[k] * gout;
            store_rows(dp, i - (S - 1), o);
            if constexpr (SPLIT > 0) store_rows(mp, i - (SPLIT - 1), m);
        }
    }
    for (; i < n; ++i) {
        // From the last section back, so that each reads its waiting sample
        // before the section in front of it replaces it.
        if (S == 1) {
            read(i, x);
            filter<T, F>(sec[0], x, y);
            write(i, y);
            continue;
        }
        step(S - 1, in[S - 1], y);
        write(i - (S - 1), y);
        for (int s = S - 2; s >= 1; --s) {
            if (s == SPLIT - 1) {
                step(s, in[s], y);
                hand_over(i - s, y);
            } else {
                step(s, in[s], in[s + 1]);
            }
        }
        read(i, x);
        if (SPLIT == 1) {
            step(0, x, y);
            hand_over(i, y);
        } else {
            step(0, x, in[1]);
        }
    }
    for (; i < n + S - 1; ++i) partial(i);
    for (int l = 0; l < W; ++l)
        for (int s = 0; s < S; ++s) {
            const Lane& c = s < SPLIT || SPLIT == 0 ? lanes[l] : second[l];
            const int k = s < SPLIT || SPLIT == 0 ? s : s - SPLIT;
            c.state[2 * k] = get_lane(sec[s].z1, l);
            c.state[2 * k + 1] = get_lane(sec[s].z2, l);
        }
}

template <class T, class F>
K2_INLINE void run_chunk(int sections, const Lane* lanes, int n) {
    switch (sections) {
        case 1: run_lanes<T, 1, F>(lanes, n); break;
        case 2: run_lanes<T, 2, F>(lanes, n); break;
        case 3: run_lanes<T, 3, F>(lanes, n); break;
        case 4: run_lanes<T, 4, F>(lanes, n); break;
        default: run_lanes<T, 5, F>(lanes, n); break;
    }
}

using Run = void (*)(int, const Lane*, int);

// The kernels: one, two and four lanes. The plain step needs no FMA (four
// lanes with AVX); the fused one is built with FMA instructions, with the
// software fma for processors without them.
void run_one_plain(int sections, const Lane* lanes, int n) { run_chunk<double, void>(sections, lanes, n); }
void run_two_plain(int sections, const Lane* lanes, int n) { run_chunk<V2, void>(sections, lanes, n); }
void run_one_soft(int sections, const Lane* lanes, int n) { run_chunk<double, SoftwareFma>(sections, lanes, n); }
void run_two_soft(int sections, const Lane* lanes, int n) { run_chunk<V2, SoftwareFma>(sections, lanes, n); }
#if defined(__x86_64__)
__attribute__((target("avx"))) void run_four_avx(int sections, const Lane* lanes, int n) {
    run_chunk<V4, void>(sections, lanes, n);
}
// With 32 vector registers the sections' states need no spilling.
__attribute__((target("avx512f,avx512vl"))) void run_four_avx512(int sections, const Lane* lanes, int n) {
    run_chunk<V4, void>(sections, lanes, n);
}
__attribute__((target("fma"))) void run_one_fma(int sections, const Lane* lanes, int n) {
    run_chunk<double, HardwareFma>(sections, lanes, n);
}
__attribute__((target("fma"))) void run_two_fma(int sections, const Lane* lanes, int n) {
    run_chunk<V2, HardwareFma>(sections, lanes, n);
}
__attribute__((target("avx2,fma"))) void run_four_avx2_fma(int sections, const Lane* lanes, int n) {
    run_chunk<V4, HardwareFma>(sections, lanes, n);
}
__attribute__((target("avx512f,avx512vl,fma"))) void run_four_avx512_fma(int sections, const Lane* lanes, int n) {
    run_chunk<V4, HardwareFma>(sections, lanes, n);
}
#endif

// Chains of a plain first cascade of 1 to 3 sections and a fused second one
// of 5 (the channels' high-pass feeding their low-pass): four lanes with FMA.
template <class T, class F>
K2_INLINE bool run_chain_any(int first, int second, const Lane* a, const Lane* b, int n) {
    if (second != 5) return false;
    switch (first) {
        case 1: run_lanes<T, 6, F, 1>(a, n, b); return true;
        case 2: run_lanes<T, 7, F, 2>(a, n, b); return true;
        case 3: run_lanes<T, 8, F, 3>(a, n, b); return true;
        default: return false;
    }
}
using Chain = bool (*)(int, int, const Lane*, const Lane*, int);
#if defined(__x86_64__)
__attribute__((target("avx2,fma"))) bool chain_four_avx2_fma(int first, int second, const Lane* a, const Lane* b,
                                                             int n) {
    return run_chain_any<V4, HardwareFma>(first, second, a, b, n);
}
#endif

#if defined(__x86_64__)
#pragma GCC push_options
#pragma GCC target("avx512f,avx512vl,fma")
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"  // always inlined: no vector crosses a call
// GCC 12's headers build the 256/512-bit casts from an undefined vector and
// then warn about it.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// The chain with two sections of one cascade per 512-bit register, the four
// lanes of each in one half. In the wavefront section s filters sample i - s
// at step i, its input being what section s - 1 gave at step i - 1. Of a
// cascade of N sections, Z register k holds section k in its upper half and
// section N / 2 + k in its lower half, so that register k's input is register
// k - 1's outputs as they stand: no lane moves between sections. The first
// register takes one move a step (the cascade's input into its upper half,
// the upper half of the last Z register, section N / 2 - 1, into its lower
// half), and the cascade's output is the last Z register's lower half. An odd
// last section runs in a 256-bit register fed by that lower half (a single
// section by the input itself). Lane moves share the FMA ports, so these few
// leave them to the arithmetic. Gains of 1 in every lane are left out (x
// times 1 is x). Every lane meets the same operations as in run_lanes, so
// the samples are the same. What bounds a step is the plain sections' own
// recursion (an add, a product and two adds one after the other) and the
// FMA ports, both about 14 cycles.
namespace pairs {
using Z = __m512d;
using Y = __m256d;

// A register's states and outputs; its coefficients stay in memory (b0 b1
// b2 -a1 -a2, eight lanes each), read by the instructions that use them, so
// that the states fit in the registers.
struct RegZ {
    Z z1, z2;
    Z y;  // the outputs of the last step
};
struct RegY {
    Y z1, z2, y;
};
struct alignas(64) Coefs {
    double c[5][8];
};

K2_INLINE void load(Z& v, const double* p) { v = _mm512_load_pd(p); }
K2_INLINE void load(Y& v, const double* p) { v = _mm256_load_pd(p); }
K2_INLINE void store(double* p, const Z& v) { _mm512_store_pd(p, v); }
K2_INLINE void store(double* p, const Y& v) { _mm256_store_pd(p, v); }
K2_INLINE Z blend(__mmask8 k, const Z& a, const Z& b) { return _mm512_mask_blend_pd(k, a, b); }
K2_INLINE Y blend(__mmask8 k, const Y& a, const Y& b) { return _mm256_mask_blend_pd(k, a, b); }
K2_INLINE Y lower(Z v) { return _mm512_castpd512_pd256(v); }
K2_INLINE Y upper(Z v) { return _mm512_extractf64x4_pd(v, 1); }

// FULL: every section has a sample at this step; else those without one
// (keep's bits clear) keep their states.
template <bool FUSED, bool FULL, class R, class V>
K2_INLINE void filter(R& r, const Coefs& co, const V& x, __mmask8 keep) {
    V b0, b1, b2, na1, na2, y, z1 = r.z1, z2 = r.z2;
    load(b0, co.c[0]);
    load(b1, co.c[1]);
    load(b2, co.c[2]);
    load(na1, co.c[3]);
    load(na2, co.c[4]);
    if constexpr (FUSED) {
        host::BiquadStepFused(b0, b1, b2, na1, na2, z1, z2, x, y, HardwareFma{});
    } else {
        host::BiquadStep(b0, b1, b2, na1, na2, z1, z2, x, y);
    }
    r.y = y;
    if constexpr (FULL) {
        r.z1 = z1;
        r.z2 = z2;
    } else {
        r.z1 = blend(keep, r.z1, z1);
        r.z2 = blend(keep, r.z2, z2);
    }
}

// One cascade of N sections of the chain, its first at section `base`.
template <int N, bool FUSED>
struct Cascade {
    static constexpr int NZ = N / 2;
    static constexpr bool ODD = N % 2 != 0;
    RegZ z[NZ > 0 ? NZ : 1];
    RegY y;  // the odd section
    Coefs* co;  // NZ + 1: the Z registers', then the odd section's

    // f(register, lane of the register, section) for every section's lane:
    // the register's lanes 0..3 are the cascade lanes of its lower half.
    template <class Fn>
    K2_INLINE void each(Fn&& f) {
        for (int k = 0; k < NZ; ++k)
            for (int l = 0; l < 4; ++l) {
                f(k, l, NZ + k);
                f(k, 4 + l, k);
            }
        if constexpr (ODD)
            for (int l = 0; l < 4; ++l) f(NZ, l, N - 1);
    }
    K2_INLINE void Load(const Lane* lanes) {
        alignas(64) double s[NZ + 1][2][8] = {};
        __builtin_memset(co, 0, sizeof(Coefs) * (NZ + 1));
        each([&](int k, int at, int q) {
            const Lane& lane = lanes[at % 4];
            for (int j = 0; j < 5; ++j) co[k].c[j][at] = j < 3 ? lane.coef[5 * q + j] : -lane.coef[5 * q + j];
            s[k][0][at] = lane.state[2 * q];
            s[k][1][at] = lane.state[2 * q + 1];
        });
        for (int k = 0; k < NZ; ++k) {
            load(z[k].z1, s[k][0]);
            load(z[k].z2, s[k][1]);
            z[k].y = _mm512_setzero_pd();
        }
        load(y.z1, s[NZ][0]);
        load(y.z2, s[NZ][1]);
        y.y = _mm256_setzero_pd();
    }
    K2_INLINE void Save(const Lane* lanes) {
        alignas(64) double s[NZ + 1][2][8];
        for (int k = 0; k < NZ; ++k) {
            store(s[k][0], z[k].z1);
            store(s[k][1], z[k].z2);
        }
        store(s[NZ][0], y.z1);
        store(s[NZ][1], y.z2);
        each([&](int k, int at, int q) {
            lanes[at % 4].state[2 * q] = s[k][0][at];
            lanes[at % 4].state[2 * q + 1] = s[k][1][at];
        });
    }
    // The last section's outputs of the step before.
    K2_INLINE Y Out() const {
        if constexpr (ODD)
            return y.y;
        else
            return lower(z[NZ - 1].y);
    }
    // Step i: the half H of in holds the cascade's input (sample i - base).
    template <bool FULL, int H>
    K2_INLINE void Step(const Z& in, int i, int base, int n) {
        Z x[NZ > 0 ? NZ : 1];
        Y xo;
        if constexpr (NZ > 0) {
            x[0] = _mm512_shuffle_f64x2(z[NZ - 1].y, in, H ? 0xEE : 0x4E);
#pragma GCC unroll 4
            for (int k = 1; k < NZ; ++k) x[k] = z[k - 1].y;
            xo = lower(z[NZ - 1].y);
        } else {
            xo = H ? upper(in) : lower(in);
        }
        auto has = [&](int s) K2_INLINE_LAMBDA { return i - base - s >= 0 && i - base - s < n; };
        // The coefficients read anew at every step, as operands of the
        // instructions: kept in registers they would push states out.
        const Coefs* c = co;
        __asm__("" : "+r"(c));
#pragma GCC unroll 4
        for (int k = 0; k < NZ; ++k) {
            const auto keep = static_cast<__mmask8>((has(NZ + k) ? 0x0F : 0) | (has(k) ? 0xF0 : 0));
            filter<FUSED, FULL>(z[k], c[k], x[k], keep);
        }
        if constexpr (ODD) filter<FUSED, FULL>(y, c[NZ], xo, static_cast<__mmask8>(has(N - 1) ? 0x0F : 0));
    }
};

// Gains that are 1 in all four lanes, whose products a kernel leaves out (x
// times 1 is x, bit for bit).
enum : unsigned { kGinOne = 1, kMidOutOne = 2, kMidInOne = 4, kGoutOne = 8 };

// P plain sections (the first cascade), then F fused ones; ONES: the gains
// left out.
template <int P, int F, unsigned ONES>
K2_INLINE void run(const Lane* a, const Lane* b, int n) {
    constexpr int S = P + F;
    Coefs coefs[P / 2 + 1 + F / 2 + 1];
    Cascade<P, false> hp;
    Cascade<F, true> lp;
    hp.co = coefs;
    lp.co = coefs + P / 2 + 1;
    hp.Load(a);
    lp.Load(b);
    alignas(32) double g[4][4];
    for (int l = 0; l < 4; ++l) {
        g[0][l] = a[l].gin;
        g[1][l] = a[l].gout;
        g[2][l] = b[l].gin;
        g[3][l] = b[l].gout;
    }
    const Y gin = _mm256_load_pd(g[0]), midOut = _mm256_load_pd(g[1]), midIn = _mm256_load_pd(g[2]),
            gout = _mm256_load_pd(g[3]);
    const Z gin2 = _mm512_broadcast_f64x4(gin);
    // Step i: section s filters sample i - s. The half H of xs holds sample
    // i (times the input gain) of the lanes; the outputs of the step before
    // are handed on: mid gets the first cascade's output of sample i - P
    // (times its output gain), result the chain's output of sample i - S.
    auto step = [&]<bool FULL, int H>(std::bool_constant<FULL>, std::integral_constant<int, H>, int i, const Z& xs,
                                      Y& mid, Y& result) K2_INLINE_LAMBDA {
        mid = hp.Out();
        if constexpr (!(ONES & kMidOutOne)) mid = _mm256_mul_pd(mid, midOut);
        Y handed = mid;
        if constexpr (!(ONES & kMidInOne)) handed = _mm256_mul_pd(mid, midIn);
        result = lp.Out();
        if constexpr (!(ONES & kGoutOne)) result = _mm256_mul_pd(result, gout);
        hp.template Step<FULL, H>(xs, i, 0, n);
        lp.template Step<FULL, 0>(_mm512_castpd256_pd512(handed), i, P, n);
    };
    double* midDst[4];
    double* outDst[4];
    const double* src[4];
    for (int l = 0; l < 4; ++l) {
        midDst[l] = a[l].dst;
        outDst[l] = b[l].dst;
        src[l] = a[l].src;
    }
    // A step on samples read and written one by one: the first and last S
    // (FULL false: some sections have no sample) and the ones left over by
    // the blocks of eight. mid and the result come one step late: the step
    // after section s filtered sample j hands its output on.
    auto put = [&](double* const* to, int j, Y v) K2_INLINE_LAMBDA {
        if (j < 0 || j >= n) return;
        alignas(32) double t[4];
        _mm256_store_pd(t, v);
        for (int l = 0; l < 4; ++l) to[l][j] = t[l];
    };
    auto any_step = [&]<bool FULL>(std::bool_constant<FULL> full, int i) K2_INLINE_LAMBDA {
        Y x = i < n ? _mm256_set_pd(src[3][i], src[2][i], src[1][i], src[0][i]) : _mm256_setzero_pd();
        if constexpr (!(ONES & kGinOne)) x = _mm256_mul_pd(x, gin);
        Y mid, result;
        step(full, std::integral_constant<int, 0>{}, i, _mm512_castpd256_pd512(x), mid, result);
        put(midDst, i - P, mid);
        put(outDst, i - S, result);
    };
    // Lane l of v into to[l][j] by the store units alone (no lane moves):
    // lanes 0 and 1 as the halves of the lower 128 bits, lanes 2 and 3 as
    // the upper 128 bits stored whole to to[2] + j (its second double lands
    // on to[2][j + 1], which the next step writes over: every block of
    // eight is followed by at least one more step, and that position was
    // read already where to[2] is also a source), lane 3 by a masked store
    // that writes lane 3 alone.
    auto put_lanes = [&](double* const* to, int j, const Y& v) K2_INLINE_LAMBDA {
        const __m128d low = _mm256_castpd256_pd128(v);
        _mm_storel_pd(to[0] + j, low);
        _mm_storeh_pd(to[1] + j, low);
        _mm_storeu_pd(to[2] + j, _mm256_extractf128_pd(v, 1));
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(to[3] + j) - 3 * sizeof(double);
        _mm256_mask_storeu_pd(reinterpret_cast<double*>(at), 0x8, v);
    };
    // The last output leaves at step n - 1 + S.
    const int steps = n + S;
    int i = 0;
    for (; i < S; ++i) any_step(std::false_type{}, i);
    // Every section has a sample from here to n - 1, eight steps at a time:
    // the samples read as rows of eight and turned over in registers into
    // four registers of two steps each (eight lane moves; a cascade's first
    // register takes its input from either half), the outputs written lane
    // by lane.
    const __m512i lo = _mm512_set_epi64(11, 10, 3, 2, 9, 8, 1, 0), hi = _mm512_set_epi64(15, 14, 7, 6, 13, 12, 5, 4);
    for (; i + 8 <= n; i += 8) {
        const Z r0 = _mm512_loadu_pd(src[0] + i), r1 = _mm512_loadu_pd(src[1] + i), r2 = _mm512_loadu_pd(src[2] + i),
                r3 = _mm512_loadu_pd(src[3] + i);
        const Z t0 = _mm512_unpacklo_pd(r0, r1), t1 = _mm512_unpackhi_pd(r0, r1);  // a0 b0 a2 b2 .., a1 b1 a3 b3 ..
        const Z t2 = _mm512_unpacklo_pd(r2, r3), t3 = _mm512_unpackhi_pd(r2, r3);
        Z x02 = _mm512_permutex2var_pd(t0, lo, t2);  // steps 0 | 2
        Z x46 = _mm512_permutex2var_pd(t0, hi, t2);
        Z x13 = _mm512_permutex2var_pd(t1, lo, t3);
        Z x57 = _mm512_permutex2var_pd(t1, hi, t3);
        if constexpr (!(ONES & kGinOne)) {
            x02 = _mm512_mul_pd(x02, gin2);
            x46 = _mm512_mul_pd(x46, gin2);
            x13 = _mm512_mul_pd(x13, gin2);
            x57 = _mm512_mul_pd(x57, gin2);
        }
        const Z* at[4] = {&x02, &x13, &x46, &x57};  // step k in half (k / 2) % 2 of at[k % 2 + 2 * (k / 4)]
        auto one = [&]<int K>(std::integral_constant<int, K>) K2_INLINE_LAMBDA {
            Y mid, result;
            step(std::true_type{}, std::integral_constant<int, (K / 2) % 2>{}, i + K, *at[K % 2 + 2 * (K / 4)], mid,
                 result);
            put_lanes(midDst, i + K - P, mid);
            put_lanes(outDst, i + K - S, result);
        };
        [&]<int... K>(std::integer_sequence<int, K...>) K2_INLINE_LAMBDA {
            (one(std::integral_constant<int, K>{}), ...);
        }(std::make_integer_sequence<int, 8>{});
    }
    for (; i < n; ++i) any_step(std::true_type{}, i);
    for (; i < steps; ++i) any_step(std::false_type{}, i);
    hp.Save(a);
    lp.Save(b);
}

// The gains that are 1 in every lane decide the kernel: the road's
// high-passes and low-passes mostly leave all but the low-pass's input gain
// at 1.
template <int P>
K2_INLINE void run_gains(const Lane* a, const Lane* b, int n) {
    unsigned ones = kGinOne | kMidOutOne | kMidInOne | kGoutOne;
    for (int l = 0; l < 4; ++l) {
        if (a[l].gin != 1.0) ones &= ~kGinOne;
        if (a[l].gout != 1.0) ones &= ~kMidOutOne;
        if (b[l].gin != 1.0) ones &= ~kMidInOne;
        if (b[l].gout != 1.0) ones &= ~kGoutOne;
    }
    constexpr unsigned kAll = kGinOne | kMidOutOne | kMidInOne | kGoutOne, kRoad = kGinOne | kMidOutOne | kGoutOne,
                       kEnds = kMidOutOne | kGoutOne;
    if ((ones & kAll) == kAll)
        run<P, 5, kAll>(a, b, n);
    else if ((ones & kRoad) == kRoad)
        run<P, 5, kRoad>(a, b, n);
    else if ((ones & kEnds) == kEnds)
        run<P, 5, kEnds>(a, b, n);
    else
        run<P, 5, 0>(a, b, n);
}

bool chain(int first, int second, const Lane* a, const Lane* b, int n) {
    if (second != 5) return false;
    switch (first) {
        case 1: run_gains<1>(a, b, n); return true;
        case 2: run_gains<2>(a, b, n); return true;
        case 3: run_gains<3>(a, b, n); return true;
        default: return false;
    }
}
}  // namespace pairs
#pragma GCC diagnostic pop
#pragma GCC pop_options
#endif

// No chain kernel: the two cascades run in turn.
bool chain_generic(int, int, const Lane*, const Lane*, int) { return false; }

namespace sh = host::simd;
constexpr sh::Variant<Chain> kChains[] = {
#if defined(__x86_64__)
    {"avx512", sh::kAvx512f | sh::kAvx512vl | sh::kFma, pairs::chain},
    {"avx2", sh::kAvx2 | sh::kFma, chain_four_avx2_fma},
#endif
    {"generic", 0, chain_generic},
};
const sh::Kernel<Chain> chains{kChains};

struct Kernels {
    Run four, two, one;  // four may be null
};

constexpr sh::Variant<Kernels> kPlainKernels[] = {
#if defined(__x86_64__)
    {"avx512", sh::kAvx512f | sh::kAvx512vl, {run_four_avx512, run_two_plain, run_one_plain}},
    {"avx", sh::kAvx, {run_four_avx, run_two_plain, run_one_plain}},
#endif
    {"generic", 0, {nullptr, run_two_plain, run_one_plain}},
};
constexpr sh::Variant<Kernels> kFusedKernels[] = {
#if defined(__x86_64__)
    {"avx512", sh::kAvx512f | sh::kAvx512vl | sh::kFma, {run_four_avx512_fma, run_two_fma, run_one_fma}},
    {"avx2", sh::kAvx2 | sh::kFma, {run_four_avx2_fma, run_two_fma, run_one_fma}},
#endif
    {"generic", 0, {nullptr, run_two_soft, run_one_soft}},
};
const sh::Kernel<Kernels> plainKernels{kPlainKernels};
const sh::Kernel<Kernels> fusedKernels{kFusedKernels};

// Lanes run four at a time where the processor has 256-bit vectors (and FMA
// for the fused step), else two at a time; the last one alone.
void run_lanes_any(bool fused, int sections, const Lane* lanes, int count, int n) {
    const Kernels k = fused ? fusedKernels.Get() : plainKernels.Get();
    int l = 0;
    if (k.four)
        for (; l + 4 <= count; l += 4) k.four(sections, lanes + l, n);
    for (; l + 2 <= count; l += 2) k.two(sections, lanes + l, n);
    for (; l < count; ++l) k.one(sections, lanes + l, n);
}

// Whether a cascade appears twice among the lists: side by side in lanes it
// would start both times from the state before the call, and the lane saved
// last would win, where two Process calls in turn carry the state on.
// (A plain pairwise look: the lists are a few lanes long, and the road calls
// this once per block, so it allocates nothing.)
bool listed_twice(std::initializer_list<BiquadCascade* const*> lists, int count) {
    const std::size_t per = static_cast<std::size_t>(count), total = lists.size() * per;
    auto at = [&](std::size_t i) { return lists.begin()[i / per][i % per]; };
    for (std::size_t i = 0; i < total; ++i)
        for (std::size_t j = i + 1; j < total; ++j)
            if (at(i) == at(j)) return true;
    return false;
}

}  // namespace

bool BiquadCascade::Init(const double* taps, int sections, double inputGain, double outputGain,
                         BiquadRounding rounding) {
    coef_.clear();
    state_.clear();
    valid_ = false;
    if (!taps || sections < 1) return false;
    for (int k = 0; k < sections; ++k)
        if (taps[6 * k + 3] == 0.0) return false;
    for (int k = 0; k < sections; ++k) {
        const double* t = taps + 6 * k;
        const double a0 = t[3];
        const double c[5] = {t[0] / a0, t[1] / a0, t[2] / a0, t[4] / a0, t[5] / a0};
        if (c[0] == 1.0 && c[1] == 0.0 && c[2] == 0.0 && c[3] == 0.0 && c[4] == 0.0) continue;
        coef_.insert(coef_.end(), c, c + 5);
    }
    state_.assign(coef_.size() / 5 * 2, 0.0);
    inputGain_ = inputGain;
    outputGain_ = outputGain;
    fused_ = rounding == BiquadRounding::kFused;
    valid_ = true;
    return true;
}

void BiquadCascade::Reset() { std::fill(state_.begin(), state_.end(), 0.0); }

bool BiquadCascade::Process(const double* src, double* dst, int n) {
    BiquadCascade* self = this;
    return ProcessLanes(&self, &src, &dst, 1, n);
}

bool BiquadCascade::LanesFit(BiquadCascade* const* cascades, const double* const* src, double* const* dst,
                             int count) {
    if (!cascades || !src || !dst || count < 1) return false;
    for (int l = 0; l < count; ++l)
        if (!cascades[l] || !cascades[l]->valid_ || !src[l] || !dst[l] ||
            cascades[l]->ActiveSections() != cascades[0]->ActiveSections() || cascades[l]->fused_ != cascades[0]->fused_)
            return false;
    return true;
}

bool BiquadCascade::ProcessChain(BiquadCascade* const* first, BiquadCascade* const* second,
                                 const double* const* src, double* const* mid, double* const* dst, int count, int n) {
    if (n < 1 || !LanesFit(first, src, mid, count) || !LanesFit(second, mid, dst, count)) return false;
    if (count > 1 && listed_twice({first, second}, count)) {
        // In turn, pair by pair, as separate calls would run them.
        for (int l = 0; l < count; ++l)
            if (!ProcessLanes(first + l, src + l, mid + l, 1, n) || !ProcessLanes(second + l, mid + l, dst + l, 1, n))
                return false;
        return true;
    }
    const Chain chain = chains.Get();
    const int s1 = first[0]->ActiveSections(), s2 = second[0]->ActiveSections();
    int l = 0;
    if (chain != chain_generic && s1 > 0 && s2 > 0 && !first[0]->fused_ && second[0]->fused_) {
        for (; l + 4 <= count; l += 4) {
            Lane a[4], b[4];
            for (int k = 0; k < 4; ++k) {
                BiquadCascade& f = *first[l + k];
                BiquadCascade& g = *second[l + k];
                a[k] = {f.coef_.data(), f.state_.data(), src[l + k], mid[l + k], f.inputGain_, f.outputGain_};
                b[k] = {g.coef_.data(), g.state_.data(), mid[l + k], dst[l + k], g.inputGain_, g.outputGain_};
            }
            if (!chain(s1, s2, a, b, n)) break;  // no kernel for these section counts: none will have one
        }
    }
    if (l == count) return true;
    return ProcessLanes(first + l, src + l, mid + l, count - l, n) &&
           ProcessLanes(second + l, mid + l, dst + l, count - l, n);
}

bool BiquadCascade::ProcessLanes(BiquadCascade* const* cascades, const double* const* src, double* const* dst,
                                 int count, int n) {
    if (n < 1 || !LanesFit(cascades, src, dst, count)) return false;
    if (count > 1 && listed_twice({cascades}, count)) {
        for (int l = 0; l < count; ++l) ProcessLanes(cascades + l, src + l, dst + l, 1, n);
        return true;
    }
    const int sections = cascades[0]->ActiveSections();
    if (sections == 0) {
        for (int l = 0; l < count; ++l) {
            const BiquadCascade& c = *cascades[l];
            for (int i = 0; i < n; ++i) dst[l][i] = src[l][i] * c.inputGain_ * c.outputGain_;
        }
        return true;
    }
    // Sections beyond the first chunk run in further passes over dst, the
    // gains at the ends of the whole cascade.
    std::vector<Lane> lanes(static_cast<std::size_t>(count));
    for (int first = 0; first < sections; first += kChunk) {
        const int chunk = std::min(kChunk, sections - first);
        const bool last = first + chunk == sections;
        for (int l = 0; l < count; ++l) {
            BiquadCascade& c = *cascades[l];
            lanes[static_cast<std::size_t>(l)] = {c.coef_.data() + 5 * first, c.state_.data() + 2 * first,
                                                  first == 0 ? src[l] : dst[l], dst[l],
                                                  first == 0 ? c.inputGain_ : 1.0, last ? c.outputGain_ : 1.0};
        }
        run_lanes_any(cascades[0]->fused_, chunk, lanes.data(), count, n);
    }
    return true;
}
