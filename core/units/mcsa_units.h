// The units offered for the parts of a motor-current analysis buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "core/units/unit.h"

namespace k2210 {

// Parts 4 to 6: sixteen units (currents, then the angle, ratio, power and
// further units from unit 31 on); parts 7 to 9: the last eleven of them;
// other parts none.
const std::vector<Unit>& mcsa_unit_list(std::int32_t part);

}  // namespace k2210
