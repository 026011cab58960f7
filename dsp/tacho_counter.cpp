#include "dsp/tacho_counter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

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

bool TachoCounter::Quiet(std::size_t m, double* rates) {
    if (m == 0) return false;
    // Step counts up to INT_MAX and restarts on the first sample past the timeout; after a
    // restart the rate is 0 and the count restarts every timeout + 1 samples.
    const long long s = samplesSincePulse_;
    const long long t = timeoutSamples_;
    const long long untilRestart = std::max(0LL, t - s);  // samples stepped before the first restart
    if (t == INT_MAX || static_cast<long long>(m) <= untilRestart) {
        samplesSincePulse_ = static_cast<int>(std::min<long long>(s + static_cast<long long>(m), INT_MAX));
        if (rates) std::fill(rates, rates + m, Rate());
        return Rate() > 0.0;
    }
    const std::size_t before = static_cast<std::size_t>(untilRestart);
    const bool above = before > 0 && Rate() > 0.0;
    if (rates) std::fill(rates, rates + before, Rate());
    Restart();
    changed_ = true;
    if (rates) std::fill(rates + before, rates + m, Rate());
    const long long after = static_cast<long long>(m - before - 1);
    samplesSincePulse_ = static_cast<int>(after % (t + 1));
    return above || Rate() > 0.0;
}

namespace {
// The first k in [from, n) whose level is low (zero), or high (not zero) when
// `low` is false; n if none. Eight samples at a time: a silent input is one
// long stretch.
std::size_t first_where(const std::uint8_t* level, std::size_t from, std::size_t n, bool low) {
    std::size_t k = from;
    for (; k + 8 <= n; k += 8) {
        std::uint64_t w;
        std::memcpy(&w, level + k, sizeof w);
        // Bytes that are not zero: their high bit set in `nz`.
        const std::uint64_t nz = (((w & 0x7f7f7f7f7f7f7f7fULL) + 0x7f7f7f7f7f7f7f7fULL) | w) & 0x8080808080808080ULL;
        if (nz != (low ? 0x8080808080808080ULL : 0)) break;
    }
    for (; k < n; ++k)
        if ((level[k] == 0) == low) return k;
    return n;
}
}  // namespace

bool TachoCounter::StepBlock(const std::uint8_t* level, std::size_t n, double* rates) {
    bool above = false;
    std::size_t k = 0;
    while (k < n) {
        // The next rising edge: past the high stretch the level is in, then the first high.
        std::size_t j = k;
        if (level_) j = first_where(level, j, n, true);
        j = first_where(level, j, n, false);
        if (j > k) {
            if (Quiet(j - k, rates ? rates + k : nullptr)) above = true;
            level_ = level[j - 1] != 0;
        }
        if (j == n) break;
        Step(true, nullptr);
        if (rates) rates[j] = Rate();
        if (Rate() > 0.0) above = true;
        k = j + 1;
    }
    return above;
}
