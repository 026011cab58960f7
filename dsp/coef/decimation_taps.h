// The fixed linear-phase low-pass filters of the 2:1 and 3:1 sample-rate
// converters (whole symmetric tap arrays, h[N - 1 - i] = h[i]).
//  2:1: 87 taps, flat within +-0.001 up to 0.39 x the output rate, at least
//       97 dB down from the output Nyquist frequency, DC gain 0.99931.
//  3:1: 130 taps, the same pass band and stop band, DC gain 0.99934.
#pragma once

namespace coef {

constexpr int kHalfBandTaps = 87;
constexpr int kThirdBandTaps = 130;

const double* decimate2_taps();  // 87 values
const double* decimate3_taps();  // 130 values

}  // namespace coef
