// Read access to one recording of the recorder (a ProjectRecorder folder):
// playback, where the record source reads the raw blocks one after another
// from a start position, and display, where `RecordPreviewReader` loads at
// most 1000 min/max points per channel of a chosen span on a thread of its
// own, from the raw data for short spans and from the preview records for
// long ones. As a k2210::RecordPlayback it is what a record board holds.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/datafile/record_playback.h"
#include "project/recorder/project_recorder.h"

class RecordFile;

// One channel of the preview: its working and shown min/max per point.
struct ChannelEntry {
    enum Kind { kAc = 0, kDc = 1, kTacho = 2 };
    int kind = kAc;
    int channel = 0;
    bool icpError = false;
    bool overload = false;
    std::vector<double> workMin, workMax, shownMin, shownMax;

    void Allocate(std::size_t points);
    void ResetWorking();
    // "ICP error" and "overload" of the set flags, joined by ", ".
    CString StatusText() const;
};

class RecordPreviewReader {
public:
    static constexpr std::int64_t kMaxPoints = 1000;

    RecordPreviewReader() = default;
    ~RecordPreviewReader() { Clear(); }
    RecordPreviewReader(const RecordPreviewReader&) = delete;
    RecordPreviewReader& operator=(const RecordPreviewReader&) = delete;

    // False with the error text on failure.
    bool Load(RecordFile* record, bool headerAtStart);
    // Restarts loading for the span of samples (a reversed or empty span: all).
    void SetRange(std::int64_t first, std::int64_t last);
    void SetWholeRange() { SetRange(0, totalSamples_ - 1); }
    // The filled points copied to the shown arrays; the count to show.
    std::int64_t CopyToDisplay();
    void Stop();
    void Clear();
    // Tacho entries first, then DC, then AC; null beyond.
    const ChannelEntry* GetEntry(std::size_t row) const;
    std::size_t EntryCount() const { return tacho_.size() + dc_.size() + ac_.size(); }
    bool Busy() const { return busy_; }
    // Waits until the loader thread has ended (tests, exports).
    void WaitIdle();

    const std::wstring& ErrorText() const { return error_; }
    std::int64_t PointCount() const { return pointCount_; }
    std::int64_t BlockCount() const { return blockCount_; }
    std::int64_t TotalSamples() const { return totalSamples_; }
    // Whether the current span is loaded from the preview records.
    bool FromPreview() const { return fromPreview_; }
    const std::vector<std::uint8_t>& ShownMarks() const { return shownMarks_; }

    std::int64_t BlockOfSample(std::int64_t sample) const;
    std::int64_t FirstSampleOfBlock(std::int64_t block) const;
    std::int64_t PointOfSample(std::int64_t sample) const;
    std::int64_t PointOfBlock(std::int64_t block) const;
    std::int64_t BlockOfPoint(std::int64_t point) const;
    // Duration of the sample span in 100-ns units.
    std::uint64_t SpanDuration(std::int64_t first, std::int64_t last) const;

private:
    void RawLoader();
    // Blocks before the span the raw loader decodes first, so that its speed is known from
    // the span's first sample.
    std::int64_t PrimingBlocks() const;
    void PreviewLoader();
    void Finish(std::int64_t reached);
    std::uint64_t TimeOfSample(std::int64_t sample) const;

    std::atomic<bool> running_{false};
    std::atomic<bool> busy_{false};
    std::thread thread_;
    std::mutex lock_;
    k2210::raw::RecordingSetup setup_;
    bool headerAtStart_ = false;
    std::vector<std::uint8_t> workMarks_, shownMarks_;
    std::vector<ChannelEntry> tacho_, dc_, ac_;
    std::wstring dataPath_, previewPath_;
    std::wstring error_;
    std::int64_t blockCount_ = 0, previewCount_ = 0, samplesPerBlock_ = 0, totalSamples_ = 0;
    std::int64_t blockBytes_ = 0, recordBytes_ = 0;
    std::uint64_t blockDuration_ = 0;
    std::int64_t firstSample_ = 0, lastSample_ = 0, firstBlock_ = 0, lastBlock_ = 0, sampleCount_ = 0, spanBlocks_ = 0;
    std::int64_t pointCount_ = 0, filled_ = 0, shown_ = 0;
    bool fromPreview_ = false;
};

class RecordFile : public k2210::ProjectRecorder, public k2210::RecordPlayback {
public:
    enum StartMode { kContinue = 0, kFromBeginning = 1, kFromLastStart = 2 };

    RecordFile();
    ~RecordFile() override;

    bool Open(const std::wstring& folder, const std::wstring& projectName, bool loadPreview);
    void Close() override;

    // --- playback (the record source's reading thread)
    bool StartReading(std::uint32_t preroll);
    void StopReading();
    bool ReadBlock(std::uint8_t* buffer, std::uint32_t bytes);
    void NextBlock();
    bool Rewind();
    // Only while idle: clamped to the blocks of the record.
    void SetPosition(std::uint64_t block);
    void SetStartMode(int mode) { startMode_ = mode; }
    int StartMode() const { return startMode_; }
    std::uint64_t GetPosition();
    FILETIME GetPositionTime();
    bool IsAtStart();
    bool IsPositionSet() const { return positionSet_; }
    bool IsIdle() const { return idle_; }
    std::uint64_t GetDuration();

    // --- the setup copy's records
    k2210::Sensor* GetSensor(int i) override;
    void SetSensor(int i, const k2210::Sensor& sensor) override;
    k2210::DcSensor* GetDcSensor(int i) override;
    void SetDcSensor(int i, const k2210::DcSensor& sensor) override;
    k2210::TachoSensor* GetTachoParams(int i) override { return GetTachoSettings(i); }
    void SetTachoParams(int i, const k2210::TachoSensor& t) override { SetTachoSettings(i, t); }
    k2210::TachoSensor* GetTachoSettings(int) { return &setup_.tachoSensor; }
    void SetTachoSettings(int i, const k2210::TachoSensor& t);

    // --- the preview's selected channel
    void NextChannel();
    void PreviousChannel();
    const ChannelEntry* GetChannel();
    const ChannelEntry* GetChannelAt(std::size_t row) const { return reader_.GetEntry(row); }
    // Factor and offset from the recorded values to the setup copy's, and its unit.
    bool GetChannelScale(double& factor, double& offset, std::wstring& unit);
    // The same for any entry of the preview (the overview scales every channel).
    bool GetChannelScale(const ChannelEntry* entry, double& factor, double& offset, std::wstring& unit) const;
    void LoadPreviewIfEmpty();
    RecordPreviewReader& Reader() { return reader_; }

    // --- tacho marks in the data file
    k2210::Ret SetTachoMark(std::uint64_t sample, bool on);
    // A mark at every start of a revolution of the speed (Hz). ValidityError
    // for a speed whose interval is below one sample (it would never end).
    k2210::Ret WriteTachoMarks(double speed);

    bool HeaderAtStart() const { return headerAtStart_; }

    // --- RecordPlayback
    const k2210::raw::RecordingSetup& PlaybackSetup() const override { return setup_; }
    std::wstring PlaybackName() const override { return name; }
    void PlaybackTime(FILETIME& time, std::int32_t& bias) override;
    bool HeaderFirst() const override { return headerAtStart_; }
    std::uint64_t Duration() override { return GetDuration(); }
    bool HasRecordedData() override { return HasData(); }
    bool StartPlayback(std::uint32_t preroll) override { return StartReading(preroll); }
    void StopPlayback() override { StopReading(); }
    bool ReadFrame(std::uint8_t* out, std::uint32_t length) override;
    bool RewindPlayback() override { return Rewind(); }
    void AdvancePosition() override { NextBlock(); }

private:
    void LoadReader();
    k2210::Ret MarkPlace(std::uint64_t sample, std::uint64_t& offset, std::uint8_t& bit);

    k2210::raw::RecordingSetup setup_;
    RecordPreviewReader reader_;
    std::mutex positionLock_;
    std::mutex channelLock_;
    std::uint64_t currentBlock_ = 0;
    std::uint64_t startBlock_ = 0;
    int startMode_ = kContinue;
    bool positionSet_ = true;
    std::atomic<bool> idle_{true};
    std::uint64_t lastBlock_ = 0;
    std::size_t selected_ = 0;
    bool headerAtStart_ = false;
};

// Opens the record as a RecordFile; null when it does not open.
std::shared_ptr<k2210::RecordPlayback> open_record_file(const std::wstring& folder, const std::wstring& name,
                                                        bool loadPreview);
// Makes record boards open their records as RecordFile (the program's start-up).
void install_record_file_opener();
