// The wideband graph of an overall velocity value with user limits (zones A
// to C) and a reference: the value display in the normal zone, in alarm and
// with its deviation from limit and reference, and its live and history
// trends with limit lines, zone dots, the reference line and statistics.
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include <json/json.h>

#include "app/shots/shot_registry.h"
#include "core/buffers/buffer_factory.h"
#include "core/buffers/single_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/io/stream.h"
#include "core/records/cell_record.h"
#include "core/refs/reference.h"
#include "gui/graphs/graph_trend_wideband.h"
#include "host/time.h"

namespace {

constexpr std::uint64_t kOrigin = 133000000000000000ULL;  // a morning in 2022
constexpr std::uint64_t kSecond = 10000000ULL;

struct Kept {
    k2210::CellRecord node;
    std::unique_ptr<k2210::DataBuffer> buffer;
};
std::vector<std::unique_ptr<Kept>>& kept() {
    static std::vector<std::unique_ptr<Kept>> all;
    return all;
}

const Json::Value& limits() {
    static const Json::Value p = [] {
        Json::Value v;
        Json::Reader().parse(R"({"limits": {"alarms": [{"id": 1, "name": "good", "color": "#00C000"},
                                                       {"id": 2, "name": "warning", "color": "#00C0FF"},
                                                       {"id": 3, "name": "danger", "color": "#2020FF"}],
                                            "7": {"type": "user", "lim_vals": [4.5, 7.1], "alarm_ids": [1, 2, 3]}}})",
                             v);
        return v;
    }();
    return p;
}
const k2210::ProjectAlarmList& registry() {
    static const k2210::ProjectAlarmList r = [] {
        k2210::ProjectAlarmList l;
        l.FromJson(limits()["limits"]["alarms"]);
        return l;
    }();
    return r;
}

// A reading's scatter as a route gives it: a fixed pseudo-random spread of about ±0.15 mm/s.
double scatter(int i) { return 0.15 * std::sin(i * 12.9898 + std::sin(i * 78.233) * 4.0); }

// A machine that wears, read every two hours for 25 days: the velocity climbs through the zones,
// with the load's daily swing.
constexpr std::uint64_t kReadingStep = 2 * 3600 * kSecond;
double wearing(int i) { return 2.0 + i * 0.018 + 0.4 * std::sin(i * 2.0 * 3.14159265358979 / 12.0) + scatter(i); }

// The same machine on a run, read every second: a steady level.
double running(int i) { return 4.4 + scatter(i); }

k2210::RecordHeader reading(std::uint64_t time) {
    k2210::RecordHeader h;
    h.SetCellId(7);
    h.SetTime(time);
    h.SetValueCount(1);
    h.SetSpeed(24.8);
    return h;
}

// An overall buffer with the reference 3.0 and the alarm limit 7.1; with
// `stored` readings in a data file of a scratch folder (a history), else free.
k2210::DataBuffer* overall(int stored) {
    auto k = std::make_unique<Kept>();
    k2210::MakeDefaultMeasCell(k->node);
    k->node.id = 7;
    k->node.payload.measurement.definition = k2210::make_definition(k2210::DataTypeStat);
    if (stored > 0) {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "k2_trend_shots";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        {
            auto b = k2210::create_cell_buffer(&k->node, nullptr);
            if (!b->OpenDataFileForAppend(dir.wstring())) return nullptr;
            for (int i = 0; i < stored; ++i) {
                dynamic_cast<k2210::DataBufferStatic*>(b.get())->SetValue(0, wearing(i));
                b->BeginRecord(reading(kOrigin + static_cast<std::uint64_t>(i) * kReadingStep), true, true);
            }
        }
        k->buffer = k2210::create_cell_buffer(&k->node, nullptr);
        k->buffer->OpenDataFile(dir.wstring(), dir.wstring());
    } else {
        k->buffer = k2210::create_cell_buffer(&k->node, nullptr);
    }
    std::vector<std::uint8_t> bytes;
    k2210::StreamMem mem;
    mem.AttachVector(&bytes);
    if (k2210::write_reference_value(mem, 3.0, host::u64_to_filetime(kOrigin), 0.0, &k->node.payload.measurement.definition)) {
        mem.Rewind();
        k->buffer->ReadReference(mem, true);
    }
    static const k2210::ValueLimits limit{1, 7.1, 0.0};
    dynamic_cast<k2210::DataBufferStatic*>(k->buffer.get())->SetAlarmLimits(&limit);
    kept().push_back(std::move(k));
    return kept().back()->buffer.get();
}

CRect full(shots::ShotContext& c) {
    CRect client, desktop;
    c.main.GetClientRect(&client);
    CWnd::FromHandle(GetDesktopWindow())->GetClientRect(&desktop);
    c.main.ScreenToClient(&desktop);
    client &= desktop;
    return client;
}

CGraphStaticWideband& show(shots::ShotContext& c, k2210::DataBuffer* b) {
    CGraphStaticWideband& g = c.Keep(std::make_unique<CGraphStaticWideband>());
    g.SetLimitsSource(&limits(), &registry());
    g.AttachBuffer(&c.main, b);
    g.SetGraphNumber(0, full(c));
    g.SetActiveSelected(true, true);
    return g;
}

void value_display(shots::ShotContext& c, double value) {
    k2210::DataBuffer* b = overall(0);
    if (b == nullptr) return;
    dynamic_cast<k2210::DataBufferStatic*>(b)->SetValue(0, value);
    b->BeginRecord(reading(kOrigin), true, false);
    show(c, b).Refresh();
}

void live_trend(shots::ShotContext& c) {
    k2210::DataBuffer* b = overall(0);
    if (b == nullptr) return;
    b->GetMeasRecord().graphProperties.display = 1;
    k2210::run_start_time().Clear();
    k2210::run_start_time().SetOnce(host::u64_to_filetime(kOrigin));
    k2210::live_trend_window().Reset(5);
    for (int i = 0; i < 280; ++i) {
        dynamic_cast<k2210::DataBufferStatic*>(b)->SetValue(0, running(i));
        b->BeginRecord(reading(kOrigin + static_cast<std::uint64_t>(i) * kSecond), true, false);
    }
    CGraphStaticWideband& g = show(c, b);
    g.SetTrendCapable(true);
    g.Refresh();
    c.Capture();
    k2210::run_start_time().Clear();
    k2210::live_trend_window() = k2210::LiveTrendWindow{};
}

void history_trend(shots::ShotContext& c) {
    constexpr int kReadings = 300;
    k2210::DataBuffer* b = overall(kReadings);
    if (b == nullptr) return;
    b->GetMeasRecord().graphProperties.statisticsTable = 1;
    HistoryTime& h = history_time();
    h.mode = 1;
    h.start = h.defaultStart = static_cast<std::int64_t>(kOrigin);
    h.end = h.defaultEnd = static_cast<std::int64_t>(kOrigin + (kReadings - 1) * kReadingStep);
    h.cursor = static_cast<std::int64_t>(kOrigin + 200 * kReadingStep);
    b->SelectRecordAt(static_cast<std::uint64_t>(h.cursor));
    CGraphStaticWideband& g = show(c, b);
    g.Refresh();
    c.Capture();
    reset_history_time();
}

}  // namespace

K2_SHOT("wideband_value_normal", {shots::all_sizes().front()}, [](shots::ShotContext& c) { value_display(c, 2.37); });
K2_SHOT("wideband_value_alarm", {shots::all_sizes().front()}, [](shots::ShotContext& c) { value_display(c, 9.4); });
K2_SHOT("wideband_value_deviation", {shots::all_sizes().front()}, [](shots::ShotContext& c) { value_display(c, 7.6); });
K2_SHOT("wideband_trend_live", {shots::all_sizes().front()}, [](shots::ShotContext& c) { live_trend(c); });
K2_SHOT("wideband_trend_history", {shots::all_sizes().front()}, [](shots::ShotContext& c) { history_trend(c); });
