// Two graph kinds against a frame of 16 ms at 1 280 x 800: `Refresh` of the
// frequency-response graph in view 0 (magnitude with its coherence overlay
// over phase) with 3 200 lines, and of the cepstrum graph with 8 192 points.
//
// What it measures, with its goal and the figures measured so far:
// `Refresh` at 1 280 x 800 of the frequency-response graph in view 0 with 3 200 lines and of the
// cepstrum graph with 8 192 points, each against the 16 ms frame (first measured: 3.2 ms each in a
// Release build, 13 ms in the sanitizer build, load about 9)
#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>

#include "gui/graphs/graph_cepstrum.h"
#include "gui/graphs/graph_frf.h"
#include "gui/graphs/graph_frf_demo.h"
#include "gui/graphs/graph_test_util.h"

namespace {

template <class Graph>
struct Scene {
    graph_testing::ThemedCanvas canvas;
    std::unique_ptr<k2210::DataBuffer> buffer;
    Graph graph;
    explicit Scene(std::unique_ptr<k2210::DataBuffer> b) : buffer(std::move(b)) {
        host::ui::set_draw_recording(false);
        graph.AttachBuffer(&canvas.main, buffer.get());
        graph.SetGraphNumber(0, CRect(0, 0, 1280, 800));
        graph.SetActiveSelected(true, true);
    }
    void Redraw() {
        {
            std::lock_guard g(buffer->GetLock());
            buffer->MarkChanged();
        }
        graph.Refresh();
    }
};

void BM_FrfView0Refresh(benchmark::State& state) {
    Scene<CGraphFresp> scene(make_frf_demo_buffer(3200, 1600.0f));
    {
        std::lock_guard g(scene.buffer->GetLock());
        scene.buffer->GetMeasRecord().graphProperties.frfView = 0;
    }
    for (auto _ : state) scene.Redraw();
    state.SetLabel("view 0, 3 200 lines; budget 16 ms");
}
BENCHMARK(BM_FrfView0Refresh)->Unit(benchmark::kMillisecond);

void BM_CepstrumRefresh(benchmark::State& state) {
    Scene<CGraphCepstrum> scene(make_cepstrum_demo_buffer(8192, 16384.0));
    for (auto _ : state) scene.Redraw();
    state.SetLabel("8 192 points; budget 16 ms");
}
BENCHMARK(BM_CepstrumRefresh)->Unit(benchmark::kMillisecond);

}  // namespace
