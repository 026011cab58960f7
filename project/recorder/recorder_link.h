// The recorder project as the record processor and its frame writer see it
// (`RecorderLink`): the record folder is made and opened by name, the
// record's definition fields become the header's signal and trigger parts,
// the recording is created when the writer's start condition holds, and the
// writer's blocks, preview rows and tail go into "data", "preview" and
// "tail". It is also the type a record buffer points to
// (`DataBufferRecord::project`), so that a run writes into a recording the
// recorder screen opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "measure/frames/record_writer.h"
#include "project/recorder/project_recorder.h"

namespace k2210 {

class RecorderProject final : public RecorderLink {
public:
    // 0, ItemExists (9) when the folder exists, another code on failure.
    std::int32_t CreateRecordFolder(const std::wstring& folder, const std::wstring& name) override;
    bool Open(const std::wstring& folder, const std::wstring& name) override;
    // The header's first signal part and first trigger part (saved with the
    // header when the recording is created).
    void SetRecordSettings(const raw::RecordFormat& format, const raw::RecordSettings& settings) override;
    // The same two parts as the header holds them now.
    void GetRecordSettings(raw::RecordFormat& format, raw::RecordSettings& settings) const override;
    // Creates the recording: the header's recording setup with its signal
    // part, the start time (local FILETIME) and the current time-zone bias.
    bool Begin(std::uint64_t start) override;
    // The first block fixes the frames per block of the header (the writer's
    // blocks carry their 16 extra bytes after the frames); a block or a
    // preview row that does not fit the header's geometry is refused, so the
    // files never go out of step with it.
    bool WriteData(const std::uint8_t* bytes, std::size_t count) override;
    bool WritePreview(const std::uint8_t* bytes, std::size_t count) override;
    // `bytes` is the tail block as stored: its length word, the flag byte,
    // then the six groups; bytes beyond `count` are 0.
    bool WriteTail(const std::uint8_t* bytes, std::size_t count) override;
    void Close() override;

    ProjectRecorder recorder;

private:
    bool FitBlocks(std::size_t count);

    bool begun_ = false;
    bool geometryFixed_ = false;
};

// Makes the record writer create recorder projects and find the one a record
// buffer points to. Called once at start-up, before a run.
void install_recorder_project();

}  // namespace k2210
