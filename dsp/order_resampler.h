// The order-tracking resampler: collects the samples of R + 2 consecutive
// revolutions between tacho pulses, resamples the middle R revolutions to a
// fixed number of points per revolution (allowing for a constant angular
// acceleration inside a revolution), windows the record and answers the
// complex RMS value of any order (Goertzel) or the whole order spectrum (a
// real FFT). Every failure is an answer code; nothing throws.
#pragma once

#include <vector>

#include "core/signal/spectral.h"
#include "dsp/ipp_wrappers.h"
#include "dsp/time_windows.h"

// A pulse generator at a fixed rotation frequency (one tick per sample).
struct PulseClock {
    double phase = 0.0;
    double step = 0.0;
    void SetSpeed(double fs, double f);
    void Clear() { phase = 0.0; }
    // True when the phase passed a whole turn.
    bool Tick();
};

struct RevolutionSegment {
    std::vector<double> samples;
    double rate = 0.0;  // rotation frequency: fs / sample count
};

class OrderResampler {
public:
    enum Answer { kGoOn = 0, kComplete = 1, kTooFast = 2, kTooSlow = 3 };

    // fs: rate of the fed samples; fl: upper band edge (Hz); R: revolutions
    // per record; fixedSpeed > 0: revolutions come from a pulse clock at that
    // frequency; fMin: lowest rotation frequency; complexOption: keep the
    // order spectrum; window: only its kind is used (null: Hanning).
    bool Init(double fs, float fl, unsigned R, double amplitudeFactor, double fixedSpeed, double fMin,
              bool complexOption, const k2210::SpecWindowParam* window);
    // An external rotation frequency (Hz); when its value changes it becomes
    // the fixed speed. Null unbinds it.
    void SetSpeedSource(const double* speed);
    // The sign of the phases (the instrument's "angles counting").
    void SetPhaseSign(PhaseSign sign) { sign_ = sign; }
    // n samples; the pulse flags belong to the first of them.
    int Feed(const double* samples, int n, bool pulseNow, bool firstPulse);
    void RestartCollection();
    void Stop();

    double MeanRotationFrequency() const { return meanRotation_; }
    bool IsFixedSpeed() const { return fixedSpeed_; }
    // The RMS complex value of order bin k (k / R orders); both parts no
    // value above the usable lines.
    Ipp64fc OrderBin(int k) const;

    int Length() const { return M_; }
    int PointsPerRevolution() const { return P_; }
    int LineCount() const { return lineCount_; }
    int UsableLines() const { return usableLines_; }
    unsigned Revolutions() const { return R_; }
    int MaxRevolutionSamples() const { return maxRevSamples_; }
    int MinRevolutionSamples() const { return minRevSamples_; }
    const double* Record() const { return record_.data(); }
    // The order spectrum (complex option): CCS, M + 2 values, RMS scaled.
    const double* Spectrum() const { return spectrum_.data(); }

    // The resampled length M for R revolutions needing `needed` lines; 0 when
    // none fits (for tests and the processors' sizing).
    static int ResampledLength(unsigned R, long long needed, int* lines);

private:
    int Complete();
    void Resample();

    double fs_ = 0.0;
    float fl_ = 0.0f;
    unsigned R_ = 0;
    double amplitude_ = 1.0;
    bool complex_ = false;
    std::int32_t windowKind_ = 0;
    double fLow_ = 0.0;
    int maxRevSamples_ = 0;
    int minRevSamples_ = 0;
    int dropLimit_ = 0;
    const double* speedSource_ = nullptr;
    double lastSpeed_ = 0.0;
    PulseClock clock_;
    bool fixedSpeed_ = false;
    PhaseSign sign_ = PhaseSign::Library;

    std::vector<RevolutionSegment> segments_;
    int current_ = -1;
    int samplesInRevolution_ = 0;
    int droppedSamples_ = 0;

    int M_ = 0;
    int P_ = 0;
    int lineCount_ = 0;
    long long cachedNeeded_ = -1;
    int usableLines_ = 0;
    std::vector<double> record_;
    std::vector<double> spectrum_;
    RealTransform transform_;
    WindowTable window_;
    double meanRotation_ = 0.0;
};
