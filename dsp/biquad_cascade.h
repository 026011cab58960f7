// A cascade of biquad sections between an input and an output gain, run in
// one pass: each sample goes through the input gain, every section and the
// output gain before the next sample is read, with the sections' states held
// in registers.
//
// It gives exactly the samples of the plain road it replaces: the input
// multiplied by the input gain (ippsMulC_64f), the sections one after the
// other over the whole block (IirFilter, ippsIIR_64f, with the same
// rounding), then the output gain. Every sample meets the same operations in
// the same order (transposed direct form II, coefficients divided by a0 as
// the library does, the library's own step of host/ipp/biquad_step.h);
// sections that pass the signal unchanged (1 0 0 / 1 0 0) are left out, which
// changes no finite sample. The fused rounding does about half the work; its
// samples stay within 1e-12 of the separately rounded ones for filters whose
// poles keep away from z = 1 (the low-passes, not the high-passes at a few
// hertz). The tests compare them.
#pragma once

#include <vector>

#include "host/ipp/biquad_step.h"

using BiquadRounding = host::BiquadRounding;

class BiquadCascade {
public:
    // Six taps per section: b0 b1 b2 a0 a1 a2 (a0 != 0); the states start at
    // zero. False (nothing to filter) for no taps, sections < 1 or an a0 of 0.
    bool Init(const double* taps, int sections, double inputGain = 1.0, double outputGain = 1.0,
              BiquadRounding rounding = BiquadRounding::kPlain);
    void Reset();
    bool IsValid() const { return valid_; }
    // Sections that take part (the others pass the signal unchanged).
    int ActiveSections() const { return static_cast<int>(coef_.size() / 5); }
    BiquadRounding Rounding() const { return fused_ ? BiquadRounding::kFused : BiquadRounding::kPlain; }

    // dst may be src. False (nothing written) for n < 1, a null pointer or an
    // invalid cascade.
    bool Process(const double* src, double* dst, int n);
    // `count` cascades over n samples each, side by side in vector lanes (the
    // filters of a board's channels: one section's recursion waits for itself
    // only, so lanes fill the time it waits). Each cascade gives what its
    // Process gives (one listed twice runs twice, in the lanes' order). False
    // (nothing written) when a cascade is invalid, their active section
    // counts or roundings differ, a pointer is null, count < 1 or n < 1.
    static bool ProcessLanes(BiquadCascade* const* cascades, const double* const* src, double* const* dst, int count,
                             int n);

    // `count` pairs of cascades in one pass: first[l] filters src[l] into
    // mid[l], second[l] filters mid[l] into dst[l] (a channel's high-pass
    // and the low-pass on its output). Each gives what its Process gives;
    // the pair's sections share one wavefront where a kernel exists for them
    // (plain first, fused second), else they run one after the other. mid and
    // dst may not overlap; a cascade listed twice (in either group) makes the
    // pairs run one by one, in order. False (nothing written) as for
    // ProcessLanes, for either group.
    static bool ProcessChain(BiquadCascade* const* first, BiquadCascade* const* second, const double* const* src,
                             double* const* mid, double* const* dst, int count, int n);

private:
    static bool LanesFit(BiquadCascade* const* cascades, const double* const* src, double* const* dst, int count);

    std::vector<double> coef_;   // per active section b0 b1 b2 a1 a2, divided by a0
    std::vector<double> state_;  // per active section z1 z2
    double inputGain_ = 1.0;
    double outputGain_ = 1.0;
    bool fused_ = false;
    bool valid_ = false;
};
