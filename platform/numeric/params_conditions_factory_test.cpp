#include "platform/numeric/params_conditions_factory.h"

#include <gtest/gtest.h>

#include "core/defs/definition_builders.h"

TEST(ParamsConditionsFactory, DefaultsAndUse) {
    const auto c = make_params_conditions();
    ASSERT_TRUE(c);
    EXPECT_EQ(c.use_count(), 1);
    EXPECT_EQ(c->mode, 0);
    EXPECT_EQ(c->ac_per_board, 4);
    EXPECT_EQ(c->paired_channels, 1);
    EXPECT_EQ(c->offers_user_value, 1);
    EXPECT_EQ(c->board_count, 1);
    EXPECT_EQ(c->configured_frequency_unit, k2210::units::Hz);
    EXPECT_NE(make_params_conditions(), c);  // a new record each time
    k2210::DataCellTypeParam d = k2210::make_overall_definition(0);
    EXPECT_TRUE(d.CheckParams(*c, nullptr));
}
