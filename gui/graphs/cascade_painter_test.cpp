// The cascade painters drawn offscreen: silhouettes with their gradient,
// the XOR slice, and the flat colour rows with their bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "gui/framework/ui_helpers.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/colour_scale.h"
#include "gui/graphs/graph_test_util.h"
#include "gui/graphs/pt2cursor.h"
#include "gui/graphs/signal_window.h"

namespace {

class CascadePainterTest : public ::testing::Test {
protected:
    graph_testing::ThemedCanvas canvas;

    // A 3-D box over 100 lines, amplitude 0 .. 10, depth 0 .. 10.
    void LayoutBox(SignalWindow3D& w) {
        w.Layout3D(CRect(0, 0, 600 + theme::axisLabelWidth, 300 + theme::axisLabelHeight), 0, true);
        w.xAxis.SetRoundRange(false);
        w.xAxis.SetRange(0, 99);
        w.yAxis.SetRoundRange(false);
        w.yAxis.SetMode(GraphAxis::ModeData);
        w.yAxis.SetRange(0.0, 10.0);
        w.zAxis.SetRoundRange(false);
        w.zAxis.SetRange(0.0, 10.0);
    }
    COLORREF At(int x, int y) const { return canvas.dc.GetPixel(x, y) & 0xFFFFFF; }
};

TEST_F(CascadePainterTest, CascadeLineFillsItsSilhouetteWithTheFaceGradient) {
    SignalWindow3D w;
    LayoutBox(w);
    std::vector<double> v(100, 0.0);
    for (int i = 40; i <= 60; ++i) v[i] = 10.0;  // a block to the top of the face
    const COLORREF bg = graph_colors().background;

    // Outside the depth range: nothing drawn, the shifts stay as they were.
    w.DrawCascadeLine(canvas.dc, 0, v.data(), 0, 99, 20.0);
    EXPECT_EQ(w.xAxis.GetPixelShift(), 0);
    EXPECT_EQ(w.yAxis.GetPixelShift(), 0);
    EXPECT_EQ(At(w.XPixel(50), w.YPixel(5.0)), bg);

    w.DrawCascadeLine(canvas.dc, 0, v.data(), 0, 99, 0.0);
    const int x = w.XPixel(50), top = w.YPixel(10.0), bottom = w.YPixel(0.0);
    const auto& c = graph_colors().cascade;
    EXPECT_EQ(At(x, top), c[0]);
    // The lowest row ends on the last gradient colour (one interpolation step at most).
    const COLORREF low = At(x, bottom);
    EXPECT_NEAR(GetRValue(low), GetRValue(c[6]), 8);
    EXPECT_NEAR(GetGValue(low), GetGValue(c[6]), 8);
    EXPECT_NEAR(GetBValue(low), GetBValue(c[6]), 8);
    // Above the low part of the line the face stays empty.
    EXPECT_EQ(At(w.XPixel(20), w.YPixel(5.0)), bg);

    // A line further back is shifted up and right, and the shifts stay set.
    canvas.Clear();
    const COLORREF selected = RGB(10, 200, 30);
    w.DrawCascadeLine(canvas.dc, selected, v.data(), 0, 99, 10.0);
    const int sx = w.xAxis.GetPixelShift(), sy = w.yAxis.GetPixelShift();
    EXPECT_GT(sx, 0);
    EXPECT_LT(sy, 0);
    for (double y : {9.0, 5.0, 1.0}) EXPECT_EQ(At(w.XPixel(50), w.YPixel(y)), selected) << y;
    w.EndDepthDrawing(canvas.dc);
}

// The columns mapped once for a cascade give every silhouette the points that
// mapping each line at its own depth gives: many and few more lines than
// columns, missing samples (the double and the float maximum), NaNs and a
// zoomed window.
TEST_F(CascadePainterTest, LineColumnsBuiltOnceGiveTheSameSilhouettes) {
    struct Probe : SignalWindow3D {
        std::vector<POINT> Points() const {
            return std::vector<POINT>(polygon_.begin(), polygon_.begin() + static_cast<std::ptrdiff_t>(polygonCount_));
        }
    };
    constexpr int kLines = 60001;
    std::vector<double> v(kLines);
    for (int i = 0; i < kLines; ++i) v[static_cast<std::size_t>(i)] = 5.0 + 4.5 * std::sin(i * 0.037) * std::cos(i * 0.0011);
    for (int i = 700; i < 712; ++i) v[static_cast<std::size_t>(i)] = DBL_MAX;
    v[1500] = static_cast<double>(FLT_MAX);
    v[2200] = std::numeric_limits<double>::quiet_NaN();
    v[2201] = -0.0;
    for (const auto& [first, last] : {std::pair{0, kLines - 1}, std::pair{0, 3200}, std::pair{333, 2901}}) {
        Probe w;
        w.Layout3D(CRect(0, 0, 1280, 800), 0, true);
        w.xAxis.SetRoundRange(false);
        w.xAxis.SetRange(first, last);
        w.yAxis.SetRoundRange(false);
        w.yAxis.SetMode(GraphAxis::ModeData);
        w.yAxis.SetRange(0.0, 10.0);
        w.zAxis.SetRoundRange(false);
        w.zAxis.SetRange(0.0, 10.0);
        for (double depth = 0.0; depth <= 10.0; depth += 0.37) {
            w.DrawCascadeLine(canvas.dc, 0, v.data(), first, last, depth);
            const std::vector<POINT> each = w.Points();
            w.BuildLineColumns(first, last);
            w.DrawCascadeLine(canvas.dc, 0, v.data(), first, last, depth);
            const std::vector<POINT> once = w.Points();
            w.ClearLineColumns();
            ASSERT_EQ(each.size(), once.size()) << depth;
            for (std::size_t k = 0; k < each.size(); ++k) {
                ASSERT_EQ(each[k].x, once[k].x) << depth << " " << k;
                ASSERT_EQ(each[k].y, once[k].y) << depth << " " << k;
            }
        }
        w.EndDepthDrawing(canvas.dc);
    }
}

// A cascade of spiky lines, back to front inside the plot's clip, drawn without the drawing
// recorded (the fills then write the silhouettes' rows straight into the pixels) and recorded
// (each silhouette selected as a clip region): the same picture.
TEST_F(CascadePainterTest, ACascadeDrawnUnrecordedIsThePictureDrawnRecorded) {
    std::vector<double> v(100);
    std::vector<std::uint32_t> picture[2];
    for (int way = 0; way < 2; ++way) {
        canvas.Clear();
        host::ui::set_draw_recording(way == 1);
        SignalWindow3D w;
        LayoutBox(w);
        w.SelectClip(canvas.dc);
        for (int line = 0; line < 24; ++line) {
            for (int i = 0; i < 100; ++i)
                v[static_cast<std::size_t>(i)] = 5.0 + 6.0 * std::sin(i * 0.9 + line) * std::cos(i * 0.13 - line * 0.5);
            w.DrawCascadeLine(canvas.dc, line == 23 ? RGB(10, 200, 30) : 0, v.data(), 0, 99, 10.0 - line * 0.45);
        }
        w.EndDepthDrawing(canvas.dc);
        host::ui::set_draw_recording(true);
        for (int y = 0; y < 800; ++y) {
            const std::uint32_t* row = canvas.dc.target()->row(y);
            picture[way].insert(picture[way].end(), row, row + 1280);
        }
    }
    ASSERT_EQ(picture[0].size(), picture[1].size());
    EXPECT_TRUE(picture[0] == picture[1]);
    const COLORREF bg = graph_colors().background;
    const auto painted = std::count_if(picture[0].begin(), picture[0].end(), [&](std::uint32_t p) {
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) != bg;
    });
    EXPECT_GT(painted, 20000);
}

// The slice is a light wash of the cursor colour with an outline, not a block of colour: the
// lines behind it still show through (a silhouette under it keeps most of its own colour).
TEST_F(CascadePainterTest, SliceIsALightWashWithItsOutline) {
    SignalWindow3D w;
    LayoutBox(w);
    w.SelectClip(canvas.dc);
    const double values[] = {5.0, 8.0, 2.0}, depths[] = {1.0, 4.0, 9.0};
    const COLORREF bg = graph_colors().background, wash = graph_colors().cascadeCursor;
    // A silhouette of one colour at depth 4, up to 8 at the cursor line 50.
    const COLORREF behind = RGB(200, 40, 160);
    std::vector<double> line(100, 8.0);
    w.DrawCascadeLine(canvas.dc, behind, line.data(), 0, 99, 4.0);
    w.EndDepthDrawing(canvas.dc);
    w.SelectClip(canvas.dc);
    std::vector<COLORREF> before;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 800; ++x) before.push_back(At(x, y));

    canvas.dc.target()->clear_records();
    w.DrawSliceWithLive(canvas.dc, 50, 6.0, 6.0, values, depths, 3);
    int outlines = 0;
    for (const auto& r : canvas.Records())
        if (r.kind == host::ui::DrawRecord::Polyline && r.color == graph_colors().cascadeCursorPen) {
            ++outlines;
            EXPECT_EQ(r.points.size(), 6u);  // two floor points, three lines, the live point
        }
    EXPECT_EQ(outlines, 1);
    int washed = 0, hidden = 0;
    std::size_t k = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 800; ++x, ++k) {
            const COLORREF was = before[k], now = At(x, y);
            if (now == was || now == graph_colors().cascadeCursorPen) continue;
            ++washed;
            // Each channel moves a quarter of the way to the wash's colour at most.
            for (int shift : {0, 8, 16}) {
                const int a = static_cast<int>((was >> shift) & 0xFF), b = static_cast<int>((now >> shift) & 0xFF),
                          c = static_cast<int>((wash >> shift) & 0xFF);
                EXPECT_LE(std::abs(b - a), std::abs(c - a) / 4 + 2) << x << "," << y;
            }
            if (now == wash) ++hidden;
        }
    EXPECT_GT(washed, 100);
    EXPECT_EQ(hidden, 0);
    // Outside the slice's bounds nothing changed: the background far right stays.
    EXPECT_EQ(At(790, 5), bg);

    // Only the floor points in the depth range: fewer than three points, no polygon. A cursor off
    // the x range draws nothing either.
    canvas.Clear();
    const double far[] = {50.0};
    w.DrawSlice(canvas.dc, 50, values, far, 1);
    w.DrawSlice(canvas.dc, 500, values, depths, 3);
    EXPECT_TRUE(canvas.Records().empty());
    w.ClearClip(canvas.dc);
}

TEST_F(CascadePainterTest, FlatColourIndexOfLevelsAndBadInput) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value, reference, range;
        int index;
    } cases[] = {
        {1.0, 1.0, 60.0, 255},       // the reference itself: the top colour
        {10.0, 1.0, 60.0, 255},      // above it: clamped
        {0.001, 1.0, 60.0, 0},       // -60 dB: the bottom colour
        {1e-6, 1.0, 60.0, 0},        // below the range
        {0.0, 1.0, 60.0, 0},         // no level of 0
        {-1.0, 1.0, 60.0, 0},
        {std::sqrt(0.001), 1.0, 60.0, 128},  // -30 dB: the middle
        {1.0, 0.0, 60.0, 0},         // reference 0
        {1.0, -2.0, 60.0, 0},        // negative reference
        {nan, 1.0, 60.0, 0},
        {1.0, nan, 60.0, 0},
        {inf, 1.0, 60.0, 0},
        {1.0, 1.0, 0.0, 0},          // no range
        {DBL_MAX, 1.0, 60.0, 0},     // the no-value marker
    };
    for (const Case& c : cases)
        EXPECT_EQ(SignalWindowFlat::FlatColourIndex(c.value, c.reference, c.range), c.index)
            << c.value << " " << c.reference << " " << c.range;
}

// A row of many lines per column: each column's cell has the colour of its
// lines' largest sample, missing samples (the double and the float maximum)
// and NaNs passed over, a column of missing samples alone at the bottom colour.
TEST_F(CascadePainterTest, FlatCellsTakeTheirColumnsLargestSample) {
    SignalWindowFlat w;
    w.LayoutAxes(CRect(0, 0, 900, 500), 0, true);
    constexpr int kLines = 40001;
    w.xAxis.SetRoundRange(false);
    w.xAxis.SetRange(0, kLines - 1);
    w.yAxis.SetRoundRange(false);
    w.yAxis.SetRange(0.0, 1.0);
    std::vector<double> v(kLines);
    for (int i = 0; i < kLines; ++i) v[static_cast<std::size_t>(i)] = 0.5 + 0.49 * std::sin(i * 0.0123) * std::cos(i * 0.00037);
    const int missingColumn = w.XPixel(20000);
    for (int i = 0; i < kLines; ++i)
        if (w.XPixel(i) == missingColumn) v[static_cast<std::size_t>(i)] = DBL_MAX;
    for (int i = 9000; i < 9040; ++i) v[static_cast<std::size_t>(i)] = (i % 3 == 0) ? static_cast<double>(FLT_MAX) : 2.0;
    v[30000] = std::numeric_limits<double>::quiet_NaN();
    std::vector<CascadeLine> lines{{0.5, v.data()}};
    const double depths[] = {0.5};
    w.SelectClip(canvas.dc);
    w.DrawFlatCascade(canvas.dc, lines, depths, 1.0, 60.0, 0, kLines - 1);
    w.ClearClip(canvas.dc);
    // The expected cells, line by line as a walk over the columns finds them.
    const int y = w.plotRect.CenterPoint().y;
    int column = w.XPixel(1), checked = 0;
    double largest = -DBL_MAX;
    auto check = [&] {
        if (column < w.plotRect.left || column >= w.plotRect.right) return;
        EXPECT_EQ(At(column, y), colour_scale::colour(SignalWindowFlat::FlatColourIndex(largest, 1.0, 60.0))) << column;
        ++checked;
    };
    for (int i = 1; i < kLines; ++i) {
        if (w.XPixel(i) > column) {
            check();
            column = w.XPixel(i);
            largest = -DBL_MAX;
        }
        if (!is_missing_sample(v[static_cast<std::size_t>(i)])) largest = std::max(largest, v[static_cast<std::size_t>(i)]);
    }
    check();
    EXPECT_GT(checked, 500);
    EXPECT_EQ(At(missingColumn, y), colour_scale::colour(0));
}

TEST_F(CascadePainterTest, FlatCascadeRowsCellsAndBar) {
    SignalWindowFlat w;
    w.LayoutAxes(CRect(0, 0, 900, 500), 0, true);
    w.xAxis.SetRoundRange(false);
    w.xAxis.SetRange(0, 9);
    w.yAxis.SetRoundRange(false);
    w.yAxis.SetRange(0.0, 1.0);
    ASSERT_GT(w.colourBarWidth, 0);
    std::vector<double> line(10, 1.0);
    line[5] = 0.0;  // no level
    line[0] = 0.0;  // sample 0 is never drawn
    std::vector<CascadeLine> lines{{3.0, line.data()}};
    const double depths[] = {3.0};
    w.SelectClip(canvas.dc);
    w.DrawFlatCascade(canvas.dc, lines, depths, 1.0, 60.0, 0, 9);
    w.ClearClip(canvas.dc);
    // One line fills the plot from top to bottom.
    const COLORREF top = colour_scale::colour(255), bottom = colour_scale::colour(0);
    for (int y : {static_cast<int>(w.plotRect.top), static_cast<int>(w.plotRect.CenterPoint().y),
                  static_cast<int>(w.plotRect.bottom) - 1})
        EXPECT_EQ(At(w.XPixel(3), y), top) << y;
    EXPECT_EQ(At(w.XPixel(5), w.plotRect.CenterPoint().y), bottom);
    EXPECT_NE(At(w.plotRect.left, w.plotRect.CenterPoint().y), bottom);  // sample 1's cell starts at plot left
    const CRect bar = w.flatBarRect;
    EXPECT_GT(bar.Height(), 0);
    EXPECT_EQ(At(bar.CenterPoint().x, bar.top + 1), top);
    EXPECT_EQ(At(bar.CenterPoint().x, bar.bottom - 2), colour_scale::colour(1));
    // The bar sits on the plot's vertical centre; "[dB]" is centred below it.
    EXPECT_EQ(bar.top, rect_centre_y(w.plotRect) - bar.Height() / 2);
    bool dbText = false;
    for (const auto& r : canvas.Records())
        if (r.kind == host::ui::DrawRecord::Text && r.text == L"[dB]") {
            dbText = true;
            EXPECT_NEAR(r.rect.left + r.rect.Width() / 2, rect_centre_x(bar), 1);
            EXPECT_GE(r.rect.top, bar.bottom);
        }
    EXPECT_TRUE(dbText);
    // The bar's scale reads as an axis: round levels between its ends, apart from each other.
    std::vector<host::ui::DrawRecord> scale;
    for (const auto& r : canvas.Records())
        if (r.kind == host::ui::DrawRecord::Text && r.rect.right <= bar.left && r.rect.top >= bar.top - 10 &&
            r.rect.bottom <= bar.bottom + 10)
            scale.push_back(r);
    std::sort(scale.begin(), scale.end(), [](const auto& a, const auto& b) { return a.rect.top < b.rect.top; });
    ASSERT_GE(scale.size(), 4u);
    EXPECT_EQ(scale.front().text, L"0");
    EXPECT_EQ(scale.back().text, L"-60");
    for (std::size_t i = 0; i < scale.size(); ++i) {
        const double v = std::stod(scale[i].text);
        EXPECT_DOUBLE_EQ(std::fmod(v, 10.0), 0.0) << v;
        if (i > 0) {
            EXPECT_LT(v, std::stod(scale[i - 1].text));
            EXPECT_GE(scale[i].rect.top, scale[i - 1].rect.bottom) << v;
        }
    }

    // Two lines: the second row stacks on the first; an empty cascade keeps the bar's height.
    canvas.Clear();
    std::vector<double> low(10, 0.01);
    lines = {{0.25, low.data()}, {0.75, line.data()}};
    const double depths2[] = {0.25, 0.75};
    w.DrawFlatCascade(canvas.dc, lines, depths2, 1.0, 60.0, 0, 9);
    EXPECT_EQ(At(w.XPixel(3), w.YPixel(0.1)), colour_scale::colour(SignalWindowFlat::FlatColourIndex(0.01, 1.0, 60.0)));
    EXPECT_EQ(At(w.XPixel(3), w.YPixel(0.5)), top);
    EXPECT_EQ(At(w.XPixel(3), w.YPixel(0.9)), graph_colors().background);
    canvas.Clear();
    w.DrawFlatCascade(canvas.dc, {}, nullptr, 1.0, 60.0, 0, 9);
    EXPECT_EQ(w.flatBarRect, bar);
}

TEST_F(CascadePainterTest, ColourCellShapes) {
    SignalWindowFlat::DrawColourCell(canvas.dc, 10, 10, 20, 20, 300);  // index clamped to 255
    EXPECT_EQ(At(10, 20), colour_scale::colour(255));
    SignalWindowFlat::DrawColourCell(canvas.dc, 30, 30, 20, 25, 100);
    EXPECT_EQ(At(30, 25), colour_scale::colour(100));
    SignalWindowFlat::DrawColourCell(canvas.dc, 40, 45, 20, 20, 50);
    EXPECT_EQ(At(45, 20), colour_scale::colour(50));
    SignalWindowFlat::DrawColourCell(canvas.dc, 50, 55, 20, 25, -4);
    EXPECT_EQ(At(55, 25), colour_scale::colour(0));
}

}  // namespace

namespace {

// The depth axis along the box's lower right edge: numbers on round steps, and the unit the
// depth is counted in (a speed unit, or seconds of relative time) beside the nearest label.
TEST(CascadeDepthAxis, LabelsCarryTheDepthsUnit) {
    struct Case {
        const wchar_t* unit;
        double lo, hi, factor;  // depth range and the factor into the labels' unit
        double labelLo, labelHi;
    };
    for (const Case& c : {Case{L"RPM", 20.0, 30.0, 60.0, 1200.0, 1800.0}, Case{L"Hz", 20.0, 30.0, 1.0, 20.0, 30.0},
                          Case{L"s", 0.0, 120.0, 1.0, 0.0, 120.0},
                          Case{L"CPM", 150.0, 200.0, 60.0, 9000.0, 12000.0}}) {
        SCOPED_TRACE(std::string(c.unit, c.unit + std::wcslen(c.unit)));
        graph_testing::ThemedCanvas canvas;
        SignalWindow3D w;
        const CRect area(0, 0, 1000, 600);
        w.LayoutCascade(area, 0, true);
        w.xAxis.SetRoundRange(false);
        w.xAxis.SetRange(0, 99);
        w.zAxis.SetRoundRange(false);
        w.zAxis.SetRange(c.lo, c.hi);
        CFont* old = canvas.dc.SelectObject(&theme::fontSmall);
        w.DrawDepthAxis(canvas.dc, c.unit, c.factor, nullptr);
        canvas.dc.SelectObject(old);
        std::vector<host::ui::DrawRecord> numbers;
        const auto records = canvas.Records();
        const host::ui::DrawRecord* unit = nullptr;
        for (const auto& r : records) {
            if (r.kind != host::ui::DrawRecord::Text) continue;
            EXPECT_LE(r.rect.right, area.right) << "inside the graph";
            EXPECT_GE(r.rect.left, w.frontRect.right) << "right of the box";
            if (r.text == c.unit) unit = &r;
            else numbers.push_back(r);
        }
        ASSERT_GE(numbers.size(), 3u);
        for (const auto& n : numbers) {
            const double v = std::stod(n.text);
            EXPECT_GE(v, c.labelLo - 1e-9);
            EXPECT_LE(v, c.labelHi + 1e-9);
        }
        ASSERT_NE(unit, nullptr) << "the depth's unit is written";
        // Beside the lowest label on the edge, on its line.
        const auto nearest = std::max_element(numbers.begin(), numbers.end(),
                                              [](const auto& a, const auto& b) { return a.rect.top < b.rect.top; });
        EXPECT_EQ(unit->rect.top, nearest->rect.top);
        EXPECT_GT(unit->rect.left, nearest->rect.right);
        EXPECT_LT(unit->rect.left, nearest->rect.right + 12);
    }
}

}  // namespace
