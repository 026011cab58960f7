#include "measure/engine/ultrasound_block_processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/units/no_value.h"
#include "testsupport/source_dir.h"

namespace {

std::wstring coef_folder() {
    return testsupport::coef_dir().wstring();
}

// Amplitude of the frequency in the samples (one DFT line).
double amplitude_at(const std::vector<double>& v, double f, double fs) {
    double re = 0.0, im = 0.0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double p = 2.0 * M_PI * f * static_cast<double>(i) / fs;
        re += v[i] * std::cos(p);
        im += v[i] * std::sin(p);
    }
    return 2.0 * std::hypot(re, im) / static_cast<double>(v.size());
}

// The first block only settles the filters: the periods and the hand-overs count from the second.
TEST(UltrasoundBlockProcessor, FortyKilohertzGivesALevelEveryTwelfthBlockAndFiveKilohertzAudio) {
    const double fs = 196608.0;
    const int n = 4096;
    std::vector<double> input(n);
    UltrasoundBlockProcessor p(input.data(), n, fs, coef_folder());
    ASSERT_TRUE(p.FiltersValid());
    EXPECT_EQ(p.Period(), 12u);
    EXPECT_EQ(p.SettleBlocks(), 1);
    UltrasoundValues values;
    std::vector<int> published, bandHandOvers;
    long sample = 0;
    double firstShifted = 1.0;
    for (int block = 1; block <= 37; ++block) {
        for (double& x : input) x = std::sin(2.0 * M_PI * 40000.0 * static_cast<double>(sample++) / fs);
        values.level = -1.0;
        values.band.clear();
        p.ProcessBlock(values);
        if (block == 1) firstShifted = p.AudioBlock()[0];
        if (values.level != -1.0) published.push_back(block);
        if (!values.band.empty()) {
            bandHandOvers.push_back(block);
            EXPECT_EQ(values.band.size(), 65536u);
        }
    }
    EXPECT_EQ(published, (std::vector<int>{13, 25, 37}));
    EXPECT_EQ(bandHandOvers, (std::vector<int>{17, 33}));
    EXPECT_EQ(firstShifted, 0.0);  // the oscillator starts at phase 0
    // A steady sine: the level is its peak within 0.5 % (the band is flat at 40 kHz),
    // the shock factor sqrt(2).
    EXPECT_NEAR(values.level, 1.0, 0.005);
    EXPECT_NEAR(values.shockFactor, std::sqrt(2.0), 0.01);

    // The shifted signal's audible part is the 5 kHz difference tone.
    ASSERT_EQ(values.shifted.size(), 65536u);
    double best = 0.0, bestF = 0.0;
    for (double f = 500.0; f <= 20000.0; f += 500.0) {
        const double a = amplitude_at(values.shifted, f, fs);
        if (a > best) best = a, bestF = f;
    }
    EXPECT_EQ(bestF, 5000.0);
    EXPECT_NEAR(best, 0.5, 0.1);
}

TEST(UltrasoundBlockProcessor, PeriodsOfOtherBlockLengths) {
    // Longer than fs / 8: every block after the settling one publishes its own peak and peak / rms.
    {
        std::vector<double> input(32768);
        UltrasoundBlockProcessor p(input.data(), 32768, 196608.0, coef_folder());
        EXPECT_LE(p.Period(), 1u);
        UltrasoundValues values;
        long sample = 0;
        for (int block = 0; block < 3; ++block) {
            for (double& x : input)
                x = (block + 1) * std::sin(2.0 * M_PI * 40000.0 * static_cast<double>(sample++) / 196608.0);
            values.level = -1.0;
            p.ProcessBlock(values);
            EXPECT_EQ(values.level != -1.0, block > 0) << block;
        }
        EXPECT_NEAR(values.level, 3.0, 0.4);
    }
    // n = 3000: N = 16, the band store hands over 66000 samples 22 blocks after the settling one.
    {
        std::vector<double> input(3000, 0.0);
        UltrasoundBlockProcessor p(input.data(), 3000, 196608.0, coef_folder());
        EXPECT_EQ(p.Period(), 16u);
        UltrasoundValues values;
        int handOver = 0;
        for (int block = 1; block <= 23 && handOver == 0; ++block) {
            p.ProcessBlock(values);
            if (!values.band.empty()) handOver = block;
        }
        EXPECT_EQ(handOver, 23);
        EXPECT_EQ(values.band.size(), 66000u);
    }
}

// A sine that starts at the first sample, as the band does when a run starts: the filters'
// start-up (some 6 % over the peak) shows neither in the first level and shock factor nor in
// the first band samples handed over. Short blocks take several blocks to settle.
TEST(UltrasoundBlockProcessor, FirstReadingsArePastTheFiltersStartUp) {
    const double fs = 196608.0, amplitude = 0.7071;
    struct Case {
        int n;
        double phase;
        int settleBlocks;
    };
    for (const Case& c : {Case{4096, 0.3, 1}, Case{4096, M_PI / 2.0, 1}, Case{256, 0.3, 4}}) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << " phase " << c.phase);
        std::vector<double> input(static_cast<std::size_t>(c.n));
        UltrasoundBlockProcessor p(input.data(), c.n, fs, coef_folder());
        EXPECT_EQ(p.SettleBlocks(), c.settleBlocks);
        UltrasoundValues values;
        long sample = 0;
        bool levelSeen = false;
        while (values.band.empty()) {
            for (double& x : input) x = amplitude * std::sin(2.0 * M_PI * 40000.0 * static_cast<double>(sample++) / fs + c.phase);
            p.ProcessBlock(values);
            if (values.level != 0.0 && !levelSeen) {
                levelSeen = true;
                EXPECT_NEAR(values.level, amplitude, 0.005 * amplitude);
                EXPECT_NEAR(values.shockFactor, std::sqrt(2.0), 0.01);
            }
        }
        EXPECT_TRUE(levelSeen);
        double peak = 0.0, squares = 0.0;
        for (double v : values.band) peak = std::max(peak, std::fabs(v)), squares += v * v;
        const double rms = std::sqrt(squares / static_cast<double>(values.band.size()));
        EXPECT_NEAR(peak, amplitude, 0.005 * amplitude);
        EXPECT_NEAR(peak / rms, std::sqrt(2.0), 0.01);
    }
}

TEST(UltrasoundBlockProcessor, SilentBandPublishesNoShockFactor) {
    std::vector<double> input(4096, 0.0);
    UltrasoundBlockProcessor p(input.data(), 4096, 196608.0, coef_folder());
    UltrasoundValues values;
    for (int block = 0; block < 13; ++block) p.ProcessBlock(values);
    EXPECT_EQ(values.level, 0.0);
    EXPECT_TRUE(k2210::is_no_value(values.shockFactor));
}

}  // namespace
