// Recorder projects with chosen samples and marks for the tests of the
// record conversions: every block's samples come from a function of (block,
// instant, channel position) and its marker bytes from another.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/datafile/raw_record.h"
#include "measure/sources/frame_format.h"
#include "project/recorder/project_recorder.h"

namespace record_export_testing {

struct RecordingSpec {
    std::uint32_t rate = 65536;
    std::vector<int> acChannels{0, 1};  // 0-based
    bool marker = true;
    std::uint32_t groups = 4;
    std::uint32_t tachoDelay = 0;  // the setup's rate code
    bool headerFirst = false;
    // Count of the sample at (block, instant in block, position in the frame).
    std::function<std::int32_t(std::uint64_t, std::uint32_t, int)> sample = [](std::uint64_t, std::uint32_t, int) {
        return 0;
    };
    // Marker byte of group g of block k.
    std::function<std::uint8_t(std::uint64_t, std::uint32_t)> marks = [](std::uint64_t, std::uint32_t) { return 0; };

    k2210::raw::RecordingSetup Setup() const {
        k2210::raw::RecordingSetup s = k2210::raw::default_recording_setup();
        s.format.rate = rate;
        for (int i = 0; i < 4; ++i) {
            s.format.acChannels[i] = 0;
            s.format.dcChannels[i] = 0;
        }
        for (int c : acChannels) s.format.acChannels[c] = 1;
        s.format.extraChannel = marker ? 1 : 0;
        s.blockLength = groups;
        s.blockHeaderBytes = 16;
        s.rateCode = tachoDelay;
        return s;
    }

    std::vector<std::uint8_t> Block(std::uint64_t k) const {
        const int ac = static_cast<int>(acChannels.size());
        const std::size_t groupBytes = 24u * ac + 1u;
        std::vector<std::uint8_t> b(groups * groupBytes + frames::kHeaderSize, 0);
        std::uint8_t* p = b.data() + (headerFirst ? frames::kHeaderSize : 0);
        for (std::uint32_t g = 0; g < groups; ++g) {
            for (std::uint32_t j = 0; j < 8; ++j)
                for (int q = 0; q < ac; ++q, p += 3) frames::put_sample24(p, sample(k, 8 * g + j, q));
            *p++ = marks(k, g);
        }
        const std::uint16_t words[4] = {0, 0, 0, 0};
        frames::build_header(b.data() + (headerFirst ? 0 : b.size() - frames::kHeaderSize),
                             static_cast<std::uint8_t>(k), 0, words);
        return b;
    }
};

// Writes the project dir\name with `blocks` blocks.
inline bool write_recording(const std::wstring& dir, const std::wstring& name, const RecordingSpec& spec,
                            std::uint64_t blocks) {
    k2210::ProjectRecorder r;
    r.parentFolder = dir;
    r.name = name;
    if (r.SaveHeader() != k2210::NoError || r.Open(dir, name) != k2210::NoError) return false;
    if (r.Create(spec.Setup(), FILETIME{0, 0x01D00000}, 60) != k2210::NoError) return false;
    for (std::uint64_t k = 0; k < blocks; ++k) {
        const std::vector<std::uint8_t> b = spec.Block(k);
        if (!r.WriteData(b.data(), static_cast<std::uint32_t>(b.size()))) return false;
    }
    r.WriteTail(k2210::RecordTail{});
    r.Close();
    return true;
}

}  // namespace record_export_testing
