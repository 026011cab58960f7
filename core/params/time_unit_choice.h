// Time-unit choice of the duration parameters (0 minutes, 1 seconds); a
// duration is always held in minutes.
#pragma once

#include <memory>

#include "core/params/variable.h"

namespace k2210 {

std::shared_ptr<VariableTimeUnit> make_time_unit(int code);
std::shared_ptr<VariableTimeUnit> make_time_unit_minutes();
std::shared_ptr<VariableTimeUnit> make_time_unit_seconds();
// Minutes to the chosen unit (x 60 for seconds) and back.
float time_unit_to_display(const VariableTimeUnit& unit, float minutes);
float time_unit_from_display(const VariableTimeUnit& unit, float shown);

}  // namespace k2210
