// The 0.1 Hz DC blocker of a channel.
#pragma once

#include "dsp/ipp_wrappers.h"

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
