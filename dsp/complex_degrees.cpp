#include "dsp/complex_degrees.h"

#include <cmath>

double phase_degrees_360(const std::complex<double>& z) {
    double a = std::atan2(z.imag(), z.real()) * 57.29577951308232;
    if (a < 0.0 || a >= 360.0) {
        a = std::fmod(a, 360.0);
        if (a >= 360.0)
            a -= 360.0;
        else if (a < 0.0)
            a += 360.0;
        // A tiny negative angle plus 360 rounds to 360 itself, which is 0.
        if (a >= 360.0) a = 0.0;
    }
    return a + 0.0;  // -0 (from atan2 of -0) becomes 0
}

std::complex<double> polar_degrees(double amplitude, double angle) {
    const double r = angle * 0.017453292519943295;
    return {amplitude * std::cos(r), amplitude * std::sin(r)};
}
