#include "measure/sources/frame_format.h"

#include <cmath>

namespace frames {

int check_frame_header(const std::uint8_t* h) {
    if (h[0] != 'Q' || h[1] != 'M' || h[2] != '7') return 1;
    std::uint8_t x = 0;
    for (std::size_t i = 0; i < 15; ++i) x ^= h[i];
    return x == h[15] ? 0 : 2;
}

bool is_valid_frame_header(const std::uint8_t* header) { return check_frame_header(header) == 0; }

bool is_header_first(const std::uint8_t* frame, std::size_t frameSize) {
    if (!frame || frameSize < kHeaderSize) return false;
    if (is_valid_frame_header(frame + frameSize - kHeaderSize)) return false;
    return is_valid_frame_header(frame);
}

std::size_t frame_size(int n, std::uint32_t groups, std::uint32_t headerSize) {
    return (24u * static_cast<std::size_t>(n) + 1u) * groups + headerSize;
}

void build_header(std::uint8_t* h, std::uint8_t number, std::uint8_t icpBits, const std::uint16_t words[4]) {
    h[0] = 'Q';
    h[1] = 'M';
    h[2] = '7';
    h[3] = number;
    h[4] = 0;
    h[5] = 0;
    h[6] = icpBits;
    for (int i = 0; i < 4; ++i) {
        h[7 + 2 * i] = static_cast<std::uint8_t>(words[i] >> 8);
        h[8 + 2 * i] = static_cast<std::uint8_t>(words[i] & 0xFF);
    }
    std::uint8_t x = 0;
    for (int i = 0; i < 15; ++i) x ^= h[i];
    h[15] = x;
}

void put_sample24(std::uint8_t* out, std::int32_t code) {
    const std::uint32_t u = static_cast<std::uint32_t>(code);
    out[0] = static_cast<std::uint8_t>(u);
    out[1] = static_cast<std::uint8_t>(u >> 8);
    out[2] = static_cast<std::uint8_t>(u >> 16);
}

void encode_sample24(double value, double scale, std::uint8_t* out) {
    const double x = value / scale;
    std::int32_t code;
    if (std::isnan(x)) code = 0;
    else if (x >= kSampleMax) code = kSampleMax;
    else if (x <= -kSampleMax) code = -kSampleMax;
    else code = static_cast<std::int32_t>(x);
    put_sample24(out, code);
}

std::uint16_t encode_dc_word(double millivolts) {
    if (std::isnan(millivolts)) return kDcOverloadWord;
    const double raw = millivolts / kDcMvPerCount;
    if (raw >= 32767.0) return kDcOverloadWord;
    if (raw <= -32768.0) return 0x8000;
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(raw)));
}

double decode_dc_word(std::uint16_t word, bool* overload) {
    if (overload) *overload = word == kDcOverloadWord;
    const float v = static_cast<float>(static_cast<std::int16_t>(word)) * static_cast<float>(kDcMvPerCount);
    return static_cast<double>(v);
}

}  // namespace frames
