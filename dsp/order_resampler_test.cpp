#include "dsp/order_resampler.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/source_dir.h"
#include "testsupport/temp_dir_test.h"

namespace {

constexpr double kFs = 65536.0;

// Feeds a signal sample by sample with pulses where the shaft angle passes a
// whole turn; answers the first non-zero answer and where it came.
struct Feeder {
    std::vector<double> x;
    std::vector<std::uint8_t> pulse;
    std::vector<int> pulseAt;
    int Run(OrderResampler& r, int* at = nullptr) {
        for (std::size_t i = 0; i < x.size(); ++i) {
            const bool p = pulse[i] != 0;
            const int a = r.Feed(&x[i], 1, p, p);
            if (a != 0) {
                if (at) *at = static_cast<int>(i);
                return a;
            }
        }
        return 0;
    }
};

// amplitude a at `order` of a shaft turning at f(t) = f0 + (f1 - f0) t / T.
Feeder shaft(double f0, double f1, double T, double seconds, double a, double order, double phaseDeg = 0.0) {
    Feeder s;
    const int n = static_cast<int>(seconds * kFs);
    double angle = 0.0, previous = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = i / kFs;
        if (i > 0) {
            const double tp = (i - 1) / kFs;
            const double fa = f0 + (f1 - f0) * std::min(tp, T) / T, fb = f0 + (f1 - f0) * std::min(t, T) / T;
            angle += 2.0 * M_PI * (fa + fb) * 0.5 / kFs;
        }
        s.x.push_back(a * std::cos(order * angle + phaseDeg * M_PI / 180.0));
        const bool p = i > 0 && std::floor(angle / (2.0 * M_PI)) != std::floor(previous / (2.0 * M_PI));
        s.pulse.push_back(p ? 1 : 0);
        if (p) s.pulseAt.push_back(i);
        previous = angle;
    }
    return s;
}

TEST(OrderResampler, ResampledLengthForPowersOfTwoAndOthers) {
    int lines = 0;
    EXPECT_EQ(OrderResampler::ResampledLength(4, 30, &lines), 128);
    EXPECT_EQ(lines, 50);
    EXPECT_EQ(OrderResampler::ResampledLength(3, 30, &lines), 96);
    EXPECT_EQ(lines, 37);
    EXPECT_EQ(OrderResampler::ResampledLength(4, 6553601, &lines), 0);
}

// R = 4 needing 30 lines: M = 128, 50 lines, 32 points per revolution.
TEST(OrderResampler, RecordLengthFollowsTheLinesNeeded) {
    OrderResampler r;
    // 30 lines up to fl at 4 revolutions: fl = 30 / 4 x rotation frequency.
    const double f = kFs / 2048.0;  // 32 Hz, 2048 samples per revolution
    ASSERT_TRUE(r.Init(kFs, static_cast<float>(7.5 * f + 1e-3), 4, 1.0, 0.0, 1.0, false, nullptr));
    Feeder s = shaft(f, f, 1.0, 0.3, 1.0, 1.0);
    EXPECT_EQ(s.Run(r), OrderResampler::kComplete);
    EXPECT_EQ(r.Length(), 128);
    EXPECT_EQ(r.LineCount(), 50);
    EXPECT_EQ(r.PointsPerRevolution(), 32);
    EXPECT_NEAR(r.MeanRotationFrequency(), f, f * 1e-3);
}

// A pure order-1 sine with R = 4: bin 4 holds its RMS value, with the phase
// of the cosine (conjugated with the reversed sign).
TEST(OrderResampler, PureOrderOneSineLandsOnBinR) {
    for (PhaseSign sign : {PhaseSign::Library, PhaseSign::Reversed}) {
        OrderResampler r;
        ASSERT_TRUE(r.Init(kFs, 3200.0f, 4, 1.0, 0.0, 1.0, false, nullptr));
        r.SetPhaseSign(sign);
        Feeder s = shaft(25.6, 25.6, 1.0, 0.5, 2.0, 1.0, 30.0);
        ASSERT_EQ(s.Run(r), OrderResampler::kComplete);
        const Ipp64fc v = r.OrderBin(4);
        EXPECT_NEAR(std::hypot(v.re, v.im), std::sqrt(2.0), std::sqrt(2.0) * 1e-4);
        // The record starts at a pulse: the phase is the cosine's own.
        EXPECT_NEAR(std::atan2(v.im, v.re) * 180.0 / M_PI, sign == PhaseSign::Library ? 30.0 : -30.0, 0.5);
        const Ipp64fc off = r.OrderBin(8);
        EXPECT_LT(std::hypot(off.re, off.im), 1e-3);
        const Ipp64fc beyond = r.OrderBin(r.UsableLines() + 1);
        EXPECT_EQ(beyond.re, DBL_MAX);
        EXPECT_EQ(beyond.im, DBL_MAX);
    }
}

// The complex spectrum holds the same RMS line as the Goertzel bin.
TEST(OrderResampler, ComplexSpectrumMatchesTheBin) {
    OrderResampler r;
    ASSERT_TRUE(r.Init(kFs, 3200.0f, 4, 2.0, 0.0, 1.0, true, nullptr));
    Feeder s = shaft(25.6, 25.6, 1.0, 0.5, 1.0, 2.0);
    ASSERT_EQ(s.Run(r), OrderResampler::kComplete);
    const double* z = r.Spectrum();
    EXPECT_NEAR(std::hypot(z[16], z[17]), 2.0 / std::sqrt(2.0), 1e-4);  // bin 8, amplitude factor 2
    const Ipp64fc v = r.OrderBin(8);
    EXPECT_NEAR(std::hypot(v.re, v.im), std::hypot(z[16], z[17]), 1e-9);
}

TEST(OrderResampler, TooShortAndTooLongRevolutions) {
    OrderResampler r;
    ASSERT_TRUE(r.Init(kFs, 3200.0f, 4, 1.0, 0.0, 5.0, false, nullptr));
    EXPECT_EQ(r.MinRevolutionSamples(), 21);
    // Pulses every 10 samples: the first too-short revolution answers at once.
    std::vector<double> x(100, 0.0);
    int answer = 0;
    for (int i = 0; i < 100 && answer == 0; ++i) {
        const bool p = i % 10 == 0;
        answer = r.Feed(&x[i], 1, p, p);
    }
    EXPECT_EQ(answer, OrderResampler::kTooFast);
    // After it, more than fs / 2 dropped samples before the next answer 2.
    // No pulses at all: beyond fs / 5 samples the speed is too low.
    r.RestartCollection();
    std::vector<double> y(20000, 0.0);
    EXPECT_EQ(r.Feed(y.data(), 13107, true, true), OrderResampler::kGoOn);
    EXPECT_EQ(r.Feed(y.data(), 10, false, false), OrderResampler::kTooSlow);
}

// A mean rotation frequency above fl / R leaves fewer than R usable lines.
TEST(OrderResampler, FastShaftGivesTooFewUsableLines) {
    OrderResampler r;
    ASSERT_TRUE(r.Init(kFs, 100.0f, 4, 1.0, 0.0, 1.0, false, nullptr));
    Feeder s = shaft(128.0, 128.0, 1.0, 0.5, 1.0, 1.0);
    EXPECT_EQ(s.Run(r), OrderResampler::kTooFast);
}

// A fixed speed needs no pulses.
TEST(OrderResampler, FixedSpeedClockMakesTheRevolutions) {
    OrderResampler r;
    ASSERT_TRUE(r.Init(kFs, 3200.0f, 4, 1.0, 25.6, 1.0, false, nullptr));
    EXPECT_TRUE(r.IsFixedSpeed());
    Feeder s = shaft(25.6, 25.6, 1.0, 0.5, 1.0, 1.0);
    std::fill(s.pulse.begin(), s.pulse.end(), 0);
    ASSERT_EQ(s.Run(r), OrderResampler::kComplete);
    const Ipp64fc v = r.OrderBin(4);
    EXPECT_NEAR(std::hypot(v.re, v.im), 1.0 / std::sqrt(2.0), 2e-3);
}

// An external speed drives the pulse clock; a new set-up keeps the source
// bound and takes its value again even when it has not changed.
TEST(OrderResampler, SpeedSourceSurvivesANewSetUp) {
    OrderResampler r;
    const double speed = 25.6;
    r.SetSpeedSource(&speed);
    Feeder s = shaft(25.6, 25.6, 1.0, 0.5, 1.0, 1.0);
    std::fill(s.pulse.begin(), s.pulse.end(), 0);
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(r.Init(kFs, 3200.0f, 4, 1.0, 0.0, 1.0, false, nullptr));
        ASSERT_EQ(s.Run(r), OrderResampler::kComplete) << run;
        EXPECT_TRUE(r.IsFixedSpeed()) << run;
        const Ipp64fc v = r.OrderBin(4);
        EXPECT_NEAR(std::hypot(v.re, v.im), 1.0 / std::sqrt(2.0), 2e-3) << run;
    }
}

// A run-up from 20 to 30 Hz within the record: order 1 within 0.5 % of an
// independent numpy resampling on the integrated shaft angle.
class OrderResamplerNumpy : public testsupport::TempDirTest {};

TEST_F(OrderResamplerNumpy, RunUpMatchesTheReference) {
    if (std::system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 with numpy is not installed";
    const std::filesystem::path tool = testsupport::source_dir() / "dsp/testdata/order_reference.py";
    ASSERT_TRUE(std::filesystem::exists(tool)) << tool;
    const double T = 0.26;
    Feeder s = shaft(20.0, 30.0, T, 0.4, 1.0, 1.0);
    OrderResampler r;
    ASSERT_TRUE(r.Init(kFs, 3200.0f, 4, 1.0, 0.0, 1.0, false, nullptr));
    int at = -1;
    ASSERT_EQ(s.Run(r, &at), OrderResampler::kComplete);
    // The record's revolutions 1..4: from the 2nd pulse to the 6th.
    ASSERT_GE(s.pulseAt.size(), 7u);
    ASSERT_EQ(at, s.pulseAt[6]);  // the pulse that ends segment R + 1
    const Ipp64fc v = r.OrderBin(4);
    const double ours = std::hypot(v.re, v.im);
    {
        std::ofstream f(N("runup.txt"));
        f << kFs << ' ' << 20.0 << ' ' << 30.0 << ' ' << T << ' ' << s.pulseAt[1] << ' ' << s.pulseAt[5] << ' '
          << r.Length() << ' ' << 4 << '\n';
        f.precision(17);
        for (double x : s.x) f << x << '\n';
    }
    const std::string command = "/usr/bin/python3 '" + tool.string() + "' '" + N("runup.txt").string() + "'";
    std::FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, p) != nullptr;
    ASSERT_EQ(::pclose(p), 0);
    ASSERT_TRUE(read);
    const double reference = std::atof(line);
    EXPECT_NEAR(ours, reference, reference * 0.005);
    EXPECT_NEAR(ours, 1.0 / std::sqrt(2.0), 0.01);
}

}  // namespace
