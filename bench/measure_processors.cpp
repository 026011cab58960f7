// Processors driven directly by a module's step: 4 channels, each with an
// overall value, a 3 200-line spectrum and a time waveform, at 65 536 Hz.
// Reports the processing speed as a multiple of real time.
#include <benchmark/benchmark.h>

#include "core/defs/definition_builders.h"
#include "measure/processors/processor_spectrum.h"
#include "measure/processors/processor_test_util.h"
#include "measure/processors/processor_time.h"
#include "measure/processors/processor_wideband.h"

namespace {

void BM_FourChannelsOverallSpectrumWaveform(benchmark::State& state) {
    processor_testing::Rig rig(8192);
    rig.Sine(100.0, 1.0);
    std::vector<std::unique_ptr<DataProcessor>> owned;
    std::vector<DataProcessor*> ps;
    for (int ch = 0; ch < 4; ++ch) {
        const auto channel = static_cast<std::uint8_t>(ch);
        const k2210::DataCellTypeParam overall = k2210::make_overall_definition(0, channel);
        k2210::DataCellTypeParam spec = k2210::make_spectrum_definition(3200, 25600.0f, channel);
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
    long long samples = 0;
    for (auto _ : state) {
        rig.Step(ps);
        for (DataProcessor* p : ps)
            if (p->IsFinished()) p->BeginReading(&rig.modul);
        samples += rig.stepLength;
    }
    state.counters["signal_seconds"] = static_cast<double>(samples) / processor_testing::Rig::kRate;
    state.counters["x_real_time"] = benchmark::Counter(
        static_cast<double>(samples) / processor_testing::Rig::kRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FourChannelsOverallSpectrumWaveform)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
