#include "dsp/frf_estimator.h"

#include <algorithm>
#include <cmath>

#include "dsp/time_windows.h"

namespace {
constexpr double kRadToDeg = 57.29577951308232;
}

void FrfEstimator::Free() {
    for (auto* v : {&scratch_, &windowA_, &windowB_, &specA_, &specB_, &gaa_, &gbb_, &gabAbs_, &gabRe_, &gabIm_}) {
        v->clear();
        v->shrink_to_fit();
    }
    N_ = M_ = 0;
    k_ = 0;
}

void FrfEstimator::FillWindow(const k2210::SpecWindowParam& block, std::vector<double>& out) {
    if (block.type == k2210::WindowRectangular) {
        out.clear();
        return;
    }
    out.assign(static_cast<std::size_t>(N_), 0.0);
    fill_window(block, out.data(), N_, dt_, offset_);
}

bool FrfEstimator::Init(const std::uint32_t* pAverages, int N, int M, const k2210::SpecWindowParam* windowA,
                        const k2210::SpecWindowParam* windowB, double dt, int offset) {
    Free();
    offset_ = offset;
    dt_ = dt;
    if (pAverages == nullptr || N < 2 || M < 1 || M > N / 2 + 1) return false;
    N_ = N;
    M_ = M;
    liveA_ = windowA;
    liveB_ = windowB;
    copyA_ = k2210::SpecWindowParam{};
    copyB_ = k2210::SpecWindowParam{};
    copyA_.type = copyB_.type = k2210::WindowRectangular;
    if (windowA) copyA_ = *windowA;
    if (windowB) copyB_ = *windowB;
    transform_.Resize(N);
    FillWindow(copyA_, windowA_);
    FillWindow(copyB_, windowB_);
    if (!windowA_.empty() || !windowB_.empty()) scratch_.assign(static_cast<std::size_t>(N), 0.0);
    specA_.assign(static_cast<std::size_t>(N) + 2, 0.0);
    specB_.assign(static_cast<std::size_t>(N) + 2, 0.0);
    for (auto* v : {&gaa_, &gbb_, &gabAbs_, &gabRe_, &gabIm_}) v->assign(static_cast<std::size_t>(M), 0.0);
    n_ = *pAverages == 0 ? 1u : *pAverages;
    k_ = 0;
    return true;
}

void FrfEstimator::RefreshWindows() {
    if (N_ == 0) return;
    auto refresh = [this](const k2210::SpecWindowParam* live, k2210::SpecWindowParam& copy, std::vector<double>& w) {
        if (live == nullptr || *live == copy) return;
        copy = *live;
        FillWindow(copy, w);
        if (!w.empty() && scratch_.empty()) scratch_.assign(static_cast<std::size_t>(N_), 0.0);
        k_ = 0;
    };
    refresh(liveA_, copyA_, windowA_);
    refresh(liveB_, copyB_, windowB_);
}

void FrfEstimator::Transform(const double* block, const std::vector<double>& window, std::vector<double>& spectrum,
                             PhaseSign sign) {
    const double* src = block;
    if (!window.empty()) {
        for (int i = 0; i < N_; ++i) scratch_[static_cast<std::size_t>(i)] = block[i] * window[static_cast<std::size_t>(i)];
        src = scratch_.data();
    }
    transform_.Forward(src, spectrum.data(), N_, sign);
}

void FrfEstimator::Add(const double* blockA, const double* blockB, PhaseSign sign) {
    if (N_ == 0 || blockA == nullptr || blockB == nullptr) return;
    if (++k_ > n_) k_ = 1;
    Transform(blockA, windowA_, specA_, sign);
    Transform(blockB, windowB_, specB_, sign);
    specA_[0] = specA_[1] = 0.0;
    specB_[0] = specB_[1] = 0.0;
    const bool first = k_ == 1;
    const double* a = specA_.data();
    const double* b = specB_.data();
    for (int i = 0; i < M_; ++i) {
        const double ar = a[2 * i], ai = -a[2 * i + 1];  // conj(A)
        const double br = b[2 * i], bi = b[2 * i + 1];
        const double pb = br * br + bi * bi;
        const double pa = ar * ar + ai * ai;
        const double cr = ar * br - ai * bi;
        const double ci = ar * bi + ai * br;
        if (first) {
            gbb_[i] = pb;
            gaa_[i] = pa;
            gabRe_[i] = cr;
            gabIm_[i] = ci;
        } else {
            gbb_[i] += pb;
            gaa_[i] += pa;
            gabRe_[i] += cr;
            gabIm_[i] += ci;
        }
        gabAbs_[i] = std::hypot(gabRe_[i], gabIm_[i]);
    }
}

unsigned FrfEstimator::Output(Estimator e, double* re, double* im, double* coherence, double* magnitude,
                              double* phaseDeg) const {
    if (!re || !im || !coherence || !magnitude || !phaseDeg) return k_;
    const double k = k_ > 0 ? static_cast<double>(k_) : 1.0;
    for (int i = 0; i < M_; ++i) {
        const double a = gaa_[i], b = gbb_[i], c = gabAbs_[i];
        const bool zero = a == 0.0 || b == 0.0 || c == 0.0;
        double coh = 0.0, mag = 0.0, ph = 0.0;
        if (!zero) {
            coh = c * c / (a * b);
            ph = std::atan2(gabIm_[i], gabRe_[i]);
        }
        switch (e) {
            case Estimator::H1: mag = zero ? 0.0 : c / a; break;
            case Estimator::H2: mag = zero ? 0.0 : b / c; break;
            case Estimator::Hv: mag = zero ? 0.0 : std::sqrt(b / a); break;
            case Estimator::CrossPhase: mag = std::sqrt(b / k) * gain; break;
        }
        coherence[i] = coh;
        magnitude[i] = mag;
        re[i] = mag * std::cos(ph);
        im[i] = mag * std::sin(ph);
        phaseDeg[i] = ph * kRadToDeg;
    }
    return k_;
}

unsigned FrfEstimator::OutputH1(double* re, double* im, double* coherence, double* magnitude, double* phaseDeg) const {
    return Output(Estimator::H1, re, im, coherence, magnitude, phaseDeg);
}
unsigned FrfEstimator::OutputH2(double* re, double* im, double* coherence, double* magnitude, double* phaseDeg) const {
    return Output(Estimator::H2, re, im, coherence, magnitude, phaseDeg);
}
unsigned FrfEstimator::OutputHv(double* re, double* im, double* coherence, double* magnitude, double* phaseDeg) const {
    return Output(Estimator::Hv, re, im, coherence, magnitude, phaseDeg);
}
unsigned FrfEstimator::OutputCrossPhase(double* re, double* im, double* coherence, double* magnitude,
                                        double* phaseDeg) const {
    return Output(Estimator::CrossPhase, re, im, coherence, magnitude, phaseDeg);
}

void FrfEstimator::AutoSpectrumA(double* out) const {
    if (!out) return;
    const double k = k_ > 0 ? static_cast<double>(k_) : 1.0;
    for (int i = 0; i < M_; ++i) out[i] = std::sqrt(gaa_[i] / k) * gain;
}

void FrfEstimator::AutoSpectrumB(double* out) const {
    if (!out) return;
    const double k = k_ > 0 ? static_cast<double>(k_) : 1.0;
    for (int i = 0; i < M_; ++i) out[i] = std::sqrt(gbb_[i] / k) * gain;
}
