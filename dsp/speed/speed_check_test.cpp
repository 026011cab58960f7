#include "dsp/speed/speed_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// A 24.6 Hz line found step by step: nothing before the first full window,
// then the line within the resolution; the window sets the check's time.
TEST(SpeedCheck, FindsTheLineAfterOneWindow) {
    SpeedDetectionParams p;
    p.expectedHz = 25.0;
    p.tolerancePercent = 10;
    p.resolutionHz = 0.5;
    const double rate = 4096.0;
    SpeedCheck check(p, rate, 2);
    EXPECT_EQ(check.Channel(), 2);
    EXPECT_EQ(check.WindowLength(), 8192);
    EXPECT_DOUBLE_EQ(check.WindowSeconds(), 2.0);
    const int step = 1024;
    std::vector<double> x(step);
    double speed = -1.0;
    int n = 0;
    for (int s = 0; s < 8; ++s) {
        for (int i = 0; i < step; ++i, ++n) x[i] = std::sin(2 * M_PI * 24.6 * n / rate);
        speed = check.Compute(x.data(), step);
        if (s < 7) {
            EXPECT_EQ(speed, 0.0) << s;
        }
    }
    EXPECT_NEAR(speed, 24.6, 0.05);
    check.Reset();
    EXPECT_EQ(check.Compute(x.data(), step), 0.0);
}
