#include "core/num/spectrum_lines.h"

#include <gtest/gtest.h>

namespace k2210 {
namespace {

TEST(SpectrumLines, Table) {
    EXPECT_EQ(lines_to_samples(400), 1024);
    EXPECT_EQ(lines_to_samples(401), 2048);
    EXPECT_EQ(lines_to_samples(25), 64);
    EXPECT_EQ(lines_to_samples(4000000), 8388608);
    int lines = 0, samples = 0;
    EXPECT_FALSE(round_lines(4000000, &lines, &samples));
    EXPECT_EQ(lines, 3276800);
    EXPECT_EQ(samples, 8388608);
    EXPECT_TRUE(round_samples(1000, &lines, &samples));
    EXPECT_EQ(lines, 400);
    EXPECT_EQ(samples, 1024);
    EXPECT_TRUE(round_lines(3276800));
}

}  // namespace
}  // namespace k2210
