#include "dsp/decay_follower.h"

#include <cmath>

void DecayFollower::Init(double fs) {
    factor_ = fs > 0.0 ? std::exp(-212.7659574468085 / fs) : 0.0;
    value_ = 0.0;
}

double DecayFollower::Step(double x) {
    value_ = x > value_ ? x : value_ * factor_;
    return value_;
}

void DecayFollower::StepArray(double* v, int n) {
    if (!v) return;
    for (int i = 0; i < n; ++i) v[i] = Step(v[i]);
}
