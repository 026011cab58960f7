#include "dsp/complex_degrees.h"

#include <gtest/gtest.h>

#include <cmath>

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
