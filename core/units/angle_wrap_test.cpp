#include "core/units/angle_wrap.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "core/num/double_vectors.h"

namespace k2210 {
namespace {

TEST(NormalizeAngle180, WrapsIntoTheHalfOpenTurn) {
    const struct {
        double in, out;
    } cases[] = {{-180.0, 180.0}, {540.0, 180.0}, {190.0, -170.0}, {180.0, 180.0}, {-179.5, -179.5},
                 {0.0, 0.0},      {-540.0, 180.0}, {720.0, 0.0},   {-190.0, 170.0}};
    for (const auto& c : cases) EXPECT_EQ(normalize_angle_180(c.in), c.out) << c.in;
    EXPECT_EQ(normalize_angle_180(DBL_MAX), DBL_MAX);
    EXPECT_EQ(normalize_angle_180(static_cast<double>(FLT_MAX)), static_cast<double>(FLT_MAX));
}

TEST(EqualDoubleVectors, OrdinaryComparison) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> withNan{1.0, nan};
    EXPECT_FALSE(equal_double_vectors(withNan, withNan));
    EXPECT_TRUE(equal_double_vectors({}, {}));
    EXPECT_TRUE(equal_double_vectors({1.0, -0.0}, {1.0, 0.0}));
    EXPECT_FALSE(equal_double_vectors({1.0}, {1.0, 2.0}));
    EXPECT_FALSE(equal_double_vectors({1.0, 2.0}, {1.0, 2.5}));
}

}  // namespace
}  // namespace k2210
