// The ultrasound graph: the live trend of the ultrasound processor's
// readings of a 40 kHz tone, the value text, and the reference line.
#include "gui/graphs/graph_trend_ultrasound.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <mutex>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/single_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/io/stream.h"
#include "core/records/cell_record.h"
#include "core/refs/reference.h"
#include "gui/graphs/graph_test_util.h"
#include "host/time.h"
#include "measure/processors/processor_test_util.h"
#include "measure/processors/processor_ultrasound.h"
#include "platform/format/number_format.h"

namespace {

std::wstring W(const CString& s) { return std::wstring(s.GetString()); }
std::wstring F(double v) { return W(format_status_value(v)); }

constexpr std::uint64_t kOrigin = 133000000000000000ULL;
constexpr std::uint64_t kSecond = 10000000ULL;

class UltrasoundTrendTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_history_time();
        // An earlier engine run in this process may have latched its own start.
        k2210::run_start_time().Clear();
        k2210::MakeDefaultMeasCell(node);
        node.id = 4;
        node.payload.measurement.definition = k2210::make_definition(k2210::DataTypeUltrasound);
    }
    void TearDown() override {
        graph.reset();
        k2210::live_trend_window() = k2210::LiveTrendWindow{};
        k2210::run_start_time().Clear();
    }
    void Show(k2210::DataBuffer* b, bool trendCapable) {
        graph = std::make_unique<CGraphStaticUltrasound>();
        graph->SetTrendCapable(trendCapable);
        graph->AttachBuffer(&canvas.main, b);
        graph->SetGraphNumber(0, CRect(0, 0, 1200, 700));
        graph->Refresh();
    }
    static void Reading(k2210::DataBuffer* b, double level, double shock, std::uint64_t time) {
        auto* u = dynamic_cast<k2210::DataBufferUltrasound*>(b);
        u->SetValue(0, level);
        u->SetValue(1, shock);
        k2210::RecordHeader h;
        h.SetCellId(4);
        h.SetTime(time);
        h.SetValueCount(2);
        b->BeginRecord(h, true, false);
    }
    static bool SetReference(k2210::DataBuffer* b, double db) {
        std::vector<std::uint8_t> bytes;
        k2210::StreamMem mem;
        mem.AttachVector(&bytes);
        if (!k2210::write_reference_value(mem, db, host::u64_to_filetime(kOrigin), 0.0, &b->GetOwnDefinition()))
            return false;
        mem.Rewind();
        return b->ReadReference(mem, true);
    }
    graph_testing::ThemedCanvas canvas;
    k2210::CellRecord node;
    std::unique_ptr<CGraphStaticUltrasound> graph;
};

// The processor on a 40 kHz tone of peak 2: its readings fill the live
// store, and both trends read the newest one.
TEST_F(UltrasoundTrendTest, LiveTrendOfTheProcessor) {
    constexpr int kRate = 196608;
    processor_testing::Rig rig{4096};
    for (auto& s : rig.table.boards[0].measPlace.sensors) {
        s.unit = k2210::units::Pa;
        s.sensitivity = 1000.0f;
    }
    SignalAnalysis::ModuleStepData d = rig.h.Data();
    d.rate = kRate;
    rig.h.Setup(d, rig.h.Setup(), 0, 0);
    rig.signal = [](int, double t) { return 2.0 * std::sin(2.0 * M_PI * 40000.0 * t * processor_testing::Rig::kRate / kRate); };
    DataProcessorUltrasound p;
    ASSERT_TRUE(rig.Bind(p, k2210::make_definition(k2210::DataTypeUltrasound)));
    k2210::run_start_time().SetOnce(host::u64_to_filetime(rig.modul.time));
    k2210::live_trend_window().Reset(1);
    p.BeginReading(&rig.modul);
    auto* b = dynamic_cast<k2210::DataBufferUltrasound*>(p.GetBuffer());
    for (int i = 0; i < 6 * 48 && b->GetRecordCounter() < 3; ++i) rig.Step({&p});
    ASSERT_GE(b->GetRecordCounter(), 3);
    std::lock_guard lock(b->GetLock());
    const k2210::ValueHistory* store = b->GetLiveTrend();
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->GetRows(), 2u);
    const std::uint32_t last = store->GetLength() - 1;
    EXPECT_DOUBLE_EQ(store->GetRowValue(0, last), b->GetValue(0));
    EXPECT_NEAR(store->GetRowValue(1, last), std::sqrt(2.0), 0.05);  // the crest factor of a sine

    b->GetMeasRecord().graphProperties.display = 1;
    Show(b, true);
    ASSERT_TRUE(graph->TrendDrawn());
    EXPECT_EQ(graph->heightClass, 2);
    EXPECT_EQ(W(graph->Readout(0)), L"Level=" + F(b->GetValue(0)));
    EXPECT_EQ(W(graph->Readout(1)), L"Shock Factor=" + F(b->GetValue(1)));
    EXPECT_EQ(graph->GetTrendWindow(), &graph->LevelWindow());
    // Both value axes zoom about the newest reading.
    const GraphAxis& level = graph->LevelWindow().yAxis;
    const double span = level.GetVisibleMax() - level.GetVisibleMin();
    ASSERT_TRUE(graph->CanZoomYIn());
    graph->CmdZoomYIn();
    EXPECT_LT(level.GetVisibleMax() - level.GetVisibleMin(), span);
    EXPECT_LE(level.GetVisibleMin(), b->GetValue(0));
    EXPECT_GE(level.GetVisibleMax(), b->GetValue(0));
    EXPECT_TRUE(graph->CanZoomYOut());
}

TEST_F(UltrasoundTrendTest, ValueTextDecimalsAndOverload) {
    auto b = k2210::create_cell_buffer(&node, nullptr);
    Reading(b.get(), 42.4, 3.26, kOrigin);
    std::lock_guard lock(b->GetLock());
    Show(b.get(), false);
    EXPECT_FALSE(graph->TrendShown());
    EXPECT_EQ(W(graph->ValueText()), std::wstring(L"Level: 42 dB, Shock Factor: 3.3"));
    struct Case {
        double shock;
        const wchar_t* text;
    } cases[] = {{12.4, L"Level: 42 dB, Shock Factor: 12"}, {9.95, L"Level: 42 dB, Shock Factor: 10"},
                 {9.94, L"Level: 42 dB, Shock Factor: 9.9"}};
    for (const Case& c : cases) {
        dynamic_cast<k2210::DataBufferUltrasound*>(b.get())->SetValue(1, c.shock);
        graph->UpdateValueText();
        EXPECT_EQ(W(graph->ValueText()), std::wstring(c.text)) << c.shock;
    }
    b->GetHeader().SetStatus(0x10);
    graph->UpdateValueText();
    EXPECT_EQ(W(graph->ValueText()), L"- " + W(graph->UnitText()));
}

// A reference of 35 dB under levels of 40 to 50 dB: the level axis takes
// [35, 50] as its data range, the line at 35, and the legend its "R" row.
TEST_F(UltrasoundTrendTest, ReferenceLineAndLegendRow) {
    auto b = k2210::create_cell_buffer(&node, nullptr);
    ASSERT_TRUE(SetReference(b.get(), 35.0));
    k2210::run_start_time().SetOnce(host::u64_to_filetime(kOrigin));
    k2210::live_trend_window().Reset(1);
    for (int i = 0; i < 11; ++i) Reading(b.get(), 40.0 + i, 2.0, kOrigin + static_cast<std::uint64_t>(i) * kSecond);
    std::lock_guard lock(b->GetLock());
    b->GetMeasRecord().graphProperties.display = 1;
    Show(b.get(), true);
    ASSERT_NE(graph->Reference(), nullptr);
    EXPECT_DOUBLE_EQ(graph->ReferenceValue(), 35.0);
    EXPECT_FALSE(graph->ValueTable().IsEmpty());
    ASSERT_TRUE(graph->TrendDrawn());
    const GraphAxis& level = graph->LevelWindow().yAxis;
    EXPECT_DOUBLE_EQ(level.GetDefaultMin(), 35.0);
    EXPECT_DOUBLE_EQ(level.GetDefaultMax(), 50.0);
    EXPECT_LE(level.GetVisibleMin(), 35.0);
    EXPECT_GE(level.GetVisibleMax(), 50.0);
    // The reference line: a horizontal line across the level plot at 35 dB.
    const int y = graph->LevelWindow().YPixel(35.0);
    const CRect& plot = graph->LevelWindow().plotRect;
    bool line = false;
    for (const host::ui::DrawRecord& r : graph->BackBuffer().target()->records_in(plot))
        if ((r.kind == host::ui::DrawRecord::Line || r.kind == host::ui::DrawRecord::Polyline) && r.rect.top <= y && r.rect.bottom >= y &&
            r.rect.Width() >= plot.Width() / 2)
            line = true;
    EXPECT_TRUE(line);
}

}  // namespace
