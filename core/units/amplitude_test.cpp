#include "core/units/amplitude.h"

#include <gtest/gtest.h>

#include "core/units/mcsa_units.h"

namespace k2210 {
namespace {

TEST(DetectionFactors, BothCodeSets) {
    EXPECT_EQ(detection_factor(3, 1), 1.4142135623730951);
    EXPECT_EQ(detection_factor(2, 2), 1.0);
    EXPECT_EQ(detection_factor(0, 1), 1.0);
    EXPECT_EQ(detection_factor_ex(0, 7), 2.828427124746190291);
    EXPECT_EQ(detection_factor_ex(6, 0), 0.7071067811865475);
    EXPECT_EQ(detection_factor_ex(7, 6), 0.5);
    EXPECT_EQ(detection_factor_ex(6, 7), 2.0);
    EXPECT_EQ(detection_factor_ex(7, 0), 0.35355339059327373);
    EXPECT_EQ(detection_factor_ex(0, 6), 1.4142135623730951);
    EXPECT_EQ(detection_factor_ex(7, 7), 1.0);
    EXPECT_EQ(detection_factor_ex(1, 0), 1.0);  // 1 is not of this set
    for (int c : {1, 2, 3, -1, -100}) EXPECT_TRUE(is_detection_code(c)) << c;
    for (int c : {0, 4, 6}) EXPECT_FALSE(is_detection_code(c)) << c;
}

TEST(DetectionFactors, McsaUnitLists) {
    const std::vector<Unit>& full = mcsa_unit_list(4);
    ASSERT_EQ(full.size(), 16u);
    EXPECT_EQ(full[1], Unit(23, 5));
    EXPECT_EQ(full[4], Unit(22, 2));
    EXPECT_EQ(full[15], Unit(117, kPrefixNone));
    EXPECT_EQ(mcsa_unit_list(6).size(), 16u);
    const std::vector<Unit>& part = mcsa_unit_list(9);
    ASSERT_EQ(part.size(), 11u);
    EXPECT_EQ(part[0], Unit(31, kPrefixNone));
    EXPECT_TRUE(mcsa_unit_list(3).empty());
    EXPECT_TRUE(mcsa_unit_list(10).empty());
}

}  // namespace
}  // namespace k2210
