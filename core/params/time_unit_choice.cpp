#include "core/params/time_unit_choice.h"

namespace k2210 {

std::shared_ptr<VariableTimeUnit> make_time_unit(int code) { return std::make_shared<VariableTimeUnit>(code); }
std::shared_ptr<VariableTimeUnit> make_time_unit_minutes() { return make_time_unit(0); }
std::shared_ptr<VariableTimeUnit> make_time_unit_seconds() { return make_time_unit(1); }

float time_unit_to_display(const VariableTimeUnit& unit, float minutes) {
    return unit.GetCode() == 1 ? minutes * 60.0f : minutes;
}

float time_unit_from_display(const VariableTimeUnit& unit, float shown) {
    return unit.GetCode() == 1 ? shown / 60.0f : shown;
}

}  // namespace k2210
