// The four keys of a unit in a settings section, behind the prefix that names
// the unit there ("amplitude UnitId", "speed UnitId" ...; none for a sensor).
#pragma once

#include <string>

#include "core/units/unit.h"
#include "platform/settings/setting_field.h"

// The user unit's text: stored as the wide text of its bytes in the unit's
// code page, which therefore loads first.
void load_user_unit_text(const SettingField<k2210::Unit>& field, const Tools::Config& config,
                         const std::wstring& section, const std::wstring& key, k2210::Unit& unit,
                         const k2210::Unit& defaults);
void save_user_unit_text(const SettingField<k2210::Unit>& field, Tools::Config& config,
                         const std::wstring& section, const std::wstring& key, const k2210::Unit& unit);

inline constexpr SettingField<k2210::Unit> kUnitFields[] = {
    setting<&k2210::Unit::id>(L"UnitId", SettingKind::Int),
    setting<&k2210::Unit::prefix>(L"Prefix", SettingKind::Int),
    custom_setting(L"UserUnit", &load_user_unit_text, &save_user_unit_text),
    setting<&k2210::Unit::codePage>(L"UserUnit Code Page", SettingKind::Int),
};
