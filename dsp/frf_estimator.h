// Two-channel cross-spectrum estimator: averages the auto spectra of a
// reference channel A and a response channel B and their cross spectrum
// over n blocks, and answers the frequency response by three estimators
// (H1 = Gab/Gaa, H2 = Gbb/Gab, Hv = sqrt(Gbb/Gaa)), the coherence, the phase
// and the two channels' RMS spectra. One instance belongs to one processor,
// which feeds it one pair of blocks per step.
//
// The window blocks are the definition's live records: RefreshWindows
// compares them with the copies taken at Init and restarts the average when
// the operator changed one. The caller passes the transform's phase sign.
#pragma once

#include <cstdint>
#include <vector>

#include "core/signal/spectral.h"
#include "dsp/ipp_wrappers.h"

class FrfEstimator {
public:
    // gain: converts a transform line amplitude into an RMS value.
    double gain = 1.4142135623730951;

    // Frees everything and sets the estimator up for blocks of N samples and
    // M output lines (M <= N / 2 + 1). windowA / windowB are the live window
    // records (null: rectangular, never refreshed); dt the sample interval
    // and offset the trigger position the transient and exponential windows
    // start from. False (nothing allocated) for a null pAverages, N < 2 or
    // M outside 1 .. N / 2 + 1.
    bool Init(const std::uint32_t* pAverages, int N, int M, const k2210::SpecWindowParam* windowA,
              const k2210::SpecWindowParam* windowB, double dt, int offset);
    // Takes a changed live window record and restarts the average.
    void RefreshWindows();
    void Restart() { k_ = 0; }
    void Free();

    // One pair of blocks of N samples.
    void Add(const double* blockA, const double* blockB, PhaseSign sign = PhaseSign::Library);

    // Each writes M values per array and answers the blocks in the average.
    unsigned OutputH1(double* re, double* im, double* coherence, double* magnitude, double* phaseDeg) const;
    unsigned OutputH2(double* re, double* im, double* coherence, double* magnitude, double* phaseDeg) const;
    unsigned OutputHv(double* re, double* im, double* coherence, double* magnitude, double* phaseDeg) const;
    // The response channel's RMS spectrum with the cross spectrum's phase
    // (the phase-assigned spectrum).
    unsigned OutputCrossPhase(double* re, double* im, double* coherence, double* magnitude, double* phaseDeg) const;
    void AutoSpectrumA(double* out) const;
    void AutoSpectrumB(double* out) const;

    unsigned Count() const { return k_; }
    unsigned Averages() const { return n_; }
    int BlockLength() const { return N_; }
    int Lines() const { return M_; }

private:
    enum class Estimator { H1, H2, Hv, CrossPhase };
    unsigned Output(Estimator e, double* re, double* im, double* coherence, double* magnitude, double* phaseDeg) const;
    void Transform(const double* block, const std::vector<double>& window, std::vector<double>& spectrum,
                   PhaseSign sign);
    void FillWindow(const k2210::SpecWindowParam& block, std::vector<double>& out);

    int N_ = 0, M_ = 0;
    double dt_ = 1.0;
    int offset_ = 0;
    k2210::SpecWindowParam copyA_{}, copyB_{};
    const k2210::SpecWindowParam* liveA_ = nullptr;
    const k2210::SpecWindowParam* liveB_ = nullptr;
    RealTransform transform_;
    std::vector<double> scratch_, windowA_, windowB_;  // windows empty when rectangular
    std::vector<double> specA_, specB_;                // N + 2, packed complex
    unsigned n_ = 1, k_ = 0;
    std::vector<double> gaa_, gbb_, gabAbs_, gabRe_, gabIm_;
};
