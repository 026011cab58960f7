// The orders of order-analysis and filtered-orbit definitions: whether the
// half order is included and the highest order.
#pragma once

#include <cstdint>

#include "host/cstring.h"

namespace k2210 {

class Stream;

struct OrdersParam {
    std::uint32_t size = 8;
    std::uint8_t halfOrder = 0;
    std::uint8_t highestOrder = 10;
    std::uint8_t reserved[2] = {0, 0};

    // Both bytes; the size and reserved bytes do not count.
    bool operator==(const OrdersParam& o) const { return halfOrder == o.halfOrder && highestOrder == o.highestOrder; }
    bool operator!=(const OrdersParam& o) const { return !(*this == o); }

    // "1/2, 1-10" with the half order, "1-10" without.
    CString ToText() const;

    // Stored form: a block of 6 bytes (length, half order, highest order).
    static constexpr std::uint32_t GetStoredSize() { return 6; }
    bool Write(Stream& stream) const;
    // Starts from the default; each byte only while inside the block.
    bool Load(Stream& stream);
    bool Read(Stream& stream) { return Load(stream); }

    // The raw 8-byte field a parameter moves: size, the two bytes, two zeros.
    bool WriteRaw(Stream& stream) const;
    bool ReadRaw(Stream& stream);

    // The 8 raw bytes as one little-endian word, for passing by value.
    std::uint64_t AsUint64() const;
};

}  // namespace k2210
