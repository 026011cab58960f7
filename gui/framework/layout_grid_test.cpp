#include "gui/framework/layout_grid.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(LayoutGridSplits, EvenEdgesRunFromTheStartMarginToTheEndMargin) {
    const auto one = SplitEvenly(100, 0, 0, 1);
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one[0], 0.0f);
    EXPECT_EQ(one[1], 100.0f);

    const auto edges = SplitEvenly(100, 1, 5, 38);
    ASSERT_EQ(edges.size(), 39u);
    EXPECT_EQ(edges.front(), 1.0f);
    EXPECT_NEAR(edges.back(), 95.0f, 1e-4);
    for (std::size_t i = 1; i < edges.size(); ++i) {
        EXPECT_LT(edges[i - 1], edges[i]);
        EXPECT_NEAR(edges[i] - edges[i - 1], 94.0f / 38, 1e-4);
    }
    const auto eighths = SplitEvenly(100, 0, 0, 8);
    EXPECT_EQ(eighths[1], 12.5f);
    EXPECT_EQ(eighths[8], 100.0f);
}

TEST(LayoutGridSplits, WeightedEdgesTakeEachPartsShare) {
    const float single[] = {7};
    const auto s = SplitByWeights(100, 2, 3, single, 1);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], 2.0f);
    EXPECT_EQ(s[1], 97.0f);

    const float two[] = {1, 3};
    const auto t = SplitByWeights(100, 0, 0, two, 2);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1], 25.0f);
    EXPECT_EQ(t[2], 100.0f);

    // A caption column and eight value columns with narrow gaps.
    std::vector<float> w{3};
    for (int i = 0; i < 8; ++i) w.insert(w.end(), {0.1f, 1});
    const auto c = SplitByWeights(100, 1, 1, w.data(), static_cast<std::uint32_t>(w.size()));
    ASSERT_EQ(c.size(), 18u);
    EXPECT_NEAR(c.back(), 99.0f, 1e-3);
    EXPECT_NEAR(c[1] - c[0], 98 * 3 / 11.8, 1e-3);
    EXPECT_NEAR(c[3] - c[2], c[17] - c[16], 1e-4);
}

TEST(LayoutGridCells, CellsSpansAndRangesReadTheEdgesAndBadIndicesThrow) {
    LayoutGrid g(SplitEvenly(100, 0, 0, 4), SplitEvenly(100, 0, 0, 5));
    GridRect r = g.GetCellRect(3, 0);  // the last column
    EXPECT_EQ(r.left, 75.0f);
    EXPECT_EQ(r.right, 100.0f);
    EXPECT_EQ(r.top, 0.0f);
    EXPECT_EQ(r.bottom, 20.0f);
    EXPECT_EQ(g.last_column_end(), 4u);

    g.span = true;
    g.GetSpanRect(0, 1, 4, 2, r);  // the full width over two rows
    EXPECT_EQ(r.left, 0.0f);
    EXPECT_EQ(r.right, 100.0f);
    EXPECT_EQ(r.top, 20.0f);
    EXPECT_EQ(r.bottom, 60.0f);
    EXPECT_FALSE(g.span);

    g.GetRangeRect(1, 2, 3, 5, r);
    EXPECT_EQ(r.left, 25.0f);
    EXPECT_EQ(r.bottom, 100.0f);

    GridRect kept{-1, -1, -1, -1};
    g.span = true;
    EXPECT_THROW(g.GetCellRect(4, 0, kept), std::out_of_range);
    EXPECT_EQ(kept.left, -1.0f);
    EXPECT_EQ(kept.bottom, -1.0f);
    EXPECT_EQ(g.last_column(), 4u);  // recorded before the edges were read
    EXPECT_FALSE(g.span);
    EXPECT_THROW(g.GetSpanRect(0, 4, 1, 2, kept), std::out_of_range);
    EXPECT_THROW(g.GetRangeRect(0, 0, 1, 6, kept), std::out_of_range);
}

TEST(LayoutGridSplits, ARangeSplitsBetweenTwoPositionsAndEndsOnTheSecond) {
    const auto halves = SplitRange(25, 37.5f, 2);
    ASSERT_EQ(halves.size(), 3u);
    EXPECT_EQ(halves[0], 25.0f);
    EXPECT_EQ(halves[1], 31.25f);
    EXPECT_EQ(halves[2], 37.5f);
    const auto sevenths = SplitRange(200.0f / 7, 100, 7);
    EXPECT_EQ(sevenths.back(), 100.0f);
    EXPECT_NEAR(sevenths[1] - sevenths[0], (100 - 200.0f / 7) / 7, 1e-4);
}

// A key grid filled cell by cell: the next cell keeps the size and wraps after the last
// column; a new row starts at the given columns under the last block.
TEST(LayoutGridCells, NextCellWrapsAfterTheLastColumnAndNextRowStartsBelow) {
    LayoutGrid g(SplitEvenly(100, 0, 0, 4), SplitEvenly(100, 0, 0, 5));
    GridRect r = g.GetCellRect(2, 1);
    g.NextCell(r);
    EXPECT_EQ(r.left, 75.0f);
    EXPECT_EQ(r.top, 20.0f);
    g.NextCell(r);  // wrapped
    EXPECT_EQ(r.left, 0.0f);
    EXPECT_EQ(r.right, 25.0f);
    EXPECT_EQ(r.top, 40.0f);
    EXPECT_EQ(r.bottom, 60.0f);

    g.GetSpanRect(0, 3, 2, 1, r);  // two columns wide
    g.NextCell(r);
    EXPECT_EQ(r.left, 50.0f);
    EXPECT_EQ(r.right, 100.0f);
    g.NextCell(r);
    EXPECT_EQ(r.left, 0.0f);
    EXPECT_EQ(r.top, 80.0f);

    g.GetCellRect(1, 0, r);
    g.NextRow(0, 3, r);
    EXPECT_EQ(r.left, 0.0f);
    EXPECT_EQ(r.right, 75.0f);
    EXPECT_EQ(r.top, 20.0f);
    EXPECT_EQ(r.bottom, 40.0f);
    g.NextCell(r);  // as wide as the row block: wraps at once
    EXPECT_EQ(r.top, 40.0f);

    g.GetCellRect(3, 4, r);
    GridRect kept{-1, -1, -1, -1};
    EXPECT_THROW(g.NextCell(kept), std::out_of_range);  // past the last row
    EXPECT_EQ(kept.left, -1.0f);
    g.GetCellRect(0, 4, r);
    EXPECT_THROW(g.NextRow(0, 1, kept), std::out_of_range);
}

}  // namespace
