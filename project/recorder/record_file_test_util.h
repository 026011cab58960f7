// Recorder folders written by hand for the tests of the record readers: the
// header of the memory record's setup and its frames as "data", with one
// preview record per block (or fewer).
#pragma once

#include <string>
#include <vector>

#include "core/datafile/record_playback_test_util.h"
#include "project/recorder/project_recorder.h"

namespace record_file_testing {

// Writes `frames` blocks of `model` into dir\name; `previews` preview
// records (every block's when negative), each of the record's float count.
inline bool write_record(const std::wstring& dir, const std::wstring& name, record_playback_testing::MemoryRecord& model,
                         std::uint32_t frames, int previews = -1) {
    k2210::ProjectRecorder r;
    r.parentFolder = dir;
    r.name = name;
    if (r.SaveHeader() != k2210::NoError || r.Open(dir, name) != k2210::NoError) return false;
    if (r.Create(model.PlaybackSetup(), FILETIME{0, 0x01D00000}, 60) != k2210::NoError) return false;
    const std::uint32_t floats = static_cast<std::uint32_t>(model.PlaybackSetup().GetPreviewValueCount());
    for (std::uint32_t k = 0; k < frames; ++k) {
        const std::vector<std::uint8_t> f = model.Frame(k);
        if (!r.WriteData(f.data(), static_cast<std::uint32_t>(f.size()))) return false;
        if (previews < 0 || k < static_cast<std::uint32_t>(previews)) {
            std::vector<float> p(floats, static_cast<float>(k));
            if (floats && !r.WritePreview(p.data(), floats * 4)) return false;
        }
    }
    r.WriteTail(k2210::RecordTail{});
    return true;
}

}  // namespace record_file_testing
