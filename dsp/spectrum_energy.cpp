#include "dsp/spectrum_energy.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "dsp/block_stats.h"

namespace {
constexpr double kNoValue = DBL_MAX;
}

int SpectrumEnergy::Line(double x) const { return line_index(x, f0_, df_); }

double SpectrumEnergy::Window(int i0, int i1) const {
    if (count_ < 1 || i1 < 0 || i0 > count_ - 1) return 0.0;
    return energy_of_range(lines_, count_, &i0, &i1);
}

double SpectrumEnergy::Total() const { return Scaled(energy(lines_, count_)); }

double SpectrumEnergy::Range(int i0, int i1) const {
    if (count_ < 1) return 0.0;
    return Scaled(energy_of_range(lines_, count_, &i0, &i1));
}

double SpectrumEnergy::RangeHz(double x0, double x1) const { return Range(Line(x0), Line(x1)); }

double SpectrumEnergy::Around(double x, int n) const {
    if (f0_ < 0.0 || df_ <= 0.0 || x <= 0.0 || n < 0) return 0.0;
    const int i = Line(x);
    return Scaled(Window(i - n, i + n));
}

double SpectrumEnergy::Harmonics(double x, int n) const {
    if (f0_ < 0.0 || df_ <= 0.0 || x <= 0.0 || n < 0) return 0.0;
    double sum = 0.0;
    for (long long k = std::max(1LL, static_cast<long long>(f0_ / x));; ++k) {
        const int i = Line(static_cast<double>(k) * x);
        if (i >= count_) break;
        if (i < 0) continue;
        sum += Window(i - n, i + n);
    }
    return Scaled(sum);
}

void SpectrumEnergy::HarmonicLevels(double x, double* total, double* first, double* second, double* higher) const {
    if (total) *total = Total();
    if (first) *first = Around(x, 2);
    if (second) *second = Around(2 * x, 2);
    if (higher) {
        double h = 0.0;
        for (int k = 3; k <= 7; ++k) h += Around(k * x, 2);
        *higher = h;
    }
}

double SpectrumEnergy::HarmonicRatio(double x, int m) const {
    const double a = Around(x, 1);
    double c = 0.0;
    for (int i = 2; i <= m; ++i) c += Around(i * x, 1);
    if (!(a > 0.0)) return kNoValue;
    return std::sqrt(c) / std::sqrt(a);
}

void EnergyShares::Compute(const double* lines, int count, double rmsTotal, double f0, double df, double fRun,
                           double fSecond, double scale, int n) {
    valid = true;
    const double P = rmsTotal * rmsTotal;
    const SpectrumEnergy se(lines, count, scale, f0, df);
    auto cap = [P](double e) { return std::min(e, P); };
    auto percent = [P](double e) { return P > 0.0 ? e / P * 100.0 : kNoValue; };
    // The windows around 1x and 2x of a frequency must not touch.
    auto narrow = [&](double f, int h) {
        while (h > 0 && line_index(2 * f, f0, df) - h <= line_index(f, f0, df) + h) --h;
        return h;
    };

    if (fRun <= 4 * df) {
        belowRms = belowPercent = harmonicsRms = harmonicsPercent = restRms = restPercent = kNoValue;
    } else {
        const int h = narrow(fRun, n);
        const int top = static_cast<int>(std::trunc((fRun - f0) / df + 0.5)) - h - 1;
        const double below = top >= 0 ? cap(se.Range(0, top)) : 0.0;
        const double harm = cap(se.Harmonics(fRun, h));
        const double rest = std::clamp(P - harm - below, 0.0, std::max(P, 0.0));
        belowRms = std::sqrt(below);
        belowPercent = percent(below);
        harmonicsRms = std::sqrt(harm);
        harmonicsPercent = percent(harm);
        restRms = std::sqrt(rest);
        restPercent = percent(rest);
    }

    if (fSecond <= 4 * df) {
        secondRms = secondPercent = kNoValue;
    } else {
        const double s = cap(se.Harmonics(fSecond, narrow(fSecond, n)));
        secondRms = std::sqrt(s);
        secondPercent = percent(s);
    }
}
