// Sound-card output on SDL2 audio: one output device playing interleaved
// signed 16-bit samples at a fixed rate from SDL's queue. The queue is the
// output's buffer: what is queued and not yet played is QueuedBytes.
//
// SDL's driver is chosen as SDL chooses it (SDL_AUDIODRIVER); tests use its
// `disk` driver, which writes the samples into the file SDL_DISKAUDIOFILE.
#pragma once

#include <cstdint>
#include <string>

namespace host {

class SoundOutput {
public:
    // Which step of opening failed.
    enum class OpenFailure { None, Start, Device, Format };

    SoundOutput() = default;
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Opens the default output device for `channels` channels at `rate` Hz,
    // paused and empty. False with the step and SDL's reason.
    bool Open(int rate, int channels, OpenFailure& failure, std::string& error);
    bool IsOpen() const { return device_ != 0; }
    void Close();

    void Play();
    void Pause();
    // Drops what is queued and not yet played.
    void Clear();
    // Appends the bytes (whole sample frames) to the queue; false with SDL's reason.
    bool Queue(const void* data, std::uint32_t bytes, std::string& error);
    // Bytes queued and not yet taken by the device.
    std::uint32_t QueuedBytes() const;

    int Rate() const { return rate_; }
    int Channels() const { return channels_; }

private:
    std::uint32_t device_ = 0;
    bool subsystem_ = false;
    int rate_ = 0;
    int channels_ = 0;
};

}  // namespace host
