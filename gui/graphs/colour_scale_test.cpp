// The colour scale's table and shared tools, and the colour map and bar of a
// flat window as they come out in the recorded drawing.
#include "gui/graphs/colour_scale.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "gui/graphs/graph_test_util.h"
#include "gui/graphs/signal_window.h"

namespace {

using host::ui::DrawRecord;

TEST(ColourScale, TellingRowsAndMonotonicSections) {
    struct Row {
        int index, r, g, b;
    };
    for (const Row& row : {Row{0, 0, 0, 0}, Row{43, 0, 0, 150}, Row{127, 168, 0, 150}, Row{170, 243, 120, 0},
                           Row{212, 254, 199, 0}, Row{255, 255, 255, 255}})
        EXPECT_EQ(colour_scale::colour(row.index), RGB(row.r, row.g, row.b)) << row.index;

    // Per section, the direction each channel may move in (+1 rises or stays, -1 falls or stays).
    struct Section {
        int from, to, r, g, b;
    };
    for (const Section& s : {Section{0, 43, +1, +1, +1}, Section{43, 127, +1, +1, +1}, Section{127, 170, +1, +1, -1},
                             Section{170, 212, +1, +1, -1}, Section{212, 255, +1, +1, +1}}) {
        for (int i = s.from; i < s.to; ++i) {
            const COLORREF a = colour_scale::colour(i), b = colour_scale::colour(i + 1);
            EXPECT_GE(s.r * (GetRValue(b) - GetRValue(a)), 0) << i;
            EXPECT_GE(s.g * (GetGValue(b) - GetGValue(a)), 0) << i;
            EXPECT_GE(s.b * (GetBValue(b) - GetBValue(a)), 0) << i;
        }
    }
    // Blue stays 150 while red rises to purple; green stays 0 up to it.
    for (int i = 43; i <= 127; ++i) {
        EXPECT_EQ(GetBValue(colour_scale::colour(i)), 150) << i;
        EXPECT_EQ(GetGValue(colour_scale::colour(i)), 0) << i;
    }
    EXPECT_EQ(colour_scale::colour(-5), colour_scale::colour(0));
    EXPECT_EQ(colour_scale::colour(300), colour_scale::colour(255));
}

TEST(ColourScale, LevelToIndex) {
    EXPECT_EQ(colour_scale::index_of(-80.0, -60.0, 0.0), 0);
    EXPECT_EQ(colour_scale::index_of(-60.0, -60.0, 0.0), 0);
    EXPECT_EQ(colour_scale::index_of(0.0, -60.0, 0.0), 255);
    EXPECT_EQ(colour_scale::index_of(12.0, -60.0, 0.0), 255);
    EXPECT_EQ(colour_scale::index_of(-30.0, -60.0, 0.0), 128);  // 127.5 rounds up
    EXPECT_EQ(colour_scale::index_of(-30.0, 0.0, 0.0), 0);      // an empty range
    EXPECT_EQ(colour_scale::index_of(-30.0, 0.0, -60.0), 0);    // an inverted one
    EXPECT_EQ(colour_scale::index_of(DBL_MAX, -60.0, 0.0), 0);  // the no-value marker
    EXPECT_EQ(colour_scale::index_of(std::nan(""), -60.0, 0.0), 0);
}

class ColourMapTest : public ::testing::Test {
protected:
    graph_testing::ThemedCanvas canvas;

    static std::vector<DrawRecord> of_kind(const std::vector<DrawRecord>& all, DrawRecord::Kind k) {
        std::vector<DrawRecord> out;
        for (const auto& r : all)
            if (r.kind == k) out.push_back(r);
        return out;
    }
    // A flat window whose plot is `width` x `height` pixels over indices 0 .. count - 1 and
    // depths 0 .. depthMax.
    void Lay(SignalWindowFlat& w, int width, int height, int count, double depthMax) {
        // The colour bar takes a fifteenth of the whole width: solve for the rectangle's width.
        const int fixed = 5 + theme::axisShortLabelWidth + theme::axisLabelWidth;
        int total = width + fixed;
        while (total - total / 15 - fixed < width) ++total;
        w.LayoutAxes(CRect(0, 0, total, height + theme::axisLabelHeight), 0, true);
        ASSERT_EQ(w.plotRect.Width(), width);
        w.xAxis.SetRoundRange(false);
        w.xAxis.SetRange(-0.5, count - 0.5);
        w.yAxis.SetRoundRange(false);
        w.yAxis.SetRange(0.0, depthMax);
    }
};

TEST_F(ColourMapTest, ToolsAreMadeOnceAndAreBlackToWhite) {
    create_colour_scale_tools();
    ASSERT_TRUE(colour_scale::tools_made());
    const HGDIOBJ pen0 = colour_scale::pen(0)->GetSafeHandle(), brush255 = colour_scale::brush(255)->GetSafeHandle();
    create_colour_scale_tools();
    EXPECT_EQ(colour_scale::pen(0)->GetSafeHandle(), pen0);
    EXPECT_EQ(colour_scale::brush(255)->GetSafeHandle(), brush255);

    canvas.Clear();
    CDC& dc = canvas.dc;
    for (int i : {0, 255}) {
        CPen* old = dc.SelectObject(colour_scale::pen(i));
        dc.MoveTo(10, 10 + i);
        dc.LineTo(60, 10 + i);
        dc.SelectObject(old);
        const CRect r(100, 10 + i, 120, 30 + i);
        dc.FillRect(&r, colour_scale::brush(i));
    }
    const auto recs = canvas.Records();
    const auto lines = of_kind(recs, DrawRecord::Line);
    const auto fills = of_kind(recs, DrawRecord::Fill);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(lines[0].color, RGB(0, 0, 0));
    EXPECT_EQ(fills[0].fill, RGB(0, 0, 0));
    EXPECT_EQ(lines[1].color, RGB(255, 255, 255));
    EXPECT_EQ(fills[1].fill, RGB(255, 255, 255));
}

TEST_F(ColourMapTest, CellsTakeTheColourOfTheirLevel) {
    SignalWindowFlat w;
    Lay(w, 40, 40, 4, 1.0);
    // Two lines at depths 0 and 1, four indices: 10 x 20 pixel cells (the outer rows reach
    // past the plot and are clipped to it).
    const std::vector<double> a{-60.0, -30.0, 0.0, DBL_MAX}, b{-90.0, -45.0, 6.0, -60.0};
    const std::vector<CascadeLine> lines{{0.0, a.data()}, {1.0, b.data()}};
    canvas.Clear();
    w.DrawColourMap(canvas.dc, lines, 0, 3, -60.0, 0.0);
    const auto fills = of_kind(canvas.Records(), DrawRecord::Fill);
    ASSERT_EQ(fills.size(), 7u);  // the missing value leaves its cell empty
    const std::vector<int> indices{0, 128, 255, 0, 64, 255, 0};
    for (std::size_t i = 0; i < fills.size(); ++i) {
        EXPECT_EQ(fills[i].fill, colour_scale::colour(indices[i])) << i;
        EXPECT_EQ(fills[i].rect.Width(), 10) << i;
    }
    EXPECT_EQ(fills[0].rect.left, w.plotRect.left);
    EXPECT_GT(fills[0].rect.top, fills[3].rect.top);  // depth rises upwards

    // The mapper left behind picks a cell.
    int index = -1;
    double depth = -1.0;
    ASSERT_TRUE(w.PointToCascadeIndex(w.ValueToPoint(2, 1.0), index, depth));
    EXPECT_EQ(index, 2);
    EXPECT_DOUBLE_EQ(depth, 1.0);
}

TEST_F(ColourMapTest, DenseLinesMergeIntoPixelColumnsAndThinCellsAreLines) {
    SignalWindowFlat w;
    Lay(w, 100, 60, 1000, 2.0);
    std::vector<double> dense(1000, -60.0);
    dense[503] = 0.0;  // one loud index among ten in its column
    std::vector<CascadeLine> lines;
    for (int k = 0; k <= 60; ++k) lines.push_back({k * (2.0 / 60.0), dense.data()});  // one-pixel rows
    canvas.Clear();
    w.DrawColourMap(canvas.dc, lines, 0, 999, -60.0, 0.0);
    const auto recs = canvas.Records();
    EXPECT_TRUE(of_kind(recs, DrawRecord::Fill).empty());
    const auto thin = of_kind(recs, DrawRecord::Line), dots = of_kind(recs, DrawRecord::Pixel);
    // At most one cell per pixel column and row; the columns run to the plot's right edge.
    EXPECT_LE(thin.size() + dots.size(), 101u * 61u);
    EXPECT_GE(thin.size() + dots.size(), 100u * 58u);
    int loud = 0;
    for (const auto& r : thin)
        if (r.color == colour_scale::colour(255)) ++loud;
    for (const auto& r : dots)
        if (r.color == colour_scale::colour(255)) ++loud;
    EXPECT_GE(loud, 58);  // the loud index's column in every row
    EXPECT_LE(loud, 61);
}

TEST_F(ColourMapTest, BarRunsFromBottomToTopWithItsRange) {
    SignalWindowFlat w;
    Lay(w, 300, 512, 10, 1.0);  // two pixel rows an index
    canvas.Clear();
    w.DrawColourBar(canvas.dc, -80.0, 0.0);
    const auto recs = canvas.Records();
    const CRect bar = w.ColourBarRect();
    EXPECT_LT(bar.right, w.plotRect.left - theme::axisLabelWidth);
    EXPECT_GE(bar.left, 0);
    std::vector<DrawRecord> cells = of_kind(recs, DrawRecord::Fill);
    ASSERT_FALSE(cells.empty());
    // The lowest cell is index 0, the highest index 255.
    const auto low = std::max_element(cells.begin(), cells.end(),
                                      [](const DrawRecord& a, const DrawRecord& b) { return a.rect.top < b.rect.top; });
    const auto high = std::min_element(
        cells.begin(), cells.end(), [](const DrawRecord& a, const DrawRecord& b) { return a.rect.top < b.rect.top; });
    EXPECT_EQ(low->fill, colour_scale::colour(0));
    EXPECT_EQ(high->fill, colour_scale::colour(255));
    EXPECT_NE(host::ui::testing::find_text(recs, L"-80"), nullptr);
    EXPECT_NE(host::ui::testing::find_text(recs, L"0"), nullptr);
}

}  // namespace
