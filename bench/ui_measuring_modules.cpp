// The measuring modules' screens against their frame budgets at 1 280 x 800:
// the ultrasound band graph redrawn over a new block of 65 536 samples and
// the bump test's spectrum redrawn over a new average (one 16 ms frame
// each), and one stethoscope refresh tick while four channels play (2 ms).
//
// What it measures, with its goal and the figures measured so far:
// at 1 280 × 800, layout 2 with the key panel, on a generator board: the ultrasound screen's band
// graph updated and redrawn over a new block of 65 536 samples and the bump test's spectrum (800
// lines) redrawn over a new average, each against one 16 ms frame, and one stethoscope refresh tick
// (timer 2: four channels' levels copied, the meters drawn, the volume hint, the run's status)
// while four channels play to SDL's `disk` driver, against 2 ms (a run that does not start fails).
// Release build (`-DCMAKE_BUILD_TYPE=Release -DK2_TESTS=OFF -DK2_BENCH=ON`, only this target), one
// run at load 8–9 on 16 cores: band graph 4.9 ms, spectrum 2.1 ms, tick 0.19 ms
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/buffers/data_buffer.h"
#include "gui/graphs/graph_spectrum.h"
#include "gui/graphs/graph_time.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "measure/engine/meas_engine_stethoscope.h"
#include "modules/bumptest/bump_test_screen.h"
#include "modules/stethoscope/stethoscope_screen.h"
#include "modules/stethoscope/ultrasound_screen.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "testsupport/source_dir.h"
#include "ui_bench_util.h"

namespace {

namespace ht = host::ui::testing;
namespace fs = std::filesystem;

// Layout type 2 on a 1 280 x 800 desktop with the key panel, a work folder of its own whose
// generator board plays four sines.
struct MainWindow {
    ht::UiTestScope ui{1280, 800};
    ui_bench::ScreenHost main;
    fs::path work;
    MainWindow() {
        std::error_code ec;
        work = fs::temp_directory_path(ec) / ("k2_bench_measuring_" + std::to_string(::getpid()));
        fs::remove_all(work, ec);
        init_paths(host::from_utf8(work.string()));
        ui_bench::open_main_window(main, 2, true, true);
        instrument_globals().recPlaySpeed = 0;
        fs::create_directories(fs::path(generator_dir()), ec);
        std::ofstream(fs::path(generator_dir()) / "tones.json")
            << R"({"AC1":{"type":"sine","ampl":300,"freq":300},"AC2":{"type":"sine","ampl":300,"freq":500},)"
            << R"("AC3":{"type":"sine","ampl":300,"freq":700},"AC4":{"type":"sine","ampl":300,"freq":900}})";
        Instrument& table = instrument();
        table.InitCnt(1, 1);
        table.boards[0].SetGenerator(L"tones.json");
        ht::run_until_idle();
    }
    ~MainWindow() {
        ui_bench::close_main_window();
        std::error_code ec;
        fs::remove_all(work, ec);
    }
};

template <class S>
S& open_screen(MainWindow& w, std::unique_ptr<S>& holder) {
    holder = std::make_unique<S>();
    holder->CreateWindowIn(&w.main);
    ht::run_until_idle();
    return *holder;
}

void BM_UltrasoundBandGraphRedraw(benchmark::State& state) {
    MainWindow w;
    std::unique_ptr<ScreenModulUltrasound> holder;
    ScreenModulUltrasound& s = open_screen(w, holder);
    std::vector<double> block(UltrasoundBlockProcessor::kStoreSamples);
    double phase = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        for (double& v : block) {
            v = std::sin(phase) * (1.0 + 0.3 * std::sin(phase / 97.0));
            phase += 0.7;
        }
        state.ResumeTiming();
        s.ShowBandBlock(block);
        k2210::DataBuffer* b = s.timeBuffer.Get();
        std::lock_guard g(b->GetLock());
        s.timeGraph->UpdateKindState();
        s.timeGraph->Redraw();
        b->ClearChanged();
    }
    holder->Close(true);
}
BENCHMARK(BM_UltrasoundBandGraphRedraw)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_BumpTestSpectrumRedraw(benchmark::State& state) {
    MainWindow w;
    std::unique_ptr<ScreenModulBumpTest> holder;
    holder = std::make_unique<ScreenModulBumpTest>();
    holder->settingsDialog = [](BumpTestSettings&) { return true; };
    holder->CreateWindowIn(&w.main);
    holder->AfterCreate();
    ScreenModulBumpTest& s = *holder;
    s.ShowSpectrumView();
    ht::run_until_idle();
    k2210::DataBuffer* b = s.result.Get();
    int average = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            std::lock_guard g(b->GetLock());
            const int n = static_cast<int>(b->GetDefinition().params.spec.lines);
            b->Resize(static_cast<std::uint32_t>(n));
            double* v = b->GetData();
            ++average;
            // A resonance at 120 Hz (0.5 Hz a line) over a falling floor.
            for (int i = 0; v != nullptr && i < n; ++i) {
                const double f = 0.5 * i;
                v[i] = 1.0 / (1.0 + 0.02 * f) + average / (1.0 + 0.05 * (f - 120.0) * (f - 120.0));
            }
            k2210::RecordHeader header;
            header.Reset();
            header.SetValueCount(n);
            header.SetAverages(average);
            b->BeginRecord(header, false, true);
        }
        state.ResumeTiming();
        std::lock_guard g(b->GetLock());
        s.graph->UpdateKindState();
        s.graph->Redraw();
        b->ClearChanged();
    }
    holder->Close(true);
}
BENCHMARK(BM_BumpTestSpectrumRedraw)->Unit(benchmark::kMillisecond)->Iterations(50);

// One refresh tick (timer 2) while the engine plays: the four levels copied and the meters
// drawn, the volume hint, the run's status.
void BM_StethoscopeRefreshTick(benchmark::State& state) {
    fs::path sound = fs::temp_directory_path() / ("k2_bench_steth_" + std::to_string(::getpid()) + ".raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", sound.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "1", 1);
    {
        MainWindow w;
        std::unique_ptr<ScreenModulStethoscope> holder;
        ScreenModulStethoscope& s = open_screen(w, holder);
        if (!s.StartListening()) {
            state.SkipWithError("the stethoscope did not start");
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            for (auto _ : state) s.SendMessage(WM_TIMER, ScreenModul::kRefreshTimer, 0);
            s.RequestStop();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        holder->Close(true);
    }
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
    ::unsetenv("SDL_DISKAUDIODELAY");
    std::error_code ec;
    fs::remove(sound, ec);
}
BENCHMARK(BM_StethoscopeRefreshTick)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
