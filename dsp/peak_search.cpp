#include "dsp/peak_search.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}

PeakWindow::PeakWindow() : energy(kNaN), abscissa(kNaN) {}

PeakWindow::PeakWindow(const double* lines, int startIndex, int w)
    : first(lines ? lines + startIndex : nullptr), start(startIndex), width(w), energy(kNaN), abscissa(kNaN) {}

void PeakSearch::Init(const double* lines, int count, std::shared_ptr<const SignalAnalysis::AbscissaForPeak> axis) {
    lines_ = lines;
    count_ = lines ? std::max(count, 0) : 0;
    axis_ = std::move(axis);
    if (!axis_) axis_ = SignalAnalysis::make_abscissa(0.0, 1.0);
}

bool PeakSearch::IsPeak(PeakWindow& w) const {
    if (w.isPeak >= 0) return w.isPeak == 1;
    if (w.IsNull() || w.width < 1) {
        w.isPeak = 0;
        return false;
    }
    const double* v = w.first;
    const int h = w.width / 2;
    bool peak = true;
    for (int j = 0; j < h && peak; ++j) peak = v[j] <= v[j + 1];
    for (int k = w.width - 1; k >= h + 1 && peak; --k) peak = v[k] <= v[k - 1];
    w.isPeak = peak ? 1 : 0;
    return peak;
}

double PeakSearch::Energy(PeakWindow& w) const {
    if (!std::isnan(w.energy)) return w.energy;
    double e = 0.0;
    if (IsPeak(w)) ippsDotProd_64f(w.first, w.first, w.width, &e);
    w.energy = e;
    return e;
}

double PeakSearch::Abscissa(PeakWindow& w) const {
    if (!std::isnan(w.abscissa)) return w.abscissa;
    if (w.IsNull()) return 0.0;
    const int h = w.width / 2;
    const double c = w.first[h];
    const double l = w.width < 2 ? 0.0 : w.first[h - 1];
    const double r = h + 1 >= w.width ? 0.0 : w.first[h + 1];
    double pos;
    // Two-line interpolation of a Hanning-windowed line between the centre
    // and its larger neighbour; a window of zeros stays at its centre.
    if (l > r)
        pos = (c + l) != 0.0 ? (w.start + h - 1) + (2 * c - l) / (c + l) : w.start + h;
    else
        pos = (r + c) != 0.0 ? (w.start + h) + (2 * r - c) / (r + c) : w.start + h;
    w.abscissa = axis_->ToAbscissa(pos);
    return w.abscissa;
}

void PeakSearch::StartRange(int width, int iLow, int iHigh, int* first, int* last) const {
    const int h = width / 2;
    const long long top = std::min<long long>(count_ - 1, static_cast<long long>(std::min(iHigh, count_ - 1)) + h);
    *last = static_cast<int>(top - width + 1);
    *first = static_cast<int>(std::max<long long>(0, static_cast<long long>(iLow) - h));
}

std::vector<PeakWindow> PeakSearch::FindPeaks(int width, double minEnergy, int iLow, int iHigh) const {
    std::vector<PeakWindow> out;
    if (width < 1 || count_ < width) return out;
    int first = 0, last = -1;
    StartRange(width, iLow, iHigh, &first, &last);
    const double lo = axis_->ToAbscissa(iLow), hi = axis_->ToAbscissa(iHigh);
    for (int s = first; s <= last; ++s) {
        PeakWindow w(lines_, s, width);
        if (IsPeak(w) && Energy(w) > minEnergy) {
            w.bandLow = lo;
            w.bandHigh = hi;
            Abscissa(w);
            out.push_back(w);
        }
    }
    return out;
}

PeakWindow PeakSearch::FindBestPeak(int width, double minEnergy, double xLow, double xHigh) const {
    PeakWindow best;
    if (width < 1 || count_ < width) return best;
    const double a0 = axis_->ToAbscissa(0), a1 = axis_->ToAbscissa(count_ - 1);
    xLow = std::clamp(xLow, std::min(a0, a1), std::max(a0, a1));
    xHigh = std::clamp(xHigh, std::min(a0, a1), std::max(a0, a1));
    const double fl = std::floor(axis_->ToIndex(xLow));
    const double fh = std::ceil(axis_->ToIndex(xHigh));
    if (std::isnan(fl) || std::isnan(fh)) return best;
    const int iLow = static_cast<int>(std::clamp(fl, 0.0, static_cast<double>(count_ - 1)));
    const int iHigh = (fh > count_ - 1 || fh < 0) ? count_ - 1 : static_cast<int>(fh);
    int first = 0, last = -1;
    StartRange(width, iLow, iHigh, &first, &last);
    double bestEnergy = 0.0;
    for (int s = first; s <= last; ++s) {
        PeakWindow w(lines_, s, width);
        if (!IsPeak(w)) continue;
        const double e = Energy(w);
        if (e > bestEnergy && e > minEnergy) {
            const double x = Abscissa(w);
            if (x >= xLow && x <= xHigh) {
                bestEnergy = e;
                best = w;
            }
        }
    }
    if (!best.IsNull()) {
        best.bandLow = xLow;
        best.bandHigh = xHigh;
    }
    return best;
}

double PeakSearch::FindMaxPeak(double xLow, double xHigh, double minEnergy) const {
    if (count_ < 3) return 0.0;
    const double a0 = axis_->ToAbscissa(0), a1 = axis_->ToAbscissa(count_ - 1);
    xLow = std::clamp(xLow, std::min(a0, a1), std::max(a0, a1));
    xHigh = std::clamp(xHigh, std::min(a0, a1), std::max(a0, a1));
    const double lo = std::ceil(axis_->ToIndex(xLow));
    const double hi = std::floor(axis_->ToIndex(xHigh));
    if (!(lo >= 0) || !(hi < count_) || lo > hi) return 0.0;
    double mx = 0.0;
    int idx = 0;
    ippsMaxIndx_64f(lines_ + static_cast<int>(lo), static_cast<int>(hi - lo) + 1, &mx, &idx);
    const int m = static_cast<int>(lo) + idx;
    if (m <= 0 || m >= count_ - 1) return 0.0;
    PeakWindow w(lines_, m - 1, 3);
    if (!IsPeak(w) || !(Energy(w) > minEnergy)) return 0.0;
    const double x = Abscissa(w);
    return (x >= xLow && x <= xHigh) ? x : 0.0;
}

void PeakSearch::PeakList(const double* lines, int count, double dx, int width,
                          std::vector<std::pair<double, double>>& out) {
    if (!lines || count < 1) return;
    PeakSearch ps(lines, count, SignalAnalysis::make_abscissa(0.0, dx));
    double total = 0.0;
    ippsDotProd_64f(lines, lines, count, &total);
    std::vector<PeakWindow> peaks = ps.FindPeaks(width, 0.05 * total, 0, count - 1);
    std::vector<std::pair<double, double>> pairs;
    pairs.reserve(peaks.size());
    for (PeakWindow& w : peaks) pairs.emplace_back(ps.Abscissa(w), ps.Energy(w));
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    out.insert(out.end(), pairs.begin(), pairs.end());
}

CString PeakSearch::Text(PeakWindow& w) const {
    CString s;
    if (IsPeak(w))
        s.Format(L"f1: %6.4g, f2: %6.4g, f: %6.4g, E: %6.4g", w.bandLow, w.bandHigh, Abscissa(w), Energy(w));
    else
        s.Format(L"f1: %6.4g, f2: %6.4g, f: -, E: -", w.bandLow, w.bandHigh);
    return s;
}

CString PeakSearch::Text(std::vector<PeakWindow>& list) const {
    CString all;
    int i = 1;
    for (PeakWindow& w : list) all.AppendFormat(L"%d. %s ", i++, Text(w));
    return all;
}

// ---- SpectralSpeedDetector ---------------------------------------------------------

SpectralSpeedDetector::SpectralSpeedDetector(const SpeedDetectionParams& params, double fs, int tag)
    : params_(params), tag_(tag) {
    const double want = std::trunc(fs / params.resolutionHz);
    int n = 1;
    if (!(want <= kMaxBlock)) {
        n = kMaxBlock;  // also for a resolution that gives no finite block
    } else {
        while (n < want) n *= 2;
    }
    n_ = n;
    buffer_.assign(static_cast<std::size_t>(n), 0.0);
    spectrum_.assign(static_cast<std::size_t>(n) + 2, 0.0);
    lineCount_ = n / 2 + 1;
    transform_.Resize(n);
    axis_ = SignalAnalysis::make_abscissa(0.0, fs / n);
    window_.SetHanning(n);
    const double f = params.expectedHz;
    if (f > 0.0) {
        bandLow_ = f - f * params.tolerancePercent / 100.0;
        bandHigh_ = f + f * params.tolerancePercent / 100.0;
    } else {
        bandLow_ = 0.0;
        bandHigh_ = DBL_MAX;
    }
}

double SpectralSpeedDetector::AddSamples(const double* samples, int n) {
    if (!samples || n < 1) return last_;
    const int take = std::min(n, n_ - collected_);
    std::copy(samples, samples + take, buffer_.begin() + collected_);
    collected_ += take;
    if (collected_ < n_) return last_;
    window_.ApplyInPlace(buffer_.data(), n_);
    // Only magnitudes are used: the sign of the phases does not matter.
    if (transform_.Forward(buffer_.data(), spectrum_.data(), n_, PhaseSign::Library)) {
        for (int k = 0; k < lineCount_; ++k) buffer_[k] = std::hypot(spectrum_[2 * k], spectrum_[2 * k + 1]);
        PeakSearch ps(buffer_.data(), lineCount_, axis_);
        last_ = ps.FindMaxPeak(bandLow_, bandHigh_, 0.0);
    }
    collected_ = 0;
    return last_;
}

void SpectralSpeedDetector::Reset() {
    collected_ = 0;
    last_ = 0.0;
}

// ---- SpeedDetectionGroup -----------------------------------------------------------

namespace SignalAnalysis {

double SpeedDetectionGroup::Speed(double toleranceHz) {
    if (computed_) return speed_;
    double result = 0.0, best = 0.0;
    computed_ = caching_;
    for (const auto& member : members_) {
        member->Visit([&](const SpeedDetectionView& v) {
            const double s = v.speed;
            if (!(s > 0.0)) return;
            const bool qualifies = v.valid && v.valueCount >= 1 && !v.alarm && v.lines && v.lineCount > 0 && v.df > 0;
            if (!qualifies) {
                if (result == 0.0) result = s;
                return;
            }
            PeakSearch ps(v.lines, v.lineCount, make_abscissa(0.0, v.df));
            PeakWindow w = ps.FindBestPeakAround(3, 0.0, s, toleranceHz);
            if (!w.IsNull()) {
                const double e = ps.Energy(w);
                if (e > best) {
                    best = e;
                    // A missing factor (0) leaves the frequency as found.
                    const double factor = v.speedFactor != 0.0 ? v.speedFactor : 1.0;
                    result = ps.Abscissa(w) / factor;
                }
            } else if (result == 0.0) {
                result = s;
            }
        });
    }
    speed_ = result;
    return result;
}

}  // namespace SignalAnalysis
