// Cost of a graph redraw through the signal windows into a 1 280 x 800 back
// buffer (budget: 16 ms a frame, each piece below at most 4 ms): a 3 200-line
// spectrum curve, a 1 000 000-sample curve (column-reduced), a 1 000 000-point
// min/max band, and the axes with their grids. The curve and the band run twice: with the
// direct 1-pixel line path (the default) and stroked by Cairo (`/stroked`), to show the gain.
//
// What it measures, with its goal and the figures measured so far:
// a graph redraw through the signal windows into a 1 280 x 800 back buffer, each piece against 4 ms
// of the 16 ms frame: a 3 200-line and a 1 000 000-sample curve (column-reduced), a 1 000 000-point
// min/max band, the axes with their grids; the curve and the band also with Cairo stroking every
// line (`/1`, "stroked") against the direct 1-pixel line path (`/0`). Release build
// (`-DCMAKE_BUILD_TYPE=Release -DK2_BENCH=ON`), three runs on a machine shared with other builds
// (load about 19 on 16 cores): curve 3 200 lines 0.33 / 0.33 / 0.40 ms; 1 000 000 samples direct
// 3.6 / 3.3 / 5.1 ms, stroked 10.4 / 10.7 / 10.3 ms; band direct 1.16 / 1.42 / 1.16 ms, stroked 8.0
// / 7.8 / 8.8 ms; axes and grids 0.95 / 0.72 / 0.89 ms. The direct figures meet the 4 ms in a quiet
// moment and the curve's stays near it under load (one run of three above). Before the last changes
// the million-sample curve took 6.0 ms and the band 5.9 ms: most of the time was the pixel writes
// of tall columns, one cache line per pixel, the lines sharing few cache sets (the row stride is 5
// 120 bytes); the direct path now joins a column's runs, writes the columns of a polyline together
// in bands of 32 rows, the band finds its columns from the linear x map and takes the extremes in
// SSE2 lanes, and polylines go out in pieces of 256 points. What is left of the curve's time is
// mostly those column writes and the read of the 8 MB of samples (`perf record` on the benchmark).
// The column writes had never been banded for a curve: each column was written as soon as the
// next began. A polyline's columns are now kept to its end and written together (a few tall ones
// row by row): on 30 December 2026 (Release, pinned, interleaved pairs at load 3–5) the
// 1 000 000-sample curve 4.4–5.3 → 1.6–2.3 ms, within its 4 ms; the band 1.4–2.5 ms either way
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "gui/framework/ui_theme.h"
#include "gui/graphs/signal_window.h"
#include "host/ui/dc.h"
#include "host/ui/testing.h"

namespace {

struct BackBuffer {
    host::ui::testing::UiTestScope ui{1280, 800};
    CDC dc;
    CBitmap bmp;
    CPen pen{PS_SOLID, 1, RGB(0, 170, 255)};
    BackBuffer() {
        host::ui::set_draw_recording(false);
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateCompatibleBitmap(&dc, 1280, 800);
        dc.SelectObject(&bmp);
    }
};

void layout(SignalWindowProporcional& w, int count, double lo, double hi) {
    w.LayoutAxes(CRect(0, 0, 1280, 800), 0, true);
    w.xAxis.SetRoundRange(false);
    w.xAxis.SetRange(0, count - 1);
    w.yAxis.SetMode(GraphAxis::ModeData);
    w.yAxis.SetRange(lo, hi);
}

void BM_Curve(benchmark::State& state) {
    BackBuffer b;
    const int n = static_cast<int>(state.range(0));
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = 0.5 + 0.4 * std::sin(i * 0.013) * std::cos(i * 0.0007);
    SignalWindowProporcional w;
    layout(w, n, 0.0, 1.0);
    host::ui::set_direct_lines(state.range(1) == 0);
    for (auto _ : state) w.DrawValues(b.dc, &b.pen, v.data(), 0, n - 1);
    host::ui::set_direct_lines(true);
    state.SetLabel(std::string(n > 100000 ? "1 000 000 samples, column-reduced" : "3 200 lines") +
                   (state.range(1) != 0 ? ", stroked" : ""));
}
BENCHMARK(BM_Curve)->Args({3200, 0})->Args({1000000, 0})->Args({1000000, 1})->Unit(benchmark::kMillisecond);

void BM_MinMaxBand(benchmark::State& state) {
    BackBuffer b;
    const int n = 1000000;
    std::vector<double> lo(n), hi(n);
    for (int i = 0; i < n; ++i) {
        lo[static_cast<std::size_t>(i)] = -0.5 - 0.3 * std::sin(i * 0.001);
        hi[static_cast<std::size_t>(i)] = 0.5 + 0.3 * std::cos(i * 0.0013);
    }
    SignalWindowProporcional w;
    layout(w, n, -1.0, 1.0);
    host::ui::set_direct_lines(state.range(0) == 0);
    for (auto _ : state) w.DrawMinMaxBand(b.dc, &b.pen, lo.data(), hi.data(), 0, n - 1);
    host::ui::set_direct_lines(true);
    if (state.range(0) != 0) state.SetLabel("stroked");
}
BENCHMARK(BM_MinMaxBand)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AxesAndGrids(benchmark::State& state) {
    BackBuffer b;
    SignalWindowProporcional w;
    layout(w, 3200, 0.0, 1.0);
    double top = 1.0;
    for (auto _ : state) {
        top *= 1.0000001;  // a changed range: the ticks are built anew every frame
        w.yAxis.SetRange(0.0, top);
        w.DrawXAxis(b.dc, w.plotRect);
        w.DrawYAxis(b.dc, w.plotRect);
        w.DrawXGrid(b.dc, w.plotRect, true);
        w.DrawYGrid(b.dc, w.plotRect, true);
    }
}
BENCHMARK(BM_AxesAndGrids)->Unit(benchmark::kMillisecond);

}  // namespace
