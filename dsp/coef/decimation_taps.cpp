#include "dsp/coef/decimation_taps.h"

#include <array>
#include <algorithm>
#include <cmath>

namespace coef {
namespace {

constexpr double kPi = 3.141592653589793;

// The zeroth-order modified Bessel function of the first kind (its series).
double bessel_i0(double x) {
    double sum = 1.0, term = 1.0;
    const double q = x * x / 4.0;
    for (int k = 1; k < 200 && term > sum * 1e-17; ++k) {
        term *= q / (static_cast<double>(k) * k);
        sum += term;
    }
    return sum;
}

// A Kaiser-window low-pass of N taps for a k:1 converter: the pass band to
// 0.39 x the output rate (the band's top, rate / 2.56), the stop band from the
// output Nyquist frequency, both ripples 10^(-kAttenuationDb / 20), so that the
// pass band is flat to about 1e-5 and a cascade of converters stacks no gain
// error on a tone. The taps are scaled to a DC gain of exactly 1.
template <int N>
std::array<double, N> kaiser_lowpass(int k) {
    constexpr double kAttenuationDb = 100.0;
    const double pass = 0.39 / k, stop = 0.5 / k;  // of the input rate
    const double fc = (pass + stop) / 2.0;
    const double beta = 0.1102 * (kAttenuationDb - 8.7);
    const double m = (N - 1) / 2.0;
    std::array<double, N> t{};
    double sum = 0.0;
    for (int i = 0; i < N; ++i) {
        const double x = i - m;
        const double ideal = x == 0.0 ? 2.0 * fc : std::sin(2.0 * kPi * fc * x) / (kPi * x);
        const double r = x / m;
        t[i] = ideal * bessel_i0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / bessel_i0(beta);
        sum += t[i];
    }
    for (double& v : t) v /= sum;
    return t;
}

}  // namespace

const double* decimate2_taps() {
    static const std::array<double, kHalfBandTaps> taps = kaiser_lowpass<kHalfBandTaps>(2);
    return taps.data();
}

const double* decimate3_taps() {
    static const std::array<double, kThirdBandTaps> taps = kaiser_lowpass<kThirdBandTaps>(3);
    return taps.data();
}

}  // namespace coef
