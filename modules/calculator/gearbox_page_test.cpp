#include "modules/calculator/gearbox_page.h"

#include <gtest/gtest.h>

namespace {

TEST(GearFormulas, EachStageGivesItsMeshAndOutputAndNeedsPositiveInputs) {
    calculator::GearStageResult s;
    ASSERT_TRUE(calculator::gear_stage(1500, 20, 60, s));
    EXPECT_DOUBLE_EQ(s.mesh, 30000);
    EXPECT_DOUBLE_EQ(s.output, 500);
    ASSERT_TRUE(calculator::gear_stage(s.output, 15, 45, s));
    EXPECT_DOUBLE_EQ(s.mesh, 7500);
    EXPECT_NEAR(s.output, 166.667, 0.001);
    const calculator::GearStageResult kept = s;
    EXPECT_FALSE(calculator::gear_stage(0, 15, 45, s));
    EXPECT_FALSE(calculator::gear_stage(100, 0, 45, s));
    EXPECT_FALSE(calculator::gear_stage(100, 15, -1, s));
    EXPECT_DOUBLE_EQ(s.mesh, kept.mesh);
}

TEST(GearFormulas, TheOutputPrecisionCountsTheTypedDigitsButIsAtLeastThree) {
    EXPECT_EQ(calculator::gear_output_digits(L"1500.25"), 6);
    EXPECT_EQ(calculator::gear_output_digits(L"50"), 3);
    EXPECT_EQ(calculator::gear_output_digits(L""), 3);
    EXPECT_EQ(calculator::gear_output_digits(L"1.23456789"), 9);
}

}  // namespace
