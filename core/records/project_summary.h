// The project summary kept beside an analyser project's cells (whether its
// measurements carry their status bits, the first cell's kind, when it was
// written), and the pair of helpers for fields that grew from one byte to
// 32 bits.
#pragma once

#include <cstdint>

#include "host/time.h"

namespace k2210 {

class Stream;

struct ProjectSummary {
    std::uint32_t sizeWord = 17;  // never stored
    // bit 0: every measurement has flag bit 0 (and there is one); bit 2: some
    // but not all have it; bit 1: at least one has flag bit 1.
    std::uint8_t flags = 0;
    std::uint32_t kind = 0;       // kind of the first cell of the cell file
    FILETIME time{};              // when written, local time

    static constexpr std::uint32_t GetStoredSize() { return 17; }
    // Stamps `time` with the current local time first.
    bool Write(Stream& stream);
    bool Read(Stream& stream);
    bool operator==(const ProjectSummary& other) const;
    bool operator!=(const ProjectSummary& other) const { return !(*this == other); }

    static const ProjectSummary& Default();
};

struct CellRecord;

// Collects the summary's measurement flags over the cells of a cell file.
class ProjectSummaryFlags {
public:
    // Only measurement cells count.
    void Add(const CellRecord& cell);
    std::uint8_t Get() const;

private:
    bool any_ = false;     // a measurement cell seen
    bool allBit0_ = true;  // every one so far has flag bit 0
    bool anyBit0_ = false;
    bool anyBit1_ = false;
};

// The reader's half: an older block (no 32-bit field, so `count` is still
// below 2) takes the old byte, which then becomes 1.
void UpgradeCount(std::uint32_t& count, std::uint8_t& oldByte);
// The writer's half: the value for the old byte's place.
std::uint8_t ClampToByte(std::uint32_t n);

}  // namespace k2210
