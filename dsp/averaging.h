// Averagers of successive blocks: whole spectra (AvgSpec family), real
// vectors (VectorAverager), spectrum phases (PhaseAverager), per-index
// complex values (ComplexAverager) and two-channel transfer values
// (TransferAverager). Each belongs to one processor and one thread; none
// allocates while averaging (the min/max copies of AvgSpec once per reset).
// The no-value marker (double maximum) passes through as no value.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "host/ipp/ipps.h"

namespace SignalAnalysis {

class AvgSpec {
public:
    virtual ~AvgSpec() = default;
    // Combines spectrum p (len lines) into the working array after `count`
    // was advanced; writes the average back into p.
    virtual void Accumulate(double* p, int len) = 0;

    void Init(unsigned n, int len);
    void Reset();
    // Averages p in place; bypassed (count 1, p unchanged) for n <= 1 unless
    // alwaysAccumulate is set.
    void Add(double* p, int len);

    unsigned averages = 0;
    unsigned count = 0;
    std::vector<double> sum;
    std::vector<double> minimum;
    std::vector<double> maximum;
    bool alwaysAccumulate = false;
};

class AvgSpecLinear : public AvgSpec {
public:
    void Accumulate(double* p, int len) override;
};

// Linear up to the n-th spectrum, then an exponential average in which the
// newest spectrum weighs 1/n.
class AvgSpecExponential : public AvgSpec {
public:
    void Accumulate(double* p, int len) override;
};

// Peak hold; `minimum` keeps the per-line minimum.
class AvgSpecPeak : public AvgSpec {
public:
    void Accumulate(double* p, int len) override;
};

// Linear average that also keeps the per-line minimum and maximum.
class AvgSpecMinMaxAvg : public AvgSpec {
public:
    void Accumulate(double* p, int len) override;
};

// Kind 1 peak, 2 exponential, anything else linear.
std::unique_ptr<AvgSpec> MakeAvgSpec(int kind);

}  // namespace SignalAnalysis

class VectorAverager {
public:
    enum Mode { kLinear = 0, kPeakHold = 1, kExponential = 2 };

    // n = 0 counts as 1; mode 2 needs allowExponential, else it becomes 0.
    void Init(int length, unsigned n, int mode, bool allowExponential);
    // Null n means 1, null mode means 0.
    void Init(int length, const unsigned* n, const int* mode, bool allowExponential);
    void AddLinear(double* v);
    void AddRms(double* v);
    void Reset();
    void Free();

    int Length() const { return length_; }
    unsigned Count() const { return k_; }
    int GetMode() const { return mode_; }

private:
    std::vector<double> acc_;
    int length_ = 0;
    int mode_ = 0;
    unsigned n_ = 1;
    unsigned k_ = 1;
};

class PhaseAverager {
public:
    void Init(unsigned n, int length);
    void Reset();
    // Phase in degrees of the vector average over min(length, len) lines.
    void Add(const double* re, const double* im, double* outDeg, int len);
    // Interleaved complex values.
    void AddComplex(const Ipp64fc* z, double* outDeg, int len);
    // AddComplex without the phase, for a caller that has it computed only
    // when read: when the averager accumulates, z goes into the sums and the
    // phase AddComplex would have written is atan2_degrees(ImSums(),
    // ReSums(), 1, out, SumLines(len)); false (nothing done) when it does not.
    bool AccumulateComplex(const Ipp64fc* z, int len);
    const double* ReSums() const { return reSum_.data(); }
    const double* ImSums() const { return imSum_.data(); }
    int SumLines(int len) const { return std::min(length_, len); }
    // Two-sided (zoom) spectrum around index `centre`: the first block goes
    // to centre + 1 .., the second to centre - m ..; outDeg holds `length`
    // lines. Lines that would fall outside the spectrum are skipped.
    void AddTwoSided(const double* re1, const double* im1, const double* re2, const double* im2, double* outDeg,
                     int centre, int m);

    unsigned Count() const { return count_; }
    bool restartAfterN = true;
    bool alwaysAccumulate = false;

private:
    bool Accumulating() const { return alwaysAccumulate || n_ > 1; }
    void RestartIfDue();
    std::vector<double> reSum_;
    std::vector<double> imSum_;
    unsigned n_ = 1;
    unsigned count_ = 0;
    int length_ = 0;
};

// atan2(im, re) in degrees, in (-180, 180].
double phase_degrees(double re, double im);

class ComplexAverager {
public:
    using PhaseFunction = std::function<double(double re, double im)>;

    // mode may be null (0 = RMS); with keepMinMax the per-index minimum and
    // maximum amplitudes are kept.
    void Init(int count, unsigned n, double minConsistency, const int* mode, bool keepMinMax);
    // Adds the value of index i (ignored outside 0 .. count-1) and answers
    // the averaged amplitude and phase (either may be no value).
    void Add(int i, double re, double im, double* amp, double* phase);
    void NextRecord();
    void Restart() { k_ = 1; }
    void SetPhaseFunction(PhaseFunction fn) { phaseFn_ = std::move(fn); }
    void Free();

    unsigned Record() const { return k_; }
    const std::vector<double>& MinAmp() const { return minAmp_; }
    const std::vector<double>& MaxAmp() const { return maxAmp_; }
    bool restartAfterN = true;

private:
    std::vector<double> power_, ampSum_, reSum_, imSum_;
    std::vector<double> minAmp_, maxAmp_;
    double minConsistency_ = 0.0;
    int mode_ = 0;
    PhaseFunction phaseFn_ = phase_degrees;
    unsigned n_ = 1;
    unsigned k_ = 1;
};

class TransferAverager {
public:
    void Init(unsigned n);
    void Reset();
    // Amplitudes a, b and phases in degrees of two channels; answers the
    // averaged ratio b/a, phase difference and coherence.
    void Add(double a, double phaseA, double b, double phaseB, double* ratio, double* phase, double* coherence);
    // Records in the current cycle.
    unsigned Count() const { return count_; }

private:
    unsigned n_ = 0;
    unsigned count_ = 0;
    double sumAA_ = 0, sumBB_ = 0, crossRe_ = 0, crossIm_ = 0;
};
