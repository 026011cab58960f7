// A level-crossing detector with hysteresis on one channel's samples.
#pragma once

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
