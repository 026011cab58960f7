#include "dsp/chains/rate_converter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(RateConverter, DownUpAndSameRate) {
    const int n = 1536;
    std::vector<double> x(n);
    RateConverter down, up, same, bad;
    ASSERT_TRUE(down.Init(6144, 1024, x.data(), n));  // 3 then 2
    ASSERT_TRUE(up.Init(1024, 4096, x.data(), n));
    ASSERT_TRUE(same.Init(1024, 1024, x.data(), n));
    EXPECT_FALSE(bad.Init(1000, 300, x.data(), n));  // not a ratio of 2s and 3s
    EXPECT_TRUE(bad.Result().empty());
    for (int b = 0; b < 4; ++b) {
        for (int i = 0; i < n; ++i) x[i] = std::sin(2 * M_PI * 50.0 * (b * n + i) / 6144.0);
        down.Step();
    }
    std::vector<double> r = down.Result();
    ASSERT_EQ(r.size(), static_cast<std::size_t>(n / 6));
    double peak = 0;
    for (double v : r) peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 1.0, 0.01);  // 50 Hz passes a 1024 Hz rate's filters

    up.Step();
    EXPECT_EQ(up.Result().size(), static_cast<std::size_t>(4 * n));
    same.Step();
    EXPECT_EQ(same.Result(), x);
}
