// The source of a sound-card board: up to four channels captured from a
// sound-card input at 65536 Hz, 24 bits, each captured buffer of one frame's
// samples repacked into one frame of the measuring unit's format (binary
// bytes 0, header after the data), so that the rest of the road treats the
// sound card like a measuring unit. The enabled channels take the device's
// first channels in order. The device lives only on the reading thread.
#pragma once

#include <cstdint>
#include <vector>

#include "host/sound_capture.h"
#include "measure/sources/signal_source.h"

class SignalSourceMic : public SignalSource {
public:
    static constexpr std::uint32_t kRate = 65536;
    static constexpr std::uint32_t kGroups = 1024;
    static constexpr std::uint32_t kHeaderBytes = 16;
    static constexpr std::uint32_t kRingBytes = 25000000;
    // A capture that delivers nothing for this long has failed.
    static constexpr unsigned kReadTimeoutMs = 2000;

    SignalSourceMic();
    ~SignalSourceMic() override;

    bool Connect() override { return true; }
    bool Disconnect() override;
    bool SetTiming(const TimingRecord& timing) override;
    bool Setup() override;
    bool StartTransfer(std::uint32_t frameCount) override;
    bool StopTransfer() override;
    // One captured buffer, repacked into the block as one frame.
    bool FillBlock(std::uint8_t* block, std::uint32_t length) override;
    bool OnReadingStart() override;
    // Stopping: one reset, then the close.
    bool OnReadingStop() override;
    bool OnBufferFull() override;

    int EnabledChannels() const;
    // Bytes of one captured buffer (one frame's samples) and of one frame.
    std::uint32_t BufferBytes() const;
    std::uint32_t FrameBytes() const;
    // Repacks one captured buffer into a frame.
    void BuildFrame(const std::uint8_t* buffer, std::uint8_t* frame, std::uint8_t number) const;

    // Counts of the device operations since the last reading start (tests).
    int ResetCount() const { return resets_; }
    int CloseCount() const { return closes_; }

    void Log(const CString& text) const;
    void LogError(const char* operation, const std::string& text) const;

private:
    void ResetDevice();
    void CloseDevice();

    host::SoundCapture capture_;
    std::vector<std::uint8_t> buffer_;
    std::uint8_t frameNumber_ = 0;
    std::atomic<int> resets_{0};
    std::atomic<int> closes_{0};
};
