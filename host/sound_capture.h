// Sound-card capture on SDL2 audio: one input device, signed 32-bit samples
// at a fixed rate, delivered as 24-bit samples (the top three bytes of each
// 32-bit sample, least significant first), channels interleaved.
//
// SDL's driver is chosen as SDL chooses it (SDL_AUDIODRIVER); tests use its
// `disk` driver, which reads the samples from a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

class SoundCapture {
public:
    SoundCapture() = default;
    ~SoundCapture();
    SoundCapture(const SoundCapture&) = delete;
    SoundCapture& operator=(const SoundCapture&) = delete;

    // Opens the capture device of that index (a negative or unknown index:
    // the default device) for `channels` channels at `rate` Hz; paused.
    // False with the reason in `error`.
    bool Open(int deviceIndex, int rate, int channels, std::string& error);
    bool IsOpen() const { return device_ != 0; }
    void Start();
    // Pauses the device and drops what it has captured.
    void Reset();
    void Close();

    // Fills `out` with `bytes` bytes of 24-bit samples (a multiple of 3 x
    // channels), waiting up to `timeoutMs`; returns how many bytes came.
    std::size_t Read(std::uint8_t* out, std::size_t bytes, unsigned timeoutMs);

    int Channels() const { return channels_; }
    int Rate() const { return rate_; }

    // The number of capture devices SDL knows (0 when audio cannot start).
    static int DeviceCount();

private:
    std::uint32_t device_ = 0;
    bool subsystem_ = false;
    int channels_ = 0;
    int rate_ = 0;
};

}  // namespace host
