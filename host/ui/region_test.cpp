#include "host/ui/region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using host::ui::Region;

// The plain rule, pixel by pixel: a pixel is inside when its centre is, counting the edges that
// cross the centre's row at or left of the centre (a crossing exactly on the centre counts: the
// left end of a span is in, the right end out), by their direction or by their number.
bool centre_inside(const std::vector<POINT>& pts, int x, int y, bool winding) {
    const double xc = x + 0.5, yc = y + 0.5;
    int wind = 0, crossings = 0;
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        const POINT a = pts[i], b = pts[(i + 1) % n];
        if (a.y == b.y) continue;
        const POINT lo = a.y < b.y ? a : b, hi = a.y < b.y ? b : a;
        if (!(yc >= lo.y && yc < hi.y)) continue;
        const double xi = lo.x + (yc - lo.y) * (static_cast<double>(hi.x - lo.x) / (hi.y - lo.y));
        if (xi > xc) continue;
        wind += a.y < b.y ? 1 : -1;
        ++crossings;
    }
    return winding ? wind != 0 : (crossings & 1) != 0;
}

void expect_same_pixels(const std::vector<POINT>& pts, bool winding, const char* what) {
    const Region r = Region::polygon(pts.data(), static_cast<int>(pts.size()), winding);
    int left = pts[0].x, top = pts[0].y, right = pts[0].x, bottom = pts[0].y;
    for (const POINT& p : pts) {
        left = std::min<int>(left, p.x), right = std::max<int>(right, p.x);
        top = std::min<int>(top, p.y), bottom = std::max<int>(bottom, p.y);
    }
    int inside = 0, mismatches = 0;
    for (int y = top - 2; y <= bottom + 2; ++y)
        for (int x = left - 2; x <= right + 2; ++x) {
            const bool expected = centre_inside(pts, x, y, winding);
            inside += expected ? 1 : 0;
            if (r.contains(POINT{x, y}) != expected && ++mismatches <= 5)
                ADD_FAILURE() << what << (winding ? " winding" : " alternate") << ": pixel " << x << "," << y
                              << " should be " << (expected ? "in" : "out");
        }
    EXPECT_EQ(mismatches, 0) << what;
    // Nothing lies outside the polygon's box.
    if (!r.empty()) {
        const CRect e = r.extents();
        EXPECT_GE(e.left, left - 1) << what;
        EXPECT_LE(e.right, right + 1) << what;
        EXPECT_GE(e.top, top) << what;
        EXPECT_LE(e.bottom, bottom) << what;
    }
    if (inside == 0) {
        EXPECT_TRUE(r.empty()) << what;
    }
}

TEST(RegionPolygon, ScanConversionMatchesThePixelByPixelRule) {
    // A cascade silhouette: one point per pixel column over a base line, levels jumping about.
    std::vector<POINT> silhouette{{5, 90}};
    std::uint32_t seed = 12345;
    for (int x = 5; x <= 180; ++x) {
        seed = seed * 1664525u + 1013904223u;
        silhouette.push_back(POINT{x, 10 + static_cast<int>((seed >> 8) % 80)});
    }
    silhouette.push_back(POINT{181, 90});
    const struct {
        const char* what;
        std::vector<POINT> pts;
    } shapes[] = {
        {"triangle", {{10, 10}, {30, 10}, {10, 30}}},
        {"pentagram (self-crossing, winding 2 in the middle)", {{50, 0}, {79, 90}, {2, 34}, {98, 34}, {21, 90}}},
        {"bow tie", {{0, 0}, {40, 30}, {40, 0}, {0, 30}}},
        {"horizontal edges and a notch", {{0, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 5}, {10, 5}, {10, 20}, {0, 20}}},
        {"one-pixel column", {{10, 10}, {11, 10}, {11, 40}, {10, 40}}},
        {"slanted sliver", {{0, 0}, {60, 1}, {0, 1}}},
        {"needle", {{5, 5}, {6, 50}, {7, 5}}},
        {"repeated and collinear points", {{0, 0}, {0, 0}, {10, 0}, {20, 0}, {20, 20}, {20, 20}, {0, 20}}},
        {"negative coordinates, clockwise", {{-30, -20}, {-30, 15}, {12, 15}, {12, -20}}},
        {"overlapping loops (winding 2 inside both)", {{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 0}}},
        {"cascade silhouette", silhouette},
    };
    for (const auto& s : shapes)
        for (bool winding : {true, false}) expect_same_pixels(s.pts, winding, s.what);
}

TEST(RegionPolygon, DegenerateInputIsEmpty) {
    const POINT flat[] = {{0, 5}, {50, 5}, {20, 5}};
    EXPECT_TRUE(Region::polygon(flat, 3, true).empty());
    EXPECT_TRUE(Region::polygon(flat, 2, true).empty());
    EXPECT_TRUE(Region::polygon(nullptr, 5, false).empty());
    // A few edges over many rows: the edge table is not one entry per row.
    const POINT tall[] = {{0, -200000}, {3, 200000}, {-3, 200000}};
    const Region r = Region::polygon(tall, 3, true);
    EXPECT_TRUE(r.contains(POINT{0, 199990}));
    EXPECT_FALSE(r.contains(POINT{5, 0}));
}

}  // namespace
