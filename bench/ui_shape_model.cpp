// The shape animation's model view against one 16 ms frame at 1 280 x 800: the
// deflected scene of a 2 000-vertex, 4 000-edge, 500-direction model with its
// direction labels, drawn into the off-screen bitmap and copied to the window,
// as every 50 ms animation tick does.
//
// What it measures, with its goal and the figures measured so far:
// at 1 280 × 800, layout 2: the shape animation's model view over a generated 2 000-vertex, 4
// 000-edge, 500-direction model with the direction labels on, one animation step into the
// deflection; a full repaint (the scene into the off-screen bitmap, one copy to the window) against
// one 16 ms frame. Release build (`-DCMAKE_BUILD_TYPE=Release -DK2_TESTS=OFF -DK2_BENCH=ON`, only
// this target), three runs at load 18 on 16 cores: 21.4 to 23.4 ms (the 500 labels' text layout and
// the 4 500 slanted lines' strokes take most of it)
#include <benchmark/benchmark.h>

#include "host/ui/testing.h"
#include "modules/shape/qrb_window.h"
#include "modules/shape/shape_fixture_test_util.h"
#include "ui_bench_util.h"

namespace {

namespace ht = host::ui::testing;

void BM_DeflectedScene(benchmark::State& state) {
    ht::UiTestScope ui{1280, 800};
    CWnd main;
    ui_bench::open_main_window(main, 2, true, false);
    {
        qrb::QrbWindow w(&main, CRect(0, 0, 1280, 800));
        w.SetModel(shape_fixture::LargeModel(2000, 4000, 500));
        w.SetDirectionMotion(shape_fixture::LargeMotion(500));
        w.SetShowDirectionLabels(true);
        w.SetReferenceDirection(3);
        w.SetAmplitude(0.5);
        w.FitView();
        w.StartAnimation();
        ht::advance(50);
        w.PauseAnimation();
        ht::run_until_idle();
        for (auto _ : state) w.Repaint();
        state.counters["vertices"] = static_cast<double>(w.Vertices().size());
        state.counters["edges"] = static_cast<double>(w.Edges().size());
    }
    ui_bench::close_main_window();
}
BENCHMARK(BM_DeflectedScene)->Unit(benchmark::kMillisecond);

}  // namespace
