// The default unit of a measurement's data type: the unit a definition gets
// when its type is chosen and nothing it said before decides the unit.
#pragma once

#include <cstdint>
#include <vector>

#include "core/units/unit.h"

namespace k2210 {

// The default unit of `type` for the unit system (SystemImperial picks the
// imperial unit) and the units of the inputs the definition uses. Speed,
// demodulation, VFD-bearing and sound types have a fixed unit; the others
// take mm/s (ips), or µm (mil) for the displacement types 3, 16, 17 and 33,
// unless an input cannot give that unit: then the first input's unit when
// every input can give it, else mV when every input can, else the default
// anyway. No inputs accept any unit.
Unit default_unit_for_type(std::int32_t type, const std::vector<Unit>& inputUnits, std::int32_t unitSystem);

// Whether every input can give `unit` for a definition of `type`: directly,
// by integration for the types with a selectable unit (by derivation too for
// the order types), or as a voltage for every type but 6, 18 and 26.
bool inputs_accept_unit(std::int32_t type, const std::vector<Unit>& inputUnits, const Unit& unit);

}  // namespace k2210
