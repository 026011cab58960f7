// Lowering or raising a block's sampling rate by 2^s: s stages of factor 2
// around the low-pass of the 2:1 converters, each stage keeping its
// own delay line across blocks.
#pragma once

#include <memory>
#include <vector>

#include "dsp/fir_decimator.h"
#include "dsp/ipp_wrappers.h"

// n / 2^s when n >= 1, s >= 0 and n stays even through s halvings.
bool halved_length(int n, int s, int* out);
// n * 2^s when n >= 1 and s >= 0 (false when it would not fit an int).
bool doubled_length(int n, int s, int* out);

class PowerOfTwoChain {
public:
    // Frees the old filters and makes s new ones with zeroed delay lines.
    void Init(int stages);
    int Stages() const { return static_cast<int>(filters_.size()); }

protected:
    bool GrowScratch(int n);
    std::vector<std::unique_ptr<FirFilter>> filters_;
    std::vector<double> scratch_;
};

// Each stage computes only the samples it keeps (the same samples as the
// full-rate filter followed by taking every second one).
class HalvingChain : public PowerOfTwoChain {
public:
    void Init(int stages);
    // dst must hold max(n, expected) values; true when the output has
    // exactly `expected` samples.
    bool Process(const double* src, int n, double* dst, int expected);

private:
    std::vector<std::unique_ptr<FirDecimator>> stages_;
};

class DoublingChain : public PowerOfTwoChain {
public:
    bool Process(const double* src, int n, double* dst, int expected);
};
