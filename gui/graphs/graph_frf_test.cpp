// The frequency-response graph over a buffer the frequency-response
// processor filled with the same broadband signal on both channels.
#include "gui/graphs/graph_frf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <mutex>

#include "core/buffers/frequency_response_buffers.h"
#include "core/defs/definition_builders.h"
#include "gui/graphs/graph_test_util.h"
#include "measure/processors/processor_fresp.h"
#include "measure/processors/processor_test_util.h"
#include "platform/format/number_format.h"
#include "platform/format/unit_label.h"

namespace {

double broadband(double t) {
    double x = 0.0;
    for (int k = 1; k <= 60; ++k) x += std::sin(2.0 * M_PI * (13.0 * k + 0.37 * k * k) * t + 1.7 * k * k);
    return x;
}

class FrespGraphTest : public ::testing::Test {
protected:
    processor_testing::Rig rig;
    DataProcessorFresp processor;
    k2210::DataBufferFrf* buffer = nullptr;
    graph_testing::ThemedCanvas canvas;
    CGraphFresp graph;

    void SetUp() override {
        rig.signal = [](int, double t) { return broadband(t); };
        k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeFresp);
        d.params.fresp.lines = 400;
        d.params.fresp.fmax = 1600.0f;
        d.params.fresp.avgnum = 2;
        ASSERT_TRUE(rig.Bind(processor, d));
        rig.Run({&processor}, 0.1);
        processor.BeginReading(&rig.modul);
        rig.Run({&processor}, 0.6);
        buffer = dynamic_cast<k2210::DataBufferFrf*>(processor.GetBuffer());
        ASSERT_NE(buffer, nullptr);
        ASSERT_TRUE(buffer->HasValue());
        graph.AttachBuffer(&canvas.main, buffer);
        graph.SetGraphNumber(0, CRect(0, 0, 1280, 760));
        SetView(3);
        graph.MoveCursorTo(100);  // 400 Hz
        graph.Refresh();
    }
    void SetView(int view) {
        {
            std::lock_guard g(buffer->GetLock());
            buffer->GetMeasRecord().graphProperties.frfView = view;
        }
        graph.Refresh();
    }
};

TEST_F(FrespGraphTest, TheSameSignalOnBothChannelsIsMagnitudeOnePhaseZeroFullCoherence) {
    const double* mag = buffer->GetAmplitudeView().Update(0).GetComponentData(0);
    const double* phase = buffer->GetPhaseView().Update(0).GetComponentData(0);
    ASSERT_NE(mag, nullptr);
    ASSERT_NE(phase, nullptr);
    EXPECT_NEAR(mag[100], 1.0, 1e-6);
    EXPECT_NEAR(phase[100], 0.0, 1e-6);
    EXPECT_GE(graph.ReadoutText().Find(L"f=400"), 0) << graph.ReadoutText().GetString();
    EXPECT_GE(graph.ReadoutText().Find(L"Coh=1.00"), 0) << graph.ReadoutText().GetString();
    SetView(4);
    EXPECT_GE(graph.ReadoutText().Find(L"f=400"), 0) << graph.ReadoutText().GetString();
    SetView(2);
    EXPECT_FALSE(graph.ReadoutText().IsEmpty());
}

// Marked lines show in a table of their frequency, magnitude and coherence;
// the phase view names its degrees against the rotation when the reading says so.
TEST_F(FrespGraphTest, MarkedLinesAreTabulatedAndThePhaseNamesItsDegrees) {
    auto has = [&](const std::wstring& text) {
        for (const host::ui::DrawRecord& r : graph.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000)))
            if (r.kind == host::ui::DrawRecord::Text && r.text == text) return true;
        return false;
    };
    graph.BackBuffer().target()->clear_records();
    graph.Refresh();
    EXPECT_FALSE(has(L"Coh"));
    buffer->SetMarkedIndexes({100});
    graph.BackBuffer().target()->clear_records();
    graph.Refresh();
    EXPECT_TRUE(has(L"Coh"));
    const GraphAxis& x = graph.Window(CGraphFresp::Mag3).xAxis;
    EXPECT_TRUE(has(std::wstring(format_status_value(x.DisplayChain().Apply(100)).GetString())));
    buffer->SetMarkedIndexes({});
    {
        std::lock_guard g(buffer->GetLock());
        buffer->GetHeader().SetBit0(true);
    }
    graph.BackBuffer().target()->clear_records();
    SetView(4);
    EXPECT_TRUE(has(L"\u00b0\u1d2c\u1d3f"));
}

// A cursor on the top of the magnitude near the left edge, and one at the start of the time
// blocks: their labels keep clear of the unit in the plot's top-left corner, full size and
// stacked four high.
TEST_F(FrespGraphTest, CursorLabelsAtTheLeftEdgeKeepClearOfTheUnit) {
    for (const CRect size : {CRect(0, 0, 1280, 760), CRect(0, 0, 640, 125)}) {
        SCOPED_TRACE(size.Height());
        graph.SetGraphNumber(0, size);
        SetView(3);
        graph.MoveCursorTo(2);
        graph.BackBuffer().target()->clear_records();
        graph.Refresh();
        const auto all = graph.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000));
        const std::wstring why = graph_testing::cursor_label_against_unit(all, graph.Window(CGraphFresp::Mag3).plotRect, {});
        EXPECT_TRUE(why.empty()) << std::string(why.begin(), why.end());
    }
}

// The coherence scale's "0" does not stand on the frequency unit's line beside it, where the two
// read as "0 Hz".
TEST_F(FrespGraphTest, TheCoherenceZeroStandsApartFromTheFrequencyUnit) {
    const COLORREF coherence = graph_colors().signal[3].colour & 0xFFFFFF;
    for (const int view : {0, 1, 3}) {
        SCOPED_TRACE(view);
        SetView(view);
        graph.BackBuffer().target()->clear_records();
        graph.Refresh();
        const auto all = graph.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000));
        int zeros = 0;
        for (const host::ui::DrawRecord& z : all) {
            if (z.kind != host::ui::DrawRecord::Text || z.text != L"0" || z.color != coherence) continue;
            ++zeros;
            for (const host::ui::DrawRecord& u : all) {
                if (u.kind != host::ui::DrawRecord::Text || u.text != L"Hz") continue;
                const bool sameLine = z.rect.top < u.rect.bottom && u.rect.top < z.rect.bottom;
                const bool near = z.rect.right > u.rect.left - 30 && z.rect.left < u.rect.right + 30;
                EXPECT_FALSE(sameLine && near) << "\"0\" at " << z.rect.left << "," << z.rect.top << ", \"Hz\" at "
                                               << u.rect.left << "," << u.rect.top;
            }
        }
        EXPECT_GT(zeros, 0);
    }
}

TEST_F(FrespGraphTest, CoherenceAxesShowZeroToOnePointTwoAndNeverZoom) {
    for (CGraphFresp::Role r :
         {CGraphFresp::Coh5, CGraphFresp::CohOver3, CGraphFresp::CohUpper, CGraphFresp::CohLower}) {
        GraphAxis& y = graph.Window(r).yAxis;
        EXPECT_DOUBLE_EQ(y.GetVisibleMin(), 0.0) << r;
        EXPECT_DOUBLE_EQ(y.GetVisibleMax(), 1.2) << r;
        EXPECT_FALSE(y.CanZoom()) << r;
    }
    // Drawn in view 5: the labels stop at 1.
    SetView(5);
    const auto& labels = graph.Window(CGraphFresp::Coh5).yAxis.Ticks().GetLabels();
    ASSERT_FALSE(labels.empty());
    double top = -1;
    for (const TickLabel& l : labels) top = std::max(top, std::wcstod(l.text.GetString(), nullptr));
    EXPECT_DOUBLE_EQ(top, 1.0);
    graph.CmdZoomYIn();
    EXPECT_DOUBLE_EQ(graph.Window(CGraphFresp::Coh5).yAxis.GetVisibleMax(), 1.2);
}

TEST_F(FrespGraphTest, AnXScaleKindOfTwoDrawsLinearFrequencyAxes) {
    for (int kind : {2, 1, 0}) {
        {
            std::lock_guard g(buffer->GetLock());
            buffer->GetMeasRecord().graphProperties.axisX = kind;
        }
        graph.Refresh();
        EXPECT_EQ(graph.Window(CGraphFresp::Mag3).xAxis.GetScaleKind(),
                  kind == 1 ? GraphAxis::ScaleLogarithmic : GraphAxis::ScaleLinear)
            << kind;
    }
}

TEST_F(FrespGraphTest, PhaseAndCoherenceViewsRefuseEveryYZoomAndShift) {
    for (int view : {4, 5}) {
        SetView(view);
        EXPECT_FALSE(graph.CanZoomYIn()) << view;
        EXPECT_FALSE(graph.CanZoomYOut()) << view;
        EXPECT_FALSE(graph.CanShiftYUp()) << view;
        EXPECT_FALSE(graph.CanShiftYDown()) << view;
        EXPECT_TRUE(graph.CanZoomXIn()) << view;
    }
    SetView(3);
    EXPECT_TRUE(graph.CanZoomYIn());
}

TEST_F(FrespGraphTest, TheTimeViewMovesItsOwnCursorAndStopsAtTheEnd) {
    SetView(6);
    k2210::ViewBuffer* t = graph.TimeView();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->count, 1024);
    const int mainCursor = buffer->GetView().cursor;
    t->cursor = t->maximum;
    EXPECT_FALSE(graph.CanCursorRight());
    EXPECT_TRUE(graph.CanCursorLeft());
    graph.CmdCursorLeft(0);
    EXPECT_LT(t->cursor, t->maximum);
    EXPECT_EQ(buffer->GetView().cursor, mainCursor);
    EXPECT_TRUE(graph.HasBandEdges());
    // Zoomed in, a fifth of the window at a time, the scroll stops exactly at the data end.
    graph.CmdZoomXIn();
    graph.CmdZoomXIn();
    const int width = t->last - t->first;
    EXPECT_LT(width, 1023);
    for (int i = 0; i < 50 && graph.CanScrollRight(); ++i) graph.CmdScrollRight(0);
    EXPECT_EQ(t->last, t->maximum);
    EXPECT_EQ(t->last - t->first, width);
    EXPECT_GE(graph.ReadoutText().Find(L"t="), 0) << graph.ReadoutText().GetString();
}

TEST_F(FrespGraphTest, EachViewKeepsItsOwnZoom) {
    SetView(3);
    graph.CmdZoomYIn();
    const double zoomed = graph.Window(CGraphFresp::Mag3).yAxis.GetVisibleMax();
    SetView(7);
    const double spectrum = graph.Window(CGraphFresp::SpecA).yAxis.GetVisibleMax();
    graph.CmdZoomYIn();
    EXPECT_LT(graph.Window(CGraphFresp::SpecA).yAxis.GetVisibleMax(), spectrum);
    SetView(3);
    EXPECT_DOUBLE_EQ(graph.Window(CGraphFresp::Mag3).yAxis.GetVisibleMax(), zoomed);
}

TEST_F(FrespGraphTest, TimeAndSpectrumViewsDrawEachChannelInItsOwnStyle) {
    std::uint8_t a = 0, b = 0;
    ASSERT_TRUE(buffer->GetDefinition().GetChannel1(a));
    ASSERT_TRUE(buffer->GetDefinition().GetChannel2(b));
    ASSERT_NE(a % 4, b % 4);
    const COLORREF colourA = graph_colors().signal[a % 4].colour, colourB = graph_colors().signal[b % 4].colour;
    EXPECT_EQ(graph.ChannelStyle(0), &graph_colors().signal[a % 4]);
    EXPECT_EQ(graph.ChannelStyle(1), &graph_colors().signal[b % 4]);
    for (int view : {6, 7}) {
        SetView(view);
        const CGraphFresp::Role upper = view == 6 ? CGraphFresp::TimeA : CGraphFresp::SpecA;
        const CGraphFresp::Role lower = view == 6 ? CGraphFresp::TimeB : CGraphFresp::SpecB;
        // A curve of many points in each window's plot, in its channel's colour.
        auto curve_colours = [&](CGraphFresp::Role r) {
            std::vector<COLORREF> out;
            for (const host::ui::DrawRecord& d : graph.BackBuffer().target()->records_in(graph.Window(r).plotRect))
                if ((d.kind == host::ui::DrawRecord::Polyline || d.kind == host::ui::DrawRecord::Line) &&
                    d.points.size() > 20)
                    out.push_back(d.color);
            return out;
        };
        const std::vector<COLORREF> up = curve_colours(upper), down = curve_colours(lower);
        EXPECT_NE(std::find(up.begin(), up.end(), colourA), up.end()) << view;
        EXPECT_NE(std::find(down.begin(), down.end(), colourB), down.end()) << view;
        EXPECT_EQ(std::find(down.begin(), down.end(), colourA), down.end()) << view;
    }
}

TEST_F(FrespGraphTest, ViewSevenSearchesTheActiveWindowsSpectrum) {
    SetView(7);
    graph.activeSubWindow = 1;
    EXPECT_EQ(graph.GetCurveValues(), buffer->GetAutoOutView().Update(0).GetComponentData(0));
    graph.activeSubWindow = 0;
    EXPECT_EQ(graph.GetCurveValues(), buffer->GetAutoInView().Update(0).GetComponentData(0));
}

}  // namespace

namespace {

TEST_F(FrespGraphTest, ThePolarViewZoomsAboutTheCursorPoint) {
    SetView(2);
    const double re = buffer->GetRealView().Update(0).GetComponentData(0)[100];
    const double im = buffer->GetImagView().Update(0).GetComponentData(0)[100];
    GraphAxis& x = graph.PolarWindow().xAxis;
    GraphAxis& y = graph.PolarWindow().yAxis;
    const double wx = x.GetVisibleMax() - x.GetVisibleMin(), wy = y.GetVisibleMax() - y.GetVisibleMin();
    ASSERT_TRUE(graph.CanZoomXIn());
    graph.CmdZoomXIn();
    graph.CmdZoomYIn();
    EXPECT_LT(x.GetVisibleMax() - x.GetVisibleMin(), wx);
    EXPECT_LT(y.GetVisibleMax() - y.GetVisibleMin(), wy);
    EXPECT_LE(x.GetVisibleMin(), re);
    EXPECT_GE(x.GetVisibleMax(), re);
    EXPECT_LE(y.GetVisibleMin(), im);
    EXPECT_GE(y.GetVisibleMax(), im);
    EXPECT_TRUE(graph.CanZoomXOut());
}

}  // namespace

namespace {

// The polar (Nyquist) view plots the imaginary part over the real part: both axes carry the
// response's unit, the imaginary one in the plot's top-left corner, the real one at the right end.
TEST_F(FrespGraphTest, ThePolarViewsAxesCarryTheResponsesUnit) {
    SetView(2);
    graph.BackBuffer().target()->clear_records();
    graph.Refresh();
    const auto u = buffer->GetRealView().GetUnit();
    ASSERT_NE(u, nullptr);
    const std::wstring unit(format_db_unit_label(*u).GetString());
    ASSERT_FALSE(unit.empty());
    const CRect plot = graph.PolarWindow().plotRect;
    bool yUnit = false, xUnit = false;
    for (const host::ui::DrawRecord& r : graph.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000))) {
        if (r.kind != host::ui::DrawRecord::Text || r.text != unit) continue;
        EXPECT_TRUE(plot.PtInRect(r.rect.TopLeft()) && r.rect.right <= plot.right && r.rect.bottom <= plot.bottom)
            << "inside the plot";
        if (r.rect.left < plot.left + 10 && r.rect.top < plot.top + 10) yUnit = true;
        if (r.rect.right > plot.right - 10 && r.rect.bottom > plot.bottom - 10) xUnit = true;
    }
    EXPECT_TRUE(yUnit) << "the imaginary axis' unit";
    EXPECT_TRUE(xUnit) << "the real axis' unit";
}

}  // namespace
