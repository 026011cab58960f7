// The spectrum graph against a frame of 16 ms at 1 280 x 800 with a 3 200-line
// spectrum, its peak list, synchronous table and bearing fault markers: the
// refresh of a new reading (display line, maxima, overall value, peaks and
// table computed again; the reading itself is written before the clock), a
// redraw of an unchanged reading, and the paint's copy of the back buffer.
//
// What it measures, with its goal and the figures measured so far:
// the spectrum graph at 1 280 x 800 with 3 200 lines, peak list, synchronous table and bearing
// markers, each against the 16 ms frame: `Refresh` of a new reading (written before the clock),
// `Redraw` of the same reading, and the paint's copy of the back buffer (first measured in the
// sanitizer build, load about 22 on 16 cores: 10.3 ms, 8.1 ms, 0.4 ms)
#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>

#include "core/records/bearing.h"
#include "gui/graphs/graph_demo_data.h"
#include "gui/graphs/graph_spectrum.h"
#include "gui/graphs/graph_test_util.h"
#include "platform/settings/board_table.h"

namespace {

struct Scene {
    graph_testing::ThemedCanvas canvas;
    std::unique_ptr<k2210::DataBuffer> buffer;
    CGraphSpectrum graph;
    Scene() {
        host::ui::set_draw_recording(false);
        DemoBufferSpec s;
        s.count = 3201;
        s.span = 800.0;
        buffer = make_demo_buffer(s);
        k2210::GraphProperties& p = buffer->GetMeasRecord().graphProperties;
        p.peaksList = 1;
        p.synchTable = 1;
        p.bearingFaults = 1;
        instrument().InitCnt(1, 1);  // one board: its first channel carries the bearing
        if (k2210::BearingGeometry* g = instrument().ChannelItem(0)) {
            g->source = 1;
            g->data.Nb = 9;
            g->data.Bd = 7.94;
            g->data.Pd = 39.04;
        }
        graph.SetPending();
        graph.AttachBuffer(&canvas.main, buffer.get());
        graph.SetGraphNumber(0, CRect(0, 0, 1280, 800));
        graph.SetActiveSelected(true, true);
        graph.Refresh();
    }
};

void BM_SpectrumGraphRefresh(benchmark::State& state) {
    Scene scene;
    double turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        turn += 0.01;
        refill_demo_buffer(*scene.buffer, turn);
        state.ResumeTiming();
        scene.graph.Refresh();
    }
    if (scene.graph.PeakList().size() != 5 || !scene.graph.GetSynchStats().valid ||
        scene.graph.DrawnBearingMarkers().size() != 5)
        state.SkipWithError("the peak list, the table or the bearing markers were not drawn");
    state.SetLabel("new reading: 3 200 lines, peak list, synch table, bearing markers; budget 16 ms");
}
BENCHMARK(BM_SpectrumGraphRefresh)->Unit(benchmark::kMillisecond);

void BM_SpectrumGraphRedraw(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        std::lock_guard g(scene.buffer->GetLock());
        scene.graph.Redraw();
    }
    state.SetLabel("same reading drawn again; budget 16 ms");
}
BENCHMARK(BM_SpectrumGraphRedraw)->Unit(benchmark::kMillisecond);

void BM_SpectrumGraphPaintCopy(benchmark::State& state) {
    Scene scene;
    host::ui::testing::run_until_idle();
    for (auto _ : state) {
        scene.graph.InvalidateRect(nullptr, FALSE);
        host::ui::testing::run_until_idle();
    }
    state.SetLabel("WM_PAINT: the back buffer's one copy; budget 16 ms");
}
BENCHMARK(BM_SpectrumGraphPaintCopy)->Unit(benchmark::kMillisecond);

}  // namespace
