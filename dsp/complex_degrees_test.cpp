#include "dsp/complex_degrees.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "host/simd.h"

TEST(ComplexDegrees, PhaseIn0To360) {
    struct Case { double re, im, deg; } cases[] = {
        {1, 0, 0}, {0, 1, 90}, {-1, 0, 180}, {0, -1, 270}, {0, 0, 0}, {-1, -0.0, 180},
    };
    for (auto c : cases) EXPECT_DOUBLE_EQ(phase_degrees_360({c.re, c.im}), c.deg) << c.re << "," << c.im;
}

// Angles a hair below 0 must not come out as 360 (a value outside the range
// that a phase display would show as 360 and a comparison with 0 would miss).
TEST(ComplexDegrees, TinyNegativeAnglesStayBelow360) {
    struct Case { double re, im, deg; } cases[] = {
        {1, -1e-16, 0},                 // -5.7e-15 degrees: 360 - 5.7e-15 rounds to 360
        {1e300, -1e-300, 0},            // the smallest angles of all
        {1, -0.0, 0},                   // atan2 gives -0
        {-1e-300, -1e300, 270},
        {1, -1e-10, 360 - 5.729577951308232e-9},  // big enough to stay below 360
    };
    for (auto c : cases) {
        const double a = phase_degrees_360({c.re, c.im});
        EXPECT_GE(a, 0.0) << c.re << "," << c.im;
        EXPECT_LT(a, 360.0) << c.re << "," << c.im;
        EXPECT_FALSE(std::signbit(a)) << c.re << "," << c.im;
        EXPECT_NEAR(a, c.deg, 1e-12) << c.re << "," << c.im;
    }
}

TEST(ComplexDegrees, PolarAndRoundTrip) {
    auto z = polar_degrees(2, 90);
    EXPECT_NEAR(z.real(), 1.2246e-16, 1e-19);
    EXPECT_EQ(z.imag(), 2.0);
    auto a = polar_degrees(1, 450), b = polar_degrees(1, 90);
    EXPECT_NEAR(a.real(), b.real(), 1e-15);
    EXPECT_NEAR(a.imag(), b.imag(), 1e-15);
    EXPECT_EQ(polar_degrees(-1, 0), std::complex<double>(-1, 0));
    for (double t : {-725.0, -90.0, 0.5, 359.0, 721.0})
        EXPECT_NEAR(phase_degrees_360(polar_degrees(3, t)), std::fmod(std::fmod(t, 360) + 360, 360), 1e-9) << t;
}

TEST(ComplexDegrees, Atan2DegreesFollowsThePlainAtan2) {
    // Every quadrant, ratios over the whole range (and near the reduction's
    // edges 0.66, 1 and 2.414), magnitudes from tiny to huge.
    std::vector<double> re, im;
    std::uint64_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(seed >> 11) / 9007199254740992.0;
    };
    for (int i = 0; i < 200000; ++i) {
        const double scale = std::pow(10.0, 600.0 * next() - 300.0);
        const double ratio = std::pow(10.0, 40.0 * next() - 20.0);
        re.push_back((next() < 0.5 ? -1.0 : 1.0) * scale);
        im.push_back((next() < 0.5 ? -1.0 : 1.0) * scale * ratio);
    }
    for (double r : {0.66, 1.0, 2.414213562373095, 0.4142135623730950}) {
        for (int k = -50; k <= 50; ++k) {
            const double t = r * (1.0 + k * 1e-16);
            for (double sx : {1.0, -1.0})
                for (double sy : {1.0, -1.0}) {
                    re.push_back(sx * 3.0);
                    im.push_back(sy * 3.0 * t);
                }
        }
    }
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const double specials[] = {0.0, -0.0, 1.0, -1.0, inf, -inf, nan, 1e-310, -1e-310};
    for (double a : specials)
        for (double b : specials) {
            re.push_back(a);
            im.push_back(b);
        }
    const int n = static_cast<int>(re.size());
    std::vector<double> out(re.size()), plainKernel(re.size());
    {
        const host::simd::ScopedLevel forced(host::simd::Level::kGeneric);
        atan2_degrees(im.data(), re.data(), 1, plainKernel.data(), n);
    }
    // Every kernel the processor can run gives the plain kernel's bits, on
    // separate arrays, on interleaved pairs (stride 2, the complex spectra)
    // and on a stride known only at run time; what lies between the parts
    // is never read into a result.
    for (std::ptrdiff_t stride : {1, 2, 3}) {
        std::vector<double> reS(re.size() * static_cast<std::size_t>(stride), nan);
        std::vector<double> imS(reS.size(), nan);
        for (std::size_t i = 0; i < re.size(); ++i) {
            reS[i * static_cast<std::size_t>(stride)] = re[i];
            imS[i * static_cast<std::size_t>(stride)] = im[i];
        }
        for (host::simd::Level level : host::simd::offered_levels()) {
            const host::simd::ScopedLevel forced(level);
            std::vector<double> got(re.size(), -1.0);
            atan2_degrees(imS.data(), reS.data(), stride, got.data(), n);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(std::bit_cast<std::uint64_t>(got[i]), std::bit_cast<std::uint64_t>(plainKernel[i]))
                    << host::simd::level_name(level) << ", stride " << stride << ": " << im[i] << "/" << re[i];
        }
    }
    atan2_degrees(im.data(), re.data(), 1, out.data(), n);
    for (int i = 0; i < n; ++i) {
        const double plain = std::atan2(im[i], re[i]) * 57.29577951308232;
        if (std::isnan(plain)) {
            EXPECT_TRUE(std::isnan(out[i])) << im[i] << "/" << re[i];
            continue;
        }
        if (re[i] == 0.0 || im[i] == 0.0 || !std::isfinite(re[i]) || !std::isfinite(im[i])) {
            EXPECT_EQ(std::signbit(out[i]), std::signbit(plain)) << im[i] << "/" << re[i];
            EXPECT_EQ(out[i], plain) << im[i] << "/" << re[i];
            continue;
        }
        const double rel = std::fabs(out[i] - plain) / std::fabs(plain);
        ASSERT_LE(rel, 1e-15) << im[i] << "/" << re[i] << ": " << out[i] << " against " << plain;
    }
    // Interleaved pairs (stride 2) read the same values.
    std::vector<double> pairs;
    for (int i = 0; i < 1000; ++i) {
        pairs.push_back(re[static_cast<std::size_t>(i)]);
        pairs.push_back(im[static_cast<std::size_t>(i)]);
    }
    std::vector<double> strided(1000);
    atan2_degrees(pairs.data() + 1, pairs.data(), 2, strided.data(), 1000);
    EXPECT_EQ(strided, std::vector<double>(out.begin(), out.begin() + 1000));
}
