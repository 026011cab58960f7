// The level of the PC audio output the stethoscope and ultrasound playback
// play through: a level from -50 to 100 (shown as level + 50; the gain is 1.4
// to the power of the level) and the overload flag of the last output block.
// One for the process, read and set from any thread.
#pragma once

#include <mutex>

namespace k2210 {

class AudioOutLevel {
public:
    static constexpr int kMin = -50, kMax = 100;

    int Get() const {
        std::lock_guard<std::mutex> guard(lock_);
        return level_;
    }
    // A level outside -50 .. 100 is ignored.
    void Set(int level) {
        if (level < kMin || level > kMax) return;
        std::lock_guard<std::mutex> guard(lock_);
        level_ = level;
    }
    bool IsClipped() const {
        std::lock_guard<std::mutex> guard(lock_);
        return clipped_;
    }
    // Set when an output block saturated; cleared when playback starts or stops.
    void SetClipped(bool clipped) {
        std::lock_guard<std::mutex> guard(lock_);
        clipped_ = clipped;
    }

private:
    mutable std::mutex lock_;
    int level_ = 0;
    bool clipped_ = false;
};

inline AudioOutLevel& audio_out_level() {
    static AudioOutLevel level;
    return level;
}

}  // namespace k2210
