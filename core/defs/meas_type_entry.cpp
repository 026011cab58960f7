#include "core/defs/meas_type_entry.h"

namespace k2210 {

DataCellTypeParam MeasTypeEntry::MakeDefinition(const Unit& speedUnit, bool imperial) const {
    DataCellTypeParam d = definition;
    if (!IsBuiltIn()) return d;
    Unit* unit = d.UnitField();
    if (unit == nullptr) return d;
    if (unit->GetQuantity() == QuantityFrequency) *unit = speedUnit;
    else if (imperial && unit->GetQuantity() == QuantityVelocity) *unit = units::Ips;
    return d;
}

}  // namespace k2210
