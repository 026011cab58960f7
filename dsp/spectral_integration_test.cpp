#include "dsp/spectral_integration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
ProcParams params(int order, double f0, double df, int sign = 0) {
    ProcParams p;
    p.order = order;
    p.f0 = f0;
    p.df = df;
    p.phaseSign = static_cast<std::uint8_t>(sign);
    return p;
}
constexpr double kTwoPi = 6.283185307179586;
}  // namespace

TEST(SpectralIntegration, AmplitudeByOrderFromZeroFrequency) {
    const double df = 2.0;
    const double w1 = kTwoPi * df;
    struct Case { int order; double line0; double line1; } cases[] = {
        {1, 0.0, 3.0 / w1}, {2, 0.0, 3.0 / (w1 * w1)}, {-1, 0.0, 3.0 * w1}, {-2, 0.0, 3.0 * w1 * w1},
        {0, 5.0, 3.0}, {3, 5.0, 3.0},  // no known order: copied
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        std::vector<double> v = {5.0, 3.0};
        auto proc = MakeAmplProc(params(c.order, 0.0, df));
        proc->Process(v.data(), v.data(), 2);  // in place
        EXPECT_EQ(v[0], c.line0);
        EXPECT_DOUBLE_EQ(v[1], c.line1);
    }
}

TEST(SpectralIntegration, NegativeFrequenciesNeverFlipTheSign) {
    // Lines at -2, -1, 0, 1 Hz of a two-sided zoom band.
    std::vector<double> src(4, 1.0), dst(4);
    MakeAmplProc(params(1, -2.0, 1.0))->Process(src.data(), dst.data(), 4);
    EXPECT_DOUBLE_EQ(dst[0], 1.0 / (2 * kTwoPi));
    EXPECT_GT(dst[1], 0.0);
    EXPECT_EQ(dst[2], 0.0);
    MakeAmplProc(params(-2, -2.0, 1.0))->Process(src.data(), dst.data(), 4);
    EXPECT_GT(dst[0], 0.0);
    MakeAmplProc(params(-1, -2.0, 1.0))->Process(src.data(), dst.data(), 4);
    EXPECT_GT(dst[0], 0.0);
}

TEST(SpectralIntegration, PhaseShiftTable) {
    struct Case { int order; int sign; double shift; } cases[] = {
        {-2, 1, -180}, {-1, 1, -90}, {1, 1, 90}, {2, 1, 180}, {3, 1, 0},
        {-2, 0, 180}, {-1, 0, 90}, {1, 0, -90}, {2, 0, -180}, {3, 0, 0},
    };
    for (const auto& c : cases) {
        double v = 170.0;
        MakePhaseProc(params(c.order, 0, 1, c.sign))->Process(&v, &v, 1);
        EXPECT_EQ(v, 170.0 + c.shift) << c.order << " " << c.sign;  // no wrapping: 260 stays 260
    }
    double v = 10.0, out = 0;
    MakePhaseProc(params(0, 0, 1))->Process(&v, &out, 1);
    EXPECT_EQ(out, 10.0);
}
