// One entry of the measurement-type list that the screens keep in the
// measurement-template file: a name and a complete measurement definition.
// The built-in entries carry their position 1..15 as the definition's
// subtype; an entry named by the user has subtype 0. The list itself and its
// defaults are signal analysis (dsp/meas_type_list.h).
#pragma once

#include <cstdint>
#include <string>

#include "core/defs/definition.h"

namespace k2210 {

struct MeasTypeEntry {
    std::int32_t tag = 0;  // held in memory only
    std::string name;      // the entry's own name, UTF-8
    DataCellTypeParam definition = default_definition;

    bool IsBuiltIn() const { return definition.subtype != 0; }
    // A copy of the definition; a built-in entry's frequency unit becomes
    // `speedUnit`, and with `imperial` a velocity unit becomes in/s.
    DataCellTypeParam MakeDefinition(const Unit& speedUnit, bool imperial) const;
};

}  // namespace k2210
