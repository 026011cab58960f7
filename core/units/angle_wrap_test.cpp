#include "core/units/angle_wrap.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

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
    // Huge and non-finite angles: one exact step, nothing lost, no endless
    // subtraction of turns (a sensor angle of 1e30 or -FLT_MAX once hung the
    // processor set-up that compared two sensors' directions).
    for (double huge : {1e30, -1e30, -static_cast<double>(FLT_MAX), -DBL_MAX, 1e17 + 0.5}) {
        const double r = normalize_angle_180(huge);
        EXPECT_TRUE(r > -180.0 && r <= 180.0) << huge;
    }
    EXPECT_TRUE(std::isnan(normalize_angle_180(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(normalize_angle_180(-std::numeric_limits<double>::infinity()), -std::numeric_limits<double>::infinity());
}

TEST(NormalizeAngle360, WrapsIntoTheWholeTurn) {
    const struct {
        double in, out;
    } cases[] = {{0.0, 0.0},     {359.5, 359.5}, {360.0, 0.0},  {720.0, 0.0},   {-90.0, 270.0},
                 {-360.0, 0.0},  {-0.0, -0.0},   {370.0, 10.0}, {-370.0, 350.0}, {-1e-20, 0.0}};
    for (const auto& c : cases) EXPECT_EQ(normalize_angle_360(c.in), c.out) << c.in;
    for (double huge : {1e30, -1e30, -static_cast<double>(FLT_MAX), -DBL_MAX}) {
        const double r = normalize_angle_360(huge);
        EXPECT_TRUE(r >= 0.0 && r < 360.0) << huge;
    }
    EXPECT_EQ(normalize_angle_360(DBL_MAX), DBL_MAX);
    EXPECT_EQ(normalize_angle_360(static_cast<double>(FLT_MAX)), static_cast<double>(FLT_MAX));
    EXPECT_TRUE(std::isnan(normalize_angle_360(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(normalize_angle_360(-std::numeric_limits<double>::infinity()), -std::numeric_limits<double>::infinity());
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
