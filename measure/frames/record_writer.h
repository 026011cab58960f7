// The record frame writer: turns each module step of a board into the raw
// frame a record stores and hands it, with the step's preview record, to the
// recorder project; keeps the record buffer's live values for the screens
// (newest samples, their range, DC and tacho values, the recorded time).
//
// A frame holds the step: for every 8 sample instants one 3-byte code per
// recorded AC input (in input order, the board's 24-bit coding) and one
// marker byte whose bit l is the tacho mark of instant l; then the 16-byte
// frame header: "QM7", byte 3 the frame counter, the DC words of the
// recorded DC inputs, byte 15 the XOR of bytes 0..14.
// With a pre-trigger, the frames and previews before the start are kept in
// two rings and written first, oldest first, once the recording starts.
// The preview record (PreviewRecordBuilder over the record buffer) holds
// 32-bit floats: the tacho value (when recorded), each recorded DC value,
// then minimum and maximum of each recorded AC input.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/buffers/recording_buffer.h"
#include "core/defs/record_parts.h"
#include "dsp/channel/channel_hub.h"
#include "measure/frames/preview_record_builder.h"

// What the record processor and its writer need of a recorder project. The
// project layer's recorder project implements it and installs its maker
// (set_recorder_maker); tests use a small fake.
class RecorderLink {
public:
    virtual ~RecorderLink() = default;
    // Creates the record folder `name` inside `folder`: 0, 9 when it
    // exists, another k2210::Ret code on failure.
    virtual std::int32_t CreateRecordFolder(const std::wstring& folder, const std::wstring& name) = 0;
    // Opens the record `name` of `folder` for writing.
    virtual bool Open(const std::wstring& folder, const std::wstring& name) = 0;
    // The record's definition fields.
    virtual void SetRecordSettings(const k2210::raw::RecordFormat& format, const k2210::raw::RecordSettings& settings) = 0;
    // The record settings the recorder holds: a run that writes into a
    // recording the recorder screen opened records with them.
    virtual void GetRecordSettings(k2210::raw::RecordFormat& format, k2210::raw::RecordSettings& settings) const = 0;
    // The recording starts at `start` (local FILETIME).
    virtual bool Begin(std::uint64_t start) = 0;
    // The record's "data", "preview" and "tail" files.
    virtual bool WriteData(const std::uint8_t* bytes, std::size_t count) = 0;
    virtual bool WritePreview(const std::uint8_t* bytes, std::size_t count) = 0;
    virtual bool WriteTail(const std::uint8_t* bytes, std::size_t count) = 0;
    virtual void Close() = 0;
};

using RecorderMaker = std::function<std::unique_ptr<RecorderLink>()>;
// Installed by the layer that owns recorder projects; none by default.
void set_recorder_maker(RecorderMaker maker);
// A new recorder project; null when no maker is installed.
std::unique_ptr<RecorderLink> make_recorder();
// The recorder a record buffer already owns (its `project`), as a link;
// installed with the maker. Null when the buffer owns none.
using BufferRecorderLookup = std::function<RecorderLink*(k2210::DataBufferRecord&)>;
void set_buffer_recorder_lookup(BufferRecorderLookup lookup);
RecorderLink* buffer_recorder(k2210::DataBufferRecord& buffer);

// The board's channel flags of one step: per AC channel its overload and
// sensor-fault flags, per DC channel its overload flag.
struct RecordChannelFlags {
    std::uint8_t ac[4][2] = {};
    std::uint8_t dc[4] = {};
};

class RecordWriter {
public:
    // Its first byte: the recording is finished (by duration or a failed write).
    bool done = false;
    // Set by the owner from its speed source: the speed is out of range. The
    // buffer shows it with every block.
    bool speedFlag = false;

    // A recording of the inputs the format flags, started by `settings`.
    void Setup(k2210::DataBufferRecord* buffer, SignalAnalysis::ChannelHub* hub, const k2210::raw::RecordFormat& format,
               const k2210::raw::RecordSettings& settings);
    void SetRecorder(RecorderLink* recorder) { recorder_ = recorder; }
    RecorderLink* Recorder() const { return recorder_; }
    // One module step at `time` (local FILETIME) with its time status and,
    // when given, the board's channel flags (kept in the buffer, the set ones
    // latched for the record's tail).
    void WriteStep(std::uint64_t time, std::int32_t timeStatus, const RecordChannelFlags* flags = nullptr);
    // Writes the status record to the tail and drops the recording's state.
    void Close();

    bool Triggered() const { return triggered_; }
    // Blocks the pre-trigger rings keep (0 without a pre-trigger).
    std::size_t RingBlocks() const { return ringBlocks_; }
    // The time the rings hold (100-ns units).
    std::int64_t RingTime() const { return ringTime_; }
    std::int64_t Elapsed() const { return elapsed_; }
    std::size_t FrameBytes() const { return frame_.size(); }
    std::size_t PreviewBytes() const { return preview_.ByteCount(); }

private:
    bool CheckStart();
    void BuildFrame();
    void KeepInRings();
    // Hands the rings to the recorder, oldest first; false when a write failed.
    bool WriteRings();
    void FreeRings();

    k2210::DataBufferRecord* buffer_ = nullptr;
    SignalAnalysis::ChannelHub* hub_ = nullptr;
    RecorderLink* recorder_ = nullptr;
    k2210::raw::RecordFormat format_;
    k2210::raw::RecordSettings settings_;
    bool triggered_ = false;
    bool closed_ = true;
    std::int64_t blockDuration_ = 0;
    std::int64_t elapsed_ = 0;
    std::int64_t maxDuration_ = 0;
    int stepLength_ = 0;
    double acScale_[4] = {1, 1, 1, 1};
    std::uint8_t counter_ = 0;
    // Set up once before: the next recording is a restart, whose first frame
    // marks itself with a header starting with 0.
    bool setUpOnce_ = false;
    bool restartFrame_ = false;
    std::vector<std::uint8_t> frame_;
    PreviewRecordBuilder preview_;
    // Pre-trigger rings of frames and preview records: `ringBlocks_` slots,
    // the next one at `ringPos_`.
    std::size_t ringBlocks_ = 0;
    std::size_t ringPos_ = 0;
    bool ringWrapped_ = false;
    std::int64_t ringTime_ = 0;
    std::vector<std::uint8_t> frameRing_;
    std::vector<std::uint8_t> previewRing_;
};
