// A fixed-size block of header options of the online script: a few values
// and a table of 200 bytes of which `count` count (200 in every table this
// system writes). Stored, read and compared; their roles are not set here.
#pragma once

#include <cstdint>

namespace k2210 {

class Stream;

struct ScriptByteTable {
    static constexpr std::uint32_t kTableSize = 200;

    std::int32_t valueA = -1;
    std::int32_t valueB = 0;
    std::uint8_t byteA = 0;
    std::int32_t valueC = 0;
    std::uint8_t byteB = 0;
    std::uint8_t byteC = 0;
    std::uint32_t count = kTableSize;
    std::uint8_t table[kTableSize] = {};

    static const ScriptByteTable& Default();
    static constexpr std::uint32_t GetStoredSize() { return 223; }
    // Sets the object's own count to 200 first, then writes all 200 bytes.
    bool Write(Stream& stream);
    // Starts from the default table; exactly 200 places are filled or left at
    // their default whatever the stored count says.
    bool Read(Stream& stream);
    // The values, the count, then the first `count` table bytes (at most 200).
    bool operator==(const ScriptByteTable& other) const;
    bool operator!=(const ScriptByteTable& other) const { return !(*this == other); }
};

}  // namespace k2210
