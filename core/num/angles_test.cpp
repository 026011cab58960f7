#include "core/num/angles.h"

#include <limits>

#include <gtest/gtest.h>

namespace k2210 {
namespace {

TEST(Angles, QuarterTurnAngle) {
    const double set[] = {-180, -90, 0, 90, 180}, clear[] = {180, 90, 0, -90, -180};
    for (int q = -2; q <= 2; ++q) {
        EXPECT_EQ(quarter_turn_angle(q, true), set[q + 2]);
        EXPECT_EQ(quarter_turn_angle(q, false), clear[q + 2]);
    }
    EXPECT_EQ(quarter_turn_angle(3, true), 0.0);
    EXPECT_EQ(quarter_turn_angle(-3, false), 0.0);
    EXPECT_EQ(quarter_turn_angle(std::numeric_limits<std::int32_t>::min(), true), 0.0);
}

TEST(Angles, VectorSumOfDegrees) {
    EXPECT_EQ(angle_vector_sum({}), std::make_pair(0.0, 0.0));
    const auto [c, s] = angle_vector_sum({0.0, 90.0, 180.0, 270.0, 45.0});
    EXPECT_NEAR(c, 0.7071067811865476, 1e-12);
    EXPECT_NEAR(s, 0.7071067811865476, 1e-12);
}

}  // namespace
}  // namespace k2210
