#include "dsp/tacho_counter.h"

#include <climits>
#include <cmath>

bool PulseDivider::Step(bool edge) {
    fired_ = false;
    if (!edge) return false;
    if (++counter_ >= divisor_) {
        counter_ = 0;
        fired_ = true;
    }
    return fired_;
}

void TachoCounter::Configure(double fs, double pulsesPerRevolution, double fMin, int glitchFactor, int maxRejected) {
    fs_ = fs;
    glitchFactor_ = glitchFactor;
    maxRejected_ = maxRejected;
    double ppr = pulsesPerRevolution >= 1.0 ? pulsesPerRevolution : 1.0;
    divider_.reset();
    if (ppr != 1.0 && ppr == std::floor(ppr) && ppr <= INT_MAX) {
        divider_ = std::make_unique<PulseDivider>(static_cast<int>(ppr));
        ppr = 1.0;
    }
    pulsesPerRevolution_ = ppr;
    const double t = fMin > 0.0 ? std::trunc(fs / (ppr * fMin) + 0.5) : INFINITY;
    timeoutSamples_ = (std::isfinite(t) && t < INT_MAX) ? static_cast<int>(t) : INT_MAX;
    Reset();
    changed_ = false;
}

void TachoCounter::Reset() {
    Restart();
    level_ = true;
}

void TachoCounter::Restart() {
    started_ = false;
    lastRate_ = previousRate_ = rate_ = 0.0;
    samplesSincePulse_ = 0;
    lastPeriod_ = 0;
    glitchPosition_ = 0;
    rejected_ = 0;
    if (divider_) divider_->Clear();
}

bool TachoCounter::Step(bool level, bool* pulse) {
    const bool edge = level && !level_;
    level_ = level;
    if (samplesSincePulse_ < INT_MAX) ++samplesSincePulse_;
    bool fired = false;
    if (edge) {
        if (!started_) {
            started_ = true;
            samplesSincePulse_ = 0;
        } else {
            changed_ = true;
            if (static_cast<long long>(samplesSincePulse_ - glitchPosition_) * glitchFactor_ < lastPeriod_) {
                glitchPosition_ = samplesSincePulse_;
                if (++rejected_ >= maxRejected_) Restart();
            } else {
                glitchPosition_ = 0;
                rejected_ = 0;
                fired = divider_ ? divider_->Step(true) : true;
                if (fired && samplesSincePulse_ > 0) {
                    const double f = fs_ / samplesSincePulse_;
                    if (lastPeriod_ == 0) {
                        lastRate_ = rate_ = f;
                    } else {
                        previousRate_ = f;
                        rate_ = (f + lastRate_) / 2.0;
                        lastRate_ = f;
                    }
                    lastPeriod_ = samplesSincePulse_;
                    samplesSincePulse_ = 0;
                }
            }
        }
    } else if (samplesSincePulse_ > timeoutSamples_) {
        Restart();
        changed_ = true;
        if (pulse) *pulse = false;
        return true;
    }
    if (pulse) *pulse = fired;
    return false;
}
