// The wire format of the online data service ("TARVO"): the 32-byte packet
// header of every request and answer, its check byte, the command codes, the
// payload checksum and the rules of a well-formed reading-record stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace online {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kTextBlockSize = 128;
// An id list longer than this ends the connection unanswered.
constexpr std::uint32_t kMaxIds = 65536;

enum Command : std::uint8_t {
    CMD_PING = 0,
    CMD_SEND = 1,
    CMD_ACK = 2,
    CMD_BUTTON = 3,
    CMD_LOG = 4,
    CMD_SIZE = 5,
    CMD_ACTUAL = 6,
    CMD_BUTTON_GET = 7,
    CMD_ALL_READINGS = 8,
    CMD_ALL_READINGS_GET = 9,
    CMD_ONE_READING = 10,
    CMD_ONE_READING_BUTTON = 11,
    CMD_SPEED = 12,
    CMD_TALON_SERIALIZED = 13,
    CMD_TALON_COPIED = 14,
};

enum Result : std::uint8_t { kResultOk = 0, kResultSignature = 1, kResultUnknown = 2, kResultCheck = 4 };

// Field offsets of the header.
enum Offset : std::size_t {
    kSignature = 0,
    kCommand = 5,
    kParamA = 6,
    kParamB = 10,
    kParamC = 14,
    kResult = 18,
    kAnswer1 = 19,
    kAnswer2 = 23,
    kAnswer3 = 27,
    kCheck = 31,
};

struct PacketHeader {
    std::uint8_t bytes[kHeaderSize] = {};

    bool HasSignature() const;
    void SetSignature();
    std::uint8_t ComputeCheck() const;
    bool IsIntact() const { return ComputeCheck() == bytes[kCheck]; }
    void Seal() { bytes[kCheck] = ComputeCheck(); }
    std::uint8_t GetCommand() const { return bytes[kCommand]; }
    std::uint32_t Get(std::size_t offset) const;
    void Set(std::size_t offset, std::uint32_t value);
};

// CRC-32 of IEEE 802.3 (zlib's crc32); 0 for no bytes.
std::uint32_t payload_crc(const std::uint8_t* data, std::size_t n);
inline std::uint32_t payload_crc(const std::vector<std::uint8_t>& v) { return payload_crc(v.data(), v.size()); }

// The saved reading record that the saving regulators put into the packet
// queue: a 32-bit length of the rest (D + 267), the 128-byte text block, the
// 32-bit number 131, the 131-byte reading header (its data length, at header
// offset 57, is D), the 32-bit D and D data bytes.
constexpr std::size_t kSavedRecordHeadSize = 271;
constexpr std::size_t kReadingHeaderSize = 131;
// The whole length (4 + the length field) of the record whose first 271
// bytes are `head`; 0 when its fixed fields disagree.
std::uint64_t saved_record_length(const std::uint8_t* head);
// The longest prefix of `data` that holds only whole, well-formed saved
// records, and (when asked) how many records it holds.
std::size_t whole_saved_records(const std::uint8_t* data, std::size_t n, std::size_t* count = nullptr);

// Doubles per record of a scalar data type, 0 for the others.
int scalar_values_per_reading(std::int32_t type);

}  // namespace online

