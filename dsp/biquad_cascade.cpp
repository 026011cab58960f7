#include "dsp/biquad_cascade.h"

#include <algorithm>

// Each section computes y = b0 x + z1, z1 = b1 x - a1 y + z2, z2 = b2 x - a2 y
// written exactly as the plain filter writes it, so that every sample rounds
// the same way (the library is built with -ffp-contract=off: no fused
// multiply-add).

namespace {

// Up to kChunk sections per pass: their states stay in registers.
constexpr int kChunk = 5;

// One section on one sample.
struct Section {
    double b0, b1, b2, a1, a2, z1, z2;
    double Filter(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The samples move through the sections as a wavefront: at step i section s
// filters sample i - s, so the sections of one step do not wait for each
// other and only each section's own recursion is serial. Each section still
// sees its samples in order, so every value is the one of a sample-by-sample
// pass. in[s] holds the sample waiting for section s.
template <int S>
void run_sections(const double* c, double* z, const double* src, double* dst, int n, double gin, double gout) {
    Section sec[S];
    for (int s = 0; s < S; ++s) sec[s] = {c[5 * s], c[5 * s + 1], c[5 * s + 2], c[5 * s + 3], c[5 * s + 4], z[2 * s], z[2 * s + 1]};
    double in[S + 1] = {};
    // Steps where only some sections have a sample: the first S - 1 (filling)
    // and the last S - 1 (draining), and all of them for short blocks.
    auto partial = [&](int i) {
        for (int s = S - 1; s >= 0; --s) {
            const int j = i - s;
            if (j < 0 || j >= n) continue;
            const double x = s == 0 ? src[j] * gin : in[s];  // a gain of 1 leaves every value as it is
            const double y = sec[s].Filter(x);
            if (s == S - 1)
                dst[j] = y * gout;
            else
                in[s + 1] = y;
        }
    };
    int i = 0;
    for (; i < S - 1 && i < n + S - 1; ++i) partial(i);
    for (; i < n; ++i) {
        // From the last section back, so that each reads its waiting sample
        // before the section in front of it replaces it.
        dst[i - (S - 1)] = sec[S - 1].Filter(S == 1 ? src[i] * gin : in[S - 1]) * gout;
        for (int s = S - 2; s >= 1; --s) in[s + 1] = sec[s].Filter(in[s]);
        if (S > 1) in[1] = sec[0].Filter(src[i] * gin);
    }
    for (; i < n + S - 1; ++i) partial(i);
    for (int s = 0; s < S; ++s) {
        z[2 * s] = sec[s].z1;
        z[2 * s + 1] = sec[s].z2;
    }
}

void run_chunk(int sections, const double* c, double* z, const double* src, double* dst, int n, double gin,
               double gout) {
    switch (sections) {
        case 1: run_sections<1>(c, z, src, dst, n, gin, gout); break;
        case 2: run_sections<2>(c, z, src, dst, n, gin, gout); break;
        case 3: run_sections<3>(c, z, src, dst, n, gin, gout); break;
        case 4: run_sections<4>(c, z, src, dst, n, gin, gout); break;
        default: run_sections<5>(c, z, src, dst, n, gin, gout); break;
    }
}

}  // namespace

bool BiquadCascade::Init(const double* taps, int sections, double inputGain, double outputGain) {
    coef_.clear();
    state_.clear();
    valid_ = false;
    if (!taps || sections < 1) return false;
    for (int k = 0; k < sections; ++k)
        if (taps[6 * k + 3] == 0.0) return false;
    for (int k = 0; k < sections; ++k) {
        const double* t = taps + 6 * k;
        const double a0 = t[3];
        const double c[5] = {t[0] / a0, t[1] / a0, t[2] / a0, t[4] / a0, t[5] / a0};
        if (c[0] == 1.0 && c[1] == 0.0 && c[2] == 0.0 && c[3] == 0.0 && c[4] == 0.0) continue;
        coef_.insert(coef_.end(), c, c + 5);
    }
    state_.assign(coef_.size() / 5 * 2, 0.0);
    inputGain_ = inputGain;
    outputGain_ = outputGain;
    valid_ = true;
    return true;
}

void BiquadCascade::Reset() { std::fill(state_.begin(), state_.end(), 0.0); }

bool BiquadCascade::Process(const double* src, double* dst, int n) {
    if (!valid_ || !src || !dst || n < 1) return false;
    const int sections = ActiveSections();
    if (sections == 0) {
        for (int i = 0; i < n; ++i) dst[i] = src[i] * inputGain_ * outputGain_;
        return true;
    }
    // Sections beyond the first chunk run in further passes over dst, the
    // gains at the ends of the whole cascade.
    for (int first = 0; first < sections; first += kChunk) {
        const int count = std::min(kChunk, sections - first);
        const bool last = first + count == sections;
        run_chunk(count, coef_.data() + 5 * first, state_.data() + 2 * first, first == 0 ? src : dst, dst, n,
                  first == 0 ? inputGain_ : 1.0, last ? outputGain_ : 1.0);
    }
    return true;
}
