// A decimating FIR filter that computes only the outputs it keeps: one dot
// product per kept output, several outputs at a time in SIMD lanes.
//
// It gives exactly the samples of the plain road it replaces, a FirFilter
// (ippsFIR_64f) over every input followed by ippsSampleDown_64f with its phase
// carried from block to block: each kept output is the same chain of fused
// multiply-adds, taps in the same order (oldest input first), so the lanes
// round exactly like the plain loop. The tests compare the two.
//
// The input is split into `factor` phases as it arrives (sample t of the
// stream goes to phase t mod factor), so the inputs a tap needs for
// consecutive outputs lie next to each other; only the last taps / factor
// samples of each phase are kept between calls.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class FirDecimator {
public:
    FirDecimator() = default;
    FirDecimator(const FirDecimator&) = delete;
    FirDecimator& operator=(const FirDecimator&) = delete;

    // Taps in direct order (y[n] = sum_k taps[k] x[n - k]), a factor >= 1;
    // the delay line starts at zero. False (and nothing to filter) for no
    // taps, tapsLen < 1 or factor < 1.
    bool Init(const double* taps, int tapsLen, int factor);
    // Back to the state after Init.
    void Reset();
    bool IsValid() const { return factor_ > 0; }
    int Factor() const { return factor_; }
    int TapCount() const { return static_cast<int>(rev_.size()); }

    // Filters n input samples and writes the kept outputs to dst (at most
    // MaxOutputs(n) values); answers how many. src and dst may not overlap.
    // n < 1, a null pointer or an invalid filter give 0.
    int Process(const double* src, int n, double* dst);
    // The most outputs a block of n samples can give.
    int MaxOutputs(int n) const { return factor_ > 0 && n > 0 ? n / factor_ + 1 : 0; }

    // Process on several decimators at once, decimator l on src[l] into
    // dst[l], the same n for all; produced[l] gets its count. Four different
    // decimators in a row with the same taps and factor run together where
    // the processor allows it (each tap's load then serves four channels);
    // every sample is the one Process gives (a decimator listed twice is
    // simply run twice).
    static void ProcessLanes(FirDecimator* const* lanes, const double* const* src, int n, double* const* dst,
                             int* produced, int count);

private:
    // Outputs of a piece, in three moves: the piece goes into the phases
    // (Feed answers how many outputs are ready and points pointers_ at their
    // samples), the dot products (Dots, or the lanes' kernel), then the used
    // samples leave (Consume).
    std::size_t Feed(const double* src, int n);
    void Dots(std::size_t count, double* dst) const;
    void Consume(std::size_t produced);
    int ProcessPiece(const double* src, int n, double* dst);
    // Four different 2:1 decimators with the same filter and state on their
    // whole blocks, the split done inside the lanes' kernel; false (nothing
    // done) where that kernel does not run.
    static bool SplitLanes(FirDecimator* const* four, const double* const* src, int n, double* const* dst,
                           int* produced);
    void Reserve(std::size_t perPhase);
    bool SameFilter(const FirDecimator& other) const { return factor_ == other.factor_ && rev_ == other.rev_; }

    std::vector<double> rev_;  // taps, oldest input's tap first
    int factor_ = 0;
    // The stream is the input preceded by taps - 1 zeros; phase r holds the
    // stream samples t = q * factor + r for q = base_, base_ + 1, ...
    std::vector<std::unique_ptr<double[]>> phases_;
    std::size_t capacity_ = 0;  // doubles per phase (beyond them, room the lanes' kernel may read)
    std::vector<const double*> pointers_;  // one per phase, for the kernels
    std::int64_t streamLength_ = 0;
    std::int64_t base_ = 0;
    std::int64_t nextOutput_ = 0;  // output m uses stream samples m * factor ... m * factor + taps - 1
};
