// A 4-20 mA current-loop output of the online script: the measurement whose
// value drives it, the values at 4 and 20 mA, and the currents output below
// and above that range and while the measurement reports a fault.
#pragma once

#include <cstdint>
#include <string>

namespace k2210 {

class Stream;

struct LoopOutputRecord {
    std::uint8_t enabled = 0;
    std::int32_t outputChannel = 0;  // one output per number
    std::int32_t measurementId = 0;  // id of the measurement cell
    double valueAt4mA = 0.0;
    double valueAt20mA = 32.0;
    double currentBelow = 4.0;       // mA, for a value below valueAt4mA
    double currentAbove = 20.0;      // mA, for a value above valueAt20mA
    double faultCurrentA = 3.5;      // mA, while the status has any of the bits 4, 8, 32
    double faultCurrentB = 24.0;     // mA, while the status has any of the bits 1, 2, 16
    std::wstring name;

    static const LoopOutputRecord& Default();
    std::uint32_t GetStoredSize() const;
    bool Write(Stream& stream) const;
    // Starts from the default record; fields beyond a short block keep it.
    bool Read(Stream& stream);
    // The doubles compare NaN-aware (two NaNs are equal).
    bool operator==(const LoopOutputRecord& other) const;
    bool operator!=(const LoopOutputRecord& other) const { return !(*this == other); }
};

}  // namespace k2210
