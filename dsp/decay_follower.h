// A decaying peak follower on one channel's samples.
#pragma once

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
