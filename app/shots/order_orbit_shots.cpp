// The order-analysis graph in its seven presentations (the orders with
// their table, the single amp+phase value, and the five trend views of a
// history of a run-up) and the filtered orbit in its orbit and orders views.
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/shots/shot_registry.h"
#include "core/buffers/amp_phase_buffers.h"
#include "core/buffers/buffer_factory.h"
#include "core/buffers/orbit_buffers.h"
#include "core/buffers/spectrum_buffers.h"
#include "core/datafile/record_header.h"
#include "core/defs/definition_builders.h"
#include "core/records/cell_record.h"
#include "gui/graphs/graph_filtered_orbit.h"
#include "gui/graphs/graph_order_analysis.h"
#include "host/time.h"

namespace {

constexpr std::uint64_t kOrigin = 133000000000000000ULL;  // a morning in 2022
constexpr std::uint64_t kSecond = 10000000ULL;
constexpr int kReadings = 300;

struct Kept {
    k2210::CellRecord node;
    std::unique_ptr<k2210::DataBuffer> buffer;
};
std::vector<std::unique_ptr<Kept>>& kept() {
    static std::vector<std::unique_ptr<Kept>> all;
    return all;
}

k2210::RecordHeader reading(std::uint32_t id, std::uint64_t time, double speed, int values) {
    k2210::RecordHeader h;
    h.SetCellId(static_cast<std::int32_t>(id));
    h.SetTime(time);
    h.SetValueCount(values);
    h.SetSpeed(speed);
    return h;
}

// A run-up from 10 to 40 Hz through a resonance near 28 Hz: order 1 grows
// and turns by 180 degrees across it, the others stay small.
double run_speed(int i) { return 10.0 + 30.0 * i / (kReadings - 1); }
void run_orders(int i, double* amplitude, double* phase) {
    const double f = run_speed(i), r = f / 28.0, z = 0.08;
    const double gain = r * r / std::sqrt((1 - r * r) * (1 - r * r) + (2 * z * r) * (2 * z * r));
    for (int k = 0; k < k2210::DataBufferOrda::kOrders; ++k) {
        amplitude[k] = k == 1 ? 0.4 + 1.2 * gain : 0.6 / (1 + k) + 0.05 * std::sin(i * 0.1 + k);
        phase[k] = k == 1 ? -std::atan2(2 * z * r, 1 - r * r) * 180.0 / M_PI + 30.0 : 20.0 * k - 90.0;
    }
}

// An order-analysis buffer (orders 1/2 to 6): with `stored` readings of the
// run-up in a data file of a scratch folder (a history), else one reading.
k2210::DataBuffer* orders(int stored) {
    auto k = std::make_unique<Kept>();
    k2210::MakeDefaultMeasCell(k->node);
    k->node.id = 9;
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeOrda);
    d.params.orda.orders.halfOrder = 1;
    d.params.orda.orders.highestOrder = 6;
    k->node.payload.measurement.definition = d;
    auto fill = [](k2210::DataBuffer& b, int i) {
        auto& o = dynamic_cast<k2210::DataBufferOrda&>(b);
        run_orders(i, o.GetAmplitudes(), o.GetPhases());
        o.Refresh();
    };
    if (stored > 0) {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "k2_order_shots";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        {
            auto b = k2210::create_cell_buffer(&k->node, nullptr);
            if (!b->OpenDataFileForAppend(dir.wstring())) return nullptr;
            for (int i = 0; i < stored; ++i) {
                fill(*b, i);
                b->BeginRecord(reading(9, kOrigin + static_cast<std::uint64_t>(i) * kSecond, run_speed(i), 11), true,
                               true);
            }
        }
        k->buffer = k2210::create_cell_buffer(&k->node, nullptr);
        k->buffer->OpenDataFile(dir.wstring(), dir.wstring());
    } else {
        k->buffer = k2210::create_cell_buffer(&k->node, nullptr);
        fill(*k->buffer, 200);
        k->buffer->BeginRecord(reading(9, kOrigin, run_speed(200), 11), true, false);
    }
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

template <class G>
G& show(shots::ShotContext& c, k2210::DataBuffer* b) {
    G& g = c.Keep(std::make_unique<G>());
    g.AttachBuffer(&c.main, b);
    g.SetGraphNumber(0, full(c));
    g.SetActiveSelected(true, true);
    return g;
}

void orders_view(shots::ShotContext& c) {
    k2210::DataBuffer* b = orders(0);
    if (b == nullptr) return;
    b->GetMeasRecord().graphProperties.ordersTable = 1;
    b->GetView().cursor = 1;
    show<CGraphStaticOrda>(c, b).Refresh();
}

void single_view(shots::ShotContext& c) {
    auto k = std::make_unique<Kept>();
    k2210::MakeDefaultMeasCell(k->node);
    k->node.id = 10;
    k->node.payload.measurement.definition = k2210::make_definition(k2210::DataTypeAps);
    k->buffer = k2210::create_cell_buffer(&k->node, nullptr);
    auto* aps = dynamic_cast<k2210::DataBufferAps*>(k->buffer.get());
    if (aps == nullptr) return;
    aps->SetAmplitudePhase(3.42, 47.5);
    aps->BeginRecord(reading(10, kOrigin, 24.8, 1), true, false);
    kept().push_back(std::move(k));
    show<CGraphStaticOrda>(c, kept().back()->buffer.get()).Refresh();
}

void trend_view(shots::ShotContext& c, int view) {
    k2210::DataBuffer* b = orders(kReadings);
    if (b == nullptr) return;
    b->GetMeasRecord().graphProperties.apsView = view;
    b->GetView().cursor = 1;
    HistoryTime& h = history_time();
    h.mode = 1;
    h.start = h.defaultStart = static_cast<std::int64_t>(kOrigin);
    h.end = h.defaultEnd = static_cast<std::int64_t>(kOrigin + (kReadings - 1) * kSecond);
    h.cursor = static_cast<std::int64_t>(kOrigin + 200 * kSecond);
    b->SelectRecordAt(static_cast<std::uint64_t>(h.cursor));
    CGraphStaticOrda& g = show<CGraphStaticOrda>(c, b);
    g.Refresh();
    c.Capture();
    reset_history_time();
}

// Probes at 45 and 135 degrees; orders 1 and 2 with a forward whirl of
// order 1 and a slight ellipse from order 2, about a static position.
void filtered_orbit(shots::ShotContext& c, int view) {
    auto k = std::make_unique<Kept>();
    k2210::MakeDefaultMeasCell(k->node);
    k->node.id = 28;
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeForbit);
    d.params.forbit.orders.highestOrder = 4;
    d.params.forbit.unit = k2210::units::Um;
    d.params.forbit.channel = 0;
    d.params.forbit.channel2 = 1;
    k->node.payload.measurement.definition = d;
    k->buffer = k2210::create_cell_buffer(&k->node, nullptr);
    auto* o = dynamic_cast<k2210::DataBufferFOrbit*>(k->buffer.get());
    if (o == nullptr) return;
    for (int i = 0; i < k2210::DataBufferFOrbit::kOrders; ++i) {
        o->GetAmplitude1()[i] = i == 1 ? 40.0 : i == 2 ? 9.0 : i == 3 ? 4.0 : 1.5;
        o->GetAmplitude2()[i] = i == 1 ? 36.0 : i == 2 ? 6.0 : i == 3 ? 3.0 : 1.0;
        o->GetPhase1()[i] = i == 1 ? 10.0 : 35.0 * i;
        o->GetPhase2()[i] = i == 1 ? 100.0 : 35.0 * i - 60.0;
    }
    o->Refresh();
    for (int ch = 0; ch < 2; ++ch) {
        k2210::Sensor s = o->GetSensor(static_cast<std::size_t>(ch));
        s.angle = ch == 0 ? 45.0f : 135.0f;
        o->SetSensor(static_cast<std::size_t>(ch), s);
    }
    o->GetMeasRecord().graphProperties.orderView = view;
    o->GetMeasRecord().graphProperties.scaleValue = 120.0;
    k2210::RecordHeader h = reading(28, kOrigin, 25.0, 11);
    h.Set<float>(k2210::RecordHeader::kGap0, 12.0f);
    h.Set<float>(k2210::RecordHeader::kGap1, -8.0f);
    o->BeginRecord(h, true, false);
    o->GetView().cursor = 2;
    kept().push_back(std::move(k));
    CGraphStaticFOrbit& g = show<CGraphStaticFOrbit>(c, o);
    g.Refresh();
    if (view == 0)
        for (int i = 0; i < 30; ++i) g.CmdCursorRight(12);
}

}  // namespace

K2_SHOT("order_analysis_orders", {shots::all_sizes().front()}, [](shots::ShotContext& c) { orders_view(c); });
K2_SHOT("order_analysis_single", {shots::all_sizes().front()}, [](shots::ShotContext& c) { single_view(c); });
K2_SHOT("order_analysis_aps_t", {shots::all_sizes().front()}, [](shots::ShotContext& c) { trend_view(c, 1); });
K2_SHOT("order_analysis_ap_s", {shots::all_sizes().front()}, [](shots::ShotContext& c) { trend_view(c, 2); });
K2_SHOT("order_analysis_ad_s", {shots::all_sizes().front()}, [](shots::ShotContext& c) { trend_view(c, 3); });
K2_SHOT("order_analysis_polar", {shots::all_sizes().front()}, [](shots::ShotContext& c) { trend_view(c, 4); });
K2_SHOT("order_analysis_trend3d", {shots::all_sizes().front()}, [](shots::ShotContext& c) { trend_view(c, 5); });
K2_SHOT("filtered_orbit_orbit", {shots::all_sizes().front()}, [](shots::ShotContext& c) { filtered_orbit(c, 0); });
K2_SHOT("filtered_orbit_orders", {shots::all_sizes().front()}, [](shots::ShotContext& c) { filtered_orbit(c, 1); });
