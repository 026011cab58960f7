#include "modules/calculator/belt_page.h"

#include <gtest/gtest.h>

namespace {

TEST(BeltFormulas, TheLengthRoundTwoSheavesAndTheBeltFrequency) {
    double length = 0;
    ASSERT_TRUE(calculator::belt_length_from_centres(500, 100, 250, length));
    EXPECT_NEAR(length, 1561.05, 0.005);
    double swapped = 0;
    ASSERT_TRUE(calculator::belt_length_from_centres(500, 250, 100, swapped));
    EXPECT_DOUBLE_EQ(swapped, length);
    EXPECT_NEAR(calculator::belt_frequency(100, 1500, length), 301.87, 0.005);
    // Equal sheaves: two straight runs and one circumference.
    ASSERT_TRUE(calculator::belt_length_from_centres(200, 50, 50, length));
    EXPECT_NEAR(length, 400 + 3.14159265358979 * 50, 1e-9);
}

TEST(BeltFormulas, SheavesTooFarApartInSizeForTheDistanceCannotBeWrapped) {
    double length = -1;
    EXPECT_FALSE(calculator::belt_length_from_centres(50, 100, 250, length));  // 150 > 2 x 50
    EXPECT_EQ(length, -1);
    EXPECT_TRUE(calculator::belt_length_from_centres(75, 100, 250, length));  // the limit itself
    EXPECT_FALSE(calculator::belt_length_from_centres(0, 100, 250, length));
    EXPECT_FALSE(calculator::belt_length_from_centres(0, 100, 100, length));  // 0 / 0
}

}  // namespace
