// The correction stage behind n trapezoid-rule integrations (n = 1 or 2).
//
// The trapezoid rule H(z) = T/2 (1 + z^-1) / (1 - z^-1) has exactly -90
// degrees at every frequency but the magnitude of 1 / (2 pi f) only times
// x / tan x, x = pi f / rate: -7.2 dB at rate / 2.56. The stage G(z) (three
// second-order sections, stable poles of radius at most 0.95) makes
// G(z) (x / tan x)^n = 1 in magnitude and phase from 0 to
// kIntegratorTopFraction x rate, as closely as a causal filter of that order
// can (a minimax fit, weighted Lawson iterations over a Levenberg-Marquardt
// least-squares solution, from a fixed set of starting poles), band by
// band: closest where the high-pass edges lie and up to 0.8 x fmax, loosest
// at the top of the band. Holding the
// phase at zero while the magnitude rises costs gain above the fitted band:
// between kIntegratorGuardFraction x rate and the Nyquist frequency the stage
// is held to integrator_guard_limit_db(n) above the ideal integrator.
//
// The stage depends on f / rate only, so one design serves every block.
#pragma once

#include <array>

#include "dsp/coef/filter_design.h"

namespace coef {

struct IntegratorCorrection {
    std::array<Biquad, 3> sections{};  // each with gain 1 at DC
    double gain = 1.0;                 // the stage's DC gain
    // What the fit reached, on a grid finer than the fit's own.
    double maxErrorDb = 0.0;     // |20 log10 |G (x/tan x)^n||, 0 .. top fraction
    double maxErrorDeg = 0.0;    // |arg G|, same band
    double guardDb = 0.0;        // max 20 log10 |G (x/tan x)^n|, guard band
};

// The design for n = 1 or 2 (computed once, then kept); any other n gives
// the identity stage.
const IntegratorCorrection& integrator_correction(int integrations);

std::complex<double> correction_response(const IntegratorCorrection& c, double fOverRate);

}  // namespace coef
