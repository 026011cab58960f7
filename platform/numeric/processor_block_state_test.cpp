#include "platform/numeric/processor_block_state.h"

#include <gtest/gtest.h>

namespace {

TEST(ProcessorBlockState, TriggerDelayCountsBlocksAfterTheTrigger) {
    TriggerDelayState s;
    EXPECT_TRUE(s.Init(0, -50, 4));
    EXPECT_EQ(s.delay, 2);
    const BYTE none = 0, hit = 1;
    EXPECT_EQ(s.Update(&none), 0);
    EXPECT_EQ(s.Update(&hit), 0);   // trigger block: the delay starts
    EXPECT_EQ(s.Update(&none), 0);  // 1
    EXPECT_EQ(s.Update(&none), 0);  // 2
    EXPECT_EQ(s.Update(&none), 1);  // third block after the trigger
    EXPECT_EQ(s.Reset(), 0);
    EXPECT_EQ(s.Value(), 0);
    EXPECT_EQ(s.delay, 2);  // the delay stays configured

    TriggerDelayState direct;
    direct.Init(0, 30, 4);  // a positive percent is no delay
    EXPECT_EQ(direct.Update(nullptr), 0);
    EXPECT_EQ(direct.Update(&hit), 1);

    BYTE target = 5;
    latch_if_set(target, 0);
    EXPECT_EQ(target, 5);
    latch_if_set(target, 2);
    EXPECT_EQ(target, 2);
}

}  // namespace
