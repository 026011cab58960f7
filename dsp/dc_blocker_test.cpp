#include "dsp/dc_blocker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(DcBlocker, RemovesTheMeanAndUsesTheRateClassPole) {
    for (double r : {32768.0, 65536.0, 196608.0}) EXPECT_NEAR(DcBlocker::PoleFor(r), std::exp(-2 * M_PI * 0.1 / r), 1e-14);
    std::vector<double> v(4096, 5.0);
    DcBlocker b;
    b.Init(v.data(), 4096, 1000.0);
    ASSERT_TRUE(b.Run());
    EXPECT_EQ(v[0], 5.0);  // the step passes, then decays
    // A step decays with the pole: y[n] = 5 a^n.
    EXPECT_NEAR(v[4095], 5 * std::pow(DcBlocker::PoleFor(1000.0), 4095), 1e-9);
    b.Free();
    EXPECT_FALSE(b.Run());
}
