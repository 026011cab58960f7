// A recording in memory for tests of what plays stored recordings (board
// table, playback sources): `frames` blocks of the boards' format, block k
// carrying the 24-bit sample code k + 1 on every channel and instant, with a
// valid 16-byte header at the block's end (or start) numbered k.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/datafile/record_playback.h"

namespace record_playback_testing {

class MemoryRecord : public k2210::RecordPlayback {
public:
    MemoryRecord(std::uint32_t frames, std::uint32_t rate = 65536, int acChannels = 2, std::uint32_t groups = 16)
        : frames_(frames) {
        setup_ = k2210::raw::default_recording_setup();
        setup_.format.rate = rate;
        for (int i = 0; i < 4; ++i) setup_.format.acChannels[i] = i < acChannels ? 1 : 0;
        setup_.format.dcChannels[1] = 1;
        setup_.blockLength = groups;
        setup_.blockHeaderBytes = 16;
    }

    // The setup as built, for a test to change before use.
    k2210::raw::RecordingSetup& MutableSetup() { return setup_; }
    std::uint32_t FrameBytes() const { return static_cast<std::uint32_t>(setup_.GetBlockBytes()); }
    // The block of frame k as stored.
    std::vector<std::uint8_t> Frame(std::uint32_t k) const {
        std::vector<std::uint8_t> f(FrameBytes(), 0);
        const int ac = setup_.GetAcChannelCount();
        std::uint8_t* p = f.data() + (headerFirst ? 16 : 0);
        const std::uint32_t code = k + 1;
        for (std::uint32_t g = 0; g < setup_.blockLength; ++g) {
            for (int i = 0; i < 8 * ac; ++i) {
                *p++ = static_cast<std::uint8_t>(code);
                *p++ = static_cast<std::uint8_t>(code >> 8);
                *p++ = static_cast<std::uint8_t>(code >> 16);
            }
            *p++ = 0;
        }
        std::uint8_t* h = f.data() + (headerFirst ? 0 : f.size() - 16);
        h[0] = 'Q', h[1] = 'M', h[2] = '7', h[3] = static_cast<std::uint8_t>(k);
        for (int i = 0; i < 15; ++i) h[15] ^= h[i];
        return f;
    }

    const k2210::raw::RecordingSetup& PlaybackSetup() const override { return setup_; }
    std::wstring PlaybackName() const override { return name; }
    void PlaybackTime(FILETIME& time, std::int32_t& bias) override {
        time = FILETIME{static_cast<DWORD>(position_), 1};
        bias = 60;
    }
    bool HeaderFirst() const override { return headerFirst; }
    std::uint64_t Duration() override { return frames_ * setup_.GetBlockDurationTicks(); }
    std::int32_t BoardIndex() const override { return boardIndex; }
    k2210::Sensor* GetSensor(int i) override { return &setup_.sensors[i >= 0 && i < 4 ? i : 0]; }
    k2210::DcSensor* GetDcSensor(int i) override { return &setup_.dcSensors[i >= 0 && i < 4 ? i : 0]; }
    k2210::TachoSensor* GetTachoParams(int) override { return &setup_.tachoSensor; }
    void SetSensor(int i, const k2210::Sensor& s) override {
        if (i >= 0 && i < 4) setup_.sensors[i] = s;
    }
    void SetDcSensor(int i, const k2210::DcSensor& s) override {
        if (i >= 0 && i < 4) setup_.dcSensors[i] = s;
    }
    void SetTachoParams(int i, const k2210::TachoSensor& t) override {
        if (i == 0) setup_.tachoSensor = t;
    }
    bool StartPlayback(std::uint32_t preroll) override {
        ++starts;
        lastPreroll = preroll;
        next_ = 0;
        return startOk;
    }
    void StopPlayback() override { ++stops; }
    bool ReadFrame(std::uint8_t* out, std::uint32_t length) override {
        if (next_ >= frames_ || length < FrameBytes()) return false;
        const std::vector<std::uint8_t> f = Frame(next_++);
        std::memcpy(out, f.data(), f.size());
        return true;
    }
    bool RewindPlayback() override {
        ++rewinds;
        next_ = 0;
        return true;
    }
    void AdvancePosition() override { ++position_; }

    std::wstring name = L"memory record";
    std::int32_t boardIndex = 0;
    bool headerFirst = false;
    bool startOk = true;
    int starts = 0, stops = 0, rewinds = 0;
    std::uint32_t lastPreroll = 0;
    std::uint64_t Position() const { return position_; }

private:
    k2210::raw::RecordingSetup setup_;
    std::uint32_t frames_;
    std::uint32_t next_ = 0;
    std::uint64_t position_ = 0;
};

}  // namespace record_playback_testing
