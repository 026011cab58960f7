// The combination check of a definition reads the input counts the board
// table writes when it learns how many inputs there are.
#include <gtest/gtest.h>

#include "core/defs/definition_builders.h"
#include "core/params/meas_limits.h"
#include "platform/settings/board_table.h"
#include "platform/settings/module_settings.h"

namespace {

TEST(InputCountCheck, ChannelLimitFollowsInitCnt) {
    reset_settings_records();
    Instrument table;
    table.InitCnt(1, 1);  // four AC inputs
    k2210::DataCellTypeParam d = k2210::make_overall_definition(0, 4);
    std::vector<k2210::ParamIssue> issues;
    k2210::ParamCheckContext context;
    context.issues = &issues;
    EXPECT_FALSE(d.CheckAgainstLimits(&context, &k2210::meas_limits()));
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].kind, 1);
    EXPECT_EQ(issues[0].code, 7);

    table.InitCnt(2, 2);  // eight
    issues.clear();
    EXPECT_TRUE(d.CheckAgainstLimits(&context, &k2210::meas_limits()));
    EXPECT_TRUE(issues.empty());
    table.InitCnt(1, 1);
    reset_settings_records();
}

}  // namespace
