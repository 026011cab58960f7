// The stethoscope's sound output: one or two channels of samples (doubles in
// the channel's unit) scaled by a per-channel gain and the global output
// level, converted to interleaved 16-bit PCM and streamed to the sound card.
// Live signals are pre-buffered to a second and restarted on an underrun or
// overrun; replayed records are brought into 1..200 kHz by halving (with a
// peak follower first, so that what lies above the band stays audible as its
// envelope) or doubling, and the replay is paced by the sound card's clock
// (WaitPlayed). The sound card's queue is the output's buffer.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "dsp/decay_follower.h"
#include "dsp/resampling_chains.h"
#include "host/cstring.h"
#include "host/sound_output.h"

// What failed in Open or Feed. Codes: 0 none, 1 no data pointer, 2 the
// replay speed needs a resampling the block length does not allow, 3 the
// sound card cannot be started or opened, 5 it refused the output format,
// 6 queueing a block failed (4, a cooperation level, has no use on this
// platform). The sound system's own text comes with 3 to 6.
struct AudioError {
    int code = 0;
    int systemCode = 0;
    CString systemText;

    void Clear();
    // Stores both and logs "AUDIO ERROR: %s (0x%x - %s)" at level 0.
    void Set(int code, int systemCode, const CString& systemText);
    // The text of a code; "Unknown" for 0 and any code above 6.
    static const wchar_t* CodeText(int code);
};

// The output level (-50..100, initially 0; the gain is multiplied by 1.4 per
// step) and whether the last block clipped: one object, shared by the sound
// output and the screens that show and change them.
class AudioVolume {
public:
    static constexpr int kMinLevel = -50, kMaxLevel = 100;

    int Level() const;
    // Ignored outside -50..100.
    void SetLevel(int level);
    bool IsClipping() const;
    void SetClipping(bool on);

private:
    mutable std::mutex lock_;
    int level_ = 0;
    bool clipping_ = false;
};

AudioVolume& audio_volume();

// 65534 / 27: an input of 13.5 at gain 1 and level 0 is full scale.
inline constexpr double kAudioFullScaleGain = 2427.185185185185;

class AudioOut {
public:
    static constexpr int kMinRate = 1000;
    static constexpr int kMaxRate = 200000;

    AudioOut() = default;
    virtual ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // `count` samples of each channel per block, read from the arrays at
    // every Feed; either array may be null (not both). Closes first; on
    // failure the output is closed and the error says why.
    bool Open(int sourceRate, double speed, int count, const double* data0, double gain0, const double* data1,
              double gain1, bool replay, AudioError& error);
    // Converts and queues one block of every channel; false when closed or
    // failed (then closed). Allocates nothing.
    bool Feed(AudioError& error);
    // Stops playing; what is queued stays.
    void Stop();
    void Close();
    bool IsOpen() const { return output_.IsOpen(); }

    // Replay pacing, before the next block is processed: waits in 5 ms steps
    // (at most 100) while more than the start threshold is queued.
    virtual void WaitPlayed();
    // The pacer's view: closed (failed or never opened).
    virtual bool HasStopped() const { return !IsOpen(); }
    // The pacer's write of the current block (Feed with the output's own error).
    virtual void WriteBlock();

    // 0..100 while pre-buffering, -1 while playing or closed.
    int GetPrebufferPercent() const { return prebufferPercent_.load(std::memory_order_relaxed); }
    int OutputRate() const { return outputRate_; }
    int OutputChannels() const { return static_cast<int>(channels_.size()); }
    // Samples per channel of one output block.
    int BlockSamples() const { return channels_.empty() ? 0 : channels_[0]->count; }
    std::uint32_t BlockBytes() const { return blockBytes_; }
    std::uint32_t StartThreshold() const { return startThreshold_; }
    std::uint32_t PrebufferBytes() const { return prebufferBytes_; }
    std::uint32_t MaximumQueue() const { return maximumQueue_; }
    // Bytes queued and not yet played.
    std::uint32_t QueuedBytes() const { return output_.QueuedBytes(); }
    const AudioError& LastError() const { return ownError_; }

    // The output rate and the halvings (> 0) or doublings (< 0) that bring a
    // rate of source x speed into 1..200 kHz.
    static int RateSteps(double rate, int* steps);

private:
    struct AudioChannel {
        int count = 0;                      // samples per block after resampling
        int inputCount = 0;                 // samples per block of the caller's array
        const double* data = nullptr;       // the caller's array
        const double* current = nullptr;    // what the conversion reads
        double gain = 1.0;
        double effectiveGain = 1.0;
        std::unique_ptr<DecayFollower> envelope;
        std::vector<double> envelopeOut;
        std::unique_ptr<HalvingChain> decimator;
        std::unique_ptr<DoublingChain> interpolator;
        std::vector<double> resampled;
    };
    bool Fail(AudioError& error, int code, int systemCode, const CString& text);
    void Restart();

    bool replay_ = false;
    int sourceRate_ = 0;
    double speed_ = 1.0;
    int outputRate_ = 0;
    std::vector<std::unique_ptr<AudioChannel>> channels_;
    host::SoundOutput output_;
    std::vector<std::int16_t> pcm_;
    std::atomic<int> prebufferPercent_{-1};
    std::uint32_t blockBytes_ = 0;
    std::uint32_t prebufferBytes_ = 0;
    std::uint32_t startThreshold_ = 0;
    std::uint32_t maximumQueue_ = 0;
    std::uint32_t bufferBytes_ = 0;  // the looping buffer the thresholds were made for
    AudioError ownError_;
};
