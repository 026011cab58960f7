#include "dsp/dc_blocker.h"

#include <cmath>

double DcBlocker::PoleFor(double fs) {
    // exp(-2 pi 0.1 / R) for the three rate classes R = 32768, 65536, 196608.
    if (fs <= 32768) return 0.9999808254239848;
    if (fs <= 65536) return 0.9999904126660344;
    return 0.9999968042117985;
}

void DcBlocker::Init(double* samples, int length, double fs) {
    samples_ = samples;
    length_ = samples ? length : 0;
    Init(fs);
}

void DcBlocker::Init(double fs) {
    const double taps[6] = {1.0, -1.0, 0.0, 1.0, -PoleFor(fs), 0.0};
    filter_.InitBiquad(taps, 1);
}

bool DcBlocker::Run() { return samples_ && length_ > 0 && filter_.FilterInPlace(samples_, length_); }

bool DcBlocker::FilterInPlace(double* v, int n) { return filter_.FilterInPlace(v, n); }

void DcBlocker::Free() {
    filter_.Free();
    samples_ = nullptr;
    length_ = 0;
}
