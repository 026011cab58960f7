// One channel at 196608 Hz through the whole decimation tree down to 2048 Hz
// (3:1, then five 2:1 steps) with a 3200-line spectrum of the result (8192
// samples, a new spectrum every 4 s of signal). The "x_realtime" counter is
// input samples per second divided by the channel rate.
//
// What it measures, with its goal and the figures measured so far:
// one 196 608 Hz channel through the whole decimation tree with a 3 200-line spectrum
// (`x_realtime`)
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "dsp/chains/channel_chain.h"
#include "dsp/ipp_wrappers.h"

namespace {

constexpr int kRate = 196608;
constexpr int kStep = 6144;  // 31.25 ms of signal per step
constexpr int kSpectrumBlock = 8192;

void BM_DecimationChainWithSpectrum(benchmark::State& state) {
    SignalAnalysis::ModuleContext context;
    std::vector<double> block(kStep);
    SignalAnalysis::ChannelChain chain;
    chain.Init(&context, kRate, 0, block.data(), kStep);
    ChannelRequest request;
    request.fsc = 2048;
    request.f2 = 0.0f;
    SignalAnalysis::Stage* out = chain.GetSignal(request);
    if (!out) {
        state.SkipWithError("no 2048 Hz stage");
        return;
    }
    std::vector<double> collected;
    collected.reserve(kSpectrumBlock);
    std::vector<double> spectrum(kSpectrumBlock + 2), lines(kSpectrumBlock / 2 + 1);
    RealTransform transform;
    long long n = 0;
    for (auto _ : state) {
        for (int i = 0; i < kStep; ++i, ++n) block[i] = std::sin(2 * M_PI * 100.0 * n / kRate) + 1e-3 * (n % 7);
        chain.Step();
        for (int i = 0; i < out->Length(); ++i) {
            collected.push_back(out->Output()[i]);
            if (static_cast<int>(collected.size()) == kSpectrumBlock) {
                transform.Forward(collected.data(), spectrum.data(), kSpectrumBlock, PhaseSign::Library);
                for (int k = 0; k <= kSpectrumBlock / 2; ++k)
                    lines[k] = std::hypot(spectrum[2 * k], spectrum[2 * k + 1]) * (k ? std::sqrt(2.0) : 1.0);
                benchmark::DoNotOptimize(lines.data());
                collected.clear();
            }
        }
    }
    const double samples = static_cast<double>(state.iterations()) * kStep;
    state.SetItemsProcessed(static_cast<long long>(samples));
    state.counters["x_realtime"] = benchmark::Counter(samples / kRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecimationChainWithSpectrum)->Unit(benchmark::kMicrosecond);

}  // namespace
