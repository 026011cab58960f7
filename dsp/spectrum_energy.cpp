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

double SpectrumEnergy::WindowAround(int i, int n) const {
    // In 64 bits: a line near INT_MAX plus n would overflow an int.
    const long long lo = std::max(static_cast<long long>(i) - n, 0LL);
    const long long hi = std::min(static_cast<long long>(i) + n, static_cast<long long>(count_) - 1);
    if (lo > hi) return 0.0;
    return Window(static_cast<int>(lo), static_cast<int>(hi));
}

double SpectrumEnergy::Around(double x, int n) const {
    if (f0_ < 0.0 || df_ <= 0.0 || x <= 0.0 || n < 0) return 0.0;
    return Scaled(WindowAround(Line(x), n));
}

double SpectrumEnergy::Harmonics(double x, int n) const {
    if (f0_ < 0.0 || df_ <= 0.0 || x <= 0.0 || n < 0 || count_ < 1) return 0.0;
    const double first = std::max(1.0, std::trunc(f0_ / x));
    // The harmonic number past the last line; the harmonics taken are first .. past.
    const double past = (f0_ + (count_ + 0.5) * df_) / x;
    if (!std::isfinite(first) || !std::isfinite(past)) return 0.0;  // also NaN inputs
    double sum = 0.0;
    if (first < 0x1p52 && past - first <= 2.0 * count_ + 4.0) {
        // At most a few harmonics per line: walk them. The count bounds the
        // walk even where rounding would keep a line below the end.
        const long long steps = static_cast<long long>(past - first) + 2;
        for (long long j = 0; j <= steps; ++j) {
            const int i = Line((first + static_cast<double>(j)) * x);
            if (i >= count_) break;
            if (i < 0) continue;
            sum += WindowAround(i, n);
        }
        return Scaled(sum);
    }
    // Many harmonics fall on each line (x far below the line spacing): count
    // them per line instead of walking billions. Line i takes the k whose k x
    // rounds to it: f0 + (i - 0.5) df <= k x < f0 + (i + 0.5) df, the lower
    // end open for line 0 (rounding goes away from zero).
    for (int i = 0; i < count_; ++i) {
        const double lo = (f0_ + (i - 0.5) * df_) / x;
        const double hi = (f0_ + (i + 0.5) * df_) / x;
        const double kLo = std::max(first, i == 0 ? std::floor(lo) + 1.0 : std::ceil(lo));
        const double harmonics = std::ceil(hi) - kLo;  // kLo .. ceil(hi) - 1
        if (harmonics > 0.0) sum += harmonics * WindowAround(i, n);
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

void SynchStats::Compute(const double* lines, int count, double rmsTotal, double f0, double df, double fRun,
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
