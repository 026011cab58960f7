// This machine's multiply-add peak on one core, in double precision, for each
// instruction set the processor has (512-bit, 256-bit, scalar fused
// multiply-add): enough independent accumulators that the fused multiply-add
// units never wait for a result, no loads or stores in the loop.
// bench/compare_scipy.py takes the fastest set's figure as the limit for the
// measuring road's counted operations (bench/README.md): a core that runs
// 512-bit operations as two halves gives the same figure for 256-bit ones.
// The figure is the best of many short runs (about half a millisecond each):
// a run that the scheduler interrupts, or that shares its core, only ever
// reads slower, so the fastest run is the core's own speed; the mean over the
// runs is given beside it to show the load.
// Counters: madd_per_second = double multiply-adds (one per lane of each fused
// multiply-add) per wall second in the fastest run; ns_per_madd its inverse;
// mean_madd_per_second over all runs; runs = how many.
//
// What it measures, with its goal and the figures measured so far:
// this machine's double multiply-add peak on one core for each instruction set present (512-bit,
// 256-bit, scalar FMA; `madd_per_second`): 16 (512-bit) or 12 independent chains, all in registers,
// no loads or stores in the loop; the best of many short runs (about 0.1–0.3 ms each, 0.5 s of
// them), since a run the scheduler interrupts or a sibling slows only ever reads slower;
// `mean_madd_per_second` over all runs beside it shows the load. The limit the road's counted
// operations are held against. Release, pinned core, load about 19 on 16 cores, on the AMD EPYC of
// family 26 (Zen 5) this machine now is: 512-bit 57.4–58.2 G/s (mean 54.6), 256-bit 28.5–29.0,
// scalar 7.2–7.3; the averaged wall time of one long run read 26–35 G/s for 512-bit at load 28; on
// 30 December 2026 at load 9–17 (a slower hour): 512-bit 48.1–50.7 G/s (mean 45.4–45.7), 256-bit
// 24.7–25.0, scalar 6.2–6.3
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "host/simd.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// A short run: about 0.3-0.6 ms at this kind of machine's peaks, far below a
// scheduler's time slice.
constexpr long kRounds = 1 << 16;
// Two units of latency 4 need 8 chains in flight. Every chain, the factor and
// the addend must stay in registers, or the spilled chains wait on their
// stores and loads: 16 of the 32 AVX-512 registers, 12 of the 16 AVX ones.
constexpr int kChains512 = 16;
constexpr int kChains256 = 12;

#if defined(__x86_64__)
// acc = acc * m + a stays bounded (m < 1) and never becomes subnormal; fused
// roundings cannot be reassociated, so every round is computed.
#define K2_FMA_CHAINS(V, N, SET, FMA, SUM)                                  \
    V acc[N];                                                              \
    for (int i = 0; i < N; ++i) acc[i] = SET(1.0 + i);                     \
    const V m = SET(0.999999), a = SET(1e-6);                              \
    for (long r = 0; r < kRounds; ++r) {                                   \
        _Pragma("GCC unroll 16") for (int i = 0; i < N; ++i) acc[i] = FMA(acc[i], m, a); \
    }                                                                      \
    double s = 0.0;                                                        \
    for (int i = 0; i < N; ++i) s += SUM(acc[i]);                          \
    return s

__attribute__((target("avx512f"))) double sum512(__m512d x) {
    alignas(64) double v[8];
    _mm512_store_pd(v, x);
    return v[0] + v[1] + v[2] + v[3] + v[4] + v[5] + v[6] + v[7];
}
__attribute__((target("avx2,fma"))) double sum256(__m256d x) {
    alignas(32) double v[4];
    _mm256_store_pd(v, x);
    return v[0] + v[1] + v[2] + v[3];
}

__attribute__((target("avx512f"))) double run_avx512() {
    K2_FMA_CHAINS(__m512d, kChains512, _mm512_set1_pd, _mm512_fmadd_pd, sum512);
}
__attribute__((target("avx2,fma"))) double run_avx2() { K2_FMA_CHAINS(__m256d, kChains256, _mm256_set1_pd, _mm256_fmadd_pd, sum256); }
__attribute__((target("fma"))) double run_scalar() { K2_FMA_CHAINS(__m128d, kChains256, _mm_set_sd, _mm_fmadd_sd, _mm_cvtsd_f64); }
#undef K2_FMA_CHAINS
#endif

void measure(benchmark::State& state, double (*run)(), int chains, int lanes) {
    const double madds = static_cast<double>(kRounds) * chains * lanes;
    double best = 0.0, wall = 0.0;
    long runs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(run());
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        wall += t;
        ++runs;
        if (t > 0.0) best = std::max(best, madds / t);
    }
    state.counters["madd_per_second"] = best;
    state.counters["ns_per_madd"] = best > 0.0 ? 1e9 / best : 0.0;
    state.counters["mean_madd_per_second"] = wall > 0.0 ? madds * static_cast<double>(runs) / wall : 0.0;
    state.counters["runs"] = static_cast<double>(runs);
}

#if defined(__x86_64__)
void BM_FmaPeak512(benchmark::State& state) {
    if (!(host::simd::cpu_features() & host::simd::kAvx512f)) return state.SkipWithError("no AVX-512 on this processor");
    measure(state, run_avx512, kChains512, 8);
}
void BM_FmaPeak256(benchmark::State& state) {
    constexpr unsigned kNeeds = host::simd::kAvx2 | host::simd::kFma;
    if ((host::simd::cpu_features() & kNeeds) != kNeeds) return state.SkipWithError("no AVX2 with FMA on this processor");
    measure(state, run_avx2, kChains256, 4);
}
void BM_FmaPeakScalar(benchmark::State& state) {
    if (!(host::simd::cpu_features() & host::simd::kFma)) return state.SkipWithError("no FMA on this processor");
    measure(state, run_scalar, kChains256, 1);
}
BENCHMARK(BM_FmaPeak512)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_FmaPeak256)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_FmaPeakScalar)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
#endif

}  // namespace
