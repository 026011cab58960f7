// A WAV file opened as a record: the WAV source plays it in place of a
// measuring board. The file's channels become the record's AC channels (their
// sensors from the "tqch" records), its samples are delivered as the frames a
// recorded measurement stores: 24-bit samples at full scale 13800.0, eight
// sample instants per group followed by a marker byte (0: no tacho), and the
// 16-byte frame header at the end of the block.
//
// The file is opened read-only and its header checked before use: 1 to 4
// channels, a PCM sample format of 8, 16, 24 or 32 bits with a block align of
// channels x sample bytes, and one of the system's sampling rates.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/datafile/record_playback.h"
#include "core/io/stream.h"
#include "core/pcm/sample_coding.h"
#include "core/wav/wav_header.h"

class RecordWav final : public k2210::RecordPlayback {
public:
    static constexpr int kMaxChannels = 4;

    RecordWav();
    ~RecordWav() override;

    // Opens and checks the file; utils::UtilsError (the lines of the failure
    // under "Cannont open wav (name)") when it cannot be played.
    void Load(const std::wstring& path, const std::wstring& name);
    // One block as a raw frame into `out` (GetFrameBytes bytes); false when the
    // file does not hold a whole block more or the read failed.
    bool ReadFrame(std::uint8_t* out, std::uint32_t length) override;
    // Back to the first sample byte.
    bool Rewind();
    // Fresh frame header (counter 0) and back to the first sample; true when
    // the file is readable.
    bool Reset();
    // The source's start of a playback.
    bool Prepare() { return Reset(); }

    const k2210::WavHeader& Header() const { return header_; }
    std::uint32_t GetFrameBytes() const { return static_cast<std::uint32_t>(setup_.GetBlockBytes()); }
    const std::wstring& Name() const { return name_; }
    std::uint64_t GetDuration() const { return header_.GetDuration(); }

    // --- RecordPlayback
    const k2210::raw::RecordingSetup& PlaybackSetup() const override { return setup_; }
    std::wstring PlaybackName() const override { return name_; }
    void PlaybackTime(FILETIME& time, std::int32_t& bias) override;
    bool HeaderFirst() const override { return false; }
    std::uint64_t Duration() override { return GetDuration(); }
    std::int32_t BoardIndex() const override { return 0; }
    // AC sensor i (0..3), else none.
    k2210::Sensor* GetSensor(int i) override;
    // DC sensor i (0..3), else a default record.
    k2210::DcSensor* GetDcSensor(int i) override;
    // The one tacho record whatever i is.
    k2210::TachoSensor* GetTachoParams(int) override { return &setup_.tachoSensor; }
    void SetSensor(int i, const k2210::Sensor& sensor) override;
    void SetDcSensor(int i, const k2210::DcSensor& sensor) override;
    void SetTachoParams(int i, const k2210::TachoSensor& tacho) override;
    bool StartPlayback(std::uint32_t) override { return Prepare(); }
    void StopPlayback() override {}
    bool RewindPlayback() override { return Rewind(); }

private:
    void LoadChecked(const std::wstring& path);

    k2210::StreamFile file_;
    std::wstring name_;
    k2210::WavHeader header_;
    std::int64_t dataStart_ = 0;
    std::uint64_t dataEnd_ = 0;
    std::uint64_t position_ = 0;  // bytes of sample data read
    k2210::raw::RecordingSetup setup_;
    FILETIME time_{};
    std::int32_t bias_ = 0;
    std::vector<std::shared_ptr<k2210::SampleConverter>> converters_;
    std::uint32_t sampleBytes_ = 0;
    std::vector<std::uint8_t> input_;
    std::uint8_t frameHeader_[16] = {};
    k2210::DcSensor defaultDc_;
};

// The WAV file `name` of the wav folder, loaded; on a failure the error is
// shown in a message box and the pointer is empty.
std::shared_ptr<RecordWav> open_wav_record(const std::wstring& name);
