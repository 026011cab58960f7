// Real-time pacing of measurement steps: a measurement loop that calls Tick
// once per block runs no faster than the record's real time, or than the
// sound card plays it when an audio output is attached.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "host/sync.h"
#include "host/win_types.h"
#include "measure/sources/sound/audio_out.h"

// What the ticker reads of the record it paces.
class PacedRecord {
public:
    virtual ~PacedRecord() = default;
    virtual int BlockLength() const = 0;
    virtual int SamplingRate() const = 0;
};

// A record of fixed block length and rate: what a measuring module paces.
class StepPace : public PacedRecord {
public:
    StepPace(int blockLength, int rate) : n_(blockLength), rate_(rate) {}
    int BlockLength() const override { return n_; }
    int SamplingRate() const override { return rate_; }

private:
    int n_, rate_;
};

// The ticker paces on the stethoscope's sound-card output (`AudioOut`): it
// waits on its WaitPlayed, drops it once HasStopped, and in the engine build
// writes the current block through WriteBlock.

// The record being played, as the engine build's pacer asks it: the entry it
// plays now, whose status 0 makes its channel byte the channel to hear.
class PlaybackPosition {
public:
    virtual ~PlaybackPosition() = default;
    // False when there is no current entry.
    virtual bool CurrentEntry(int& status, int& channel) = 0;
};

// Opens the sound-card output of one channel (the module knows its rate,
// samples and sensitivity); null when it cannot.
using ChannelOutputOpener = std::function<std::unique_ptr<AudioOut>(int channel)>;

// Shared by the measurement thread (Tick) and the thread that sets up or
// pauses the measurement. Tick sleeps and waits on the sound card without
// holding the lock, so Setup and Pause never wait for a block interval; a
// Setup during the sleep ends it.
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
    void SetAudioOut(std::unique_ptr<AudioOut> audio);
    // The engine build plays the channel of the record's current entry (or
    // channel 0 without a position source); a failed open is not retried
    // until the next Setup. Neither pointer is owned; both may be null.
    void SetChannelOutput(PlaybackPosition* position, ChannelOutputOpener opener);
    int AudioChannel() const;
    bool OutputFailed() const;

    bool IsEnabled() const { return enabled_.load(std::memory_order_acquire); }
    bool IsPaused() const;
    bool HasAudio() const;
    int CallerValue() const;
    int IntervalMs() const;

private:
    void PlayChannel();

    // Read by Tick without the lock first, so that a disabled ticker costs nothing.
    std::atomic<bool> enabled_{false};
    bool paused_ = true;
    int spare_ = -1;
    // Shared with a Tick that waits on it outside the lock: dropping it then
    // does not destroy it under the wait.
    std::shared_ptr<AudioOut> audio_;
    int counter_ = 0;
    const PacedRecord* record_ = nullptr;
    int value_ = 0;
    DWORD last_tick_ = 0;
    int interval_ms_ = 0;
    // Counts the setups, so that a Tick sees one made during its wait.
    std::uint64_t setups_ = 0;
    PlaybackPosition* position_ = nullptr;
    ChannelOutputOpener opener_;
    int audioChannel_ = -1;
    bool openFailed_ = false;
    mutable CCriticalSection lock_;
};

// (n x 10000000 / rate) / 10000 in whole milliseconds, 64-bit; 0 without a
// positive rate or block length.
int block_interval_ms(int block_length, int sampling_rate);
