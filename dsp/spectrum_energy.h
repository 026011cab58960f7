// Energy of an amplitude spectrum in bands (all lines, an index or frequency
// range, around one frequency, around every harmonic of a frequency), and
// the split of a spectrum's power into the shares below the running speed,
// at its harmonics, the rest, and at the harmonics of a second frequency.
#pragma once

class SpectrumEnergy {
public:
    SpectrumEnergy(const double* lines, int count, double scale, double f0, double df)
        : lines_(lines), count_(lines ? count : 0), scale_(scale), f0_(f0), df_(df) {}

    // Every result is an energy (sum of squared lines) divided by the scale.
    double Total() const;
    double Range(int i0, int i1) const;
    double RangeHz(double x0, double x1) const;
    // Lines line_index(x) - n .. + n; 0 when f0 < 0, df <= 0, x <= 0 or n < 0.
    double Around(double x, int n) const;
    // Sum of Around(k x, n) over the harmonics k from max(1, trunc(f0 / x)),
    // skipping those below line 0 and stopping at the first beyond the last line.
    // Time grows with the line count, not the harmonic count (a tiny x puts
    // many harmonics on each line); 0 also when f0 / x leaves the double range.
    double Harmonics(double x, int n) const;
    void HarmonicLevels(double x, double* total, double* first, double* second, double* higher) const;
    // sqrt(energy at 2x .. m x) / sqrt(energy at x), +-1 line each; the
    // no-value marker when there is no energy at x.
    double HarmonicRatio(double x, int m) const;

private:
    // Energy of lines i0 .. i1 clamped into the spectrum; 0 when the window
    // lies wholly outside it.
    double Window(int i0, int i1) const;
    // Lines i - n .. i + n, the same clamped.
    double WindowAround(int i, int n) const;
    double Scaled(double e) const { return e / scale_; }
    int Line(double x) const;

    const double* lines_;
    int count_;
    double scale_;
    double f0_;
    double df_;
};

class SynchStats {
public:
    void Compute(const double* lines, int count, double rmsTotal, double f0, double df, double fRun, double fSecond,
                 double scale, int n);

    bool valid = false;
    double belowRms = 0, belowPercent = 0;
    double harmonicsRms = 0, harmonicsPercent = 0;
    double restRms = 0, restPercent = 0;
    double secondRms = 0, secondPercent = 0;
};
