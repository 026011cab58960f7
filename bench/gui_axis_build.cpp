// Cost of the axes in a graph redraw (budget: 16 ms a frame): linear,
// logarithmic and date-and-time label builds on a 1 280-pixel axis, the
// 3 200 value-to-pixel maps of one spectrum curve, and the redraw of an
// unchanged axis, which must build nothing.
//
// What it measures, with its goal and the figures measured so far:
// graph axes against a redraw's 16 ms: linear, logarithmic and date-and-time label builds on a 1
// 280-pixel axis (`share_of_16ms`), 3 200 value-to-pixel maps (linear and decibels), and an
// unchanged axis, which builds nothing (`builds` = 0, else the run fails)
#include <benchmark/benchmark.h>

#include <cstdint>

#include "gui/graphs/graph_axis.h"
#include "host/ui/dc.h"
#include "host/ui/testing.h"

namespace {

struct Canvas {
    host::ui::testing::UiTestScope ui{100, 100};
    CDC dc;
    CBitmap bmp;
    CFont font;
    Canvas() {
        host::ui::set_draw_recording(false);
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateCompatibleBitmap(&dc, 1300, 100);
        dc.SelectObject(&bmp);
        font.CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
        dc.SelectObject(&font);
    }
};

constexpr std::int64_t kTimeBase = 133540704000000000;

// A fresh build every iteration: the window moves by a hair each time.
void BM_AxisBuild(benchmark::State& state) {
    Canvas c;
    GraphAxis axis;
    axis.SetPixelRange(0, 1280);
    const int kind = static_cast<int>(state.range(0));
    if (kind == 1) axis.SetScaleKind(GraphAxis::ScaleLogarithmic);
    double top = kind == 2 ? 7.0 * 86400.0 : 25600.0;
    for (auto _ : state) {
        top *= 1.0000001;
        axis.SetRange(kind == 1 ? 1.0 : 0.0, top);
        if (kind == 2) axis.UpdateDateTicksIfChanged(c.dc, kTimeBase);
        else axis.UpdateTicks(c.dc);
        benchmark::DoNotOptimize(axis.Ticks().GetLabels().data());
    }
    state.SetLabel(kind == 0 ? "linear" : kind == 1 ? "logarithmic" : "date and time");
    state.counters["labels"] = static_cast<double>(axis.Ticks().GetLabels().size());
    // One build's time as a share of a 16 ms frame.
    state.counters["share_of_16ms"] =
        benchmark::Counter(0.016, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AxisBuild)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_ValueToPixel3200(benchmark::State& state) {
    GraphAxis axis;
    axis.SetPixelRange(0, 1280);
    if (state.range(0) == 1) axis.SetScaleKind(GraphAxis::ScaleDecibel);
    axis.SetRange(1e-3, 25.0);
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < 3200; ++i) sum += axis.ValueToPixel(1e-3 + i * 0.0078);
        benchmark::DoNotOptimize(sum);
    }
    state.SetLabel(state.range(0) == 1 ? "decibels" : "linear");
    state.SetItemsProcessed(state.iterations() * 3200);
}
BENCHMARK(BM_ValueToPixel3200)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A redraw whose axis did not change: the cached labels are kept.
void BM_UnchangedAxis(benchmark::State& state) {
    Canvas c;
    GraphAxis axis;
    axis.SetPixelRange(0, 1280);
    axis.SetRange(0.0, 25600.0);
    axis.UpdateTicks(c.dc);
    const auto builds = axis.Ticks().GetBuildCount();
    for (auto _ : state) {
        axis.SetRange(0.0, 25600.0);
        axis.SetPixelRange(0, 1280);
        axis.UpdateTicks(c.dc);
    }
    if (axis.Ticks().GetBuildCount() != builds) state.SkipWithError("an unchanged axis built its labels again");
    state.counters["builds"] = static_cast<double>(axis.Ticks().GetBuildCount() - builds);
}
BENCHMARK(BM_UnchangedAxis);

}  // namespace
