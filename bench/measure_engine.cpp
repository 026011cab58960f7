// The whole measuring road without pacing: one computed board at 65 536 Hz
// into 4 channels x (overall + 3 200-line spectrum + waveform), readings
// repeating, for a fixed stretch of wall time. Reports the signal seconds
// processed per wall second (x_real_time); run it under /usr/bin/time -v
// for the peak memory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/buffers/buffer_factory.h"
#include "core/defs/definition_builders.h"
#include "measure/engine/engine_test_util.h"
#include "measure/engine/meas_engine.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

namespace {

void BM_EngineFourChannelsOverallSpectrumWaveform(benchmark::State& state) {
    Instrument& t = instrument();
    t.InitCnt(1, 1);
    t.boards[0].SetKind(BoardEntry::kMath);
    for (auto& s : t.boards[0].measPlace.sensors) {
        s.unit = k2210::units::MmPerS;
        s.sensitivity = 100.0f;
        s.icp = 0;
    }
    instrument_globals().recPlaySpeed = 0;
    const std::wstring coef =
        (std::filesystem::path(__FILE__).parent_path().parent_path() / "dsp" / "coef" / "QM7coef").wstring();
    double signalSeconds = 0.0, wallSeconds = 0.0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<k2210::DataBufferHolder>> holders;
        MeasEngine e;
        e.SetCoefFolder(coef);
        e.SetSourceMaker([](k2210::SignalSourceSettings&) -> std::unique_ptr<SignalSource> {
            return std::make_unique<engine_testing::SineSource>(100.0, 100.0);
        });
        std::vector<CString> errors;
        if (!e.Open(errors, L"bench")) state.SkipWithError("open");
        t.SetRunMode(2);  // readings repeat until stopped
        std::uint32_t id = 1;
        for (int ch = 0; ch < 4; ++ch) {
            const auto channel = static_cast<std::uint8_t>(ch);
            const k2210::DataCellTypeParam overall = k2210::make_overall_definition(0, channel);
            const k2210::DataCellTypeParam spec = k2210::make_spectrum_definition(3200, 25600.0f, channel);
            const k2210::DataCellTypeParam time = k2210::make_waveform_definition(4096, 25600.0f, channel);
            for (const auto* d : {&overall, &spec, &time}) {
                holders.push_back(std::make_unique<k2210::DataBufferHolder>());
                holders.back()->Create(*d, id++);
                if (!e.AddMeas(holders.back()->Get(), nullptr, errors)) state.SkipWithError("measurement refused");
            }
        }
        if (!e.EndInitialisation(errors)) state.SkipWithError("end of initialisation");
        const auto start = std::chrono::steady_clock::now();
        e.Start();
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const HwModul& m = *e.Moduls()[0];
        const double steps = static_cast<double>(m.StepCount() + m.DroppedSteps());
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
        if (!e.IsThreadAlive()) state.SkipWithError("the run ended before the end of the measurement");
        e.Stop(0, false);
        signalSeconds += steps * 8192.0 / 65536.0;
        wallSeconds += wall.count();
        e.Close();
    }
    state.counters["signal_seconds"] = signalSeconds;
    state.counters["x_real_time"] = wallSeconds > 0.0 ? signalSeconds / wallSeconds : 0.0;
}
BENCHMARK(BM_EngineFourChannelsOverallSpectrumWaveform)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
