#include "measure/online/online_protocol.h"

#include <zlib.h>

#include <cstring>

#include "core/defs/data_type.h"

namespace online {

namespace {
constexpr char kSignatureText[5] = {'T', 'A', 'R', 'V', 'O'};
}

bool PacketHeader::HasSignature() const { return std::memcmp(bytes, kSignatureText, 5) == 0; }

void PacketHeader::SetSignature() { std::memcpy(bytes, kSignatureText, 5); }

std::uint8_t PacketHeader::ComputeCheck() const {
    std::uint8_t x = 0;
    for (std::size_t i = 0; i < kCheck; ++i) x ^= bytes[i];
    return x;
}

std::uint32_t PacketHeader::Get(std::size_t offset) const {
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

void PacketHeader::Set(std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t payload_crc(const std::uint8_t* data, std::size_t n) {
    if (n == 0) return 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    while (n > 0) {
        const uInt chunk = static_cast<uInt>(n > 0x40000000u ? 0x40000000u : n);
        crc = crc32(crc, data, chunk);
        data += chunk;
        n -= chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

namespace {
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
}  // namespace

std::uint64_t saved_record_length(const std::uint8_t* head) {
    const std::uint32_t rest = le32(head);
    if (rest < kSavedRecordHeadSize - 4) return 0;
    const std::uint32_t d = rest - static_cast<std::uint32_t>(kSavedRecordHeadSize - 4);
    if (le32(head + 132) != kReadingHeaderSize) return 0;
    if (le32(head + 267) != d) return 0;
    if (le32(head + 136 + 57) != d) return 0;
    return 4ull + rest;
}

std::size_t whole_saved_records(const std::uint8_t* data, std::size_t n, std::size_t* count) {
    std::size_t pos = 0, records = 0;
    while (n - pos >= kSavedRecordHeadSize) {
        const std::uint64_t len = saved_record_length(data + pos);
        if (len == 0 || len > n - pos) break;
        pos += static_cast<std::size_t>(len);
        ++records;
    }
    if (count) *count = records;
    return pos;
}

int scalar_values_per_reading(std::int32_t type) {
    using namespace k2210;
    switch (type) {
        case DataTypeStat:
        case DataTypeSpeed:
        case DataTypeEstat:
        case DataTypeDc:
        case DataTypeSmax:
        case DataTypeLevel:
        case DataTypeLeq:
        case DataTypeIrTemperature:
        case DataTypeVornStat:
        case DataTypeVornEstat:
        case DataTypeVfdBearing:
            return 1;
        case DataTypeAps:
        case DataTypeCenterline:
        case DataTypeUltrasound:
        case DataTypeComplexSmax:
            return 2;
        case DataTypePhaseShift:
            return 3;
        default:
            return 0;
    }
}

}  // namespace online
