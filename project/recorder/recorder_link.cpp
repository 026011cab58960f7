#include "project/recorder/recorder_link.h"

#include <limits>
#include <memory>

#include "core/buffers/recording_buffer.h"
#include "core/files/file_time.h"

namespace k2210 {

std::int32_t RecorderProject::CreateRecordFolder(const std::wstring& folder, const std::wstring& name) {
    return create_recording(folder, name);
}

bool RecorderProject::Open(const std::wstring& folder, const std::wstring& name) {
    begun_ = false;
    geometryFixed_ = false;
    return recorder.Open(folder, name) == NoError;
}

void RecorderProject::SetRecordSettings(const raw::RecordFormat& format, const raw::RecordSettings& settings) {
    recorder.SetSignalPart(&format);
    recorder.SetTriggerPart(&settings);
}

void RecorderProject::GetRecordSettings(raw::RecordFormat& format, raw::RecordSettings& settings) const {
    format = recorder.format.format;
    settings = recorder.format.settings;
}

bool RecorderProject::Begin(std::uint64_t start) {
    begun_ = false;
    geometryFixed_ = false;
    if (!recorder.IsOpen()) return false;
    raw::RecordingSetup setup = recorder.format.setup;
    setup.format = recorder.format.format;
    int bias = 0;
    local_filetime_now_tz(bias);
    if (recorder.Create(setup, host::u64_to_filetime(start), bias) != NoError) return false;
    begun_ = true;
    return true;
}

bool RecorderProject::FitBlocks(std::size_t count) {
    raw::RecordingSetup& s = recorder.format.setup;
    constexpr std::size_t kExtra = 16;
    const std::uint64_t frameBytes = s.GetBitsPerFrame();
    if (count <= kExtra || (count - kExtra) % frameBytes != 0) return false;
    const std::uint64_t frames = (count - kExtra) / frameBytes;
    if (frames > std::numeric_limits<std::uint32_t>::max()) return false;
    if (s.blockLength == frames && s.blockHeaderBytes == kExtra) return true;
    s.blockLength = static_cast<std::uint32_t>(frames);
    s.blockHeaderBytes = kExtra;
    return recorder.SaveHeader() == NoError;
}

bool RecorderProject::WriteData(const std::uint8_t* bytes, std::size_t count) {
    if (!begun_ || bytes == nullptr || count > std::numeric_limits<std::uint32_t>::max()) return false;
    if (!geometryFixed_) {
        if (!FitBlocks(count)) return false;
        geometryFixed_ = true;
    } else if (count != recorder.GetBlockBytes()) {
        return false;
    }
    return recorder.WriteData(bytes, static_cast<std::uint32_t>(count));
}

bool RecorderProject::WritePreview(const std::uint8_t* bytes, std::size_t count) {
    if (!begun_ || bytes == nullptr || count != recorder.GetPreviewBytes()) return false;
    return count == 0 || recorder.WritePreview(bytes, static_cast<std::uint32_t>(count));
}

bool RecorderProject::WriteTail(const std::uint8_t* bytes, std::size_t count) {
    if (!recorder.IsOpen()) return false;
    auto at = [&](std::size_t i) -> std::uint8_t { return bytes != nullptr && i < count ? bytes[i] : 0; };
    raw::RecordTail t;
    t.status = at(4);
    for (std::size_t i = 0; i < 12; ++i) t.spare[i] = at(5 + i);
    for (std::size_t c = 0; c < 4; ++c) {
        t.acStatus1[c] = at(17 + c);
        t.acStatus2[c] = at(21 + c);
        t.dcStatus[c] = at(25 + c);
    }
    recorder.WriteTail(t);
    return true;
}

void RecorderProject::Close() {
    begun_ = false;
    geometryFixed_ = false;
    recorder.Close();
}

void install_recorder_project() {
    set_recorder_maker([]() -> std::unique_ptr<RecorderLink> { return std::make_unique<RecorderProject>(); });
    set_buffer_recorder_lookup([](DataBufferRecord& buffer) -> RecorderLink* { return buffer.project; });
}

}  // namespace k2210
