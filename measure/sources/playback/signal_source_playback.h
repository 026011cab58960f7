// The playback kinds: a stored record (board type 1, `SignalSourceRec`) or a
// WAV file opened as a record (board type 4, `SignalSourceWav`) replays its
// frames through the measuring road as if a unit sent them. The board entry
// owns the opened file; the source borrows it and takes over its acquisition
// settings, so the road measures with the recorded rate, channels and sensors.
// Playback ends at the end of the file, or starts again from the first frame
// while the repeat flag is set.
#pragma once

#include <memory>

#include "core/datafile/record_playback.h"
#include "measure/sources/signal_source.h"

struct SourceRequest;

class SignalSourcePlayback : public SignalSource {
public:
    ~SignalSourcePlayback() override;

    bool SetSettings(k2210::SignalSourceSettings* entry) override;
    // Nothing to open: true with a file, else board error 1.
    bool Connect() override;
    bool Disconnect() override;
    // Only the channels and rates the recording has pass.
    bool SetTiming(const TimingRecord& timing) override;
    bool Setup() override { return true; }
    // Playback from the file's position, `frameCount` frames earlier; board
    // error 10 when it cannot start.
    bool StartTransfer(std::uint32_t frameCount) override;
    bool FillBlock(std::uint8_t* block, std::uint32_t length) override;

    k2210::RecordPlayback* File() const { return file_; }

protected:
    SignalSourcePlayback(SourceFacts facts, std::int32_t boardType, const wchar_t* name);
    // The kind's start of a playback.
    virtual bool Prepare(std::uint32_t frameCount) = 0;

    const std::int32_t boardType_;
    const wchar_t* const kindName_;
    // Borrowed from the board entry; the source keeps a share of it so that a
    // board table changed while the source still exists cannot leave it
    // reading a closed file.
    std::shared_ptr<k2210::RecordPlayback> fileShare_;
    k2210::RecordPlayback* file_ = nullptr;
};

class SignalSourceRec final : public SignalSourcePlayback {
public:
    explicit SignalSourceRec(const k2210::SignalSourceSettings* entry);
    ~SignalSourceRec() override;

    bool Disconnect() override;
    // The record's playback position moves on with every block the board takes.
    bool ReadBlock(const std::uint8_t*& data, std::uint32_t& length) override;
    // The time of the record's position, unless "current time in records" is on.
    void StartTimes(FILETIME& dataTime, int& dataBias, FILETIME& clockTime, int& clockBias) override;

protected:
    bool Prepare(std::uint32_t frameCount) override;
};

class SignalSourceWav final : public SignalSourcePlayback {
public:
    explicit SignalSourceWav(const k2210::SignalSourceSettings* entry);
    ~SignalSourceWav() override;

    bool SetSettings(k2210::SignalSourceSettings* entry) override;
    // The WAV file's time as the data time.
    void StartTimes(FILETIME& dataTime, int& dataBias, FILETIME& clockTime, int& clockBias) override;

protected:
    bool Prepare(std::uint32_t frameCount) override;
};

// The facts of a playback of the file (none: the shared defaults of playback).
SourceFacts playback_facts(const wchar_t* name, const k2210::RecordPlayback* file, bool headerFirst);

std::unique_ptr<SignalSource> make_record_source(const SourceRequest& request);
std::unique_ptr<SignalSource> make_wav_source(const SourceRequest& request);
