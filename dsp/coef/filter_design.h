// Digital IIR designs of the channel filters and the fractional-octave band
// filters: analog Butterworth prototypes mapped by the bilinear transform,
// grouped into second-order sections (b0 b1 b2 a0 a1 a2 each, a0 = 1).
//
// The coefficient files of the channel chains and the compiled band-filter
// tables are made from these functions by the generator beside them; the
// tests use the same functions to check the stored data against the design.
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

// Butterworth low-pass, -3 dB at `edge` Hz, gain 1 at DC. 0 < edge < rate / 2.
SosBlock design_lowpass(double edge, double rate = kDesignRate);
// Butterworth high-pass, -3 dB at `edge` Hz, followed by `integrations` (0, 1
// or 2) ideal integrations 1 / (j 2 pi f) of the signal sampled at `rate`
// (trapezoid rule). With 0 the gain is 1 far above the edge.
SosBlock design_highpass(double edge, int integrations, double rate = kDesignRate);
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
