// The order-analysis graph on readings the order processor computed from a
// shaft turning at 25 Hz (one tacho pulse a revolution).
#include "gui/graphs/graph_order_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

#include "core/buffers/spectrum_buffers.h"
#include "core/defs/definition_builders.h"
#include "gui/graphs/graph_test_util.h"
#include "host/codepage.h"
#include "measure/processors/processor_orders.h"
#include "measure/processors/processor_test_util.h"
#include "platform/format/number_format.h"
#include "platform/format/numeric_text.h"

using host::ui::DrawRecord;
using processor_testing::Rig;

namespace {

std::wstring W(const CString& s) { return std::wstring(s.GetString()); }

// a cos(theta / 2) + b cos(theta) + c cos(2 theta) at 25 Hz, two tacho
// pulses a revolution (the half order counts them by two).
struct OrdaRun {
    explicit OrdaRun(bool half) {
        rig.table.boards[0].measPlace.trigger.trigMode = 0;
        rig.signal = [](int, double t) {
            const double th = 2.0 * M_PI * 25.0 * t;
            return 1.5 * std::cos(th / 2.0) + 0.75 * std::cos(th + 0.5) + 0.3 * std::cos(2.0 * th);
        };
        const double pulses = half ? 50.0 : 25.0;
        rig.trigger = [pulses](long long s) {
            const double a = std::floor(s * pulses / Rig::kRate), b = std::floor((s - 1) * pulses / Rig::kRate);
            return static_cast<std::uint8_t>(s > 0 && a != b ? 1 : 0);
        };
        k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeOrda);
        d.params.orda.unit = k2210::units::MmPerS;
        d.params.orda.orders.highestOrder = 4;
        d.params.orda.orders.halfOrder = half ? 1 : 0;
        ok = rig.Bind(p, d);
        if (!ok) return;
        rig.Run({&p}, 0.2);
        p.BeginReading(&rig.modul);
        rig.Run({&p}, 2.0);
        ok = Buffer()->HasValue();
    }
    k2210::DataBufferOrda* Buffer() { return dynamic_cast<k2210::DataBufferOrda*>(p.GetBuffer()); }
    Rig rig;
    DataProcessorOrda p;
    bool ok = false;
};

class OrdaGraphTest : public ::testing::Test {
protected:
    void Show(CGraphStaticOrda& g, k2210::DataBuffer* b) {
        g.AttachBuffer(&canvas.main, b);
        g.SetGraphNumber(0, CRect(0, 0, 1280, 700));
        g.Refresh();
    }
    static bool HasText(CGraph& g, const std::wstring& t) {
        for (const DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
            if (r.kind == DrawRecord::Text && r.text == t) return true;
        return false;
    }
    void TearDown() override {
        reset_history_time();
        k2210::live_trend_window() = k2210::LiveTrendWindow{};
    }
    graph_testing::ThemedCanvas canvas;
};

}  // namespace

TEST_F(OrdaGraphTest, HalfOrderAndHighestIndexFourGiveFiveBarsAndASixLineTable) {
    OrdaRun run(true);
    ASSERT_TRUE(run.ok);
    k2210::DataBufferOrda* b = run.Buffer();
    b->GetMeasRecord().graphProperties.ordersTable = 1;
    CGraphStaticOrda g;
    Show(g, b);
    ASSERT_TRUE(g.IsOrderAnalysis());
    EXPECT_FALSE(g.TrendShown());
    EXPECT_TRUE(g.OrdersDrawn());
    EXPECT_EQ(g.FirstOrder(), 0);
    EXPECT_EQ(g.LastOrder(), 4);
    // The bars stand at 1/2 (drawn at 0.5), 1, 2, 3 and 4: the x range starts at 0.
    EXPECT_DOUBLE_EQ(g.ordersAmplitude.xAxis.GetVisibleMin(), 0.0);
    EXPECT_DOUBLE_EQ(g.ordersAmplitude.xAxis.GetVisibleMax(), 4.5);
    const LegendBox& t = g.OrdersTable();
    ASSERT_EQ(t.GetRowCount(), 6);
    const wchar_t* orders[5] = {L"1/2", L"1", L"2", L"3", L"4"};
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(W(t.GetCell(r, 0)), W(format_order(r - 1))) << r;
    EXPECT_EQ(W(format_order(0)), std::wstring(orders[0]));
    EXPECT_EQ(W(t.GetCell(0, 1)).find(L"A ["), 0u);
    EXPECT_EQ(W(t.GetCell(0, 2)), std::wstring(L"P [\u00b0\u1d42\u1d3f]"));
    // The processor's half order: 1.5 / sqrt 2 times the channel scale.
    const double half = b->GetAmplitudes()[0];
    EXPECT_NEAR(b->GetAmplitudes()[1] / half, 0.5, 0.01);
    EXPECT_NEAR(b->GetAmplitudes()[2] / half, 0.2, 0.01);
    EXPECT_EQ(W(t.GetCell(1, 1)), W(format_status_value(g.ordersAmplitude.yAxis.DisplayChain().Apply(half))));
    EXPECT_TRUE(HasText(g, L"ord"));
    // The table stands under the read-out, apart from its letters.
    for (const DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
        if (r.kind == DrawRecord::Text && r.text.rfind(L"ord=", 0) == 0 && r.rect.top < g.ordersAmplitude.plotRect.top) {
            EXPECT_GT(t.GetBoxRect().top, r.rect.bottom);
        }
    // Its frame keeps air around every text of the table: the header's brackets reach their row's top.
    CRect frame;  // the least rectangle around the rows' box
    const CRect rows = t.GetBoxRect();
    for (const DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000))) {
        const CRect c(r.rect);
        CRect joined;
        joined.UnionRect(&c, &rows);
        if (r.kind == DrawRecord::Rectangle && joined == c && c != rows &&
            (frame.IsRectEmpty() || c.Width() * c.Height() < frame.Width() * frame.Height()))
            frame = c;
    }
    ASSERT_FALSE(frame.IsRectEmpty());
    int inside = 0;
    for (const DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000))) {
        CRect overlap;
        if (r.kind != DrawRecord::Text || !overlap.IntersectRect(&frame, &r.rect)) continue;
        ++inside;
        const CRect text(r.rect);
        EXPECT_GE(text.top - frame.top, 2) << host::to_utf8(r.text);
        EXPECT_GE(frame.bottom - text.bottom, 2) << host::to_utf8(r.text);
        EXPECT_GE(text.left - frame.left, 2) << host::to_utf8(r.text);
        EXPECT_GE(frame.right - text.right, 2) << host::to_utf8(r.text);
    }
    EXPECT_EQ(inside, 6 * 3 - 1);  // the top-left cell is empty
    EXPECT_LE(frame.right, g.ordersAmplitude.plotRect.right + 1) << "clear of the graph's frame";

    // Left at the first order is refused; the read-out follows the order.
    while (g.CanCursorLeft()) g.CmdCursorLeft(0);
    EXPECT_EQ(g.SelectedOrder(), 0);
    g.CmdCursorLeft(0);
    EXPECT_EQ(g.SelectedOrder(), 0);
    EXPECT_EQ(W(g.ReadoutText()).find(L"ord=1/2;P="), 0u) << W(g.ReadoutText());
    g.CmdCursorRight(0);
    EXPECT_EQ(g.SelectedOrder(), 1);
    while (g.CanCursorRight()) g.CmdCursorRight(0);
    EXPECT_EQ(g.SelectedOrder(), 4);
    g.CmdCursorRight(0);
    EXPECT_EQ(g.SelectedOrder(), 4);
    // Without a trend only the amplitude axis navigates; no x operation.
    EXPECT_FALSE(g.CanZoomXIn());
    EXPECT_FALSE(g.CanScrollLeft());
    EXPECT_FALSE(g.CanSecondZoomIn());
}

// The read-outs ("ord=..;A=..", "ord=..;P=..") stand in a row of their own above their plots:
// written over the plot's top they met its edge and the bars reaching up there.
TEST_F(OrdaGraphTest, EachOrderReadOutStandsAboveItsPlot) {
    OrdaRun run(true);
    ASSERT_TRUE(run.ok);
    for (const CRect size : {CRect(0, 0, 1280, 700), CRect(0, 0, 1000, 160)}) {
        SCOPED_TRACE(size.Height());
        CGraphStaticOrda g;
        g.AttachBuffer(&canvas.main, run.Buffer());
        g.SetGraphNumber(0, size);
        g.Refresh();
        int readouts = 0;
        for (const DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000))) {
            if (r.kind != DrawRecord::Text || r.text.rfind(L"ord=", 0) != 0) continue;
            ++readouts;
            const SignalWindowProporcional* windows[] = {&g.ordersAmplitude, &g.ordersPhase};
            const bool above = std::any_of(std::begin(windows), std::end(windows), [&](const SignalWindowProporcional* w) {
                return r.rect.top >= w->labelRect.top && r.rect.bottom <= w->plotRect.top &&
                       r.rect.right <= w->plotRect.right;
            });
            EXPECT_TRUE(above) << host::to_utf8(r.text) << " at " << r.rect.top << ".." << r.rect.bottom;
        }
        EXPECT_EQ(readouts, 2);
    }
}

// Without the phase half (the calibration's order levels carry none) the amplitudes take the
// whole graph and no no-value cross is drawn.
TEST_F(OrdaGraphTest, WithoutThePhaseTheAmplitudesTakeTheWholeGraph) {
    OrdaRun run(true);
    ASSERT_TRUE(run.ok);
    CGraphStaticOrda both, amplitudes;
    amplitudes.ordersPhaseShown = false;
    Show(both, run.Buffer());
    Show(amplitudes, run.Buffer());
    EXPECT_GT(amplitudes.ordersAmplitude.plotRect.Height(), 2 * both.ordersAmplitude.plotRect.Height());
    int phaseReadouts = 0;
    for (const DrawRecord& r : amplitudes.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
        if (r.kind == DrawRecord::Text && r.text.find(L";P=") != std::wstring::npos) ++phaseReadouts;
    EXPECT_EQ(phaseReadouts, 0);
    EXPECT_TRUE(amplitudes.OrdersDrawn());
}

TEST_F(OrdaGraphTest, WithoutTheHalfOrderTheOrdersStartAtOne) {
    OrdaRun run(false);
    ASSERT_TRUE(run.ok);
    run.Buffer()->GetMeasRecord().graphProperties.ordersTable = 1;
    CGraphStaticOrda g;
    Show(g, run.Buffer());
    EXPECT_EQ(g.FirstOrder(), 1);
    EXPECT_EQ(g.OrdersTable().GetRowCount(), 5);
    EXPECT_DOUBLE_EQ(g.ordersAmplitude.xAxis.GetVisibleMin(), 0.5);
    EXPECT_FALSE(g.CanCursorLeft());
}

// The live trend of the processor's reading in each of the five trend views.
TEST_F(OrdaGraphTest, TrendViewsOfTheLiveReadings) {
    OrdaRun run(false);
    ASSERT_TRUE(run.ok);
    k2210::DataBufferOrda* b = run.Buffer();
    {
        std::lock_guard lock(b->GetLock());
        k2210::RecordHeader h = b->GetHeader();
        for (int i = 0; i < 3; ++i) {
            h.SetTime(h.GetTime() + 10000000ULL);
            b->BeginRecord(h, true, false);
        }
    }
    ASSERT_NE(b->GetLiveTrend(), nullptr);
    ASSERT_EQ(b->GetLiveTrend()->GetRows(), 44u);
    ASSERT_GE(b->GetLiveTrend()->GetLength(), 3u);
    // Row 4k holds order k's amplitude, 4k + 2 and 4k + 3 its real and imaginary part.
    const k2210::ValueHistory& s = *b->GetLiveTrend();
    const std::uint32_t last = s.GetLength() - 1;
    EXPECT_DOUBLE_EQ(s.GetRowValue(4, last), b->GetAmplitudes()[1]);
    EXPECT_NEAR(std::hypot(s.GetRowValue(6, last), s.GetRowValue(7, last)), b->GetAmplitudes()[1], 1e-9);

    CGraphStaticOrda g;
    g.SetTrendCapable(true);
    k2210::live_trend_window().Reset(0);
    // View 0 of a trend-capable order analysis: still the orders.
    Show(g, b);
    EXPECT_FALSE(g.TrendShown());
    EXPECT_TRUE(g.OrdersDrawn());
    const std::wstring amp = W(format_status_value(g.timeAmplitude.yAxis.DisplayChain().Apply(b->GetAmplitudes()[1])));
    for (int view = 1; view <= 5; ++view) {
        b->GetMeasRecord().graphProperties.apsView = view;
        g.Refresh();
        ASSERT_TRUE(g.TrendDrawn()) << view;
        EXPECT_TRUE(g.OrdersDrawn()) << view;
        EXPECT_EQ(g.ViewCode(), view);
        EXPECT_EQ(g.heightClass, view == 1 || view == 5 ? 3 : 2) << view;
        const std::wstring r = W(g.ReadoutText());
        EXPECT_EQ(r.find(L"ord=1;"), 0u) << view << " " << r;
        if (view >= 4) {
            EXPECT_NE(r.find(L";Re="), std::wstring::npos) << r;
            EXPECT_NE(r.find(L";Im="), std::wstring::npos) << r;
        }
        if (view == 3) {
            EXPECT_NE(r.find(L";D="), std::wstring::npos) << r;
            // The live cursor is the newest reading: its deviation is 0.
            EXPECT_DOUBLE_EQ(g.Deviations()[last], 0.0);
        }
        // Only the 3-D view has a second view.
        EXPECT_FALSE(g.CanSecondZoomIn());
    }
    b->GetMeasRecord().graphProperties.apsView = 1;
    g.Refresh();
    EXPECT_EQ(W(g.ReadoutText()).find(L"ord=1;S="), 0u) << W(g.ReadoutText());
    EXPECT_NEAR(g.NearestSpeed(), 25.0, 0.1);
    EXPECT_EQ(g.GetTrendWindow(), &g.timeAmplitude);
    (void)amp;
}

// A complex Smax names its plane's axes X and Y; an amp+phase one Re and Im,
// and view 0 shows its single value.
TEST_F(OrdaGraphTest, ComplexSmaxLabelsItsPlaneXAndY) {
    for (int type : {k2210::DataTypeComplexSmax, k2210::DataTypeAps}) {
        k2210::DataBufferHolder holder;
        holder.Create(k2210::make_definition(type), 5);
        k2210::DataBuffer* b = holder.Get();
        ASSERT_NE(b, nullptr);
        double* d = b->GetData();
        ASSERT_NE(d, nullptr);
        d[0] = 2.0;
        d[1] = 30.0;
        k2210::RecordHeader h;
        h.SetCellId(5);
        h.SetTime(133000000000000000ULL);
        h.SetValueCount(1);
        b->BeginRecord(h, true, false);
        CGraphStaticOrda g;
        Show(g, b);
        EXPECT_FALSE(g.IsOrderAnalysis());
        EXPECT_FALSE(g.OrdersDrawn());
        EXPECT_EQ(W(g.XLabel()), type == k2210::DataTypeComplexSmax ? L"X" : L"Re");
        EXPECT_EQ(W(g.YLabel()), type == k2210::DataTypeComplexSmax ? L"Y" : L"Im");
        EXPECT_EQ(g.HasProperties(), type != k2210::DataTypeComplexSmax);
        EXPECT_FALSE(g.TrendShown());
        // The single presentation: the reading's amplitude and phase.
        const std::wstring value = W(g.Readout2Text());
        EXPECT_EQ(value.find(W(format_status_value(g.ordersAmplitude.yAxis.DisplayChain().Apply(2.0)))), 0u) << value;
        EXPECT_NE(value.find(W(format_phase(30.0)) + L"\u00b0\u1d42\u1d3f"), std::wstring::npos) << value;
        EXPECT_TRUE(HasText(g, value));
        // Against the rotation the phase says so; an overloaded channel leaves both values out.
        b->GetHeader().SetBit0(true);
        g.Refresh();
        EXPECT_NE(W(g.Readout2Text()).find(W(format_phase(30.0)) + L"\u00b0\u1d2c\u1d3f"), std::wstring::npos)
            << W(g.Readout2Text());
        for (std::uint32_t bit : {0u, 1u, 4u}) {
            b->GetHeader().SetStatus(1u << bit);
            g.ReadoutOrderTrend(g.ordersAmplitude, g.UnitText(), &g.ordersPhase.yAxis);
            EXPECT_EQ(g.Readout2Text(), L"- " + g.UnitText() + L";  -\u00b0\u1d2c\u1d3f") << bit;
        }
        b->GetHeader().SetStatus(0);
        b->GetHeader().SetBit0(false);
        EXPECT_FALSE(g.OrdersDrawn());
        // The plane of the live readings reads its axes by those names.
        b->GetMeasRecord().graphProperties.apsView = 4;
        b->GetMeasRecord().graphProperties.display = 1;
        g.SetTrendCapable(true);
        k2210::live_trend_window().Reset(0);
        g.Refresh();
        ASSERT_TRUE(g.TrendDrawn());
        const std::wstring r = W(g.ReadoutText());
        const std::wstring x = type == k2210::DataTypeComplexSmax ? L"X=" : L"Re=";
        const std::wstring y = type == k2210::DataTypeComplexSmax ? L";Y=" : L";Im=";
        EXPECT_EQ(r.find(x), 0u) << r;
        EXPECT_NE(r.find(y), std::wstring::npos) << r;
        EXPECT_NE(r.find(L";A=" + W(format_status_value(g.ordersAmplitude.yAxis.DisplayChain().Apply(2.0)))),
                  std::wstring::npos)
            << r;
    }
}

#include "gui/graphs/value_history_test_util.h"
#include "testsupport/temp_dir_test.h"

namespace {

// 300 order readings saved by the project on a one-second clock: order 1's
// amplitude and phase turn with the reading, the speed rises.
class OrdaHistoryTest : public testsupport::TempDirTest {
protected:
    void TearDown() override {
        reset_history_time();
        TempDirTest::TearDown();
    }
};

TEST_F(OrdaHistoryTest, HistoryTrendViewsOfThreeHundredReadings) {
    graph_testing::ThemedCanvas canvas;
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeOrda);
    d.params.orda.orders.highestOrder = 4;
    auto h = value_history::make_history(P(L"hist"), 300, d, [](k2210::DataBuffer& b, int k) {
        auto& o = dynamic_cast<k2210::DataBufferOrda&>(b);
        for (int i = 0; i < k2210::DataBufferOrda::kOrders; ++i) {
            o.GetAmplitudes()[i] = i == 1 ? 1.0 + 0.002 * k : 0.1;
            o.GetPhases()[i] = i == 1 ? 0.5 * k - 75.0 : 0.0;
        }
        return value_history::Reading{20.0 + 0.05 * k, k2210::DataBufferOrda::kOrders};
    });
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->cell->GetRecordCount(), 300);
    value_history::enter_history(*h);
    h->cell->GetMeasRecord().graphProperties.apsView = 3;
    CGraphStaticOrda g;
    g.AttachBuffer(&canvas.main, h->cell);
    g.SetGraphNumber(0, CRect(0, 0, 1280, 700));
    g.Refresh();
    ASSERT_TRUE(g.HistoryAtCreate());
    ASSERT_TRUE(g.TrendDrawn());
    const k2210::ValueHistory* s = h->cell->GetHistoryTrend();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->GetLength(), 300u);
    ASSERT_EQ(s->GetRows(), 44u);
    EXPECT_NEAR(s->GetRowValue(4, 299), 1.598, 1e-9);
    EXPECT_NEAR(s->GetRowValue(5, 299), 74.5, 1e-9);
    // "ad_s": the reading at the history cursor has deviation 0, the others
    // their distance from it in the complex plane.
    ASSERT_GE(g.Deviations().size(), 300u);
    EXPECT_DOUBLE_EQ(g.Deviations()[299], 0.0);
    const double re0 = s->GetRowValue(6, 0), im0 = s->GetRowValue(7, 0);
    EXPECT_NEAR(g.Deviations()[0], std::hypot(re0 - s->GetRowValue(6, 299), im0 - s->GetRowValue(7, 299)), 1e-9);
    EXPECT_NE(W(g.ReadoutText()).find(L";D=" + W(format_status_value(g.speedDeviation.yAxis.DisplayChain().Apply(0.0)))),
              std::wstring::npos)
        << W(g.ReadoutText());
    EXPECT_NEAR(g.NearestSpeed(), 20.0 + 0.05 * 299, 1e-9);
    // A zoomed speed axis goes to the reading at the cursor once the cursor
    // moved, and stays where the user scrolls it afterwards.
    GraphAxis& sx = g.speedAmplitude.xAxis;
    g.CmdZoomXIn();
    g.CmdZoomXIn();
    history_time().cursor = static_cast<std::int64_t>(h->first + 100 * value_history::kStep);
    g.Refresh();
    const double speed100 = sx.DisplayChain().Apply(20.0 + 0.05 * 100);
    EXPECT_NEAR((sx.GetVisibleMin() + sx.GetVisibleMax()) / 2, speed100, 1e-6);
    EXPECT_DOUBLE_EQ(g.speedDeviation.xAxis.GetVisibleMin(), sx.GetVisibleMin());
    ASSERT_TRUE(g.CanScrollLeft());
    g.CmdScrollLeft(0);
    const double moved = sx.GetVisibleMin();
    g.Refresh();
    EXPECT_EQ(sx.GetVisibleMin(), moved);
    history_time().cursor = static_cast<std::int64_t>(h->last);
    g.Refresh();

    // "trend3D_t": the time axis is the second view, zoomed and scrolled by the host's second keys.
    h->cell->GetMeasRecord().graphProperties.apsView = 5;
    g.Refresh();
    EXPECT_TRUE(g.CanSecondZoomIn());
    EXPECT_FALSE(g.CanSecondZoomOut());
    g.CmdSecondZoomIn();
    EXPECT_LT(g.VisibleEnd() - g.VisibleStart(), static_cast<std::int64_t>(h->last - h->first));
    EXPECT_TRUE(g.CanSecondZoomOut());
    EXPECT_TRUE(g.CanSecondScrollLeft());
    const std::int64_t from = g.VisibleStart();
    g.CmdSecondScrollLeft(0);
    EXPECT_LT(g.VisibleStart(), from);
    // "aps_t": the x keys are the time operations there.
    h->cell->GetMeasRecord().graphProperties.apsView = 1;
    g.Refresh();
    EXPECT_FALSE(g.CanSecondZoomIn());
    EXPECT_TRUE(g.CanZoomXOut());
    // A click on a reading in the amplitude trend picks its time.
    const int k = static_cast<int>(std::lround((g.VisibleStartSeconds() + g.VisibleEndSeconds()) / 2));
    const int px = g.timeAmplitude.XPixel(k), py = g.timeAmplitude.YPixel(s->GetRowValue(4, static_cast<std::uint32_t>(k)));
    EXPECT_TRUE(g.PickCursorAt(px, py));
    EXPECT_EQ(history_time().picked, static_cast<std::int64_t>(h->first + static_cast<std::uint64_t>(k) * value_history::kStep));
}

}  // namespace
