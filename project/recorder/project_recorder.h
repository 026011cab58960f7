// A recording of the recorder module: the folder <dir>\<name> with "header"
// (version 5 and the RecordFormat), "data" (blocks of sample frames, no file
// header), "preview" (one row of floats per block), "tail" (one 29-byte
// block) and the optional "notices.txt". ProjectRecorder creates, opens and
// writes such folders and gives block-wise access to the data and preview.
//
// State byte [2] of the base is the open flag. No lock of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/datafile/raw_record.h"
#include "core/io/stream.h"
#include "core/ret.h"
#include "host/time.h"
#include "project/base/project_base.h"
#include "project/recorder/record_format.h"

namespace k2210 {

using RecordTail = raw::RecordTail;

namespace recorder_files {
inline constexpr const wchar_t* kHeader = L"header";
inline constexpr const wchar_t* kData = L"data";
inline constexpr const wchar_t* kPreview = L"preview";
inline constexpr const wchar_t* kTail = L"tail";
inline constexpr const wchar_t* kNotices = L"notices.txt";
inline constexpr std::uint32_t kHeaderVersion = 5;
}  // namespace recorder_files

class ProjectRecorder : public Project {
public:
    ProjectRecorder();
    ~ProjectRecorder() override;

    // BadVersionConvertable (4) when the path is a file, BadVersion (3) for a
    // header of another version, the stream's error when "header" does not read.
    virtual Ret Open(const std::wstring& dir, const std::wstring& projectName);
    virtual Ret SaveHeader();
    virtual void Close();

    bool IsOpen() const { return state[2] != 0; }
    Ret Create(const raw::RecordingSetup& setup, const FILETIME& start, std::int32_t bias);
    Ret CreateNow(const raw::RecordingSetup& setup);
    void WriteTail(const RecordTail& record);

    Ret OpenData();
    Ret OpenPreview();
    void CloseData() { dataStream.Close(); }
    void ClosePreview() { previewStream.Close(); }
    Ret ReadData(void* buffer, std::uint32_t n);
    bool ReadPreview(void* buffer, std::uint32_t n) { return previewStream.Read(buffer, n); }
    bool WriteData(const void* buffer, std::uint32_t n) { return dataStream.Write(buffer, n); }
    bool WritePreview(const void* buffer, std::uint32_t n) { return previewStream.Write(buffer, n); }
    bool SeekBlock(std::uint64_t k);
    bool SeekPreview(std::uint64_t k);
    void Flush();

    std::uint64_t GetBlockCount();
    std::uint64_t GetCurrentBlock();
    std::uint64_t GetPreviewCount();
    std::uint64_t GetBlockDuration() const;
    std::uint64_t GetDuration(std::uint64_t blocks) const { return blocks * GetBlockDuration(); }
    std::uint64_t GetTotalDuration() { return GetBlockCount() * GetBlockDuration(); }
    FILETIME GetBlockTime(std::uint64_t k) const;
    FILETIME GetCurrentTime();
    FILETIME GetStartTime() const;
    std::uint64_t GetBlockBytes() const;
    std::uint32_t GetPreviewBytes() const;
    std::uint32_t GetPreviewValueCount() const { return GetPreviewBytes() / 4; }
    bool GetDataPath(std::wstring& out) const;
    bool GetPreviewPath(std::wstring& out) const;
    std::uint64_t GetDataSize() const;
    std::uint64_t GetPreviewSize() const;
    bool HasData() const;
    // Whether the extra 16 bytes of a block precede its frames: one block is
    // read at the data stream's position. False, nothing sized, when the
    // header declares a block larger than the data left or than any recorder
    // writes.
    bool HasBlockHeader();

    bool SetFormat(const RecordFormat* source);
    bool SetSignalPart(const raw::RecordFormat* part);
    bool SetTriggerPart(const raw::RecordSettings* part);
    // Writes marker pulses every round(rate / speed) samples into the data
    // and the actual speed into every preview record. ValidityError (19),
    // nothing written, for a speed that is not finite and above 0, one whose
    // spacing rounds to 0, a block geometry without 16 extra bytes, or data
    // that are not whole blocks.
    Ret SetConstantSpeed(double speed, double& actual);

    RecordFormat format;
    RecordTail tail;
    StreamFile dataStream;
    StreamFile previewStream;

private:
    std::wstring FilePath(const wchar_t* file) const;
};

Ret create_recording(const std::wstring& dir, const std::wstring& name);
Ret copy_recording_format(const std::wstring& dir, const std::wstring& sourceName, const std::wstring& targetName);
Ret delete_recording(const std::wstring& dir, const std::wstring& name);
// The recorder's list of `dir`, unsorted: every folder is a recording, every
// other file an old-format record. What interrupted work left goes first and
// is not listed: a folder marked "error.qm7" (a conversion), a temporary of a
// folder being made or deleted, a file ending in ".err" (a failed conversion).
std::vector<std::wstring> list_recordings(const std::wstring& dir);
Ret clear_recording(const std::wstring& dir, const std::wstring& name);
std::wstring notices_path(const std::wstring& dir, const std::wstring& name);
bool has_notices(const std::wstring& dir, const std::wstring& name);
bool has_recording_data(const std::wstring& dir, const std::wstring& name);

}  // namespace k2210
