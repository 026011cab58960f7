// Time windows applied before a block is transformed (a reusable table and a
// generator from a window parameter block), and the cepstrum engine.
//
// Shapes over i = 0 .. count-1 with D = count - 1: Hanning 1 - cos(2 pi i/D),
// flat top 1 - 1.93 cos + 1.29 cos(2x) - 0.388 cos(3x) + 0.0322 cos(4x), both
// scaled to a mean of exactly 1 over the block (the spectra scale their lines
// as if the window's mean were 1; the symmetric formulas alone have a mean of
// (count - 1) / count or about that, 0.0085 dB short at 1024 points);
// transient 1 from its start to start + length (both included), exponential
// 1 at its start decaying by a fixed factor per sample. The generator gives
// these shapes as they are (the frequency response takes its force and
// response windows so); the processors' table scales the transient and
// exponential ones to a mean of 1 as well, so that a spectrum reads a steady
// tone's RMS whichever window takes it.
#pragma once

#include <vector>

#include "core/signal/spectral.h"
#include "dsp/averaging.h"
#include "dsp/ipp_wrappers.h"

// Fills out[0 .. count) from the window block; dt is the sample interval in
// seconds, offset a sample offset (the trigger position) added to the start.
void fill_window(const k2210::SpecWindowParam& block, double* out, int count, double dt, int offset);

// The processors' window table, with the shapes above.
class WindowTable {
public:
    void SetRectangular() { count_ = 0; }
    void SetHanning(int count);
    void SetFlatTop(int count);
    void SetTransient(int count, int start, int length);
    void SetExponential(int count, int start, double factor);

    // count 0: dst = src; n = count: dst = src x table; any other n: nothing.
    void Apply(const double* src, double* dst, int n) const;
    // Apply with the result divided by n, for a spectrum's division by N in
    // the same pass (RealTransform::ForwardPredivided). n must be a power of
    // two: then every value is exactly Apply's divided by n.
    void ApplyDivided(const double* src, double* dst, int n) const;
    void ApplyInPlace(double* v, int n) const;

    int Count() const { return count_; }
    int Capacity() const { return static_cast<int>(table_.size()); }
    const double* Data() const { return table_.data(); }

private:
    // Grows the table to count (never shrinks); false (and count 0) when the
    // memory cannot be had or count is below 1.
    bool Reserve(int count);
    int count_ = 0;
    std::vector<double> table_;
};

struct CepstrumParams {
    const int* lines = nullptr;                        // line count; null leaves the engine unset
    const k2210::SpecWindowParam* window = nullptr;    // may be null
    double dt = 0.0;                                   // sample interval, s
    int startOffset = 0;                               // window start offset, samples
    double scale = 1.0;                                // window scale
    unsigned averages = 1;
};

class CepstrumEngine {
public:
    void Init(const CepstrumParams& params);
    // One block of N samples (N = 0: nothing happens).
    bool Compute(const double* block);
    // out[i] = |cepstrum line i| for i < min(count, N).
    void Output(double* out, int count) const;
    void Reset();
    int Length() const { return n_; }

private:
    void Clear();
    int n_ = 0;
    IppFftC fft_;
    std::vector<double> work_, zeros_, re_, im_, window_;
    int startOffset_ = 0;
    double dt_ = 0.0;
    double scale_ = 1.0;
    VectorAverager averager_;
};
