// A number with its own unit, the unit lists offered to the user for a
// quantity and a measurement system, and the time-unit choice of durations.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <json/json.h>

#include "core/units/unit.h"
#include "host/cstring.h"

namespace k2210 {

class Stream;

class UnitValue {
public:
    UnitValue() = default;
    UnitValue(double value, const Unit& unit) : value_(value), unit_(unit) {}

    void Set(double value, const Unit& unit) { value_ = value; unit_ = unit; }
    void SetValue(double value) { value_ = value; }
    void Clear() { *this = UnitValue(); }
    double GetValue() const { return value_; }
    const Unit& GetUnit() const { return unit_; }
    bool HasUnit() const { return !unit_.IsEmpty(); }
    // Has a unit and x lies strictly below the value.
    bool IsAbove(double x) const { return HasUnit() && x < value_; }

    // Values equal (two NaN count as equal) and units equal.
    bool operator==(const UnitValue& other) const;
    bool operator!=(const UnitValue& other) const { return !(*this == other); }

    // Throws std::runtime_error "unit conversion error".
    UnitValue ConvertTo(const Unit& target) const;
    // Falls back between a surface speed and a rotational frequency through the
    // diameter; throws "undefined diameter" when that is needed but missing.
    UnitValue ConvertToWithDiameter(const Unit& target, const UnitValue& diameter) const;

    // "<value> <unit>", the value with format_significant's options.
    CString ToText(int digits, bool trim = true, bool exponentBelowMilli = false,
                   bool digitsBelowTenth = false) const;

    static constexpr std::uint32_t GetStoredSize() { return Unit::GetStoredSize() + 12; }
    bool Write(Stream& stream) const;
    bool Load(Stream& stream);
    bool Read(Stream& stream) { return Load(stream); }

    void ToJson(Json::Value& object) const;
    void FromJson(const Json::Value& object);

private:
    double value_ = 0.0;
    Unit unit_;
};

// Appends the units of `quantity` in `system` (2 = both) in offering order,
// one per offered prefix.
void list_units(std::vector<Unit>& out, std::int32_t quantity, std::int32_t system);
// Appends the units of `in` that belong to `system`; ids outside the table are dropped.
void filter_units_by_system(std::vector<Unit>& out, const std::vector<Unit>& in, std::int32_t system);

}  // namespace k2210
