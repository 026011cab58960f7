// The numbered channel sections ("sensor<n>", "sensorDC<n>", "tacho sensor<n>"),
// the board sections ("meas settings", "meas settings2", ...), sensor lists
// ("<base> <n>") and the four-key group of a unit.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cwctype>

#include <json/json.h>

#include "core/json/json_helpers.h"
#include "core/text/encoding.h"
#include "core/text/text_operations.h"
#include "host/codepage.h"
#include "platform/base/text_fragments.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/config_access.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/settings_sections.h"
#include "platform/settings/unit_setting_fields.h"
#include "core/text/encoding.h"

namespace {

constexpr wchar_t kSensor[] = L"sensor";
constexpr wchar_t kSensorDc[] = L"sensorDC";
constexpr wchar_t kTachoSensor[] = L"tacho sensor";
constexpr wchar_t kMeasSettings[] = L"meas settings";
constexpr int kMaxChannels = 255;  // channel indices are 8-bit

std::wstring meas_settings_section(int board) {
    return board == 0 ? std::wstring(kMeasSettings) : numbered_section(kMeasSettings, board + 1);
}


using K = SettingKind;
using k2210::Sensor;
using k2210::DcSensor;
using k2210::TachoSensor;
using k2210::MeasPlaceRecord;
using k2210::TriggerSettings;

constexpr SettingField<Sensor> kSensorFields[] = {
    setting<&Sensor::sensitivity>(L"sensitivity", K::Float),
    setting<&Sensor::icp>(L"ICP", K::OnOff),
    setting<&Sensor::angle>(L"angle", K::Float),
    setting<&Sensor::gapChannel>(L"gap channel", K::Byte),
    setting<&Sensor::name>(L"name", K::Utf8Text),
    setting<&Sensor::sourceType>(L"source type", K::Enum, 2),
    setting<&Sensor::sourceSn>(L"source_sn", K::UInt),
    setting<&Sensor::sourceChannel>(L"source_channel", K::UInt),
    setting_group<&Sensor::unit, kUnitFields>(L""),
};

constexpr SettingField<DcSensor> kDcSensorFields[] = {
    setting<&DcSensor::sensitivity>(L"DCSensitivity", K::Float),
    setting<&DcSensor::offset>(L"DCOffset", K::Float),
    setting_group<&DcSensor::unit, kUnitFields>(L""),
    setting<&DcSensor::angle>(L"angle", K::Float),
    setting<&DcSensor::name>(L"name", K::Utf8Text),
};

constexpr SettingField<TachoSensor> kTachoSensorFields[] = {
    setting<&TachoSensor::trigThreshold>(L"trig_th", K::Float),
    setting<&TachoSensor::trigEdge>(L"trig_edge", K::Enum, 2),
    setting<&TachoSensor::pulsesPerRotation>(L"pulses per rotation", K::Double),
    setting<&TachoSensor::minSpeedHz>(L"min speed [hz]", K::Double),
};

using PlaceField = SettingField<MeasPlaceRecord>;

// Saved as JSON, none as an empty text. An older file holds the kind number
// alone, a DC source's channel under a key of its own.
void load_speed_source(const PlaceField&, const Tools::Config& c, const std::wstring& s,
                       const std::wstring& key, MeasPlaceRecord& e, const MeasPlaceRecord& d) {
    e.speedSource = d.speedSource ? d.speedSource->Clone() : nullptr;
    const std::wstring text = trimmed_copy(c.Find(s, key, L""));
    if (text.empty()) return;
    std::int32_t kind = 0;
    if (!leading_int(text, kind)) {
        speed_source_from_json_text(host::to_utf8(text), e.speedSource);
        return;
    }
    k2210::SpeedSourcePtr param = k2210::create_speed_source_param(kind);
    if (param && param->GetKind() == k2210::SpeedSourceDc) {
        const auto* old = dynamic_cast<const k2210::SpeedSourceDcParam*>(d.speedSource.get());
        auto* dc = static_cast<k2210::SpeedSourceDcParam*>(param.get());
        dc->channel = c.GetInt(s, L"speed source dc channel", old ? old->channel : 0);
    }
    e.speedSource = std::move(param);
}

void save_speed_source(const PlaceField&, Tools::Config& c, const std::wstring& s, const std::wstring& key,
                       const MeasPlaceRecord& e) {
    std::string speed;
    if (e.speedSource) {
        Json::Value value;
        k2210::write_speed_source_json(value, e.speedSource.get());
        k2210::json_to_text(value, speed);
    }
    c.SetValue(s, key, host::from_utf8(speed));
}

// JSON of the unit value; a missing key leaves the value in memory.
void load_diameter(const PlaceField&, const Tools::Config& c, const std::wstring& s, const std::wstring& key,
                   MeasPlaceRecord& e, const MeasPlaceRecord&) {
    const std::wstring diameter = c.Find(s, key, L"");
    if (!diameter.empty()) json_text_to_unit_value(host::to_utf8(diameter), e.diameter);
}

void save_diameter(const PlaceField&, Tools::Config& c, const std::wstring& s, const std::wstring& key,
                   const MeasPlaceRecord& e) {
    std::string diameter;
    json_text_of_unit_value(e.diameter, diameter);
    c.SetValue(s, key, host::from_utf8(diameter));
}

// A board's section: its trigger and measuring-place settings. The time-outs
// are kept as the file gives them (32 bits).
constexpr PlaceField kMeasPlaceFields[] = {
    setting<&MeasPlaceRecord::trigger, &TriggerSettings::trig>(L"trig", K::Int),
    setting<&MeasPlaceRecord::trigger, &TriggerSettings::trigMode>(L"TrigMode", K::Int),
    setting<&MeasPlaceRecord::trigger, &TriggerSettings::pretrig>(L"pretrig", K::Int),
    setting<&MeasPlaceRecord::trigger, &TriggerSettings::tresholdLevel>(L"treshold_level", K::Float),
    setting<&MeasPlaceRecord::trigger, &TriggerSettings::tresholdChannel>(L"treshold_chanel", K::Byte),
    setting<&MeasPlaceRecord::trigger, &TriggerSettings::useAmplTacho>(L"use ampl tacho", K::OnOff),
    setting<&MeasPlaceRecord::trigger, &TriggerSettings::amplTachoHysteresis>(L"ampl tacho hysteresis",
                                                                              K::Float),
    setting<&MeasPlaceRecord::trigger, &TriggerSettings::runupMode>(L"RunupMode", K::Int),
    setting<&MeasPlaceRecord::trigger, &TriggerSettings::runupSpeed>(L"RunupSpeed", K::Float),
    setting<&MeasPlaceRecord::trigger, &TriggerSettings::runupTime>(L"RunupTime", K::Float),
    setting<&MeasPlaceRecord::trigger, &TriggerSettings::runupMinSpeedHz>(L"runup min speed [Hz]", K::Float),
    setting<&MeasPlaceRecord::trigger, &TriggerSettings::runupMaxSpeedHz>(L"runup max speed [Hz]", K::Float),
    setting<&MeasPlaceRecord::trigger, &TriggerSettings::negAveraging>(L"neg averaging", K::OnOff),
    setting<&MeasPlaceRecord::settlingProlongation>(L"settling prolongation", K::Int),
    custom_setting(L"speed source", &load_speed_source, &save_speed_source),
    setting<&MeasPlaceRecord::saveStreamSpeed>(L"save stream speed", K::OnOff),
    setting<&MeasPlaceRecord::routeTrigMode>(L"route trig mode", K::Enum, 3),
    setting<&MeasPlaceRecord::mpxInterval>(L"mpx interval [seconds]", K::Int),
    setting<&MeasPlaceRecord::waitTrigTimeout>(L"wait trig timeout [seconds]", K::Int),
    setting<&MeasPlaceRecord::mpxWaitTrigTimeout>(L"mpx wait trig timeout [seconds]", K::Int),
    custom_setting(L"diameter", &load_diameter, &save_diameter),
};

}  // namespace

void load_user_unit_text(const SettingField<k2210::Unit>&, const Tools::Config& c, const std::wstring& s,
                         const std::wstring& key, k2210::Unit& unit, const k2210::Unit&) {
    const std::wstring text = c.Find(s, key, L"");
    if (text.empty()) return;
    CStringA narrow;
    if (!k2210::to_codepage_into(text.c_str(), static_cast<UINT>(unit.codePage), narrow)) return;
    k2210::copy_bounded(unit.user, sizeof unit.user, narrow.GetString());
}

void save_user_unit_text(const SettingField<k2210::Unit>&, Tools::Config& c, const std::wstring& s,
                         const std::wstring& key, const k2210::Unit& unit) {
    char user[sizeof unit.user + 1] = {};
    std::memcpy(user, unit.user, sizeof unit.user);  // terminated even when the record is not
    c.SetValue(s, key, k2210::from_codepage(user, static_cast<UINT>(unit.codePage)).GetString());
}

// --- counts

int AppSettings::AcChannelCount() const {
    const Instrument& t = instrument();
    return std::min(kMaxChannels, t.boardCount * t.acChannelsPerBoard);
}

int AppSettings::DcChannelCount() const {
    const Instrument& t = instrument();
    const int units = settings_records().multiplexer.dcAndTachoMultiplexed ? t.boardCount : t.groupCount;
    return std::min(kMaxChannels, units * t.dcChannelsPerBoard);
}

int AppSettings::TachoChannelCount() const {
    const Instrument& t = instrument();
    const int units = settings_records().multiplexer.dcAndTachoMultiplexed ? t.boardCount : t.groupCount;
    return std::min(kMaxChannels, units);
}

// --- unit group

void AppSettings::LoadUserUnit(k2210::Unit& unit, const std::wstring& section, const std::wstring& prefix) {
    load_settings(Cfg(), section, kUnitFields, unit, unit, prefix);
}

void AppSettings::SaveUserUnit(const k2210::Unit& unit, const std::wstring& section, const std::wstring& prefix) {
    save_settings(Cfg(), section, kUnitFields, unit, prefix);
    SaveIfWriteThrough();
}

// --- AC sensors

void AppSettings::LoadSensor(const std::wstring& section, k2210::Sensor& s) {
    load_settings(Cfg(), section, kSensorFields, s, s);
}

void AppSettings::SaveSensor(const std::wstring& section, const k2210::Sensor& s) {
    save_settings(Cfg(), section, kSensorFields, s);
}

void AppSettings::LoadSensorOfChannel(int index, bool reset) {
    if (index < 0 || index >= AcChannelCount()) return;
    const k2210::Sensor* current = instrument().GetSensor(index);
    k2210::Sensor record = reset || !current ? k2210::Sensor{} : *current;
    LoadSensor(numbered_section(kSensor, index + 1), record);
    instrument().SetSensor(index, &record);
}

void AppSettings::LoadSensors(bool reset) {
    for (int i = 0; i < AcChannelCount(); ++i) LoadSensorOfChannel(i, reset);
}

void AppSettings::SaveSensorOfChannel(int index) {
    if (!HasFile()) return;
    {
        WriteThroughPause pause(*this);
        const k2210::Sensor* record = index >= 0 && index < AcChannelCount() ? instrument().GetSensor(index) : nullptr;
        if (record) SaveSensor(numbered_section(kSensor, index + 1), *record);
    }
    SaveIfWriteThrough();
}

void AppSettings::SaveSensors() {
    if (!HasFile()) return;
    {
        WriteThroughPause pause(*this);
        for (int i = 0; i < AcChannelCount(); ++i) SaveSensorOfChannel(i);
    }
    SaveIfWriteThrough();
}

void AppSettings::LoadSensorArray(const std::wstring& base, k2210::Sensor* sensors, int count) {
    if (!sensors) return;
    for (int n = 1; n <= count; ++n) LoadSensor(list_section(base, n), sensors[n - 1]);
}

void AppSettings::SaveSensorArray(const std::wstring& base, const k2210::Sensor* sensors, int count) {
    if (!sensors) return;
    WriteThroughPause pause(*this);
    for (int n = 1; n <= count; ++n) SaveSensor(list_section(base, n), sensors[n - 1]);
}

// --- DC sensors

void AppSettings::LoadDcSensor(int index, bool reset) {
    if (index < 0 || index >= DcChannelCount()) return;
    const k2210::DcSensor* current = instrument().GetDcSensor(index);
    k2210::DcSensor s = reset || !current ? k2210::DcSensor{} : *current;
    load_settings(Cfg(), numbered_section(kSensorDc, index + 1), kDcSensorFields, s, s);
    instrument().SetDcSensor(index, &s);
}

void AppSettings::LoadDcSensors(bool reset) {
    for (int i = 0; i < DcChannelCount(); ++i) LoadDcSensor(i, reset);
}

void AppSettings::SaveDcSensor(int index) {
    if (!HasFile()) return;
    {
        WriteThroughPause pause(*this);
        const k2210::DcSensor* s = index >= 0 && index < DcChannelCount() ? instrument().GetDcSensor(index) : nullptr;
        if (s) save_settings(Cfg(), numbered_section(kSensorDc, index + 1), kDcSensorFields, *s);
    }
    SaveIfWriteThrough();
}

void AppSettings::SaveDcSensors() {
    if (!HasFile()) return;
    {
        WriteThroughPause pause(*this);
        for (int i = 0; i < DcChannelCount(); ++i) SaveDcSensor(i);
    }
    SaveIfWriteThrough();
}

// --- tacho sensors

void AppSettings::LoadTachoSensor(int index, bool reset) {
    if (index < 0 || index >= TachoChannelCount()) return;
    const k2210::TachoSensor* current = instrument().GetTachoSensor(index);
    k2210::TachoSensor s = reset || !current ? k2210::TachoSensor{} : *current;
    load_settings(Cfg(), numbered_section(kTachoSensor, index + 1), kTachoSensorFields, s, s);
    if (current) s.pulsesPerRotationInt = current->pulsesPerRotationInt;  // not kept in the settings
    instrument().SetTachoSensor(index, &s);
}

void AppSettings::LoadTachoSensors(bool reset) {
    for (int i = 0; i < TachoChannelCount(); ++i) LoadTachoSensor(i, reset);
}

void AppSettings::SaveTachoSensor(int index) {
    if (!HasFile()) return;
    {
        WriteThroughPause pause(*this);
        const k2210::TachoSensor* s =
            index >= 0 && index < TachoChannelCount() ? instrument().GetTachoSensor(index) : nullptr;
        if (s) save_settings(Cfg(), numbered_section(kTachoSensor, index + 1), kTachoSensorFields, *s);
    }
    SaveIfWriteThrough();
}

void AppSettings::SaveTachoSensors() {
    if (!HasFile()) return;
    {
        WriteThroughPause pause(*this);
        for (int i = 0; i < TachoChannelCount(); ++i) SaveTachoSensor(i);
    }
    SaveIfWriteThrough();
}

// --- board sections

void AppSettings::LoadMeasSettings(bool reset) {
    Instrument& table = instrument();
    const int boards = std::min<int>(table.boardCount, static_cast<int>(table.boards.size()));
    for (int b = 0; b < boards; ++b) {
        BoardPlaceRecord& e = table.boards[static_cast<std::size_t>(b)].measPlace;
        const k2210::MeasPlaceRecord d = reset ? BoardPlaceRecord::Defaults() : e;
        load_settings(Cfg(), meas_settings_section(b), kMeasPlaceFields, e, d);
    }
}

void AppSettings::SaveMeasSettings() {
    if (!HasFile()) return;
    Instrument& table = instrument();
    const int boards = std::min<int>(table.boardCount, static_cast<int>(table.boards.size()));
    for (int b = 0; b < boards; ++b) {
        const BoardPlaceRecord& e = table.boards[static_cast<std::size_t>(b)].measPlace;
        save_settings(Cfg(), meas_settings_section(b), kMeasPlaceFields, e);
    }
    SaveIfWriteThrough();
}
