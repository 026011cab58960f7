#include "core/num/preferred_number.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace k2210 {
namespace {

TEST(PreferredNumberTest, RoundsToTheSeriesOfEachCode) {
    // Series 3: every 8th mantissa (1, 1.25, 1.6, 2, 2.5, 3.15, 4, 5, 6.3, 8).
    EXPECT_DOUBLE_EQ(round_to_preferred_number(3.2, 3), 3.15);
    EXPECT_DOUBLE_EQ(round_to_preferred_number(0.0072, 3), 0.008);
    EXPECT_DOUBLE_EQ(round_to_preferred_number(-47.0, 3), -50.0);
    EXPECT_DOUBLE_EQ(round_to_preferred_number(-45.0, 3), -50.0) << "a tie goes to the larger magnitude";
    EXPECT_DOUBLE_EQ(round_to_preferred_number(9.2, 3), 10.0);  // nearer the next decade
    // Below 3 the same every-8th series; 24 and above every mantissa.
    EXPECT_DOUBLE_EQ(round_to_preferred_number(1.3, 1), 1.25);
    EXPECT_DOUBLE_EQ(round_to_preferred_number(1.29, 24), 1.28);
    EXPECT_DOUBLE_EQ(round_to_preferred_number(1.3, 24), 1.32);  // between 1.28 and 1.32: the upper
    EXPECT_DOUBLE_EQ(round_to_preferred_number(1.3, 12), 1.32);  // every 2nd
    // Exactly between two members: the upper one.
    EXPECT_DOUBLE_EQ(round_to_preferred_number(4.5, 3), 5.0);
    EXPECT_DOUBLE_EQ(round_to_preferred_number(9.0, 3), 10.0);
}

TEST(PreferredNumberTest, LeavesValuesWithoutADecadeAlone) {
    EXPECT_EQ(round_to_preferred_number(0.0, 3), 0.0);
    EXPECT_EQ(round_to_preferred_number(4.9e-324, 3), 4.9e-324);
    EXPECT_TRUE(std::isinf(round_to_preferred_number(std::numeric_limits<double>::infinity(), 3)));
    EXPECT_TRUE(std::isnan(round_to_preferred_number(std::numeric_limits<double>::quiet_NaN(), 3)));
    EXPECT_TRUE(std::isfinite(round_to_preferred_number(DBL_MAX, 3)));
}

}  // namespace
}  // namespace k2210
