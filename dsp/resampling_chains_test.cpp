#include "dsp/resampling_chains.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(ResamplingChains, LengthHelpers) {
    int out = 0;
    EXPECT_TRUE(halved_length(1024, 3, &out));
    EXPECT_EQ(out, 128);
    EXPECT_FALSE(halved_length(1000, 4, &out));  // 125 is odd
    EXPECT_FALSE(halved_length(0, 1, &out));
    EXPECT_TRUE(doubled_length(125, 3, &out));
    EXPECT_EQ(out, 1000);
    EXPECT_FALSE(doubled_length(1 << 30, 2, &out));
    EXPECT_FALSE(doubled_length(5, -1, &out));
}

TEST(ResamplingChains, NoStagesCopiesOnlyWhenLengthsAgree) {
    HalvingChain h;
    DoublingChain d;
    h.Init(0);
    d.Init(0);
    std::vector<double> x = {1, 2, 3, 4}, y(4);
    EXPECT_TRUE(h.Process(x.data(), 4, y.data(), 4));
    EXPECT_EQ(y, x);
    EXPECT_FALSE(h.Process(x.data(), 4, y.data(), 2));
    EXPECT_TRUE(d.Process(x.data(), 4, y.data(), 4));
}

TEST(ResamplingChains, BlocksJoinAndToneKeepsItsAmplitude) {
    const int s = 2, n = 512;
    std::vector<double> x(2 * n);
    for (int i = 0; i < 2 * n; ++i) x[i] = std::sin(2 * M_PI * 0.01 * i);
    HalvingChain whole, parts;
    whole.Init(s);
    parts.Init(s);
    std::vector<double> a(2 * n), b(2 * n);
    ASSERT_TRUE(whole.Process(x.data(), 2 * n, a.data(), 2 * n / 4));
    ASSERT_TRUE(parts.Process(x.data(), n, b.data(), n / 4));
    ASSERT_TRUE(parts.Process(x.data() + n, n, b.data() + n / 4, n / 4));
    for (int i = 0; i < 2 * n / 4; ++i) EXPECT_NEAR(a[i], b[i], 1e-14) << i;
    // Past the filters' settling the low tone passes with its amplitude (DC gain 1).
    double peak = 0;
    for (int i = 100; i < 2 * n / 4; ++i) peak = std::max(peak, std::fabs(a[i]));
    EXPECT_NEAR(peak, 1.0, 0.01);
    EXPECT_FALSE(whole.Process(x.data(), 6, a.data(), 1));  // 6 -> 3 is odd at the second stage

    DoublingChain up;
    up.Init(s);
    std::vector<double> u(4 * n);
    ASSERT_TRUE(up.Process(x.data(), n, u.data(), 4 * n));
    peak = 0;
    for (int i = 400; i < 4 * n; ++i) peak = std::max(peak, std::fabs(u[i]));
    EXPECT_NEAR(peak, 1.0, 0.01);
    EXPECT_FALSE(up.Process(x.data(), n, u.data(), 2 * n));  // the second stage would exceed it
}
