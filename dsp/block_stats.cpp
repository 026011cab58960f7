#include "dsp/block_stats.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "host/ipp/ipps.h"

// ---- BlockStats -------------------------------------------------------------------

void BlockStats::Init(double a, double b, const int* pUnits) {
    capacity_ = 4096;
    samplesPerUnit_ = 0;
    if (pUnits && *pUnits > 0) {
        const float q = static_cast<float>(a) / static_cast<float>(b);
        if (std::isfinite(q) && q >= 0.0f && static_cast<double>(q) * *pUnits < INT_MAX) {
            samplesPerUnit_ = static_cast<int>(q);
            capacity_ = samplesPerUnit_ * *pUnits;
        }
    }
    Reset();
}

void BlockStats::Reset() {
    min_ = DBL_MAX;
    max_ = -DBL_MAX;
    count_ = 0;
    sumSquares_ = sumFourth_ = sumAbs_ = sum_ = 0.0;
}

void BlockStats::Add(double x) {
    min_ = std::min(min_, x);
    max_ = std::max(max_, x);
    const double x2 = x * x;
    sumSquares_ += x2;
    sumFourth_ += x2 * x2;
    sumAbs_ += std::fabs(x);
    sum_ += x;
    ++count_;
}

void BlockStats::AddBlock(const double* x, int n, int stride, unsigned moments) {
    if (!x || n < 1) return;
    const std::ptrdiff_t step = stride;
    if (moments & kMinMax) {
        double lo = min_, hi = max_;
        for (int i = 0; i < n; ++i) {
            const double v = x[i * step];
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        min_ = lo;
        max_ = hi;
    }
    if (moments & kSumSquares) {
        double s = sumSquares_;
        for (int i = 0; i < n; ++i) s += x[i * step] * x[i * step];
        sumSquares_ = s;
    }
    if (moments & kSumFourth) {
        double s = sumFourth_;
        for (int i = 0; i < n; ++i) {
            const double x2 = x[i * step] * x[i * step];
            s += x2 * x2;
        }
        sumFourth_ = s;
    }
    if (moments & kSumAbs) {
        double s = sumAbs_;
        for (int i = 0; i < n; ++i) s += std::fabs(x[i * step]);
        sumAbs_ = s;
    }
    if (moments & kSum) {
        double s = sum_;
        for (int i = 0; i < n; ++i) s += x[i * step];
        sum_ = s;
    }
    count_ += n;
}

void BlockStats::SetBlock(double* v, int n) {
    Reset();
    if (!v || n < 1) return;
    count_ = n;
    ippsMinMax_64f(v, n, &min_, &max_);
    ippsSum_64f(v, n, &sum_);
    ippsAbs_64f_I(v, n);
    ippsSum_64f(v, n, &sumAbs_);
    ippsSqr_64f_I(v, n);
    ippsSum_64f(v, n, &sumSquares_);
    ippsSqr_64f_I(v, n);
    ippsSum_64f(v, n, &sumFourth_);
}

double BlockStats::Peak() const { return count_ ? std::max(std::fabs(max_), std::fabs(min_)) : 0.0; }
double BlockStats::PeakToPeak() const { return count_ ? max_ - min_ : 0.0; }
double BlockStats::Mean() const { return count_ ? sum_ / count_ : 0.0; }
double BlockStats::MeanAbs() const { return count_ ? sumAbs_ / count_ : 0.0; }
double BlockStats::Rms() const { return count_ ? std::sqrt(sumSquares_ / count_) : 0.0; }

double BlockStats::Crest() const {
    const double r = Rms();
    return r > 0.0 ? Peak() / r : 0.0;
}

double BlockStats::Kurtosis() const {
    if (!count_ || sumSquares_ <= 0.0) return 0.0;
    const double m2 = sumSquares_ / count_;
    return (sumFourth_ / count_) / (m2 * m2);
}

// ---- range and array functions -------------------------------------------------------

double peak_of_range(const double* v, int i0, int i1, int n, double offset) {
    if (!v || n < 1) return 0.0;
    i0 = std::clamp(i0, 0, n - 1);
    i1 = std::clamp(i1, 0, n - 1);
    if (i1 < i0) return 0.0;
    double lo = 0, hi = 0;
    ippsMinMax_64f(v + i0, i1 - i0 + 1, &lo, &hi);
    return std::max(std::fabs(lo + offset), std::fabs(hi + offset));
}

double rms_of_range(const double* v, int i0, int i1, int n, double offset) {
    if (!v || n < 1) return 0.0;
    i1 = std::min(i1, n - 1);
    i0 = std::max(i0, 0);
    if (i1 < i0) return 0.0;
    double s = 0.0;
    if (offset == 0.0) {
        for (int i = i0; i <= i1; ++i) s += v[i] * v[i];
    } else {
        for (int i = i0; i <= i1; ++i) s += (v[i] + offset) * (v[i] + offset);
    }
    return std::sqrt(s / (i1 - i0 + 1));
}

double energy_of_range(const double* v, int n, int* i0, int* i1) {
    if (!v || !i0 || !i1 || n < 1) return 0.0;
    *i0 = std::clamp(*i0, 0, n - 1);
    *i1 = std::clamp(*i1, 0, n - 1);
    if (*i1 < *i0) *i1 = *i0;
    double s = 0.0;
    for (int i = *i0; i <= *i1; ++i) s += v[i] * v[i];
    return s;
}

double energy(const double* v, int n) {
    double s = 0.0;
    if (v)
        for (int i = 0; i < n; ++i) s += v[i] * v[i];
    return s;
}

double rms(const double* v, int n) { return n > 0 ? std::sqrt(energy(v, n) / n) : 0.0; }
double norm(const double* v, int n) { return std::sqrt(energy(v, n)); }
double root_mean(double x, int n) { return n > 0 ? std::sqrt(x / n) : 0.0; }

double mean(const double* v, int n) {
    if (!v || n < 1) return 0.0;
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += v[i];
    return s / n;
}

std::pair<double, double> split_rms(const double* v, int n, double threshold) {
    if (!v || n < 1) return {0.0, 0.0};
    double below = 0.0, other = 0.0;
    for (int i = 0; i < n; ++i) (v[i] < threshold ? below : other) += v[i] * v[i];
    return {std::sqrt(below / n), std::sqrt(other / n)};
}

double sorted_value(const double* v, int n, int k) {
    if (!v || k < 0 || k >= n) return DBL_MAX;
    std::vector<double> copy(v, v + n);
    std::nth_element(copy.begin(), copy.begin() + k, copy.end());
    return copy[static_cast<std::size_t>(k)];
}

int line_index(double x, double x0, double dx) {
    const double q = std::round((x - x0) / dx);  // std::round: halves away from zero
    if (std::isnan(q)) return 0;
    if (q >= INT_MAX) return INT_MAX;
    if (q <= INT_MIN) return INT_MIN;
    return static_cast<int>(q);
}

int points_needed(double step, int minimum, double span) {
    const double q = std::trunc(span / step + 0.5) + 1.0;
    if (!(q > minimum)) return minimum;  // also for a quotient that is not a number
    return q >= INT_MAX ? INT_MAX : static_cast<int>(q);
}

double max_over_block(double a, int n, double x) { return std::max(a, n * x / 4194304.0); }

void log10_floored(double* v, int n) {
    if (!v || n < 1) return;
    double lo = 0.0;
    ippsMin_64f(v, n, &lo);
    if (lo <= 0.0) {
        const double lift = (lo < 0.0 ? -lo : 0.0);
        for (int i = 0; i < n; ++i) v[i] = v[i] + lift + 0.000001;
    }
    for (int i = 0; i < n; ++i) v[i] = std::log10(v[i]);
}

// ---- FlagDelay ---------------------------------------------------------------------

void FlagDelay::Init(int n) {
    // A delay that cannot be held (negative, or the largest int) keeps one byte.
    const std::size_t size = (n < 0 || n == INT_MAX) ? 1 : static_cast<std::size_t>(n) + 1;
    bytes_.assign(size, 0);
    pos_ = 0;
}

void FlagDelay::Push(std::uint8_t flag, std::uint8_t* out) {
    bytes_[pos_] = flag;
    pos_ = (pos_ + 1) % bytes_.size();
    if (out) *out = bytes_[pos_];
}

void FlagDelay::Clear() {
    std::fill(bytes_.begin(), bytes_.end(), 0);
    pos_ = 0;
}

bool MedianFilter::Apply(const double* src, double* dst, int n) const {
    return ippsFilterMedian_64f(src, dst, n, MaskLength()) == ippStsNoErr;
}
