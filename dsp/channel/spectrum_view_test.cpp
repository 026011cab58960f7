#include "dsp/channel/spectrum_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "dsp/chains/channel_request.h"

namespace {

std::string error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::out_of_range& e) {
        return e.what();
    }
    return "";
}

TEST(SpectrumView, EmptyBufferRaisesZeroLength) {
    SpectrumAxis axis;  // n = 0
    SpectrumView v(nullptr, &axis, 1.0);
    const std::string zero = "Signal: zero length";
    EXPECT_EQ(error_of([&] { v.ValueAt(1); }), zero);
    EXPECT_EQ(error_of([&] { v.BandPower(0, 3); }), zero);
    EXPECT_EQ(error_of([&] { v.Max(); }), zero);
    EXPECT_EQ(error_of([&] { v.Quantile(3, 4, 0, 10); }), zero);
    EXPECT_EQ(v.TotalPower(), 0.0);
    EXPECT_EQ(v.LinePower(1, 1), 0.0);
}

struct ViewFixture {
    // 10 lines of 1 Hz from 0 Hz, usable 1 .. 8.
    std::vector<double> lines{9, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    SpectrumAxis axis{1.0, 0.0, 1, 8, 10};
    SpectrumView view{lines.data(), &axis, 1.5};
};

TEST(SpectrumView, ClampRangeAndItsErrors) {
    ViewFixture fx;
    struct Case {
        int first, last, wantFirst, wantLast;
        const char* error;
    } cases[] = {
        {-5, 20, 1, 8, ""},
        {9, 12, 8, 8, "Signal: index is greater than max"},
        {-3, 0, 1, 1, "Signal: index is less than min"},
        {6, 4, 4, 4, "Signal: lower index is greater than upper"},
    };
    for (const Case& c : cases) {
        int f = c.first, l = c.last;
        EXPECT_EQ(error_of([&] { fx.view.ClampRange(f, l); }), c.error) << c.first << " " << c.last;
        EXPECT_EQ(f, c.wantFirst);
        EXPECT_EQ(l, c.wantLast);
    }
    EXPECT_DOUBLE_EQ(fx.view.BandPower(-5, 20), (1 + 4 + 9 + 16 + 25 + 36 + 49 + 64) / 1.5);
    EXPECT_DOUBLE_EQ(fx.view.TotalPower(), fx.view.BandPower(1, 8));
    EXPECT_EQ(fx.view.ValueAt(2.4), 2.0);
    EXPECT_EQ(error_of([&] { fx.view.ValueAt(9); }), "Signal: index is greater than max");
    EXPECT_EQ(error_of([&] { fx.view.ValueAt(0); }), "Signal: index is less than min");
    EXPECT_EQ(fx.view.Max(), 9.0);  // the whole array
}

TEST(SpectrumView, QuantileTakesThePositionOfTheSortedBand) {
    std::vector<double> lines{5, 3, 8, 1, 7, 2, 6, 4};
    SpectrumAxis axis{1.0, 0.0, 0, 7, 8};
    SpectrumView v(lines.data(), &axis, 1.0);
    EXPECT_EQ(v.Quantile(3, 4, 0, 7), 7.0);  // m = 7, position 6 of 1..8
    EXPECT_EQ(v.Quantile(0, 4, 0, 7), 1.0);
    EXPECT_EQ(v.Quantile(4, 4, 0, 7), 8.0);
    EXPECT_THROW(v.Quantile(1, 0, 0, 7), std::out_of_range);
}

TEST(SpectrumView, SpeedHarmonicsAndHarmonicRatio) {
    // Lines at 10, 20, 30 and 40 Hz of 1 Hz spacing.
    std::vector<double> lines(64, 0.0);
    lines[10] = 4;
    lines[20] = 3;
    lines[30] = 2;
    lines[40] = 1;
    lines[55] = 5;
    SpectrumAxis axis{1.0, 0.0, 0, 63, 64};
    SpectrumView v(lines.data(), &axis, 1.0);
    double out[7];
    v.SpeedHarmonics(10, out, 4);  // the first three harmonics only
    EXPECT_DOUBLE_EQ(out[0], std::sqrt(16.0 + 9 + 4 + 1 + 25));
    EXPECT_DOUBLE_EQ(out[1], 4);
    EXPECT_DOUBLE_EQ(out[4], std::sqrt(29.0));
    EXPECT_DOUBLE_EQ(out[5], std::sqrt(13.0));
    EXPECT_DOUBLE_EQ(out[6], std::sqrt(26.0));
    v.SpeedHarmonics(10, out, 5);
    EXPECT_DOUBLE_EQ(out[4], std::sqrt(30.0));
    v.SpeedHarmonics(10, out, 20);  // harmonics beyond the axis end the sum
    EXPECT_DOUBLE_EQ(out[4], std::sqrt(30.0));
    EXPECT_DOUBLE_EQ(v.HarmonicRatio(10, 3), std::sqrt(13.0) / 4);
    EXPECT_THROW(v.HarmonicRatio(100, 3), std::out_of_range);
}

TEST(SpectrumView, PeakTestsAndEvenPairs) {
    std::vector<double> lines{1, 2, 8, 2, 1, 1, 1, 4, 1, 1};
    SpectrumAxis axis{2.0, 0.0, 0, 9, 10};
    SpectrumView v(lines.data(), &axis, 1.0);
    EXPECT_TRUE(v.IsPeakBetween(2, 5, 3.0));   // 8 / 2 > 3
    EXPECT_FALSE(v.IsPeakBetween(2, 5, 9.0));
    EXPECT_FALSE(v.IsPeakBetween(3, 3, 0.5));  // one line
    EXPECT_FALSE(v.IsPeakBetween(20, 30, 0.5));
    EXPECT_TRUE(v.IsPeak(4, 10, 3.0));
    EXPECT_NEAR(v.PeakAbscissa(4, 2, 3), 4.0, 1.0);
    EXPECT_THROW(v.PeakAbscissa(10, 0.5, 3), std::runtime_error);

    std::vector<PairItem> items{{6, 4.4}, {4, 3.8}, {100, 50}};
    v.EvenPairs(items, {{0, 1}, {0, 7}, {2, 0}});
    // Both frequencies fall on line 2: not greater, so the lower item is mirrored.
    EXPECT_DOUBLE_EQ(items[1].f, 5.6);
    EXPECT_DOUBLE_EQ(items[0].f, 4.4);
    EXPECT_DOUBLE_EQ(items[2].f, 50.0);  // 50 Hz is beyond the axis: unchanged
}

TEST(ProcNoiseLevel, UpperQuartileLevelAndThresholds) {
    std::vector<double> lines{100, 1, 2, 3, 4, 5, 6, 7, 8};
    SpectrumAxis axis{1.0, 0.0, 0, 8, 9};
    SpectrumView v(lines.data(), &axis, 1.0);
    std::vector<SignalAnalysis::NoiseLevelItem> out{{1, 1}};
    SignalAnalysis::ProcNoiseLevel p(&v, &out, 6, 12, 1, 8);
    p.Run();
    EXPECT_EQ(p.GetNoiseLevel(), 7.0);
    ASSERT_EQ(out.size(), 3u);
    const double l = 20 * std::log10(7.0 / 100);
    EXPECT_DOUBLE_EQ(out[0].levelDb, l);
    EXPECT_DOUBLE_EQ(out[1].levelDb, l + 6);
    EXPECT_EQ(out[2].kind, 2);
    SpectrumAxis empty;
    SpectrumView none(nullptr, &empty, 1.0);
    SignalAnalysis::ProcNoiseLevel q(&none, &out, 6, 12, 1, 8);
    q.Run();
    EXPECT_EQ(q.GetNoiseLevel(), 0.0);
    EXPECT_TRUE(out.empty());
}

TEST(ChannelRequest, LowpassAndVornLowpassMatchAnyWhenAbsent) {
    ChannelRequest a;
    a.fsc = 8192;
    a.f2 = 1000;
    ChannelRequest b = a;
    EXPECT_TRUE(a.SameLowpass(b));
    b.f2 = 0;
    EXPECT_TRUE(a.SameLowpass(b));
    b.f2 = 3276.8f;  // rate / 2.5: no low-pass
    EXPECT_TRUE(a.SameLowpass(b));
    b.f2 = 2000;
    EXPECT_FALSE(a.SameLowpass(b));
    b.vornFs = 1024;
    b.vornF2 = 409.6f;
    EXPECT_TRUE(a.SameVornLowpass(b));
    b.vornF2 = 100;
    EXPECT_FALSE(a.SameVornLowpass(b));
    b.hpKind = 1;
    EXPECT_FALSE(a.SameHighpass(b));
}

}  // namespace
