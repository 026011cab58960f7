#include "dsp/order_resampler.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kSqrt2 = 1.4142135623730951;
}  // namespace

void PulseClock::SetSpeed(double fs, double f) { step = fs > 0.0 ? kTwoPi * f / fs : 0.0; }

bool PulseClock::Tick() {
    phase += step;
    if (phase >= kTwoPi) {
        phase -= kTwoPi;
        return true;
    }
    return false;
}

bool OrderResampler::Init(double fs, float fl, unsigned R, double amplitudeFactor, double fixedSpeed, double fMin,
                          bool complexOption, const k2210::SpecWindowParam* window) {
    Stop();
    fs_ = fs;
    fl_ = fl;
    R_ = R;
    amplitude_ = amplitudeFactor;
    complex_ = complexOption;
    windowKind_ = window ? window->type : 0;
    fLow_ = std::max(fMin, R * fs / 4194304.0);
    maxRevSamples_ = fLow_ > 0.0 ? static_cast<int>(std::min(fs / fLow_, 2147483647.0)) : 0;
    minRevSamples_ = fl > 0.0f ? static_cast<int>(std::ceil(fs / fl)) : 0;
    dropLimit_ = static_cast<int>(fs / 2.0);
    droppedSamples_ = dropLimit_;
    segments_.assign(static_cast<std::size_t>(R) + 2, RevolutionSegment{});
    fixedSpeed_ = false;
    // A bound speed source is read afresh: its value, even unchanged since
    // the last set-up, becomes the fixed speed again.
    lastSpeed_ = 0.0;
    clock_ = PulseClock{};
    if (fixedSpeed > 0.0) {
        clock_.SetSpeed(fs, fixedSpeed);
        fixedSpeed_ = true;
    }
    return true;
}

void OrderResampler::SetSpeedSource(const double* speed) {
    speedSource_ = speed;
    lastSpeed_ = 0.0;
}

void OrderResampler::RestartCollection() {
    current_ = -1;
    samplesInRevolution_ = 0;
    droppedSamples_ = dropLimit_;
    clock_.Clear();
}

void OrderResampler::Stop() {
    RestartCollection();
    segments_.clear();
    M_ = P_ = usableLines_ = lineCount_ = 0;
    cachedNeeded_ = -1;
}

int OrderResampler::Feed(const double* samples, int n, bool pulseNow, bool firstPulse) {
    if (segments_.empty() || n < 0) return kGoOn;
    if (speedSource_ != nullptr) {
        const double v = *speedSource_;
        if (v != lastSpeed_ || std::isnan(v)) {
            clock_.SetSpeed(fs_, v);
            fixedSpeed_ = true;
            lastSpeed_ = v;
            if (!(v > 0.0)) RestartCollection();
        }
    }
    const bool collecting = current_ >= 0;
    bool newRevolution;
    if (fixedSpeed_) newRevolution = clock_.Tick();
    else newRevolution = collecting ? pulseNow : firstPulse;

    if (pulseNow || newRevolution) samplesInRevolution_ = 0;
    samplesInRevolution_ += n;
    if (samplesInRevolution_ > maxRevSamples_) {
        RestartCollection();
        return kTooSlow;
    }
    if (newRevolution) {
        if (collecting) {
            RevolutionSegment& s = segments_[static_cast<std::size_t>(current_)];
            const int L = static_cast<int>(s.samples.size());
            if (L <= minRevSamples_) {
                droppedSamples_ += L;
                current_ = -1;
                samplesInRevolution_ = 0;
                if (droppedSamples_ > dropLimit_) {
                    droppedSamples_ = 0;
                    return kTooFast;
                }
                return kGoOn;
            }
            s.rate = fs_ / L;
            if (current_ == static_cast<int>(R_) + 1) {
                const int answer = Complete();
                RestartCollection();
                return answer;
            }
        }
        ++current_;
        segments_[static_cast<std::size_t>(current_)].samples.clear();
    }
    if (current_ >= 0) {
        std::vector<double>& v = segments_[static_cast<std::size_t>(current_)].samples;
        v.insert(v.end(), samples, samples + n);
        if (static_cast<int>(v.size()) > maxRevSamples_) return kTooSlow;
    }
    return kGoOn;
}

int OrderResampler::ResampledLength(unsigned R, long long needed, int* lines) {
    if (R == 0) return 0;
    long long M = 0, l = 0;
    if ((R & (R - 1)) == 0) {
        // M = 64 x 2^k with 25 x 2^k lines; M holds at least the R revolutions.
        for (int k = 0;; ++k) {
            M = 64LL << k;
            l = 25LL << k;
            if (l > 6553598 && l != 6553600) return 0;
            if (M > 16777216) return 0;
            if (l >= needed && M >= R) break;
        }
    } else {
        for (M = R;; M *= 2) {
            l = M * 100 / 256;
            if (l > 6553600 || M > 16777216) return 0;
            if (l >= needed) break;
        }
    }
    if (lines) *lines = static_cast<int>(l);
    return static_cast<int>(M);
}

int OrderResampler::Complete() {
    double fMinRev = DBL_MAX;
    for (const RevolutionSegment& s : segments_) fMinRev = std::min(fMinRev, s.rate);
    if (!(fMinRev > 0.0)) return kTooSlow;
    const double neededD = std::trunc(R_ * static_cast<double>(fl_) / fMinRev);
    if (neededD > 6553600.0) return kTooSlow;
    const long long needed = static_cast<long long>(neededD);
    if (needed != cachedNeeded_) {
        int lines = 0;
        const int M = ResampledLength(R_, needed, &lines);
        if (M == 0) {
            cachedNeeded_ = -1;
            lineCount_ = 0;
            return kTooSlow;
        }
        cachedNeeded_ = needed;
        lineCount_ = lines;
        usableLines_ = lines - 1;
        M_ = M;
        P_ = M / static_cast<int>(R_);
        record_.assign(static_cast<std::size_t>(M) + 2, 0.0);
        if (windowKind_ == 0) window_.SetHanning(M);
        if (complex_) {
            spectrum_.assign(static_cast<std::size_t>(M) + 2, 0.0);
            transform_.Resize(M);
        }
    }
    if (lineCount_ == 0) return kTooSlow;
    Resample();
    if (amplitude_ != 1.0)
        for (int i = 0; i < M_; ++i) record_[static_cast<std::size_t>(i)] *= amplitude_;
    long long total = 0;
    for (unsigned r = 1; r <= R_; ++r) total += static_cast<long long>(segments_[r].samples.size());
    meanRotation_ = total > 0 ? R_ * fs_ / static_cast<double>(total) : 0.0;
    const double usable = meanRotation_ > 0.0 ? std::trunc(fl_ * static_cast<double>(R_) / meanRotation_) : 0.0;
    usableLines_ = static_cast<int>(std::min<double>(usable, lineCount_ - 1));
    if (usableLines_ < static_cast<int>(R_)) return kTooFast;
    if (complex_) {
        transform_.Forward(record_.data(), spectrum_.data(), M_, sign_);
        for (int i = 0; i < M_; ++i) spectrum_[static_cast<std::size_t>(i)] *= kSqrt2;
    }
    return kComplete;
}

void OrderResampler::Resample() {
    double* out = record_.data();
    const int P = P_;
    for (unsigned r = 1; r <= R_; ++r) {
        const std::vector<double>& x = segments_[r].samples;
        const int L = static_cast<int>(x.size());
        const double f = segments_[r].rate;
        const double fPrev = segments_[r - 1].rate, fNext = segments_[r + 1].rate;
        const double w0 = M_PI * (fPrev + f), w1 = M_PI * (f + fNext);
        auto at = [&](double t) {
            if (t >= L - 1) return x[static_cast<std::size_t>(L - 1)];
            if (!(t > 0.0)) return x[0];
            const int i = static_cast<int>(t);
            const double u = t - i;
            return x[static_cast<std::size_t>(i)] * (1.0 - u) + x[static_cast<std::size_t>(i) + 1] * u;
        };
        out[0] = x[0];
        const double ratio = w0 / w1;
        if (ratio > 0.999 && ratio < 1.001) {
            const double step = static_cast<double>(L) / P;
            for (int j = 1; j < P; ++j) out[j] = at(j * step);
        } else {
            // Constant angular acceleration from w0 to w1 over the revolution.
            const double alpha = (w1 - w0) * fs_ / L;
            const double thetaStep = (w0 + w1) / (2.0 * f * P);
            for (int j = 1; j < P; ++j) {
                const double q = std::max(0.0, w0 * w0 + 2.0 * alpha * j * thetaStep);
                out[j] = at(std::fabs((std::sqrt(q) - w0) * fs_ / alpha));
            }
        }
        out += P;
    }
    if (windowKind_ == 0) window_.ApplyInPlace(record_.data(), M_);
}

Ipp64fc OrderResampler::OrderBin(int k) const {
    Ipp64fc v{DBL_MAX, DBL_MAX};
    if (k < 0 || k > usableLines_ || M_ <= 0) return v;
    Ipp64fc g{0.0, 0.0};
    if (ippsGoertz_64f(record_.data(), M_, &g, static_cast<double>(k) / M_) != ippStsNoErr) return v;
    const double scale = 2.0 / (M_ * kSqrt2);
    v.re = g.re * scale;
    v.im = g.im * scale;
    if (sign_ == PhaseSign::Reversed) v.im = -v.im;
    return v;
}
