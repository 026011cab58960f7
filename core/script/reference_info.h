// A relay definition of the online script's reference list: which board
// relay a measurement's relay assignments switch, with its delays and modes.
#pragma once

#include <cstdint>
#include <string>

namespace k2210 {

class Stream;

struct ReferenceInfo {
    std::int32_t relayIndex = 0;    // relay address on the board, the relay's key
    std::int32_t alarmDelay = 0;    // seconds
    std::int32_t dealarmDelay = 0;  // seconds
    std::uint8_t hold = 0;          // latched once in alarm
    std::int32_t anyMode = 1;       // 1: any alarm alarms; 0: only when none is ok
    std::int32_t alarmLevel = 1;    // output level in alarm (1), or 0 for any other value
    std::wstring name;

    static const ReferenceInfo& Default();
    std::uint32_t GetStoredSize() const;
    bool Write(Stream& stream) const;
    // Starts from the default entry; fields beyond a short block keep it.
    bool Read(Stream& stream);
    bool operator==(const ReferenceInfo& other) const = default;
};

}  // namespace k2210
