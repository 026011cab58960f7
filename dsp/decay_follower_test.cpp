#include "dsp/decay_follower.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(DecayFollower, HoldsPeaksAndDecaysWithTimeConstant) {
    DecayFollower d;
    const double fs = 10000;
    d.Init(fs);
    std::vector<double> v(200, 0.0);
    v[0] = 1.0;
    v[1] = -5.0;  // negative samples only decay
    d.StepArray(v.data(), 200);
    EXPECT_EQ(v[0], 1.0);
    EXPECT_NEAR(v[47], std::exp(-1.0), 1e-12);  // 4.7 ms
}
