#include "core/defs/default_unit.h"

#include <initializer_list>

#include "core/defs/data_type.h"
#include "core/units/unit_conversion.h"

namespace k2210 {

namespace {

bool one_of(std::int32_t type, std::initializer_list<std::int32_t> list) {
    for (std::int32_t t : list)
        if (t == type) return true;
    return false;
}

}  // namespace

bool inputs_accept_unit(std::int32_t type, const std::vector<Unit>& inputUnits, const Unit& unit) {
    const bool integrating = has_selectable_unit(type);
    const bool byOrder = is_order_based_type(type);
    const bool voltage = !one_of(type, {6, 18, 26}) && units_compatible(&unit, &units::MV, false, false);
    for (const Unit& input : inputUnits)
        if (!voltage && !units_compatible(&input, &unit, integrating, byOrder)) return false;
    return true;
}

Unit default_unit_for_type(std::int32_t type, const std::vector<Unit>& inputUnits, std::int32_t unitSystem) {
    if (type == 6) return units::RPM;
    if (one_of(type, {12, 13, 14, 53})) return units::G;
    if (type == 20 || type == 21) return units::Pa;
    const bool imperial = unitSystem == SystemImperial;
    const Unit def = one_of(type, {3, 16, 17, 33}) ? (imperial ? units::Mil : units::Um)
                                                    : (imperial ? units::Ips : units::MmPerS);
    if (inputs_accept_unit(type, inputUnits, def)) return def;
    if (!inputUnits.empty() && inputs_accept_unit(type, inputUnits, inputUnits.front())) return inputUnits.front();
    if (inputs_accept_unit(type, inputUnits, units::MV)) return units::MV;
    return def;
}

}  // namespace k2210
