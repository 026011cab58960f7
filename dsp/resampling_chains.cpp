#include "dsp/resampling_chains.h"

#include <climits>
#include <new>

#include "dsp/coef/decimation_taps.h"

bool halved_length(int n, int s, int* out) {
    if (n < 1 || s < 0 || !out) return false;
    for (int i = 0; i < s; ++i) {
        if (n % 2) return false;
        n /= 2;
    }
    *out = n;
    return true;
}

bool doubled_length(int n, int s, int* out) {
    if (n < 1 || s < 0 || !out) return false;
    long long v = n;
    for (int i = 0; i < s; ++i) {
        v *= 2;
        if (v > INT_MAX) return false;
    }
    *out = static_cast<int>(v);
    return true;
}

void PowerOfTwoChain::Init(int stages) {
    filters_.clear();
    for (int i = 0; i < stages; ++i) {
        auto f = std::make_unique<FirFilter>();
        f->Init(coef::decimate2_taps(), coef::kHalfBandTaps);
        filters_.push_back(std::move(f));
    }
}

bool PowerOfTwoChain::GrowScratch(int n) {
    if (static_cast<int>(scratch_.size()) >= n) return true;
    try {
        scratch_.resize(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void HalvingChain::Init(int stages) {
    PowerOfTwoChain::Init(stages);
    stages_.clear();
    for (int i = 0; i < stages; ++i) {
        auto d = std::make_unique<FirDecimator>();
        d->Init(coef::decimate2_taps(), coef::kHalfBandTaps, 2);
        stages_.push_back(std::move(d));
    }
}

bool HalvingChain::Process(const double* src, int n, double* dst, int expected) {
    if (!src || !dst || n < 1) return false;
    ippsMove_64f(src, dst, n);
    if (!GrowScratch(n)) return false;
    for (auto& d : stages_) {
        if (n % 2) return false;
        ippsMove_64f(dst, scratch_.data(), n);
        const int len = d->Process(scratch_.data(), n, dst);
        if (len != n / 2) return false;
        n = len;
    }
    return n == expected;
}

bool DoublingChain::Process(const double* src, int n, double* dst, int expected) {
    if (!src || !dst || n < 1) return false;
    ippsMove_64f(src, dst, n);
    if (!GrowScratch(expected)) return false;
    for (auto& f : filters_) {
        if (2LL * n > expected) return false;
        int len = 0, phase = 0;
        ippsSampleUp_64f(dst, n, scratch_.data(), &len, 2, &phase);
        if (!f->Filter(scratch_.data(), dst, len)) return false;
        ippsMulC_64f_I(2.0, dst, len);  // the gain lost to the inserted zeros
        n = len;
    }
    return n == expected;
}
