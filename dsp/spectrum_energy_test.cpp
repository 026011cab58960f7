#include "dsp/spectrum_energy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

#include "dsp/block_stats.h"

TEST(SpectrumEnergy, BandsAroundAndHarmonics) {
    std::vector<double> v(20, 0.0);
    v[4] = 2;   // 4 Hz
    v[8] = 1;   // 8 Hz
    v[12] = 3;  // 12 Hz
    SpectrumEnergy se(v.data(), 20, 2.0, 0.0, 1.0);
    EXPECT_EQ(se.Total(), 7.0);
    EXPECT_EQ(se.Range(0, 8), 2.5);
    EXPECT_EQ(se.RangeHz(7.6, 100), 5.0);
    EXPECT_EQ(se.Around(4, 0), 2.0);  // the single line
    EXPECT_EQ(se.Harmonics(4, 1), 7.0);
    EXPECT_EQ(se.Around(-4, 1), 0.0);
    // A window wholly beyond the spectrum holds no energy (not the last line's).
    v[19] = 5;
    EXPECT_EQ(se.Around(30, 2), 0.0);
    double total, first, second, higher;
    se.HarmonicLevels(4, &total, &first, &second, &higher);
    EXPECT_EQ(first, 2.0);
    EXPECT_EQ(second, 0.5);
    EXPECT_EQ(higher, 4.5 + 12.5);  // 12 Hz and the 19 Hz line inside the window around 20 Hz
    EXPECT_DOUBLE_EQ(se.HarmonicRatio(4, 3), std::sqrt(5.0) / std::sqrt(2.0));
    EXPECT_EQ(se.HarmonicRatio(6, 3), DBL_MAX);  // nothing around 6 Hz
}

TEST(SpectrumEnergy, HarmonicsOfABandStartingAboveZero) {
    // Lines from 10 Hz in 1-Hz steps: for x = 4 the first harmonic tried is
    // k = 2 (8 Hz, below the band, skipped), then 12 Hz and 16 Hz.
    std::vector<double> v(10, 0.0);
    v[2] = 1;  // 12 Hz
    v[6] = 2;  // 16 Hz
    v[0] = 7;  // 10 Hz, not a harmonic of 4 Hz
    SpectrumEnergy se(v.data(), 10, 1.0, 10.0, 1.0);
    EXPECT_EQ(se.Harmonics(4, 0), 5.0);
}

// The harmonics summed one by one, as the definition reads.
double harmonics_by_walking(const std::vector<double>& v, double f0, double df, double x, int n) {
    double sum = 0.0;
    const int count = static_cast<int>(v.size());
    for (long long k = std::max(1LL, static_cast<long long>(f0 / x));; ++k) {
        const int i = line_index(static_cast<double>(k) * x, f0, df);
        if (i >= count) break;
        if (i < 0) continue;
        for (int j = std::max(0, i - n); j <= std::min(count - 1, i + n); ++j) sum += v[j] * v[j];
    }
    return sum;
}

TEST(SpectrumEnergy, HarmonicsOfATinyFrequencyAreCountedPerLine) {
    // Thousands of harmonics per line: the per-line count must agree with the walk.
    std::vector<double> v(50);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = 0.1 * static_cast<double>((i * 7) % 11);
    for (double x : {0.0137, 0.001, 0.25}) {
        for (int n : {0, 1, 3}) {
            const SpectrumEnergy se(v.data(), 50, 1.0, 0.3, 1.0);
            const double walked = harmonics_by_walking(v, 0.3, 1.0, x, n);
            EXPECT_NEAR(se.Harmonics(x, n), walked, 1e-9 * walked) << x << " " << n;
        }
    }

    // x = 1e-9 Hz on 1-Hz lines: 1e9 harmonics per line (half of that on
    // line 0). Walking them took minutes; the count is immediate.
    std::vector<double> ones(8, 1.0);
    const SpectrumEnergy se(ones.data(), 8, 1.0, 0.0, 1.0);
    EXPECT_NEAR(se.Harmonics(1e-9, 0), 7.5e9, 10.0);

    // f0 / x beyond every integer type: no conversion, no endless loop.
    const SpectrumEnergy far(ones.data(), 8, 1.0, 1e300, 1.0);
    EXPECT_EQ(far.Harmonics(1e-300, 2), 0.0);
    const SpectrumEnergy huge(ones.data(), 8, 1.0, 1e20, 1.0);
    EXPECT_TRUE(std::isfinite(huge.Harmonics(1.0, 1)));
    EXPECT_EQ(se.Harmonics(std::nan(""), 1), 0.0);
    const SpectrumEnergy nanStart(ones.data(), 8, 1.0, std::nan(""), 1.0);
    EXPECT_EQ(nanStart.Harmonics(1.0, 1), 0.0);
    const SpectrumEnergy infSpacing(ones.data(), 8, 1.0, 0.0, INFINITY);
    EXPECT_EQ(infSpacing.Harmonics(1.0, 1), 0.0);
    // A window reaching past INT_MAX lines is clamped, not overflowed.
    EXPECT_EQ(se.Harmonics(1.0, INT_MAX), 7.0 * 8.0);
    EXPECT_EQ(se.Around(3.0, INT_MAX), 8.0);
}

TEST(SynchStats, AllEnergyAtTheRunningSpeed) {
    std::vector<double> v(100, 0.0);
    v[10] = 3;
    SynchStats s;
    s.Compute(v.data(), 100, 3.0, 0.0, 1.0, 10.0, 25.0, 1.0, 2);
    EXPECT_TRUE(s.valid);
    EXPECT_DOUBLE_EQ(s.harmonicsPercent, 100);
    EXPECT_DOUBLE_EQ(s.belowPercent, 0);
    EXPECT_DOUBLE_EQ(s.restPercent, 0);
    EXPECT_DOUBLE_EQ(s.harmonicsRms, 3);
    EXPECT_DOUBLE_EQ(s.secondPercent, 0);
}

TEST(SynchStats, LowRunningSpeedAndNarrowing) {
    std::vector<double> v(100, 1.0);
    SynchStats s;
    s.Compute(v.data(), 100, 10.0, 0.0, 1.0, 3.0, 20.0, 1.0, 3);
    EXPECT_EQ(s.belowRms, DBL_MAX);
    EXPECT_EQ(s.harmonicsPercent, DBL_MAX);
    EXPECT_EQ(s.restRms, DBL_MAX);
    EXPECT_NE(s.secondRms, DBL_MAX);
    // fRun five lines up: n = 3 would let the windows around lines 5 and 10
    // touch, so it narrows to 2. Below: lines 0 .. 5 - 2 - 1; harmonics: 19
    // windows of 5 lines (the 20th harmonic is line 100, beyond the end).
    s.Compute(v.data(), 100, 10.0, 0.0, 1.0, 5.0, 0.0, 1.0, 3);
    EXPECT_DOUBLE_EQ(s.belowPercent, 3);
    EXPECT_DOUBLE_EQ(s.harmonicsPercent, 95);
    EXPECT_DOUBLE_EQ(s.restPercent, 2);
    EXPECT_DOUBLE_EQ(s.restRms, std::sqrt(2.0));
    EXPECT_EQ(s.secondRms, DBL_MAX);
}
