// The work records of the decimation and interpolation filters: the block
// descriptor a filter produces and the output buffer it fills.
#pragma once

#include <cstdint>
#include <vector>

// The block a resampling filter works on.
struct ResampleBlock {
    int count = 0;                 // samples
    double rate = 0.0;             // sampling rate
    double alternate_rate = 0.0;   // the second rate field
    bool use_alternate_rate = false;
    std::int64_t interval_numerator = 1;    // sample interval as a fraction
    std::int64_t interval_denominator = 1;

    double& ApplicableRate() { return use_alternate_rate ? alternate_rate : rate; }
};

struct ResampleWork {
    ResampleBlock block;          // the output block's descriptor
    int factor = 0;
    std::vector<double> output;
    int output_count = 0;
    int phase = 0;
    bool allocated = false;

    // False (nothing kept) for a factor below 1 or a negative count.
    bool SetupDecimation(const ResampleBlock& input, int factor);
    bool SetupInterpolation(const ResampleBlock& input, int factor);
    // Spreads `count` input samples by the factor (zeros between) and scales
    // by the factor to keep the amplitude. False when the input does not fit.
    bool RunInterpolation(const double* input, int count);
    void Free();
};
