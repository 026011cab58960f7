// A history trend against a frame of 16 ms: `Refresh` of the wideband graph
// at 1 280 x 800 over 10 000 stored readings with the limit lines of user
// limits, a zone dot on every reading, the reference line, the statistics
// table, the time cursor and the time labels.
//
// What it measures, with its goal and the figures measured so far:
// a history trend at 1 280 x 800: `Refresh` of the wideband graph over 10 000 stored readings with
// the limit lines of user limits, a zone dot on every reading, the reference line, the statistics
// table and the time cursor, against the 16 ms frame (first measured: 4.9 ms in a Release build,
// 16.4 ms in the sanitizer build, load about 9)
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <json/json.h>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/single_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/records/cell_record.h"
#include "gui/graphs/graph_test_util.h"
#include "gui/graphs/graph_trend_wideband.h"

namespace {

constexpr std::uint64_t kOrigin = 133000000000000000ULL;
constexpr std::uint64_t kMinute = 600000000ULL;
constexpr int kReadings = 10000;

struct Scene {
    graph_testing::ThemedCanvas canvas;
    std::filesystem::path dir;
    k2210::CellRecord node;
    std::unique_ptr<k2210::DataBuffer> buffer;
    Json::Value limits;
    k2210::ProjectAlarmList registry;
    std::unique_ptr<CGraphStaticWideband> graph;

    Scene() {
        host::ui::set_draw_recording(false);
        dir = std::filesystem::temp_directory_path() / ("k2_bench_trend_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        k2210::MakeDefaultMeasCell(node);
        node.id = 1;
        node.payload.measurement.definition = k2210::make_definition(k2210::DataTypeStat);
        {
            auto b = k2210::create_cell_buffer(&node, nullptr);
            b->OpenDataFileForAppend(dir.wstring());
            for (int i = 0; i < kReadings; ++i) {
                dynamic_cast<k2210::DataBufferStatic*>(b.get())->SetValue(0, 2.0 + i * 0.0006 + 0.6 * std::sin(i * 0.05));
                k2210::RecordHeader h;
                h.SetCellId(1);
                h.SetTime(kOrigin + static_cast<std::uint64_t>(i) * kMinute);
                h.SetValueCount(1);
                b->BeginRecord(h, true, true);
            }
        }
        buffer = k2210::create_cell_buffer(&node, nullptr);
        buffer->OpenDataFile(dir.wstring(), dir.wstring());
        buffer->GetMeasRecord().graphProperties.statisticsTable = 1;
        Json::Reader().parse(R"({"limits": {"alarms": [{"id": 1, "color": "#00C000"}, {"id": 2, "color": "#00C0FF"},
                                                       {"id": 3, "color": "#2020FF"}],
                                            "1": {"type": "user", "lim_vals": [4.5, 7.1], "alarm_ids": [1, 2, 3]}}})",
                             limits);
        registry.FromJson(limits["limits"]["alarms"]);
        HistoryTime& t = history_time();
        t.mode = 1;
        t.start = t.defaultStart = static_cast<std::int64_t>(kOrigin);
        t.end = t.defaultEnd = static_cast<std::int64_t>(kOrigin + (kReadings - 1) * kMinute);
        t.cursor = static_cast<std::int64_t>(kOrigin + kReadings / 2 * kMinute);
        graph = std::make_unique<CGraphStaticWideband>();
        graph->SetLimitsSource(&limits, &registry);
        graph->AttachBuffer(&canvas.main, buffer.get());
        graph->SetGraphNumber(0, CRect(0, 0, 1280, 800));
        graph->SetActiveSelected(true, true);
    }
    ~Scene() {
        graph.reset();
        buffer.reset();
        reset_history_time();
        std::filesystem::remove_all(dir);
    }
};

void BM_HistoryTrendRefresh(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) scene.graph->Refresh();
    if (!scene.graph->TrendDrawn()) state.SkipWithError("no trend was drawn");
    state.SetLabel("10 000 readings, limit lines, zone dots, statistics; budget 16 ms");
}
BENCHMARK(BM_HistoryTrendRefresh)->Unit(benchmark::kMillisecond);

}  // namespace
