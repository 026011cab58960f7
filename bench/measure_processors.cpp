// Processors driven directly by a module's step (no source, no frames, no
// threads): 4 channels at 65 536 Hz, each with an overall value (RMS, the
// definition's defaults), a 3 200-line spectrum (Hanning, 50 % overlap, linear
// average over the whole run) and a 4 096-sample waveform to 25 600 Hz; the
// spectrum to 800 Hz (BM_ProcessorsSpectrum800) or to 25 600 Hz
// (BM_ProcessorsSpectrum25600).
// The signal (a sine of 100 + 10 c Hz plus noise on channel c) is computed
// before the clock starts and replayed step by step.
// Counters (wall time of the timed loop): x_real_time = seconds of signal
// per wall second; ns_per_channel_sample = nanoseconds per sample of one channel.
//
// What it measures, with its goal and the figures measured so far:
// 4 channels × (overall, 3 200-line spectrum to 800 Hz or to 25 600 Hz, waveform) driven directly
// by module steps over a signal computed before the clock (`x_real_time`, `ns_per_channel_sample`)
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "core/defs/definition_builders.h"
#include "measure/processors/processor_spectrum.h"
#include "measure/processors/processor_test_util.h"
#include "measure/processors/processor_time.h"
#include "measure/processors/processor_wideband.h"

namespace {

constexpr int kStep = 8192;
constexpr int kRecordedSteps = 16;

void run_processors(benchmark::State& state, float spectrumFmax) {
    processor_testing::Rig rig(kStep);
    std::mt19937 random(1);
    std::normal_distribution<double> noise(0.0, 0.1);
    rig.signal = [&](int c, double t) { return std::sin(2.0 * M_PI * (100.0 + 10.0 * c) * t) + noise(random); };
    rig.Record(kRecordedSteps);
    std::vector<std::unique_ptr<DataProcessor>> owned;
    std::vector<DataProcessor*> ps;
    for (int ch = 0; ch < 4; ++ch) {
        const auto channel = static_cast<std::uint8_t>(ch);
        const k2210::DataCellTypeParam overall = k2210::make_overall_definition(0, channel);
        k2210::DataCellTypeParam spec = k2210::make_spectrum_definition(3200, spectrumFmax, channel);
        spec.params.spec.window.type = k2210::WindowHanning;
        spec.params.spec.overlap = 50;
        spec.params.spec.avgnum = 1000000;
        const k2210::DataCellTypeParam time = k2210::make_waveform_definition(4096, 25600.0f, channel);
        owned.push_back(std::make_unique<DataProcessorWideband>());
        if (!rig.Bind(*owned.back(), overall)) state.SkipWithError("overall not bound");
        owned.push_back(std::make_unique<DataProcessorSpec>());
        if (!rig.Bind(*owned.back(), spec)) state.SkipWithError("spectrum not bound");
        owned.push_back(std::make_unique<DataProcessorTime>());
        if (!rig.Bind(*owned.back(), time)) state.SkipWithError("waveform not bound");
    }
    for (auto& p : owned) ps.push_back(p.get());
    for (DataProcessor* p : ps) p->BeginReading(&rig.modul);
    // Settle the filters before timing.
    for (int i = 0; i < kRecordedSteps; ++i) rig.Step(ps);
    long long samples = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        rig.Step(ps);
        for (DataProcessor* p : ps)
            if (p->IsFinished()) p->BeginReading(&rig.modul);
        samples += rig.stepLength;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["x_real_time"] = wall > 0.0 ? static_cast<double>(samples) / processor_testing::Rig::kRate / wall : 0.0;
    state.counters["ns_per_channel_sample"] = samples > 0 ? wall * 1e9 / (static_cast<double>(samples) * 4) : 0.0;
}

void BM_ProcessorsSpectrum800(benchmark::State& state) { run_processors(state, 800.0f); }
void BM_ProcessorsSpectrum25600(benchmark::State& state) { run_processors(state, 25600.0f); }

BENCHMARK(BM_ProcessorsSpectrum800)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ProcessorsSpectrum25600)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
