// The real forward FFT through our transform layer (RealTransform, as the
// spectrum processors use it) against a direct FFTW plan of the same kind and
// flags (r2c, FFTW_ESTIMATE) on the library's aligned arrays, on the same
// data, at every N = 2^10 .. 2^23.
//
// BM_FftLayerAgainstDirect/N times the roads alternately, many rounds, and
// reports per transform (microseconds) and as ratios (the goal: <= 1.1):
//  - folded: the layer on an input the window's pass has already divided by N
//    (ForwardPredivided, what the spectrum processors run) against the bare
//    FFTW plan: ratio_folded;
//  - divided: the layer dividing its output by N (Forward) against the FFTW
//    plan followed by the same division: ratio; and against the bare plan:
//    ratio_unscaled.
// The layer runs on the library's aligned arrays (BM_FftLayerAgainstDirect),
// on the arrays the spectrum processor holds (host::AlignedVector,
// BM_FftLayerOnProcessorArraysAgainstDirect) and on plain std::vectors, only
// 16-byte aligned (BM_FftLayerOnVectorsAgainstDirect).
// The other benchmarks time each road alone (items_per_second = samples).
//
// What it measures, with its goal and the figures measured so far:
// the real forward FFT through our transform layer against a direct FFTW plan of the same kind and
// flags at every N = 2^10..2^23 (`BM_FftLayerAgainstDirect`: `ratio_folded` = the layer with the
// division by N folded into the window's pass against the bare plan, `ratio` = the layer dividing
// its output against the plan plus the division; goal ≤ 1.1); the same at 2^12, 2^16 and 2^20 with
// the layer on the arrays the spectrum processor holds (`host::AlignedVector`,
// `BM_FftLayerOnProcessorArraysAgainstDirect`) and on plain `std::vector`s
// (`BM_FftLayerOnVectorsAgainstDirect`)
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "dsp/ipp_wrappers.h"
#include "host/aligned_vector.h"

namespace {

std::vector<double> signal(int n) {
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) x[i] = std::sin(0.001 * i) + 0.25 * std::cos(0.37 * i);
    return x;
}

struct Arrays {
    explicit Arrays(int n) : n(n), in(fftw_alloc_real(n)), out(fftw_alloc_real(n + 2)) {
        const std::vector<double> x = signal(n);
        std::copy(x.begin(), x.end(), in);
        std::fill(out, out + n + 2, 0.0);  // no first-touch faults inside the timing
    }
    ~Arrays() {
        fftw_free(in);
        fftw_free(out);
    }
    Arrays(const Arrays&) = delete;
    Arrays& operator=(const Arrays&) = delete;
    int n;
    double* in;
    double* out;
};

// The direct road: a plan made for these arrays, then (scaled) the division by N.
void direct(fftw_plan plan, double* out, int n, bool scaled) {
    fftw_execute(plan);
    if (!scaled) return;
    const double s = 1.0 / n;
    for (int i = 0; i < n + 2; ++i) out[i] *= s;
}

// The layer's arrays: the library's (null: use Arrays), or vectors of type Vec.
template <class Vec>
void layer_against_direct(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Arrays a(n);
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, a.in, reinterpret_cast<fftw_complex*>(a.out), FFTW_ESTIMATE);
    Vec vin, vout;
    double* lin = a.in;
    double* lout = a.out;
    if constexpr (!std::is_same_v<Vec, std::nullptr_t>) {
        vin.assign(a.in, a.in + n);
        vout.assign(static_cast<std::size_t>(n) + 2, 0.0);
        lin = vin.data();
        lout = vout.data();
    }
    RealTransform tr;
    tr.Resize(n);
    // Rounds of about a millisecond per road.
    const int reps = std::max(1, static_cast<int>(2e5 / (n * std::log2(static_cast<double>(n)))));
    using Clock = std::chrono::steady_clock;
    double folded = 0.0, layer = 0.0, scaled = 0.0, bare = 0.0;
    long long count = 0;
    auto timed = [&](auto&& run) {
        const auto t0 = Clock::now();
        for (int r = 0; r < reps; ++r) run();
        benchmark::ClobberMemory();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    auto runFolded = [&] { tr.ForwardPredivided(lin, lout, n, PhaseSign::Library); };
    auto runLayer = [&] { tr.Forward(lin, lout, n, PhaseSign::Library); };
    auto runScaled = [&] { direct(plan, a.out, n, true); };
    auto runBare = [&] { direct(plan, a.out, n, false); };
    runFolded();
    runLayer();
    runScaled();
    runBare();
    for (auto _ : state) {
        folded += timed(runFolded);
        bare += timed(runBare);
        layer += timed(runLayer);
        scaled += timed(runScaled);
        count += reps;
    }
    state.counters["folded_us"] = folded / count * 1e6;
    state.counters["fftw_us"] = bare / count * 1e6;
    state.counters["ratio_folded"] = folded / bare;
    state.counters["ratio"] = layer / scaled;
    state.counters["ratio_unscaled"] = layer / bare;
    fftw_destroy_plan(plan);
}

void BM_FftLayerAgainstDirect(benchmark::State& state) { layer_against_direct<std::nullptr_t>(state); }
void BM_FftLayerOnProcessorArraysAgainstDirect(benchmark::State& state) {
    layer_against_direct<host::AlignedVector<double>>(state);
}
void BM_FftLayerOnVectorsAgainstDirect(benchmark::State& state) { layer_against_direct<std::vector<double>>(state); }

void BM_WrapperRealForward(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Arrays a(n);
    RealTransform tr;
    tr.Resize(n);
    for (auto _ : state) {
        tr.Forward(a.in, a.out, n, PhaseSign::Library);
        benchmark::DoNotOptimize(a.out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The layer on std::vector arrays (16-byte alignment only).
void BM_WrapperRealForwardVector(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<double> x = signal(n), y(n + 2);
    RealTransform tr;
    tr.Resize(n);
    for (auto _ : state) {
        tr.Forward(x.data(), y.data(), n, PhaseSign::Library);
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_FftwRealForward(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Arrays a(n);
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, a.in, reinterpret_cast<fftw_complex*>(a.out), FFTW_ESTIMATE);
    for (auto _ : state) {
        direct(plan, a.out, n, true);
        benchmark::DoNotOptimize(a.out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    fftw_destroy_plan(plan);
}

}  // namespace

BENCHMARK(BM_FftLayerAgainstDirect)->RangeMultiplier(2)->Range(1 << 10, 1 << 23)->MinTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FftLayerOnProcessorArraysAgainstDirect)
    ->RangeMultiplier(16)
    ->Range(1 << 12, 1 << 20)
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FftLayerOnVectorsAgainstDirect)
    ->RangeMultiplier(16)
    ->Range(1 << 12, 1 << 20)
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WrapperRealForward)->RangeMultiplier(8)->Range(1 << 10, 1 << 23);
BENCHMARK(BM_WrapperRealForwardVector)->RangeMultiplier(8)->Range(1 << 10, 1 << 23);
BENCHMARK(BM_FftwRealForward)->RangeMultiplier(8)->Range(1 << 10, 1 << 23);
