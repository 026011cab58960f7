#include "dsp/averaging.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/units/angle_wrap.h"
#include "core/units/no_value.h"
#include "dsp/complex_degrees.h"

namespace {
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kNoValue = DBL_MAX;
using k2210::is_no_value;
}  // namespace

namespace SignalAnalysis {

// ---- AvgSpec -----------------------------------------------------------------

void AvgSpec::Init(unsigned n, int len) {
    averages = n;
    if (alwaysAccumulate || n > 1) sum.resize(static_cast<std::size_t>(std::max(len, 0)), 0.0);
    Reset();
}

void AvgSpec::Reset() {
    count = 0;
    minimum.clear();
    maximum.clear();
    std::fill(sum.begin(), sum.end(), 0.0);
}

void AvgSpec::Add(double* p, int len) {
    if (!alwaysAccumulate && averages <= 1) {
        count = 1;
        return;
    }
    if (!p || len < 0) return;
    len = std::min(len, static_cast<int>(sum.size()));
    if (count == 0) {
        std::copy(p, p + len, sum.begin());
        count = 1;
    } else {
        ++count;
        Accumulate(p, len);
    }
    if (static_cast<std::size_t>(len) < minimum.size()) std::fill(minimum.begin() + len, minimum.end(), 0.0);
}

namespace {
void linear_step(std::vector<double>& sum, unsigned count, double* p, int len) {
    const double k = count;
    for (int i = 0; i < len; ++i) {
        sum[i] += p[i];
        p[i] = sum[i] / k;
    }
}
}  // namespace

void AvgSpecLinear::Accumulate(double* p, int len) { linear_step(sum, count, p, len); }

void AvgSpecExponential::Accumulate(double* p, int len) {
    if (count <= averages) {
        linear_step(sum, count, p, len);
        return;
    }
    // After n spectra the sum holds n "average spectra": the oldest share
    // makes way for the newest, so the result stays an average.
    const double n = averages;
    const double keep = (n - 1.0) / n;
    for (int i = 0; i < len; ++i) {
        sum[i] = sum[i] * keep + p[i];
        p[i] = sum[i] / n;
    }
}

void AvgSpecPeak::Accumulate(double* p, int len) {
    if (minimum.empty()) minimum = sum;
    const int m = std::min(len, static_cast<int>(minimum.size()));
    for (int i = 0; i < m; ++i) minimum[i] = std::min(minimum[i], p[i]);
    for (int i = 0; i < len; ++i) {
        sum[i] = std::max(sum[i], p[i]);
        p[i] = sum[i];
    }
}

void AvgSpecMinMaxAvg::Accumulate(double* p, int len) {
    if (minimum.empty() || maximum.empty()) {
        minimum = sum;
        maximum = sum;
    }
    const int m = std::min({len, static_cast<int>(minimum.size()), static_cast<int>(maximum.size())});
    for (int i = 0; i < m; ++i) {
        minimum[i] = std::min(minimum[i], p[i]);
        maximum[i] = std::max(maximum[i], p[i]);
    }
    linear_step(sum, count, p, len);
}

std::unique_ptr<AvgSpec> MakeAvgSpec(int kind) {
    switch (kind) {
    case 1: return std::make_unique<AvgSpecPeak>();
    case 2: return std::make_unique<AvgSpecExponential>();
    default: return std::make_unique<AvgSpecLinear>();
    }
}

}  // namespace SignalAnalysis

// ---- VectorAverager ------------------------------------------------------------

void VectorAverager::Free() {
    acc_.clear();
    acc_.shrink_to_fit();
}

void VectorAverager::Init(int length, unsigned n, int mode, bool allowExponential) {
    Free();
    length_ = std::max(length, 0);
    n_ = n == 0 ? 1 : n;
    mode_ = (mode == kExponential && !allowExponential) ? kLinear : mode;
    if (n_ > 1) acc_.assign(static_cast<std::size_t>(length_), 0.0);
    k_ = n_ > 1 ? 0 : 1;
}

void VectorAverager::Init(int length, const unsigned* n, const int* mode, bool allowExponential) {
    Init(length, n ? *n : 1u, mode ? *mode : 0, allowExponential);
}

void VectorAverager::Reset() { k_ = n_ > 1 ? 0 : 1; }

void VectorAverager::AddLinear(double* v) {
    if (n_ <= 1 || !v) return;
    const unsigned old = k_;
    if (old + 1 > n_) {
        k_ = 1;
        std::copy(v, v + length_, acc_.begin());
        return;
    }
    k_ = old + 1;
    if (old == 0) {
        std::copy(v, v + length_, acc_.begin());
    } else if (mode_ == kPeakHold) {
        for (int i = 0; i < length_; ++i) v[i] = acc_[i] = std::max(acc_[i], v[i]);
    } else {
        const double k = k_;
        for (int i = 0; i < length_; ++i) {
            acc_[i] += v[i];
            v[i] = acc_[i] / k;
        }
    }
}

void VectorAverager::AddRms(double* v) {
    if (n_ <= 1 || !v) return;
    if (mode_ == kExponential) {
        if (k_ < n_) ++k_;
    } else if (++k_ > n_) {
        k_ = 1;
    }
    if (k_ == 1) {
        for (int i = 0; i < length_; ++i) acc_[i] = mode_ == kPeakHold ? v[i] : v[i] * v[i];
        return;
    }
    if (mode_ == kPeakHold) {
        for (int i = 0; i < length_; ++i) v[i] = acc_[i] = std::max(acc_[i], v[i]);
        return;
    }
    const double k = k_;
    const double keep = (k - 1.0) / k;
    for (int i = 0; i < length_; ++i) {
        acc_[i] = acc_[i] * keep + v[i] * v[i] / k;
        v[i] = std::sqrt(acc_[i]);
    }
}

// ---- PhaseAverager ---------------------------------------------------------------

void PhaseAverager::Init(unsigned n, int length) {
    reSum_.clear();
    imSum_.clear();
    n_ = n == 0 ? 1 : n;
    length_ = std::max(length, 0);
    if (Accumulating()) {
        reSum_.assign(static_cast<std::size_t>(length_), 0.0);
        imSum_.assign(static_cast<std::size_t>(length_), 0.0);
    }
    count_ = 0;
}

void PhaseAverager::Reset() {
    count_ = 0;
    std::fill(reSum_.begin(), reSum_.end(), 0.0);
    std::fill(imSum_.begin(), imSum_.end(), 0.0);
}

void PhaseAverager::RestartIfDue() {
    if (restartAfterN && count_ >= n_) Reset();
}

void PhaseAverager::Add(const double* re, const double* im, double* outDeg, int len) {
    if (!re || !im || !outDeg) return;
    RestartIfDue();
    // Only the caller's len lines are written: outDeg holds no more.
    const int m = std::min(length_, len);
    const bool acc = Accumulating() && reSum_.size() >= static_cast<std::size_t>(m);
    if (acc) {
        for (int i = 0; i < m; ++i) {
            reSum_[i] += re[i];
            imSum_[i] += im[i];
        }
        atan2_degrees(imSum_.data(), reSum_.data(), 1, outDeg, m);
    } else {
        atan2_degrees(im, re, 1, outDeg, m);
    }
    ++count_;
}

void PhaseAverager::AddComplex(const Ipp64fc* z, double* outDeg, int len) {
    if (!z || !outDeg) return;
    RestartIfDue();
    const int m = std::min(length_, len);
    const bool acc = Accumulating() && reSum_.size() >= static_cast<std::size_t>(m);
    if (acc) {
        for (int i = 0; i < m; ++i) {
            reSum_[i] += z[i].re;
            imSum_[i] += z[i].im;
        }
        atan2_degrees(imSum_.data(), reSum_.data(), 1, outDeg, m);
    } else {
        const double* pairs = reinterpret_cast<const double*>(z);  // re, im, re, im, ...
        atan2_degrees(pairs + 1, pairs, 2, outDeg, m);
    }
    ++count_;
}

bool PhaseAverager::AccumulateComplex(const Ipp64fc* z, int len) {
    const int m = std::min(length_, len);
    if (!z || !Accumulating() || reSum_.size() < static_cast<std::size_t>(std::max(m, 0))) return false;
    RestartIfDue();
    for (int i = 0; i < m; ++i) {
        reSum_[i] += z[i].re;
        imSum_[i] += z[i].im;
    }
    ++count_;
    return true;
}

void PhaseAverager::AddTwoSided(const double* re1, const double* im1, const double* re2, const double* im2,
                                double* outDeg, int centre, int m) {
    if (!re1 || !im1 || !re2 || !im2 || !outDeg || m < 0) return;
    RestartIfDue();
    const bool acc = Accumulating() && reSum_.size() == static_cast<std::size_t>(length_);
    auto put = [&](const double* re, const double* im, int first) {
        for (int j = 0; j < m; ++j) {
            const int i = first + j;
            if (i < 0 || i >= length_) continue;
            if (acc) {
                reSum_[i] += re[j];
                imSum_[i] += im[j];
            } else {
                outDeg[i] = std::atan2(im[j], re[j]) * kRadToDeg;
            }
        }
    };
    put(re1, im1, centre + 1);
    put(re2, im2, centre - m);
    if (acc) atan2_degrees(imSum_.data(), reSum_.data(), 1, outDeg, length_);
    ++count_;
}

// ---- ComplexAverager ---------------------------------------------------------------

double phase_degrees(double re, double im) {
    return k2210::normalize_angle_180(std::atan2(im, re) * kRadToDeg);
}

void ComplexAverager::Free() {
    power_.clear();
    ampSum_.clear();
    reSum_.clear();
    imSum_.clear();
    minAmp_.clear();
    maxAmp_.clear();
}

void ComplexAverager::Init(int count, unsigned n, double minConsistency, const int* mode, bool keepMinMax) {
    Free();
    const std::size_t c = static_cast<std::size_t>(std::max(count, 0));
    power_.assign(c, 0.0);
    ampSum_.assign(c, 0.0);
    reSum_.assign(c, 0.0);
    imSum_.assign(c, 0.0);
    n_ = n == 0 ? 1 : n;
    k_ = 1;
    minConsistency_ = minConsistency;
    mode_ = mode ? *mode : 0;
    if (keepMinMax) {
        minAmp_.assign(c, kNoValue);
        maxAmp_.assign(c, kNoValue);
    }
}

void ComplexAverager::Add(int i, double re, double im, double* amp, double* phase) {
    if (i < 0 || static_cast<std::size_t>(i) >= power_.size() || !amp || !phase) return;
    const bool keep = !minAmp_.empty();
    const bool missing = is_no_value(re) || is_no_value(im);
    if (k_ == 1) {
        if (missing) {
            power_[i] = *amp = *phase = kNoValue;
        } else {
            reSum_[i] = re;
            imSum_[i] = im;
            power_[i] = re * re + im * im;
            ampSum_[i] = std::sqrt(power_[i]);
            *amp = ampSum_[i];
            *phase = phaseFn_(reSum_[i], imSum_[i]);
        }
        if (keep) minAmp_[i] = maxAmp_[i] = *amp;
        return;
    }
    if (missing) power_[i] = ampSum_[i] = kNoValue;
    if (is_no_value(power_[i])) {
        *amp = *phase = kNoValue;
        if (keep) minAmp_[i] = maxAmp_[i] = kNoValue;
        return;
    }
    const double a = std::sqrt(re * re + im * im);
    reSum_[i] += re;
    imSum_[i] += im;
    if (mode_ == 1) {
        power_[i] = std::max(power_[i], a * a);
        *amp = std::sqrt(power_[i]);
    } else {
        power_[i] += a * a;
        *amp = std::sqrt(power_[i] / k_);
    }
    if (keep) {
        minAmp_[i] = std::min(minAmp_[i], a);
        maxAmp_[i] = std::max(maxAmp_[i], a);
    }
    ampSum_[i] += a;
    if (ampSum_[i] <= 0.0 || std::sqrt(reSum_[i] * reSum_[i] + imSum_[i] * imSum_[i]) / ampSum_[i] < minConsistency_)
        *phase = kNoValue;
    else
        *phase = phaseFn_(reSum_[i], imSum_[i]);
}

void ComplexAverager::NextRecord() {
    ++k_;
    if (restartAfterN && k_ > n_) k_ = 1;
}

// ---- TransferAverager ------------------------------------------------------------------

void TransferAverager::Init(unsigned n) {
    n_ = n == 0 ? 1 : n;
    Reset();
}

void TransferAverager::Reset() {
    count_ = 0;
    sumAA_ = sumBB_ = crossRe_ = crossIm_ = 0.0;
}

void TransferAverager::Add(double a, double phaseA, double b, double phaseB, double* ratio, double* phase,
                           double* coherence) {
    if (!ratio || !phase || !coherence) return;
    if (n_ <= count_) Reset();
    if (n_ > 1) {
        const double pa = phaseA * kDegToRad, pb = phaseB * kDegToRad;
        const double ar = a * std::cos(pa), ai = a * std::sin(pa);
        const double br = b * std::cos(pb), bi = b * std::sin(pb);
        sumAA_ += a * a;
        sumBB_ += b * b;
        // conj(za) * zb
        crossRe_ += ar * br + ai * bi;
        crossIm_ += ar * bi - ai * br;
    }
    if (n_ > 1 && count_ > 0) {
        const double A = std::hypot(crossRe_, crossIm_);
        if (sumAA_ == 0.0 || sumBB_ == 0.0 || A == 0.0) {
            *ratio = *phase = *coherence = kNoValue;
        } else {
            *ratio = A / sumAA_;
            *phase = std::atan2(crossIm_, crossRe_) * kRadToDeg;
            *coherence = A * A / (sumAA_ * sumBB_);
        }
    } else {
        // A zero reference amplitude has no transfer (not an infinity): no
        // ratio, phase or coherence, as the averaged branch for zero sums.
        if (a == 0.0) {
            *ratio = *phase = *coherence = kNoValue;
        } else {
            *ratio = b / a;
            *phase = phaseB - phaseA;
            *coherence = 1.0;
        }
    }
    ++count_;
}
