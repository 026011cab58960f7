// The unit a measurement result is given in: offered from a category of
// units that fit the unit system and the inputs, accepted when the inputs
// can be converted into it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/params/typed_params.h"
#include "core/units/unit.h"

namespace k2210 {

// What a unit parameter offers and accepts; the parameter set builds one
// per unit parameter from the conditions.
struct UnitDescriptor {
    std::int32_t unitCategory = 0;  // key of unit_category_list
    std::vector<Unit> inputUnits;   // what the definition's inputs deliver
    std::uint8_t integrating = 0;   // units apart by integration or derivation are compatible
    std::uint8_t byOrder = 0;       // the second option of units_compatible
    std::uint8_t voltageAccepted = 0;  // a unit compatible with mV passes whatever the inputs
    std::uint8_t currentInputs = 0;    // a unit compatible with mA passes whatever the inputs
    std::uint8_t unitSystem = 0;       // 0 metric, 1 imperial, 2 both
    Unit preferredDefault = units::Empty;  // id 0: none
    std::int32_t extra = 0;                // carried, not read
};

// The units of a category in offering order; empty for an unknown key.
const std::vector<Unit>& unit_category_list(std::int32_t category);

// Every input accepts `unit` (an empty input list accepts every unit).
bool inputs_accept_unit(const UnitDescriptor& descriptor, const Unit& unit);

class ParamDstUnit : public ParamDstTemplate<Unit> {
public:
    ParamDstUnit(Unit* destination, UnitDescriptor descriptor)
        : ParamDstTemplate<Unit>(destination), descriptor(std::move(descriptor)) {}

    CString GetName() const override;
    CString GetKey() const override { return L"unit"; }
    CString GetHint() const override { return L"eu"; }
    CString GetDescription() const override;
    Unit GetDefault() const override;
    void Check(const Unit& value) const override;
    VariableList GetAllowedValues() const override;
    CString ValueToText(const Unit& value) const override { return value.ToCString(); }
    // Units are only chosen from the list.
    Unit TextToValue(const CString&) const override { throw Exceptions::InvalidText(this); }
    // The unit as compact JSON ("id", "prefix", "user"), read back by SetFromKey.
    CString GetValueKey() const override;
    void SetFromKey(const CString& text) override;

    const UnitDescriptor descriptor;
};

}  // namespace k2210
