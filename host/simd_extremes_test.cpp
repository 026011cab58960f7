#include "host/simd_extremes.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "host/simd.h"

namespace {

namespace sh = host::simd;

bool same(double x, double y) { return (std::isnan(x) && std::isnan(y)) || x == y; }

// Suite "Simd": the kernel runs are repeated under every K2_SIMD level.
TEST(Simd, ExtremesOfEveryVariantAreThePlainLoops) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> v(203);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = std::sin(0.37 * static_cast<double>(i)) * (1.0 + i % 7);
    v[40] = nan;       // passed over
    v[77] = -DBL_MAX;  // the smallest, inside the lanes
    v[190] = 1e300;    // the largest, in a tail
    v[101] = FLT_MAX;
    struct Run {
        std::ptrdiff_t a, b;
        double init;
    };
    const Run runs[] = {{0, 203, 0.0},  {1, 9, v[0]},   {3, 3, 2.5},     {5, 21, FLT_MAX},  {0, 16, -FLT_MAX},
                        {30, 47, nan},  {38, 42, 9.0},  {60, 203, 1e9},  {150, 203, -1e9}, {0, 7, 0.0}};
    for (sh::Level level : sh::offered_levels()) {
        const sh::ScopedLevel forced(level);
        for (const Run& r : runs) {
            const double lo = sh::min_of(v.data(), r.a, r.b, r.init);
            const double hi = sh::max_of(v.data(), r.a, r.b, r.init);
            EXPECT_TRUE(same(lo, sh::min_of_plain(v.data(), r.a, r.b, r.init)))
                << sh::level_name(level) << " [" << r.a << ", " << r.b << ") " << lo;
            EXPECT_TRUE(same(hi, sh::max_of_plain(v.data(), r.a, r.b, r.init)))
                << sh::level_name(level) << " [" << r.a << ", " << r.b << ") " << hi;
        }
    }
    EXPECT_EQ(sh::min_of(v.data(), 0, 203, 0.0), -DBL_MAX);
    EXPECT_EQ(sh::max_of(v.data(), 0, 203, 0.0), 1e300);
    EXPECT_EQ(sh::min_of(v.data(), 3, 3, 2.5), 2.5);  // an empty run gives the start value
    EXPECT_TRUE(std::isnan(sh::max_of(v.data(), 30, 47, nan)));
}

}  // namespace
