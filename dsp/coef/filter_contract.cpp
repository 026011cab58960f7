#include "dsp/coef/filter_contract.h"

#include <algorithm>
#include <cmath>

namespace coef {
namespace {

double db(double v) { return 20.0 * std::log10(v); }

// Phase difference folded into (-180, 180] degrees.
double wrap_deg(double d) {
    d = std::remainder(d, 360.0);
    return d == -180.0 ? 180.0 : d;
}

}  // namespace

bool LowpassReport::Meets() const {
    return passMinDb >= -kLowpassPassLimitDb && passMaxDb <= kLowpassPassLimitDb && stopDb >= kLowpassStopMinDb;
}

LowpassReport check_lowpass(const SosBlock& block, double key) {
    const double nyquist = kDesignRate / 2.0;
    LowpassReport r;
    r.passMinDb = 1e9;
    r.passMaxDb = -1e9;
    // The ripple crowds towards the edge: a dense even grid finds its peaks
    // to well under a thousandth of a dB.
    const int passPoints = 8000;
    for (int i = 0; i <= passPoints; ++i) {
        const double g = db(magnitude(block, std::min(key, nyquist) * i / passPoints));
        r.passMinDb = std::min(r.passMinDb, g);
        r.passMaxDb = std::max(r.passMaxDb, g);
    }
    // Stop band on a logarithmic grid: its lobes sit just above the edge.
    const double stop = std::min(kLowpassSelectivity * key, nyquist);
    const int stopPoints = 8000;
    double worst = -1e9;
    for (int i = 0; i <= stopPoints; ++i) {
        const double f = stop * std::pow(nyquist / stop, double(i) / stopPoints);
        worst = std::max(worst, db(magnitude(block, f)));
    }
    r.stopDb = -worst;
    return r;
}

bool IntegratorReport::Meets() const {
    return !covered || (errorDb <= kIntegratorLimitDb && errorDeg <= kIntegratorLimitDeg);
}

IntegratorReport check_integrator(const SosBlock& block, const SosBlock& highpass, double key, int integrations) {
    IntegratorReport r;
    const double lo = 2.0 * key, hi = kTopOfBand;
    if (!(lo < hi)) return r;
    r.covered = true;
    const int points = 4000;
    for (int i = 0; i <= points; ++i) {
        const double f = lo * std::pow(hi / lo, double(i) / points);
        const std::complex<double> h = response(block, f);
        const double ideal = std::pow(2.0 * M_PI * f, -integrations);
        r.errorDb = std::max(r.errorDb, std::abs(db(std::abs(h) / ideal)));
        const double lead = std::arg(response(highpass, f)) * 180.0 / M_PI;
        const double phase = std::arg(h) * 180.0 / M_PI;
        r.errorDeg = std::max(r.errorDeg, std::abs(wrap_deg(phase - lead + 90.0 * integrations)));
    }
    return r;
}

}  // namespace coef
