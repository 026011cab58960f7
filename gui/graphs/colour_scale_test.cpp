// The colour scale's table and shared tools, and the colour map and bar of a
// flat window as they come out in the recorded drawing.
#include "gui/graphs/colour_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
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
    // Levels between the ends can be read: round ones, their boxes inside the bar's height and
    // apart from each other.
    std::vector<DrawRecord> texts = of_kind(recs, DrawRecord::Text);
    std::sort(texts.begin(), texts.end(), [](const DrawRecord& a, const DrawRecord& b) { return a.rect.top < b.rect.top; });
    ASSERT_GE(texts.size(), 5u);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const double v = std::stod(std::wstring(texts[i].text));
        EXPECT_DOUBLE_EQ(std::fmod(v, 5.0), 0.0) << v;
        EXPECT_GE(texts[i].rect.top, bar.top);
        EXPECT_LE(texts[i].rect.bottom, bar.bottom);
        EXPECT_GE(texts[i].rect.left, bar.right);
        if (i > 0) {
            EXPECT_GE(texts[i].rect.top, texts[i - 1].rect.bottom + 2) << v;
        }
    }
}

TEST(ColourScaleLabels, EndsAndRoundLevelsApart) {
    struct Case {
        double lo, hi;
        int rows;
    };
    const int h = 14;
    for (const Case& c : {Case{-80, 0, 700}, Case{-60, 0, 300}, Case{-73, 0, 400}, Case{-40, 12, 250},
                          Case{-3, -1.5, 200}, Case{-120, -20, 60}}) {
        SCOPED_TRACE(testing::Message() << c.lo << " .. " << c.hi << " on " << c.rows);
        const int top = 50, bottom = 50 + c.rows;
        const auto labels = colour_scale::bar_labels(c.lo, c.hi, top, bottom, h);
        ASSERT_GE(labels.size(), 2u);
        EXPECT_EQ(labels.front().db, c.hi);
        EXPECT_EQ(labels.front().top, top);
        EXPECT_EQ(labels.back().db, c.lo);
        EXPECT_EQ(labels.back().top, bottom - h);
        if (c.rows >= 250) {
            EXPECT_GE(labels.size(), 4u) << "levels between the ends";
        }
        // Between the ends: one 1-2-5 step, falling down the bar, each on its level's row.
        double step = 0.0;
        for (std::size_t i = 1; i + 1 < labels.size(); ++i) {
            const double v = labels[i].db;
            EXPECT_GT(v, c.lo);
            EXPECT_LT(v, c.hi);
            if (i > 1) {
                const double d = labels[i - 1].db - v;
                if (step == 0.0) step = d;
                EXPECT_NEAR(std::remainder(d, step), 0.0, 1e-9);
            }
            const double row = bottom - 1 - (v - c.lo) / (c.hi - c.lo) * (c.rows - 1);
            EXPECT_NEAR(labels[i].top + h / 2, row, 1.0) << v;
            EXPECT_NEAR(std::stod(std::wstring(labels[i].text.GetString())), v, 1e-9);
        }
        if (step > 0.0) {
            const double m = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
            EXPECT_TRUE(std::fabs(m - 1) < 1e-9 || std::fabs(m - 2) < 1e-9 || std::fabs(m - 5) < 1e-9) << step;
            for (std::size_t i = 1; i + 1 < labels.size(); ++i)
                EXPECT_NEAR(std::remainder(labels[i].db, step), 0.0, 1e-9) << labels[i].db;
        }
        for (std::size_t i = 1; i < labels.size(); ++i)
            EXPECT_GE(labels[i].top, labels[i - 1].top + h + h / 2) << labels[i].db;
    }
    // Texts of fractional steps keep their decimals.
    const auto fine = colour_scale::bar_labels(-3, -1.5, 0, 200, h);
    ASSERT_GE(fine.size(), 3u);
    EXPECT_EQ(fine.front().text, L"-1.5");
    EXPECT_EQ(fine[1].text.Find(L'.'), 2) << std::wstring(fine[1].text.GetString());
    // Nothing to label: an empty, inverted or unknown range, a bar too low for two lines.
    EXPECT_TRUE(colour_scale::bar_labels(0, 0, 0, 300, h).empty());
    EXPECT_TRUE(colour_scale::bar_labels(0, -60, 0, 300, h).empty());
    EXPECT_TRUE(colour_scale::bar_labels(std::nan(""), 0, 0, 300, h).empty());
    EXPECT_TRUE(colour_scale::bar_labels(-60, 0, 0, 20, h).empty());
    // A span tiny beside its values ends (its step is below the values' last bit).
    const auto tiny = colour_scale::bar_labels(1e6, 1e6 + 1e-9, 0, 300, h);
    EXPECT_LE(tiny.size(), 302u);
}

}  // namespace
