// The orbit graph on results the orbit processor computed from two probes
// reading one circular shaft motion: two sines 90 degrees apart.
#include "gui/graphs/graph_orbit.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <mutex>
#include <optional>
#include <algorithm>

#include "core/buffers/orbit_buffers.h"
#include "core/datafile/record_header.h"
#include "core/defs/definition_builders.h"
#include "gui/graphs/graph_test_util.h"
#include "host/codepage.h"
#include "measure/processors/processor_orbit.h"
#include "measure/processors/processor_test_util.h"

namespace {

constexpr double kRadius = 40.0;

struct OrbitRun {
    // `bScale`: probe B's reading scaled, so that the orbit is an ellipse with A's swing the larger.
    OrbitRun(double a0, double a1, double bScale = 1.0) {
        rig.table.boards[0].measPlace.trigger.trigMode = 0;
        auto& s = rig.table.boards[0].measPlace.sensors;
        for (int c = 0; c < 2; ++c) {
            s[c].unit = k2210::units::Um;
            s[c].sensitivity = 1.0f;
        }
        s[0].angle = static_cast<float>(a0);
        s[1].angle = static_cast<float>(a1);
        // A probe at angle d reads the shaft's circle x = r cos wt, y = r sin wt as r cos(wt - d).
        rig.signal = [=](int c, double t) {
            return (c == 0 ? 1.0 : bScale) * kRadius * std::cos(2.0 * M_PI * 100.0 * t - (c == 0 ? a0 : a1) * M_PI / 180.0);
        };
        k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeOrbit);
        d.params.orbit.unit = k2210::units::Um;
        d.params.orbit.samples = 1024;
        ok = rig.Bind(p, d);
        if (!ok) return;
        rig.Run({&p}, 0.1);
        p.BeginReading(&rig.modul);
        rig.Run({&p}, 1.0);
        ok = Buffer()->HasValue();
    }
    k2210::DataBufferOrbit* Buffer() { return dynamic_cast<k2210::DataBufferOrbit*>(p.GetBuffer()); }
    void SetOffsets(float a, float b) {
        std::lock_guard lock(Buffer()->GetLock());
        Buffer()->GetHeader().Set<float>(k2210::RecordHeader::kGap0, a);
        Buffer()->GetHeader().Set<float>(k2210::RecordHeader::kGap1, b);
    }
    void SetView(int view) {
        std::lock_guard lock(Buffer()->GetLock());
        Buffer()->GetMeasRecord().graphProperties.orbitView = view;
    }
    processor_testing::Rig rig;
    DataProcessorOrbit p;
    bool ok = false;
};

class OrbitGraphTest : public ::testing::Test {
protected:
    void Show(CGraphOrbit& g, k2210::DataBuffer* b) {
        g.AttachBuffer(&canvas.main, b);
        g.SetGraphNumber(0, CRect(0, 0, 1280, 700));
        g.Refresh();
    }
    graph_testing::ThemedCanvas canvas;
};

}  // namespace

TEST_F(OrbitGraphTest, ProbesAt45And135DrawACircleAndMoveTheOffsetsWithTheView) {
    OrbitRun run(45.0, 135.0);
    ASSERT_TRUE(run.ok);
    k2210::DataBufferOrbit* b = run.Buffer();
    const int n = b->GetValueCount();
    ASSERT_GT(n, 100);
    const double r0 = std::hypot(b->GetX()[0], b->GetY()[0]);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(std::hypot(b->GetX()[i], b->GetY()[i]), r0, 0.01 * r0) << i;

    run.SetOffsets(10.0f, 20.0f);
    CGraphOrbit g;
    Show(g, b);
    EXPECT_EQ(g.View(), 0);
    EXPECT_FALSE(g.HasBandCursors());
    const CString& t = g.ReadoutText();
    EXPECT_EQ(t.Find(L"t="), 0) << t.GetString();
    EXPECT_GT(t.Find(L";X="), 0) << t.GetString();
    EXPECT_GT(t.Find(L";Y="), t.Find(L";X=")) << t.GetString();
    // det = sin(45 - 135) = -1.
    const double c45 = std::cos(M_PI / 4);
    EXPECT_NEAR(g.Offset(2), -(20.0 * c45 + 10.0 * c45), 1e-4);
    EXPECT_NEAR(g.Offset(3), -(10.0 * c45 - 20.0 * c45), 1e-4);
    EXPECT_NEAR(g.OrbitWindow().xAxis.GetUnitOffset(), g.Offset(2), 1e-9);
    EXPECT_NEAR(g.OrbitWindow().yAxis.GetUnitOffset(), g.Offset(3), 1e-9);
    EXPECT_DOUBLE_EQ(g.UpperWindow().yAxis.GetUnitOffset(), 0.0);
    // Between the probe arrows: the arc of the 90 degrees from A to B, its angle beside it.
    bool arc = false, angle = false;
    for (const host::ui::DrawRecord& r : g.BackBuffer().target()->records_in(g.OrbitWindow().plotRect)) {
        arc = arc || r.kind == host::ui::DrawRecord::Arc;
        angle = angle || (r.kind == host::ui::DrawRecord::Text && r.text == L"90\u00B0");
    }
    EXPECT_TRUE(arc);
    EXPECT_TRUE(angle);
    // The orbit's axes are symmetric about the shaft centre, shown at the offset.
    const GraphAxis& ox = g.OrbitWindow().xAxis;
    EXPECT_NEAR((ox.GetFullMin() + ox.GetFullMax()) / 2, g.Offset(2), 1e-6);

    // View 1: the probe offsets on the time windows, none on the orbit.
    run.SetView(1);
    g.Refresh();
    EXPECT_TRUE(g.HasBandCursors());
    EXPECT_DOUBLE_EQ(g.UpperWindow().yAxis.GetUnitOffset(), 10.0);
    EXPECT_DOUBLE_EQ(g.LowerWindow().yAxis.GetUnitOffset(), 20.0);
    EXPECT_DOUBLE_EQ(g.OrbitWindow().xAxis.GetUnitOffset(), 0.0);
    EXPECT_GT(g.ReadoutText().Find(L"; B="), 0) << g.ReadoutText().GetString();
    // The totals of the shown signal (v + o), less the offset.
    EXPECT_NEAR(g.TotalRms(0), std::sqrt(kRadius * kRadius / 2 + 100.0) - 10.0, 0.02 * kRadius);

    // View 2: X and Y with their computed offsets.
    run.SetView(2);
    g.Refresh();
    EXPECT_NEAR(g.UpperWindow().yAxis.GetUnitOffset(), g.Offset(2), 1e-9);
    EXPECT_NEAR(g.LowerWindow().yAxis.GetUnitOffset(), g.Offset(3), 1e-9);
}

// Probes at 0 and 90 degrees (0 at the top, clockwise, as the sensor picture shows them): A's
// label above the shaft, B's to its right, the angle between them in the upper right; and A's
// larger swing lies along A's direction, up and down.
TEST_F(OrbitGraphTest, ProbeLabelsStandWhereTheirSwingIs) {
    OrbitRun run(0.0, 90.0, 0.25);
    ASSERT_TRUE(run.ok);
    k2210::DataBufferOrbit* b = run.Buffer();
    double ex = 0, ey = 0;
    for (int i = 0; i < b->GetValueCount(); ++i) {
        ex = std::max(ex, std::abs(b->GetX()[i]));
        ey = std::max(ey, std::abs(b->GetY()[i]));
    }
    EXPECT_NEAR(ey, kRadius, 0.02 * kRadius);
    EXPECT_NEAR(ex, kRadius / 4, 0.02 * kRadius);
    CGraphOrbit g;
    Show(g, b);
    ASSERT_EQ(g.View(), 0);
    const CRect plot = g.OrbitWindow().plotRect;
    const CPoint c = plot.CenterPoint();
    std::optional<CPoint> a, bl, angle;
    for (const host::ui::DrawRecord& r : g.BackBuffer().target()->records_in(plot)) {
        if (r.kind != host::ui::DrawRecord::Text) continue;
        if (r.text == L"A1") a = r.rect.CenterPoint();
        if (r.text == L"B2") bl = r.rect.CenterPoint();
        if (r.text == L"90\u00B0") angle = r.rect.CenterPoint();
    }
    ASSERT_TRUE(a && bl && angle);
    const int quarter = plot.Height() / 4;
    EXPECT_LT(a->y, c.y - quarter);
    EXPECT_LT(std::abs(a->x - c.x), 20);
    EXPECT_GT(bl->x, c.x + quarter);
    EXPECT_LT(std::abs(bl->y - c.y), 20);
    EXPECT_GT(angle->x, c.x);
    EXPECT_LT(angle->y, c.y);
}

TEST_F(OrbitGraphTest, NearlyCollinearProbesAndMissingOffsetsApplyNone) {
    // The processor refuses such probes: their angles change after the result.
    OrbitRun run(45.0, 135.0);
    ASSERT_TRUE(run.ok);
    for (int c = 0; c < 2; ++c) {
        k2210::Sensor s = run.Buffer()->GetSensor(static_cast<std::size_t>(c));
        s.angle = c == 0 ? 10.0f : 20.0f;
        run.Buffer()->SetSensor(static_cast<std::size_t>(c), s);
    }
    run.SetOffsets(10.0f, 20.0f);
    CGraphOrbit g;
    Show(g, run.Buffer());
    EXPECT_NEAR(g.Probes().Determinant(), std::sin(-10.0 * M_PI / 180.0), 1e-6);
    EXPECT_DOUBLE_EQ(g.Offset(2), 0.0);
    EXPECT_DOUBLE_EQ(g.Offset(3), 0.0);
    EXPECT_DOUBLE_EQ(g.OrbitWindow().xAxis.GetUnitOffset(), 0.0);
    EXPECT_DOUBLE_EQ(g.OrbitWindow().yAxis.GetUnitOffset(), 0.0);

    // A channel without DC offset: the samples as they are, totals finite.
    OrbitRun square(45.0, 135.0);
    ASSERT_TRUE(square.ok);
    square.SetOffsets(FLT_MAX, 5.0f);
    square.SetView(1);
    CGraphOrbit h;
    Show(h, square.Buffer());
    EXPECT_DOUBLE_EQ(h.UpperWindow().yAxis.GetUnitOffset(), 0.0);
    EXPECT_DOUBLE_EQ(h.LowerWindow().yAxis.GetUnitOffset(), 5.0);
    EXPECT_TRUE(std::isfinite(h.TotalRms(0)) && std::isfinite(h.TotalPeak(0)));
    EXPECT_NEAR(h.TotalRms(0), kRadius / std::sqrt(2.0), 0.02 * kRadius);
    EXPECT_NEAR(h.TotalRms(1), std::sqrt(kRadius * kRadius / 2 + 25.0) - 5.0, 0.02 * kRadius);
    square.SetView(2);
    h.Refresh();
    EXPECT_DOUBLE_EQ(h.Offset(2), 0.0);
    EXPECT_TRUE(std::isfinite(h.TotalRms(2)));
}

// The probe view: wherever the cursor stands near the left edge, over the crests of the probe
// signals too, its labels in both windows keep clear of the unit in the plot's top-left corner,
// full size and stacked two high on 800 x 600 (four high leaves each probe too low for a label).
TEST_F(OrbitGraphTest, ProbeViewCursorLabelsKeepClearOfTheUnit) {
    OrbitRun run(0.0, 90.0);
    ASSERT_TRUE(run.ok);
    run.SetView(1);
    CGraphOrbit g;
    Show(g, run.Buffer());
    for (const CRect size : {CRect(0, 0, 1280, 700), CRect(0, 0, 640, 250)}) {
        SCOPED_TRACE(size.Height());
        g.SetGraphNumber(0, size);
        for (int i = 0; i < 60; i += 3) {
            SCOPED_TRACE(i);
            g.MoveCursorTo(i);
            g.BackBuffer().target()->clear_records();
            g.Refresh();
            const auto all = g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000));
            for (SignalWindowProporcional* w : {&g.UpperWindow(), &g.LowerWindow()}) {
                const std::wstring why = graph_testing::cursor_label_against_unit(all, w->plotRect, g.UnitText().GetString());
                EXPECT_TRUE(why.empty()) << std::string(why.begin(), why.end());
            }
        }
    }
}

// Degrees on the time windows' axis: the corner names the phase unit the definition asks for, as
// every graph's phase does.
TEST_F(OrbitGraphTest, DegreeAxisNamesThePhaseUnit) {
    OrbitRun run(0.0, 90.0);
    ASSERT_TRUE(run.ok);
    run.SetView(1);
    {
        std::lock_guard lock(run.Buffer()->GetLock());
        run.Buffer()->GetMeasRecord().graphProperties.timeAxisUnit = 1;
    }
    CGraphOrbit g;
    Show(g, run.Buffer());
    g.BackBuffer().target()->clear_records();
    g.Refresh();
    int phaseUnits = 0;
    for (const host::ui::DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000))) {
        EXPECT_FALSE(r.kind == host::ui::DrawRecord::Text && r.text == L"\u00B0") << "a bare degree sign";
        if (r.kind == host::ui::DrawRecord::Text && r.text == L"\u00B0\u1d42\u1d3f") ++phaseUnits;
    }
    EXPECT_EQ(phaseUnits, 2);
}

TEST_F(OrbitGraphTest, InTheOrbitViewXZoomAndScrollActOnTheOrbitAxis) {
    OrbitRun run(45.0, 135.0);
    ASSERT_TRUE(run.ok);
    CGraphOrbit g;
    Show(g, run.Buffer());
    const k2210::ViewBuffer before = run.Buffer()->GetView();
    const double width = g.OrbitWindow().xAxis.GetVisibleMax() - g.OrbitWindow().xAxis.GetVisibleMin();
    ASSERT_TRUE(g.CanZoomXIn());
    g.CmdZoomXIn();
    EXPECT_LT(g.OrbitWindow().xAxis.GetVisibleMax() - g.OrbitWindow().xAxis.GetVisibleMin(), width);
    EXPECT_EQ(run.Buffer()->GetView().first, before.first);
    EXPECT_EQ(run.Buffer()->GetView().last, before.last);
    EXPECT_TRUE(g.CanScrollLeft() || g.CanScrollRight());
}

// The read-outs ("t=..; X=..") stand in a row of their own above each plot, as the octave
// graph's does: the tacho ticks and the curve's peaks at the plot's top ran through them.
TEST_F(OrbitGraphTest, EachReadOutStandsAboveItsPlot) {
    OrbitRun run(0.0, 90.0);
    ASSERT_TRUE(run.ok);
    for (const int view : {0, 1}) {
        SCOPED_TRACE(view);
        run.SetView(view);
        CGraphOrbit g;
        Show(g, run.Buffer());
        g.MoveCursorTo(10);
        g.BackBuffer().target()->clear_records();
        g.Refresh();
        std::vector<SignalWindow2D*> windows;
        if (view == 0) windows = {&g.OrbitWindow()};
        else windows = {&g.UpperWindow(), &g.LowerWindow()};
        int readouts = 0;
        for (const host::ui::DrawRecord& r : g.BackBuffer().target()->records_in(CRect(-20000, -20000, 20000, 20000))) {
            if (r.kind != host::ui::DrawRecord::Text || r.text.rfind(L"t=", 0) != 0) continue;
            ++readouts;
            const bool above = std::any_of(windows.begin(), windows.end(), [&](const SignalWindow2D* w) {
                return r.rect.top >= w->labelRect.top && r.rect.bottom <= w->plotRect.top && r.rect.right <= w->plotRect.right;
            });
            EXPECT_TRUE(above) << host::to_utf8(r.text) << " at " << r.rect.top << ".." << r.rect.bottom;
        }
        EXPECT_EQ(readouts, static_cast<int>(windows.size()));
    }
}
