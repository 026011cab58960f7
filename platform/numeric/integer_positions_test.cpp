#include "platform/numeric/integer_positions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

TEST(IntegerPositions, RoundingAndPercentOfLength) {
    EXPECT_EQ(clamp_round(2.5), 3);
    EXPECT_EQ(clamp_round(-2.5), -3);
    EXPECT_EQ(clamp_round(2.49), 2);
    EXPECT_EQ(clamp_round(1e9), 10000);
    EXPECT_EQ(clamp_round(-1e9), -10000);
    EXPECT_EQ(clamp_round(NAN), 0);
    EXPECT_EQ(clamp_round(INFINITY), 10000);

    struct Case {
        int percent, length, plain, signed_result;
    };
    const Case cases[] = {
        {50, 10, 5, 5},  {100, 10, 9, 9},  {0, 10, 0, 0},  {-20, 10, 0, -2},
        {30, 0, 0, 0},   {INT_MAX, 1000, 999, 999},  {INT_MIN, 10, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(percent_of_length(c.percent, c.length), c.plain) << c.percent << " " << c.length;
        EXPECT_EQ(signed_percent_of_length(c.percent, c.length), c.signed_result) << c.percent << " " << c.length;
    }
}

}  // namespace
