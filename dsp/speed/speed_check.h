// The board's speed check: the machine speed taken from the running spectrum
// of one channel, near an expected speed frequency, once per module step.
// The module that owns the check publishes the speed for every module.
#pragma once

#include "dsp/peak_search.h"

class SpeedCheck {
public:
    // params: expected frequency, tolerance and resolution of the check;
    // rate: the module's sampling rate; channel: the module channel read.
    SpeedCheck(const SpeedDetectionParams& params, double rate, int channel);

    // Adds one step of the channel's samples; the speed (Hz) of the last
    // complete window, 0 before the first one or when no line was found.
    double Compute(const double* samples, int count);
    void Reset() { detector_.Reset(); }

    // Samples of one analysis window.
    int WindowLength() const { return detector_.BlockLength(); }
    // Seconds of one analysis window at the module's rate.
    double WindowSeconds() const { return rate_ > 0.0 ? WindowLength() / rate_ : 0.0; }
    int Channel() const { return channel_; }

private:
    SpectralSpeedDetector detector_;
    double rate_;
    int channel_;
};
