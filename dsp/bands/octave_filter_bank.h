// Fractional-octave filter bank: band RMS values of a sample stream, the top
// octave filtered directly and every lower octave after one more 2:1
// decimation.
#pragma once

#include <memory>
#include <vector>

#include "dsp/ipp_wrappers.h"

struct OctaveSettings {
    int stages = 0;          // S: number of 2:1 decimations (octaves below the top one)
    int bandsPerOctave = 1;  // B: 1, 3, 12 or 24
    int rate = 65536;        // R: input rate (Hz)
    bool operator==(const OctaveSettings&) const = default;
};

class OctaveFilterBank {
public:
    static constexpr int kMaxStages = 20;

    OctaveFilterBank() = default;
    OctaveFilterBank(const OctaveFilterBank&) = delete;
    OctaveFilterBank& operator=(const OctaveFilterBank&) = delete;

    // False (and everything freed) for B not 1, 3, 12 or 24, stages outside
    // 0..kMaxStages, a null input or n < 1, or a block length T = max(2^S, n)
    // that is not a whole number of inputs of n samples.
    bool Init(const double* input, int n, const OctaveSettings& settings);
    // Appends the n input samples; when T samples are collected computes all
    // band values and sets the fill position back to 0.
    void Process();
    bool CopyBands(double* dst, int k) const;
    int BlocksPerLowestOctave() const;
    // Input samples appended since Init.
    long long Processed() const { return processed_; }
    // Input samples a band value needs behind it, from a start at rest or after a change of the
    // input's level, to read a steady tone within about 0.1 %: the lowest octave's decimators and
    // its band filters' ringing (from 2 s for whole octaves to about 26 s for 1/24 octaves over
    // eleven octaves at 65536 Hz).
    long long RunInSamples() const { return runIn_; }
    bool IsSameSettings(const double* input, int n, const OctaveSettings& settings) const;
    int RateFactor() const;

    int BandCount() const { return static_cast<int>(bands_.size()); }
    int BlockLength() const { return blockLength_; }
    int InputLength() const { return n_; }  // the samples each Process appends
    int FillPosition() const { return fill_; }
    const std::vector<double>& Bands() const { return bands_; }
    const OctaveSettings& Settings() const { return settings_; }

private:
    void Free();
    void BandValues(const double* x, int len, int firstBand);

    const double* input_ = nullptr;
    int n_ = 0;
    OctaveSettings settings_;
    int blockLength_ = 0;
    int fill_ = 0;
    long long processed_ = 0;
    long long runIn_ = 0;
    std::vector<double> inputBuffer_;
    std::vector<std::unique_ptr<FirFilter>> decimators_;
    std::vector<std::unique_ptr<IirFilter>> bandFilters_;
    std::vector<double> work1_, work2_, work3_;
    std::vector<double> bands_;
};
