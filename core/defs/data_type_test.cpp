#include "core/defs/data_type.h"

#include <gtest/gtest.h>

#include <string>

namespace k2210 {
namespace {

TEST(DataTypeCodes, PredicatesAtTheirEdges) {
    EXPECT_FALSE(allows_density(0));
    EXPECT_FALSE(allows_density(54));
    EXPECT_TRUE(allows_density(53));
    EXPECT_FALSE(allows_min_max(3));
    EXPECT_TRUE(allows_min_max(54));
    EXPECT_TRUE(is_ac_type(0));
    EXPECT_TRUE(is_ac_type(99));
    for (int c : {6, 15, 16, 18, 26}) EXPECT_FALSE(is_ac_type(c)) << c;
    EXPECT_TRUE(has_selectable_unit(52));
    EXPECT_FALSE(has_selectable_unit(6));
    EXPECT_TRUE(is_order_based_type(29));
    EXPECT_FALSE(supports_speed_control(4));
}

TEST(DataTypeCodes, Keywords) {
    EXPECT_EQ(std::string(data_type_keyword(1)), "stat");
    EXPECT_EQ(std::string(data_type_keyword(21)), "L");
    EXPECT_EQ(std::string(data_type_keyword(35)), "minmax_d");
    EXPECT_EQ(std::string(data_type_keyword(54)), "vfd_bearing_spec");
    EXPECT_EQ(data_type_keyword(26), nullptr);
    EXPECT_EQ(data_type_keyword(40), nullptr);
    EXPECT_EQ(data_type_keyword(55), nullptr);
    EXPECT_EQ(data_type_keyword(-3), nullptr);
}

}  // namespace
}  // namespace k2210
