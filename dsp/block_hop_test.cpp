#include "dsp/block_hop.h"

#include <gtest/gtest.h>

TEST(BlockHop, ReadyEveryNthBlock) {
    BlockHop h;
    HopSettings s;
    ASSERT_TRUE(s.Init(3, 128));
    h.Init(s);
    EXPECT_TRUE(h.Ready());
    std::vector<bool> ready;
    for (int i = 0; i < 6; ++i) {
        h.Step();
        ready.push_back(h.Ready());
    }
    EXPECT_EQ(ready, (std::vector<bool>{false, false, true, false, false, true}));
    EXPECT_EQ(h.Total(), 256);
    EXPECT_EQ(h.Blocks(), 2);
}
