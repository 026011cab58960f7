// The frequency-response view network over 6400 lines: recomputing after new
// raw data, and reading again without changes (which must cost next to nothing).
//
// What it measures, with its goal and the figures measured so far:
// the frequency-response view network over 6 400 lines: recompute and unchanged read
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/signal/signal_transforms.h"
#include "core/units/amplitude.h"

using namespace k2210;

namespace {

struct Network {
    Signal re{L"Re", std::make_shared<SignalCharacteristicsCommon>()};
    Signal im{L"Im", std::make_shared<SignalCharacteristicsCommon>()};
    TransformAmplPhase ap{re, im};
    TransformFrfViewUnit view{ap.GetFirstOutput()};
    TransformPhaseViewUnit phase{ap.GetSecondOutput(), view};
    TransformAmplDisplayUnit display{view.GetOutput()};

    explicit Network(std::size_t lines) {
        re.SetAbscissa(std::make_shared<SignalAbscissa>(0.0, 0.25, L"f", units::Hz));
        re.SetUnit(std::make_shared<SignalUnitFrf>(units::N, units::MPerS2, AxeLin));
        Fill(lines);
        view.SetUnit(std::make_shared<SignalUnitFrf>(units::N, units::MmPerS, AxeLin));
        display.SetUnit(std::make_shared<SignalUnitAmpl>(units::MmPerS, DetectPeak, AxeDb, 1e-6));
    }
    void Fill(std::size_t lines) {
        double* r = re.PrepareComponent(lines, 0);
        double* i = im.PrepareComponent(lines, 0);
        for (std::size_t k = 0; k < lines; ++k) {
            r[k] = std::cos(0.01 * k);
            i[k] = std::sin(0.013 * k);
        }
    }
    void Read() {
        benchmark::DoNotOptimize(display.GetOutput().GetUpdatedComponent(0).data());
        benchmark::DoNotOptimize(phase.GetOutput().GetUpdatedComponent(0).data());
    }
};

void BM_RecomputeAfterNewData(benchmark::State& state) {
    Network n(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        n.Fill(static_cast<std::size_t>(state.range(0)));
        n.Read();
    }
}
BENCHMARK(BM_RecomputeAfterNewData)->Arg(6400);

void BM_ReadUnchanged(benchmark::State& state) {
    Network n(static_cast<std::size_t>(state.range(0)));
    n.Read();
    for (auto _ : state) n.Read();
}
BENCHMARK(BM_ReadUnchanged)->Arg(6400);

}  // namespace
