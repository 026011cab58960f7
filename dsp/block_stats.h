// Running statistics of a sample window and small numeric helpers shared by
// the processors: peak and RMS of index ranges, energies, quantiles,
// logarithms with a floor, a per-sample flag delay and a median filter.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class BlockStats {
public:
    // The sums a window's value may need.
    enum Moments : unsigned {
        kMinMax = 1,
        kSum = 2,
        kSumAbs = 4,
        kSumSquares = 8,
        kSumFourth = 16,
        kAllMoments = 31,
    };

    // With pUnits given and *pUnits > 0: samplesPerUnit = trunc(a / b) (in
    // single precision) and capacity = samplesPerUnit * *pUnits; otherwise
    // (or for a b that gives no finite quotient) capacity 4096.
    void Init(double a, double b, const int* pUnits);
    void Reset();
    void Add(double x);
    // Adds the n samples x[0], x[stride], ... but keeps only the sums named
    // in `moments` (and the count); the others are left as they are. Each
    // kept sum takes the samples in order, so it is the one Add gives.
    void AddBlock(const double* x, int n, int stride, unsigned moments);
    // Replaces the statistics by those of the block; v afterwards holds |v|^4.
    void SetBlock(double* v, int n);

    // Results of an empty window are 0.
    double Peak() const;
    double PeakToPeak() const;
    double Mean() const;
    double MeanAbs() const;
    double Rms() const;
    double Crest() const;
    double Kurtosis() const;

    int Count() const { return count_; }
    int Capacity() const { return capacity_; }
    int SamplesPerUnit() const { return samplesPerUnit_; }
    double Min() const { return min_; }
    double Max() const { return max_; }

private:
    double min_ = 0, max_ = 0, sumSquares_ = 0, sumFourth_ = 0, sumAbs_ = 0, sum_ = 0;
    int capacity_ = 4096;
    int count_ = 0;
    int samplesPerUnit_ = 0;
};

// Ranges are clamped into the array; an empty range (i1 < i0 after
// clamping, or n < 1) gives 0.
double peak_of_range(const double* v, int i0, int i1, int n, double offset);
double rms_of_range(const double* v, int i0, int i1, int n, double offset);
// Clamps i0 and i1 into [0, n - 1] (i1 at least i0) and writes them back.
double energy_of_range(const double* v, int n, int* i0, int* i1);

double energy(const double* v, int n);
double rms(const double* v, int n);      // 0 for n < 1
double norm(const double* v, int n);
double root_mean(double x, int n);       // 0 for n < 1
double mean(const double* v, int n);     // 0 for n < 1
// (RMS of the values below the threshold, RMS of the others), both over n.
std::pair<double, double> split_rms(const double* v, int n, double threshold);
// The k-th value (from 0) of an ascending sorted copy; the no-value marker
// when k is outside the array.
double sorted_value(const double* v, int n, int k);
// round((x - x0) / dx), halves away from zero, saturated to the int range
// (0 when the quotient is not a number).
int line_index(double x, double x0, double dx);
int points_needed(double step, int minimum, double span);
double max_over_block(double a, int n, double x);
void log10_floored(double* v, int n);
inline double square(double x) { return x * x; }

// Delays flag bytes by n pushes.
class FlagDelay {
public:
    void Init(int n);
    // Stores flag and answers the flag pushed n calls earlier (0 at first).
    void Push(std::uint8_t flag, std::uint8_t* out);
    void Clear();

private:
    std::vector<std::uint8_t> bytes_ = std::vector<std::uint8_t>(1, 0);
    std::size_t pos_ = 0;
};

class MedianFilter {
public:
    explicit MedianFilter(int h = 0) : h_(h < 0 ? 0 : h) {}
    int MaskLength() const { return 2 * h_ + 1; }
    bool Apply(const double* src, double* dst, int n) const;

private:
    int h_;
};
