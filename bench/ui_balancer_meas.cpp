// The field balancer's measurement window against one 16 ms frame at
// 1 280 x 800: two planes, each with its own measuring point, measuring the
// initial run. Each step writes a new reading into both buffers (outside the
// clock, as the engine's threads do), then runs the window's timer step: the
// live rows, both polar graphs with their growing history trails redrawn,
// the progress text, and every paint that follows.
//
// What it measures, with its goal and the figures measured so far:
// at 1 280 × 800, layout 2 with the key panel: the field balancer's measurement window with two
// planes on their own points, measuring the initial run; a timer step (both live rows, both polar
// graphs with their history trails redrawn, the progress text, every paint) after a new reading in
// both buffers, written outside the clock, against one 16 ms frame. Release build
// (`-DCMAKE_BUILD_TYPE=Release -DK2_TESTS=OFF -DK2_BENCH=ON`, only this target), one run on a
// loaded machine: 3.1 ms
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/codepage.h"
#include "host/ui/testing.h"
#include "modules/balancing/balancer_meas_wnd.h"
#include "modules/balancing/balancer_run.h"
#include "modules/balancing/balancer_run_test_util.h"
#include "ui_bench_util.h"

namespace {

namespace ht = host::ui::testing;
namespace br = balancer_run_testing;

struct MainWindow {
    ht::UiTestScope ui{1280, 800};
    CWnd main;
    MainWindow() {
        ui_bench::open_main_window(main, 2, true, false);
        ht::run_until_idle();
    }
    ~MainWindow() { ui_bench::close_main_window(); }
};

struct WorkFolder {
    std::filesystem::path path;
    WorkFolder() {
        std::error_code ec;
        path = std::filesystem::temp_directory_path(ec) / ("k2_bench_balancer_" + std::to_string(::getpid()));
        std::filesystem::remove_all(path, ec);
        std::filesystem::create_directories(path, ec);
    }
    ~WorkFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

void BM_BalancerMeasTimerStep(benchmark::State& state) {
    WorkFolder folder;
    MainWindow w;
    BalancerRun run;
    k2210::BalancerSettings setup = br::make_setup(2);
    setup.averages = 100;
    if (!br::open_new(run, host::from_utf8(folder.path.string()), L"job.bal", setup, {0, 1})) {
        state.SkipWithError("no project");
        return;
    }
    BalancerMeasWnd window;
    window.Create(&w.main, &run, CRect(0, 0, 1280, 760), BalancerMeasWnd::kRunView);
    ht::run_until_idle();
    std::vector<k2210::DataBuffer*> engine;
    run.BuildRunRecords(engine);
    if (engine.size() != 2) {
        state.SkipWithError("two buffers expected");
        return;
    }
    window.ResetPolarScale();
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < engine.size(); ++i)
            br::feed(engine[i], 8.0 + 0.01 * (step % 100) + static_cast<double>(i), 20.0 + (step % 50), 25.0, 0,
                     1 + step % 100);
        ++step;
        state.ResumeTiming();
        window.OnTimerStep();
        ht::run_until_idle();
    }
    if (!window.GetPanel(0)->polar.DrewDot()) state.SkipWithError("the polar graph shows no vector");
    state.counters["scale"] = window.PolarScale();
    window.DestroyWindow();
}
BENCHMARK(BM_BalancerMeasTimerStep)->Unit(benchmark::kMillisecond);

}  // namespace
