#include "dsp/chains/channel_chain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <vector>

#include "dsp/coef/decimation_taps.h"
#include "testsupport/source_dir.h"

namespace {

using SignalAnalysis::ChannelChain;
using SignalAnalysis::Stage;

SignalAnalysis::ModuleContext source_context() {
    SignalAnalysis::ModuleContext c;
    c.coefFolder = testsupport::coef_dir().wstring();
    return c;
}

ChannelRequest request(int rate, float f1 = 0, int kind = 0, float f2 = 0) {
    ChannelRequest r;
    r.fsc = rate;
    r.f1 = f1;
    r.hpKind = kind;
    r.f2 = f2;
    return r;
}

// A chain over a block the test fills.
struct ChainFixture {
    ChainFixture(int rate, int length) : block(length) { chain.Init(&context, rate, 0, block.data(), length); }
    SignalAnalysis::ModuleContext context = source_context();
    std::vector<double> block;
    ChannelChain chain;
};

std::vector<int> factors_to(const Stage* s) {
    std::vector<int> f;
    for (; s && s->input; s = s->input)
        if (s->input->PathRate() != s->PathRate() && s->input->PathRate() > s->PathRate())
            f.insert(f.begin(), s->input->PathRate() / s->PathRate());
    return f;
}

TEST(ChannelChain, DecimationFactorsAndUnreachableRates) {
    {
        ChainFixture fx(65536, 4096);
        const Stage* s = fx.chain.GetSignal(request(2048));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(factors_to(s), (std::vector<int>{2, 2, 2, 2, 2}));
        EXPECT_EQ(s->window.fsc, 2048);
        EXPECT_EQ(s->Length(), 128);
        EXPECT_EQ(s->ratioNum, 32);
        EXPECT_EQ(s->ratioDen, 1);
        EXPECT_EQ(s->delay, 59 * (1 + 2 + 4 + 8 + 16));
        EXPECT_EQ(fx.chain.Decimators().List().size(), 5u);
        // Not reachable by 2s and 3s: no stage, nothing added.
        EXPECT_EQ(fx.chain.GetSignal(request(10000)), nullptr);
        EXPECT_EQ(fx.chain.Decimators().List().size(), 5u);
        ChannelRequest other = request(2048);
        other.channel = 1;
        EXPECT_EQ(fx.chain.GetSignal(other), nullptr);
    }
    {
        ChainFixture fx(196608, 6144);
        const Stage* s = fx.chain.GetSignal(request(8192));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(factors_to(s), (std::vector<int>{3, 2, 2, 2}));
        EXPECT_EQ(s->delay, 88 + 59 * (3 + 6 + 12));
    }
}

TEST(ChannelChain, LowpassEdgeLimitOfDecimators) {
    ChainFixture fx(393216, 4096);
    const Stage* s196 = fx.chain.GetSignal(request(196608));
    ASSERT_NE(s196, nullptr);
    EXPECT_EQ(s196->window.f2, 90000.0f);
    const Stage* s65 = fx.chain.GetSignal(request(65536));
    ASSERT_NE(s65, nullptr);
    EXPECT_EQ(s65->window.f2, 25600.0f);
}

TEST(ChannelChain, EqualRequestsShareStages) {
    ChainFixture fx(65536, 4096);
    Stage* a = fx.chain.GetSignal(request(8192, 10, 0));
    Stage* b = fx.chain.GetSignal(request(8192, 10, 0));
    Stage* c = fx.chain.GetSignal(request(8192, 5, 0));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a->input, c->input);  // the decimators are shared
    EXPECT_EQ(fx.chain.Decimators().List().size(), 3u);
    EXPECT_EQ(fx.chain.Highpasses().size(), 2u);
    // A low-pass at or above rate / 2.5 adds nothing; below it one stage.
    EXPECT_EQ(fx.chain.GetSignal(request(8192, 10, 0, 3276.8f)), a);
    Stage* lp = fx.chain.GetSignal(request(8192, 10, 0, 1000));
    EXPECT_NE(lp, a);
    EXPECT_EQ(lp->input, a);
    EXPECT_EQ(fx.chain.GetSignal(request(8192, 10, 0, 1000)), lp);
    EXPECT_EQ(fx.chain.Lowpasses().size(), 1u);
}

TEST(ChannelChain, SettlingTimeFromHighpassEdges) {
    ChainFixture fx(65536, 4096);
    EXPECT_EQ(fx.chain.SettlingTime(), 0.0);
    fx.chain.GetSignal(request(2048, 2, 0));
    EXPECT_DOUBLE_EQ(fx.chain.SettlingTime(), 1.5);
    fx.chain.GetSignal(request(2048, 10, 1));
    EXPECT_DOUBLE_EQ(fx.chain.SettlingTime(), 1.5);
}

TEST(ChannelChain, HighpassKindOutsideTheFilesThrows) {
    ChainFixture fx(65536, 4096);
    EXPECT_THROW(fx.chain.GetSignal(request(2048, 2, 3)), std::runtime_error);
    SignalAnalysis::ModuleContext nowhere;
    nowhere.coefFolder = L"/nonexistent/QM7coef";
    ChannelChain chain;
    std::vector<double> block(4096);
    chain.Init(&nowhere, 65536, 0, block.data(), 4096);
    EXPECT_THROW(chain.GetSignal(request(2048, 2, 0)), std::runtime_error);
}

// Straightforward reference: full-rate FIR in long double, then every k-th sample.
std::vector<long double> reference_decimate(const std::vector<long double>& x, int k) {
    const int n = k == 2 ? coef::kHalfBandTaps : coef::kThirdBandTaps;
    const double* h = k == 2 ? coef::decimate2_taps() : coef::decimate3_taps();
    std::vector<long double> y;
    for (std::size_t i = 0; i < x.size(); i += k) {
        long double acc = 0;
        for (int t = 0; t < n && t <= static_cast<int>(i); ++t) acc += static_cast<long double>(h[t]) * x[i - t];
        y.push_back(acc);
    }
    return y;
}

TEST(ChannelChain, DecimationTo2048MatchesDirectReference) {
    struct Case {
        int rate, block;
        std::vector<int> factors;
    } cases[] = {{65536, 4096, {2, 2, 2, 2, 2}}, {196608, 6144, {3, 2, 2, 2, 2, 2}}};
    for (const Case& c : cases) {
        const int block = c.block, blocks = 6;
        ChainFixture fx(c.rate, block);
        Stage* out = fx.chain.GetSignal(request(2048));
        ASSERT_NE(out, nullptr);
        std::vector<long double> x(block * blocks);
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = std::sin(0.013 * i) + 0.5 * std::cos(0.9 * i + 0.3) + ((i * 7919) % 101) / 101.0 - 0.5;
        std::vector<double> got;
        for (int b = 0; b < blocks; ++b) {
            for (int i = 0; i < block; ++i) fx.block[i] = static_cast<double>(x[b * block + i]);
            fx.chain.Step();
            got.insert(got.end(), out->Output(), out->Output() + out->Length());
        }
        std::vector<long double> ref = x;
        for (int k : c.factors) ref = reference_decimate(ref, k);
        ASSERT_EQ(got.size(), ref.size());
        for (std::size_t i = 0; i < ref.size(); ++i)
            ASSERT_NEAR(got[i], static_cast<double>(ref[i]), 1e-9) << c.rate << " " << i;
    }
}

// Amplitude of a tone after a stage, measured on the settled tail by
// projection onto sine and cosine at the output rate.
double tone_gain(int inRate, int outRate, double f, float f2 = 0) {
    const int block = 8192;
    ChainFixture fx(inRate, block);
    Stage* out = fx.chain.GetSignal(request(outRate, 0, 0, f2));
    if (!out) return -1;
    std::vector<double> y;
    long long n = 0;
    for (int b = 0; b < 8; ++b) {
        for (int i = 0; i < block; ++i, ++n) fx.block[i] = std::sin(2 * M_PI * f * n / inRate);
        fx.chain.Step();
        y.insert(y.end(), out->Output(), out->Output() + out->Length());
    }
    const std::size_t start = y.size() / 2;
    // Least-squares fit of a sin + b cos: exact for a pure tone of any length.
    double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
    for (std::size_t i = start; i < y.size(); ++i) {
        const double s = std::sin(2 * M_PI * f * i / outRate), c = std::cos(2 * M_PI * f * i / outRate);
        ss += s * s;
        sc += s * c;
        cc += c * c;
        ys += y[i] * s;
        yc += y[i] * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    return std::hypot(a, b);
}

TEST(ChannelChain, DecimatorToneSweepMeetsPassAndStopBand) {
    // One 2:1 and one 3:1 step: flat within 1e-4 up to 0.39 x the output rate
    // (six in a chain keep a tone's RMS), at least 97 dB down from the output
    // Nyquist frequency on.
    for (int k : {2, 3}) {
        const int in = 3 * 2 * 8192, out = in / k;
        for (double rel : {0.001, 0.01, 0.1, 0.2, 0.3, 0.35, 0.39})
            EXPECT_NEAR(tone_gain(in, out, rel * out), 1.0, 1e-4) << k << " " << rel;
        // Above the output Nyquist frequency a tone folds; the projection at f
        // measures it at its alias.
        for (double rel : {0.505, 0.6, 0.8, 0.95}) EXPECT_LT(tone_gain(in, out, rel * out), 1.41e-5) << k << " " << rel;
    }
}

TEST(ChannelChain, LowpassStageToneSweep) {
    // The "LP.txt" block for an edge of 1000 Hz run at 8192 Hz: flat within
    // +-0.03 dB up to the edge, at least 90.5 dB down from 1.28 x the edge on.
    const double lo = std::pow(10.0, -0.03 / 20), hi = std::pow(10.0, 0.03 / 20), stop = std::pow(10.0, -90.5 / 20);
    for (double f : {10.0, 250.0, 600.0, 900.0, 975.0, 1000.0}) {
        const double g = tone_gain(8192, 8192, f, 1000);
        EXPECT_GE(g, lo) << f;
        EXPECT_LE(g, hi) << f;
    }
    for (double f : {1280.0, 1500.0, 2000.0, 3000.0, 4000.0}) EXPECT_LT(tone_gain(8192, 8192, f, 1000), stop) << f;
}

}  // namespace

namespace {

TEST(ChannelChain, ZoomBandIsMixedToBasebandAndShared) {
    ChainFixture fx(65536, 8192);
    ChannelRequest r = request(65536);
    r.zoom = 1;
    r.zoomCentre = 6400.0;
    r.zoomLength = 2048;
    Stage* i = nullptr;
    Stage* q = nullptr;
    ASSERT_TRUE(fx.chain.GetZoom(r, &i, &q));
    EXPECT_EQ(i->window.fsc, 2048);
    Stage* i2 = nullptr;
    Stage* q2 = nullptr;
    ASSERT_TRUE(fx.chain.GetZoom(r, &i2, &q2));
    EXPECT_EQ(i, i2);
    EXPECT_EQ(fx.chain.Zooms().size(), 1u);
    ChannelRequest plain = r;
    plain.zoom = 0;
    EXPECT_FALSE(fx.chain.GetZoom(plain, &i2, &q2));
    // 6500 Hz lands at +100 Hz with half its amplitude in I + jQ.
    long long n = 0;
    double lo = 1e9, hi = 0;
    for (int b = 0; b < 12; ++b) {
        for (int k = 0; k < 8192; ++k, ++n) fx.block[k] = std::cos(2 * M_PI * 6500.0 * n / 65536);
        fx.chain.Step();
        if (b < 6) continue;
        for (int k = 0; k < i->Length(); ++k) {
            const double m = std::hypot(i->Output()[k], q->Output()[k]);
            lo = std::min(lo, m);
            hi = std::max(hi, m);
        }
    }
    EXPECT_NEAR(lo, 0.5, 0.005);
    EXPECT_NEAR(hi, 0.5, 0.005);
}

TEST(ChannelChain, ThirdsOfPowerOfTwoBlocksNeverOverrun) {
    // 4096-sample blocks at 196608 Hz give 1365 or 1366 samples at 65536 Hz.
    ChainFixture fx(196608, 4096);
    Stage* s = fx.chain.GetSignal(request(65536));
    ASSERT_NE(s, nullptr);
    long long total = 0;
    for (int b = 0; b < 9; ++b) {
        fx.chain.Step();
        ASSERT_LE(s->Length(), s->capacity);
        EXPECT_TRUE(s->Length() == 1365 || s->Length() == 1366) << s->Length();
        total += s->Length();
    }
    EXPECT_EQ(total, 9 * 4096 / 3);
}

}  // namespace
