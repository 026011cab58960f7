#include "core/num/multiplier_choices.h"

#include <gtest/gtest.h>

#include "core/num/value_or_default.h"

namespace k2210 {
namespace {

TEST(MultiplierChoices, PowersOfTwoOrTheDecadeSteps) {
    using V = std::vector<std::int32_t>;
    EXPECT_EQ(multiplier_choices(4.0f / 3.0f, {1, 40}), (V{3, 6, 15, 30}));  // i = 3
    EXPECT_EQ(multiplier_choices(1.0f, {1, 40}), (V{4, 8, 16, 32}));         // i = 4
    EXPECT_EQ(multiplier_choices(1.0f, {4, 100000}),
              (V{4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536}));
    EXPECT_EQ(multiplier_choices(0.2f, {1, 1000}), (V{20, 40, 100, 200}));
    EXPECT_EQ(multiplier_choices(5.0f / 3.0f, {1, 1000}), (V{3, 6, 15, 30, 300}));
    // No multiplier within the range: the high bound itself, when it is one.
    EXPECT_EQ(multiplier_choices(0.001f, {1, 10}), (V{10}));
    // i below 1 is no multiplier: nothing, and no endless doubling of 0.
    EXPECT_TRUE(multiplier_choices(0.3f, {0, 0}).empty());
    EXPECT_TRUE(multiplier_choices(0.3f, {-5, -1}).empty());
}

TEST(MultiplierChoices, SmallNumericTests) {
    for (std::uint32_t n : {0u, 1u, 2u, 4u, 0x80000000u}) EXPECT_TRUE(is_power_of_two(n)) << n;
    for (std::uint32_t n : {3u, 6u, 0xFFFFFFFFu}) EXPECT_FALSE(is_power_of_two(n)) << n;
    ValueWithDefault v{5.0, 2.0};
    value_or_default(v, 3.0);
    EXPECT_EQ(v.value, 3.0);
    value_or_default(v, 0.0);
    EXPECT_EQ(v.value, 2.0);
    v.value = 9.0;
    value_or_default(v, -0.0);
    EXPECT_EQ(v.value, 2.0);
}

}  // namespace
}  // namespace k2210
