// Real-time pacing of measurement steps: a measurement loop that calls Tick
// once per block runs no faster than the record's real time, or than the
// sound card plays it when an audio output is attached.
#pragma once

#include <memory>

#include "host/sync.h"
#include "host/win_types.h"

// What the ticker reads of the record it paces.
class PacedRecord {
public:
    virtual ~PacedRecord() = default;
    virtual int BlockLength() const = 0;
    virtual int SamplingRate() const = 0;
};

// What the ticker uses of the stethoscope's sound-card output.
class PacedAudioOut {
public:
    virtual ~PacedAudioOut() = default;
    // Waits (in 5 ms steps, at most 100 of them) until the data written so far was taken.
    virtual void WaitPlayed() = 0;
    virtual bool HasStopped() const = 0;
};

class EngineTicker {
public:
    // The record is not owned and may be null (no pacing then).
    void Setup(const PacedRecord* record, int caller_value, bool enabled);
    void Tick();
    // Drops the audio output and pauses / resumes.
    void Pause();
    void Resume();
    void DropAudio();
    // Its users make the audio output; the ticker owns it from then on.
    void SetAudioOut(std::unique_ptr<PacedAudioOut> audio);

    bool IsEnabled() const { return enabled_; }
    bool IsPaused() const { return paused_; }
    bool HasAudio() const { return audio_ != nullptr; }
    int CallerValue() const { return value_; }
    int IntervalMs() const { return interval_ms_; }

private:
    bool enabled_ = false;
    bool paused_ = true;
    int spare_ = -1;
    std::unique_ptr<PacedAudioOut> audio_;
    int counter_ = 0;
    const PacedRecord* record_ = nullptr;
    int value_ = 0;
    DWORD last_tick_ = 0;
    int interval_ms_ = 0;
    CCriticalSection lock_;
};

// (n x 10000000 / rate) / 10000 in whole milliseconds, 64-bit; 0 without a
// positive rate or block length.
int block_interval_ms(int block_length, int sampling_rate);
