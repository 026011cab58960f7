#include "dsp/ipp_wrappers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/time_windows.h"
#include "host/simd.h"
#include "testsupport/reference_dft.h"

TEST(IppWrappers, Log2Floor) {
    struct Case { long long n; int m; } cases[] = {{0, -1}, {-5, -1}, {1, 0}, {2, 1}, {3, 1}, {1000, 9}, {1024, 10},
                                                  {1025, 10}, {1LL << 32, 32}, {1LL << 40, 32}};
    for (auto c : cases) EXPECT_EQ(log2_floor(c.n), c.m) << c.n;
}

TEST(IppWrappers, CosineGivesHalfAmplitudeAtItsBinForFftAndDft) {
    for (int n : {1024, 1000}) {
        const int k = 37;
        const double a = 3.0;
        std::vector<double> x(n);
        for (int t = 0; t < n; ++t) x[t] = a * std::cos(2 * M_PI * k * t / n);
        RealTransform tr;
        std::vector<double> y(n + 2);
        ASSERT_TRUE(tr.Forward(x.data(), y.data(), n, PhaseSign::Library));
        EXPECT_EQ(tr.UsesFft(), n == 1024);
        const std::vector<double> ref = testsupport::reference_real_dft(x);
        for (int i = 0; i < n + 2; ++i) ASSERT_NEAR(y[i], ref[i], 1e-12) << "n " << n << " i " << i;
        EXPECT_NEAR(y[2 * k], a / 2, 1e-12);
        double rest = 0;
        for (int i = 0; i < n + 2; ++i)
            if (i != 2 * k) rest = std::max(rest, std::fabs(y[i]));
        EXPECT_LT(rest, 1e-12);
    }
}

TEST(IppWrappers, ReversedPhaseSignConjugatesRealAndComplexSpectra) {
    const int n = 16;
    std::vector<double> x(n);
    for (int t = 0; t < n; ++t) x[t] = std::sin(0.7 * t) + 0.1 * t;
    RealTransform tr;
    std::vector<double> plain(n + 2), conj(n + 2);
    ASSERT_TRUE(tr.Forward(x.data(), plain.data(), n, PhaseSign::Library));
    ASSERT_TRUE(tr.Forward(x.data(), conj.data(), n, PhaseSign::Reversed));
    for (int i = 0; i < n + 2; i += 2) EXPECT_EQ(conj[i], plain[i]);
    for (int i = 1; i < n; i += 2) EXPECT_EQ(conj[i], -plain[i]);
    EXPECT_EQ(conj[n + 1], plain[n + 1]);
    EXPECT_FALSE(std::signbit(conj[n + 1]));  // the Nyquist Im stays +0

    // Complex: forward conjugates its output, the inverse its input, so a
    // round trip still returns the signal.
    ComplexTransform ct;
    std::vector<double> im(n, 0.0), re2(n), im2(n);
    ASSERT_TRUE(ct.Forward(x.data(), im.data(), re2.data(), im2.data(), n, PhaseSign::Reversed));
    for (int i = 1; i < n / 2; ++i) {
        EXPECT_NEAR(re2[i], plain[2 * i], 1e-14);
        EXPECT_NEAR(im2[i], -plain[2 * i + 1], 1e-14);
    }
    ASSERT_TRUE(ct.InverseInPlace(re2.data(), im2.data(), n, PhaseSign::Reversed));
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(re2[i], x[i], 1e-12);
        EXPECT_NEAR(im2[i], 0.0, 1e-12);
    }
}

TEST(IppWrappers, OddLengthConjugatesItsLastBinToo) {
    const int n = 7;
    std::vector<double> x = {1, 3, -2, 5, 0, 4, 2};
    std::vector<double> plain(n + 2), conj(n + 2);
    RealTransform tr;
    tr.Forward(x.data(), plain.data(), n, PhaseSign::Library);
    tr.Forward(x.data(), conj.data(), n, PhaseSign::Reversed);
    ASSERT_NE(plain[n], 0.0);  // bin 3 has an imaginary part
    for (int i = 1; i <= n; i += 2) EXPECT_EQ(conj[i], -plain[i]) << i;
}

TEST(IppWrappers, RealTransformGivesTheLibrarysDividedSpectrumExactly) {
    // The plain road: the library divides by N, then the phases are reversed.
    for (int n : {1, 7, 1000, 1024, 4096, 6000}) {
        std::vector<double> x(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = std::sin(0.37 * i) + 0.01 * (i % 13);
        std::unique_ptr<IppSpec> divided;
        if ((n & (n - 1)) == 0)
            divided = std::make_unique<IppFftR>(log2_floor(n));
        else
            divided = std::make_unique<IppDftR>(n);
        std::vector<double> want(static_cast<std::size_t>(n) + 2, 0.0), got(want);
        ASSERT_TRUE(divided->Forward(x.data(), want.data()));
        RealTransform tr;
        // The division's pass on every kernel the processor can run.
        for (host::simd::Level level : host::simd::offered_levels()) {
            const host::simd::ScopedLevel forced(level);
            for (PhaseSign sign : {PhaseSign::Library, PhaseSign::Reversed}) {
                std::vector<double> plain = want;
                if (sign == PhaseSign::Reversed)
                    for (int i = 1; i < 2 * ((n + 1) / 2); i += 2)
                        plain[static_cast<std::size_t>(i)] = -plain[static_cast<std::size_t>(i)];
                ASSERT_TRUE(tr.Forward(x.data(), got.data(), n, sign));
                EXPECT_EQ(got, plain) << n << ", " << host::simd::level_name(level);
            }
        }
    }
}

TEST(IppWrappers, DivisionFoldedIntoTheWindowGivesTheSameSpectrum) {
    for (int n : {1, 1024, 8192}) {
        std::vector<double> x(static_cast<std::size_t>(n)), w(x.size()), a(x.size() + 2), b(a);
        for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = std::sin(0.37 * i) * 3.0 + 0.01 * (i % 13);
        for (bool rectangular : {false, true}) {
            WindowTable table;
            if (rectangular)
                table.SetRectangular();
            else
                table.SetHanning(n);
            RealTransform tr;
            for (PhaseSign sign : {PhaseSign::Library, PhaseSign::Reversed}) {
                table.Apply(x.data(), w.data(), n);
                ASSERT_TRUE(tr.Forward(w.data(), a.data(), n, sign));
                table.ApplyDivided(x.data(), w.data(), n);
                ASSERT_TRUE(tr.ForwardPredivided(w.data(), b.data(), n, sign));
                EXPECT_EQ(a, b) << n << (rectangular ? " rectangular" : " Hanning");
            }
        }
    }
    RealTransform tr;
    std::vector<double> x(1000, 1.0), y(1002);
    EXPECT_FALSE(RealTransform::DividesExactly(1000));
    EXPECT_FALSE(tr.ForwardPredivided(x.data(), y.data(), 1000, PhaseSign::Library));
}

TEST(IppWrappers, RealTransformRebuildsOnlyWhenTheLengthChanges) {
    RealTransform tr;
    std::vector<double> x(1024, 1.0), y(1026);
    ASSERT_TRUE(tr.Forward(x.data(), y.data(), 1000, PhaseSign::Library));
    EXPECT_FALSE(tr.UsesFft());
    ASSERT_TRUE(tr.Forward(x.data(), y.data(), 1024, PhaseSign::Library));
    EXPECT_TRUE(tr.UsesFft());
    const IppSpec* held = tr.Spec();
    ASSERT_TRUE(tr.Forward(x.data(), y.data(), 1024, PhaseSign::Library));
    EXPECT_EQ(tr.Spec(), held);
    EXPECT_NEAR(y[0], 1.0, 1e-15);
    EXPECT_FALSE(tr.Forward(x.data(), y.data(), 0, PhaseSign::Library));
    // A failed initialisation leaves no spec and transforms answer false.
    IppFftR bad(-3);
    EXPECT_FALSE(bad.IsValid());
    EXPECT_FALSE(bad.Forward(x.data(), y.data()));
}

TEST(IppWrappers, IirFilterOneEqualsWholeBlock) {
    const double taps[] = {0.2, 0.4, 0.2, 1.0, -0.5, 0.25, 1.0, -2.0, 1.0, 1.0, -1.8, 0.81};
    std::vector<double> x(64);
    for (int i = 0; i < 64; ++i) x[i] = std::sin(0.3 * i) + (i % 5 == 0 ? 1.0 : 0.0);
    IirFilter a, b;
    a.InitBiquad(taps, 2);
    b.InitBiquad(taps, 2);
    std::vector<double> ya(64), yb(64);
    ASSERT_TRUE(a.Filter(x.data(), ya.data(), 64));
    for (int i = 0; i < 64; ++i) ASSERT_TRUE(b.FilterOne(&x[i], &yb[i]));
    for (int i = 0; i < 64; ++i) EXPECT_DOUBLE_EQ(ya[i], yb[i]);
    a.Free();
    EXPECT_FALSE(a.FilterInPlace(ya.data(), 64));
}

TEST(IppWrappers, FirFilterKeepsHistoryAndReinitStartsFromZero) {
    const double taps[] = {1.0, 2.0, 3.0};
    FirFilter f;
    f.Init(taps, 3);
    double x[] = {1, 0, 0, 0};
    double y[4];
    ASSERT_TRUE(f.Filter(x, y, 2));
    ASSERT_TRUE(f.Filter(x + 2, y + 2, 2));
    EXPECT_EQ(std::vector<double>(y, y + 4), (std::vector<double>{1, 2, 3, 0}));
    f.Init(taps, 3);
    double z[] = {0, 0};
    ASSERT_TRUE(f.FilterInPlace(z, 2));
    EXPECT_EQ(z[1], 0.0);
}
