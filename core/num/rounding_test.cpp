#include "core/num/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace k2210 {
namespace {

TEST(Rounding, IntegersPowersOfTwoAndMultipliers) {
    EXPECT_EQ(round_to_int(-2.5), -3);
    EXPECT_EQ(round_to_int(2.4999), 2);
    EXPECT_EQ(round_to_int(2.5), 3);
    EXPECT_EQ(round_to_int(1e20), std::numeric_limits<int>::max());
    EXPECT_EQ(round_to_int(std::nan("")), 0);
    EXPECT_EQ(round_mul(3, 0.5), 2);
    EXPECT_EQ(fit_power_of_two(100, 1), 64);
    EXPECT_EQ(fit_power_of_two(5, 1), 4);
    EXPECT_EQ(fit_power_of_two(100000, 1), 4096);
    EXPECT_EQ(find_integer_multiplier(0.3f), 0);
    EXPECT_EQ(find_integer_multiplier(0.5f, 1, 20), 8);
}

}  // namespace
}  // namespace k2210
