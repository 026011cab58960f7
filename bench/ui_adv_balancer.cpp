// The advanced balancer window at 1 280 x 800 against its goal: a rebuild of
// the measurement view of a two-plane, 24-point project (every label and
// entry destroyed and made again, the values filled, one font fitted over
// them all and every paint it causes) within one 16 ms frame.
//
// What it measures, with its goal and the figures measured so far:
// the advanced balancer window at 1 280 × 800, layout 2 with the key panel, over a two-plane
// project of 24 points with run 0 measured: a rebuild of the measurement view (every label and
// entry destroyed and made again, the values filled, one font fitted over all, every paint) against
// one 16 ms frame (a view without 24 points fails the run). Release build
// (`-DCMAKE_BUILD_TYPE=Release -DK2_TESTS=OFF -DK2_BENCH=ON`, only this target), one run at load
// 8–10 on 16 cores: 8.2 ms (wall time)
#include <benchmark/benchmark.h>

#include "gui/framework/ui_theme.h"
#include "host/ui/testing.h"
#include "modules/adv_balancer_screen/adv_balancer_wnd.h"
#include "ui_bench_util.h"

namespace {

namespace ht = host::ui::testing;

struct Window {
    ht::UiTestScope ui{1280, 800};
    CWnd main;
    balancing::AdvBalancerProject project;
    std::unique_ptr<balancing::AdvBalancerWnd> wnd;
    Window() {
        ui_bench::open_main_window(main, 2, true, false);
        balancing::AdvBalancerSettings s;
        s.planeCount = 2;
        s.pointCount = 24;
        s.Normalize();
        for (int i = 0; i < 24; ++i) s.pointChannels[static_cast<std::size_t>(i)] = i % 4;
        project = balancing::AdvBalancerProject(s);
        for (unsigned i = 0; i < 24; ++i) project.SetReading(0, i, balancing::RunReading{0, 1.0 + i, 10.0 * i, 25.0});
        wnd = std::make_unique<balancing::AdvBalancerWnd>(&main, L"Bench", &project);
        wnd->CreateIn(CRect(theme::workArea), 0);
        ht::run_until_idle();
    }
    ~Window() {
        wnd.reset();
        ui_bench::close_main_window();
    }
};

void BM_AdvBalancerRebuild24Points(benchmark::State& state) {
    Window w;
    for (auto _ : state) {
        w.wnd->Rebuild();
        ht::run_until_idle();
    }
    if (w.wnd->AmplitudeEntries().size() != 24) state.SkipWithError("the view does not show 24 points");
}
BENCHMARK(BM_AdvBalancerRebuild24Points)->Unit(benchmark::kMillisecond);

}  // namespace
