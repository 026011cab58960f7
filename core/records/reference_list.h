// The reference entries of a cell: a measurement's relay assignments (which
// limit conditions alarm which relay) and the four limits they test.
#pragma once

#include <cstdint>
#include <vector>

namespace k2210 {

class Stream;

struct ReferenceEntry {
    std::int32_t relayIndex = 0;
    std::uint8_t inRange = 0;
    std::uint8_t underL1 = 0;
    std::uint8_t overL2 = 0;
    std::uint8_t underL3 = 0;
    std::uint8_t overL4 = 0;

    static constexpr std::uint32_t GetStoredSize() { return 13; }
    bool Write(Stream& stream) const;
    bool Read(Stream& stream);
    friend bool operator==(const ReferenceEntry&, const ReferenceEntry&) = default;
};

struct ReferenceList {
    std::vector<ReferenceEntry> entries;
    // L1..L4; a limit at or above the largest double is undefined.
    double limits[4] = {0.0, 0.0, 0.0, 0.0};

    std::uint32_t GetStoredSize() const { return 44 + 13 * static_cast<std::uint32_t>(entries.size()); }
    bool Save(Stream& stream) const;
    // Starts from the empty list.
    bool Load(Stream& stream);
    bool Write(Stream& stream) const { return Save(stream); }
    bool Read(Stream& stream) { return Load(stream); }
    bool operator==(const ReferenceList& other) const;
    bool operator!=(const ReferenceList& other) const { return !(*this == other); }
};

}  // namespace k2210
