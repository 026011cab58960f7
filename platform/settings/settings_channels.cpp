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
#include "platform/base/text_pieces.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/config_access.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/settings_sections.h"

namespace {

constexpr wchar_t kSensor[] = L"sensor";
constexpr wchar_t kSensorDc[] = L"sensorDC";
constexpr wchar_t kTachoSensor[] = L"tacho sensor";
constexpr wchar_t kMeasSettings[] = L"meas settings";
constexpr int kMaxChannels = 255;  // channel indices are 8-bit

std::wstring meas_settings_section(int board) {
    return board == 0 ? std::wstring(kMeasSettings) : numbered_section(kMeasSettings, board + 1);
}

}  // namespace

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
    unit.id = GetInt(section, prefix + L"UnitId", unit.id);
    unit.prefix = GetInt(section, prefix + L"Prefix", unit.prefix);
    unit.codePage = GetInt(section, prefix + L"UserUnit Code Page", unit.codePage);
    const std::wstring text = GetString(section, prefix + L"UserUnit", L"");
    if (text.empty()) return;
    CStringA narrow;
    if (!k2210::to_codepage_into(text.c_str(), static_cast<UINT>(unit.codePage), narrow)) return;
    k2210::copy_bounded(unit.user, sizeof unit.user, narrow.GetString());
}

void AppSettings::SaveUserUnit(const k2210::Unit& unit, const std::wstring& section, const std::wstring& prefix) {
    char user[sizeof unit.user + 1] = {};
    std::memcpy(user, unit.user, sizeof unit.user);  // terminated even when the record is not
    SetInt(section, prefix + L"UnitId", unit.id);
    SetInt(section, prefix + L"Prefix", unit.prefix);
    SetString(section, prefix + L"UserUnit", k2210::from_codepage(user, static_cast<UINT>(unit.codePage)).GetString());
    SetInt(section, prefix + L"UserUnit Code Page", unit.codePage);
    SaveIfWriteThrough();
}

// --- AC sensors

void AppSettings::LoadSensor(const std::wstring& section, k2210::Sensor& s) {
    s.icp = GetBool(section, L"ICP", s.icp != 0) ? 1 : 0;
    s.sensitivity = GetFloat(section, L"sensitivity", s.sensitivity);
    s.angle = GetFloat(section, L"angle", s.angle);
    s.gapChannel = static_cast<std::uint8_t>(GetInt(section, L"gap channel", s.gapChannel) & 0xFF);
    const std::wstring name = GetString(section, L"name", L"");
    if (!name.empty()) k2210::to_utf8_buffer(name.c_str(), s.name, sizeof s.name);
    LoadUserUnit(s.unit, section, L"");
    s.sourceType = GetEnum(section, L"source type", s.sourceType, 2);
    s.sourceSn = static_cast<std::int32_t>(GetUInt(section, L"source_sn", static_cast<std::uint32_t>(s.sourceSn)));
    s.sourceChannel =
        static_cast<std::int32_t>(GetUInt(section, L"source_channel", static_cast<std::uint32_t>(s.sourceChannel)));
}

void AppSettings::SaveSensor(const std::wstring& section, const k2210::Sensor& s) {
    char name[sizeof s.name + 1] = {};
    std::memcpy(name, s.name, sizeof s.name);
    SetFloat(section, L"sensitivity", s.sensitivity);
    SetBool(section, L"ICP", s.icp != 0);
    SetFloat(section, L"angle", s.angle);
    SetInt(section, L"gap channel", s.gapChannel);
    SetStringUtf8(section, L"name", name);
    SetInt(section, L"source type", s.sourceType);
    SetUInt(section, L"source_sn", static_cast<std::uint32_t>(s.sourceSn));
    SetUInt(section, L"source_channel", static_cast<std::uint32_t>(s.sourceChannel));
    WriteThroughPause pause(*this);
    SaveUserUnit(s.unit, section, L"");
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
    const std::wstring section = numbered_section(kSensorDc, index + 1);
    s.sensitivity = GetFloat(section, L"DCSensitivity", s.sensitivity);
    s.offset = GetFloat(section, L"DCOffset", s.offset);
    s.angle = GetFloat(section, L"angle", s.angle);
    const std::wstring name = GetString(section, L"name", L"");
    if (!name.empty()) k2210::to_utf8_buffer(name.c_str(), s.name, sizeof s.name);
    LoadUserUnit(s.unit, section, L"");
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
        if (s) {
            const std::wstring section = numbered_section(kSensorDc, index + 1);
            char name[sizeof s->name + 1] = {};
            std::memcpy(name, s->name, sizeof s->name);
            SetFloat(section, L"DCSensitivity", s->sensitivity);
            SetFloat(section, L"DCOffset", s->offset);
            SaveUserUnit(s->unit, section, L"");
            SetFloat(section, L"angle", s->angle);
            SetStringUtf8(section, L"name", name);
        }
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
    const std::wstring section = numbered_section(kTachoSensor, index + 1);
    s.trigThreshold = GetFloat(section, L"trig_th", s.trigThreshold);
    s.trigEdge = GetEnum(section, L"trig_edge", s.trigEdge, 2);
    s.pulsesPerRotation = GetDouble(section, L"pulses per rotation", s.pulsesPerRotation);
    s.minSpeedHz = GetDouble(section, L"min speed [hz]", s.minSpeedHz);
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
        if (s) {
            const std::wstring section = numbered_section(kTachoSensor, index + 1);
            SetFloat(section, L"trig_th", s->trigThreshold);
            SetInt(section, L"trig_edge", s->trigEdge);
            SetDouble(section, L"pulses per rotation", s->pulsesPerRotation);
            SetDouble(section, L"min speed [hz]", s->minSpeedHz);
        }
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
        const std::wstring s = meas_settings_section(b);
        k2210::TriggerSettings& t = e.trigger;
        const k2210::TriggerSettings& dt = d.trigger;

        t.trig = static_cast<std::uint32_t>(GetInt(s, L"trig", static_cast<int>(dt.trig)));
        t.trigMode = static_cast<std::uint32_t>(GetInt(s, L"TrigMode", static_cast<int>(dt.trigMode)));
        t.pretrig = GetInt(s, L"pretrig", dt.pretrig);
        t.tresholdLevel = GetFloat(s, L"treshold_level", dt.tresholdLevel);
        t.tresholdChannel = static_cast<std::uint8_t>(GetInt(s, L"treshold_chanel", dt.tresholdChannel) & 0xFF);
        t.useAmplTacho = GetBool(s, L"use ampl tacho", dt.useAmplTacho != 0) ? 1 : 0;
        t.amplTachoHysteresis = GetFloat(s, L"ampl tacho hysteresis", dt.amplTachoHysteresis);
        t.runupMode = static_cast<std::uint32_t>(GetInt(s, L"RunupMode", static_cast<int>(dt.runupMode)));
        t.runupSpeed = GetFloat(s, L"RunupSpeed", dt.runupSpeed);
        t.runupTime = GetFloat(s, L"RunupTime", dt.runupTime);
        t.runupMinSpeedHz = GetFloat(s, L"runup min speed [Hz]", dt.runupMinSpeedHz);
        t.runupMaxSpeedHz = GetFloat(s, L"runup max speed [Hz]", dt.runupMaxSpeedHz);
        t.negAveraging = GetBool(s, L"neg averaging", dt.negAveraging != 0) ? 1 : 0;
        e.settlingProlongation = static_cast<std::uint32_t>(
            GetInt(s, L"settling prolongation", static_cast<int>(d.settlingProlongation)));

        e.speedSource = d.speedSource ? d.speedSource->Clone() : nullptr;
        const std::wstring text = trimmed_copy(GetString(s, L"speed source", L""));
        if (!text.empty()) {
            std::int32_t kind = 0;
            if (leading_int(text, kind)) {
                // An older file: the kind number alone.
                k2210::SpeedSourcePtr param = k2210::create_speed_source_param(kind);
                if (param && param->GetKind() == k2210::SpeedSourceDc) {
                    const auto* old = dynamic_cast<const k2210::SpeedSourceDcParam*>(d.speedSource.get());
                    auto* dc = static_cast<k2210::SpeedSourceDcParam*>(param.get());
                    dc->channel = GetInt(s, L"speed source dc channel", old ? old->channel : 0);
                }
                e.speedSource = std::move(param);
            } else {
                speed_source_from_json_text(host::to_utf8(text), e.speedSource);
            }
        }

        e.saveStreamSpeed = GetBool(s, L"save stream speed", d.saveStreamSpeed != 0) ? 1 : 0;
        e.routeTrigMode = static_cast<std::uint8_t>(GetEnum(s, L"route trig mode", d.routeTrigMode, 3));
        // The time-outs are kept as the file gives them (32 bits).
        e.mpxInterval = GetInt(s, L"mpx interval [seconds]", static_cast<int>(d.mpxInterval));
        e.mpxWaitTrigTimeout =
            static_cast<std::uint32_t>(GetInt(s, L"mpx wait trig timeout [seconds]", static_cast<int>(d.mpxWaitTrigTimeout)));
        e.waitTrigTimeout =
            static_cast<std::uint32_t>(GetInt(s, L"wait trig timeout [seconds]", static_cast<int>(d.waitTrigTimeout)));

        const std::wstring diameter = GetString(s, L"diameter", L"");
        if (!diameter.empty()) json_text_to_unit_value(host::to_utf8(diameter), e.diameter);
    }
}

void AppSettings::SaveMeasSettings() {
    if (!HasFile()) return;
    Instrument& table = instrument();
    const int boards = std::min<int>(table.boardCount, static_cast<int>(table.boards.size()));
    for (int b = 0; b < boards; ++b) {
        const BoardPlaceRecord& e = table.boards[static_cast<std::size_t>(b)].measPlace;
        const k2210::TriggerSettings& t = e.trigger;
        const std::wstring s = meas_settings_section(b);
        SetInt(s, L"trig", static_cast<int>(t.trig));
        SetInt(s, L"TrigMode", static_cast<int>(t.trigMode));
        SetInt(s, L"pretrig", t.pretrig);
        SetFloat(s, L"treshold_level", t.tresholdLevel);
        SetInt(s, L"treshold_chanel", t.tresholdChannel);
        SetBool(s, L"use ampl tacho", t.useAmplTacho != 0);
        SetFloat(s, L"ampl tacho hysteresis", t.amplTachoHysteresis);
        SetInt(s, L"RunupMode", static_cast<int>(t.runupMode));
        SetFloat(s, L"RunupSpeed", t.runupSpeed);
        SetFloat(s, L"RunupTime", t.runupTime);
        SetFloat(s, L"runup min speed [Hz]", t.runupMinSpeedHz);
        SetFloat(s, L"runup max speed [Hz]", t.runupMaxSpeedHz);
        SetBool(s, L"neg averaging", t.negAveraging != 0);
        SetInt(s, L"settling prolongation", static_cast<int>(e.settlingProlongation));
        std::string speed;
        if (e.speedSource) {
            Json::Value value;
            k2210::write_speed_source_json(value, e.speedSource.get());
            k2210::json_to_text(value, speed);
        }
        SetStringUtf8(s, L"speed source", speed.c_str());
        SetBool(s, L"save stream speed", e.saveStreamSpeed != 0);
        SetInt(s, L"route trig mode", e.routeTrigMode);
        SetInt(s, L"mpx interval [seconds]", e.mpxInterval);
        SetInt(s, L"wait trig timeout [seconds]", static_cast<int>(e.waitTrigTimeout));
        SetInt(s, L"mpx wait trig timeout [seconds]", static_cast<int>(e.mpxWaitTrigTimeout));
        std::string diameter;
        json_text_of_unit_value(e.diameter, diameter);
        SetStringUtf8(s, L"diameter", diameter.c_str());
    }
    SaveIfWriteThrough();
}
