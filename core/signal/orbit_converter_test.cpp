#include "core/signal/orbit_converter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

TEST(OrbitConverter, RightAnglesSwapAndNegate) {
    std::vector<double> a{1.0, 2.0, -3.0}, b{4.0, -5.0, 6.0}, x(3), y(3);
    OrbitConverter c;
    ASSERT_TRUE(c.Attach(a.data(), b.data(), 3, 0.0, 90.0));
    EXPECT_DOUBLE_EQ(c.Determinant(), -1.0);
    ASSERT_TRUE(c.Convert(x.data(), y.data(), 3));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(x[i], -b[i], 1e-12);
        EXPECT_NEAR(y[i], -a[i], 1e-12);
    }
    double p, q;
    ASSERT_TRUE(c.ConvertOne(2.0, 7.0, p, q));
    EXPECT_NEAR(p, -7.0, 1e-12);
    EXPECT_NEAR(q, -2.0, 1e-12);
}

// A circular motion of radius r seen by probes at 45 and 135 degrees comes
// back as a circle of radius r.
TEST(OrbitConverter, ProbesAt45And135RecoverACircle) {
    OrbitConverter c;
    ASSERT_TRUE(c.SetAngles(45.0, 135.0));
    const double r = 2.5, k = M_PI / 180.0;
    for (int deg = 0; deg < 360; deg += 17) {
        const double px = r * std::cos(deg * k), py = r * std::sin(deg * k);
        // A probe at angle t reads the projection on its direction.
        const double a = px * std::cos(45 * k) + py * std::sin(45 * k);
        const double b = px * std::cos(135 * k) + py * std::sin(135 * k);
        double x, y;
        ASSERT_TRUE(c.ConvertOne(a, b, x, y));
        EXPECT_NEAR(std::hypot(x, y), r, 1e-12) << deg;
    }
}

TEST(OrbitConverter, InLineAnglesAndMissingSignalsAttachNothing) {
    std::vector<double> a(4, 1.0), b(4, 1.0), x(4, 0.0), y(4, 0.0);
    OrbitConverter c;
    EXPECT_FALSE(c.SetAngles(45.0, 45.0));
    EXPECT_FALSE(c.Attach(a.data(), b.data(), 4, 45.0, 45.0));
    EXPECT_FALSE(c.Convert(x.data(), y.data(), 4));
    double p = 0, q = 0;
    EXPECT_FALSE(c.ConvertOne(1.0, 2.0, p, q));  // never a division by zero
    EXPECT_EQ(p, DBL_MAX);
    EXPECT_EQ(q, DBL_MAX);
    EXPECT_FALSE(c.Attach(a.data(), nullptr, 4, 0.0, 90.0));
    EXPECT_EQ(c.Count(), 0);
    EXPECT_TRUE(c.SetAngles(0.0, 90.0));
    EXPECT_FALSE(c.ConvertOne(DBL_MAX, 1.0, p, q));
}

}  // namespace
