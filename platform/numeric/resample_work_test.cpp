#include "platform/numeric/resample_work.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

TEST(ResampleWork, DecimationAndInterpolationSetUpTheOutputBlock) {
    ResampleBlock in;
    in.count = 1000;
    in.rate = 1000.0;
    in.interval_numerator = 1;
    in.interval_denominator = 1000;
    ResampleWork d;
    ASSERT_TRUE(d.SetupDecimation(in, 4));
    EXPECT_EQ(d.output_count, 250);
    EXPECT_EQ(d.output.size(), 250u);
    EXPECT_EQ(d.block.rate, 250.0);
    EXPECT_EQ(d.block.interval_denominator, 250);
    EXPECT_EQ(d.block.interval_numerator, 1);
    // A factor that does not divide the denominator multiplies the numerator.
    ASSERT_TRUE(d.SetupDecimation(in, 3));
    EXPECT_EQ(d.block.interval_numerator, 3);
    EXPECT_EQ(d.block.interval_denominator, 1000);
    EXPECT_NEAR(d.block.rate, 333.333, 1e-3);
    in.use_alternate_rate = true;
    in.alternate_rate = 90.0;
    ASSERT_TRUE(d.SetupDecimation(in, 3));
    EXPECT_EQ(d.block.alternate_rate, 30.0);
    EXPECT_EQ(d.block.rate, 1000.0);
    EXPECT_FALSE(d.SetupDecimation(in, 0));
    EXPECT_FALSE(d.allocated);

    ResampleBlock small;
    small.count = 3;
    small.rate = 10.0;
    small.interval_numerator = 1;
    small.interval_denominator = 10;
    ResampleWork up;
    ASSERT_TRUE(up.SetupInterpolation(small, 2));
    EXPECT_EQ(up.output_count, 6);
    EXPECT_EQ(up.block.rate, 20.0);
    EXPECT_EQ(up.block.interval_numerator, 1);
    EXPECT_EQ(up.block.interval_denominator, 20);
    const double samples[3] = {1.0, -2.0, 3.0};
    ASSERT_TRUE(up.RunInterpolation(samples, 3));
    EXPECT_EQ(up.output, (std::vector<double>{2.0, 0.0, -4.0, 0.0, 6.0, 0.0}));
    EXPECT_FALSE(up.RunInterpolation(samples, 4));  // would overrun the output
    EXPECT_FALSE(up.SetupInterpolation(small, INT_MAX));
}

}  // namespace
