// For tests: builds measuring-unit frames from sample codes.
#pragma once

#include <cstdint>
#include <vector>

#include "core/datafile/raw_record.h"
#include "measure/sources/frame_format.h"

namespace frames_testing {

// A setup with the given AC channels, G groups, rate and no delay.
inline k2210::raw::RecordingSetup make_setup(std::initializer_list<int> channels, std::uint32_t groups,
                                             std::uint32_t rate = 65536) {
    k2210::raw::RecordingSetup s;
    for (auto& f : s.format.acChannels) f = 0;
    for (int c : channels) s.format.acChannels[c] = 1;
    s.format.rate = rate;
    s.blockLength = groups;
    s.blockHeaderBytes = 16;
    s.rateCode = 0;
    for (auto& sensor : s.sensors) {
        sensor.sensitivity = 1.0f;
        sensor.icp = 0;
    }
    return s;
}

// code(channel, sample index in the frame) gives each sample; binary bits
// come from bit(sample index). Header after the data.
template <class Code, class Bit>
std::vector<std::uint8_t> make_frame(const k2210::raw::RecordingSetup& s, std::uint8_t number, Code code, Bit bit,
                                     std::uint8_t icpBits = 0, const std::uint16_t* dc = nullptr) {
    const int n = s.GetAcChannelCount();
    std::vector<std::uint8_t> f(frames::frame_size(n, s.blockLength));
    std::size_t w = 0;
    for (std::uint32_t g = 0; g < s.blockLength; ++g) {
        std::uint8_t b = 0;
        for (int k = 0; k < 8; ++k) {
            const int i = static_cast<int>(g * 8 + k);
            for (int p = 0; p < 4; ++p) {
                const int c = s.channelOrder[p];
                if (!s.format.acChannels[c]) continue;
                frames::put_sample24(&f[w], code(c, i));
                w += 3;
            }
            if (bit(i)) b |= static_cast<std::uint8_t>(1u << k);
        }
        f[w++] = b;
    }
    const std::uint16_t zero[4] = {0, 0, 0, 0};
    frames::build_header(&f[w], number, icpBits, dc ? dc : zero);
    return f;
}

}  // namespace frames_testing
