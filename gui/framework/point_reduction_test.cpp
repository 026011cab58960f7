#include "gui/framework/point_reduction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "host/ui/image.h"

namespace {

std::vector<POINT> pts(std::initializer_list<std::pair<int, int>> l) {
    std::vector<POINT> v;
    for (auto [x, y] : l) v.push_back(POINT{x, y});
    return v;
}

struct Canvas {
    Canvas(int w, int h) {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(w, h, 1, 32, nullptr);
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, RGB(0, 0, 0));
    }
    host::ui::Image image() {
        host::ui::Image img;
        bitmap.ToImage(img);
        return img;
    }
    CDC dc;
    CBitmap bitmap;
};

TEST(PolylineReducer, RunsKeepTheirFirstExtremesAndLast) {
    Canvas c(20, 20);
    utils::SmoothPen pen;
    PolylineReducer r(c.dc, pen);
    for (int y : {5, 9, 1, 7}) r.AddPoint(3, y);
    r.Flush();
    EXPECT_EQ(r.lastDrawn(), pts({{3, 5}, {3, 1}, {3, 9}, {3, 7}}));
    for (int x = 0; x < 10; ++x) r.AddPoint(x, 4);
    r.Flush();
    EXPECT_EQ(r.lastDrawn(), pts({{0, 4}, {9, 4}}));
    r.AddPoint(1, 1);
    r.Flush();
    EXPECT_TRUE(r.lastDrawn().empty());  // one point draws nothing
    EXPECT_TRUE(r.points().empty());
}

// The pixels where two pictures differ clearly.
long differing(const host::ui::Image& a, const host::ui::Image& b) {
    long n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(static_cast<int>(GetRValue(a.pixel(x, y))) - GetRValue(b.pixel(x, y))) > 64) ++n;
    return n;
}

// Samples of a noisy sine over w columns.
std::vector<POINT> curve(int n, int w) {
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0.0, 8.0);
    std::vector<POINT> all(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        all[static_cast<std::size_t>(i)] =
            POINT{static_cast<int>(t * w), static_cast<int>(100 + 60 * std::sin(2 * M_PI * 3 * t) + noise(rng))};
    }
    return all;
}

TEST(PolylineReducer, AMillionSamplesKeepAtMostFourPointsPerColumn) {
    const int w = 1280;
    const std::vector<POINT> all = curve(1000000, w);
    Canvas c(w, 200);
    utils::SmoothPen pen;
    PolylineReducer r(c.dc, pen);
    for (const POINT& p : all) r.AddPoint(p.x, p.y);
    r.Flush();
    std::vector<int> perColumn(w, 0);
    for (const POINT& p : r.lastDrawn()) ++perColumn[static_cast<std::size_t>(p.x)];
    for (int x = 0; x < w; ++x) ASSERT_LE(perColumn[static_cast<std::size_t>(x)], 4) << x;
}

// Drawing every sample is slow: the picture is compared on a tenth of the samples per column.
TEST(PolylineReducer, TheReducedCurveLooksLikeTheFullOne) {
    const int w = 1280, h = 200, n = 100000;
    const std::vector<POINT> all = curve(n, w);
    Canvas reduced(w, h), full(w, h);
    utils::SmoothPen pen;
    pen.colour = RGB(255, 255, 255);
    PolylineReducer r(reduced.dc, pen);
    for (const POINT& p : all) r.AddPoint(p.x, p.y);
    r.Flush();
    EXPECT_LT(r.lastDrawn().size(), 4u * w + 1);
    draw_smooth_polyline(full.dc, pen, all.data(), all.size());
    EXPECT_LT(differing(reduced.image(), full.image()), w * h / 100);  // under 1 % of the pixels
}

TEST(ColumnLineBatcher, OneLineFromTheBaseToEachColumnsTop) {
    Canvas c(10, 30);
    utils::SmoothPen pen;
    pen.colour = RGB(255, 255, 255);
    ColumnLineBatcher b(c.dc, pen, 20);
    b.AddPoint(3, 10);
    b.AddPoint(3, 4);
    b.AddPoint(4, 8);
    // Column 3 is drawn once column 4 opens.
    EXPECT_GT(GetRValue(c.image().pixel(3, 5)), 100);
    EXPECT_LT(GetRValue(c.image().pixel(4, 12)), 100);
    b.Flush();
    EXPECT_GT(GetRValue(c.image().pixel(4, 12)), 100);
    EXPECT_LT(GetRValue(c.image().pixel(4, 5)), 100);
}

}  // namespace
