// The gap graph on readings of the gap processor (two DC probes at 45 and
// 135 degrees on a generator board) and on a stored history of readings.
#include "gui/graphs/graph_trend_gap.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <mutex>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/single_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/records/cell_record.h"
#include "gui/graphs/graph_test_util.h"
#include "host/time.h"
#include "measure/processors/processor_gaps.h"
#include "measure/processors/processor_test_util.h"
#include "platform/format/number_format.h"
#include "platform/format/numeric_text.h"
#include "testsupport/temp_dir_test.h"

namespace {

std::wstring W(const CString& s) { return std::wstring(s.GetString()); }
std::wstring F(double v) { return W(format_status_value(v)); }

constexpr std::int64_t kOrigin = 133000000000000000LL;
constexpr std::int64_t kSecond = 10000000LL;

double gap_a(int i) { return 100.0 + 10.0 * std::cos(i * 0.3); }
double gap_b(int i) { return 100.0 + 10.0 * std::sin(i * 0.3); }

// The gap processor on a board whose DC probes (um) sit at 45 and 135 degrees.
struct GapRun {
    GapRun() {
        rig.table.boards[0].measPlace.trigger.trigMode = 0;
        auto& d = rig.table.boards[0].measPlace.dcSensors;
        for (int c = 0; c < 2; ++c) {
            d[c].unit = k2210::units::Um;
            d[c].sensitivity = 1.0f;
            d[c].offset = 0.0f;
        }
        d[0].angle = 45.0f;
        d[1].angle = 135.0f;
        k2210::DataCellTypeParam def = k2210::make_definition(k2210::DataTypeCenterline);
        def.params.centerline.unit = k2210::units::Um;
        ok = rig.Bind(p, def);
    }
    // Readings 0..n-1 one step apart; the gaps follow gap_a and gap_b.
    void Readings(int n) {
        for (int i = 0; i < n; ++i) {
            rig.modul.dc[0] = gap_a(i);
            rig.modul.dc[1] = gap_b(i);
            p.BeginReading(&rig.modul);
            rig.Step({&p});
        }
    }
    k2210::DataBufferGaps* Buffer() { return dynamic_cast<k2210::DataBufferGaps*>(p.GetBuffer()); }
    processor_testing::Rig rig;
    DataProcessorGaps p;
    bool ok = false;
};

class GapTrendTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        reset_history_time();
        // An earlier engine run in this process may have latched its own start.
        k2210::run_start_time().Clear();
    }
    void TearDown() override {
        graph.reset();
        reset_history_time();
        k2210::live_trend_window() = k2210::LiveTrendWindow{};
        k2210::run_start_time().Clear();
        TempDirTest::TearDown();
    }
    void Show(k2210::DataBuffer* b, bool trendCapable) {
        graph = std::make_unique<CGraphStaticGaps>();
        graph->SetTrendCapable(trendCapable);
        graph->AttachBuffer(&canvas.main, b);
        graph->SetGraphNumber(0, CRect(0, 0, 1200, 700));
        graph->Refresh();
    }
    void SetView(k2210::DataBuffer* b, int view) {
        b->GetMeasRecord().graphProperties.orbitView = view;
        graph->Refresh();
    }
    bool HasText(const std::wstring& t) {
        for (const host::ui::DrawRecord& r : graph->BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
            if (r.kind == host::ui::DrawRecord::Text && r.text == t) return true;
        return false;
    }
    graph_testing::ThemedCanvas canvas;
    std::unique_ptr<CGraphStaticGaps> graph;
};

TEST_F(GapTrendTest, LiveReadingsOfTheProcessorInThreeViews) {
    GapRun run;
    ASSERT_TRUE(run.ok) << (run.rig.errors.empty() ? CString() : run.rig.errors.back()).GetString();
    k2210::run_start_time().SetOnce(host::u64_to_filetime(run.rig.modul.time));
    k2210::live_trend_window().Reset(1);
    run.Readings(20);
    k2210::DataBufferGaps* b = run.Buffer();
    ASSERT_TRUE(b->HasValue());
    std::lock_guard lock(b->GetLock());
    // The live store keeps the four values of every reading, X and Y as the buffer derived them.
    const k2210::ValueHistory* store = b->GetLiveTrend();
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->GetRows(), 4u);
    ASSERT_EQ(store->GetLength(), 20u);
    EXPECT_DOUBLE_EQ(store->GetRowValue(0, 19), gap_a(19));
    EXPECT_DOUBLE_EQ(store->GetRowValue(1, 19), gap_b(19));
    EXPECT_DOUBLE_EQ(store->GetRowValue(2, 19), b->GetCentreX());
    EXPECT_DOUBLE_EQ(store->GetRowValue(3, 19), b->GetCentreY());
    EXPECT_NE(b->GetCentreX(), DBL_MAX);

    b->GetMeasRecord().graphProperties.display = 1;
    b->GetMeasRecord().graphProperties.orbitView = 1;
    Show(b, true);
    ASSERT_TRUE(graph->TrendDrawn());
    EXPECT_EQ(graph->heightClass, 2);
    EXPECT_EQ(graph->GetTrendWindow(), &graph->GapAWindow());
    // A live trend reads the newest reading.
    EXPECT_EQ(W(graph->Readout(0)), L"A=" + F(gap_a(19)));
    EXPECT_EQ(W(graph->Readout(1)), L"B=" + F(gap_b(19)));
    EXPECT_TRUE(HasText(L"B=" + F(gap_b(19))));

    SetView(b, 2);
    EXPECT_EQ(W(graph->Readout(0)), L"X=" + F(b->GetCentreX()));
    EXPECT_EQ(W(graph->Readout(1)), L"Y=" + F(b->GetCentreY()));

    SetView(b, 0);
    EXPECT_EQ(W(graph->Readout(0)), L"X=" + F(b->GetCentreX()) + L";Y=" + F(b->GetCentreY()));
    // One common half-span about the first point, so that circles stay circles.
    const GraphAxis& x = graph->CentreLineWindow().xAxis;
    const GraphAxis& y = graph->CentreLineWindow().yAxis;
    EXPECT_DOUBLE_EQ(x.GetDefaultMax() - x.GetDefaultMin(), y.GetDefaultMax() - y.GetDefaultMin());
    EXPECT_DOUBLE_EQ((x.GetDefaultMax() + x.GetDefaultMin()) / 2, store->GetRowValue(2, 0));
    // The probe marks at their mounting angles, labelled with the channel numbers.
    EXPECT_FLOAT_EQ(graph->MarkA().angle(), 45.0f);
    EXPECT_FLOAT_EQ(graph->MarkB().angle(), 135.0f);
    EXPECT_EQ(W(graph->MarkA().text()).substr(0, 1), L"A");
    EXPECT_EQ(W(graph->MarkB().text()).substr(0, 1), L"B");
    EXPECT_TRUE(HasText(W(graph->MarkA().text())));
    // The centre-line axes navigate on their own; a live trend has no time navigation.
    EXPECT_TRUE(graph->CanZoomYIn());
    const double span = y.GetVisibleMax() - y.GetVisibleMin();
    graph->CmdZoomYIn();
    EXPECT_LT(y.GetVisibleMax() - y.GetVisibleMin(), span);
    EXPECT_TRUE(graph->CanZoomYOut());

    // A view past the three draws the centre line and offers no navigation.
    SetView(b, 3);
    EXPECT_TRUE(graph->TrendDrawn());
    EXPECT_EQ(W(graph->Readout(0)).substr(0, 2), L"X=");
    EXPECT_FALSE(graph->CanZoomYIn() || graph->CanZoomYOut() || graph->CanZoomXIn() || graph->CanZoomXOut() ||
                 graph->CanShiftYUp() || graph->CanShiftYDown() || graph->CanScrollLeft() ||
                 graph->CanScrollRight());
    const double lo = y.GetVisibleMin();
    graph->CmdShiftYUp(0);
    EXPECT_EQ(y.GetVisibleMin(), lo);
}

TEST_F(GapTrendTest, ValueDisplayShowsDashesForFaultyChannels) {
    GapRun run;
    ASSERT_TRUE(run.ok);
    run.Readings(1);
    k2210::DataBufferGaps* b = run.Buffer();
    std::lock_guard lock(b->GetLock());
    Show(b, false);
    EXPECT_FALSE(graph->TrendShown());
    EXPECT_EQ(graph->heightClass, 0);
    EXPECT_EQ(graph->GetTrendSearch(), nullptr);  // no time axis to step along
    const std::wstring u = W(graph->UnitText());
    EXPECT_FALSE(u.empty());
    EXPECT_EQ(W(graph->ValueText()), L"A: " + F(gap_a(0)) + L" " + u + L"; B: " + F(gap_b(0)) + L" " + u + L"; X: " +
                                         F(b->GetCentreX()) + L" " + u + L"; Y: " + F(b->GetCentreY()) + L" " + u);
    b->GetHeader().SetStatus(0x2);
    graph->UpdateValueText();
    EXPECT_EQ(W(graph->ValueText()),
              L"A: " + F(gap_a(0)) + L" " + u + L"; B: - " + u + L"; X: - " + u + L"; Y: - " + u);
}

// Stored readings with the probes' angles in their records: the history
// cursor on a reading reads its gaps, between readings "-" while the cursor
// lines sit at the nearer one.
TEST_F(GapTrendTest, HistoryCursorZoomAndRecentre) {
    k2210::CellRecord node;
    k2210::MakeDefaultMeasCell(node);
    node.id = 5;
    node.payload.measurement.definition = k2210::make_definition(k2210::DataTypeCenterline);
    node.payload.measurement.definition.params.centerline.unit = k2210::units::Um;
    std::filesystem::create_directories(N("data"));
    {
        auto w = k2210::create_cell_buffer(&node, nullptr);
        k2210::DcSensor s;
        s.angle = 45.0f;
        w->SetAuxSensor(0, s);
        s.angle = 135.0f;
        w->SetAuxSensor(1, s);
        ASSERT_TRUE(w->OpenDataFileForAppend(P(L"data")));
        auto* g = dynamic_cast<k2210::DataBufferGaps*>(w.get());
        ASSERT_NE(g, nullptr);
        for (int i = 0; i < 4; ++i) {
            g->SetValue(0, gap_a(i * 5));
            g->SetValue(1, gap_b(i * 5));
            g->Refresh();
            k2210::RecordHeader h;
            h.SetCellId(5);
            h.SetTime(static_cast<std::uint64_t>(kOrigin + i * kSecond));
            h.SetValueCount(2);
            ASSERT_TRUE(w->BeginRecord(h, true, true));
        }
    }
    auto b = k2210::create_cell_buffer(&node, nullptr);
    ASSERT_TRUE(b->OpenDataFile(P(L"data"), P()));
    ASSERT_EQ(b->GetRecordCount(), 4);
    HistoryTime& h = history_time();
    h.mode = 1;
    h.start = h.defaultStart = kOrigin;
    h.end = h.defaultEnd = kOrigin + 3 * kSecond;
    h.cursor = kOrigin + kSecond;
    std::lock_guard lock(b->GetLock());
    b->GetMeasRecord().graphProperties.orbitView = 1;
    Show(b.get(), false);
    ASSERT_TRUE(graph->HistoryAtCreate());
    ASSERT_TRUE(graph->TrendDrawn());
    const k2210::ValueHistory* store = b->GetHistoryTrend();
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->GetRows(), 4u);
    double x1 = DBL_MAX, y1 = DBL_MAX;
    ASSERT_TRUE(k2210::centre_from_gaps(45.0, 135.0, gap_a(5), gap_b(5), x1, y1));
    EXPECT_NEAR(store->GetRowValue(2, 1), x1, 1e-9);
    EXPECT_NEAR(store->GetRowValue(3, 1), y1, 1e-9);
    EXPECT_EQ(W(graph->Readout(0)), L"A=" + F(gap_a(5)));
    EXPECT_EQ(W(graph->Readout(1)), L"B=" + F(gap_b(5)));
    // The host steps its time from reading to reading along the time axis.
    std::uint64_t t = 0;
    ASSERT_NE(graph->GetTrendSearch(), nullptr);
    EXPECT_EQ(graph->GetTrendSearch()->PixelOf(static_cast<std::uint64_t>(kOrigin + 2 * kSecond)),
              graph->GapAWindow().XPixel(2.0));
    ASSERT_TRUE(graph->FindNextTrendTime(t, 1));
    EXPECT_EQ(t, static_cast<std::uint64_t>(kOrigin + 2 * kSecond));
    ASSERT_TRUE(graph->FindPreviousTrendTime(t, 1));
    EXPECT_EQ(t, static_cast<std::uint64_t>(kOrigin));

    // 1.3 s: between readings 1 and 2, nearer to 1.
    h.cursor = kOrigin + 13 * kSecond / 10;
    graph->Refresh();
    EXPECT_EQ(W(graph->Readout(0)), std::wstring(L"A=-"));
    EXPECT_EQ(W(graph->Readout(1)), std::wstring(L"B=-"));
    EXPECT_EQ(graph->ExactValue(0), DBL_MAX);
    EXPECT_DOUBLE_EQ(graph->NearestValue(0), gap_a(5));
    EXPECT_DOUBLE_EQ(graph->NearestValue(1), gap_b(5));
    EXPECT_TRUE(graph->CanZoomXIn());  // a history of 3 s

    // Y zoom in the XY view: about the middle with the cursor between readings,
    // about the exact values on a reading.
    SetView(b.get(), 2);
    GraphAxis& xa = graph->XWindow().yAxis;
    GraphAxis& ya = graph->YWindow().yAxis;
    const double mid = (xa.GetVisibleMin() + xa.GetVisibleMax()) / 2;
    ASSERT_TRUE(graph->CanZoomYIn());
    graph->CmdZoomYIn();
    EXPECT_NEAR((xa.GetVisibleMin() + xa.GetVisibleMax()) / 2, mid, 1e-9);
    h.cursor = kOrigin + 2 * kSecond;
    graph->Refresh();
    const double spanY = ya.GetVisibleMax() - ya.GetVisibleMin();
    graph->CmdZoomYIn();
    EXPECT_LT(ya.GetVisibleMax() - ya.GetVisibleMin(), spanY);
    const double y2 = store->GetRowValue(3, 2);
    EXPECT_LE(ya.GetVisibleMin(), y2);
    EXPECT_GE(ya.GetVisibleMax(), y2);

    // The centre line centres on the nearest point once after the cursor moved.
    SetView(b.get(), 0);
    GraphAxis& cx = graph->CentreLineWindow().xAxis;
    graph->CmdZoomXIn();
    h.cursor = kOrigin + 3 * kSecond;
    graph->Refresh();
    const double x3 = store->GetRowValue(2, 3);
    EXPECT_NEAR((cx.GetVisibleMin() + cx.GetVisibleMax()) / 2, x3, 1e-6 * std::max(1.0, std::abs(x3)));
    graph->CmdScrollLeft(0);
    const double moved = cx.GetVisibleMin();
    graph->Refresh();
    EXPECT_EQ(cx.GetVisibleMin(), moved);
}

}  // namespace
