#include "dsp/spectrum_energy.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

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

TEST(EnergyShares, AllEnergyAtTheRunningSpeed) {
    std::vector<double> v(100, 0.0);
    v[10] = 3;
    EnergyShares s;
    s.Compute(v.data(), 100, 3.0, 0.0, 1.0, 10.0, 25.0, 1.0, 2);
    EXPECT_TRUE(s.valid);
    EXPECT_DOUBLE_EQ(s.harmonicsPercent, 100);
    EXPECT_DOUBLE_EQ(s.belowPercent, 0);
    EXPECT_DOUBLE_EQ(s.restPercent, 0);
    EXPECT_DOUBLE_EQ(s.harmonicsRms, 3);
    EXPECT_DOUBLE_EQ(s.secondPercent, 0);
}

TEST(EnergyShares, LowRunningSpeedAndNarrowing) {
    std::vector<double> v(100, 1.0);
    EnergyShares s;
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
