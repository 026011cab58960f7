// One 65 536 Hz channel through the 1/3- and 1/24-octave processors, and a
// two-channel 3 200-line frequency response, driven by module steps over a
// signal computed before the clock: the counters read as multiples of real
// time.
//
// What it measures, with its goal and the figures measured so far:
// one 65 536 Hz channel through the 1/3- and 1/24-octave processors, and a two-channel 3 200-line
// frequency response to 25 600 Hz, over a signal computed before the clock (`realtime_x`)
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/defs/definition_builders.h"
#include "measure/processors/processor_fresp.h"
#include "measure/processors/processor_octave.h"
#include "measure/processors/processor_test_util.h"

namespace {

using processor_testing::Rig;

void prepare(Rig& rig) {
    rig.signal = [](int c, double t) {
        double x = 0.0;
        for (int k = 1; k <= 40; ++k) x += std::sin(2.0 * M_PI * (31.0 * k + 0.7 * k * k) * t + k * k + c);
        return x;
    };
    rig.Record(64);
}

void run(benchmark::State& state, DataProcessor& p, Rig& rig) {
    const double seconds = static_cast<double>(rig.stepLength) / Rig::kRate;
    for (auto _ : state) {
        if (p.IsFinished()) p.BeginReading(&rig.modul);
        rig.Step({&p});
    }
    state.counters["realtime_x"] =
        benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void octave(benchmark::State& state, std::int32_t resolution) {
    Rig rig;
    prepare(rig);
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeOctave);
    d.params.octave.octresolution = resolution;
    d.params.octave.octrange = 0;
    d.params.octave.unit = k2210::units::MmPerS;
    DataProcessorOctave p;
    if (!rig.Bind(p, d)) {
        state.SkipWithError("bind failed");
        return;
    }
    run(state, p, rig);
}

void BM_ThirdOctave(benchmark::State& state) { octave(state, 1); }
BENCHMARK(BM_ThirdOctave)->Unit(benchmark::kMillisecond);

void BM_TwentyFourthOctave(benchmark::State& state) { octave(state, 3); }
BENCHMARK(BM_TwentyFourthOctave)->Unit(benchmark::kMillisecond);

void BM_FrequencyResponse3200Lines(benchmark::State& state) {
    Rig rig;
    prepare(rig);
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeFresp);
    d.params.fresp.lines = 3200;
    d.params.fresp.fmax = 25600.0f;
    d.params.fresp.avgnum = 8;
    DataProcessorFresp p;
    if (!rig.Bind(p, d)) {
        state.SkipWithError("bind failed");
        return;
    }
    run(state, p, rig);
}
BENCHMARK(BM_FrequencyResponse3200Lines)->Unit(benchmark::kMillisecond);

}  // namespace
