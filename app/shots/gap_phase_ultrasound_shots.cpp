// The gap, phase-shift and ultrasound graphs over histories of 300 readings
// one minute apart: the gaps in their three views, the phase shift linear
// and polar, and the ultrasound value display and its live and history trends.
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/shots/shot_registry.h"
#include "core/buffers/buffer_factory.h"
#include "core/buffers/single_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/io/stream.h"
#include "core/records/cell_record.h"
#include "core/refs/reference.h"
#include "gui/graphs/graph_trend_gap.h"
#include "gui/graphs/graph_trend_phase.h"
#include "gui/graphs/graph_trend_ultrasound.h"
#include "host/time.h"

namespace {

constexpr std::uint64_t kOrigin = 133000000000000000ULL;  // a morning in 2022
constexpr std::uint64_t kSecond = 10000000ULL;
constexpr std::uint64_t kMinute = 60 * kSecond;
constexpr int kReadings = 300;

struct Kept {
    k2210::CellRecord node;
    std::unique_ptr<k2210::DataBuffer> buffer;
};
std::vector<std::unique_ptr<Kept>>& kept() {
    static std::vector<std::unique_ptr<Kept>> all;
    return all;
}

k2210::RecordHeader reading(std::uint32_t id, std::uint64_t time, int values) {
    k2210::RecordHeader h;
    h.SetCellId(static_cast<std::int32_t>(id));
    h.SetTime(time);
    h.SetValueCount(values);
    h.SetSpeed(24.8);
    return h;
}

// A buffer of `type` whose `stored` readings (fill(buffer, i) sets reading i)
// lie in a data file of a scratch folder; `prepare` runs on the writer first.
template <class Fill, class Prepare>
k2210::DataBuffer* history(std::uint32_t id, int type, int values, Fill fill, Prepare prepare) {
    auto k = std::make_unique<Kept>();
    k2210::MakeDefaultMeasCell(k->node);
    k->node.id = id;
    k->node.payload.measurement.definition = k2210::make_definition(type);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("k2_gap_shots_" + std::to_string(id));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        auto b = k2210::create_cell_buffer(&k->node, nullptr);
        prepare(*b);
        if (!b->OpenDataFileForAppend(dir.wstring())) return nullptr;
        for (int i = 0; i < kReadings; ++i) {
            fill(*b, i);
            b->BeginRecord(reading(id, kOrigin + static_cast<std::uint64_t>(i) * kMinute, values), true, true);
        }
    }
    k->buffer = k2210::create_cell_buffer(&k->node, nullptr);
    k->buffer->OpenDataFile(dir.wstring(), dir.wstring());
    kept().push_back(std::move(k));
    return kept().back()->buffer.get();
}

void enter_history() {
    HistoryTime& h = history_time();
    h.mode = 1;
    h.start = h.defaultStart = static_cast<std::int64_t>(kOrigin);
    h.end = h.defaultEnd = static_cast<std::int64_t>(kOrigin + (kReadings - 1) * kMinute);
    h.cursor = static_cast<std::int64_t>(kOrigin + 200 * kMinute);
}

CRect full(shots::ShotContext& c) {
    CRect client, desktop;
    c.main.GetClientRect(&client);
    CWnd::FromHandle(GetDesktopWindow())->GetClientRect(&desktop);
    c.main.ScreenToClient(&desktop);
    client &= desktop;
    return client;
}

template <class G>
void show(shots::ShotContext& c, k2210::DataBuffer* b, bool trendCapable = false) {
    G& g = c.Keep(std::make_unique<G>());
    g.SetTrendCapable(trendCapable);
    g.AttachBuffer(&c.main, b);
    g.SetGraphNumber(0, full(c));
    g.SetActiveSelected(true, true);
    g.Refresh();
    c.Capture();
}

// --- gaps: a shaft centre that wanders on a slow ellipse as the machine warms up

void gaps(shots::ShotContext& c, int view) {
    auto fill = [](k2210::DataBuffer& b, int i) {
        auto& g = dynamic_cast<k2210::DataBufferGaps&>(b);
        const double t = i * 0.03;
        g.SetValue(0, 250.0 + i * 0.08 + 30.0 * std::cos(t));
        g.SetValue(1, 240.0 + i * 0.05 + 18.0 * std::sin(t));
        g.Refresh();
    };
    auto prepare = [](k2210::DataBuffer& b) {
        k2210::DcSensor s;
        s.angle = 45.0f;
        b.SetAuxSensor(0, s);
        s.angle = 135.0f;
        b.SetAuxSensor(1, s);
    };
    k2210::DataBuffer* b = history(21, k2210::DataTypeCenterline, 2, fill, prepare);
    if (b == nullptr) return;
    b->GetMeasRecord().graphProperties.orbitView = view;
    enter_history();
    b->SelectRecordAt(static_cast<std::uint64_t>(history_time().cursor));
    show<CGraphStaticGaps>(c, b);
    reset_history_time();
}

// --- phase shift: B leads A by about 90 degrees with a ratio near 2

void phase_shift(shots::ShotContext& c, int view) {
    auto fill = [](k2210::DataBuffer& b, int i) {
        auto& p = dynamic_cast<k2210::DataBufferPhaseShift&>(b);
        p.SetValue(0, 2.0 + 0.15 * std::sin(i * 0.05));
        p.SetValue(1, 90.0 + 12.0 * std::sin(i * 0.021));
        p.SetValue(2, 0.95 + 0.04 * std::cos(i * 0.07));
    };
    k2210::DataBuffer* b = history(22, k2210::DataTypePhaseShift, 3, fill, [](k2210::DataBuffer&) {});
    if (b == nullptr) return;
    b->GetMeasRecord().graphProperties.phaseShiftView = view;
    enter_history();
    b->SelectRecordAt(static_cast<std::uint64_t>(history_time().cursor));
    show<CGraphStaticPhaseShift>(c, b);
    reset_history_time();
}

// --- ultrasound: a level around 42 dB over a reference of 35 dB

double level(int i) { return 42.0 + 4.0 * std::sin(i * 0.04) + i * 0.01; }
double shock(int i) { return 3.0 + 0.8 * std::sin(i * 0.11); }

void set_reference(k2210::DataBuffer* b, double db) {
    std::vector<std::uint8_t> bytes;
    k2210::StreamMem mem;
    mem.AttachVector(&bytes);
    if (k2210::write_reference_value(mem, db, host::u64_to_filetime(kOrigin), 0.0, &b->GetOwnDefinition())) {
        mem.Rewind();
        b->ReadReference(mem, true);
    }
}

k2210::DataBuffer* free_ultrasound() {
    auto k = std::make_unique<Kept>();
    k2210::MakeDefaultMeasCell(k->node);
    k->node.id = 23;
    k->node.payload.measurement.definition = k2210::make_definition(k2210::DataTypeUltrasound);
    k->buffer = k2210::create_cell_buffer(&k->node, nullptr);
    kept().push_back(std::move(k));
    return kept().back()->buffer.get();
}

void ultrasound_value(shots::ShotContext& c) {
    k2210::DataBuffer* b = free_ultrasound();
    set_reference(b, 35.0);
    auto& u = dynamic_cast<k2210::DataBufferUltrasound&>(*b);
    u.SetValue(0, 42.4);
    u.SetValue(1, 3.26);
    b->BeginRecord(reading(23, kOrigin, 2), true, false);
    show<CGraphStaticUltrasound>(c, b);
}

void ultrasound_live(shots::ShotContext& c) {
    k2210::DataBuffer* b = free_ultrasound();
    set_reference(b, 35.0);
    b->GetMeasRecord().graphProperties.display = 1;
    k2210::run_start_time().Clear();
    k2210::run_start_time().SetOnce(host::u64_to_filetime(kOrigin));
    k2210::live_trend_window().Reset(5);
    auto& u = dynamic_cast<k2210::DataBufferUltrasound&>(*b);
    for (int i = 0; i < 280; ++i) {
        u.SetValue(0, level(i));
        u.SetValue(1, shock(i));
        b->BeginRecord(reading(23, kOrigin + static_cast<std::uint64_t>(i) * kSecond, 2), true, false);
    }
    show<CGraphStaticUltrasound>(c, b, true);
    k2210::run_start_time().Clear();
    k2210::live_trend_window() = k2210::LiveTrendWindow{};
}

void ultrasound_history(shots::ShotContext& c) {
    auto fill = [](k2210::DataBuffer& b, int i) {
        auto& u = dynamic_cast<k2210::DataBufferUltrasound&>(b);
        u.SetValue(0, level(i));
        u.SetValue(1, shock(i));
    };
    k2210::DataBuffer* b = history(24, k2210::DataTypeUltrasound, 2, fill, [](k2210::DataBuffer&) {});
    if (b == nullptr) return;
    set_reference(b, 35.0);
    enter_history();
    b->SelectRecordAt(static_cast<std::uint64_t>(history_time().cursor));
    show<CGraphStaticUltrasound>(c, b);
    reset_history_time();
}

}  // namespace

K2_SHOT("gaps_trend_centre_line", {shots::all_sizes().front()}, [](shots::ShotContext& c) { gaps(c, 0); });
K2_SHOT("gaps_trend_ab", {shots::all_sizes().front()}, [](shots::ShotContext& c) { gaps(c, 1); });
K2_SHOT("gaps_trend_xy", {shots::all_sizes().front()}, [](shots::ShotContext& c) { gaps(c, 2); });
K2_SHOT("phase_shift_trend_linear", {shots::all_sizes().front()}, [](shots::ShotContext& c) { phase_shift(c, 0); });
K2_SHOT("phase_shift_trend_polar", {shots::all_sizes().front()}, [](shots::ShotContext& c) { phase_shift(c, 1); });
K2_SHOT("ultrasound_value", {shots::all_sizes().front()}, [](shots::ShotContext& c) { ultrasound_value(c); });
K2_SHOT("ultrasound_trend_live", {shots::all_sizes().front()}, [](shots::ShotContext& c) { ultrasound_live(c); });
K2_SHOT("ultrasound_trend_history", {shots::all_sizes().front()}, [](shots::ShotContext& c) { ultrasound_history(c); });
