// The plot window base against a frame of 16 ms: `Refresh` of a graph at
// 1 280 x 800 with a 3 200-line spectrum, its axes, title, cursor and
// read-out; and a drag whose 100 queued mouse moves must give at most one
// redraw a frame (`redraws` counts them; more than one fails the run).
//
// What it measures, with its goal and the figures measured so far:
// the plot window base at 1 280 x 800: `Refresh` of a 3 200-line spectrum with axes, title, cursor
// and read-out against the 16 ms frame (sanitizer build, loaded machine: 6.5 ms), and a drag whose
// 100 queued mouse moves in one frame give at most one redraw (`redraws`; more fails the run)
#include <benchmark/benchmark.h>

#include <memory>

#include "gui/graphs/graph_demo_data.h"
#include "gui/graphs/graph_plain.h"
#include "gui/graphs/graph_test_util.h"
#include "host/ui/messages.h"

namespace {

class CountingGraph : public CGraphPlain {
public:
    void DrawCurves() override {
        ++curves;
        CGraphPlain::DrawCurves();
    }
    int curves = 0;
};

struct Scene {
    graph_testing::ThemedCanvas canvas;
    std::unique_ptr<k2210::DataBuffer> buffer;
    CountingGraph graph;
    Scene() {
        host::ui::set_draw_recording(false);
        DemoBufferSpec s;
        s.count = 3201;
        s.averages = 8;
        s.readings = 3;
        buffer = make_demo_buffer(s);
        graph.AttachBuffer(&canvas.main, buffer.get());
        graph.SetGraphNumber(0, CRect(0, 0, 1280, 800));
        graph.SetActiveSelected(true, true);
    }
};

void BM_GraphRefresh(benchmark::State& state) {
    Scene scene;
    double turn = 0;
    for (auto _ : state) {
        turn += 0.01;
        refill_demo_buffer(*scene.buffer, turn);
        scene.graph.Refresh();
    }
    state.SetLabel("3 200 lines, axes, title, read-out; budget 16 ms");
}
BENCHMARK(BM_GraphRefresh)->Unit(benchmark::kMillisecond);

void BM_GraphDragFrame(benchmark::State& state) {
    Scene scene;
    k2210::ViewBuffer& v = scene.buffer->GetView();
    v.first = 1000;
    v.last = 1400;
    scene.graph.Refresh();
    host::ui::testing::run_until_idle();
    int worst = 0;
    for (auto _ : state) {
        scene.graph.curves = 0;
        host::ui::testing::mouse_down(&scene.graph, POINT{600, 300});
        for (int i = 0; i < 100; ++i) host::ui::testing::mouse_move(&scene.graph, POINT{600 - i, 300}, MK_LBUTTON);
        host::ui::testing::run_until_idle();
        host::ui::testing::mouse_up(&scene.graph, POINT{500, 300});
        host::ui::testing::run_until_idle();
        // The press picks the cursor (one picture); the moves may add one more.
        worst = std::max(worst, scene.graph.curves - 1);
    }
    state.counters["redraws"] = worst;
    if (worst > 1) state.SkipWithError("a drag redrew more than once a frame");
    state.SetLabel("100 queued moves in one frame");
}
BENCHMARK(BM_GraphDragFrame)->Unit(benchmark::kMillisecond);

}  // namespace
