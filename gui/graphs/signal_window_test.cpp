#include "gui/graphs/signal_window.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

#include "gui/framework/text_fitting.h"
#include "gui/graphs/graph_test_util.h"

TEST(SignalWindowCursorStep, StepsByValuesPerPixelAndRepeats) {
    SignalWindowDynamic w;
    w.xAxis.SetPixelRange(40, 240);  // 200 pixels
    for (int r = 0; r < 10; ++r) EXPECT_EQ(w.CursorStepAmount(1000, r, true), 1) << r;
    struct Case {
        int repeats, fine, coarse;
    };
    for (const Case& c : {Case{10, 5, 5}, Case{14, 5, 5}, Case{15, 10, 10}, Case{19, 10, 10}, Case{20, 15, 15},
                          Case{24, 15, 15}, Case{0, 1, 5}, Case{9, 1, 5}}) {
        EXPECT_EQ(w.CursorStepAmount(1000, c.repeats, true), c.fine) << c.repeats;
        EXPECT_EQ(w.CursorStepAmount(1000, c.repeats, false), c.coarse) << c.repeats;
    }
    EXPECT_EQ(w.CursorStepAmount(50, 15, true), 2);   // fewer values than pixels
    EXPECT_EQ(w.CursorStepAmount(-30, 0, false), 1);  // a negative span

    SignalWindowDynamic mirrored;
    mirrored.xAxis.SetPixelRange(240, 40);
    EXPECT_EQ(mirrored.CursorStepAmount(1000, 20, true), 15);

    SignalWindowDynamic flat;  // a plot without width steps by one index
    flat.xAxis.SetPixelRange(7, 7);
    EXPECT_EQ(flat.CursorStepAmount(1000, 0, false), 1);
    EXPECT_EQ(flat.CursorStepAmount(1000, 25, false), 1);
}

// --- the base behaviour every kind starts from

namespace {

class SignalWindowDefaults : public ::testing::Test {
protected:
    graph_testing::ThemedCanvas canvas;
};

TEST_F(SignalWindowDefaults, LeftMarginHoldsTheWidestAxisLabel) {
    CFont* old = canvas.dc.SelectObject(&theme::fontSmall);
    const int label = measure_text(canvas.dc, L"+888888.88888").cx;
    canvas.dc.SelectObject(old);
    SignalWindowStatic plain;
    SignalWindowProporcional spectrum;
    EXPECT_EQ(plain.GetLeftMargin(), 5 + label);
    EXPECT_EQ(spectrum.GetLeftMargin(), 5 + label);
    spectrum.LayoutAxes(CRect(0, 0, 600, 300), 0, true);
    EXPECT_EQ(spectrum.plotRect.left, 5 + label);
}

TEST_F(SignalWindowDefaults, StaticPlotIgnoresWheelDragAndPan) {
    SignalWindowStatic plot;
    plot.Layout(CRect(10, 10, 410, 210), 1, false);
    const CRect before = plot.plotRect;
    SignalWindow& base = plot;
    base.BeginDrag();
    base.Pan(100, 100, 180, 40);
    base.ZoomAt(200, 100, 1.2, true, true);
    base.SetXRange(0, 100, true);
    EXPECT_EQ(plot.plotRect, before);
    int index = -1;
    double depth = 0.0;
    EXPECT_FALSE(base.PointToIndex(POINT{200, 100}, index));  // no drawing, no mapper
    EXPECT_FALSE(base.PointToCascadeIndex(POINT{200, 100}, index, depth));

    // The same call reaches the axes of a dynamic kind, which report the new window.
    struct Feedback : AxeFeedbackI {
        int calls = 0;
        void RangeChanged(GraphAxis&, double, double) override { ++calls; }
    } fb;
    SignalWindowProporcional spectrum;
    spectrum.LayoutAxes(CRect(0, 0, 600, 300), 0, true);
    spectrum.xAxis.SetRoundRange(false);
    spectrum.xAxis.SetRange(0, 1000);
    spectrum.xAxis.SetFeedback(&fb);
    static_cast<SignalWindow&>(spectrum).ZoomAt(spectrum.plotRect.CenterPoint().x, 100, 1.2, true, false);
    EXPECT_EQ(fb.calls, 1);
}

TEST_F(SignalWindowDefaults, ValueToPointRoundsHalvesAwayAndClampsTheMarker) {
    SignalWindow2D w;
    w.xAxis.SetPixelRange(0, 200);
    w.yAxis.SetPixelRange(100, 0);
    w.xAxis.SetRoundRange(false);
    w.xAxis.SetRange(0.0, 100.0);
    w.yAxis.SetRoundRange(false);
    w.yAxis.SetMode(GraphAxis::ModeData);
    w.yAxis.SetRange(-50.0, 50.0);
    struct Case {
        double x, y;
        POINT p;
    };
    for (const Case& c : {Case{0.25, 0.0, {1, 50}},      // x pixel 0.5
                          Case{-0.25, 0.5, {-1, 50}},    // -0.5; y pixel 49.5
                          Case{50.0, -0.5, {100, 51}},   // y pixel 50.5
                          Case{1e9, -1e9, {10000, 10000}},
                          Case{-1e9, 1e9, {-10000, -10000}},
                          Case{DBL_MAX, DBL_MAX, {10000, 10000}},
                          Case{DBL_MAX, 0.0, {10000, 50}}}) {
        const POINT p = w.ValueToPoint(c.x, c.y);
        EXPECT_EQ(p.x, c.p.x) << c.x;
        EXPECT_EQ(p.y, c.p.y) << c.y;
        // exactly the axes' own mapping
        EXPECT_EQ(p.x, w.xAxis.ValueToPixel(c.x));
        EXPECT_EQ(p.y, w.yAxis.ValueToPixel(c.y));
    }
    // The polar and flat kinds share the body.
    SignalWindowPolar polar;
    polar.xAxis.SetPixelRange(0, 200);
    polar.xAxis.SetRoundRange(false);
    polar.xAxis.SetRange(0.0, 100.0);
    EXPECT_EQ(polar.ValueToPoint(0.25, DBL_MAX).x, 1);
    EXPECT_EQ(polar.ValueToPoint(0.25, DBL_MAX).y, 10000);
}

// A mapper that notes, when it goes, whether its window's regions still exist.
struct WitnessMapper : Pt2Cursor {
    const SignalWindow& w;
    bool* regionsAlive;
    WitnessMapper(const SignalWindow& window, bool* alive) : w(window), regionsAlive(alive) {}
    ~WitnessMapper() override {
        *regionsAlive = w.plotRegion.GetSafeHandle() != nullptr && w.windowRegion.GetSafeHandle() != nullptr;
    }
    bool PointToIndex(POINT, int&) const override { return false; }
};

TEST_F(SignalWindowDefaults, MappersGoBeforeTheRegions) {
    bool alive = false;
    {
        auto w = std::make_unique<SignalWindowProporcional>();
        w->LayoutAxes(CRect(0, 0, 600, 300), 0, true);
        ASSERT_NE(w->plotRegion.GetSafeHandle(), nullptr);
        w->InstallCursorMapper(std::make_unique<WitnessMapper>(*w, &alive));
    }
    EXPECT_TRUE(alive);
}

}  // namespace
