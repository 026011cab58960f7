// Order spectrum (3 200 lines, 25 orders) and 10-order analysis on a 65 536 Hz
// board with a 25 Hz tacho: the counters give the seconds of signal each
// iteration processes, so the rate reads as multiples of real time.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/defs/definition_builders.h"
#include "measure/processors/processor_orders.h"
#include "measure/processors/processor_test_util.h"

namespace {

using processor_testing::Rig;

void prepare(Rig& rig, double pulsesPerSecond) {
    rig.table.boards[0].measPlace.trigger.trigMode = 0;
    rig.signal = [](int, double t) { return std::cos(2.0 * M_PI * 25.0 * t) + 0.3 * std::cos(2.0 * M_PI * 75.0 * t); };
    rig.trigger = [pulsesPerSecond](long long s) {
        const double a = std::floor(s * pulsesPerSecond / Rig::kRate);
        const double b = std::floor((s - 1) * pulsesPerSecond / Rig::kRate);
        return static_cast<std::uint8_t>(s > 0 && a != b ? 1 : 0);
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

void BM_OrderSpectrum3200Lines25Orders(benchmark::State& state) {
    Rig rig;
    prepare(rig, 50.0);  // the order spectra pass every second pulse
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeOrdSpec);
    d.params.ord_spec.lines = 3200;
    d.params.ord_spec.orders_max = 25.0f;
    d.params.ord_spec.fmax = 3200.0f;
    d.params.ord_spec.unit = k2210::units::MmPerS;
    DataProcessorOrdSpec p;
    if (!rig.Bind(p, d)) {
        state.SkipWithError("bind failed");
        return;
    }
    run(state, p, rig);
}
BENCHMARK(BM_OrderSpectrum3200Lines25Orders)->Unit(benchmark::kMillisecond);

void BM_OrderAnalysis10Orders(benchmark::State& state) {
    Rig rig;
    prepare(rig, 25.0);
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeOrda);
    d.params.orda.orders.highestOrder = 10;
    d.params.orda.unit = k2210::units::MmPerS;
    DataProcessorOrda p;
    if (!rig.Bind(p, d)) {
        state.SkipWithError("bind failed");
        return;
    }
    run(state, p, rig);
}
BENCHMARK(BM_OrderAnalysis10Orders)->Unit(benchmark::kMillisecond);

}  // namespace
