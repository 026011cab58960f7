// The signal windows drawn offscreen: layouts, mapping, zoom zones, picking,
// cursor steps and what the painters leave in the recorded drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <set>

#include "gui/graphs/graph_test_util.h"
#include "gui/graphs/signal_window.h"
#include "platform/format/format_settings.h"

namespace {

using host::ui::DrawRecord;

// Remembers which axes asked for a new range.
struct RecordingFeedback : AxeFeedbackI {
    std::vector<const GraphAxis*> calls;
    void RangeChanged(GraphAxis& axis, double, double) override { calls.push_back(&axis); }
};

// A rectangle whose plot (with axis margins) is `plotWidth` x `plotHeight` pixels.
CRect rect_for_plot(int plotWidth, int plotHeight) {
    return CRect(0, 0, plotWidth + 5 + theme::axisLabelWidth, plotHeight + theme::axisLabelHeight);
}

void set_index_axis(SignalWindowDynamic& w, int count, double yMin, double yMax) {
    w.xAxis.SetRoundRange(false);
    w.xAxis.SetRange(0, count - 1);
    w.yAxis.SetRoundRange(false);
    w.yAxis.SetMode(GraphAxis::ModeData);
    w.yAxis.SetRange(yMin, yMax);
}

std::vector<DrawRecord> of_kind(const std::vector<DrawRecord>& all, DrawRecord::Kind k) {
    std::vector<DrawRecord> out;
    for (const auto& r : all)
        if (r.kind == k) out.push_back(r);
    return out;
}

// Every line and polyline drawn, as segments from point to point.
struct Segment {
    POINT from, to;
};
std::vector<Segment> segments(const std::vector<DrawRecord>& all) {
    std::vector<Segment> out;
    for (const auto& r : all)
        if (r.kind == DrawRecord::Line || r.kind == DrawRecord::Polyline)
            for (std::size_t i = 1; i < r.points.size(); ++i) out.push_back({r.points[i - 1], r.points[i]});
    return out;
}

// How many pixels of `r` in a picture differ from the plot's ground: what a text there would hide.
int covered_pixels(const host::ui::Image& picture, const CRect& r, std::uint32_t ground) {
    int covered = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) covered += picture.at(x, y) != ground;
    return covered;
}

class SignalWindowTest : public ::testing::Test {
protected:
    graph_testing::ThemedCanvas canvas;

    // Draws the curve `v`, keeps the picture as it stood in `before`, then draws the cursor at
    // index `at` with both lines: the cursor label's texts.
    std::vector<DrawRecord> CurveThenCursor(SignalWindowProporcional& w, const std::vector<double>& v, int at,
                                            host::ui::Image& before) {
        set_index_axis(w, static_cast<int>(v.size()), 0.0, 1.0);
        w.DrawValues(canvas.dc, &graph_colors().signal[0].pen, v.data(), 0, static_cast<int>(v.size()) - 1);
        canvas.bitmap.ToImage(before);
        canvas.dc.target()->clear_records();
        w.DrawCursor(canvas.dc, &graph_colors().cursorPen, at, v[static_cast<std::size_t>(at)], true, true);
        return of_kind(canvas.Records(), DrawRecord::Text);
    }
};

TEST_F(SignalWindowTest, LayoutsOfTheWindowKinds) {
    SignalWindowDynamic labels;
    labels.LayoutAxes(CRect(10, 20, 410, 320), 2, false);
    EXPECT_EQ(labels.plotRect.left, 10);
    EXPECT_EQ(labels.plotRect.right, 410);
    EXPECT_EQ(labels.plotRect.top, 20 + 2 * labels.lineHeight);
    EXPECT_GT(labels.lineHeight, 0);

    SignalWindow2D orbit;
    orbit.LayoutEqualScale(rect_for_plot(400, 200), 0, true);
    EXPECT_EQ(orbit.plotRect.Width(), 400);
    EXPECT_DOUBLE_EQ(orbit.xAxis.GetExpansion(), 2.0);
    EXPECT_DOUBLE_EQ(orbit.yAxis.GetExpansion(), 1.0);
    EXPECT_TRUE(orbit.uniformZoom);

    SignalWindow3D box;
    box.Layout3D(rect_for_plot(300, 150), 0, true);
    EXPECT_EQ(box.backRect.left - box.plotRect.left, 100);
    EXPECT_EQ(box.frontRect.top - box.plotRect.top, 50);
    EXPECT_EQ(box.zAxis.GetPixelEnd(), 111);
    EXPECT_NEAR(box.depthStepX, 0.9009, 1e-4);
    EXPECT_NEAR(box.depthStepY, -0.4504, 1e-4);

    SignalWindowCircular circle;
    CDC m;
    m.CreateCompatibleDC(nullptr);
    m.SelectObject(&theme::fontSmall);
    const int th = text_height(m);
    circle.LayoutCircle(CRect(0, 0, 240 + th + 5 + theme::axisLabelWidth, 180 + th + theme::axisLabelHeight), 0,
                        true);
    EXPECT_EQ(circle.plotRect.Width(), 240);
    EXPECT_EQ(circle.plotRect.Height(), 180);
    EXPECT_EQ(circle.innerRadius, 30);
    EXPECT_EQ(circle.middleRadius, 60);
    EXPECT_EQ(circle.outerRadius, 90);

    SignalWindowFlat narrow, wide;
    narrow.LayoutAxes(CRect(0, 0, 300, 200), 0, true);
    wide.LayoutAxes(CRect(0, 0, 900, 200), 0, true);
    EXPECT_EQ(wide.GetLeftMargin() - narrow.GetLeftMargin(), 40);
}

TEST_F(SignalWindowTest, PixelsRoundHalvesAwayFromZeroAndClamp) {
    EXPECT_EQ(round_pixel(2.5), 3);
    EXPECT_EQ(round_pixel(-2.5), -3);
    EXPECT_EQ(round_pixel(1e9), 10000);
    EXPECT_EQ(round_pixel(-1e9), -10000);
    SignalWindowProporcional w;
    w.LayoutAxes(rect_for_plot(500, 300), 0, true);
    set_index_axis(w, 11, 0.0, 1.0);
    EXPECT_EQ(w.RawPixel(w.yAxis, DBL_MAX), DBL_MAX);
    EXPECT_EQ(w.YPixel(1e12), -10000);  // far above the top
    EXPECT_EQ(w.YPixel(-1e12), 10000);
}

TEST_F(SignalWindowTest, WheelZonesChooseTheAxes) {
    SignalWindowProporcional w;
    w.LayoutAxes(rect_for_plot(500, 300), 0, true);
    set_index_axis(w, 100, 0.0, 1.0);
    RecordingFeedback fb;
    w.xAxis.SetFeedback(&fb);
    w.yAxis.SetFeedback(&fb);
    struct Case {
        int x, y;
        bool xZooms, yZooms;
    };
    const int bottomTenth = w.labelRect.bottom - w.labelRect.Height() / 10 + 1;
    for (const Case& c : {Case{w.plotRect.left - 3, 100, false, true}, Case{200, bottomTenth, true, false},
                          Case{200, 100, true, true}}) {
        fb.calls.clear();
        w.ZoomAt(c.x, c.y, 1.2, true, true);
        EXPECT_EQ(std::count(fb.calls.begin(), fb.calls.end(), &w.xAxis), c.xZooms ? 1 : 0) << c.x << "," << c.y;
        EXPECT_EQ(std::count(fb.calls.begin(), fb.calls.end(), &w.yAxis), c.yZooms ? 1 : 0) << c.x << "," << c.y;
    }
    SignalWindow2D orbit;  // equal scale: always both
    orbit.LayoutEqualScale(rect_for_plot(300, 300), 0, true);
    orbit.xAxis.SetFeedback(&fb);
    orbit.yAxis.SetFeedback(&fb);
    fb.calls.clear();
    orbit.ZoomAt(orbit.plotRect.left - 3, 100, 1.2, true, true);
    EXPECT_EQ(fb.calls.size(), 2u);
}

TEST_F(SignalWindowTest, ThreeDZoomNeedsALineUnderThePointer) {
    SignalWindow3D w;
    w.Layout3D(rect_for_plot(300, 150), 0, true);
    RecordingFeedback fb;
    w.xAxis.SetFeedback(&fb);
    w.yAxis.SetFeedback(&fb);
    w.ZoomAt(100, 100, 1.2, true, true);  // no mapper at all
    EXPECT_TRUE(fb.calls.empty());
    const double xs[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, ys[3] = {1, 2, 3};
    w.InstallCursorMapper(std::make_unique<Pt2Cursor3D>(w, xs, ys, nullptr, 0, 2));
    w.ZoomAt(100, 100, 1.2, true, true);  // no depth values
    EXPECT_TRUE(fb.calls.empty());
    const double depth[3] = {0, 1, 2};
    w.InstallCursorMapper(std::make_unique<Pt2Cursor3D>(w, xs, ys, depth, 0, 2));
    w.ZoomAt(100, 100, 1.2, true, true);  // every point missing: no index, the depths are not read
    EXPECT_TRUE(fb.calls.empty());
    const double xs2[3] = {0.1, 0.5, 0.9};
    w.InstallCursorMapper(std::make_unique<Pt2Cursor3D>(w, xs2, ys, depth, 0, 2));
    w.ZoomAt(100, 100, 1.2, true, true);
    EXPECT_EQ(fb.calls.size(), 2u);
    EXPECT_EQ(w.xAxis.GetPixelShift(), 0);
    EXPECT_EQ(w.yAxis.GetPixelShift(), 0);
}

TEST_F(SignalWindowTest, LongSpectrumIsColumnReducedAndKeepsEveryPeak) {
    SignalWindowProporcional w;
    w.LayoutAxes(rect_for_plot(500, 300), 0, true);
    ASSERT_EQ(w.plotRect.Width(), 500);
    const int n = 8192;
    std::vector<double> v(n);
    for (int i = 0; i < n; ++i) v[i] = 0.1 + 0.05 * std::sin(i * 0.37) + ((i % 97) == 0 ? 0.8 : 0.0);
    set_index_axis(w, n, 0.0, 1.0);
    w.DrawValues(canvas.dc, &graph_colors().signal[0].pen, v.data(), 0, n - 1);
    const auto lines = segments(canvas.Records());
    // Per column: the smallest y (the highest value) and the largest must be reached.
    std::map<int, std::pair<int, int>> columns;
    for (int i = 0; i < n; ++i) {
        const int x = w.XPixel(i), y = w.YPixel(v[i]);
        auto [it, fresh] = columns.try_emplace(x, y, y);
        if (!fresh) it->second = {std::min(it->second.first, y), std::max(it->second.second, y)};
    }
    std::map<int, std::set<int>> reached;
    std::map<int, int> perColumn;
    for (const auto& l : lines) {
        reached[l.to.x].insert(l.to.y);
        ++perColumn[l.to.x];
    }
    for (const auto& [x, ext] : columns) {
        EXPECT_TRUE(reached[x].count(ext.first) || x == columns.begin()->first) << "top of column " << x;
        EXPECT_TRUE(reached[x].count(ext.second) || x == columns.begin()->first) << "bottom of column " << x;
        EXPECT_LE(perColumn[x], 4) << x;
    }
    EXPECT_LE(lines.size(), 4 * columns.size());
}

TEST_F(SignalWindowTest, ShortCurveIsAPolylineWithAGapAtAMissingLine) {
    SignalWindowProporcional w;
    w.LayoutAxes(rect_for_plot(500, 300), 0, true);
    const int n = 1000;
    std::vector<double> v(n);
    for (int i = 0; i < n; ++i) v[i] = 0.5 + 0.4 * std::sin(i * 0.05);
    v[500] = DBL_MAX;
    set_index_axis(w, n, 0.0, 1.0);
    w.DrawValues(canvas.dc, &graph_colors().signal[0].pen, v.data(), 0, n - 1);
    // A segment per sample pair on both sides of the gap, none across it.
    EXPECT_EQ(segments(canvas.Records()).size(), 499u + 498u);
    for (const auto& l : segments(canvas.Records()))
        EXPECT_FALSE(l.from.x == w.XPixel(499) && l.to.x == w.XPixel(501)) << "joined over the gap";
}

TEST_F(SignalWindowTest, OctaveBarsKeepAGapOnlyWhenWide) {
    for (const int width : {12, 9}) {
        canvas.Clear();
        SignalWindowProporcional w;
        w.LayoutAxes(rect_for_plot(10 * width, 200), 0, true);
        w.barsMode = true;
        w.SetXRange(0, 9, false);
        w.yAxis.SetMode(GraphAxis::ModeData);
        w.yAxis.SetRange(0.0, 10.0);
        const double v[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 5};
        w.DrawOctaveBars(canvas.dc, v, 0, 9);
        const auto bars = of_kind(canvas.Records(), DrawRecord::Rectangle);
        ASSERT_EQ(bars.size(), 10u);
        for (std::size_t i = 0; i + 1 < bars.size(); ++i) {
            const int step = bars[i + 1].rect.left - bars[i].rect.left;
            EXPECT_EQ(bars[i].rect.Width(), step > 9 ? step - 1 : step) << width << " bar " << i;
            EXPECT_EQ(step, width);
        }
        int band = -1;
        ASSERT_TRUE(w.PointToIndex(POINT{bars[5].rect.left + 2, 50}, band));
        EXPECT_EQ(band, 5);
    }
}

TEST_F(SignalWindowTest, PickingAboveThePlotTakesTheColumnInsideTheNearestPoint) {
    SignalWindowProporcional w;
    w.LayoutAxes(rect_for_plot(500, 300), 0, true);
    set_index_axis(w, 101, 0.0, 1.0);
    std::vector<double> v(101, 0.5);
    v[40] = DBL_MAX;
    w.DrawValues(canvas.dc, nullptr, v.data(), 0, 100);
    int index = -1;
    ASSERT_TRUE(w.PointToIndex(POINT{w.XPixel(40), w.plotRect.top - 3}, index));
    EXPECT_EQ(index, 40);  // the column, even over a missing line
    const int xMid = (w.XPixel(20) + w.XPixel(21)) / 2;
    ASSERT_EQ(w.XPixel(21) - w.XPixel(20), 5);
    // Between 20 and 21 but nearer 20 inside the plot; 20.5 exactly would be a tie.
    ASSERT_TRUE(w.PointToIndex(POINT{xMid, w.YPixel(0.5)}, index));
    EXPECT_EQ(index, 20);
    const std::vector<double> tie = {0.5, 0.5};
    SignalWindowProporcional t;
    t.LayoutAxes(rect_for_plot(500, 300), 0, true);
    set_index_axis(t, 2, 0.0, 1.0);
    t.DrawValues(canvas.dc, nullptr, tie.data(), 0, 1);
    ASSERT_TRUE(t.PointToIndex(POINT{(t.XPixel(0) + t.XPixel(1)) / 2, t.YPixel(0.5)}, index));
    EXPECT_EQ(index, 0);  // of equal distances the lower index
    const std::vector<double> none = {DBL_MAX, DBL_MAX};
    t.DrawValues(canvas.dc, nullptr, none.data(), 0, 1);
    EXPECT_FALSE(t.PointToIndex(POINT{100, t.YPixel(0.5)}, index));
    t.DrawMinMaxBand(canvas.dc, nullptr, tie.data(), nullptr, 0, 1);  // nothing drawn, the mapper replaced
    EXPECT_TRUE(t.PointToIndex(POINT{t.XPixel(1), t.YPixel(0.5)}, index));
    EXPECT_EQ(index, 1);
}

TEST_F(SignalWindowTest, CursorStepsLinearAndToTheNextColumnsPeak) {
    SignalWindowProporcional w;
    w.LayoutAxes(rect_for_plot(500, 300), 0, true);
    set_index_axis(w, 10001, 0.0, 1.0);  // 20 samples per pixel
    for (const auto& [acc, step] : std::vector<std::pair<int, int>>{{1, 1}, {10, 20}, {15, 40}})
        EXPECT_EQ(w.SearchPeakRight(nullptr, 0, 10000, 5000, 0, 10000, acc, true, true), 5000 + step) << acc;
    EXPECT_EQ(w.SearchPeakLeft(nullptr, 0, 10000, 5000, 0, 10000, 15, true, true), 5000 - 40);
    EXPECT_EQ(w.SearchPeakRight(nullptr, 0, 100, 101, 0, 100, 1, true, true), 0);  // beyond lastUsable

    SignalWindowProporcional few;
    few.LayoutAxes(rect_for_plot(500, 300), 0, true);
    set_index_axis(few, 51, 0.0, 1.0);
    std::vector<double> v(51, 0.1);
    EXPECT_EQ(few.SearchPeakRight(v.data(), 0, 50, 10, 0, 50, 1, false, true), 11);  // the next sample
    EXPECT_EQ(few.SearchPeakLeft(v.data(), 3, 50, 1, 0, 50, 1, false, true), 3);     // nothing left: firstUsable

    std::vector<double> dense(10001, 0.1);
    dense[5031] = 0.9;
    const int next = w.SearchPeakRight(dense.data(), 0, 10000, 5000, 0, 10000, 1, false, true);
    EXPECT_EQ(w.XPixel(next), w.XPixel(5000) + 1);
    EXPECT_EQ(next, w.XPixel(5031) == w.XPixel(5000) + 1 ? 5031 : next);
}

TEST_F(SignalWindowTest, HarmonicLinesStandOnBothSidesOfTheBase) {
    SignalWindowProporcional w;
    w.LayoutAxes(rect_for_plot(500, 300), 0, true);
    set_index_axis(w, 201, 0.0, 1.0);
    w.DrawHarmonicLines(canvas.dc, &graph_colors().cursorPen, 100, 10, 3);
    std::set<int> xs;
    for (const auto& l : of_kind(canvas.Records(), DrawRecord::Line)) xs.insert(l.points[0].x);
    std::set<int> expected;
    for (double f : {70, 80, 90, 110, 120, 130}) expected.insert(w.XPixel(f));
    EXPECT_EQ(xs, expected);
    canvas.Clear();
    w.DrawMarkerWithPen(canvas.dc, &graph_colors().cursorDotPen, 500);  // outside: nothing
    EXPECT_TRUE(of_kind(canvas.Records(), DrawRecord::Line).empty());
}

TEST_F(SignalWindowTest, CursorReadOutMovesLeftNearTheRightEdge) {
    SignalWindowProporcional w;
    w.LayoutAxes(rect_for_plot(500, 300), 0, true);
    set_index_axis(w, 201, 0.0, 1.0);
    w.DrawCursor(canvas.dc, &graph_colors().cursorPen, 199, 0.5, true, true);
    const int px = w.XPixel(199);
    const auto texts = of_kind(canvas.Records(), DrawRecord::Text);
    ASSERT_EQ(texts.size(), 2u);
    for (const auto& t : texts) EXPECT_LE(t.rect.right, px + 1) << std::string(t.text.begin(), t.text.end());
    canvas.Clear();
    w.DrawCursor(canvas.dc, &graph_colors().cursorPen, 20, 0.5, true, true);
    for (const auto& t : of_kind(canvas.Records(), DrawRecord::Text)) EXPECT_GE(t.rect.left, w.XPixel(20));
}

// A right-aligned line in the row above the plot (a graph's read-out under its title) ends the
// title's gap inside the window, not on its edge where the graph's frame runs; over the plot it
// ends inside the plot's right edge.
TEST_F(SignalWindowTest, RightLabelsKeepTheTitlesGapFromTheWindowsEdge) {
    for (const bool axes : {true, false}) {
        SignalWindowProporcional w;
        const CRect rect(3, 20, 503, 320);
        w.LayoutAxes(rect, 1, axes);
        if (axes) w.KeepReadoutRow();
        w.labelRect.right = rect.right;  // as a graph lays out the read-out's row: over the whole width
        canvas.Clear();
        w.DrawLabelRight(canvas.dc, CString(L"f=25; ord=1; Y=1.31"), 0);
        w.DrawLabelRight(canvas.dc, CString(L"over the plot"), 2);
        const auto texts = of_kind(canvas.Records(), DrawRecord::Text);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_LE(texts[0].rect.right, rect.right - SignalWindow::kRightTextGap) << axes;
        EXPECT_GT(texts[0].rect.right, rect.right - 12) << "still at the right";
        EXPECT_LT(texts[1].rect.right, w.plotRect.right) << axes;
    }
}

// The read-out stands in a corner the cursor's two lines make, clear of both, wherever the
// cursor is: in the middle, at the top, at the bottom, at the right edge.
TEST_F(SignalWindowTest, CursorLabelStandsClearOfBothCursorLines) {
    SignalWindowProporcional w;
    w.LayoutAxes(rect_for_plot(500, 300), 0, true);
    set_index_axis(w, 201, 0.0, 1.0);
    const struct {
        double x, y;
    } cursors[] = {{100, 0.5}, {100, 1.0}, {100, 0.0}, {199, 0.5}, {3, 0.02}};
    for (const auto& c : cursors) {
        for (const bool showY : {false, true}) {
            canvas.Clear();
            w.DrawCursor(canvas.dc, &graph_colors().cursorPen, c.x, c.y, true, showY);
            const int px = w.XPixel(c.x), py = w.YPixel(c.y);
            const auto texts = of_kind(canvas.Records(), DrawRecord::Text);
            ASSERT_EQ(texts.size(), showY ? 2u : 1u);
            for (const auto& t : texts) {
                SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + ": " + std::string(t.text.begin(), t.text.end()));
                EXPECT_TRUE(t.rect.right < px || t.rect.left > px) << "the vertical line through it";
                EXPECT_TRUE(t.rect.bottom < py || t.rect.top > py) << "the horizontal line through it";
                EXPECT_GE(t.rect.top, w.plotRect.top);
                EXPECT_LE(t.rect.bottom, w.plotRect.bottom);
            }
        }
    }
}

// The opaque read-out takes a quarter the curve leaves free: right of the cursor the curve rises
// steeply into the quarter above the level line, so the label stands below it or on the left,
// and none of its pixels covers what the curve drew.
TEST_F(SignalWindowTest, CursorLabelStandsWhereTheCurveLeavesItFree) {
    SignalWindowProporcional w;
    w.LayoutAxes(rect_for_plot(500, 300), 0, true);
    const int n = 201, at = 100;
    std::vector<double> v(n, 0.5);
    for (int i = at + 1; i < n; ++i) v[i] = std::min(1.0, 0.5 + 0.1 * (i - at));
    host::ui::Image before;
    const auto texts = CurveThenCursor(w, v, at, before);
    ASSERT_EQ(texts.size(), 2u);
    const std::uint32_t ground = before.at(w.plotRect.left + 5, w.plotRect.top + 5);
    for (const auto& t : texts) {
        SCOPED_TRACE(std::string(t.text.begin(), t.text.end()));
        EXPECT_EQ(covered_pixels(before, t.rect, ground), 0);
    }
}

// A cursor on a crest at the plot's top near its left edge has one quarter only, below and right,
// where the flank runs down: the label slides right along the level line until it is off the
// curve, and stays beside the line, a label's width from the cursor at most.
TEST_F(SignalWindowTest, CursorLabelOnACrestAtTheTopSlidesOffTheFlank) {
    SignalWindowProporcional w;
    w.LayoutAxes(rect_for_plot(500, 300), 0, true);
    const int n = 201, at = 4;
    std::vector<double> v(n);
    for (int i = 0; i < n; ++i) v[i] = i <= at ? 0.8 + 0.05 * i : std::max(0.0, 1.0 - 0.04 * (i - at));
    host::ui::Image before;
    const auto texts = CurveThenCursor(w, v, at, before);
    ASSERT_EQ(texts.size(), 2u);
    const std::uint32_t ground = before.at(w.plotRect.right - 5, w.plotRect.top + 5);
    const int px = w.XPixel(at), py = w.YPixel(v[at]);
    for (const auto& t : texts) {
        SCOPED_TRACE(std::string(t.text.begin(), t.text.end()));
        EXPECT_EQ(covered_pixels(before, t.rect, ground), 0);
        EXPECT_GT(t.rect.left, px);
        EXPECT_GT(t.rect.top, py);
        EXPECT_LE(t.rect.top, py + 3 + t.rect.Height()) << "beside the level line";
        EXPECT_LE(t.rect.left - px, 3 + 2 * t.rect.Width());
    }
}

// The x unit stands in the plot's bottom-right corner where that is free, and is raised along the
// right edge above a floor that runs through the corner, never onto the curve's pixels.
TEST_F(SignalWindowTest, XUnitStandsClearOfTheCurvesFloor) {
    for (const double floor : {0.6, 0.02}) {
        SCOPED_TRACE(floor);
        canvas.Clear();
        SignalWindowProporcional w;
        w.LayoutAxes(rect_for_plot(500, 300), 0, true);
        const int n = 201;
        std::vector<double> v(n);
        for (int i = 0; i < n; ++i) v[i] = floor + 0.01 * ((i * 7) % 3) + (i == 50 ? 0.3 : 0.0);
        set_index_axis(w, n, 0.0, 1.0);
        w.DrawValues(canvas.dc, &graph_colors().signal[0].pen, v.data(), 0, n - 1);
        host::ui::Image before;
        canvas.bitmap.ToImage(before);
        canvas.dc.target()->clear_records();
        CRect corner = w.plotRect;
        corner.bottom -= 2;
        w.DrawXUnitClearOfCurve(canvas.dc, CString(L"Hz"), corner);
        const auto texts = of_kind(canvas.Records(), DrawRecord::Text);
        ASSERT_EQ(texts.size(), 1u);
        const CRect r = texts[0].rect;
        EXPECT_EQ(r.right, corner.right - 1);
        if (floor > 0.5) {
            EXPECT_EQ(r.bottom, corner.bottom - 1) << "a free corner keeps the unit";
        }
        const std::uint32_t ground = before.at(w.plotRect.left + 5, w.plotRect.top + 5);
        EXPECT_EQ(covered_pixels(before, r, ground), 0);
        EXPECT_GT(r.top, w.plotRect.top + w.plotRect.Height() / 3);
    }
}

// The y unit in the top-left corner of a spectrum never covers the curve: a supply line near the
// view's start (a spectrum zoomed from just below its line) and a marker beside it push it right
// along the top edge; a curve low in the corner leaves it there; a curve along the whole top edge
// leaves it in the corner too (nowhere is better), and so does a plot that keeps its note still.
TEST_F(SignalWindowTest, TopLeftNoteStandsClearOfTheCurve) {
    struct Case {
        const char* name;
        double floor;
        int peakAt;    // index of a line up to the top; -1 for none
        int markerAt;  // index of a marker line over the whole height; -1 for none
        bool clear;    // asked to keep clear of the curve
        bool corner;   // the note stays in the corner
    };
    const Case cases[] = {
        {"a line in the corner", 0.05, 4, -1, true, false},
        {"a line and its marker in the corner", 0.05, 4, 12, true, false},
        {"a floor low in the corner", 0.05, 120, -1, true, true},
        {"a curve along the whole top", 0.99, -1, -1, true, true},
        {"a line in the corner of a time signal's plot", 0.05, 4, -1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas.Clear();
        SignalWindowProporcional w;
        w.LayoutAxes(rect_for_plot(500, 300), 0, true);
        const int n = 201;
        std::vector<double> v(n);
        for (int i = 0; i < n; ++i) v[i] = c.floor + 0.005 * ((i * 7) % 3) + (i == c.peakAt ? 0.99 - c.floor : 0.0);
        set_index_axis(w, n, 0.0, 1.0);
        w.SetTopLeftNote(L"dB (A RMS / 1)", &theme::fontSmall, 0, c.clear);
        w.DrawValues(canvas.dc, &graph_colors().signal[0].pen, v.data(), 0, n - 1);
        if (c.markerAt >= 0) {
            canvas.dc.SelectObject(&graph_colors().signal[0].pen);
            canvas.dc.MoveTo(w.XPixel(c.markerAt), w.plotRect.top);
            canvas.dc.LineTo(w.XPixel(c.markerAt), w.plotRect.bottom);
        }
        host::ui::Image before;
        canvas.bitmap.ToImage(before);
        canvas.dc.target()->clear_records();
        const CRect note = w.TopLeftNoteBox(canvas.dc);
        w.DrawTopLeftNote(canvas.dc);
        const auto texts = of_kind(canvas.Records(), DrawRecord::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(CRect(texts[0].rect), note) << "drawn where the cursor was told it stands";
        EXPECT_EQ(note.top, w.plotRect.top);
        if (c.corner) {
            EXPECT_EQ(note.left, w.plotRect.left + 2);
            continue;
        }
        EXPECT_GT(note.left, w.XPixel(std::max(c.peakAt, c.markerAt)));
        EXPECT_LE(note.left, w.plotRect.left + w.plotRect.Width() / 2);
        const std::uint32_t ground = before.at(w.plotRect.right - 5, w.plotRect.top + 5);
        EXPECT_EQ(covered_pixels(before, note, ground), 0);
        // The next drawing, without the line, has the corner again.
        canvas.Clear();
        w.SetTopLeftNote(L"dB (A RMS / 1)", &theme::fontSmall, 0, true);
        EXPECT_EQ(w.TopLeftNoteBox(canvas.dc).left, w.plotRect.left + 2);
    }
}

// A cursor on a spectrum's peak leaves the curve's pixels as they were (the peak's own column
// included, up to the peak's height) and draws its lines over the ground and the grid only.
TEST_F(SignalWindowTest, CursorOnAPeakLeavesTheCurveVisible) {
    for (const bool light : {false, true}) {
        if (light) {
            graph_colors().SetLight();
            graph_colors().RebuildTools();
        }
        canvas.Clear();
        SignalWindowProporcional w;
        w.LayoutAxes(rect_for_plot(500, 300), 0, true);
        const int n = 4001, peak = 2000;
        std::vector<double> v(n);
        for (int i = 0; i < n; ++i) v[i] = 0.05 + 0.8 * std::exp(-0.5 * std::pow((i - peak) / 3.0, 2));
        set_index_axis(w, n, 0.0, 1.0);
        w.DrawXGrid(canvas.dc, w.plotRect, true);
        w.DrawValues(canvas.dc, &graph_colors().signal[0].pen, v.data(), 0, n - 1);
        host::ui::Image before, after;
        canvas.bitmap.ToImage(before);
        w.DrawCursor(canvas.dc, &graph_colors().cursorPen, peak, v[peak], false, false);
        canvas.bitmap.ToImage(after);
        const int px = w.XPixel(peak), py = w.YPixel(v[peak]);
        const COLORREF ground = graph_colors().background, cursor = graph_colors().cursor;
        auto colour = [](const host::ui::Image& im, int x, int y) {
            const std::uint32_t p = im.at(x, y);
            return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        };
        int curveKept = 0;
        for (int x = px - 1; x <= px + 1; ++x)
            for (int y = py - 1; y <= py + 1; ++y) {
                const COLORREF b = colour(before, x, y);
                if (b == ground || b == cursor) continue;
                EXPECT_EQ(colour(after, x, y), b) << "light " << light << " at " << x << "," << y;
                if (x == px) ++curveKept;
            }
        EXPECT_GT(curveKept, 0) << "no curve at the peak's top, light " << light;
        // Above the peak the cursor line stands on the ground.
        for (int y = w.plotRect.top + 1; y < py - 2; ++y) {
            bool drawn = false;
            for (int x = px - 1; x <= px + 1; ++x) drawn = drawn || colour(after, x, y) == cursor;
            EXPECT_TRUE(drawn) << "light " << light << " no cursor at row " << y;
        }
        // Everywhere along both lines, what the curve drew stays.
        int changed = 0;
        for (int y = w.plotRect.top; y < w.plotRect.bottom; ++y)
            for (int x = w.plotRect.left; x < w.plotRect.right; ++x) {
                const COLORREF b = colour(before, x, y);
                if (b != ground && GetRValue(b) != GetGValue(b) && colour(after, x, y) != b) ++changed;
            }
        EXPECT_EQ(changed, 0) << "light " << light;
    }
    graph_colors().SetDark();
    graph_colors().RebuildTools();
}

// The unit noted for the top-left corner is drawn after the cursor: a label that would run into
// it stands below it, else beside it, and one clear of it stays where it was.
TEST_F(SignalWindowTest, CursorLabelKeepsClearOfTheTopLeftNote) {
    struct Case {
        const char* name;
        int plotHeight;
        double x;          // cursor index of 201 over 500 pixels
        bool showX, showY;
        const char* where;  // "below", "beside" or "kept"
    };
    const Case cases[] = {
        {"at the left, both texts", 300, 1, true, true, "below"},
        {"at the left, the x text only", 300, 1, true, false, "below"},
        {"at the left of a low plot", 40, 1, true, true, "beside"},
        {"clear of the note", 300, 120, true, true, "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SignalWindowProporcional w;
        w.LayoutAxes(rect_for_plot(500, c.plotHeight), 0, true);
        set_index_axis(w, 201, 0.0, 1.0);
        w.SetTopLeftNote(L"mm/s RMS", &theme::fontSmall, 2);
        canvas.Clear();
        w.DrawCursor(canvas.dc, &graph_colors().cursorPen, c.x, 1.0, c.showX, c.showY);  // at the top
        const CRect note = w.TopLeftNoteBox(canvas.dc);
        w.DrawTopLeftNote(canvas.dc);
        const auto texts = of_kind(canvas.Records(), DrawRecord::Text);
        ASSERT_EQ(texts.size(), c.showY ? 3u : 2u);
        const DrawRecord& unit = texts.back();
        EXPECT_EQ(unit.text, L"mm/s RMS");
        EXPECT_EQ(CRect(unit.rect), note);
        EXPECT_EQ(note.left, w.plotRect.left + 4);
        EXPECT_EQ(note.top, w.plotRect.top);
        const int px = w.XPixel(c.x);
        for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
            const CRect r = texts[i].rect;
            CRect overlap;
            EXPECT_FALSE(overlap.IntersectRect(&r, &note)) << std::string(texts[i].text.begin(), texts[i].text.end());
            EXPECT_GE(r.top, w.plotRect.top);
            EXPECT_LE(r.bottom, w.plotRect.bottom);
            const std::string where = c.where;
            if (where == "below") {
                EXPECT_EQ(r.left, px + 3);
                EXPECT_EQ(texts[0].rect.top, note.bottom);
            } else if (where == "beside") {
                EXPECT_GT(r.left, note.right);
                EXPECT_GE(texts[0].rect.top, w.plotRect.top);
            } else {
                EXPECT_EQ(r.left, px + 3);
                EXPECT_EQ(texts[0].rect.top, w.YPixel(1.0) + 3);
            }
        }
        if (c.showY) {
            EXPECT_EQ(texts[1].rect.top, texts[0].rect.bottom);
        }
    }
    // A cursor line under the note stops at its box: no cursor pixel among its letters.
    {
        SignalWindowProporcional w;
        w.LayoutAxes(rect_for_plot(500, 300), 0, true);
        set_index_axis(w, 201, 0.0, 1.0);
        w.SetTopLeftNote(L"mm/s RMS", &theme::fontSmall, 2);
        canvas.Clear();
        canvas.dc.FillSolidRect(0, 0, 600, 400, graph_colors().background);
        const CRect note = w.TopLeftNoteBox(canvas.dc);
        double under = 0;  // the index whose column runs through the note's middle
        while (w.XPixel(under) < (note.left + note.right) / 2) under += 1;
        w.DrawCursor(canvas.dc, &graph_colors().cursorPen, under, 0.98, false, false);
        host::ui::Image img;
        canvas.bitmap.ToImage(img);
        int crossed = 0, below = 0;
        for (int y = note.top; y < note.bottom; ++y)
            for (int x = note.left; x < note.right; ++x)
                if ((img.at(x, y) & 0xFFFFFF) == (host::ui::argb_from_colorref(graph_colors().cursor) & 0xFFFFFF)) ++crossed;
        for (int y = note.bottom + 2; y < note.bottom + 20; ++y)
            if ((img.at(w.XPixel(under), y) & 0xFFFFFF) == (host::ui::argb_from_colorref(graph_colors().cursor) & 0xFFFFFF)) ++below;
        EXPECT_EQ(crossed, 0);
        EXPECT_GT(below, 10);  // the line itself is there below the note
    }
    // Without a note the label stands where it always did, in the corner under the cursor's line.
    SignalWindowProporcional w;
    w.LayoutAxes(rect_for_plot(500, 300), 0, true);
    set_index_axis(w, 201, 0.0, 1.0);
    canvas.Clear();
    w.DrawCursor(canvas.dc, &graph_colors().cursorPen, 1, 1.0, true, true);
    w.DrawTopLeftNote(canvas.dc);
    const auto texts = of_kind(canvas.Records(), DrawRecord::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rect.top, w.YPixel(1.0) + 3);
    EXPECT_TRUE(w.TopLeftNoteBox(canvas.dc).IsRectEmpty());
}

// A plot too small for the label below or beside the note keeps the label inside the plot.
TEST_F(SignalWindowTest, CursorLabelInATinyPlotStaysInsideIt) {
    SignalWindowProporcional w;
    w.LayoutAxes(rect_for_plot(90, 40), 0, true);
    set_index_axis(w, 21, 0.0, 1.0);
    w.SetTopLeftNote(L"mm/s RMS", &theme::fontSmall, 2);
    w.DrawCursor(canvas.dc, &graph_colors().cursorPen, 1, 1.0, true, true);
    const auto texts = of_kind(canvas.Records(), DrawRecord::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_GE(texts[0].rect.top, w.plotRect.top);
    EXPECT_LE(texts[1].rect.bottom, w.plotRect.bottom);
}

TEST_F(SignalWindowTest, XorLevelLineDrawnTwiceLeavesTheBitmap) {
    SignalWindowProporcional w;
    w.LayoutAxes(rect_for_plot(500, 300), 0, true);
    set_index_axis(w, 201, 0.0, 1.0);
    const std::vector<double> v(201, 0.5);
    w.DrawValues(canvas.dc, &graph_colors().signal[0].pen, v.data(), 0, 200);
    host::ui::Image before, between, after;
    canvas.bitmap.ToImage(before);
    CPen* pen = canvas.dc.GetCurrentPen();
    w.DrawXorLevelLine(canvas.dc, 0.5, RGB(255, 0, 0));
    canvas.bitmap.ToImage(between);
    EXPECT_NE(between.pixels(), before.pixels());
    w.DrawXorLevelLine(canvas.dc, 0.5, RGB(255, 0, 0));
    canvas.bitmap.ToImage(after);
    EXPECT_EQ(after.pixels(), before.pixels());
    EXPECT_EQ(canvas.dc.GetCurrentPen(), pen);
    EXPECT_EQ(canvas.dc.GetROP2(), R2_COPYPEN);
}

TEST_F(SignalWindowTest, BandLabelsSitOnOneKilohertzAndNeverOverlap) {
    std::vector<double> centres;
    for (int i = 0; i < 30; ++i) centres.push_back(1000.0 * std::pow(2.0, (i - 20) / 3.0));  // band 20 is 1 kHz
    for (const int plotWidth : {900, 300, 120}) {
        SignalWindowProporcional w;
        w.LayoutAxes(rect_for_plot(plotWidth, 200), 0, true);
        w.barsMode = true;
        w.SetXRange(0, 29, false);
        std::vector<TickLabel> ticks;
        w.MakeBandTicks(ticks, canvas.dc, centres.data(), 30, 0, 29, 3);
        if (ticks.empty()) continue;
        CFont* old = canvas.dc.SelectObject(&theme::fontSmall);
        bool onKilohertz = false;
        int previousRight = INT32_MIN;
        for (const TickLabel& t : ticks) {
            onKilohertz |= t.text == CString(L"1000");
            const int wt = static_cast<int>(canvas.dc.GetTextExtent(t.text).cx);
            EXPECT_GE(t.pos - wt / 2, previousRight) << plotWidth;
            previousRight = t.pos + wt / 2;
        }
        canvas.dc.SelectObject(old);
        EXPECT_TRUE(onKilohertz || ticks.size() < 2) << plotWidth;
    }
    SignalWindowProporcional tiny;  // narrower than "888": no labels
    tiny.LayoutAxes(rect_for_plot(10, 200), 0, true);
    tiny.barsMode = true;
    tiny.SetXRange(0, 29, false);
    std::vector<TickLabel> none;
    tiny.MakeBandTicks(none, canvas.dc, centres.data(), 30, 0, 29, 3);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(GridCount(0, 3), 1);
    EXPECT_EQ(GridCount(2, 1), 3);
    EXPECT_EQ(GridCount(3, 3), 6);
    EXPECT_EQ(GridCount(7, 3), 12);
}

// Exposes the sample-by-sample column loop (taken for x arrays) next to the column fast path.
struct ColumnWindow : SignalWindowProporcional {
    using SignalWindow2D::DrawColumnReduced;
};

TEST_F(SignalWindowTest, ColumnFastPathDrawsWhatTheSampleLoopDraws) {
    ColumnWindow w;
    w.LayoutAxes(rect_for_plot(500, 300), 0, true);
    const int n = 9000;
    std::vector<double> v(n), x(n);
    for (int i = 0; i < n; ++i) {
        x[i] = i;
        v[i] = 0.5 + 0.45 * std::sin(i * 0.0371) * std::cos(i * 0.0013);
    }
    for (int i : {0, 1, 2, 3000, 3001, 4500, 8999}) v[i] = DBL_MAX;
    set_index_axis(w, n, 0.0, 1.0);
    auto draw = [&](const double* xs) {
        canvas.Clear();
        w.DrawColumnReduced(canvas.dc, xs, v.data(), 0, n - 1, false);
        std::vector<std::pair<int, int>> flat;
        for (const auto& sgm : segments(canvas.Records())) flat.emplace_back(sgm.to.x, sgm.to.y);
        return flat;
    };
    const auto fast = draw(nullptr);
    const auto slow = draw(x.data());
    EXPECT_FALSE(fast.empty());
    EXPECT_EQ(fast, slow);
}


// The bar painters are the graphs' own; a test window reaches them.
struct BarWindow : SignalWindowProporcional {
    using SignalWindowProporcional::DrawIndexedBars;
    using SignalWindowProporcional::DrawTrendBars;
};

TEST_F(SignalWindowTest, TrendBarsStandOnZeroWithMarksAndACrossForAMissingReading) {
    BarWindow w;
    w.LayoutAxes(rect_for_plot(400, 200), 0, true);
    set_index_axis(w, 5, -10.0, 10.0);
    ColourSet set(RGB(10, 200, 30));
    const double v[5] = {5.0, -4.0, DBL_MAX, 8.0, 2.0};
    const double marks[5] = {3.0, -2.0, 0.0, 8.0, 0.0};
    w.DrawTrendBars(canvas.dc, &set, v, 0, 4, marks, nullptr);
    EXPECT_EQ(canvas.dc.GetCurrentPen()->GetSafeHandle(), set.pen.GetSafeHandle()) << "the set's pen stays for the graph";
    const auto rects = of_kind(canvas.Records(), DrawRecord::Rectangle);
    const int zero = w.YPixel(0.0), half = 400 / 80;
    std::vector<DrawRecord> bars;
    for (const auto& r : rects)
        if (r.fill == set.colour && r.rect.Width() == 2 * half) bars.push_back(r);
    ASSERT_EQ(bars.size(), 4u);  // the missing reading has none
    EXPECT_EQ(bars[0].rect.top, w.YPixel(5.0));
    EXPECT_EQ(bars[0].rect.bottom, zero + 1);
    EXPECT_EQ(bars[1].rect.top, zero);  // a negative bar hangs below zero
    EXPECT_EQ(bars[1].rect.bottom, w.YPixel(-4.0) + 1);
    EXPECT_EQ(bars[0].rect.Width(), 2 * half);
    EXPECT_EQ(bars[2].rect.left, w.XPixel(3) - half);
    // Marks inside the bars where they differ from the top; none where they match (reading 3).
    int marksDrawn = 0;
    for (const auto& r : rects)
        if (r.rect.Width() == 2 * half - 2) {
            ++marksDrawn;
            EXPECT_EQ(r.color, graph_colors().signalGeneral.colour) << "marks in the general signal pen";
        }
    EXPECT_EQ(marksDrawn, 3);
    // The cross of the missing reading: two lines in the undefined colour over x of reading 2.
    int crossLines = 0;
    for (const auto& r : of_kind(canvas.Records(), DrawRecord::Line))
        if (r.color == graph_colors().undefinedValue && r.rect.left <= w.XPixel(2) && r.rect.right > w.XPixel(2)) ++crossLines;
    EXPECT_EQ(crossLines, 2);
}

TEST_F(SignalWindowTest, IndexedBarsOnlyInsideTheRangeAndNeverFlat) {
    BarWindow w;
    w.LayoutAxes(rect_for_plot(200, 200), 0, true);
    w.SetXRange(0, 9, false);
    w.yAxis.SetMode(GraphAxis::ModeData);
    w.yAxis.SetRange(0.0, 10.0);
    const std::map<int, double> bars = {{1, 5.0}, {4, 0.0}, {12, 3.0}};
    w.DrawIndexedBars(canvas.dc, bars, 0, 9, true);
    const auto rects = of_kind(canvas.Records(), DrawRecord::Rectangle);
    ASSERT_EQ(rects.size(), 2u);  // index 12 is outside 0..9
    EXPECT_EQ(rects[0].rect.left, w.XPixel(1));
    EXPECT_EQ(rects[0].rect.top, w.YPixel(5.0));
    EXPECT_EQ(rects[0].rect.right, w.XPixel(2) - 1);
    EXPECT_EQ(rects[0].rect.bottom, w.YBottomPixel() + 1);
    EXPECT_GE(rects[1].rect.Height(), 3) << "a zero bar keeps three pixels";
    int index = -1;
    ASSERT_TRUE(w.PointToIndex(POINT{w.XPixel(4) + 2, 50}, index));
    EXPECT_EQ(index, 4);
}

TEST_F(SignalWindowTest, MarkedPointsJoinOnlyFlaggedReadingsWithRings) {
    SignalWindow2D w;
    w.LayoutEqualScale(rect_for_plot(300, 300), 0, true);
    set_index_axis(w, 11, 0.0, 10.0);
    w.xAxis.SetRange(0.0, 10.0);
    const double xs[5] = {1, 2, 3, 4, 5}, ys[5] = {1, 9, 2, 8, 3};
    const std::uint8_t flags[5] = {0, 1, 0, 1, 1};
    CBrush brush(RGB(200, 0, 0));
    CPen pen(PS_SOLID, 1, RGB(0, 0, 200));
    w.DrawMarkedPoints(canvas.dc, &brush, &pen, xs, ys, flags, 0, 4);
    const auto rings = of_kind(canvas.Records(), DrawRecord::Ellipse);
    ASSERT_EQ(rings.size(), 3u);
    const POINT p1 = w.ValueToPoint(2, 9), p3 = w.ValueToPoint(4, 8), p4 = w.ValueToPoint(5, 3);
    EXPECT_EQ(rings[0].rect, CRect(p1.x - 5, p1.y - 5, p1.x + 5, p1.y + 5));
    EXPECT_EQ(rings[0].fill, RGB(200, 0, 0));
    const auto lines = segments(canvas.Records());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].from.x, p1.x);
    EXPECT_EQ(lines[0].to.x, p3.x);
    EXPECT_EQ(lines[1].to.y, p4.y);
    EXPECT_EQ(lines[0].to.y, p3.y);
}

TEST_F(SignalWindowTest, DottedXyBreaksAtAMissingPointAndDotsOnlyWhenSparse) {
    SignalWindow2D w;
    w.LayoutEqualScale(rect_for_plot(300, 300), 0, true);
    set_index_axis(w, 11, 0.0, 10.0);
    w.xAxis.SetRange(0.0, 10.0);
    ColourSet set(RGB(250, 250, 0));
    const double xs[6] = {1, 2, DBL_MAX, 4, 5, 6}, ys[6] = {1, 2, 3, 4, 5, 6};
    w.DrawXYDotted(canvas.dc, set, xs, ys, 0, 5, true);
    // A dot at every point (sparse), lines 0-1 and 3-4-5, nothing through the missing one.
    EXPECT_EQ(of_kind(canvas.Records(), DrawRecord::Ellipse).size(), 5u);
    const auto lines = segments(canvas.Records());
    EXPECT_EQ(lines.size(), 3u);
    for (const auto& l : lines) EXPECT_FALSE(l.from.x == w.ValueToPoint(2, 2).x && l.to.x == w.ValueToPoint(4, 4).x);
    canvas.Clear();
    w.DrawXYDotted(canvas.dc, set, xs, ys, 0, 5, false);
    EXPECT_EQ(of_kind(canvas.Records(), DrawRecord::Ellipse).size(), 2u) << "only where a run starts";
}

TEST_F(SignalWindowTest, RingGridHasItsThreeRingsAndCross) {
    SignalWindowCircular w;
    w.LayoutCircle(rect_for_plot(240, 180), 0, true);
    w.DrawRingGrid(canvas.dc);
    EXPECT_EQ(canvas.dc.GetCurrentPen()->GetSafeHandle(), graph_colors().gridDotPen.GetSafeHandle()) << "the grid leaves its dotted pen";
    const auto rings = of_kind(canvas.Records(), DrawRecord::Ellipse);
    ASSERT_EQ(rings.size(), 3u);
    std::set<int> radii;
    for (const auto& r : rings) {
        EXPECT_EQ(r.rect.CenterPoint().x, w.centreX);
        radii.insert(r.rect.Width() / 2);
    }
    EXPECT_EQ(radii, (std::set<int>{w.innerRadius, w.middleRadius, w.outerRadius}));
    EXPECT_EQ(w.outerRadius, 3 * w.innerRadius);
    EXPECT_EQ(of_kind(canvas.Records(), DrawRecord::Line).size(), 2u);
    // Its radius scale shows its end values and lets the labels reach the ends.
    EXPECT_FALSE(w.yAxis.Ticks().GetKeepInside());
    EXPECT_TRUE(w.yAxis.Ticks().GetShowEnds());
    EXPECT_TRUE(SignalWindowProporcional().yAxis.Ticks().GetKeepInside());
}

TEST_F(SignalWindowTest, DenseMinMaxBandIsOneSpanPerColumn) {
    SignalWindowProporcional w;
    w.LayoutAxes(rect_for_plot(100, 200), 0, true);
    const int n = 1000;
    std::vector<double> lo(n), hi(n);
    for (int i = 0; i < n; ++i) {
        lo[static_cast<std::size_t>(i)] = -0.2 - 0.001 * i;
        hi[static_cast<std::size_t>(i)] = 0.2 + 0.001 * i;
    }
    lo[500] = -1.9;  // one deep sample reaches down in its column only
    set_index_axis(w, n, -2.0, 2.0);
    w.DrawMinMaxBand(canvas.dc, &graph_colors().signal[0].pen, lo.data(), hi.data(), 0, n - 1);
    const auto lines = of_kind(canvas.Records(), DrawRecord::Polyline);
    EXPECT_TRUE(of_kind(canvas.Records(), DrawRecord::Line).empty());
    std::set<int> columns;
    for (const auto& l : lines) {
        ASSERT_EQ(l.points[0].x, l.points[1].x) << "vertical spans only";
        EXPECT_TRUE(columns.insert(l.points[0].x).second) << "one span per column";
    }
    EXPECT_GE(columns.size(), 95u);
    int deep = 0;
    for (const auto& l : lines)
        if (l.points[1].y == w.YPixel(-1.9) + 1) {
            ++deep;
            EXPECT_EQ(l.points[0].x, w.XPixel(500));
        }
    EXPECT_EQ(deep, 1);
    // Columns meet: each span overlaps or touches the one before.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].points[0].y, lines[i - 1].points[1].y) << i;
        EXPECT_GE(lines[i].points[1].y, lines[i - 1].points[0].y) << i;
    }
    // The last column spans its own extremes.
    const auto& last = lines.back();
    EXPECT_EQ(last.points[0].y, w.YPixel(hi[n - 1]));
    EXPECT_EQ(last.points[1].y, w.YPixel(lo[n - 1]) + 1);
}

// The dense band over a linear x axis finds its columns from the map; the sample loop must
// draw the same spans, also where the window shows only part of the band (columns beyond the
// plot on both sides), in columns of one sample and where the far samples clamp to one pixel.
struct BandWindow : SignalWindowProporcional {
    using SignalWindowProporcional::DrawBandColumns;
};

TEST_F(SignalWindowTest, BandColumnsFromTheMapAreTheSampleLoopsColumns) {
    BandWindow w;
    w.LayoutAxes(rect_for_plot(300, 200), 0, true);
    struct Case {
        int count;
        double from, to;
    };
    for (const Case& c : {Case{5000, 0, 4999}, Case{5000, 1200.3, 3800.7}, Case{4001, 3000, 3350},
                          Case{5000, 4900, 4950}}) {
        std::vector<double> lo(static_cast<std::size_t>(c.count)), hi(lo.size());
        for (int i = 0; i < c.count; ++i) {
            const double s = std::sin(i * 0.0173) * std::cos(i * 0.0011);
            lo[static_cast<std::size_t>(i)] = s - 0.3 - 0.2 * std::fabs(std::sin(i * 0.31));
            hi[static_cast<std::size_t>(i)] = s + 0.3 + 0.2 * std::fabs(std::cos(i * 0.27));
        }
        lo[2000] = -1.8;
        hi[2001] = 1.9;
        w.xAxis.SetRoundRange(false);
        w.xAxis.SetRange(c.from, c.to);
        w.yAxis.SetRoundRange(false);
        w.yAxis.SetMode(GraphAxis::ModeData);
        w.yAxis.SetRange(-2.0, 2.0);
        auto draw = [&](bool linear) {
            canvas.Clear();
            auto mx = SignalWindow2D::MapOf(w.xAxis);
            ASSERT_TRUE(mx.linear);
            mx.linear = linear;
            w.DrawBandColumns(canvas.dc, mx, SignalWindow2D::MapOf(w.yAxis), lo.data(), hi.data(), 0, c.count - 1);
        };
        std::vector<std::pair<POINT, POINT>> fast, slow;
        draw(true);
        for (const auto& sgm : segments(canvas.Records())) fast.emplace_back(sgm.from, sgm.to);
        draw(false);
        for (const auto& sgm : segments(canvas.Records())) slow.emplace_back(sgm.from, sgm.to);
        ASSERT_FALSE(fast.empty()) << c.count;
        ASSERT_EQ(fast.size(), slow.size()) << c.count;
        for (std::size_t k = 0; k < fast.size(); ++k) {
            EXPECT_EQ(fast[k].first.x, slow[k].first.x) << k;
            EXPECT_EQ(fast[k].first.y, slow[k].first.y) << k;
            EXPECT_EQ(fast[k].second.y, slow[k].second.y) << k;
        }
    }
}

TEST_F(SignalWindowTest, PhaseAxisFollowsThePhaseRangeSetting) {
    SignalWindowProporcional w;
    w.LayoutAxes(rect_for_plot(300, 200), 0, true);
    format_settings::set_phase_range(1);
    w.SetPhaseAxis();
    EXPECT_EQ(w.YPixel(0.0), w.YBottomPixel());
    EXPECT_EQ(w.YPixel(360.0), w.plotRect.top);
    format_settings::set_phase_range(0);
    w.SetPhaseAxis();
    EXPECT_EQ(w.YPixel(-180.0), w.YBottomPixel());
    EXPECT_EQ(w.YPixel(180.0), w.plotRect.top);
}


COLORREF pen_colour(const CPen& pen) {
    LOGPEN lp;
    pen.GetLogPen(&lp);
    return lp.lopnColor;
}

bool has_line(const std::vector<Segment>& lines, POINT a, POINT b) {
    return std::any_of(lines.begin(), lines.end(), [&](const Segment& l) {
        return l.from.x == a.x && l.from.y == a.y && l.to.x == b.x && l.to.y == b.y;
    });
}

TEST_F(SignalWindowTest, DirectionArrowPointsToTheFirstSampleBeyondATenthOfTheRange) {
    SignalWindow2D w;
    w.LayoutEqualScale(rect_for_plot(300, 300), 0, true);
    set_index_axis(w, 11, -1.0, 1.0);
    w.xAxis.SetRange(-1.0, 1.0);
    CPen pen(PS_SOLID, 2, RGB(1, 2, 3));
    struct Case {
        std::vector<double> xs, ys;
        double angle;  // expected direction; NAN: no arrow
    };
    const Case cases[] = {
        {{0.0, 0.1, 0.0, 0.5}, {0.0, 0.1, 0.3, 0.0}, M_PI / 2},  // the first beyond 0.2 is (0, 0.3): up
        {{0.0, 0.05, 0.1}, {0.0, 0.0, -0.1}, -M_PI / 4},          // none beyond: towards the last sample
        {{0.3, 0.3, 0.3}, {0.2, 0.2, 0.2}, NAN},                 // identical samples: nothing
        {{0.3}, {0.2}, NAN},                                      // one sample: nothing
    };
    for (const Case& c : cases) {
        canvas.Clear();
        w.DrawDirectionArrow(canvas.dc, c.xs.data(), c.ys.data(), static_cast<int>(c.xs.size()), -1.0, 1.0, 20, &pen);
        const auto lines = segments(canvas.Records());
        if (std::isnan(c.angle)) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 3u);
        const POINT p = w.ValueToPoint(c.xs[0], c.ys[0]);
        const POINT tip{p.x + static_cast<int>(20 * std::cos(c.angle)), p.y - static_cast<int>(20 * std::sin(c.angle))};
        const POINT barb{p.x + static_cast<int>(16 * std::cos(c.angle - 0.2)), p.y - static_cast<int>(16 * std::sin(c.angle - 0.2))};
        EXPECT_TRUE(has_line(lines, p, tip));
        EXPECT_TRUE(has_line(lines, tip, barb));
        EXPECT_EQ(lines[2].from.x, tip.x);
        EXPECT_EQ(canvas.Records().front().color, RGB(1, 2, 3));
    }
}

TEST_F(SignalWindowTest, FlatCursorsAreBlackLinesOnlyInsideTheirRange) {
    SignalWindowFlat w;
    w.LayoutAxes(CRect(0, 0, 500, 300), 0, true);
    w.xAxis.SetRoundRange(false);
    w.xAxis.SetRange(0, 99);
    w.yAxis.SetRoundRange(false);
    w.yAxis.SetRange(0.0, 10.0);
    w.DrawFlatCursorX(canvas.dc, 40);
    w.DrawFlatCursorY(canvas.dc, 5.0);
    w.DrawFlatCursorX(canvas.dc, 150);   // right of the range
    w.DrawFlatCursorY(canvas.dc, -3.0);  // below it
    const auto lines = of_kind(canvas.Records(), DrawRecord::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points[0], (POINT{w.XPixel(40), w.plotRect.top}));
    EXPECT_EQ(lines[0].points[1], (POINT{w.XPixel(40), w.plotRect.bottom}));
    EXPECT_EQ(lines[1].points[0], (POINT{w.plotRect.left, w.YPixel(5.0)}));
    EXPECT_EQ(lines[1].points[1], (POINT{w.plotRect.right, w.YPixel(5.0)}));
    for (const auto& l : lines) EXPECT_EQ(l.color, RGB(0, 0, 0));
}

TEST_F(SignalWindowTest, FlatCascadePicksTheNearestLineAndPoint) {
    SignalWindowFlat w;
    w.LayoutAxes(CRect(0, 0, 500, 300), 0, true);
    w.xAxis.SetRoundRange(false);
    w.xAxis.SetRange(0, 9);
    w.yAxis.SetRoundRange(false);
    w.yAxis.SetRange(0.0, 10.0);
    std::vector<CascadeLine> lines;
    int index = -5;
    double depth = 0.0;
    EXPECT_FALSE(Pt2Cursor2Flat(w, lines, 0, 9).PointToIndex(POINT{10, 10}, index, depth));
    EXPECT_EQ(depth, -1.0);
    lines = {{2.0, nullptr}, {6.0, nullptr}};
    Pt2Cursor2Flat pick(w, lines, 2, 7);
    const POINT near6 = w.ValueToPoint(4, 6.0);
    ASSERT_TRUE(pick.PointToIndex(POINT{near6.x + 1, near6.y + 2}, index, depth));
    EXPECT_EQ(index, 4);
    EXPECT_EQ(depth, 6.0);
    // Left of the range: the first index of the range; halfway between the lines: the lower line.
    const POINT mid = w.ValueToPoint(0, 4.0);
    ASSERT_TRUE(pick.PointToIndex(POINT{mid.x - 30, (w.YPixel(2.0) + w.YPixel(6.0)) / 2}, index, depth));
    EXPECT_EQ(index, 2);
    if ((w.YPixel(2.0) + w.YPixel(6.0)) % 2 == 0) {
        EXPECT_EQ(depth, 2.0) << "a tie goes to the line visited first";
    }
}

TEST_F(SignalWindowTest, PixelStepsMoveAtLeastTheGivenPixels) {
    SignalWindowProporcional w;
    w.LayoutAxes(rect_for_plot(100, 100), 0, true);
    set_index_axis(w, 101, 0.0, 1.0);
    w.xAxis.SetRange(0.0, 100.0);  // one pixel per unit
    const double t[6] = {0, 1, 2, 10, 11, 40};
    struct Case {
        bool right;
        int current, fallback, count;
        bool ok;
        int index;
    };
    const Case cases[] = {
        {true, 0, 0, 6, true, 3},    // 1 and 2 are nearer than 5 pixels
        {true, 3, 0, 6, true, 5},
        {true, 5, 0, 6, false, -1},  // at the last one
        {true, -1, -1, 6, true, 0},  // nothing yet: the first one
        {true, -1, 3, 6, true, 5},   // the fallback stands in for no current
        {true, 1, 0, 3, true, 2},    // count bounds the array: its last one
        {true, 3, 0, 0, false, -1},
        {false, 5, 0, 6, true, 4},   // 11 is the first at least 5 pixels left of 40
        {false, 4, 0, 6, true, 2},   // 10 is 1 left, 2 is 9 left
        {false, 2, 0, 6, true, 0},   // none 5 left: the first one
        {false, 0, 0, 6, false, -1},
        {false, 9, 0, 6, true, 5},   // past the end: the last one
    };
    for (const Case& c : cases) {
        int index = -1;
        const bool ok = c.right ? w.StepRightByPixels(t, c.current, c.fallback, c.count, 5, index)
                                : w.StepLeftByPixels(t, c.current, c.fallback, c.count, 5, index);
        EXPECT_EQ(ok, c.ok) << c.right << " from " << c.current;
        if (ok) {
            EXPECT_EQ(index, c.index) << c.right << " from " << c.current;
        }
    }
    int index = 7;
    EXPECT_FALSE(w.StepRightByPixels(nullptr, 0, 0, 6, 5, index));
    EXPECT_FALSE(w.StepLeftByPixels(nullptr, 3, 0, 6, 5, index));
    EXPECT_EQ(index, 7);
}

TEST_F(SignalWindowTest, BoxGridDrawsTheEdgesAndATickLineOverFloorAndWall) {
    SignalWindow3D w;
    w.Layout3D(rect_for_plot(300, 150), 0, true);
    w.xAxis.SetRoundRange(false);
    w.xAxis.SetRange(-5.0, 5.0);  // the value 0 is the emphasised (major) line
    w.yAxis.SetRoundRange(false);
    w.yAxis.SetRange(-1.0, 1.0);
    w.xAxis.UpdateTicks(canvas.dc);
    w.yAxis.UpdateTicks(canvas.dc);
    w.DrawBoxGrid(canvas.dc, false);
    const auto lines = segments(canvas.Records());
    const CRect& b = w.backRect;
    const CRect& f = w.frontRect;
    const int h = b.left - w.plotRect.left, d = b.bottom - f.bottom;
    EXPECT_TRUE(has_line(lines, POINT{b.right, b.bottom + 1}, POINT{b.left - 1, b.bottom + 1}));
    EXPECT_TRUE(has_line(lines, POINT{b.left - 1, b.bottom + 1}, POINT{b.left - 1, b.top}));
    EXPECT_TRUE(has_line(lines, POINT{b.left - 1, b.bottom + 1}, POINT{w.plotRect.left - 1, f.bottom + 1}));
    EXPECT_EQ(canvas.Records().front().color, pen_colour(graph_colors().axesPen));
    int major = 0, all = 0;
    for (const TickLabel& t : w.xAxis.Ticks().GetLabels()) {
        if (t.pixel == w.plotRect.left) continue;
        ++all;
        if (!t.emphasised) continue;
        ++major;
        EXPECT_TRUE(has_line(lines, POINT{t.pixel, f.bottom}, POINT{t.pixel + h, b.bottom})) << t.pixel;
        EXPECT_TRUE(has_line(lines, POINT{t.pixel + h, b.bottom}, POINT{t.pixel + h, b.top})) << t.pixel;
    }
    std::size_t minorY = 0;
    for (const TickLabel& t : w.yAxis.Ticks().GetLabels()) {
        if (t.pixel == f.bottom) continue;
        if (!t.emphasised) {
            minorY += 2;
            continue;
        }
        EXPECT_TRUE(has_line(lines, POINT{w.plotRect.left - 1, t.pixel}, POINT{b.left - 1, t.pixel + d})) << t.pixel;
        EXPECT_TRUE(has_line(lines, POINT{b.left - 1, t.pixel + d}, POINT{b.right, t.pixel + d})) << t.pixel;
    }
    ASSERT_GT(major, 0);
    canvas.Clear();
    w.DrawBoxGrid(canvas.dc, true);
    const auto withMinor = segments(canvas.Records());
    ASSERT_GT(all, major);
    EXPECT_EQ(withMinor.size(), lines.size() + 2 * static_cast<std::size_t>(all - major) + minorY)
        << "every minor tick gets its two lines too";
}

TEST_F(SignalWindowTest, PolarGridRingsMarkTheTickValuesAsRadii) {
    SignalWindow3DPolar w;
    w.Layout3DEqualScale(rect_for_plot(300, 300), 0, true);
    w.xAxis.SetRoundRange(false);
    w.xAxis.SetRange(-10.0, 10.0);
    w.yAxis.SetRoundRange(false);
    w.yAxis.SetRange(-10.0, 10.0);
    w.zAxis.SetRange(0.0, 1.0);
    CBrush brush(RGB(9, 9, 9));
    CBrush* old = canvas.dc.SelectObject(&brush);
    w.DrawPolarGrid(canvas.dc, 0.0);
    EXPECT_EQ(canvas.dc.GetCurrentBrush()->GetSafeHandle(), brush.GetSafeHandle()) << "the brush comes back";
    EXPECT_EQ(canvas.dc.GetBkMode(), OPAQUE);
    const int r0 = w.XPixel(0.0), cy = w.YPixel(0.0);
    std::set<int> expected, drawn;
    for (const TickLabel& t : w.xAxis.Ticks().GetLabels())
        if (t.pixel > r0) expected.insert(t.pixel - r0);
    for (const auto& e : of_kind(canvas.Records(), DrawRecord::Ellipse)) {
        EXPECT_EQ(e.rect.CenterPoint(), (CPoint{r0, cy}));
        EXPECT_FALSE(e.filled);
        drawn.insert(e.rect.Width() / 2);
    }
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(of_kind(canvas.Records(), DrawRecord::Line).size(), 2u);
    w.EndDepthDrawing(canvas.dc);
    canvas.dc.SelectObject(old);
}


TEST_F(SignalWindowTest, ImpactWindowsStandOnZeroAndTheResponseDecaysToAFifth) {
    SignalWindowProporcional w;
    w.LayoutAxes(CRect(0, 10, 400, 210), 0, true);
    set_index_axis(w, 100, -1.0, 1.0);
    w.DrawRectangularWindow(canvas.dc, 10, 30);
    const int zero = w.YPixel(0.0), top = zero + (w.plotRect.top - zero) * 80 / 100;
    auto lines = segments(canvas.Records());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(has_line(lines, POINT{w.XPixel(10), zero}, POINT{w.XPixel(10), top}));
    EXPECT_TRUE(has_line(lines, POINT{w.XPixel(10), top}, POINT{w.XPixel(30), top}));
    EXPECT_TRUE(has_line(lines, POINT{w.XPixel(30), zero}, POINT{w.XPixel(10), zero}));
    canvas.Clear();
    w.DrawExponentialWindow(canvas.dc, 10, 40, 90);
    lines = segments(canvas.Records());
    const int i0 = w.XPixel(10), h = w.XPixel(40), e = w.XPixel(90);
    ASSERT_EQ(lines.size(), 1u + static_cast<std::size_t>(e - i0));
    EXPECT_TRUE(has_line(lines, POINT{i0, zero}, POINT{i0, top}));
    // At the decay point the height is down to 5 %; it only falls.
    const double full = zero - top;
    for (const auto& l : lines) {
        if (l.to.x == h) {
            EXPECT_NEAR(zero - l.to.y, 0.05 * full, 1.0);
        }
    }
    for (std::size_t k = 2; k < lines.size(); ++k) EXPECT_GE(lines[k].to.y, lines[k - 1].to.y);
    // A window reaching the bitmap's top edge draws only its first line.
    SignalWindowProporcional high;
    high.LayoutAxes(CRect(0, -300, 400, 100), 0, true);
    set_index_axis(high, 100, 0.0, 1.0);
    canvas.Clear();
    high.DrawExponentialWindow(canvas.dc, 10, 40, 90);
    EXPECT_EQ(segments(canvas.Records()).size(), 1u);
}

}  // namespace
