// The graph host window against a frame of 16 ms at 1 280 x 800 with four
// stacked graphs: a 3 200-line spectrum, an 8 192-sample waveform, a live
// trend of 280 readings and a value. A key down to the repainted screen (the
// cursor of the active graph, and the selection of the next graph), and the
// periodic update with all four buffers changed. The readings are written
// before the clock.
//
// What it measures, with its goal and the figures measured so far:
// the graph host window at 1 280 x 800 with four stacked graphs (a 3 200-line spectrum, an 8
// 192-sample waveform, a live trend of 280 readings, a value), each against the 16 ms frame: a key
// down to the repainted screen (the spectrum's cursor; the next graph selected) and the periodic
// update with all four buffers changed, the readings written before the clock (first measured in a
// Release build, load about 16 on 16 cores: 1.1 ms, 2.4 ms, 4.2 ms)
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/single_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/defs/value_history.h"
#include "core/records/cell_record.h"
#include "gui/graphs/graph.h"
#include "gui/graphs/graph_demo_data.h"
#include "gui/graphs/graph_test_util.h"
#include "gui/graphs/graph_trend.h"
#include "gui/graphs/graph_wnd.h"
#include "host/time.h"

namespace {

constexpr std::uint64_t kOrigin = 133000000000000000ULL;
constexpr std::uint64_t kSecond = 10000000ULL;

struct Scene {
    graph_testing::ThemedCanvas canvas;
    std::vector<std::unique_ptr<k2210::DataBuffer>> buffers;
    k2210::CellRecord trendNode, valueNode;
    std::unique_ptr<CGraphWnd> host;
    int readings = 0;

    Scene() {
        host::ui::set_draw_recording(false);
        k2210::run_start_time().Clear();
        k2210::run_start_time().SetOnce(host::u64_to_filetime(kOrigin));
        k2210::live_trend_window().Reset(10);
        DemoBufferSpec spectrum;
        spectrum.count = 3201;
        spectrum.span = 800.0;
        buffers.push_back(make_demo_buffer(spectrum));
        DemoBufferSpec wave;
        wave.type = 2;
        wave.count = 8192;
        buffers.push_back(make_demo_buffer(wave));
        buffers.push_back(Overall(trendNode, 70));
        buffers.push_back(Overall(valueNode, 71));
        buffers[2]->GetMeasRecord().graphProperties.display = 1;
        for (int i = 0; i < 280; ++i) AddReading();
        host = std::make_unique<CGraphWnd>(&canvas.main, nullptr, nullptr, CRect(0, 0, 1280, 800));
        for (std::size_t i = 0; i < buffers.size(); ++i) {
            CGraph* g = host->AddGraph(i == 0, buffers[i].get(), false, 0);
            if (auto* t = dynamic_cast<CGraphStatic*>(g); t != nullptr && i == 2) t->SetTrendCapable(true);
        }
        host->RebuildShownList();
        host::ui::testing::run_until_idle();
    }
    ~Scene() {
        host.reset();
        k2210::run_start_time().Clear();
        k2210::live_trend_window() = k2210::LiveTrendWindow{};
    }

    static std::unique_ptr<k2210::DataBuffer> Overall(k2210::CellRecord& node, std::uint32_t id) {
        k2210::MakeDefaultMeasCell(node);
        node.id = id;
        node.payload.measurement.definition = k2210::make_definition(k2210::DataTypeStat);
        return k2210::create_cell_buffer(&node, nullptr);
    }
    // A new reading of both overall buffers, one second after the last.
    void AddReading() {
        for (int i = 2; i < 4; ++i) {
            k2210::DataBuffer& b = *buffers[static_cast<std::size_t>(i)];
            std::lock_guard g(b.GetLock());
            dynamic_cast<k2210::DataBufferStatic&>(b).SetValue(0, 2.0 + 0.6 * std::sin(readings * 0.21));
            k2210::RecordHeader h;
            h.SetCellId(static_cast<std::int32_t>(b.GetCellNumber()));
            h.SetTime(kOrigin + static_cast<std::uint64_t>(readings) * kSecond);
            h.SetValueCount(1);
            h.SetSpeed(24.8);
            b.BeginRecord(h, true, false);
        }
        ++readings;
    }
    bool AllShown() const {
        if (host->ShownGraphs().size() != 4) return false;
        for (CGraph* g : host->ShownGraphs())
            if (!g->IsShown()) return false;
        return true;
    }
};

// The right arrow: the spectrum's cursor moves, its graph repaints.
void BM_GraphWndKeyCursor(benchmark::State& state) {
    Scene scene;
    bool right = true;
    for (auto _ : state) {
        GraphKeyModeMachine& keys = scene.host->KeyModes();
        // Back and forth across the spectrum.
        if (!(right ? keys.CursorRight(1) : keys.CursorLeft(1))) {
            right = !right;
            right ? keys.CursorRight(1) : keys.CursorLeft(1);
        }
        host::ui::testing::run_until_idle();
    }
    if (!scene.AllShown()) state.SkipWithError("the four graphs were not all laid out");
    state.SetLabel("key down to repainted screen: cursor of the 3 200-line spectrum; budget 16 ms");
}
BENCHMARK(BM_GraphWndKeyCursor)->Unit(benchmark::kMillisecond);

// The down arrow in graph selection: two graphs change their frame and repaint.
void BM_GraphWndKeySelect(benchmark::State& state) {
    Scene scene;
    bool down = true;
    for (auto _ : state) {
        if (down ? !scene.host->KeyModes().KeyNext(1) : !scene.host->KeyModes().KeyPrevious(1)) {
            down = !down;
            if (down) scene.host->KeyModes().KeyNext(1);
            else scene.host->KeyModes().KeyPrevious(1);
        }
        host::ui::testing::run_until_idle();
    }
    if (!scene.AllShown() || scene.host->KeyMode() != 1) state.SkipWithError("not the four graphs in graph selection");
    state.SetLabel("key down to repainted screen: next graph selected; budget 16 ms");
}
BENCHMARK(BM_GraphWndKeySelect)->Unit(benchmark::kMillisecond);

// The screen's refresh timer with a new reading in every buffer.
void BM_GraphWndPeriodicUpdate(benchmark::State& state) {
    Scene scene;
    double turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        turn += 0.01;
        refill_demo_buffer(*scene.buffers[0], turn);
        refill_demo_buffer(*scene.buffers[1], turn);
        scene.AddReading();
        for (auto& b : scene.buffers) b->MarkChanged();
        state.ResumeTiming();
        scene.host->UpdateVisibleGraphs();
        host::ui::testing::run_until_idle();
    }
    for (auto& b : scene.buffers)
        if (b->IsChanged()) state.SkipWithError("a changed buffer was not redrawn");
    state.SetLabel("periodic update, all four buffers changed; budget 16 ms");
}
BENCHMARK(BM_GraphWndPeriodicUpdate)->Unit(benchmark::kMillisecond);

}  // namespace
