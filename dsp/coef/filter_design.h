// Digital IIR designs of the channel filters and the fractional-octave band
// filters, grouped into second-order sections (b0 b1 b2 a0 a1 a2 each, a0 = 1):
// - the channel low-pass: an elliptic (Cauer) low-pass of order 10, its pass
//   band ending at the edge, its stop band starting at 1.28 x the edge;
// - the channel high-pass: a Butterworth high-pass of order 4, optionally
//   followed by one or two integrations (trapezoid rule) and a fixed
//   correction stage that brings the integration to 1 / (j 2 pi f)^n up to
//   rate / 2.56;
// - the octave band filters: Butterworth band-pass of prototype order 5.
// Analog prototypes are mapped by the bilinear transform with the edges
// prewarped.
//
// The coefficient files of the channel chains and the compiled band-filter
// tables are made from these functions by the generator beside them; the
// tests check the stored data against the contract in filter_contract.h.
//
// The shipped blocks (QM7coef), why they are so and what they measure. Each block is designed at
// 65536 Hz for its key (the edge scaled to that rate); the chains rescale the gain of the
// integrations to their own rate and units.
//
//  `LP.txt`: elliptic (Cauer) low-pass of order 10 (five sections). Pass band from 0 to the key with
//  its gain between -0.015 and +0.025 dB (-0.17 % to +0.29 %), so that a tone anywhere in a band
//  reads its RMS within 0.3 % (the decimators are flat); the low side, where an even-order elliptic
//  filter has its DC gain, is the smaller one, since most tones lie far below the band's top. Stop
//  band from 1.28 x the key with 90.78 dB of attenuation (prewarping makes the digital transition
//  narrower still near the top). A narrower ripple costs stop band: the 0.08 dB the files held
//  before bought 93.8 dB, but read low tones 0.4 % low and some tones near the edge 0.5 % high.
//
//  `HP.txt`: Butterworth high-pass of order 4, -3 dB at the key (it settles within the 3 / edge
//  seconds the chains allow).
//
//  `IHP.txt`, `IIHP.txt`: that high-pass with one or two integrations 1 / (j 2 pi f) by the
//  trapezoid rule (sections 1-2) and a fixed correction stage (sections 3-5) for what the trapezoid
//  rule loses at high frequencies, (x / tan x)^n with x = pi f / rate (-7.2 and -14.3 dB at rate /
//  2.56). Both stages are fitted band by band: within 0.002 dB up to 0.04 x rate (where the
//  high-pass edges lie), 0.015 dB up to 0.8 x fmax and 0.12 dB (single) or 0.18 dB (double) above,
//  the phase within 0.9 degrees, so that with the high-pass's own droop each block holds 1 / (2 pi
//  f)^n within 0.02 dB from 2 x the key to 0.8 x fmax (`coef_contract_test.cpp` checks every block).
//  From 2 x the key to 25600 Hz they hold it within 0.13 dB (single) and 0.11 dB (double), and the
//  phase within 0.995 and 0.52 degrees of the high-pass's own phase minus 90 degrees x n. The single
//  integration's fit needs more starting pole sets (a fixed sequence besides the four fixed ones)
//  and a guard of 26 dB: under 20 dB three sections reach only about 0.05 dB at 0.8 x fmax. Holding
//  the phase while the gain rises costs gain above the band: between 0.42 x rate and the Nyquist
//  frequency the blocks rise up to 26 dB (single) and 12 dB (double) above the ideal integrator, and
//  between rate / 2.56 and 0.42 x rate their response is not controlled. The channel's low-pass
//  removes all that whenever f2 < rate / 2.5, which every spectrum and waveform up to 25600 Hz has;
//  a request without an upper edge keeps it, and so does the 90000 Hz band of the 196608 Hz rate,
//  whose lines from 76800 Hz up read wrong (up to +26 dB single, +12 dB double; the trapezoid rule
//  alone read them up to 14 and 29 dB too low).
#pragma once

#include <array>
#include <complex>
#include <vector>

namespace coef {

constexpr double kDesignRate = 65536.0;

struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
};

// Five sections (unused ones are pass-through) with the gains around them.
struct SosBlock {
    std::array<Biquad, 5> sections{};
    double inputGain = 1.0;
    double outputGain = 1.0;
};

// Orders of the designs (the section count of a block is five).
constexpr int kLowpassOrder = 10;
constexpr int kHighpassOrder = 4;  // settles within 3 / edge seconds
constexpr int kBandPrototypeOrder = 5;

// The channel low-pass: the pass band [0, edge] keeps its gain between
// kLowpassPassLowDb and kLowpassPassHighDb (0.04 dB of ripple, -0.17 % to
// +0.29 %, so that a tone anywhere in a band reads its RMS within 0.3 %; the
// low side, where an even-order elliptic filter has its DC gain, is the
// smaller one: most tones lie far below the band's top; the decimators
// before it are flat); the analog
// prototype's stop band starts at kLowpassSelectivity x edge (after
// prewarping the digital one starts at or below that) with the attenuation
// lowpass_stop_attenuation_db(). 0 < edge < rate / 2.
constexpr double kLowpassPassLowDb = -0.015;
constexpr double kLowpassPassHighDb = 0.025;
constexpr double kLowpassSelectivity = 1.28;
SosBlock design_lowpass(double edge, double rate = kDesignRate);
double lowpass_stop_attenuation_db();

// The low-pass the files held before: Butterworth, -3 dB at `edge`. Kept as
// the reference the contract tests must reject.
SosBlock design_butterworth_lowpass(double edge, int order = kLowpassOrder, double rate = kDesignRate);
// Butterworth high-pass of `order` (at most 10: five sections), -3 dB at `edge`,
// gain 1 towards the Nyquist frequency.
SosBlock design_butterworth_highpass(double edge, int order, double rate = kDesignRate);

// The corrected integration: from 0 to kIntegratorTopFraction x rate the
// trapezoid integrator times the correction stage matches 1 / (j 2 pi f)^n;
// between kIntegratorGuardFraction x rate and the Nyquist frequency the
// block stays below integrator_guard_limit_db(n) above that ideal line; in
// between it is left free. The channel's low-pass removes everything above
// the band; where no low-pass follows (no upper edge, or the 196608 Hz rate's
// 90000 Hz band) those frequencies read wrong.
constexpr double kIntegratorTopFraction = 1.0 / 2.56;
constexpr double kIntegratorGuardFraction = 0.42;
double integrator_guard_limit_db(int integrations);

// Butterworth high-pass, -3 dB at `edge` Hz, followed by `integrations` (0, 1
// or 2) integrations 1 / (j 2 pi f) of the signal sampled at `rate`, with the
// correction stage for 1 or 2. With 0 the gain is 1 far above the edge.
SosBlock design_highpass(double edge, int integrations, double rate = kDesignRate);
// The same without the correction stage (the plain trapezoid rule, which
// loses (x / tan x)^n, x = pi f / rate): the reference the contract tests
// must reject.
SosBlock design_trapezoid_highpass(double edge, int integrations, double rate = kDesignRate);

// Butterworth band-pass of prototype order 5 with its -3 dB edges at lo and hi
// and gain 1 at the centre sqrt(lo * hi) (all in Hz, digital frequencies).
SosBlock design_bandpass(double lo, double hi, double rate = kDesignRate);

// Complex response of a cascade at `f` Hz (gains included).
std::complex<double> response(const SosBlock& block, double f, double rate = kDesignRate);
double magnitude(const SosBlock& block, double f, double rate = kDesignRate);

// Centre frequencies and edges of the top-octave band filters (base-ten
// octaves, G = 10^0.3): B = 1, 3, 12 or 24; lowest band first. Empty for any
// other B.
std::vector<double> octave_filter_centres(int bandsPerOctave);
double octave_band_lower_edge(double centre, int bandsPerOctave);
double octave_band_upper_edge(double centre, int bandsPerOctave);

}  // namespace coef
