#include "services/ui/rect_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(RectLayout, LayoutArithmetic) {
    auto row = utils::row_of_rects(0, 5, 100, 20, 10, 3);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[0], CRect(0, 5, 20, 15));
    EXPECT_EQ(row[1].left, 40);
    EXPECT_EQ(row[2], CRect(80, 5, 100, 15));
    EXPECT_EQ(utils::row_of_rects(0, 0, 100, 20, 10, 1).size(), 1u);
    EXPECT_TRUE(utils::row_of_rects(0, 0, 100, 20, 10, 0).empty());

    const CRect r(0, 0, 200, 100);
    EXPECT_EQ(utils::inner_square(r), CRect(50, 0, 150, 100));
    EXPECT_EQ(utils::outer_square(r), CRect(0, -50, 200, 150));
    EXPECT_EQ(utils::lower_half(r), CRect(0, 50, 200, 100));
    EXPECT_EQ(utils::upper_half(r), CRect(0, 0, 200, 50));
    EXPECT_EQ(utils::centred_rect(r, SIZE{10, 20}), CRect(95, 40, 105, 60));
    EXPECT_EQ(utils::rect_around(POINT{10, 10}, SIZE{5, 5}), CRect(8, 8, 13, 13));
    EXPECT_EQ(utils::rect_right_of(POINT{10, 10}, SIZE{5, 5}), CRect(10, 8, 15, 13));
    RECT m{0, 0, 10, 4};
    utils::move_centre_to(m, POINT{100, 100});
    EXPECT_EQ(CRect(m), CRect(95, 98, 105, 102));
    auto [top, rest] = utils::split_top(r, 30);
    EXPECT_EQ(top, CRect(0, 0, 200, 30));
    EXPECT_EQ(rest, CRect(0, 30, 200, 100));
    EXPECT_EQ(utils::bounding_rect({POINT{3, 9}, POINT{-1, 4}, POINT{7, 2}}), CRect(-1, 2, 7, 9));
    EXPECT_EQ(utils::bounding_rect({}), CRect(0, 0, 0, 0));
    EXPECT_EQ(utils::rect_centre(r), CPoint(100, 50));
    EXPECT_EQ(utils::right_middle(r), CPoint(200, 50));
}

TEST(RectLayout, FitBox) {
    const CRect area(0, 0, 400, 400);
    EXPECT_EQ(utils::fit_box(100, 50, area, false, false), CRect(150, 175, 250, 225));
    EXPECT_EQ(utils::fit_box(100, 50, area, true, false), CRect(0, 100, 400, 300));
    EXPECT_EQ(utils::fit_box(50, 100, area, true, true), CRect(200, 0, 400, 400));
    EXPECT_EQ(utils::fit_box(800, 100, area, false, false).Width(), 400);
    EXPECT_TRUE(utils::fit_box(0, 10, area, true, false).IsRectEmpty());  // no division by zero
}

TEST(RectLayout, HitTests) {
    EXPECT_TRUE(utils::rects_overlap(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)));  // shared edge
    EXPECT_FALSE(utils::rects_overlap(CRect(0, 0, 10, 10), CRect(11, 0, 20, 10)));
    EXPECT_TRUE(utils::rect_inside(CRect(0, 0, 10, 10), CRect(0, 0, 10, 10)));
    EXPECT_FALSE(utils::rect_inside(CRect(0, 0, 11, 10), CRect(0, 0, 10, 10)));
    EXPECT_FALSE(utils::overlaps_any(CRect(0, 0, 1, 1), {}));
    EXPECT_TRUE(utils::overlaps_any(CRect(0, 0, 5, 5), {CRect(50, 50, 60, 60), CRect(4, 4, 6, 6)}));
    EXPECT_TRUE(utils::points_differ(POINT{0, 0}, POINT{0, 4}, 3));
    EXPECT_FALSE(utils::points_differ(POINT{0, 0}, POINT{3, 3}, 3));
    POINT p{0, 0}, q{3, 3};
    utils::snap_point(p, q);
    EXPECT_EQ(p, (POINT{3, 3}));
    p = POINT{0, 0};
    q = POINT{6, 0};
    utils::snap_point(p, q);
    EXPECT_EQ(q, (POINT{0, 0}));
}

}  // namespace
