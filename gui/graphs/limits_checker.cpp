#include "gui/graphs/limits_checker.h"

#include <cmath>
#include <string>

#include "core/json/json_helpers.h"
#include "core/num/condition_indicators.h"
#include "core/units/amplitude.h"
#include "core/units/unit_conversion.h"
#include "measure/processors/alarm_levels.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/param_names.h"

namespace lim = names::limits;
using k2210::json_find;
using k2210::json_find_cstr;
using k2210::json_to_double;
using k2210::json_to_int;
using k2210::json_to_string;
using k2210::json_to_uint;

// ------------------------------------------------------------- parameters

unsigned int read_machine_group(const Json::Value& limits) {
    k2210::Ex::ParamMachineGroup param;
    param.SetValidValues({1, 2, 3, 4}, k2210::Ex::key_label(lim::kInvalidValue));
    const Json::Value& v = param.Get(limits);
    // Only whole numbers: a text or a fraction is refused, not converted.
    if (!v.isNull() && !v.isIntegral()) throw k2210::Ex::Error(k2210::Ex::key_label(lim::kInvalidValue));
    param.Validate(v);
    unsigned int g = param.defaultValue;
    k2210::Ex::ParamMachineGroup::Traits::Read(v, g);
    return g;
}

int read_machine_foundation(const Json::Value& limits) {
    k2210::Ex::ParamMachineFoundation param;
    param.SetValidValues({lim::kRigid, lim::kFlexible}, k2210::Ex::key_label(lim::kInvalidValue));
    const Json::Value& v = param.Get(limits);
    param.Validate(v);
    return v.asString() == lim::kFlexible ? 1 : 0;
}

namespace {

const k2210::ProjectAlarm* alarm_of(const k2210::ProjectAlarmList* registry, const Json::Value& id) {
    std::int32_t n = 0;
    if (registry == nullptr || !json_to_int(id, n)) return nullptr;
    return registry->Find(n);
}

std::vector<k2210::ProjectAlarm> alarm_list(const Json::Value& alarms) {
    k2210::ProjectAlarmList list;
    list.FromJson(alarms);
    return list.Alarms();
}

// The registry's alarm for an entry of the limits' own list (its id).
const k2210::ProjectAlarm* listed(const k2210::ProjectAlarmList* registry, const k2210::ProjectAlarm& entry) {
    return registry != nullptr ? registry->Find(entry.id) : nullptr;
}

std::vector<AlarmLevelRecord> zones(const std::vector<double>& limits) {
    std::vector<AlarmLevelRecord> out(limits.size() + 1);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i].lower = i == 0 ? -DBL_MAX : limits[i - 1];
        out[i].upper = i == limits.size() ? DBL_MAX : limits[i];
    }
    return out;
}

}  // namespace

std::wstring iso_label(std::uint32_t group, bool flexible) {
    CString text;
    const k2210::IsoSettingsDlgTexts& t = k2210::iso_settings_dlg_texts();
    text.Format(L"ISO 20816: %s%d, %s", static_cast<const wchar_t*>(t.Group), static_cast<int>(group),
                static_cast<const wchar_t*>(flexible ? t.FoundationFlexible : t.FoundationRigid));
    return std::wstring(text.GetString());
}

// ---------------------------------------------------------------- checker

AlarmLevelRecord LimitsChecker::Evaluate(double value, double) const {
    std::size_t i = 0;
    while (i < limits_.size() && limits_[i] <= value) ++i;
    return i < levels_.size() ? levels_[i] : AlarmLevelRecord();
}

std::vector<std::pair<double, const k2210::ProjectAlarm*>> LimitsChecker::LimitList() const {
    std::vector<std::pair<double, const k2210::ProjectAlarm*>> out;
    for (std::size_t i = 0; i < limits_.size() && i + 1 < levels_.size(); ++i) {
        const k2210::ProjectAlarm* below = levels_[i].alarm;
        const k2210::ProjectAlarm* above = levels_[i + 1].alarm;
        const bool belowHigher = below != nullptr && (above == nullptr || below->severity > above->severity);
        out.emplace_back(limits_[i], belowHigher ? below : above);
    }
    return out;
}

// ------------------------------------------------------------------- user

LimitsCheckerUser::LimitsCheckerUser(const Json::Value& limits, const k2210::DataCellTypeParam& definition,
                                     const k2210::ProjectAlarmList* registry) {
    ReadUser(limits, definition, registry);
}

void LimitsCheckerUser::ReadUser(const Json::Value& limits, const k2210::DataCellTypeParam& definition,
                                 const k2210::ProjectAlarmList* registry) {
    const Json::Value* values = json_find_cstr(limits, lim::kLimVals);
    const Json::Value* ids = json_find_cstr(limits, lim::kAlarmIds);
    if (values == nullptr || !values->isArray() || values->empty() || ids == nullptr || !ids->isArray() ||
        ids->size() != values->size() + 1)
        throw std::runtime_error("");
    std::vector<double> l;
    for (const Json::Value& v : *values) {
        double x = 0.0;
        if (!json_to_double(v, x)) throw std::runtime_error("");
        l.push_back(x);
    }
    if (const Json::Value* u = json_find_cstr(limits, lim::kLimUnit); u != nullptr && u->isObject()) {
        k2210::Unit from;
        const k2210::Unit* to = definition.GetUnit();
        double factor = 1.0, offset = 0.0;
        if (from.FromJson(*u) && to != nullptr && k2210::unit_conversion(from, *to, factor, offset))
            for (double& x : l) x = x * factor + offset;
    }
    limits_ = l;
    levels_ = zones(l);
    for (Json::ArrayIndex i = 0; i < ids->size(); ++i) levels_[i].alarm = alarm_of(registry, (*ids)[i]);
}

// -------------------------------------------------------------------- ISO

LimitsCheckerIso::LimitsCheckerIso(const Json::Value& limits, const Json::Value& alarms,
                                   const k2210::DataCellTypeParam& definition, const k2210::IsoClass* machineClass,
                                   const k2210::ProjectAlarmList* registry) {
    bool user = true;
    try {
        ReadUser(limits, definition, registry);
    } catch (const std::runtime_error&) {
        user = false;
    }
    if (user) {
        try {
            const unsigned int group = read_machine_group(limits);
            const int foundation = read_machine_foundation(limits);
            const std::wstring label = iso_label(group, foundation == 1);
            for (std::size_t i = 0; i < levels_.size(); ++i) {
                levels_[i].text = label;
                levels_[i].letter = static_cast<wchar_t>(L'A' + i);
            }
        } catch (const k2210::Ex::Exception&) {
            // The user levels stay, without texts.
        }
        return;
    }
    k2210::IsoClass own;
    if (machineClass == nullptr) {
        own.group = static_cast<std::uint8_t>(read_machine_group(limits));
        own.flexible = read_machine_foundation(limits) == 1;
        machineClass = &own;
    }
    AlarmLevels iso;
    iso.Setup(&definition, machineClass);
    const std::vector<double> boundaries = iso.GetLimits();
    if (boundaries.empty()) throw std::runtime_error("");
    const std::vector<k2210::ProjectAlarm> list = alarm_list(alarms);
    if (list.empty()) throw std::runtime_error("");
    limits_ = boundaries;
    levels_ = zones(boundaries);
    const std::wstring label = iso_label(machineClass->group, machineClass->flexible);
    for (std::size_t c = 0; c < levels_.size(); ++c) {
        levels_[c].alarm = listed(registry, list[std::min(c, list.size() - 1)]);
        levels_[c].text = label;
        levels_[c].letter = static_cast<wchar_t>(L'A' + c);
    }
}

// ----------------------------------------------------------- by speed

LimitsCheckerTarvel::LimitsCheckerTarvel(const Json::Value& limits, const Json::Value& alarms,
                                         const k2210::DataCellTypeParam& definition,
                                         const k2210::ProjectAlarmList* registry) {
    if (!definition.HasStandardLimits()) throw std::runtime_error("");
    if (const Json::Value* c = json_find_cstr(limits, lim::kCoef)) json_to_double(*c, coef_);
    const k2210::Unit* unit = definition.GetUnit();
    if (unit == nullptr) throw std::runtime_error("no unit");
    double factor = 1.0, offset = 0.0;
    if (k2210::unit_conversion(k2210::units::MmPerS, *unit, factor, offset)) {
        acceleration_ = false;
    } else if (k2210::unit_conversion(k2210::units::G, *unit, factor, offset)) {
        acceleration_ = true;
    } else {
        throw std::runtime_error("unit not convertible");
    }
    const std::int32_t* kind = definition.GetValueKindPtr();
    factor_ = factor * k2210::detection_factor_ex(0, kind ? *kind : 0);
    offset_ = offset;
    const Json::Value* ids = json_find_cstr(limits, lim::kAlarmIds);
    if (ids != nullptr && ids->isArray() && ids->size() > 2) {
        for (Json::ArrayIndex i = 0; i < 3; ++i) alarms_[i] = alarm_of(registry, (*ids)[i]);
    } else {
        const std::vector<k2210::ProjectAlarm> list = alarm_list(alarms);
        if (list.empty()) throw std::runtime_error("no alarms");
        alarms_[0] = listed(registry, list.front());
        alarms_[1] = listed(registry, list[(list.size() - 1) / 2]);
        alarms_[2] = listed(registry, list.back());
    }
}

double LimitsCheckerTarvel::Limit(double speedHz) const {
    // The maker's curves, shared with the Pelto analysis: the vibration curve
    // in mm/s, the bearing curve in g.
    const std::int32_t curve = acceleration_ ? k2210::LimitCurveBearing : k2210::LimitCurveVibration;
    return k2210::tarvel_limit(speedHz * 60.0, curve, coef_) * factor_ + offset_;
}

AlarmLevelRecord LimitsCheckerTarvel::Evaluate(double value, double speedHz) const {
    const double l = Limit(speedHz);
    AlarmLevelRecord r;
    if (value < l) {
        r.alarm = alarms_[0];
        r.lower = -DBL_MAX;
        r.upper = l;
    } else if (value < 2.0 * l) {
        r.alarm = alarms_[1];
        r.lower = l;
        r.upper = 2.0 * l;
    } else {
        r.alarm = alarms_[2];
        r.lower = 2.0 * l;
        r.upper = DBL_MAX;
    }
    return r;
}

// ---------------------------------------------------------------- factory

std::unique_ptr<LimitsChecker> create_limits_checker(const Json::Value& projectParameters, int index,
                                                     const k2210::DataCellTypeParam& definition,
                                                     const k2210::IsoClass* machineClass,
                                                     const k2210::ProjectAlarmList* registry) {
    try {
        const Json::Value* all = json_find_cstr(projectParameters, lim::kLimits);
        if (all == nullptr || !all->isObject()) return std::make_unique<LimitsCheckerNone>();
        const Json::Value* own = json_find(*all, std::to_string(index));
        if (own == nullptr || !own->isObject()) return std::make_unique<LimitsCheckerNone>();
        const Json::Value* alarms = json_find_cstr(*all, lim::kAlarms);
        const Json::Value noAlarms(Json::arrayValue);
        const Json::Value& list = alarms != nullptr ? *alarms : noAlarms;
        std::string type;
        if (const Json::Value* t = json_find_cstr(*own, lim::kType)) json_to_string(*t, type);
        if (type == lim::kUser) return std::make_unique<LimitsCheckerUser>(*own, definition, registry);
        if (type == lim::kIso10816)
            return std::make_unique<LimitsCheckerIso>(*own, list, definition, machineClass, registry);
        if (type == lim::kTarvel) return std::make_unique<LimitsCheckerTarvel>(*own, list, definition, registry);
    } catch (...) {
        // Any failure while building: the measurement shows no zones.
    }
    return std::make_unique<LimitsCheckerNone>();
}
