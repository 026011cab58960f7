#include "dsp/averaging.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "dsp/complex_degrees.h"

using namespace SignalAnalysis;

namespace {

// Feeds one-line spectra through an averager and collects the outputs.
std::vector<double> feed(AvgSpec& a, std::initializer_list<double> values) {
    std::vector<double> out;
    for (double v : values) {
        double p = v;
        a.Add(&p, 1);
        out.push_back(p);
    }
    return out;
}

}  // namespace

TEST(AvgSpec, EdgeCaseTable) {
    struct Case {
        const char* name;
        int kind;
        unsigned n;
        std::initializer_list<double> in;
        std::vector<double> out;
    } cases[] = {
        {"n=1 bypassed", 0, 1, {5, 7, 9}, {5, 7, 9}},
        {"linear", 0, 10, {2, 4, 6}, {2, 3, 4}},
        {"peak hold", 1, 10, {1, 3, 2}, {1, 3, 3}},
        {"exponential linear up to n", 2, 3, {3, 6, 9}, {3, 4.5, 6}},
        // After n: avg' = avg (n-1)/n + p / n, so the output stays an average.
        {"exponential after n", 2, 2, {2, 4, 6, 6}, {2, 3, 4.5, 5.25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = MakeAvgSpec(c.kind);
        a->Init(c.n, 1);
        EXPECT_EQ(feed(*a, c.in), c.out);
        if (c.n == 1) {
            EXPECT_EQ(a->count, 1u);
        }
    }
}

TEST(AvgSpec, PeakAndMinMaxKeepExtremesUntilReset) {
    AvgSpecPeak peak;
    peak.Init(5, 2);
    double s1[] = {1, 5}, s2[] = {3, 4}, s3[] = {2, 6};
    peak.Add(s1, 2);
    peak.Add(s2, 2);
    peak.Add(s3, 2);
    EXPECT_EQ(peak.minimum, (std::vector<double>{1, 4}));
    EXPECT_EQ(s3[0], 3);
    peak.Reset();
    EXPECT_TRUE(peak.minimum.empty());
    EXPECT_EQ(peak.count, 0u);

    AvgSpecMinMaxAvg mm;
    mm.Init(5, 1);
    EXPECT_EQ(feed(mm, {4, 2, 6}), (std::vector<double>{4, 3, 4}));
    EXPECT_EQ(mm.minimum, (std::vector<double>{2}));
    EXPECT_EQ(mm.maximum, (std::vector<double>{6}));
}

TEST(AvgSpec, LongerSpectrumIsCutToTheAveragerLength) {
    AvgSpecLinear a;
    a.Init(4, 2);
    double s1[] = {2, 2, 100}, s2[] = {4, 4, 200};
    a.Add(s1, 3);
    a.Add(s2, 3);
    EXPECT_EQ(s2[1], 3);
    EXPECT_EQ(s2[2], 200);  // beyond the averager: untouched
}

TEST(VectorAverager, LinearRestartsAfterN) {
    VectorAverager v;
    v.Init(1, 3u, VectorAverager::kLinear, false);
    std::vector<double> out;
    for (double x : {3.0, 6.0, 9.0, 12.0}) {
        v.AddLinear(&x);
        out.push_back(x);
    }
    EXPECT_EQ(out, (std::vector<double>{3, 4.5, 6, 12}));
}

TEST(VectorAverager, RmsLinearPeakAndExponential) {
    VectorAverager v;
    v.Init(1, 2u, VectorAverager::kLinear, false);
    double a = 3, b = 4;
    v.AddRms(&a);
    v.AddRms(&b);
    EXPECT_EQ(a, 3);
    EXPECT_DOUBLE_EQ(b, std::sqrt((9.0 + 16.0) / 2));

    // Exponential needs the permission; without it the mode falls back to linear.
    v.Init(1, 2u, VectorAverager::kExponential, false);
    EXPECT_EQ(v.GetMode(), VectorAverager::kLinear);
    v.Init(1, 2u, VectorAverager::kExponential, true);
    double x[] = {2, 2, 4};
    for (double& xi : x) v.AddRms(&xi);
    // k stays at n: acc = acc/2 + x^2/2.
    EXPECT_DOUBLE_EQ(x[2], std::sqrt(4.0 / 2 + 16.0 / 2));
    EXPECT_EQ(v.Count(), 2u);

    const unsigned* none = nullptr;
    v.Init(1, none, nullptr, true);
    double y = 7;
    v.AddRms(&y);  // n = 1: nothing happens
    EXPECT_EQ(y, 7);
}

TEST(PhaseAverager, VectorAverageAndRestart) {
    PhaseAverager p;
    p.Init(2, 2);
    double re1[] = {1, 0}, im1[] = {0, 1}, re2[] = {0, -1}, im2[] = {1, 0}, out[2];
    p.Add(re1, im1, out, 2);
    EXPECT_DOUBLE_EQ(out[1], 90.0);
    p.Add(re2, im2, out, 2);
    EXPECT_DOUBLE_EQ(out[0], 45.0);
    EXPECT_DOUBLE_EQ(out[1], 135.0);
    p.Add(re2, im2, out, 2);  // n reached: starts over
    EXPECT_DOUBLE_EQ(out[0], 90.0);
    // A shorter caller array is not written beyond its length.
    double one[1] = {-1};
    p.Add(re1, im1, one, 1);
    EXPECT_DOUBLE_EQ(one[0], 45.0);
}

TEST(PhaseAverager, InterleavedEqualsSplit) {
    PhaseAverager a, b;
    a.Init(3, 2);
    b.Init(3, 2);
    const double re[] = {1, -2}, im[] = {2, 0.5};
    const Ipp64fc z[] = {{1, 2}, {-2, 0.5}};
    double oa[2], ob[2];
    for (int i = 0; i < 2; ++i) {
        a.Add(re, im, oa, 2);
        b.AddComplex(z, ob, 2);
    }
    EXPECT_EQ(oa[0], ob[0]);
    EXPECT_EQ(oa[1], ob[1]);
}

// The sums without the phase give, converted when read, the phase AddComplex
// writes, bit for bit, through the restart at n; an averager that does not
// accumulate takes nothing.
TEST(PhaseAverager, AccumulatedSumsGiveTheAddedPhase) {
    PhaseAverager added, summed, single;
    added.Init(3, 4);
    summed.Init(3, 4);
    single.Init(1, 4);
    double expect[4], got[4];
    for (int block = 0; block < 7; ++block) {
        Ipp64fc z[4];
        for (int i = 0; i < 4; ++i) z[i] = {std::cos(block * 1.3 + i) * (i + 1), std::sin(block * 0.7 - i) * 3.0};
        added.AddComplex(z, expect, 4);
        ASSERT_TRUE(summed.AccumulateComplex(z, 4));
        atan2_degrees(summed.ImSums(), summed.ReSums(), 1, got, summed.SumLines(4));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(std::memcmp(&expect[i], &got[i], sizeof(double)), 0) << block << " " << i;
        EXPECT_EQ(summed.Count(), added.Count());
        EXPECT_FALSE(single.AccumulateComplex(z, 4));
    }
    EXPECT_EQ(single.Count(), 0u);
}

TEST(PhaseAverager, TwoSidedPlacesBothBlocksAroundTheCentre) {
    PhaseAverager p;
    p.Init(1, 5);  // no accumulation: the blocks' own phases
    double re1[] = {0, 1}, im1[] = {1, 1}, re2[] = {-1, 1}, im2[] = {0, -1};
    std::vector<double> out(5, 999);
    p.AddTwoSided(re1, im1, re2, im2, out.data(), 2, 2);
    EXPECT_EQ(out, (std::vector<double>{180, -45, 999, 90, 45}));
    // Blocks reaching past the spectrum are cut, not written out of bounds.
    p.AddTwoSided(re1, im1, re2, im2, out.data(), 4, 2);
    p.AddTwoSided(re1, im1, re2, im2, out.data(), 0, 2);
}

TEST(ComplexAverager, PhaseConsistencyAndNoValue) {
    ComplexAverager c;
    const int mode = 0;
    c.Init(3, 4, 0.1, &mode, true);
    double amp = 0, ph = 0;
    c.Add(0, 1, 0, &amp, &ph);
    c.Add(1, 0, 2, &amp, &ph);
    EXPECT_DOUBLE_EQ(ph, 90);
    c.Add(2, DBL_MAX, 0, &amp, &ph);
    EXPECT_EQ(amp, DBL_MAX);
    c.Add(7, 1, 1, &amp, &ph);  // outside: ignored
    c.NextRecord();
    c.Add(0, -1, 0, &amp, &ph);  // opposite vector: consistency 0
    EXPECT_DOUBLE_EQ(amp, 1.0);
    EXPECT_EQ(ph, DBL_MAX);
    EXPECT_EQ(c.MinAmp()[0], 1.0);
    c.Add(1, 0, 4, &amp, &ph);
    EXPECT_DOUBLE_EQ(amp, std::sqrt((4.0 + 16.0) / 2));
    EXPECT_DOUBLE_EQ(ph, 90);
    EXPECT_EQ(c.MaxAmp()[1], 4.0);
    c.Add(2, 1, 1, &amp, &ph);  // no value sticks to its index
    EXPECT_EQ(amp, DBL_MAX);
    EXPECT_EQ(ph, DBL_MAX);
    for (int i = 0; i < 3; ++i) c.NextRecord();
    EXPECT_EQ(c.Record(), 1u);  // restarted after n
}

TEST(ComplexAverager, PeakModeHoldsLargestPower) {
    ComplexAverager c;
    const int peak = 1;
    c.Init(1, 3, 0.0, &peak, false);
    double amp, ph;
    c.Add(0, 3, 4, &amp, &ph);
    c.NextRecord();
    c.Add(0, 1, 0, &amp, &ph);
    EXPECT_DOUBLE_EQ(amp, 5.0);
    c.SetPhaseFunction([](double, double) { return 42.0; });
    c.NextRecord();
    c.Add(0, 1, 0, &amp, &ph);
    EXPECT_EQ(ph, 42.0);
}

TEST(PhaseDegrees, RangeIsOpenBelow) {
    EXPECT_EQ(phase_degrees(-1, 0), 180.0);
    EXPECT_EQ(phase_degrees(-1, -0.0), 180.0);
    EXPECT_DOUBLE_EQ(phase_degrees(0, -1), -90.0);
    EXPECT_EQ(phase_degrees(1, 0), 0.0);
}

TEST(TransferAverager, SingleAndAveraged) {
    TransferAverager t;
    t.Init(1);
    double r, p, c;
    for (int i = 0; i < 3; ++i) {
        t.Add(2, 10, 6, 40, &r, &p, &c);
        EXPECT_EQ(r, 3);
        EXPECT_EQ(p, 30);
        EXPECT_EQ(c, 1);
    }
    t.Add(0, 10, 6, 40, &r, &p, &c);  // no reference: no ratio, phase or coherence
    EXPECT_EQ(r, DBL_MAX);
    EXPECT_EQ(p, DBL_MAX);
    EXPECT_EQ(c, DBL_MAX);

    t.Init(4);
    t.Add(1, 0, 2, 90, &r, &p, &c);  // first record: plain ratio
    EXPECT_EQ(r, 2);
    t.Add(1, 0, 2, 90, &r, &p, &c);
    EXPECT_NEAR(r, 2, 1e-12);
    EXPECT_NEAR(p, 90, 1e-12);
    EXPECT_NEAR(c, 1, 1e-12);
    t.Add(1, 0, 2, -90, &r, &p, &c);  // inconsistent phase lowers the coherence
    EXPECT_LT(c, 0.5);
    t.Add(1, 0, 0, 0, &r, &p, &c);
    t.Reset();
    t.Add(0, 0, 0, 0, &r, &p, &c);
}
