// The fixed linear-phase low-pass filters of the 2:1 and 3:1 sample-rate
// converters (whole symmetric tap arrays, h[N - 1 - i] = h[i]), Kaiser-window
// designs (100 dB) made once at their first use:
//  2:1: 119 taps, 3:1: 176 taps; each flat within about 1e-5 up to 0.39 x the
//  output rate (a cascade of six reads a tone's RMS unchanged) and at least
//  97 dB down from the output Nyquist frequency on; DC gain exactly 1.
// The equiripple filters they replace (87 and 130 taps) rippled by +-0.065 % with its low side
// at DC; six of them in a chain read tones up to 0.5 % off.
#pragma once

namespace coef {

constexpr int kHalfBandTaps = 119;
constexpr int kThirdBandTaps = 176;

const double* decimate2_taps();  // kHalfBandTaps values
const double* decimate3_taps();  // kThirdBandTaps values

}  // namespace coef
