#include "dsp/chains/vorn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "dsp/chains/channel_chain.h"
#include "testsupport/source_dir.h"

namespace {

using SignalAnalysis::Stage;

// A stage over an array the test fills.
struct Source : Stage {
    Source(int rate, int n) : data(n) {
        window.fsc = rate;
        window.f2 = static_cast<float>(rate);
        buffer = data.data();
        length = capacity = n;
        ready = true;
    }
    std::vector<double> data;
};

TEST(VornBranch, EnvelopeFollowsPositivePeaksAndDecaysWithTimeConstant) {
    const int rate = 65536, n = 4096;
    Source src(rate, n);
    SignalAnalysis::VornBranch branch;
    ASSERT_TRUE(branch.Init(nullptr, &src));
    EXPECT_TRUE(branch.window.demodulation);
    EXPECT_EQ(branch.window.vornFs, rate);
    EXPECT_EQ(branch.window.vornF2, 65536.0f);
    src.data.assign(n, 0.0);
    src.data[0] = 1.0;
    branch.Step();
    // 4.7 ms after the pulse the envelope is 1/e.
    const int steps = static_cast<int>(std::lround(0.0047 * rate));
    EXPECT_EQ(branch.Output()[0], 1.0);
    EXPECT_NEAR(branch.Output()[steps], std::exp(-1.0), 1e-4);

    SignalAnalysis::VornBranch negative;
    negative.Init(nullptr, &src);
    src.data.assign(n, -3.0);
    negative.Step();
    for (int i = 0; i < n; ++i) ASSERT_EQ(negative.Output()[i], 0.0);
}

TEST(VornProcessor, PairsKeepTheOrderOfMinimumAndMaximum) {
    Source src(65536, 16);
    SignalAnalysis::VornProcessor p;
    ASSERT_TRUE(p.Init(&src, 4));
    EXPECT_EQ(p.window.divider, 4);
    EXPECT_EQ(p.ratioNum, 4);
    // Window 1: minimum at sample 2, maximum at 6; window 2: maximum at 1, minimum at 5.
    src.data = {0, 0, -5, 0, 0, 0, 7, 0, /**/ 0, 9, 0, 0, 0, -2, 0, 0};
    p.Step();
    ASSERT_EQ(p.Length(), 4);
    EXPECT_EQ(std::vector<double>(p.Output(), p.Output() + 4), (std::vector<double>{-5, 7, 9, -2}));
    src.data.assign(16, 3.0);
    p.Step();
    EXPECT_EQ(std::vector<double>(p.Output(), p.Output() + 4), (std::vector<double>{3, 3, 3, 3}));
}

TEST(VornProcessor, WindowsSpanningBlocksNeverOverrun) {
    Source src(65536, 6);  // not a multiple of the window of 4
    SignalAnalysis::VornProcessor p;
    ASSERT_TRUE(p.Init(&src, 2));
    int total = 0;
    for (int b = 0; b < 10; ++b) {
        for (int i = 0; i < 6; ++i) src.data[i] = b * 6 + i;
        p.Step();
        ASSERT_LE(p.Length(), p.capacity);
        total += p.Length();
        for (int i = 0; i + 1 < p.Length(); i += 2) ASSERT_LT(p.Output()[i], p.Output()[i + 1]);  // rising ramp
    }
    EXPECT_EQ(total, 60 / 4 * 2);
}

SignalAnalysis::ModuleContext source_context() {
    SignalAnalysis::ModuleContext c;
    c.coefFolder = testsupport::coef_dir().wstring();
    c.singleIntegration = 1000.0f;
    return c;
}

TEST(VornBranch, ChainBuildsTheDemodulationPathAndSharesTheBranch) {
    const SignalAnalysis::ModuleContext ctx = source_context();
    std::vector<double> block(8192);
    SignalAnalysis::ChannelChain chain;
    chain.Init(&ctx, 65536, 0, block.data(), 8192);
    ChannelRequest r;
    r.fsc = 65536;
    r.f1 = 500;
    r.demodulation = 1;
    r.vornFs = 2048;
    r.vornF1 = 2;
    r.vornF2 = 400;
    Stage* s = chain.GetSignal(r);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->window.demodulation);
    EXPECT_EQ(s->window.vornFs, 2048);
    EXPECT_EQ(s->window.vornF2, 400.0f);
    EXPECT_EQ(s->Length(), 256);
    ASSERT_EQ(chain.Branches().size(), 1u);
    EXPECT_EQ(chain.Branches()[0]->input, chain.Highpasses()[0].get());
    EXPECT_EQ(chain.Branches()[0]->Highpasses().size(), 1u);
    EXPECT_EQ(chain.Branches()[0]->Lowpasses().size(), 1u);
    EXPECT_DOUBLE_EQ(chain.SettlingTime(), 1.5);  // 3 / 2 Hz on the demodulation path
    r.vornF2 = 0;
    Stage* s2 = chain.GetSignal(r);
    EXPECT_EQ(s2, chain.Branches()[0]->Highpasses()[0].get());
    EXPECT_EQ(chain.Branches().size(), 1u);
    // An amplitude-modulated tone: the envelope path carries the modulation.
    r.vornF2 = 400;
    long long n = 0;
    std::vector<double> y;
    for (int b = 0; b < 16; ++b) {
        for (int i = 0; i < 8192; ++i, ++n)
            block[i] = (1 + 0.5 * std::sin(2 * M_PI * 50 * n / 65536.0)) * std::sin(2 * M_PI * 8000 * n / 65536.0);
        chain.Step();
        y.insert(y.end(), s->Output(), s->Output() + s->Length());
    }
    double ss = 0, sc = 0;
    const std::size_t start = y.size() / 2;
    for (std::size_t i = start; i < y.size(); ++i) {
        ss += y[i] * std::sin(2 * M_PI * 50 * i / 2048.0);
        sc += y[i] * std::cos(2 * M_PI * 50 * i / 2048.0);
    }
    const double amp = 2 * std::hypot(ss, sc) / (y.size() - start);
    EXPECT_GT(amp, 0.3);
    EXPECT_LT(amp, 0.6);
}

TEST(IirStage, SingleIntegrationScalesWithRateAndConstant) {
    // 100 Hz at 2048 Hz through a 10 Hz high-pass with one integration and a
    // constant of 1000: amplitude 1000 / (2 pi 100) (trapezoid error below 1 %).
    const SignalAnalysis::ModuleContext ctx = source_context();
    Source src(2048, 2048);
    SignalAnalysis::IirStage st;
    ASSERT_TRUE(st.InitHighpass(&src, 10, 1, ctx));
    std::vector<double> y;
    long long n = 0;
    for (int b = 0; b < 4; ++b) {
        for (int i = 0; i < 2048; ++i, ++n) src.data[i] = std::sin(2 * M_PI * 100 * n / 2048.0);
        st.Apply();
        if (b >= 2) y.insert(y.end(), st.Output(), st.Output() + st.Length());
    }
    double peak = 0;
    for (double v : y) peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 1000 / (2 * M_PI * 100), 0.012 * 1000 / (2 * M_PI * 100));
}

TEST(FilterInterpolator, ResampledRequestGoesDownToTheBandRateThenUp) {
    const SignalAnalysis::ModuleContext ctx = source_context();
    std::vector<double> block(4096);
    SignalAnalysis::ChannelChain chain;
    chain.Init(&ctx, 65536, 0, block.data(), 4096);
    ChannelRequest r;
    r.resample = 1;
    r.f2 = 800;      // band rate 2048
    r.fsc = 6144;    // then up by 3
    Stage* s = chain.GetSignal(r);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->window.fsc, 6144);
    EXPECT_EQ(chain.Decimators().List().size(), 5u);
    ASSERT_EQ(chain.Interpolators().size(), 1u);
    EXPECT_EQ(chain.Interpolators()[0]->List().size(), 1u);
    EXPECT_EQ(s->Length(), 384);
    EXPECT_EQ(s->ratioNum * 6144, s->ratioDen * 65536);
    // A 300 Hz tone comes out at 300 Hz with its amplitude.
    long long n = 0;
    std::vector<double> y;
    for (int b = 0; b < 8; ++b) {
        for (int i = 0; i < 4096; ++i, ++n) block[i] = std::sin(2 * M_PI * 300 * n / 65536.0);
        chain.Step();
        y.insert(y.end(), s->Output(), s->Output() + s->Length());
    }
    double peak = 0;
    for (std::size_t i = y.size() / 2; i < y.size(); ++i) peak = std::max(peak, std::fabs(y[i]));
    EXPECT_NEAR(peak, 1.0, 0.01);
}

}  // namespace

namespace {

// Edges far below the rate put the poles close to z = 1: the stored sections
// still pass the band and block DC in plain double arithmetic.
TEST(IirStage, LowEdgeAtTheTopRateStaysAccurate) {
    const SignalAnalysis::ModuleContext ctx = source_context();
    const int rate = 196608, n = 16384;
    Source src(rate, n);
    SignalAnalysis::IirStage st;
    ASSERT_TRUE(st.InitHighpass(&src, 0.5f, 0, ctx));
    long long t = 0;
    double peak = 0, dcTail = 0;
    for (int b = 0; b < 96; ++b) {  // 8 s; the chain counts 3 / 0.5 Hz = 6 s to settle
        for (int i = 0; i < n; ++i, ++t) src.data[i] = 3.0 + std::sin(2 * M_PI * 10.0 * t / rate);
        st.Apply();
        if (b >= 72) {
            for (int i = 0; i < n; ++i) {
                peak = std::max(peak, std::fabs(st.Output()[i]));
                dcTail += st.Output()[i];
            }
        }
    }
    EXPECT_NEAR(peak, 1.0, 5e-3);
    EXPECT_NEAR(dcTail / (24.0 * n), 0.0, 2e-3);
}

}  // namespace
