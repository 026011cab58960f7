// Real forward FFT through the transform wrapper against a direct FFTW plan
// on the same data (same planning flags). Sizes 2^10 .. 2^23.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <vector>

#include "dsp/ipp_wrappers.h"

namespace {

std::vector<double> signal(int n) {
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) x[i] = std::sin(0.001 * i) + 0.25 * std::cos(0.37 * i);
    return x;
}

void BM_WrapperRealForward(benchmark::State& state) {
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

// The wrapper on arrays with FFTW's SIMD alignment (std::vector gives only
// 16 bytes, which rules out the widest codelets).
void BM_WrapperRealForwardAligned(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double* x = fftw_alloc_real(n);
    double* y = fftw_alloc_real(n + 2);
    std::vector<double> v = signal(n);
    std::copy(v.begin(), v.end(), x);
    RealTransform tr;
    tr.Resize(n);
    for (auto _ : state) {
        tr.Forward(x, y, n, PhaseSign::Library);
        benchmark::DoNotOptimize(y);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    fftw_free(x);
    fftw_free(y);
}

// The same transform straight on FFTW, including the division by N that the
// wrapper's spectra carry.
void BM_FftwRealForward(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double* in = fftw_alloc_real(n);
    fftw_complex* out = fftw_alloc_complex(n / 2 + 1);
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
    std::vector<double> x = signal(n);
    std::copy(x.begin(), x.end(), in);
    const double scale = 1.0 / n;
    for (auto _ : state) {
        fftw_execute(plan);
        double* o = reinterpret_cast<double*>(out);
        for (int i = 0; i < n + 2; ++i) o[i] *= scale;
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
}

// The bare FFTW transform without the scaling pass.
void BM_FftwRealForwardUnscaled(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double* in = fftw_alloc_real(n);
    fftw_complex* out = fftw_alloc_complex(n / 2 + 1);
    fftw_plan plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
    std::vector<double> x = signal(n);
    std::copy(x.begin(), x.end(), in);
    for (auto _ : state) {
        fftw_execute(plan);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
}

}  // namespace

BENCHMARK(BM_WrapperRealForward)->RangeMultiplier(8)->Range(1 << 10, 1 << 23);
BENCHMARK(BM_WrapperRealForwardAligned)->RangeMultiplier(8)->Range(1 << 10, 1 << 23);
BENCHMARK(BM_FftwRealForward)->RangeMultiplier(8)->Range(1 << 10, 1 << 23);
BENCHMARK(BM_FftwRealForwardUnscaled)->RangeMultiplier(8)->Range(1 << 10, 1 << 23);
