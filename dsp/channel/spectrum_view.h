// Read-only queries on an amplitude spectrum (lines are RMS amplitudes) and
// the noise level of a spectrum band.
//
// Range errors are std::out_of_range with texts that begin with "Signal: ".
#pragma once

#include <memory>
#include <utility>
#include <vector>

// The axis of a buffer's spectrum: line spacing, first frequency, lowest and
// highest usable line index, line count.
struct SpectrumAxis {
    double df = 1.0;
    double f0 = 0.0;
    int min = 0;
    int max = 0;
    int n = 0;
};

// An item of EvenPairs: nominal frequency and the frequency to adjust.
struct PairItem {
    double nominal = 0.0;
    double f = 0.0;
};

class SpectrumView {
public:
    // noiseBandwidth: Hanning 1.5, flat top 3.7693699432470793, otherwise 1.0.
    SpectrumView(const double* lines, const SpectrumAxis* axis, double noiseBandwidth)
        : lines_(lines), axis_(axis), b_(noiseBandwidth) {}

    int Index(double f) const;
    void ClampRange(int& first, int& last) const;
    double ValueAt(double f) const;
    double BandPower(int first, int last) const;
    double LinePower(double f, int k) const;  // 0 on a range error
    double TotalPower() const;                // 0 on a range error
    double Overall() const;
    // out[0..6]: overall, 1x, 2x, 3x, all harmonics, harmonics 2 and up, the rest.
    void SpeedHarmonics(double f, double* out, int h) const;
    double HarmonicRatio(double f, int h) const;
    bool IsPeakBetween(int first, int last, double ratio) const;
    bool IsPeak(double f1, double f2, double ratio) const;
    // Abscissa of the best peak of `mode` lines (3 when below 1) within f +- width Hz;
    // std::runtime_error "not a peak" when there is none.
    double PeakAbscissa(double f, double width, int mode) const;
    double Max() const;
    double Quantile(int p, int q, double f1, double f2) const;
    void EvenPairs(std::vector<PairItem>& items, const std::vector<std::pair<int, int>>& pairs) const;

    const double* Lines() const { return lines_; }
    const SpectrumAxis* Axis() const { return axis_; }
    double NoiseBandwidth() const { return b_; }

private:
    int Count() const { return (axis_ && lines_) ? axis_->n : 0; }
    int Lo() const;
    int Hi() const;

    const double* lines_;
    const SpectrumAxis* axis_;
    double b_;
};

namespace SignalAnalysis {

class Proc {
public:
    virtual ~Proc() = default;
    virtual void Run() = 0;
};

struct NoiseLevelItem {
    double levelDb = 0.0;
    int kind = 0;  // 0 noise, 1 first threshold, 2 second threshold
};

class ProcNoiseLevel : public Proc {
public:
    ProcNoiseLevel(const SpectrumView* view, std::vector<NoiseLevelItem>* out, double offset1, double offset2,
                   double f1, double f2)
        : view_(view), out_(out), offset1_(offset1), offset2_(offset2), f1_(f1), f2_(f2) {}
    // The upper quartile of the band's lines and its level against the
    // spectrum's largest line, then the two thresholds above it.
    void Run() override;
    double GetNoiseLevel() const { return noise_; }

private:
    const SpectrumView* view_;
    std::vector<NoiseLevelItem>* out_;
    double offset1_, offset2_, f1_, f2_;
    double noise_ = 0.0;
};

}  // namespace SignalAnalysis
