// The stethoscope's share of a core while it plays: the screen at 1 280 x 800
// (layout 2 with the key panel) on the real clock, its refresh timer drawing
// the four meters every 25 ms, the light engine reading a generator board
// whose four channels play tones with noise and feeding SDL's `dummy` sound
// driver.
// `core_share` = the process's CPU time over the wall time of the run, goal
// at most 0.10; it holds the board's signal too, whose part `signal_share`
// gives (the same generators computing the same samples, timed apart: the
// unit's work, not the program's). `paints_per_second` counts the meters'
// paints. The offscreen display presents nothing: a real window's copy to
// the screen comes on top.
//
// What it measures, with its goal and the figures measured so far:
// the stethoscope's share of a core while it plays: the screen at 1 280 × 800 (layout 2 with the
// key panel) on the real clock, its refresh timer every 25 ms, the light engine reading a generator
// board whose four channels play tones with noise, SDL's `dummy` sound driver; `core_share` = the
// process's CPU time over the run's 5 s of wall time, goal at most 0.10 (the board's generators
// included; `signal_share` is their part, timed apart), `paints_per_second` the meters' paints (a
// trembling needle repaints only when it moves a pixel). Release build (`-DCMAKE_BUILD_TYPE=Release
// -DK2_SANITIZE=OFF -DK2_TESTS=OFF -DK2_BENCH=ON`, only this target), three runs at load 29–30 on
// 16 cores (AMD EPYC): `core_share` 0.033–0.034 (the generators 0.012–0.014 of it), 5.4–6.8 paints
// a second
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <json/json.h>

#include "gui/graphs/graph_values.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "measure/generator/generator_factory.h"
#include "measure/engine/meas_engine_stethoscope.h"
#include "modules/stethoscope/stethoscope_screen.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "ui_bench_util.h"

namespace {

namespace ht = host::ui::testing;
namespace fs = std::filesystem;

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Runs the queue on the real clock for `seconds`, resting between the due timers (a main
// loop waits for its messages; this one looks every 10 ms).
void run_for(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        ht::run_until_idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

constexpr int kRate = 65536;

// A channel's generator: a tone with some noise, so that the needles tremble as on a machine.
Json::Value channel_signal(int channel) {
    Json::Value tone, noise, sum;
    tone["type"] = "sine";
    tone["ampl"] = 300;
    tone["freq"] = 300 + 200 * channel;
    noise["type"] = "normal";
    noise["ampl"] = 60;
    sum["type"] = "sum";
    sum["generators"].append(tone);
    sum["generators"].append(noise);
    return sum;
}

// The CPU seconds the four channels' generators take for one second of samples.
double signal_seconds_per_second() {
    std::vector<GeneratorPtr> channels;
    for (int c = 0; c < 4; ++c) {
        channels.push_back(CreateGenerator(channel_signal(c)));
        channels.back()->Prepare(kRate, nullptr);
    }
    const int seconds = 3;
    double sink = 0.0;
    const double c0 = cpu_seconds();
    for (int i = 0; i < seconds * kRate; ++i)
        for (GeneratorPtr& g : channels) sink += g->Next();
    benchmark::DoNotOptimize(sink);
    return (cpu_seconds() - c0) / seconds;
}

void BM_StethoscopeCoreShareWhilePlayingFourChannels(benchmark::State& state) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::error_code ec;
    const fs::path work = fs::temp_directory_path(ec) / ("k2_bench_steth_cpu_" + std::to_string(::getpid()));
    fs::remove_all(work, ec);
    {
        ht::UiTestScope ui{1280, 800, false};
        ui_bench::ScreenHost main;
        init_paths(host::from_utf8(work.string()));
        ui_bench::open_main_window(main, 2, true, true);
        instrument_globals().recPlaySpeed = 0;
        fs::create_directories(fs::path(generator_dir()), ec);
        Json::Value board;
        for (int c = 0; c < 4; ++c) board["AC" + std::to_string(c + 1)] = channel_signal(c);
        std::ofstream(fs::path(generator_dir()) / "tones.json") << board;
        Instrument& table = instrument();
        table.InitCnt(1, 1);
        table.InitChannelsCnt(4, 4);
        table.boards[0].SetGenerator(L"tones.json");
        ht::run_until_idle();

        auto screen = std::make_unique<ScreenModulStethoscope>();
        screen->CreateWindowIn(&main);
        ht::run_until_idle();
        if (!screen->StartListening()) {
            state.SkipWithError("the stethoscope did not start");
        } else {
            // The output's pre-buffering and the first needles' swing are left out.
            run_for(1.0);
            const int paintsBefore = screen->levelDisplay ? screen->levelDisplay->Paints() : 0;
            double cpu = 0.0, wall = 0.0;
            for (auto _ : state) {
                const double c0 = cpu_seconds();
                const auto t0 = std::chrono::steady_clock::now();
                run_for(static_cast<double>(state.range(0)));
                wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                cpu += cpu_seconds() - c0;
            }
            const int paints = (screen->levelDisplay ? screen->levelDisplay->Paints() : 0) - paintsBefore;
            const double core = wall > 0.0 ? cpu / wall : 0.0, signal = signal_seconds_per_second();
            state.counters["core_share"] = core;
            state.counters["signal_share"] = signal;
            if (screen->levelDisplay && screen->levelDisplay->MeterCount() > 0) {
                state.counters["needle0"] = screen->levelDisplay->Meter(0).NeedleAngle();
            }
            state.counters["paints_per_second"] = wall > 0.0 ? paints / wall : 0.0;
            if (!screen->IsMeasuring()) state.SkipWithError("the stethoscope stopped while playing");
            screen->RequestStop();
            run_for(0.3);
        }
        screen->Close(true);
        screen.reset();
        ui_bench::close_main_window();
    }
    fs::remove_all(work, ec);
    ::unsetenv("SDL_AUDIODRIVER");
}
BENCHMARK(BM_StethoscopeCoreShareWhilePlayingFourChannels)->Arg(5)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
