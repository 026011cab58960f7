// A relay definition of the online script's reference list: which board
// relay a measurement's relay assignments switch, with its delays and modes.
// It is the script's named item record (`ScriptItem`): three numbers, a flag,
// two numbers defaulting to 1 and a name stored as UTF-16LE, whose stored
// size counts UTF-16 code units (a character beyond U+FFFF takes two).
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
    // The record layer's names for Write and Read.
    bool Save(Stream& stream) const { return Write(stream); }
    bool Load(Stream& stream) { return Read(stream); }
    bool operator==(const ReferenceInfo& other) const = default;
};

using ScriptItem = ReferenceInfo;

}  // namespace k2210
