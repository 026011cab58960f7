#include "dsp/bands/hit_history.h"

#include <algorithm>

void HitHistory::Init(int fs, int n) {
    fs_ = std::max(fs, 0);
    data_.assign(static_cast<std::size_t>(fs_) + std::max(n, 0), 0.0);
    skip_ = fs_;
    position_ = 0;
    full_ = false;
}

void HitHistory::Push(double x) {
    if (skip_ > 0) {
        --skip_;
        return;
    }
    if (data_.empty()) return;
    data_[position_++] = x;
    if (position_ == static_cast<int>(data_.size())) {
        full_ = true;
        position_ = 0;
    }
}

bool HitHistory::Arm(bool& trigger) {
    if (!trigger) return false;
    if (full_) return true;
    position_ = 0;
    full_ = false;
    skip_ = 5 * fs_;
    trigger = false;
    return false;
}

void HitHistory::CopyOldest(SampleRing& ring) const {
    const int c = Capacity();
    const int m = std::min(static_cast<int>(ring.data.size()), c);
    for (int i = 0; i < m; ++i) ring.data[i] = data_[(position_ + i) % c];
    ring.position = m;
    ring.full = true;
}

void IqHitHistory::Init(int fs, int n) {
    fs_ = std::max(fs, 0);
    const std::size_t c = static_cast<std::size_t>(fs_) + std::max(n, 0);
    re_.assign(c, 0.0);
    im_.assign(c, 0.0);
    skip_ = fs_;
    position_ = 0;
    full_ = false;
}

void IqHitHistory::Push(double re, double im) {
    if (skip_ > 0) {
        --skip_;
        return;
    }
    if (re_.empty()) return;
    re_[position_] = re;
    im_[position_++] = im;
    if (position_ == static_cast<int>(re_.size())) {
        full_ = true;
        position_ = 0;
    }
}

bool IqHitHistory::Arm(bool& trigger) {
    if (!trigger) return false;
    if (full_) return true;
    position_ = 0;
    full_ = false;
    skip_ = 5 * fs_;
    trigger = false;
    return false;
}

void IqHitHistory::CopyOldest(IqSampleRing& ring) const {
    const int c = Capacity();
    const int m = std::min({static_cast<int>(ring.re.size()), static_cast<int>(ring.im.size()), c});
    for (int i = 0; i < m; ++i) {
        ring.re[i] = re_[(position_ + i) % c];
        ring.im[i] = im_[(position_ + i) % c];
    }
    ring.position = m;
    ring.full = true;
}

void FilterChain::Apply(double* samples, int n) {
    if (!samples || n < 1) return;
    if (first) first->FilterInPlace(samples, n);
    for (IirFilter* f : filters)
        if (f) f->FilterInPlace(samples, n);
    if (last) last->FilterInPlace(samples, n);
}
