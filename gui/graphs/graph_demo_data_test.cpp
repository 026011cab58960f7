// The computed buffers of the pictures hold what a reading would: a time signal's block
// minimum and maximum are those of its samples, also after a refill, so a stacked waveform
// scaled from them is drawn whole.
#include "gui/graphs/graph_demo_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace {

void expect_block_extremes(k2210::DataBuffer& b) {
    std::lock_guard g(b.GetLock());
    ASSERT_TRUE(b.HasMinMax());
    const double* v = b.GetArray(0);
    ASSERT_NE(v, nullptr);
    const auto [lo, hi] = std::minmax_element(v, v + b.GetValueCount());
    EXPECT_DOUBLE_EQ(b.GetMin(), *lo);
    EXPECT_DOUBLE_EQ(b.GetMax(), *hi);
    EXPECT_LT(b.GetMin(), -1.0);  // the signal swings about 2 g each way, not 0 to 1
    EXPECT_GT(b.GetMax(), 1.0);
}

TEST(DemoBuffers, ATimeSignalKnowsItsMinimumAndMaximumAlsoAfterARefill) {
    DemoBufferSpec spec;
    spec.type = 2;
    spec.count = 2048;
    auto b = make_demo_buffer(spec);
    ASSERT_NE(b, nullptr);
    expect_block_extremes(*b);
    refill_demo_buffer(*b, 0.37);
    expect_block_extremes(*b);
}

}  // namespace
