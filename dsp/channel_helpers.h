// Small stateful helpers on one channel's samples: a level-crossing detector
// with hysteresis, a 0.1 Hz DC blocker, a band filter from the coefficient
// files, a tacho pulse-rate meter with its pulse divider, a decaying peak
// follower, and the block-hop counter of the channel windows.
#pragma once

#include <memory>
#include <string>

#include "dsp/ipp_wrappers.h"

class EdgeDetector {
public:
    // Rising for level >= 0, re-armed after every crossing.
    void Init(double level);
    void Init(double level, bool falling);
    // After a crossing the detector re-arms only once the signal has gone
    // back beyond level - h (rising) or level + h (falling).
    void InitHysteresis(double level, double h);
    void SetHysteresis(double h);
    void Arm();
    bool Step(double x);

    bool IsArmed() const { return armed_; }

private:
    bool rising_ = true;
    bool autoRearm_ = true;
    bool armed_ = true;
    double level_ = 0.0;
    double rearmLevel_ = 0.0;
    double previous_ = 0.0;
};

// y[n] = x[n] - x[n-1] + a y[n-1], a first-order high-pass at 0.1 Hz.
class DcBlocker {
public:
    void Init(double* samples, int length, double fs);
    void Init(double fs);
    bool Run();
    bool FilterInPlace(double* v, int n);
    void Free();
    static double PoleFor(double fs);

private:
    int length_ = 0;
    double* samples_ = nullptr;
    IirFilter filter_;
};

class ChannelFilter {
public:
    // Kind 0 plain high-pass ("HP.txt"), 1 with single integration
    // ("IHP.txt"), 2 with double integration ("IIHP.txt"); any other kind
    // fails. The nearest entry of the file is used.
    bool InitHighpass(double fs, double f, int kind, double scale1, double scale2);
    // Fails unless f > 0 and fs / f > 2.5.
    bool InitLowpass(double fs, double f);
    // An exact or bracketing entry is required.
    bool InitFromFile(const std::wstring& path, double key);
    void InitFromTaps(const double* taps, double preGain, double postGain);
    // dst = IIR(src x preGain) x postGain; false (nothing written) without a filter.
    bool Apply(const double* src, double* dst, int n);
    bool ApplyInPlace(double* v, int n);
    void Free();

    // The folder of the coefficient files; empty means the installation's.
    void SetCoefFolder(const std::wstring& folder) { folder_ = folder; }
    double PreGain() const { return preGain_; }
    double PostGain() const { return postGain_; }
    double IntegrationScale() const { return integrationScale_; }
    int Kind() const { return kind_; }
    bool IsValid() const { return filter_.IsValid(); }

private:
    bool Load(const std::wstring& path, double key, bool nearestAtEnd);
    std::wstring FilePath(const wchar_t* name) const;

    std::wstring folder_;
    int kind_ = 0;
    double integrationScale_ = 1.0;
    double preGain_ = 1.0;
    double postGain_ = 1.0;
    double taps_[30] = {};
    IirFilter filter_;
};

class PulseDivider {
public:
    explicit PulseDivider(int divisor) : divisor_(divisor < 1 ? 1 : divisor) {}
    // True on every divisor-th edge.
    bool Step(bool edge);
    void Clear() { counter_ = 0; fired_ = false; }

private:
    bool fired_ = false;
    int divisor_;
    int counter_ = 0;
};

class TachoCounter {
public:
    // A whole pulses-per-revolution count above 1 uses a divider (the rate is
    // then measured over whole revolutions); a count below 1 counts as 1.
    // fMin <= 0 never times out.
    void Configure(double fs, double pulsesPerRevolution, double fMin, int glitchFactor, int maxRejected);
    // One sample; answers true when the speed has timed out.
    bool Step(bool edge, bool* pulse);
    double Rate() const { return rate_ / pulsesPerRevolution_; }
    void Reset();
    bool Changed() const { return changed_; }
    void ClearChanged() { changed_ = false; }
    bool UsesDivider() const { return divider_ != nullptr; }

private:
    bool started_ = false;
    double fs_ = 0.0;
    double lastRate_ = 0.0, previousRate_ = 0.0, rate_ = 0.0;
    int samplesSincePulse_ = 0;
    int lastPeriod_ = 0;
    int glitchFactor_ = 0;
    int glitchPosition_ = 0;
    int rejected_ = 0;
    int maxRejected_ = 0;
    int timeoutSamples_ = 0;
    double pulsesPerRevolution_ = 1.0;
    bool changed_ = false;
    std::unique_ptr<PulseDivider> divider_;
};

// Peak-hold envelope with a 4.7 ms decay time constant.
class DecayFollower {
public:
    void Init(double fs);
    double Step(double x);
    void StepArray(double* v, int n);
    double Value() const { return value_; }

private:
    double value_ = 0.0;
    double factor_ = 0.0;
};

struct HopSettings {
    int every = 1;
    int step = 0;
    bool Init(int everyBlocks, int stepSamples) {
        every = everyBlocks;
        step = stepSamples;
        return true;
    }
};

class BlockHop {
public:
    void Init(const HopSettings& s) {
        every_ = s.every;
        step_ = s.step;
        Reset();
    }
    void Step();
    void Reset();
    bool Ready() const { return ready_; }
    int Total() const { return total_; }
    int Blocks() const { return blocks_; }

private:
    bool ready_ = true;
    int count_ = 0;
    int every_ = 1;
    int step_ = 0;
    int total_ = 0;
    int blocks_ = 0;
};
