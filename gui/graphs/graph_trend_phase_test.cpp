// The phase-shift graph over a stored history of readings and over the
// measuring engine's readings: the linear and polar trends, their read-outs
// on and between readings, and the value display.
#include "gui/graphs/graph_trend_phase.h"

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
#include "measure/engine/engine_fixture_test_util.h"
#include "platform/format/format_settings.h"
#include "platform/format/number_format.h"
#include "platform/format/numeric_text.h"
#include "testsupport/temp_dir_test.h"

namespace {

std::wstring W(const CString& s) { return std::wstring(s.GetString()); }
std::wstring F(double v) { return W(format_status_value(v)); }

constexpr std::int64_t kOrigin = 133000000000000000LL;
constexpr std::int64_t kSecond = 10000000LL;

struct Reading {
    double ratio, phase, coherence;
};
// Reading 1 is the one the checks read: ratio 2, 90 degrees, coherence 0.987.
const Reading kReadings[4] = {{1.8, 80.0, 0.95}, {2.0, 90.0, 0.987}, {2.2, 100.0, 0.97}, {2.1, 95.0, 0.99}};

class PhaseTrendTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        reset_history_time();
        k2210::MakeDefaultMeasCell(node);
        node.id = 9;
        node.payload.measurement.definition = k2210::make_definition(k2210::DataTypePhaseShift);
    }
    void TearDown() override {
        graph.reset();
        buffer.reset();
        reset_history_time();
        format_settings::set_phase_range(0);
        TempDirTest::TearDown();
    }
    void StoreAndEnterHistory() {
        std::filesystem::create_directories(N("data"));
        {
            auto w = k2210::create_cell_buffer(&node, nullptr);
            ASSERT_TRUE(w->OpenDataFileForAppend(P(L"data")));
            auto* p = dynamic_cast<k2210::DataBufferPhaseShift*>(w.get());
            ASSERT_NE(p, nullptr);
            for (int i = 0; i < 4; ++i) {
                p->SetValue(0, kReadings[i].ratio);
                p->SetValue(1, kReadings[i].phase);
                p->SetValue(2, kReadings[i].coherence);
                k2210::RecordHeader h;
                h.SetCellId(9);
                h.SetTime(static_cast<std::uint64_t>(kOrigin + i * kSecond));
                h.SetValueCount(3);
                ASSERT_TRUE(w->BeginRecord(h, true, true));
            }
        }
        buffer = k2210::create_cell_buffer(&node, nullptr);
        ASSERT_TRUE(buffer->OpenDataFile(P(L"data"), P()));
        HistoryTime& h = history_time();
        h.mode = 1;
        h.start = h.defaultStart = kOrigin;
        h.end = h.defaultEnd = kOrigin + 3 * kSecond;
        h.cursor = kOrigin + kSecond;
    }
    void Show() {
        graph = std::make_unique<CGraphStaticPhaseShift>();
        graph->AttachBuffer(&canvas.main, buffer.get());
        graph->SetGraphNumber(0, CRect(0, 0, 1200, 700));
        graph->Refresh();
    }
    void SetView(int view) {
        buffer->GetMeasRecord().graphProperties.phaseShiftView = view;
        graph->Refresh();
    }
    graph_testing::ThemedCanvas canvas;
    k2210::CellRecord node;
    std::unique_ptr<k2210::DataBuffer> buffer;
    std::unique_ptr<CGraphStaticPhaseShift> graph;
};

TEST_F(PhaseTrendTest, PolarReadoutOnAndBetweenReadings) {
    StoreAndEnterHistory();
    std::lock_guard lock(buffer->GetLock());
    buffer->GetMeasRecord().graphProperties.phaseShiftView = 1;
    Show();
    ASSERT_TRUE(graph->TrendDrawn());
    EXPECT_EQ(graph->heightClass, 2);
    const k2210::ValueHistory* store = buffer->GetHistoryTrend();
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->GetRows(), 5u);
    // Real and imaginary parts of 2 at 90 degrees.
    EXPECT_NEAR(store->GetRowValue(3, 1), 0.0, 1e-12);
    EXPECT_NEAR(store->GetRowValue(4, 1), 2.0, 1e-12);
    const std::wstring expected = L"Re=" + F(store->GetRowValue(3, 1)) + L";Im=" + F(2.0) +
                                  L";\u03a6B-\u03a6A=+90.0;B/A=" + F(2.0) + L";Coh=0.99";
    EXPECT_EQ(W(graph->Readout(0)), expected);
    EXPECT_EQ(W(graph->Readout(0)).substr(0, 3), L"Re=");
    EXPECT_EQ(F(2.0).substr(0, 1), L"2");
    EXPECT_EQ(graph->GetTrendWindow(), &graph->PhaseWindow());

    // Between readings 1 and 2 (nearer 2): every value "-", the cursor vector at reading 2.
    history_time().cursor = kOrigin + 16 * kSecond / 10;
    graph->Refresh();
    EXPECT_EQ(W(graph->Readout(0)), std::wstring(L"Re=-;Im=-;\u03a6B-\u03a6A=-;B/A=-;Coh=-"));
    EXPECT_DOUBLE_EQ(graph->NearestValue(0), 2.2);
    EXPECT_DOUBLE_EQ(graph->NearestValue(4), store->GetRowValue(4, 2));

    // The polar axes navigate: y zoom about the nearest imaginary part, x scroll by a fifth.
    const GraphAxis& y = graph->PolarWindow().yAxis;
    ASSERT_TRUE(graph->CanZoomYIn());
    graph->CmdZoomYIn();
    EXPECT_LE(y.GetVisibleMin(), store->GetRowValue(4, 2));
    EXPECT_GE(y.GetVisibleMax(), store->GetRowValue(4, 2));
    EXPECT_TRUE(graph->CanZoomYOut());
    // A view past the two draws the linear trend and navigates nothing.
    SetView(5);
    EXPECT_TRUE(graph->TrendDrawn());
    EXPECT_EQ(graph->heightClass, 3);
    EXPECT_FALSE(graph->CanZoomYIn() || graph->CanZoomYOut() || graph->CanZoomXIn() || graph->CanZoomXOut() ||
                 graph->CanShiftYUp() || graph->CanShiftYDown() || graph->CanScrollLeft() || graph->CanScrollRight());
}

TEST_F(PhaseTrendTest, LinearTrendsPhaseRangeAndRatioZoom) {
    StoreAndEnterHistory();
    std::lock_guard lock(buffer->GetLock());
    Show();
    ASSERT_TRUE(graph->TrendDrawn());
    EXPECT_EQ(graph->heightClass, 3);
    EXPECT_EQ(W(graph->Readout(0)), L"B/A=" + F(2.0));
    EXPECT_EQ(W(graph->Readout(1)), std::wstring(L"\u03a6B-\u03a6A=+90.0"));
    EXPECT_EQ(W(graph->Readout(2)), L"Coh=" + F(0.987));
    EXPECT_DOUBLE_EQ(graph->PhaseWindow().yAxis.GetVisibleMin(), -180.0);
    EXPECT_DOUBLE_EQ(graph->PhaseWindow().yAxis.GetVisibleMax(), 180.0);
    EXPECT_DOUBLE_EQ(graph->CoherenceWindow().yAxis.GetVisibleMin(), 0.0);
    EXPECT_DOUBLE_EQ(graph->CoherenceWindow().yAxis.GetVisibleMax(), 1.2);
    EXPECT_EQ(graph->GetTrendWindow(), &graph->PhaseWindow());

    // Only the ratio window zooms.
    const GraphAxis& ratio = graph->RatioWindow().yAxis;
    const double span = ratio.GetVisibleMax() - ratio.GetVisibleMin();
    ASSERT_TRUE(graph->CanZoomYIn());
    graph->CmdZoomYIn();
    EXPECT_LT(ratio.GetVisibleMax() - ratio.GetVisibleMin(), span);
    EXPECT_DOUBLE_EQ(graph->PhaseWindow().yAxis.GetVisibleMax() - graph->PhaseWindow().yAxis.GetVisibleMin(), 360.0);
    EXPECT_DOUBLE_EQ(graph->CoherenceWindow().yAxis.GetVisibleMax(), 1.2);
    // The time zoom of a history of 3 s.
    ASSERT_TRUE(graph->CanZoomXIn());
    graph->CmdZoomXIn();
    EXPECT_EQ(graph->VisibleEnd() - graph->VisibleStart(), 15 * kSecond / 10);

    // "phase range" 1: the phase axis spans 0 to 360.
    format_settings::set_phase_range(1);
    graph->Refresh();
    EXPECT_DOUBLE_EQ(graph->PhaseWindow().yAxis.GetVisibleMin(), 0.0);
    EXPECT_DOUBLE_EQ(graph->PhaseWindow().yAxis.GetVisibleMax(), 360.0);
}

TEST_F(PhaseTrendTest, ValueDisplayOfTheNewestReading) {
    buffer = k2210::create_cell_buffer(&node, nullptr);
    auto* p = dynamic_cast<k2210::DataBufferPhaseShift*>(buffer.get());
    ASSERT_NE(p, nullptr);
    p->SetValue(0, 2.0);
    p->SetValue(1, 90.0);
    p->SetValue(2, 0.987);
    k2210::RecordHeader h;
    h.SetCellId(9);
    h.SetTime(static_cast<std::uint64_t>(kOrigin));
    h.SetValueCount(3);
    buffer->BeginRecord(h, true, false);
    std::lock_guard lock(buffer->GetLock());
    Show();
    EXPECT_FALSE(graph->TrendShown());
    EXPECT_EQ(graph->heightClass, 0);
    EXPECT_EQ(W(graph->ValueText()), L"\u03a6B-\u03a6A: +90.0\u00b0\u1d42\u1d3f; B/A: " +
                                         W(format_graph_value(2.0, false)) + L"; coh: 0.99");
    // A phase counted against the rotation says so; a missing phase and coherence read "-".
    buffer->GetHeader().SetBit0(true);
    p->SetValue(1, DBL_MAX);
    p->SetValue(2, DBL_MAX);
    graph->Refresh();
    EXPECT_EQ(W(graph->ValueText()), L"\u03a6B-\u03a6A: -\u00b0\u1d2c\u1d3f; B/A: " +
                                         W(format_graph_value(2.0, false)) + L"; coh: -");
    p->SetValue(1, 90.0);
    p->SetValue(2, 0.987);
    buffer->GetHeader().SetBit0(false);
    // The live store of the free buffer holds all five rows.
    ASSERT_NE(buffer->GetLiveTrend(), nullptr);
    EXPECT_EQ(buffer->GetLiveTrend()->GetRows(), 5u);
    EXPECT_NEAR(buffer->GetLiveTrend()->GetRowValue(4, 0), 2.0, 1e-12);
}

// The measuring engine's phase shift of the same 100 Hz sine on both
// channels: ratio 1, phase 0, coherence 1 in the live store, read by both views.
class PhaseShiftEngineTest : public engine_testing::EngineFixture {};

TEST_F(PhaseShiftEngineTest, EngineReadingsInBothViews) {
    Prepare(1);
    auto e = MakeEngine();
    std::vector<CString> errors;
    ASSERT_TRUE(e->Open(errors, L"graphs"));
    k2210::DataCellTypeParam def = k2210::make_definition(k2210::DataTypePhaseShift);
    def.params.phase_shift.frequency = 100.0;
    k2210::DataBuffer* b = Buffer(def, 13);
    std::int32_t status = -1;
    ASSERT_TRUE(e->AddMeas(b, &status, errors)) << status;
    ASSERT_TRUE(e->EndInitialisation(errors));
    ASSERT_TRUE(e->Start());
    engine_testing::run_until(*e, [&] { return engine_testing::has_value(*b); }, 60.0);
    e->Stop(0, false);
    engine_testing::wait_end(*e, 10.0);
    ASSERT_TRUE(engine_testing::has_value(*b));

    graph_testing::ThemedCanvas canvas;
    std::lock_guard lock(b->GetLock());
    const k2210::ValueHistory* store = b->GetLiveTrend();
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(store->GetRows(), 5u);
    const std::uint32_t last = store->GetLength() - 1;
    EXPECT_NEAR(store->GetRowValue(0, last), 1.0, 1e-3);
    EXPECT_NEAR(store->GetRowValue(3, last), 1.0, 1e-2);  // the real part
    EXPECT_NEAR(store->GetRowValue(4, last), 0.0, 1e-2);  // the imaginary part
    b->GetMeasRecord().graphProperties.display = 1;
    CGraphStaticPhaseShift g;
    g.SetTrendCapable(true);
    k2210::live_trend_window().Reset(0);
    g.AttachBuffer(&canvas.main, b);
    g.SetGraphNumber(0, CRect(0, 0, 1200, 700));
    g.Refresh();
    ASSERT_TRUE(g.TrendDrawn());
    EXPECT_EQ(W(g.Readout(0)), L"B/A=" + F(store->GetRowValue(0, last)));
    EXPECT_EQ(W(g.Readout(2)), L"Coh=" + F(store->GetRowValue(2, last)));
    b->GetMeasRecord().graphProperties.phaseShiftView = 1;
    g.Refresh();
    EXPECT_EQ(W(g.Readout(0)).substr(0, 3), L"Re=");
    EXPECT_NE(W(g.Readout(0)).find(L";Coh=1.00"), std::wstring::npos) << W(g.Readout(0));
    k2210::live_trend_window() = k2210::LiveTrendWindow{};
}

}  // namespace
