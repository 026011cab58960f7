// The tacho pulse-rate meter of a channel and its pulse divider.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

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
    // One sample of the tacho input's level (a unit's binary input stays high
    // for part of each period): a pulse is its rising edge. Answers true when
    // the speed has timed out.
    bool Step(bool level, bool* pulse);
    // A block of levels (non-zero is high), as Step on each in turn; where rates is given it
    // gets Rate() after each sample. Stretches without a rising edge go in one step, so a
    // silent tacho input costs next to nothing. Answers whether Rate() was above 0 after
    // any of the samples (a caller need not scan the rates for it).
    bool StepBlock(const std::uint8_t* level, std::size_t n, double* rates);
    double Rate() const { return rate_ / pulsesPerRevolution_; }
    // A level already high at the reset is no edge: counting starts at the next rising one.
    void Reset();
    bool Changed() const { return changed_; }
    void ClearChanged() { changed_ = false; }
    bool UsesDivider() const { return divider_ != nullptr; }

private:
    void Restart();
    // m samples without a rising edge, as m calls of Step; rates as in StepBlock. True when
    // Rate() was above 0 after one of them.
    bool Quiet(std::size_t m, double* rates);

    bool started_ = false;
    bool level_ = true;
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
