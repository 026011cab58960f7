#include "dsp/bands/octave_filter_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "dsp/bands/band_helpers.h"
#include "dsp/bands/hit_history.h"
#include "dsp/coef/filter_design.h"
#include "dsp/coef/octave_sections.h"

namespace {

const double G = std::pow(10.0, 0.3);

double attenuation_db(const coef::OctaveBandSections& b, double f, double rate = 65536) {
    const std::complex<double> z1 = std::polar(1.0, -2 * M_PI * f / rate);
    std::complex<double> h = 1.0;
    for (const coef::OctaveSection& q : b.s) h *= q.b0 * (1.0 - z1 * z1) / (1.0 + q.a1 * z1 + q.a2 * z1 * z1);
    return -20 * std::log10(std::abs(h));
}

TEST(OctaveBandFilters, GainAtCentreAndEdgesOfTheWholeAndThirdOctave) {
    const coef::OctaveBandSections& whole = coef::kOctave1Sections[0];
    EXPECT_NEAR(attenuation_db(whole, 16000.0), 0.0, 1e-3);
    EXPECT_NEAR(attenuation_db(whole, 11327.1), 3.0103, 0.01);
    EXPECT_NEAR(attenuation_db(whole, 22600.6), 3.0103, 0.01);
    const coef::OctaveBandSections& middle = coef::kOctave3Sections[1];
    EXPECT_NEAR(attenuation_db(middle, 16000.0), 0.0, 1e-3);
    EXPECT_NEAR(attenuation_db(middle, 14260.0), 3.0103, 0.01);
    EXPECT_NEAR(attenuation_db(middle, 17952.3), 3.0103, 0.01);
}

// IEC 61260 class 1: relative attenuation limits at the octave breakpoints
// G^x, carried over to 1/B-octave bands by the standard's frequency mapping.
TEST(OctaveBandFilters, EveryTopOctaveFilterMeetsClassOne) {
    struct Limit {
        double x, lo, hi;
    } limits[] = {{0, -0.3, 0.3},   {1.0 / 8, -0.3, 0.4}, {1.0 / 4, -0.3, 0.6}, {3.0 / 8, -0.3, 1.3},
                  {1.0 / 2, 1.6, 5.3}, {1, 17.5, 1e9},    {2, 42.0, 1e9},      {3, 61.0, 1e9},
                  {4, 70.0, 1e9}};
    for (int B : {1, 3, 12, 24}) {
        const std::vector<double> centres = coef::octave_filter_centres(B);
        const coef::OctaveBandSections* set = coef::octave_sections(B);
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(static_cast<int>(centres.size()), B);
        for (int k = 0; k < B; ++k) {
            // The set covers 11327.1 .. 22600.6 Hz and its bands adjoin.
            EXPECT_NEAR(coef::octave_band_lower_edge(centres[k], B), 11327.1 * std::pow(G, double(k) / B), 0.1);
            for (const Limit& l : limits) {
                const double om1 = std::pow(G, l.x);
                const double omb = 1 + (std::pow(G, 1.0 / (2 * B)) - 1) / (std::pow(G, 0.5) - 1) * (om1 - 1);
                for (double f : {centres[k] * omb, centres[k] / omb}) {
                    if (f >= 32768.0) continue;
                    const double a = attenuation_db(set[k], f);
                    EXPECT_GE(a, l.lo) << B << " band " << k << " at " << f;
                    EXPECT_LE(a, l.hi) << B << " band " << k << " at " << f;
                }
            }
        }
    }
}

TEST(BandHelpers, CentresOfThirdOctaveBankAndLowerRates) {
    std::vector<double> c(33);
    band_centres(65536, 3, c.data(), 33);
    EXPECT_NEAR(c[32], 20158.7, 0.05);
    EXPECT_NEAR(c[31], 16000.0, 1e-9);
    EXPECT_NEAR(c[30], 12699.2, 0.05);
    EXPECT_NEAR(c[0], 12699.2 / 1024, 1e-3);
    std::vector<double> one(3);
    band_centres(32768, 1, one.data(), 3);
    EXPECT_EQ(one, (std::vector<double>{2000, 4000, 8000}));
    std::vector<double> c24(24);
    band_centres(65536, 24, c24.data(), 24);
    EXPECT_NEAR(c24[23], 22303.0, 0.05);
    EXPECT_NEAR(c24[0], 11478.3, 0.05);
}

TEST(BandHelpers, FrequencyWeightings) {
    struct Case {
        int kind;
        double f, db, tol;
    } cases[] = {{1, 1000, 0.0, 0.05}, {1, 100, -19.1, 0.05}, {1, 31.6228, -39.4, 0.05}, {2, 1000, 0.0, 0.05},
                 {3, 1000, 0.0, 0.05}, {3, 31.6228, -3.0, 0.05},  {4, 1000, 0.0, 0.05}, {7, 100, 0.0, 0.0}};
    for (const Case& c : cases) EXPECT_NEAR(weighting_db(c.kind, c.f), c.db, c.tol) << c.kind << " " << c.f;
    std::vector<double> w(3);
    band_weighting(1, 65536, 1, w.data(), 3);  // centres 4000, 8000, 16000
    EXPECT_NEAR(20 * std::log10(w[0]), weighting_db(1, 4000), 1e-12);
    band_weighting(0, 65536, 1, w.data(), 3);
    EXPECT_EQ(w, (std::vector<double>{1, 1, 1}));
}

TEST(BandHelpers, LevelOfWindow) {
    const double v[] = {3, 4};
    const double w[] = {2, 0.5};
    double total = -1, weighted = -1;
    level_of_window(v, nullptr, 2, total, weighted);
    EXPECT_EQ(total, 5.0);
    EXPECT_EQ(weighted, 0.0);
    level_of_window(v, w, 2, total, weighted);
    EXPECT_DOUBLE_EQ(weighted, std::sqrt(36.0 + 4.0));
}

TEST(OctaveFilterBank, InitRejectsBadSettings) {
    std::vector<double> in(256);
    OctaveFilterBank bank;
    EXPECT_FALSE(bank.Init(in.data(), 256, {10, 5, 65536}));
    EXPECT_EQ(bank.BandCount(), 0);
    EXPECT_FALSE(bank.Init(in.data(), 0, {10, 3, 65536}));
    EXPECT_FALSE(bank.Init(nullptr, 256, {10, 3, 65536}));
    EXPECT_FALSE(bank.Init(in.data(), 300, {10, 3, 65536}));  // 1024 is not whole blocks of 300
    EXPECT_FALSE(bank.Init(in.data(), 256, {-1, 3, 65536}));
    ASSERT_TRUE(bank.Init(in.data(), 256, {10, 3, 65536}));
    EXPECT_EQ(bank.BandCount(), 33);
    EXPECT_EQ(bank.BlockLength(), 1024);
    EXPECT_EQ(bank.BlocksPerLowestOctave(), 1);
    EXPECT_TRUE(bank.IsSameSettings(in.data(), 256, {10, 3, 65536}));
    EXPECT_FALSE(bank.IsSameSettings(in.data(), 256, {10, 12, 65536}));
    // One update per 1024 input samples.
    for (int i = 0; i < 3; ++i) {
        bank.Process();
        EXPECT_NE(bank.FillPosition(), 0);
    }
    bank.Process();
    EXPECT_EQ(bank.FillPosition(), 0);
    double out[33];
    EXPECT_TRUE(bank.CopyBands(out, 33));
    EXPECT_FALSE(bank.CopyBands(out, 32));
}

TEST(OctaveFilterBank, RateFactor) {
    std::vector<double> in(8);
    OctaveFilterBank bank;
    struct Case {
        int rate, factor;
    } cases[] = {{65536, 1}, {32768, 2}, {16384, 4}, {8192, 8}, {4096, 10}, {32, 10}, {196608, 1}};
    for (const Case& c : cases) {
        ASSERT_TRUE(bank.Init(in.data(), 8, {3, 1, c.rate}));
        EXPECT_EQ(bank.RateFactor(), c.factor) << c.rate;
    }
}

// A 1000 Hz tone (the middle 1/3-octave band four octaves down) shows in its
// band with its RMS value, and in the neighbours as their filters predict.
TEST(OctaveFilterBank, ToneAppearsInItsBandOfALowerOctave) {
    const int n = 16384;
    std::vector<double> in(n);
    OctaveFilterBank bank;
    ASSERT_TRUE(bank.Init(in.data(), n, {10, 3, 65536}));
    long long t = 0;
    for (int b = 0; b < 3; ++b) {
        for (int i = 0; i < n; ++i, ++t) in[i] = std::sin(2 * M_PI * 1000.0 * t / 65536);
        bank.Process();
    }
    const std::vector<double>& v = bank.Bands();
    const int k = 33 - 3 * 5 + 1;
    EXPECT_NEAR(v[k], std::sqrt(0.5), 0.005);
    // Four octaves down the tone sits where 16000 Hz sits for the top-octave filters.
    for (int j : {k - 1, k + 1}) {
        const double predicted = std::sqrt(0.5) * std::pow(10.0, -attenuation_db(coef::kOctave3Sections[j % 3], 16000.0) / 20);
        EXPECT_NEAR(v[j], predicted, 0.02 * predicted) << j;
        EXPECT_LT(v[j], std::sqrt(0.5) * 0.06);
    }
    EXPECT_LT(v[k + 3], 1e-3);
    EXPECT_LT(v[k - 3], 1e-3);
}

TEST(HitHistory, SkipFillArmAndOldestFirst) {
    HitHistory h;
    h.Init(4, 2);  // capacity 6, first 4 samples dropped
    for (int i = 0; i < 4; ++i) h.Push(-1);
    for (int i = 1; i <= 8; ++i) h.Push(i);  // 1..6 fill it, 7 and 8 overwrite the oldest
    EXPECT_TRUE(h.IsFull());
    SampleRing ring;
    ring.data.resize(6);
    h.CopyOldest(ring);
    EXPECT_EQ(ring.data, (std::vector<double>{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(ring.position, 6);
    EXPECT_TRUE(ring.full);
    bool trigger = false;
    EXPECT_FALSE(h.Arm(trigger));
    trigger = true;
    EXPECT_TRUE(h.Arm(trigger));

    HitHistory early;
    early.Init(4, 2);
    for (int i = 0; i < 6; ++i) early.Push(1);
    trigger = true;
    EXPECT_FALSE(early.Arm(trigger));  // not yet full: restart with a 5 s skip
    EXPECT_FALSE(trigger);
    for (int i = 0; i < 20; ++i) early.Push(9);
    for (int i = 0; i < 6; ++i) early.Push(i);
    EXPECT_TRUE(early.IsFull());
    early.CopyOldest(ring);
    EXPECT_EQ(ring.data, (std::vector<double>{0, 1, 2, 3, 4, 5}));

    IqHitHistory iq;
    iq.Init(1, 1);
    iq.Push(9, 9);
    iq.Push(1, -1);
    iq.Push(2, -2);
    IqSampleRing r2;
    r2.re.resize(2);
    r2.im.resize(2);
    iq.CopyOldest(r2);
    EXPECT_EQ(r2.re, (std::vector<double>{1, 2}));
    EXPECT_EQ(r2.im, (std::vector<double>{-1, -2}));
}

}  // namespace

namespace {

// The design procedure of the generated sets gives the whole-octave filter's
// stated poles and gain.
TEST(OctaveBandFilters, DesignReproducesTheWholeOctaveSections) {
    const coef::SosBlock d = coef::design_bandpass(11327.1, 22600.6);
    std::vector<std::pair<double, double>> designed, stated;
    double gainDesigned = d.inputGain, gainStated = 1.0;
    for (const coef::Biquad& q : d.sections) {
        designed.push_back({q.a1, q.a2});
        gainDesigned *= q.b0;
    }
    for (const coef::OctaveSection& q : coef::kOctave1Sections[0].s) {
        stated.push_back({q.a1, q.a2});
        gainStated *= q.b0;
    }
    std::sort(designed.begin(), designed.end());
    std::sort(stated.begin(), stated.end());
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(designed[i].first, stated[i].first, 1e-5);
        EXPECT_NEAR(designed[i].second, stated[i].second, 1e-5);
    }
    EXPECT_NEAR(gainDesigned / gainStated, 1.0, 1e-4);
}

}  // namespace
