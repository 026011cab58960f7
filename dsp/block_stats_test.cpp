#include "dsp/block_stats.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

TEST(BlockStats, AddedSamplesAndBlockGiveTheSameResults) {
    BlockStats a;
    a.Init(0, 0, nullptr);
    EXPECT_EQ(a.Capacity(), 4096);
    EXPECT_EQ(a.Rms(), 0.0);  // empty window
    for (double x : {1.0, -3.0, 2.0}) a.Add(x);
    EXPECT_EQ(a.Peak(), 3);
    EXPECT_EQ(a.PeakToPeak(), 5);
    EXPECT_EQ(a.Mean(), 0);
    EXPECT_DOUBLE_EQ(a.Rms(), std::sqrt(14.0 / 3));
    EXPECT_DOUBLE_EQ(a.Crest(), 3 / std::sqrt(14.0 / 3));
    EXPECT_DOUBLE_EQ(a.Kurtosis(), (98.0 / 3) / ((14.0 / 3) * (14.0 / 3)));

    BlockStats b;
    double v[] = {1, -3, 2};
    b.SetBlock(v, 3);
    EXPECT_EQ(v[1], 81.0);  // the block now holds |v|^4
    EXPECT_EQ(b.Peak(), a.Peak());
    EXPECT_DOUBLE_EQ(b.Rms(), a.Rms());
    EXPECT_DOUBLE_EQ(b.MeanAbs(), 2.0);
    EXPECT_DOUBLE_EQ(b.Kurtosis(), a.Kurtosis());
}

TEST(BlockStats, AddBlockKeepsTheNamedSumsExactlyAsAddDoes) {
    std::vector<double> x(1001);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = std::sin(0.37 * static_cast<double>(i)) * (1.0 + 1e-3 * i);
    BlockStats plain;
    plain.Init(0, 0, nullptr);
    for (std::size_t i = 0; i < x.size(); i += 2) plain.Add(x[i]);
    struct Case {
        unsigned moments;
        double (BlockStats::*value)() const;
    };
    const Case cases[] = {{BlockStats::kSumSquares, &BlockStats::Rms},     {BlockStats::kMinMax, &BlockStats::Peak},
                          {BlockStats::kMinMax, &BlockStats::PeakToPeak}, {BlockStats::kSum, &BlockStats::Mean},
                          {BlockStats::kSumAbs, &BlockStats::MeanAbs},
                          {BlockStats::kSumSquares | BlockStats::kSumFourth, &BlockStats::Kurtosis},
                          {BlockStats::kSumSquares | BlockStats::kMinMax, &BlockStats::Crest}};
    for (const Case& c : cases) {
        BlockStats fast;
        fast.Init(0, 0, nullptr);
        fast.Add(x[0]);  // a window begun sample by sample, continued by blocks
        fast.AddBlock(x.data() + 2, 300, 2, c.moments);
        fast.AddBlock(x.data() + 602, 200, 2, c.moments);
        EXPECT_EQ(fast.Count(), plain.Count());
        EXPECT_EQ((fast.*c.value)(), (plain.*c.value)()) << c.moments;
    }
}

TEST(BlockStats, CapacityFromRateAndUnits) {
    BlockStats s;
    const int units = 3;
    s.Init(1000.0, 3.0, &units);
    EXPECT_EQ(s.SamplesPerUnit(), 333);
    EXPECT_EQ(s.Capacity(), 999);
    s.Init(1000.0, 0.0, &units);  // no finite quotient
    EXPECT_EQ(s.Capacity(), 4096);
}

TEST(RangeHelpers, ClampedRanges) {
    const double v[] = {1, -4, 2, 3};
    EXPECT_EQ(peak_of_range(v, 10, 20, 4, 0), 3);  // beyond the end: the last value only
    EXPECT_EQ(peak_of_range(v, 0, 3, 4, 1), 4);    // |-4 + 1| = 3 < |3 + 1| = 4
    EXPECT_EQ(peak_of_range(v, 3, 1, 4, 0), 0);    // empty range
    EXPECT_DOUBLE_EQ(rms_of_range(v, -5, 1, 4, 0), std::sqrt(17.0 / 2));
    EXPECT_DOUBLE_EQ(rms_of_range(v, 2, 9, 4, -2), std::sqrt(1.0 / 2));
    int i0 = 3, i1 = -1;
    EXPECT_EQ(energy_of_range(v, 4, &i0, &i1), 9);
    EXPECT_EQ(i0, 3);
    EXPECT_EQ(i1, 3);
    EXPECT_EQ(energy_of_range(v, 0, &i0, &i1), 0);
}

TEST(RangeHelpers, ArrayFunctions) {
    const double v[] = {1, 2, 3};
    auto s = split_rms(v, 3, 2);
    EXPECT_DOUBLE_EQ(s.first, std::sqrt(1.0 / 3));
    EXPECT_DOUBLE_EQ(s.second, std::sqrt(13.0 / 3));
    EXPECT_EQ(energy(v, 3), 14);
    EXPECT_DOUBLE_EQ(norm(v, 3), std::sqrt(14.0));
    EXPECT_EQ(mean(v, 3), 2);
    EXPECT_EQ(rms(v, 0), 0);
    const double u[] = {5, 1, 4};
    EXPECT_EQ(sorted_value(u, 3, 1), 4);
    EXPECT_EQ(sorted_value(u, 3, 3), DBL_MAX);
    EXPECT_EQ(line_index(2.5, 0, 1), 3);
    EXPECT_EQ(line_index(-2.5, 0, 1), -3);
    EXPECT_EQ(line_index(1, 0, 0), INT_MAX);
    EXPECT_EQ(points_needed(0.5, 3, 10), 21);
    EXPECT_EQ(points_needed(0.0, 3, 0), 3);
    EXPECT_EQ(max_over_block(1.0, 4194304, 2.0), 2.0);

    double w[] = {0, 9};
    log10_floored(w, 2);
    EXPECT_DOUBLE_EQ(w[0], -6);
    EXPECT_DOUBLE_EQ(w[1], std::log10(9.000001));
    double neg[] = {-1, 1};
    log10_floored(neg, 2);
    EXPECT_DOUBLE_EQ(neg[0], -6);
    EXPECT_DOUBLE_EQ(neg[1], std::log10(2.000001));
}

TEST(FlagDelay, DelaysByN) {
    FlagDelay d;
    d.Init(2);
    std::vector<int> out;
    for (int f : {1, 0, 0, 1, 0}) {
        std::uint8_t o = 9;
        d.Push(static_cast<std::uint8_t>(f), &o);
        out.push_back(o);
    }
    EXPECT_EQ(out, (std::vector<int>{0, 0, 1, 0, 0}));
    d.Init(INT_MAX);
    std::uint8_t o = 0;
    d.Push(1, &o);
    EXPECT_EQ(o, 1);
}

TEST(MedianFilter, UsesMaskOfTwoHPlusOne) {
    MedianFilter m(1);
    const double v[] = {3, 100, 4, 5};
    double out[4];
    ASSERT_TRUE(m.Apply(v, out, 4));
    EXPECT_EQ(out[1], 4);
    EXPECT_FALSE(m.Apply(v, out, 0));
}
