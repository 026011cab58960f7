#include "dsp/bands/octave_filter_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "dsp/bands/hit_history.h"
#include "dsp/coef/decimation_taps.h"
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

// Measurement against the class 1 acceptance limits of IEC 61260-1 (2014) for
// the relative attenuation at the normalised frequencies G^(+-x), carried over
// to 1/B-octave bands by the standard's mapping. The response of a band in
// octave j of the bank is its top-octave filter at rate R / 2^j behind j 2:1
// decimators (frequencies above a stage's Nyquist frequency are taken at
// their alias, after the decimators' attenuation).
struct ClassOneLimit {
    double x, lo, hi;
};
const ClassOneLimit kClassOne[] = {{0, -0.4, 0.4},     {1.0 / 8, -0.4, 0.5}, {1.0 / 4, -0.4, 0.7},
                                   {3.0 / 8, -0.4, 1.4}, {1.0 / 2, 1.2, 5.3},  {1, 16.6, 1e9},
                                   {2, 40.5, 1e9},       {3, 60.0, 1e9},       {4, 70.0, 1e9}};

double fir_gain(double f, double rate) {
    const double* h = coef::decimate2_taps();
    std::complex<double> v = 0.0;
    for (int n = 0; n < coef::kHalfBandTaps; ++n) v += h[n] * std::polar(1.0, -2 * M_PI * f * n / rate);
    return std::abs(v);
}

// Gain of band k (of the top-octave set) in octave j of a bank at rate R.
double bank_gain(int B, int k, int j, double f, double R) {
    double g = 1.0, rate = R;
    for (int s = 0; s < j; ++s, rate /= 2) g *= fir_gain(f, rate);
    double alias = std::fmod(f, rate);
    alias = std::min(alias, rate - alias);
    return g * std::pow(10.0, -attenuation_db(coef::octave_sections(B)[k], alias, rate) / 20);
}

// Worst margin (dB, negative = outside) of the band's relative attenuation
// around the mid-band frequency fm.
double class_one_margin(int B, int k, int j, double R, double fm) {
    const double ref = bank_gain(B, k, j, fm, R);
    double worst = 1e9;
    for (const ClassOneLimit& l : kClassOne) {
        const double om1 = std::pow(G, l.x);
        const double omb = 1 + (std::pow(G, 1.0 / (2 * B)) - 1) / (std::pow(G, 0.5) - 1) * (om1 - 1);
        for (double f : {fm * omb, fm / omb}) {
            if (f >= R / 2) continue;
            const double a = -20 * std::log10(bank_gain(B, k, j, f, R) / ref);
            worst = std::min({worst, a - l.lo, l.hi - a});
        }
    }
    return worst;
}

// The filter's own centre of band k in octave j (base ten in the top octave,
// halved per octave).
double own_centre(int B, int k, int j, double R) { return coef::octave_filter_centres(B)[k] * R / 65536 / std::pow(2.0, j); }

// The standard's exact mid-band frequency (1000 Hz x G^(x/B), or x + 1/2
// for even B) nearest to f.
double exact_midband(double f, int B) {
    const double x = B * std::log(f / 1000) / std::log(G);
    return B % 2 ? 1000 * std::pow(G, std::round(x) / B) : 1000 * std::pow(G, (std::round(x - 0.5) + 0.5) / B);
}

TEST(OctaveBandFilters, TheSetsCoverTheTopOctaveWithAdjoiningBands) {
    for (int B : {1, 3, 12, 24}) {
        const std::vector<double> centres = coef::octave_filter_centres(B);
        ASSERT_NE(coef::octave_sections(B), nullptr);
        ASSERT_EQ(static_cast<int>(centres.size()), B);
        for (int k = 0; k < B; ++k)
            EXPECT_NEAR(coef::octave_band_lower_edge(centres[k], B), 11327.1 * std::pow(G, double(k) / B), 0.1);
    }
}

// Measured: every band of every bank, in each of 11 octaves at 65536 and
// 32768 Hz, meets the class 1 limits around its own centre.
TEST(OctaveBandFilters, EveryBandMeetsClassOneAroundItsOwnCentre) {
    for (double R : {65536.0, 32768.0})
        for (int B : {1, 3, 12, 24})
            for (int j = 0; j <= 10; ++j)
                for (int k = 0; k < B; ++k)
                    EXPECT_GE(class_one_margin(B, k, j, R, own_centre(B, k, j, R)), 0.0)
                        << R << " Hz, 1/" << B << ", octave " << j << ", band " << k;
}

// Measured against the standard's exact mid-band frequencies: the bands of a
// lower octave sit at halves of the top centres, which drift 0.0034 octave per
// octave from the base-ten sequence (and the top centres sit 0.0137 octave
// above it: 16000 Hz against 15849 Hz). The 1/1 bank passes in every octave
// at 65536 and 32768 Hz; the 1/3 bank only in the octaves listed here; the
// 1/12 and 1/24 banks only in one to three octaves in the middle (not held
// here).
TEST(OctaveBandFilters, ClassOneAtTheExactMidbandFrequenciesWhereMeasured) {
    const struct {
        double rate;
        int B, firstOctave, lastOctave;
    } passing[] = {{65536, 1, 0, 10}, {32768, 1, 0, 10}, {65536, 3, 0, 7}, {32768, 3, 0, 6}};
    for (const auto& p : passing)
        for (int j = p.firstOctave; j <= p.lastOctave; ++j)
            for (int k = 0; k < p.B; ++k) {
                const double fm = exact_midband(own_centre(p.B, k, j, p.rate), p.B);
                EXPECT_GE(class_one_margin(p.B, k, j, p.rate, fm), 0.0)
                    << p.rate << " Hz, 1/" << p.B << ", octave " << j << ", band " << k;
            }
    // One octave further down the 1/3 bank is outside.
    double worst = 1e9;
    for (int k = 0; k < 3; ++k)
        worst = std::min(worst, class_one_margin(3, k, 8, 65536, exact_midband(own_centre(3, k, 8, 65536), 3)));
    EXPECT_LT(worst, 0.0);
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
