// The run display's tick against its budget: `MeasEngineGuiUtils::Update`
// with eight boards whose statuses did not change since the last tick (one
// lock and a flag test per board, the status line as it stands) takes at
// most 20 µs; slower fails the run. The boards and their windows are made
// before the clock.
//
// What it measures, with its goal and the figures measured so far:
// the run display's tick, `MeasEngineGuiUtils::Update`, with eight boards whose statuses did not
// change (`us_per_tick`; over 20 µs fails the run; first measured in the sanitizer build: about 7
// µs)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/key_theme.h"
#include "gui/framework/status_bar.h"
#include "gui/graphs/graph_test_util.h"
#include "measure/instrument/instrument_status.h"

namespace {

constexpr double kBudgetUs = 20.0;

void BM_UpdateEightUnchangedBoards(benchmark::State& state) {
    graph_testing::ThemedCanvas canvas;
    host::ui::set_draw_recording(false);
    CMyStatusBar bar;
    const RECT& a = theme::workArea;
    bar.Create(&canvas.main, key_theme::status_first_row_font(), key_theme::status_row_font(), 2, a.left, a.top,
               a.right - a.left);
    std::vector<std::shared_ptr<InstrumentStatus>> boards;
    for (int i = 0; i < 8; ++i) {
        auto s = std::make_shared<InstrumentStatus>();
        s->Reset(false, i, L"MATH", L"MATH");
        s->SetStatusBit(true);
        boards.push_back(s);
    }
    MeasEngineGuiUtils gui(&bar, boards, false, false);
    gui.Update();  // every board's first report: windows drawn and stacked
    gui.Update();
    std::chrono::nanoseconds spent{0};
    std::int64_t ticks = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        gui.Update();
        spent += std::chrono::steady_clock::now() - t0;
        ++ticks;
        benchmark::ClobberMemory();
    }
    const double us = ticks ? std::chrono::duration<double, std::micro>(spent).count() / static_cast<double>(ticks) : 0;
    state.counters["us_per_tick"] = us;
    if (us > kBudgetUs) state.SkipWithError("an unchanged tick took more than 20 us");
    state.SetLabel("8 boards, nothing changed; budget 20 us");
}
BENCHMARK(BM_UpdateEightUnchangedBoards)->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace
