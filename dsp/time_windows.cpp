#include "dsp/time_windows.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/num/spectrum_lines.h"
#include "dsp/block_stats.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The spectra scale their lines as if the window's mean were 1; the
// symmetric formulas (D = count - 1) fall (count - 1) / count short of it.
void scale_to_unit_mean(double* w, int count) {
    double sum = 0.0;
    for (int i = 0; i < count; ++i) sum += w[i];
    if (sum > 0.0) ippsMulC_64f_I(count / sum, w, count);
}

void hanning(double* w, int count) {
    if (count == 1) {
        w[0] = 1.0;
        return;
    }
    const double d = count - 1;
    for (int i = 0; i < count; ++i) w[i] = 1.0 - std::cos(kTwoPi * i / d);
    scale_to_unit_mean(w, count);
}

void flat_top(double* w, int count) {
    if (count == 1) {
        w[0] = 1.0;
        return;
    }
    const double d = count - 1;
    for (int i = 0; i < count; ++i) {
        const double x = kTwoPi * i / d;
        w[i] = 1.0 - 1.93 * std::cos(x) + 1.29 * std::cos(2 * x) - 0.388 * std::cos(3 * x) +
               0.0322 * std::cos(4 * x);
    }
    scale_to_unit_mean(w, count);
}

void transient(double* w, int count, long long s, long long length) {
    for (int i = 0; i < count; ++i) w[i] = (i >= s && i <= s + length) ? 1.0 : 0.0;
}

void exponential(double* w, int count, long long s, double q) {
    if (count < 1) return;
    int first;
    if (s < 0) {
        w[0] = std::pow(q, static_cast<double>(-s));
        first = 1;
    } else {
        for (int i = 0; i < count && i < s; ++i) w[i] = 0.0;
        if (s >= count) return;
        w[s] = 1.0;
        first = static_cast<int>(s) + 1;
    }
    for (int i = first; i < count; ++i) {
        const double v = w[i - 1] * q;
        w[i] = v <= 0.0 ? w[i - 1] : v;
    }
}

// Samples of a time in ms, saturated to the int range.
long long samples_of_ms(double ms, double dt) {
    const double t = std::trunc(ms / (1000.0 * dt));
    if (!std::isfinite(t)) return 0;
    return static_cast<long long>(std::clamp(t, -2147483647.0, 2147483647.0));
}

}  // namespace

void fill_window(const k2210::SpecWindowParam& block, double* out, int count, double dt, int offset) {
    if (!out || count < 1) return;
    switch (block.type) {
    case k2210::WindowRectangular:
        std::fill(out, out + count, 1.0);
        break;
    case k2210::WindowTransient:
        transient(out, count, k2210::index_offset_by_time(block.shift_ms, dt, offset),
                  samples_of_ms(block.length_ms, dt));
        break;
    case k2210::WindowExponential: {
        const long long len = samples_of_ms(block.length_ms, dt);
        const double q = k2210::exp_avg_coefficient(static_cast<std::int32_t>(len));
        exponential(out, count, k2210::index_offset_by_time(block.shift_ms, dt, offset), q);
        break;
    }
    case k2210::WindowFlatTop:
        flat_top(out, count);
        break;
    default:
        hanning(out, count);
        break;
    }
}

// ---- WindowTable -------------------------------------------------------------------

bool WindowTable::Reserve(int count) {
    count_ = 0;
    if (count < 1) return false;
    if (static_cast<std::size_t>(count) > table_.size()) {
        try {
            table_.resize(static_cast<std::size_t>(count));
        } catch (const std::bad_alloc&) {
            table_.clear();
            table_.shrink_to_fit();
            return false;
        }
    }
    count_ = count;
    return true;
}

void WindowTable::SetHanning(int count) {
    if (Reserve(count)) hanning(table_.data(), count);
}

void WindowTable::SetFlatTop(int count) {
    if (Reserve(count)) flat_top(table_.data(), count);
}

// The spectra's transient and exponential windows are scaled to a mean of 1
// like the others, so that a steady tone reads its RMS at its line whichever
// window takes it (unscaled, the bump test's exponential window of a second
// in a two-second block read a sine at a sixth of its RMS). A window of
// nothing but zeros stays as it is.
void WindowTable::SetTransient(int count, int start, int length) {
    if (!Reserve(count)) return;
    transient(table_.data(), count, start, length);
    scale_to_unit_mean(table_.data(), count);
}

void WindowTable::SetExponential(int count, int start, double factor) {
    if (!Reserve(count)) return;
    exponential(table_.data(), count, start, factor);
    scale_to_unit_mean(table_.data(), count);
}

void WindowTable::Apply(const double* src, double* dst, int n) const {
    if (!src || !dst || n < 1) return;
    if (count_ == 0) {
        if (src != dst) std::copy(src, src + n, dst);
    } else if (n == count_) {
        ippsMul_64f(src, table_.data(), dst, n);
    }
}

void WindowTable::ApplyDivided(const double* src, double* dst, int n) const {
    if (!src || !dst || n < 1) return;
    const double s = 1.0 / n;
    if (count_ == 0) {
        for (int i = 0; i < n; ++i) dst[i] = src[i] * s;
    } else if (n == count_) {
        // table x s is exact (a power of two), so the product rounds as src x table does.
        const double* w = table_.data();
        for (int i = 0; i < n; ++i) dst[i] = src[i] * (w[i] * s);
    }
}

void WindowTable::ApplyInPlace(double* v, int n) const {
    if (v && count_ != 0 && n == count_) ippsMul_64f_I(table_.data(), v, n);
}

// ---- CepstrumEngine ----------------------------------------------------------------

void CepstrumEngine::Clear() {
    n_ = 0;
    fft_.Free();
    work_.clear();
    zeros_.clear();
    re_.clear();
    im_.clear();
    window_.clear();
    averager_.Free();
}

void CepstrumEngine::Reset() { Clear(); }

void CepstrumEngine::Init(const CepstrumParams& params) {
    Clear();
    startOffset_ = params.startOffset;
    dt_ = params.dt;
    scale_ = params.scale;
    int lines = 0, samples = 0;
    if (!params.lines || !k2210::round_lines(*params.lines, &lines, &samples)) return;
    fft_.Init(log2_floor(samples));
    if (!fft_.IsValid()) return;
    const std::size_t n = static_cast<std::size_t>(samples);
    work_.assign(n, 0.0);
    zeros_.assign(n, 0.0);
    re_.assign(n, 0.0);
    im_.assign(n, 0.0);
    if (params.window && params.window->type != k2210::WindowRectangular) {
        window_.assign(n, 0.0);
        fill_window(*params.window, window_.data(), samples, dt_, startOffset_);
        for (double& w : window_) w *= scale_;
    }
    averager_.Init(samples, params.averages, VectorAverager::kLinear, false);
    n_ = samples;
}

bool CepstrumEngine::Compute(const double* block) {
    if (n_ == 0 || !block) return false;
    const int n = n_;
    if (static_cast<int>(window_.size()) == n)
        ippsMul_64f(block, window_.data(), work_.data(), n);
    else if (scale_ == 1.0)
        ippsCopy_64f(block, work_.data(), n);
    else
        ippsMulC_64f(block, scale_, work_.data(), n);
    if (!fft_.Forward(work_.data(), zeros_.data(), re_.data(), im_.data())) return false;
    ippsMagnitude_64f(re_.data(), im_.data(), work_.data(), n);
    averager_.AddRms(work_.data());
    log10_floored(work_.data(), n);
    if (!fft_.Inverse(work_.data(), zeros_.data(), re_.data(), im_.data())) return false;
    // The quefrency-0 value (the mean log level) is replaced by its neighbour.
    re_[0] = re_[1];
    im_[0] = im_[1];
    return true;
}

void CepstrumEngine::Output(double* out, int count) const {
    if (!out) return;
    const int m = std::min(count, n_);
    if (m > 0) ippsMagnitude_64f(re_.data(), im_.data(), out, m);
}
