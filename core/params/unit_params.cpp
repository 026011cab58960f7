#include "core/params/unit_params.h"

#include <map>
#include <string>

#include "core/json/json_helpers.h"
#include "core/params/meas_param_texts.h"
#include "core/text/encoding.h"
#include "host/codepage.h"
#include "core/units/unit_conversion.h"

namespace k2210 {

namespace {

const Unit kFoot{36, kPrefixNone};

std::map<std::int32_t, std::vector<Unit>> build_category_lists() {
    using namespace units;
    return {
        {0, {RPM, Hz, CPM, CPS, G, MPerS2, MmPerS, MPerS, Ips, Um, Mm, Mil, DegC, DegF, K, N, Pa, W, T, Percent, MA,
             A, MV, V}},
        {1, {G, MPerS2, MmPerS, MPerS, Ips, Um, Mm, Mil, N, Pa, T, MA, A, RPM, Hz, CPM, CPS, MV, V}},
        {2, {G, MPerS2, MmPerS, MPerS, Ips, Um, Mm, Mil, DegC, DegF, K, N, Pa, W, T, Percent, MA, A, RPM, Hz, CPM,
             CPS, MV, V}},
        {3, {RPM, Hz, CPM, CPS}},
        {4, {Pa}},
        {5, {G, MPerS2, MV, V}},
        {6, {G, MPerS2, MmPerS, Ips, Um, Mm, Mil}},
        {7, {Gram, Oz}},
        {8, {Gram, Kg, Oz, Lb}},
        {9, {Mm, M, In, kFoot}},
        {10, {GM, OzM}},
        {11, {DegC, DegF, K}},
        {12, {G, MPerS2}},
    };
}

}  // namespace

const std::vector<Unit>& unit_category_list(std::int32_t category) {
    static const std::map<std::int32_t, std::vector<Unit>> lists = build_category_lists();
    static const std::vector<Unit> none;
    const auto it = lists.find(category);
    return it != lists.end() ? it->second : none;
}

bool inputs_accept_unit(const UnitDescriptor& d, const Unit& unit) {
    for (const Unit& input : d.inputUnits) {
        if (units_compatible(&input, &unit, d.integrating != 0, d.byOrder != 0)) continue;
        if (d.voltageAccepted && units_compatible(&unit, &units::MV, false, false)) continue;
        if (d.currentInputs && units_compatible(&unit, &units::MA, false, false)) continue;
        return false;
    }
    return true;
}

CString ParamDstUnit::GetName() const { return meas_param_texts::Unit().Current(); }

CString ParamDstUnit::GetDescription() const {
    return destination->IsUser() ? param_texts::User().Current() : CString();
}

Unit ParamDstUnit::GetDefault() const {
    if (!descriptor.preferredDefault.IsEmpty()) return descriptor.preferredDefault;
    const std::vector<Unit>& list = unit_category_list(descriptor.unitCategory);
    for (const Unit& u : list)
        if (u.IsInSystem(descriptor.unitSystem) && inputs_accept_unit(descriptor, u)) return u;
    if (!list.empty()) return list.front();
    return Unit{};
}

void ParamDstUnit::Check(const Unit& value) const {
    if (value == GetDefault()) return;
    if (!inputs_accept_unit(descriptor, value)) throw Exceptions::InvalidValue(this);
}

VariableList ParamDstUnit::GetAllowedValues() const {
    std::vector<Unit> offered;
    for (const Unit& u : unit_category_list(descriptor.unitCategory))
        if (u.IsInSystem(descriptor.unitSystem) && inputs_accept_unit(descriptor, u)) offered.push_back(u);
    const std::vector<Unit>& inputs = descriptor.inputUnits;
    if (!inputs.empty() && inputs.front().IsUser() && inputs_accept_unit(descriptor, inputs.front()))
        offered.push_back(inputs.front());
    // Inputs the category lacks come first, a later input before an earlier one.
    for (const Unit& input : inputs) {
        bool present = false;
        for (const Unit& u : offered)
            if (u == input) {
                present = true;
                break;
            }
        if (!present) offered.insert(offered.begin(), input);
    }
    return MakeChoiceList(offered.begin(), offered.end(), false);
}

CString ParamDstUnit::GetValueKey() const {
    Json::Value object(Json::objectValue);
    destination->ToJson(object);
    std::string text;
    json_to_text(object, text);
    return CString(host::from_utf8(text));
}

void ParamDstUnit::SetFromKey(const CString& text) {
    Json::Value object;
    parse_json_text(to_utf8(text), object);
    if (!object.isObject() || !object.isMember("id")) throw Exceptions::InvalidText(this);
    Unit unit;
    unit.FromJson(object);
    // Only a row of the unit table with a known prefix is a unit.
    if (unit.id < 0 || unit.id >= kUnitCount || unit.prefix < 0 || unit.prefix >= kPrefixCount)
        throw Exceptions::InvalidText(this);
    Set(unit);
}

}  // namespace k2210
