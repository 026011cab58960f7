// The alarm settings of a measurement cell: relay assignments (which relay an
// alarm switches, under which of five switch conditions) and the four alarm
// levels they test. They are the optional extension of a cell record; the
// online relay alarms are made from them.
//
// Stored forms (length-prefixed blocks): an entry is 13 bytes (length,
// relayId, the five switch flags), the levels 36 bytes (length, four
// doubles), the settings 44 + 13 x N bytes (length, the count N, N entry
// blocks, the levels block). Loading starts from the defaults and reads each
// field only while the position is inside its block.
#pragma once

#include <cfloat>
#include <cstdint>
#include <vector>

namespace k2210 {

class Stream;

struct AlarmEntry {
    std::uint32_t sizeWord = 16;  // in memory only, never stored
    std::uint32_t relayId = 0;
    // Switch conditions; an entry with all five 0 switches nothing.
    std::uint8_t switchFlags[5] = {};

    static constexpr std::uint32_t GetStoredSize() { return 13; }
    bool Save(Stream& stream) const;
    // Starts from the defaults.
    bool Load(Stream& stream);
    bool Write(Stream& stream) const { return Save(stream); }
    bool Read(Stream& stream) { return Load(stream); }
    // `relayId` and all five flags.
    bool operator==(const AlarmEntry& other) const;
    bool operator!=(const AlarmEntry& other) const { return !(*this == other); }
};

struct AlarmLevels {
    std::uint32_t sizeWord = 40;  // in memory only, never stored
    // A level at or above DBL_MAX is unset.
    double levels[4] = {0.0, 0.0, 0.0, 0.0};

    static constexpr std::uint32_t GetStoredSize() { return 36; }
    bool Save(Stream& stream) const;
    // Starts from the defaults.
    bool Load(Stream& stream);
    bool Write(Stream& stream) const { return Save(stream); }
    bool Read(Stream& stream) { return Load(stream); }
    // All four levels unset.
    bool IsUnset() const;
    // Each level equal, two NaNs counting as equal.
    bool operator==(const AlarmLevels& other) const;
    bool operator!=(const AlarmLevels& other) const { return !(*this == other); }
};

// 4 + 13 x N: the count and the entry blocks.
std::uint32_t alarm_entries_stored_size(const std::vector<AlarmEntry>& entries);
bool alarm_entries_equal(const std::vector<AlarmEntry>& a, const std::vector<AlarmEntry>& b);

class AlarmSettings {
public:
    // No relay needs more assignments than this; a stored count above it is
    // damage (StructSizeError), never a reason to append entries.
    static constexpr std::uint32_t kMaxEntries = 1024;

    std::vector<AlarmEntry> entries;
    AlarmLevels levels;

    std::uint32_t GetStoredSize() const { return 40 + alarm_entries_stored_size(entries); }
    // BadArg (nothing written) with more than kMaxEntries entries, which no
    // reader would take back.
    bool Save(Stream& stream) const;
    // Starts from the defaults. Entries the count announces past the block's
    // end are appended with their defaults.
    bool Load(Stream& stream);
    bool Write(Stream& stream) const { return Save(stream); }
    bool Read(Stream& stream) { return Load(stream); }

    void AddEntry(const AlarmEntry& entry) { entries.push_back(entry); }
    // Keeps the storage.
    void ClearEntries() { entries.clear(); }

    bool operator==(const AlarmSettings& other) const;
    bool operator!=(const AlarmSettings& other) const { return !(*this == other); }
};

}  // namespace k2210
