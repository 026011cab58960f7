// The measuring unit's frame: a 16-byte header ("QM7", frame number, ICP
// fault bits, four big-endian 16-bit words, XOR checksum of bytes 0-14) and
// G groups of 8 sample sets of 24-bit little-endian samples, each group
// closed by one binary-input byte. Live frames carry the header after the
// data area.
#pragma once

#include <cstddef>
#include <cstdint>

namespace frames {

constexpr std::size_t kHeaderSize = 16;
constexpr double kDcMvPerCount = 0.7354736328125;             // 24100 / 32768
constexpr double kAcMvPerCount = 0.00164508819580078125;      // 13800 / 2^23
constexpr std::int32_t kSampleMax = 8388607;                   // 2^23 - 1
constexpr std::uint16_t kDcOverloadWord = 0x7FFF;

// 0 valid, 1 wrong magic, 2 wrong checksum; for 16 bytes at `header`.
int check_frame_header(const std::uint8_t* header);
bool is_valid_frame_header(const std::uint8_t* header);
// False when the last 16 bytes form a valid header, else true when the first
// 16 do; false also for a frame shorter than a header.
bool is_header_first(const std::uint8_t* frame, std::size_t frameSize);

// Bytes of one frame: (24 n + 1) G + T.
std::size_t frame_size(int enabledChannels, std::uint32_t groups, std::uint32_t headerSize = kHeaderSize);

// Fills a header: magic, number, ICP bits (byte 6), the four words big-endian
// and the checksum; bytes 4-5 zero.
void build_header(std::uint8_t* header, std::uint8_t number, std::uint8_t icpBits, const std::uint16_t words[4]);

// A 24-bit code as three bytes, least significant first, and back (signed).
void put_sample24(std::uint8_t* out, std::int32_t code);
// (Inline: the decoder reads every sample through them.)
inline std::int32_t get_sample24(const std::uint8_t* in) {
    std::int32_t v = in[0] | (in[1] << 8) | (in[2] << 16);
    if (v & 0x800000) v -= 0x1000000;
    return v;
}
// Top byte 0x7E, 0x7F, 0x80, 0x81 or 0x82.
inline bool is_overload_top_byte(std::uint8_t top) {
    return static_cast<std::uint8_t>(top - 0x7E) <= 4;  // 0x7E .. 0x82
}

// value / scale truncated toward zero, clamped to +-(2^23 - 1).
void encode_sample24(double value, double scale, std::uint8_t* out);

// Millivolts to a DC word. Values beyond the word's range are clamped: the
// positive end gives the overload word 0x7FFF (never a wrapped negative
// number), the negative end -32768.
std::uint16_t encode_dc_word(double millivolts);
// The word's value in millivolts; `overload` set for 0x7FFF.
double decode_dc_word(std::uint16_t word, bool* overload);

}  // namespace frames
