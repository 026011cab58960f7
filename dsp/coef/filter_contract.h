// What every block of the channel filter files must do, measured from its
// coefficients alone (the generator prints it, the tests hold the shipped
// files to it):
// - "LP.txt": gain within +-kLowpassPassLimitDb of 0 dB from 0 to the key,
//   at least kLowpassStopMinDb of attenuation from min(1.28 x key, Nyquist)
//   to the Nyquist frequency;
// - "IHP.txt", "IIHP.txt": magnitude within +-kIntegratorLimitDb of
//   1 / (2 pi f)^n from 2 x key to the top of the band (65536 / 2.56 Hz), and
//   phase within +-kIntegratorLimitDeg of the "HP.txt" block of the same key
//   minus 90 degrees x n (the high-pass keeps its own lead).
// All at the design rate of 65536 Hz (the key is the edge scaled to it).
#pragma once

#include "dsp/coef/filter_design.h"

namespace coef {

constexpr double kLowpassPassLimitDb = 0.03;
constexpr double kLowpassStopMinDb = 90.5;
constexpr double kIntegratorLimitDb = 0.2;
constexpr double kIntegratorLimitDeg = 1.0;
constexpr double kTopOfBand = kDesignRate / 2.56;

struct LowpassReport {
    double passMinDb = 0.0, passMaxDb = 0.0;  // gain extremes over the pass band
    double stopDb = 0.0;                      // least attenuation over the stop band
    bool Meets() const;
};
LowpassReport check_lowpass(const SosBlock& block, double key);

struct IntegratorReport {
    bool covered = false;      // 2 x key lies below the top of the band
    double errorDb = 0.0;      // largest |magnitude error| over the band
    double errorDeg = 0.0;     // largest |phase error| over the band
    bool Meets() const;
};
IntegratorReport check_integrator(const SosBlock& block, const SosBlock& highpass, double key, int integrations);

}  // namespace coef
