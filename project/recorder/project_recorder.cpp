#include "project/recorder/project_recorder.h"

#include <cmath>
#include <vector>

#include "core/files/file_time.h"
#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "core/num/freq_range.h"

namespace k2210 {

using namespace recorder_files;

namespace {
Ret error_of(const Stream& s, Ret fallback) { return s.error != NoError ? s.error : fallback; }
}  // namespace

ProjectRecorder::ProjectRecorder() = default;

ProjectRecorder::~ProjectRecorder() { ProjectRecorder::Close(); }

std::wstring ProjectRecorder::FilePath(const wchar_t* file) const { return join_path(ProjectFolder(), file); }

Ret ProjectRecorder::Open(const std::wstring& dir, const std::wstring& projectName) {
    Close();
    const std::wstring folder = join_path(dir, projectName);
    if (is_file(folder)) return BadVersionConvertable;
    StreamFileBuffered header;
    if (!header.OpenRead(join_path(folder, kHeader).c_str())) return error_of(header, FileDescriptor);
    std::uint32_t version = 0;
    if (!header.Read(&version, sizeof version)) return error_of(header, Read);
    if (version != kHeaderVersion) return BadVersion;
    RecordFormat loaded;
    if (!loaded.Load(header)) return error_of(header, Read);
    format = loaded;
    parentFolder = dir;
    name = projectName;
    state[2] = 1;
    tail = RecordTail{};
    StreamFileBuffered tailFile;
    if (tailFile.OpenRead(FilePath(kTail).c_str()) && !tail.Load(tailFile)) tail = RecordTail{};
    return NoError;
}

Ret ProjectRecorder::SaveHeader() {
    if (parentFolder.empty() || name.empty()) return FileNotSpecified;
    const Ret made = ensure_dir_ret(ProjectFolder());
    if (made != NoError) return made;
    // The header is replaced whole: a kill while it is written leaves the old one.
    FileReplacement header(FilePath(kHeader));
    if (const Ret r = header.Open()) return r;
    const std::uint32_t version = kHeaderVersion;
    if (!header.stream.Write(&version, sizeof version) || !format.Save(header.stream)) {
        const Ret r = error_of(header.stream, Write);
        header.Discard();
        return r;
    }
    return header.Commit();
}

void ProjectRecorder::Close() {
    dataStream.Close();
    previewStream.Close();
    state[2] = 0;
    parentFolder.clear();
    name.clear();
}

Ret ProjectRecorder::Create(const raw::RecordingSetup& setup, const FILETIME& start, std::int32_t bias) {
    if (!IsOpen()) return Unknown;
    dataStream.Close();
    previewStream.Close();
    format.setup = setup;
    format.setup.startTime = host::filetime_to_u64(start);
    format.setup.timeZoneBias = bias;
    format.startSettings = format.settings;
    const Ret saved = SaveHeader();
    if (saved != NoError) return saved;
    if (!dataStream.Create(FilePath(kData).c_str())) return error_of(dataStream, FileDescriptor);
    if (!previewStream.Create(FilePath(kPreview).c_str())) return error_of(previewStream, FileDescriptor);
    StreamFileBuffered tailFile;
    const RecordTail empty{};
    if (!tailFile.Create(FilePath(kTail).c_str()) || !empty.Save(tailFile)) return error_of(tailFile, Write);
    tail = empty;
    return NoError;
}

Ret ProjectRecorder::CreateNow(const raw::RecordingSetup& setup) {
    int bias = 0;
    const FILETIME now = local_filetime_now_tz(bias);
    return Create(setup, now, bias);
}

void ProjectRecorder::WriteTail(const RecordTail& record) {
    dataStream.Close();
    previewStream.Close();
    tail = record;
    if (parentFolder.empty() || name.empty()) return;  // no folder: nowhere to write
    StreamFileBuffered tailFile;
    if (tailFile.Create(FilePath(kTail).c_str())) tail.Save(tailFile);
}

Ret ProjectRecorder::OpenData() {
    if (!IsOpen()) return Unknown;
    dataStream.Close();
    return dataStream.OpenRead(FilePath(kData).c_str()) ? NoError : error_of(dataStream, FileDescriptor);
}

Ret ProjectRecorder::OpenPreview() {
    if (!IsOpen()) return Unknown;
    previewStream.Close();
    return previewStream.OpenRead(FilePath(kPreview).c_str()) ? NoError : error_of(previewStream, FileDescriptor);
}

Ret ProjectRecorder::ReadData(void* buffer, std::uint32_t n) {
    return dataStream.Read(buffer, n) ? NoError : error_of(dataStream, Read);
}

bool ProjectRecorder::SeekBlock(std::uint64_t k) {
    return dataStream.Seek(static_cast<std::int64_t>(k * GetBlockBytes()));
}

bool ProjectRecorder::SeekPreview(std::uint64_t k) {
    return previewStream.Seek(static_cast<std::int64_t>(k * GetPreviewBytes()));
}

void ProjectRecorder::Flush() {
    if (dataStream.IsOpen()) sync_file(FilePath(kData));
    if (previewStream.IsOpen()) sync_file(FilePath(kPreview));
}

std::uint64_t ProjectRecorder::GetBlockBytes() const { return format.setup.GetBlockBytes(); }

std::uint32_t ProjectRecorder::GetPreviewBytes() const {
    return static_cast<std::uint32_t>(format.setup.GetPreviewRecordBytes());
}

std::uint64_t ProjectRecorder::GetBlockCount() {
    const std::uint64_t b = GetBlockBytes();
    if (!IsOpen() || b == 0) return 0;
    return GetDataSize() / b;
}

std::uint64_t ProjectRecorder::GetCurrentBlock() {
    const std::uint64_t b = GetBlockBytes();
    if (!dataStream.IsOpen() || b == 0) return 0;
    const std::int64_t position = dataStream.GetPosition();
    return position <= 0 ? 0 : static_cast<std::uint64_t>(position) / b;
}

std::uint64_t ProjectRecorder::GetPreviewCount() {
    const std::uint32_t p = GetPreviewBytes();
    if (!IsOpen() || p == 0) return 0;
    return GetPreviewSize() / p;
}

std::uint64_t ProjectRecorder::GetBlockDuration() const { return format.setup.GetBlockDurationTicks(); }

FILETIME ProjectRecorder::GetStartTime() const { return host::u64_to_filetime(format.setup.startTime); }

FILETIME ProjectRecorder::GetBlockTime(std::uint64_t k) const {
    return host::u64_to_filetime(format.setup.startTime + k * GetBlockDuration());
}

FILETIME ProjectRecorder::GetCurrentTime() { return GetBlockTime(GetCurrentBlock()); }

bool ProjectRecorder::GetDataPath(std::wstring& out) const {
    out.clear();
    if (!IsOpen()) return false;
    out = FilePath(kData);
    return true;
}

bool ProjectRecorder::GetPreviewPath(std::wstring& out) const {
    out.clear();
    if (!IsOpen()) return false;
    out = FilePath(kPreview);
    return true;
}

std::uint64_t ProjectRecorder::GetDataSize() const { return IsOpen() ? file_size(FilePath(kData)) : 0; }

std::uint64_t ProjectRecorder::GetPreviewSize() const { return IsOpen() ? file_size(FilePath(kPreview)) : 0; }

bool ProjectRecorder::HasData() const { return IsOpen() && GetDataSize() > 0; }

bool ProjectRecorder::HasBlockHeader() {
    const std::uint64_t b = GetBlockBytes();
    if (b == 0 || !dataStream.IsOpen() || b > raw::kMaxBlockBytes) return false;
    const std::int64_t position = dataStream.GetPosition();
    if (position < 0 || static_cast<std::uint64_t>(dataStream.GetSize() - position) < b) return false;
    std::vector<std::uint8_t> block(static_cast<std::size_t>(b));
    if (!dataStream.Read(block.data(), static_cast<std::uint32_t>(b))) return false;
    return has_product_signature(block.data(), block.size());
}

bool ProjectRecorder::SetFormat(const RecordFormat* source) {
    if (source == nullptr) return false;
    format = *source;
    return true;
}

bool ProjectRecorder::SetSignalPart(const raw::RecordFormat* part) {
    if (part == nullptr) return false;
    format.format = *part;
    return true;
}

bool ProjectRecorder::SetTriggerPart(const raw::RecordSettings* part) {
    if (part == nullptr) return false;
    format.settings = *part;
    return true;
}

Ret ProjectRecorder::SetConstantSpeed(double speed, double& actual) {
    if (!IsOpen()) return Unknown;
    const double rate = static_cast<double>(format.setup.GetRate());
    if (!std::isfinite(speed) || !(speed > 0.0)) return ValidityError;
    const double spacing = std::round(rate / speed);
    if (!(spacing >= 1.0) || spacing > 1e15) return ValidityError;
    const auto c = static_cast<std::uint64_t>(spacing);
    const std::uint64_t frames = format.setup.blockLength;
    const std::uint64_t frameBytes = format.setup.GetBitsPerFrame();
    const std::uint64_t b = GetBlockBytes();
    if (format.setup.blockHeaderBytes != 16 || frames == 0 || b > raw::kMaxBlockBytes) return ValidityError;

    StreamFile data;
    if (!data.OpenReadWrite(FilePath(kData).c_str())) return error_of(data, FileDescriptor);
    const auto size = static_cast<std::uint64_t>(data.GetSize());
    if (size % b != 0) return ValidityError;  // the file ends inside a block
    const std::uint64_t blocks = size / b;
    // Sized only when the file holds a block: never by the header alone.
    std::vector<std::uint8_t> block(blocks > 0 ? static_cast<std::size_t>(b) : 0);
    std::uint64_t h = 0;
    if (blocks > 0) {
        if (!data.Read(block.data(), static_cast<std::uint32_t>(b))) return error_of(data, Read);
        h = has_product_signature(block.data(), block.size()) ? 16 : 0;
    }
    // Pulse n falls on sample n x c: frame (n x c) / 8, bit 7 - (n x c) % 8.
    std::uint64_t nextPulse = 0;
    for (std::uint64_t k = 0; k < blocks; ++k) {
        const auto at = static_cast<std::int64_t>(k * b);
        if (!data.Seek(at) || !data.Read(block.data(), static_cast<std::uint32_t>(b))) return error_of(data, Read);
        for (std::uint64_t f = 0; f < frames; ++f) {
            const std::uint64_t firstSample = (k * frames + f) * 8;
            std::uint8_t marker = 0;
            while (nextPulse < firstSample + 8) {
                marker |= static_cast<std::uint8_t>(0x80u >> (nextPulse - firstSample));
                nextPulse += c;
            }
            block[static_cast<std::size_t>(h + f * frameBytes + frameBytes - 1)] = marker;
        }
        if (!data.Seek(at) || !data.Write(block.data(), static_cast<std::uint32_t>(b))) return error_of(data, Write);
    }
    if (!data.Close()) return Write;
    actual = rate / static_cast<double>(c);

    if (format.setup.HasExtraChannel()) {
        const std::uint32_t p = GetPreviewBytes();
        StreamFile preview;
        if (p > 0 && preview.OpenReadWrite(FilePath(kPreview).c_str())) {
            const auto value = static_cast<float>(actual);
            const std::int64_t count = preview.GetSize() / p;
            for (std::int64_t i = 0; i < count; ++i)
                if (!preview.Seek(i * p) || !preview.Write(&value, sizeof value)) break;
            preview.Close();
        }
    }
    return NoError;
}

// --- recordings by folder

Ret create_recording(const std::wstring& dir, const std::wstring& name) {
    // A recording is an entry of the folder: a name that is a path of its own makes none.
    if (!is_valid_file_name(name)) return InvalidName;
    // Built beside its place and renamed into it whole: a listed recording always has its header.
    return make_dir_whole(join_path(dir, name), [&](const std::wstring& fresh) {
        ProjectRecorder recorder;
        recorder.parentFolder = dir;
        recorder.name = file_name_of(fresh);
        return recorder.SaveHeader();
    });
}

Ret copy_recording_format(const std::wstring& dir, const std::wstring& sourceName, const std::wstring& targetName) {
    if (!is_valid_file_name(targetName)) return InvalidName;
    ProjectRecorder source;
    if (source.Open(dir, sourceName) != NoError) return BadVersionConvertable;
    return make_dir_whole(join_path(dir, targetName), [&](const std::wstring& fresh) {
        ProjectRecorder target;
        target.format = source.format;
        target.parentFolder = dir;
        target.name = file_name_of(fresh);
        return target.SaveHeader();
    });
}

Ret delete_recording(const std::wstring& dir, const std::wstring& name) {
    const std::wstring folder = join_path(dir, name);
    const Ret r = delete_dir_ret(folder, nullptr);
    if (r == NoError) return NoError;
    if (is_file(folder) && delete_file(nullptr, folder)) return NoError;
    return r;
}

std::vector<std::wstring> list_recordings(const std::wstring& dir) {
    std::vector<FindData> found;
    list_dir(found, dir, L"*");
    std::vector<std::wstring> names;
    for (const FindData& f : found) {
        const std::wstring& n = f.cFileName;
        if (n == L"." || n == L"..") continue;
        const std::wstring path = join_path(dir, n);
        if (find_data_is_dir(f)) {
            if (is_dir_temporary(n) || file_exists_in(path, kFolderMarker)) {
                delete_dir(nullptr, path, nullptr);
                continue;
            }
        } else if (n.size() >= 4 && CString(n.substr(n.size() - 4).c_str()).CompareNoCase(kDeleteSuffix) == 0) {
            delete_file(nullptr, path);
            continue;
        }
        names.push_back(n);
    }
    return names;
}

Ret clear_recording(const std::wstring& dir, const std::wstring& name) {
    return clear_dir_except_ret(join_path(dir, name), kHeader, nullptr, nullptr);
}

std::wstring notices_path(const std::wstring& dir, const std::wstring& name) {
    return join_path3(dir, name, kNotices);
}

bool has_notices(const std::wstring& dir, const std::wstring& name) { return file_exists(notices_path(dir, name)); }

bool has_recording_data(const std::wstring& dir, const std::wstring& name) {
    const std::wstring data = join_path3(dir, name, kData);
    return is_file(data) && file_size(data) > 0;
}

}  // namespace k2210
