// The fixed linear-phase low-pass filters of the 2:1 and 3:1 sample-rate
// converters (whole symmetric tap arrays, h[N - 1 - i] = h[i]).
//  2:1: 87 taps, at least 97 dB down from the output Nyquist frequency;
//  3:1: 130 taps, the same pass band and stop band.
// Both have a DC gain of 1 (the designs' 0.99931 and 0.99934 scaled up) and
// stay within +0.13 % of it up to 0.39 x the output rate.
#pragma once

namespace coef {

constexpr int kHalfBandTaps = 87;
constexpr int kThirdBandTaps = 130;

const double* decimate2_taps();  // 87 values
const double* decimate3_taps();  // 130 values

}  // namespace coef
