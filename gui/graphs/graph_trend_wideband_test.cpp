#include "gui/graphs/graph_trend_wideband.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <mutex>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/single_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/io/stream.h"
#include "core/records/cell_record.h"
#include "gui/graphs/graph_test_util.h"
#include "core/refs/reference.h"
#include "host/time.h"
#include "measure/engine/engine_fixture_test_util.h"
#include "platform/format/number_format.h"
#include "platform/settings/board_table.h"
#include "testsupport/temp_dir_test.h"

using host::ui::DrawRecord;

// Texts compared as std::wstring, which failures print.
std::wstring W(const CString& s) { return std::wstring(s.GetString()); }

namespace {

constexpr std::int64_t kOrigin = 133000000000000000LL;  // a time in 2022
constexpr std::int64_t kSecond = 10000000LL;

k2210::RecordHeader reading_at(std::uint32_t id, std::int64_t time) {
    k2210::RecordHeader h;
    h.SetCellId(static_cast<std::int32_t>(id));
    h.SetTime(static_cast<std::uint64_t>(time));
    h.SetValueCount(1);
    return h;
}

TEST(DeviationText, LimitAndReferenceInPercent) {
    EXPECT_EQ(W(format_deviation_text(110, DBL_MAX, 100)), std::wstring(L" [L+10%]"));
    EXPECT_EQ(W(format_deviation_text(112, 115.4639, 100)), std::wstring(L" [L+12%, R-3%]"));
    EXPECT_EQ(W(format_deviation_text(5, 0.0, DBL_MAX)), std::wstring(L" [R-%]"));  // a zero base is no value
    EXPECT_EQ(W(format_deviation_text(5, DBL_MAX, DBL_MAX)), std::wstring());
    EXPECT_EQ(first_valid_value(nullptr, 3), 0.0);
    const double v[3] = {DBL_MAX, FLT_MAX, 7.0};
    EXPECT_EQ(first_valid_value(v, 2), 7.0);
    EXPECT_EQ(first_valid_value(v, 1), 0.0);
}

// A wideband graph over an overall buffer whose records lie in a data file.
class WidebandTrendTest : public testsupport::TempDirTest {
protected:
    std::unique_ptr<graph_testing::ThemedCanvas> canvas;
    CWnd host;
    k2210::CellRecord node;
    std::unique_ptr<k2210::DataBuffer> buffer;
    std::unique_ptr<CGraphStaticWideband> graph;

    void SetUp() override {
        TempDirTest::SetUp();
        canvas = std::make_unique<graph_testing::ThemedCanvas>();
        host.Create(nullptr, L"host", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1280, 800), &canvas->main, 1);
        k2210::MakeDefaultMeasCell(node);
        node.id = 3;
        node.payload.measurement.definition = k2210::make_definition(k2210::DataTypeStat);
        reset_history_time();
    }
    void TearDown() override {
        graph.reset();
        buffer.reset();
        reset_history_time();
        k2210::live_trend_window() = k2210::LiveTrendWindow{};
        canvas.reset();
        TempDirTest::TearDown();
    }
    k2210::DataBufferStatic* Static() { return dynamic_cast<k2210::DataBufferStatic*>(buffer.get()); }
    // Readings of `values` one second apart from the origin, stored and read back.
    void StoreReadings(const std::vector<double>& values) {
        std::filesystem::create_directories(N("data"));
        {
            auto b = k2210::create_cell_buffer(&node, nullptr);
            ASSERT_TRUE(b->OpenDataFileForAppend(P(L"data")));
            for (std::size_t i = 0; i < values.size(); ++i) {
                dynamic_cast<k2210::DataBufferStatic*>(b.get())->SetValue(0, values[i]);
                ASSERT_TRUE(b->BeginRecord(reading_at(3, kOrigin + static_cast<std::int64_t>(i) * kSecond), true, true));
            }
        }
        buffer = k2210::create_cell_buffer(&node, nullptr);
        ASSERT_TRUE(buffer->OpenDataFile(P(L"data"), P()));
        ASSERT_EQ(buffer->GetRecordCount(), static_cast<int>(values.size()));
    }
    void EnterHistory(std::int64_t end) {
        HistoryTime& h = history_time();
        h.mode = 1;
        h.start = h.defaultStart = kOrigin;
        h.end = h.defaultEnd = end;
        h.cursor = end;
    }
    void Show() {
        graph = std::make_unique<CGraphStaticWideband>();
        graph->AttachBuffer(&host, buffer.get());
        graph->SetGraphNumber(0, CRect(0, 0, 1200, 700));
        graph->Refresh();
    }
    void MoveCursor(std::int64_t t) {
        history_time().cursor = t;
        graph->Refresh();
    }
    bool HasText(const std::wstring& t) {
        for (const DrawRecord& r : graph->BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
            if (r.kind == DrawRecord::Text && r.text == t) return true;
        return false;
    }
};

TEST_F(WidebandTrendTest, HistoryStatisticsCursorAndZoom) {
    StoreReadings({1, 2, 3, 4});
    buffer->GetMeasRecord().graphProperties.statisticsTable = 1;
    EnterHistory(kOrigin + 3 * kSecond);
    const Json::Value params = [] {
        Json::Value p;
        Json::Reader().parse(R"({"limits": {"alarms": [{"id": 1}, {"id": 2}], "3": {"type": "user", "lim_vals": [2.5], "alarm_ids": [1, 2]}}})", p);
        return p;
    }();
    k2210::ProjectAlarmList registry;
    registry.FromJson(params["limits"]["alarms"]);
    graph = std::make_unique<CGraphStaticWideband>();
    graph->SetLimitsSource(&params, &registry);
    graph->AttachBuffer(&host, buffer.get());
    graph->SetGraphNumber(0, CRect(0, 0, 1200, 700));
    graph->Refresh();
    ASSERT_EQ(graph->Checker()->LimitList().size(), 1u);
    ASSERT_TRUE(graph->HistoryAtCreate());
    ASSERT_TRUE(graph->TrendShown());
    ASSERT_TRUE(graph->TrendDrawn());
    ASSERT_NE(buffer->GetHistoryTrend(), nullptr);
    EXPECT_EQ(graph->FirstIndex(), 0);
    EXPECT_EQ(graph->LastIndex(), 3);

    const LegendBox& t = graph->StatsTable();
    // The numbers in the status format, the percentages of |EX| after them.
    auto f = [](double v) { return W(format_status_value(v)); };
    const std::wstring expected[6][3] = {{L"n", L"4", L""},
                                         {L"EX", f(2.5), L""},
                                         {L"\u03c3", f(1), L""},
                                         {L"Xmax", f(4), f(160) + L"%"},
                                         {L"Xmin", f(1), f(40) + L"%"},
                                         {L"Xmax-Xmin", f(3), f(120) + L"%"}};
    EXPECT_EQ(f(2.5), L"2.50");
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(W(t.GetCell(r, c)), expected[r][c]) << r << "," << c;
    EXPECT_TRUE(HasText(L"Xmax-Xmin"));

    // On a reading its value; between readings "-" with the cursor line on
    // the nearer reading, the later one on a tie.
    EXPECT_EQ(W(graph->ReadoutText()), L"Y=" + W(format_status_value(4)));
    MoveCursor(kOrigin + 1 * kSecond);
    EXPECT_EQ(W(graph->ReadoutText()), L"Y=" + W(format_status_value(2)));
    MoveCursor(kOrigin + 14 * kSecond / 10);
    EXPECT_EQ(W(graph->ReadoutText()), std::wstring(L"Y=-"));
    EXPECT_EQ(graph->ExactCursorValue(), DBL_MAX);
    EXPECT_EQ(graph->NearestCursorValue(), 2.0);
    MoveCursor(kOrigin + 15 * kSecond / 10);
    EXPECT_EQ(graph->NearestCursorValue(), 3.0);
    EXPECT_TRUE(HasText(L"Y=-"));

    // A click on a reading picks its time for the host.
    const int px = graph->Window().XPixel(2.0), py = graph->Window().YPixel(3.0);
    EXPECT_TRUE(graph->PickCursorAt(px, py));
    EXPECT_EQ(history_time().picked, kOrigin + 2 * kSecond);

    // Zoom in from 3 s: 1.5 s, then the minimum of 1 s, then refused.
    EXPECT_FALSE(graph->CanZoomXOut());
    EXPECT_FALSE(graph->CanScrollLeft());
    graph->CmdZoomXIn();
    EXPECT_EQ(graph->VisibleEnd() - graph->VisibleStart(), 15 * kSecond / 10);
    EXPECT_TRUE(graph->VisibleStart() <= history_time().cursor && history_time().cursor <= graph->VisibleEnd());
    graph->CmdZoomXIn();
    EXPECT_EQ(graph->VisibleEnd() - graph->VisibleStart(), kSecond);
    EXPECT_FALSE(graph->CanZoomXIn());
    const std::int64_t from = graph->VisibleStart();
    graph->CmdZoomXIn();
    EXPECT_EQ(graph->VisibleStart(), from);
    EXPECT_TRUE(graph->CanZoomXOut());
    // Scrolling is clamped into the history with the span kept.
    while (graph->CanScrollLeft()) graph->CmdScrollLeft(0);
    EXPECT_EQ(graph->VisibleStart(), kOrigin);
    EXPECT_EQ(graph->VisibleEnd(), kOrigin + kSecond);
    // A range picked with the mouse on the time axis, in seconds from the start.
    graph->TrendRangeChanged(1.0, 2.5, 0, 0);
    EXPECT_EQ(graph->VisibleStart(), kOrigin + kSecond);
    EXPECT_EQ(graph->VisibleEnd(), kOrigin + 25 * kSecond / 10);
    // The readings drawn run one past each end of the visible range.
    EXPECT_EQ(graph->FirstIndex(), 0);
    EXPECT_EQ(graph->LastIndex(), 3);
}

TEST_F(WidebandTrendTest, ValueDisplayDeviationAndZone) {
    buffer = k2210::create_cell_buffer(&node, nullptr);
    k2210::ValueLimits limit{1, 100.0, 0.0};
    ASSERT_TRUE(Static()->SetAlarmLimits(&limit));
    Static()->SetValue(0, 110.0);
    buffer->BeginRecord(reading_at(3, kOrigin), true, false);
    const Json::Value params = [] {
        Json::Value p;
        Json::Reader().parse(R"({"limits": {"alarms": [{"id": 1, "name": "ok"}, {"id": 2, "name": "alarm", "color": 255}],
                                "3": {"type": "user", "lim_vals": [100], "alarm_ids": [1, 2]}}})",
                             p);
        return p;
    }();
    k2210::ProjectAlarmList registry;
    registry.FromJson(params["limits"]["alarms"]);
    graph = std::make_unique<CGraphStaticWideband>();
    graph->SetLimitsSource(&params, &registry);
    graph->AttachBuffer(&host, buffer.get());
    graph->SetGraphNumber(0, CRect(0, 0, 1200, 700));
    graph->Refresh();
    // Outside the route module and without a reference: no limit, no deviation.
    EXPECT_EQ(graph->LimitValue(), DBL_MAX);
    EXPECT_TRUE(graph->DeviationText().IsEmpty());
    EXPECT_TRUE(graph->ValueTable().IsEmpty());
    // The route module running (module 2): the limit and its deviation.
    struct ModuleScope {
        explicit ModuleScope(int id) : old(instrument().currentModuleId) { instrument().currentModuleId = id; }
        ~ModuleScope() { instrument().currentModuleId = old; }
        int old;
    } route(2);
    graph->Refresh();
    EXPECT_FALSE(graph->TrendShown());
    EXPECT_EQ(graph->LimitValue(), 100.0);
    EXPECT_EQ(W(graph->DeviationText()), std::wstring(L" [L+10%]"));
    ASSERT_NE(graph->Zone().alarm, nullptr);
    EXPECT_EQ(graph->Zone().alarm->id, 2);
    ASSERT_EQ(graph->Checker()->Limits().size(), 1u);

    // An overloaded reading shows no value.
    k2210::RecordHeader over = reading_at(3, kOrigin + kSecond);
    over.SetStatus(0x1);
    buffer->BeginRecord(over, true, false);
    graph->Refresh();
    EXPECT_FALSE(graph->StatusText().IsEmpty());  // the status replaces the value display
    graph->UpdateValueText();
    EXPECT_EQ(W(graph->ValueText()), L"- " + W(graph->UnitText()));
    EXPECT_TRUE(graph->DeviationText().IsEmpty());
}

// The project writes alarm colours as colour values, "#0000FF" being red, or
// as whole numbers: the zone disc of the value display and the readings of
// the trend show one alarm in one colour.
TEST_F(WidebandTrendTest, AlarmColoursAreAlikeInValueDisplayAndTrend) {
    buffer = k2210::create_cell_buffer(&node, nullptr);
    k2210::ValueLimits limit{1, 100.0, 0.0};
    ASSERT_TRUE(Static()->SetAlarmLimits(&limit));
    k2210::run_start_time().Clear();
    k2210::run_start_time().SetOnce(host::u64_to_filetime(kOrigin));
    for (int i = 0; i < 4; ++i) {
        Static()->SetValue(0, i % 2 == 0 ? 110.0 : 90.0);
        buffer->BeginRecord(reading_at(3, kOrigin + i * kSecond), true, false);
    }
    k2210::run_start_time().Clear();
    const Json::Value params = [] {
        Json::Value p;
        Json::Reader().parse(R"({"limits": {"alarms": [{"id": 1, "name": "ok", "color": 65280},
                                                       {"id": 2, "name": "danger", "color": "#0000FF"}],
                                "3": {"type": "user", "lim_vals": [100], "alarm_ids": [1, 2]}}})",
                             p);
        return p;
    }();
    k2210::ProjectAlarmList registry;
    registry.FromJson(params["limits"]["alarms"]);
    graph = std::make_unique<CGraphStaticWideband>();
    graph->SetLimitsSource(&params, &registry);
    graph->routeModule = true;
    graph->AttachBuffer(&host, buffer.get());
    graph->SetGraphNumber(0, CRect(0, 0, 1200, 700));
    graph->Refresh();
    ASSERT_FALSE(graph->TrendShown());
    auto filled_circles = [&](COLORREF c) {
        int n = 0;
        for (const DrawRecord& r : graph->BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
            if (r.kind == DrawRecord::Ellipse && r.filled && r.fill == c) ++n;
        return n;
    };
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0);
    EXPECT_EQ(filled_circles(green), 1) << "the newest reading (90) in the whole-number colour";
    Static()->SetValue(0, 110.0);
    buffer->BeginRecord(reading_at(3, kOrigin + 4 * kSecond), true, false);
    graph->Refresh();
    EXPECT_EQ(filled_circles(red), 1) << "110: the danger zone";
    EXPECT_EQ(filled_circles(RGB(0, 0, 255)), 0);

    buffer->GetMeasRecord().graphProperties.display = 1;
    graph->SetTrendCapable(true);
    graph->Refresh();
    ASSERT_TRUE(graph->TrendDrawn());
    EXPECT_GE(filled_circles(red), 1) << "the first reading (110) in the same red";
    EXPECT_EQ(filled_circles(RGB(0, 0, 255)), 0);
}

// The readings the saving regulator saved stand out in the live trend, and
// its saved/checked count sits at the plot's bottom right.
TEST_F(WidebandTrendTest, LiveTrendShowsTheSavedReadingsAndTheSavingCount) {
    buffer = k2210::create_cell_buffer(&node, nullptr);
    buffer->GetMeasRecord().graphProperties.display = 1;
    k2210::run_start_time().Clear();
    k2210::run_start_time().SetOnce(host::u64_to_filetime(kOrigin));
    for (int i = 0; i < 6; ++i) {
        Static()->SetValue(0, 2.0 + i);
        buffer->BeginRecord(reading_at(3, kOrigin + i * kSecond), true, false);
        if (i % 3 == 0) buffer->MarkSavedReading(kOrigin + i * kSecond);
    }
    k2210::run_start_time().Clear();
    buffer->SetSavingText("  2/6");
    buffer->MarkSavedReading(kOrigin + 99 * kSecond);  // no such reading: nothing marked
    graph = std::make_unique<CGraphStaticWideband>();
    graph->SetTrendCapable(true);
    graph->AttachBuffer(&host, buffer.get());
    graph->SetGraphNumber(0, CRect(0, 0, 1200, 700));
    graph->Refresh();
    ASSERT_TRUE(graph->TrendDrawn());
    const SignalWindowProporcional& w = graph->Window();
    std::vector<int> marked;
    bool text = false;
    for (const DrawRecord& r : graph->BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000))) {
        if (r.kind == DrawRecord::Ellipse && r.filled && r.fill == graph_colors().graphSelected)
            marked.push_back(r.rect.CenterPoint().x);
        if (r.kind == DrawRecord::Text && r.text == L"  2/6") {
            text = true;
            EXPECT_LE(r.rect.right, w.plotRect.right + 1);
            EXPECT_GT(r.rect.bottom, w.plotRect.bottom - 30);
        }
    }
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_NEAR(marked[0], w.XPixel(0.0), 1);
    EXPECT_NEAR(marked[1], w.XPixel(3.0), 1);
    EXPECT_TRUE(text);
}

TEST_F(WidebandTrendTest, LiveTrendFollowsTheLiveWindowAndUserScale) {
    buffer = k2210::create_cell_buffer(&node, nullptr);
    buffer->GetMeasRecord().graphProperties.display = 1;
    buffer->GetMeasRecord().graphProperties.scaleMode = 2;
    buffer->GetMeasRecord().graphProperties.scaleValue = 10.0;
    k2210::run_start_time().Clear();
    k2210::run_start_time().SetOnce(host::u64_to_filetime(kOrigin));
    k2210::live_trend_window().Reset(1);
    for (int i = 0; i < 90; ++i) {
        Static()->SetValue(0, 2.0 + (i % 4));
        buffer->BeginRecord(reading_at(3, kOrigin + i * kSecond), true, false);
    }
    graph = std::make_unique<CGraphStaticWideband>();
    graph->SetTrendCapable(true);
    graph->AttachBuffer(&host, buffer.get());
    graph->SetGraphNumber(0, CRect(0, 0, 1200, 700));
    graph->Refresh();
    k2210::run_start_time().Clear();
    ASSERT_TRUE(graph->TrendShown());
    ASSERT_TRUE(graph->TrendDrawn());
    EXPECT_FALSE(graph->CanZoomXIn());  // live trends scroll by themselves
    EXPECT_DOUBLE_EQ(graph->VisibleStartSeconds(), 40.0);
    EXPECT_DOUBLE_EQ(graph->VisibleEndSeconds(), 100.0);
    EXPECT_EQ(buffer->GetLiveTrend()->GetLength(), 50u);  // readings 40 to 89
    EXPECT_EQ(W(graph->ReadoutText()), L"Y=" + W(format_status_value(3)));     // the newest reading
    // Values between 2 and 5 on a user scale of 10: [0, 10].
    EXPECT_DOUBLE_EQ(graph->Window().yAxis.GetVisibleMin(), 0.0);
    EXPECT_DOUBLE_EQ(graph->Window().yAxis.GetVisibleMax(), 10.0);
    EXPECT_NE(graph->GetTrendWindow(), nullptr);
    // Relinked by its host, the trend reports no time range until it draws again.
    graph->ClearLinkedGraphs();
    EXPECT_EQ(graph->GetTrendWindow(), nullptr);
    graph->Refresh();
    EXPECT_NE(graph->GetTrendWindow(), nullptr);

    // The y axis zooms about the newest value and shifts inside its full range.
    buffer->GetMeasRecord().graphProperties.scaleMode = 0;
    graph->Refresh();
    const GraphAxis& y = graph->Window().yAxis;
    const double span = y.GetVisibleMax() - y.GetVisibleMin();
    EXPECT_FALSE(graph->CanZoomYOut());
    ASSERT_TRUE(graph->CanZoomYIn());
    graph->CmdZoomYIn();
    EXPECT_LT(y.GetVisibleMax() - y.GetVisibleMin(), span);
    EXPECT_LE(y.GetVisibleMin(), 3.0);
    EXPECT_GE(y.GetVisibleMax(), 3.0);
    EXPECT_TRUE(graph->CanZoomYOut());
    ASSERT_TRUE(graph->CanShiftYUp());
    const double top = y.GetVisibleMax();
    graph->CmdShiftYUp(0);
    EXPECT_GT(y.GetVisibleMax(), top);
}

}  // namespace

namespace {

// The overall value of a 1 mm/s RMS sine as the measuring engine filled it,
// with an alarm limit of 0.8 mm/s and a reference of 0.5 mm/s: the live store
// holds the engine's readings and the value display reads the deviations.
class WidebandEngineTest : public engine_testing::EngineFixture {};

TEST_F(WidebandEngineTest, OverallOfTheEngineWithLimitAndReference) {
    Prepare(1);
    auto e = MakeEngine();
    std::vector<CString> errors;
    ASSERT_TRUE(e->Open(errors, L"graphs"));
    k2210::DataBuffer* overall = Buffer(k2210::make_overall_definition(0), 1);
    std::int32_t status = -1;
    ASSERT_TRUE(e->AddMeas(overall, &status, errors));
    ASSERT_TRUE(e->EndInitialisation(errors));
    ASSERT_TRUE(e->Start());
    ASSERT_TRUE(WaitEnd(*e, 60.0));
    ASSERT_TRUE(engine_testing::has_value(*overall));

    graph_testing::ThemedCanvas canvas;
    {
        std::lock_guard g(overall->GetLock());
        ASSERT_NE(overall->GetLiveTrend(), nullptr);
        ASSERT_GE(overall->GetLiveTrend()->GetLength(), 1u);
        EXPECT_NEAR(overall->GetLiveTrend()->GetRowValue(0, overall->GetLiveTrend()->GetLength() - 1), 1.0, 0.05);
        static const k2210::ValueLimits limit{1, 0.8, 0.0};
        ASSERT_TRUE(overall->SetAlarmLimits(&limit));
        std::vector<std::uint8_t> bytes;
        k2210::StreamMem mem;
        mem.AttachVector(&bytes);
        ASSERT_TRUE(k2210::write_reference_value(mem, 0.5, host::u64_to_filetime(kOrigin), 0.0, &overall->GetOwnDefinition()));
        mem.Rewind();
        ASSERT_TRUE(overall->ReadReference(mem, true));
    }
    CGraphStaticWideband graph;
    graph.AttachBuffer(&canvas.main, overall);
    graph.SetGraphNumber(0, CRect(0, 0, 1200, 700));
    graph.Refresh();
    EXPECT_FALSE(graph.TrendShown());
    EXPECT_TRUE(graph.StatusText().IsEmpty()) << graph.StatusText().GetString();
    EXPECT_DOUBLE_EQ(graph.LimitValue(), 0.8);
    EXPECT_DOUBLE_EQ(graph.ReferenceDisplay(), 0.5);
    // 1 mm/s is 25 % above the limit and 100 % above the reference.
    EXPECT_EQ(W(graph.DeviationText()), L" [L+25%, R+100%]");
    EXPECT_EQ(graph.ValueTable().IsEmpty(), false);

    // Shown as a trend: the engine's readings against the live window.
    overall->GetMeasRecord().graphProperties.display = 1;
    graph.SetTrendCapable(true);
    k2210::live_trend_window().Reset(0);
    graph.Refresh();
    EXPECT_TRUE(graph.TrendDrawn());
    EXPECT_NEAR(graph.NearestCursorValue(), 1.0, 0.05);
    k2210::live_trend_window() = k2210::LiveTrendWindow{};
}

}  // namespace

namespace {

// A sound level reference holds decibels: it is shown in the linear unit,
// 10^(dB / 20) times the unit's scale.
TEST_F(WidebandTrendTest, SoundLevelReferenceFromDecibels) {
    node.payload.measurement.definition = k2210::make_definition(20);
    buffer = k2210::create_cell_buffer(&node, nullptr);
    ASSERT_NE(buffer, nullptr);
    const k2210::Unit* unit = buffer->GetOwnDefinition().GetUnit();
    ASSERT_NE(unit, nullptr);
    std::vector<std::uint8_t> bytes;
    k2210::StreamMem mem;
    mem.AttachVector(&bytes);
    ASSERT_TRUE(k2210::write_reference_value(mem, 94.0, host::u64_to_filetime(kOrigin), 0.0, &buffer->GetOwnDefinition()));
    mem.Rewind();
    ASSERT_TRUE(buffer->ReadReference(mem, true));
    if (k2210::DataBufferScalars* s = dynamic_cast<k2210::DataBufferScalars*>(buffer.get())) s->SetValue(0, 1.0);
    buffer->BeginRecord(reading_at(3, kOrigin), true, false);
    Show();
    EXPECT_TRUE(graph->HasProperties());
    const double linear = std::pow(10.0, 94.0 / 20.0) * unit->GetScale();
    EXPECT_NEAR(graph->Window().yAxis.DisplayChain().Apply(linear), graph->ReferenceDisplay(),
                1e-9 * std::max(1.0, std::abs(graph->ReferenceDisplay())));
    EXPECT_NE(graph->ReferenceDisplay(), DBL_MAX);
}

}  // namespace

#include "gui/graphs/value_history_test_util.h"

namespace {

// 300 overall readings saved by the project's trend saving, one a second:
// the history trend holds them all, its statistics count them and the
// read-out on the newest is its value.
TEST_F(WidebandTrendTest, HistoryOfThreeHundredReadingsSavedByTheProject) {
    auto h = value_history::make_history(P(L"hist"), 300, k2210::make_definition(k2210::DataTypeStat),
                                         [](k2210::DataBuffer& b, int k) {
                                             dynamic_cast<k2210::DataBufferStatic&>(b).SetValue(0, 1.0 + 0.01 * k);
                                             return value_history::Reading{};
                                         });
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->cell->GetRecordCount(), 300);
    EXPECT_EQ(h->last - h->first, 299 * value_history::kStep);
    value_history::enter_history(*h);
    h->cell->GetMeasRecord().graphProperties.statisticsTable = 1;
    graph = std::make_unique<CGraphStaticWideband>();
    graph->AttachBuffer(&host, h->cell);
    graph->SetGraphNumber(0, CRect(0, 0, 1200, 700));
    graph->Refresh();
    ASSERT_TRUE(graph->TrendDrawn());
    ASSERT_NE(h->cell->GetHistoryTrend(), nullptr);
    EXPECT_EQ(h->cell->GetHistoryTrend()->GetLength(), 300u);
    EXPECT_EQ(W(graph->StatsTable().GetCell(0, 1)), L"300");
    EXPECT_EQ(W(graph->ReadoutText()), L"Y=" + W(format_status_value(graph->Window().yAxis.DisplayChain().Apply(3.99))));
    // Half way: reading 150.
    MoveCursor(static_cast<std::int64_t>(h->first + 150 * value_history::kStep));
    EXPECT_NEAR(graph->ExactCursorValue(), 2.5, 1e-9);
    graph.reset();
}

}  // namespace
