// The unit names the calibration engine understands and the conversion
// between two of them. Each row gives a unit's value in the SI unit of its own
// quantity, the family it converts within (voltage "V", or vibration "m/s2",
// which holds acceleration, velocity and displacement) and its integration
// order from acceleration (0, -1 velocity, -2 displacement).
#pragma once

#include <array>
#include <cstdint>

#include "host/cstring.h"

namespace k2210 {

struct CalibrationUnit {
    const wchar_t* name;
    const wchar_t* base;
    double factor;
    std::int32_t order;
};

// The ten rows, "V" first and the placeholder "???" last.
const std::array<CalibrationUnit, 10>& calibration_units();

// Factor and order that turn a value in `from` into one in `to` (factor =
// factor of `from` / factor of `to`, order = order of `from` - order of `to`).
// Both names are trimmed first; equal names give 1 and 0. False, with the
// outputs untouched, when a name is not in the table (case matters) or the
// two belong to different families.
bool convert_units(const CString& from, const CString& to, double& factor, std::int32_t& order);

}  // namespace k2210
