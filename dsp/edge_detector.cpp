#include "dsp/edge_detector.h"

void EdgeDetector::Init(double level) { Init(level, level < 0.0); }

void EdgeDetector::Init(double level, bool falling) {
    rising_ = !falling;
    autoRearm_ = true;
    armed_ = true;
    level_ = level;
    rearmLevel_ = 0.0;
    previous_ = level;
}

void EdgeDetector::InitHysteresis(double level, double h) {
    rising_ = level >= 0.0;
    autoRearm_ = false;
    armed_ = true;
    level_ = level;
    previous_ = level;
    rearmLevel_ = rising_ ? level - h : level + h;
}

void EdgeDetector::SetHysteresis(double h) {
    autoRearm_ = false;
    rearmLevel_ = rising_ ? level_ - h : level_ + h;
}

void EdgeDetector::Arm() {
    previous_ = level_;
    armed_ = true;
}

bool EdgeDetector::Step(double x) {
    if (armed_) {
        const bool crossing = rising_ ? (x >= level_ && previous_ < level_) : (x <= level_ && previous_ > level_);
        previous_ = x;
        if (crossing) armed_ = autoRearm_;
        return crossing;
    }
    armed_ = rising_ ? (x < rearmLevel_) : (x > rearmLevel_);
    previous_ = x;
    return false;
}
