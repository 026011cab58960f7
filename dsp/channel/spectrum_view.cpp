#include "dsp/channel/spectrum_view.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "dsp/peak_search.h"

namespace {
[[noreturn]] void zero_length() { throw std::out_of_range("Signal: zero length"); }
[[noreturn]] void above_max() { throw std::out_of_range("Signal: index is greater than max"); }
[[noreturn]] void below_min() { throw std::out_of_range("Signal: index is less than min"); }
}  // namespace

// The usable range also stays inside the array, whatever the axis says.
int SpectrumView::Lo() const { return std::max(axis_->min, 0); }
int SpectrumView::Hi() const { return std::min(axis_->max, Count() - 1); }

int SpectrumView::Index(double f) const {
    if (!axis_) return 0;
    const double x = std::round((f - axis_->f0) / axis_->df);
    if (!(x > INT_MIN)) return INT_MIN;  // NaN counts as below
    if (x >= INT_MAX) return INT_MAX;
    return static_cast<int>(x);
}

void SpectrumView::ClampRange(int& first, int& last) const {
    if (Count() <= 0) zero_length();
    first = std::max(first, Lo());
    last = std::min(last, Hi());
    if (first > Hi()) {
        first = Hi();
        above_max();
    }
    if (last < Lo()) {
        last = Lo();
        below_min();
    }
    if (first > last) {
        first = last;
        throw std::out_of_range("Signal: lower index is greater than upper");
    }
}

double SpectrumView::ValueAt(double f) const {
    if (Count() <= 0) zero_length();
    const int i = Index(f);
    if (i < Lo()) below_min();
    if (i > Hi()) above_max();
    return lines_[i];
}

double SpectrumView::BandPower(int first, int last) const {
    ClampRange(first, last);
    double sum = 0.0;
    for (int i = first; i <= last; ++i) sum += lines_[i] * lines_[i];
    return sum / b_;
}

double SpectrumView::LinePower(double f, int k) const {
    try {
        const int i = Index(f);
        return BandPower(i - k, i + k);
    } catch (const std::out_of_range&) {
        return 0.0;
    }
}

double SpectrumView::TotalPower() const {
    try {
        return BandPower(axis_ ? axis_->min : 0, axis_ ? axis_->max : 0);
    } catch (const std::out_of_range&) {
        return 0.0;
    }
}

double SpectrumView::Overall() const { return std::sqrt(TotalPower()); }

void SpectrumView::SpeedHarmonics(double f, double* out, int h) const {
    const double total = TotalPower();
    double p[4] = {0, 0, 0, 0};
    for (int k = 1; k <= 3; ++k) p[k] = LinePower(k * f, 1);
    double all = p[1] + p[2] + p[3];
    for (int k = 4; k < h; ++k) {
        try {
            const int i = Index(k * f);
            all += BandPower(i - 1, i + 1);
        } catch (const std::out_of_range&) {
            break;
        }
    }
    out[0] = std::sqrt(total);
    out[1] = std::sqrt(p[1]);
    out[2] = std::sqrt(p[2]);
    out[3] = std::sqrt(p[3]);
    out[4] = std::sqrt(all);
    out[5] = std::sqrt(std::max(all - p[1], 0.0));
    // Overlapping harmonic bands can sum above the total: no negative rest.
    out[6] = std::sqrt(std::max(total - all, 0.0));
}

double SpectrumView::HarmonicRatio(double f, int h) const {
    const int i1 = Index(f);
    const double base = BandPower(i1 - 1, i1 + 1);
    double sum = 0.0;
    for (int k = 2; k <= h; ++k) {
        try {
            const int i = Index(k * f);
            sum += BandPower(i - 1, i + 1);
        } catch (const std::out_of_range&) {
            break;
        }
    }
    if (base <= 0.0) return 0.0;
    return std::sqrt(sum) / std::sqrt(base);
}

bool SpectrumView::IsPeakBetween(int first, int last, double ratio) const {
    try {
        ClampRange(first, last);
    } catch (const std::out_of_range&) {
        return false;
    }
    if (first == last) return false;
    for (int j = first; j < last; ++j)
        if (ratio < lines_[first] / lines_[j]) return true;
    return false;
}

bool SpectrumView::IsPeak(double f1, double f2, double ratio) const {
    return IsPeakBetween(Index(f1), Index(f2), ratio);
}

double SpectrumView::PeakAbscissa(double f, double width, int mode) const {
    if (Count() <= 0) zero_length();
    PeakSearch search(lines_, Count(), SignalAnalysis::make_abscissa(axis_->f0, axis_->df));
    PeakWindow w = search.FindBestPeakAround(mode < 1 ? 3 : mode, 0.0, f, width);
    if (w.IsNull()) throw std::runtime_error("not a peak");
    return search.Abscissa(w);
}

double SpectrumView::Max() const {
    if (Count() <= 0) zero_length();
    return *std::max_element(lines_, lines_ + Count());
}

double SpectrumView::Quantile(int p, int q, double f1, double f2) const {
    if (q <= 0 || p < 0) throw std::out_of_range("Signal: quantile outside 0 .. 1");
    int first = Index(f1), last = Index(f2);
    ClampRange(first, last);
    const long long m = last - first;
    const long long pos = std::min<long long>(m, (m + 1) * p / q);
    std::vector<double> v(lines_ + first, lines_ + last + 1);
    std::nth_element(v.begin(), v.begin() + pos, v.end());
    return v[pos];
}

void SpectrumView::EvenPairs(std::vector<PairItem>& items, const std::vector<std::pair<int, int>>& pairs) const {
    const int count = static_cast<int>(items.size());
    for (const auto& [i, j] : pairs) {
        if (i < 0 || j < 0 || i >= count || j >= count) continue;
        PairItem* a = &items[i];
        PairItem* b = &items[j];
        if (b->nominal < a->nominal) std::swap(a, b);
        const double mid = (a->nominal + b->nominal) / 2;
        try {
            if (ValueAt(a->f) > ValueAt(b->f))
                b->f = 2 * mid - a->f;
            else
                a->f = 2 * mid - b->f;
        } catch (const std::out_of_range&) {
        }
    }
}

namespace SignalAnalysis {

void ProcNoiseLevel::Run() {
    if (out_) out_->clear();
    try {
        if (!view_) throw std::out_of_range("Signal: zero length");
        const double noise = view_->Quantile(3, 4, f1_, f2_);
        const double level = 20 * std::log10(noise / view_->Max());
        if (!std::isfinite(level)) throw std::out_of_range("Signal: no level");
        noise_ = noise;
        if (out_) {
            out_->push_back({level, 0});
            out_->push_back({level + offset1_, 1});
            out_->push_back({level + offset2_, 2});
        }
    } catch (const std::exception&) {
        noise_ = 0.0;
    }
}

}  // namespace SignalAnalysis
