#include "project/analyser/limits_setup.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "core/units/unit_conversion.h"
#include "project/analyser/limit_values.h"

namespace k2210::Ex {

namespace {

constexpr float kSmallestNormal = 1.17549435e-38f;
constexpr float kLargest = 3.40282347e38f;

// The built-in levels are offered for an overall value of its own (not for
// a wrapper around one), the measurement the limit checker takes them for.
bool allows_iso(const DataCellTypeParam& d) { return d.IsSpecialOverall2(); }
bool allows_tarvel(const DataCellTypeParam& d) { return d.type == DataTypeStat && d.HasStandardLimits(); }

bool compatible(const Unit& a, const Unit& b) { return units_compatible(&a, &b, false, false); }

float read_float(const std::wstring& text) {
    std::wistringstream is(text);
    float v = 0.0f;
    if (!(is >> v)) return 0.0f;
    return v;
}

}  // namespace

const std::vector<Unit>& limit_unit_candidates() {
    static const std::vector<Unit> list = {
        units::RPM,   units::Hz, units::CPM,  units::CPS,     units::G,  units::MPerS2, units::MmPerS, units::MPerS,
        units::Ips,   units::Um, units::Mm,   units::Mil,     units::DegC, units::DegF, units::K,      units::N,
        units::Pa,    units::W,  units::T,    units::Percent, units::MA, units::A,      units::MV,     units::V,
    };
    return list;
}

LimitsSetup::LimitsSetup(const Json::Value& limits, const Json::Value& alarms, const DataCellTypeParam& def,
                         std::optional<IsoClass> iso)
    : alarm(std::make_shared<ParamAlarm>(alarms)), definition(def), isoClass(iso) {
    json = limits.isObject() ? limits : Json::Value(Json::objectValue);
    Unit u;
    if (definition.GetUnit(u)) unit = u;
    if (ParamLimitsType().GetString(json) != "user") return;
    if (!unit.IsEmpty()) {
        Json::Value& values = json["lim_vals"];
        Unit stored;
        ValueTraits<Unit>::Read(json_get(json, "lim_unit"), stored);
        double factor = 1.0, offset = 0.0;
        if (values.isArray() && values.size() > 0 && unit_conversion(stored, unit, factor, offset)) {
            for (Json::Value& v : values) {
                float f = 0.0f;
                if (ValueTraits<float>::Read(v, f)) v = static_cast<double>(static_cast<float>(f * factor + offset));
            }
        }
        if (values.isNull()) json.removeMember("lim_vals");
    }
    // The values are in the measurement's unit from now on, also when they could not be converted.
    json["lim_unit"] = ValueTraits<Unit>::Write(unit);
}

std::vector<unsigned int> LimitsSetup::AlarmIds() const {
    std::vector<unsigned int> ids;
    for (const Json::Value& o : alarm->GetOptions()) ids.push_back(o.asUInt());
    return ids;
}

std::vector<std::string> LimitsSetup::AllowedTypes() const {
    std::vector<std::string> types = {"none", "user"};
    if (allows_iso(definition)) types.push_back("iso10816");
    if (allows_tarvel(definition)) types.push_back("tarvel");
    return types;
}

std::vector<std::shared_ptr<Param>> LimitsSetup::GetParams(bool noAdd) {
    auto type = std::make_shared<ParamLimitsType>();
    std::string current = type->GetString(json);
    if (current != "user") {
        json.removeMember("lim_vals");
        json.removeMember("alarm_ids");
    }
    const std::vector<std::string> allowed = AllowedTypes();
    type->SetValidValues(std::set<std::string>(allowed.begin(), allowed.end()), key_label("invalid_value"));
    if (isoClass && isoClass->group == 0) type->SetWarningValues({"iso10816"}, key_label("MsgIsoSelGrpWrn"));
    if (std::find(allowed.begin(), allowed.end(), current) == allowed.end()) {
        current = "none";
        type->Set(json, Json::Value(current));
    }

    std::vector<std::shared_ptr<Param>> params = {type};
    if (current == "tarvel") {
        params.push_back(std::make_shared<ParamTarvelLimitsCoef>());
    } else if (current == "iso10816") {
        auto group = std::make_shared<ParamMachineGroup>();
        auto foundation = std::make_shared<ParamMachineFoundation>();
        const bool both = json.isMember("mach_grp") && json.isMember("mach_fnd");
        if (both) {
            params.push_back(group);
            params.push_back(foundation);
        } else if (!isoClass) {
            if (!json.isMember("mach_grp")) json["mach_grp"] = group->GetDefault();
            if (!json.isMember("mach_fnd")) json["mach_fnd"] = foundation->GetDefault();
            params.push_back(group);
            params.push_back(foundation);
        }
    } else if (current == "user") {
        Json::Value& ids = json["alarm_ids"];
        if (!ids.isArray() || ids.empty()) {
            ids = Json::Value(Json::arrayValue);
            ids.append(alarm->GetDefault());
        }
        if (!unit.IsEmpty()) {
            auto lim = std::make_shared<ParamLimUnit>();
            for (const Unit& c : limit_unit_candidates())
                if (compatible(c, unit)) lim->options.push_back(c);
            if (lim->options.empty()) lim->options.push_back(unit);
            Unit stored;
            ValueTraits<Unit>::Read(json_get(json, "lim_unit"), stored);
            if (!compatible(stored, unit)) json["lim_unit"] = ValueTraits<Unit>::Write(unit);
            params.push_back(lim);
        }
        params.push_back(std::make_shared<ParamInArray>(alarm, 0));
        const Json::Value values = json_get(json, "lim_vals");
        const unsigned int n = values.isArray() ? values.size() : 0;
        for (unsigned int i = 0; i < n; ++i) {
            auto value = std::make_shared<ParamLimVal>();
            float low = kSmallestNormal, high = kLargest;
            if (i > 0) ValueTraits<float>::Read(values[i - 1], low);
            if (i + 1 < n) ValueTraits<float>::Read(values[i + 1], high);
            value->SetValidInterval(low, high, key_label("MsgNotSortLimits"));
            auto entry = std::make_shared<ParamInArray>(value, i);
            entry->actions.push_back({key_label("delete_limit"), [this, i](Json::Value& obj) { DeleteLimit(obj, i); }});
            entry->manualEntry = true;
            entry->entryCaption = key_label("edit_limit");
            params.push_back(entry);
            params.push_back(std::make_shared<ParamInArray>(alarm, i + 1));
        }
        if (!noAdd)
            params.push_back(std::make_shared<ActionOnUserEntry>(
                "add_limit", [this](Json::Value& obj, const std::wstring& text) { AddLimit(obj, text); }));
    }
    return params;
}

void LimitsSetup::AddLimit(Json::Value& obj, const std::wstring& text) const {
    add_limit_value(obj, read_float(text), AlarmIds());
}

void LimitsSetup::DeleteLimit(Json::Value& obj, unsigned int i) const { delete_limit_value(obj, i); }

}  // namespace k2210::Ex
