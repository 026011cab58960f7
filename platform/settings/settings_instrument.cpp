// Sections "INSTRUMENT", "LOG", "MACHINE SETTINGS<n>", "SPEC SETTINGS",
// "SHORTCUTS", "RUNUP GLOBALS", "PHASE SHIFT FREQUENCIES", "LONG TERM AVG"
// and "BATTERY LEVELS".
#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/base/logger.h"
#include "platform/format/format_settings.h"
#include "platform/base/bounded_log.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/config_access.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/setting_field.h"
#include "platform/settings/settings_sections.h"

namespace {

constexpr wchar_t kInstrument[] = L"INSTRUMENT";
constexpr wchar_t kMachineSettings[] = L"MACHINE SETTINGS";
constexpr wchar_t kSpecSettings[] = L"SPEC SETTINGS";
constexpr wchar_t kShortcuts[] = L"SHORTCUTS";
constexpr wchar_t kRunupGlobals[] = L"RUNUP GLOBALS";
constexpr wchar_t kPhaseShift[] = L"PHASE SHIFT FREQUENCIES";
constexpr wchar_t kLongTermAvg[] = L"LONG TERM AVG";
constexpr wchar_t kBatteryLevels[] = L"BATTERY LEVELS";

using K = SettingKind;

constexpr SettingField<InstrumentIoSettings> kInstrumentFields[] = {
    setting<&InstrumentIoSettings::dcInputInMa>(L"dc input in mA", K::OnOff),
    setting<&InstrumentIoSettings::dcInputResistorOhm>(L"dc input resistor[ohm]", K::Double),
    setting<&InstrumentIoSettings::flashAccessCode>(L"flash access code", K::Text).LoadOnly(),
};

// [LOG] besides the logger's level, which the logger reads itself.
constexpr SettingField<LogSettings> kLogFields[] = {
    setting<&LogSettings::useSendingLogs>(L"use sending logs", K::OnOff),
    setting<&LogSettings::logDataHeads>(L"log data heads", K::OnOff),
    setting<&LogSettings::logData>(L"log data", K::OnOff),
    setting<&LogSettings::logOpcSaves>(L"log opc saves", K::OnOff),
    setting<&LogSettings::logDensity>(L"log density", K::OnOff).LoadOnly(),
    setting<&LogSettings::logLoops>(L"log loops", K::OnOff),
    setting<&LogSettings::logLoopsFiles>(L"log loops files", K::Int),
    setting<&LogSettings::logLoopsLines>(L"log loops lines", K::Int),
    setting<&LogSettings::logAlive>(L"log alive", K::OnOff),
};

// The ISO machine group and foundation of a channel.
constexpr SettingField<MachineSettings> kMachineFields[] = {
    setting<&MachineSettings::flagA>(L"group", K::Enum, 5),
    setting<&MachineSettings::flagB>(L"foundation", K::Enum, 2),
};

constexpr SettingField<RunupGlobals> kRunupFields[] = {
    setting<&RunupGlobals::maxMemorySize>(L"max memory size", K::Int),
    setting<&RunupGlobals::timeUnit>(L"time unit", K::Enum, 3),
    setting<&RunupGlobals::length>(L"length", K::Int),
    setting<&RunupGlobals::trendAxe>(L"trend axe", K::Enum, 2),
    setting<&RunupGlobals::onlineTrendMinutes>(L"online trend minutes", K::Int),
    setting<&RunupGlobals::maxReadings>(L"max readings", K::Int),
};

// Read only: the section is set by hand.
constexpr SettingField<LongTermAvgSettings> kLongTermAvgFields[] = {
    setting<&LongTermAvgSettings::report>(L"report", K::Int),
    setting<&LongTermAvgSettings::createTrend>(L"create trend", K::OnOff),
    setting<&LongTermAvgSettings::intervalSec>(L"interval1 [sec]", K::UInt).At(0),
    setting<&LongTermAvgSettings::intervalSec>(L"interval2 [sec]", K::UInt).At(1),
    setting<&LongTermAvgSettings::intervalSec>(L"interval3 [sec]", K::UInt).At(2),
    setting<&LongTermAvgSettings::intervalSec>(L"interval4 [sec]", K::UInt).At(3),
};

constexpr SettingField<BatteryLevels> kBatteryFields[] = {
    setting<&BatteryLevels::critical>(L"critical", K::Text),
    setting<&BatteryLevels::shutdown>(L"shutdown", K::Text),
};

// The keys of a numbered list: "1", "2" ...
std::wstring list_key(std::size_t index) { return std::to_wstring(index + 1); }

}  // namespace

void AppSettings::LoadInstrument() {
    InstrumentIoSettings& io = settings_records().instrumentIo;
    load_settings(Cfg(), kInstrument, kInstrumentFields, io, io);
    format_settings::set_dc_input_in_ma(io.dcInputInMa);
}

void AppSettings::SaveInstrument() {
    if (!HasFile()) return;
    save_settings(Cfg(), kInstrument, kInstrumentFields, settings_records().instrumentIo);
    SaveIfWriteThrough();
}

void AppSettings::LoadLogSettings() {
    const std::wstring s = kLogSettingsSection;
    int level = 0;
    const bool present = parse_int_text(GetString(s, kLogLevelKey), level);
    apply_log_level_setting(present ? std::optional<int>(level) : std::nullopt);

    LogSettings& l = settings_records().log;
    load_settings(Cfg(), s, kLogFields, l, l);
    set_sending_logs(l.useSendingLogs);
}

void AppSettings::SaveLogSettings() {
    if (!HasFile()) return;
    const std::wstring s = kLogSettingsSection;
    SetInt(s, kLogLevelKey, main_log().GetLevel());
    save_settings(Cfg(), s, kLogFields, settings_records().log);
    SaveIfWriteThrough();
}

void AppSettings::LoadMachineSettings(bool reset) {
    Instrument& table = instrument();
    const unsigned count = static_cast<unsigned>(std::min(255, table.boardCount * table.acChannelsPerBoard));
    // A missing key gives the factory value, whatever the mode.
    const MachineSettings def;
    for (unsigned i = 0; i < count; ++i) {
        const std::wstring section = numbered_section(kMachineSettings, static_cast<int>(i) + 1);
        const MachineSettings* current = table.GetMachineSettings(i);
        MachineSettings record = reset || !current ? def : *current;
        load_settings(Cfg(), section, kMachineFields, record, def);
        table.SetMachineSettings(i, &record);
    }
}

void AppSettings::SaveMachineSettings() {
    if (!HasFile()) return;
    const Instrument& table = instrument();
    const unsigned count = static_cast<unsigned>(std::min(255, table.boardCount * table.acChannelsPerBoard));
    for (unsigned i = 0; i < count; ++i) {
        const MachineSettings* record = table.GetMachineSettings(i);
        if (!record) continue;
        const std::wstring section = numbered_section(kMachineSettings, static_cast<int>(i) + 1);
        save_settings(Cfg(), section, kMachineFields, *record);
    }
    SaveIfWriteThrough();
}

void AppSettings::LoadSpecSettings(bool reset) {
    Tools::Config& c = Cfg();
    c.SetSection(kSpecSettings);
    c.LoadParams(instrument_globals().graphProperties.Params(), reset);
    format_settings::set_default_detector(instrument_globals().graphProperties.detectType);
}

void AppSettings::SaveSpecSettings() {
    if (!HasFile()) return;
    Tools::Config& c = Cfg();
    c.SetSection(kSpecSettings);
    c.SaveParams(instrument_globals().graphProperties.Params());
    SaveIfWriteThrough();
}

void AppSettings::LoadMenuShortcuts(bool reset) {
    std::vector<std::int32_t>& list = instrument_globals().shortcuts;
    if (reset) list = InstrumentGlobals::FactoryShortcuts();
    Tools::Config& c = Cfg();
    c.SetSection(kShortcuts);
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i] = static_cast<std::int32_t>(c.GetClampedUInt(kShortcuts, list_key(i), static_cast<UINT>(list[i])));
}

void AppSettings::SaveMenuShortcuts() {
    if (!HasFile()) return;
    const std::vector<std::int32_t>& list = instrument_globals().shortcuts;
    Tools::Config& c = Cfg();
    c.SetSection(kShortcuts);
    for (std::size_t i = 0; i < list.size(); ++i) c.Write(list_key(i), static_cast<int>(list[i]));
    SaveIfWriteThrough();
}

void AppSettings::LoadRunupGlobals(bool reset) {
    RunupGlobals& r = settings_records().runup;
    if (reset) {
        const std::int32_t keep = r.maxReadings;
        r = RunupGlobals{};
        r.maxReadings = keep;
    }
    load_settings(Cfg(), kRunupGlobals, kRunupFields, r, r);
}

void AppSettings::SaveRunupGlobals() {
    if (!HasFile()) return;
    save_settings(Cfg(), kRunupGlobals, kRunupFields, settings_records().runup);
    SaveIfWriteThrough();
}

void AppSettings::LoadPhaseShiftFrequencies() {
    if (!IsMainFile()) return;
    std::vector<double>& list = instrument().phaseShiftFrequencies;
    list.clear();
    for (std::size_t k = 1; k <= Instrument::kPhaseShiftCapacity; ++k) {
        const double v = GetDouble(kPhaseShift, list_key(k - 1), 0.0);
        if (v == 0.0) continue;
        const auto it = std::find(list.begin(), list.end(), v);
        if (it != list.end()) {
            list.erase(it);
        } else if (list.size() >= Instrument::kPhaseShiftCapacity) {
            list.erase(list.begin());
        }
        list.push_back(v);
    }
}

void AppSettings::SavePhaseShiftFrequencies() {
    if (!HasFile() || !IsMainFile()) return;
    const std::vector<double>& list = instrument().phaseShiftFrequencies;
    // Every key but "1" to count goes; the kept ones are overwritten, so an
    // unchanged list leaves the file unchanged.
    std::vector<std::wstring> stale;
    for (const auto& [name, data] : Cfg().Sections()) {
        if (name != kPhaseShift) continue;
        for (const auto& entry : data.entries) {
            int n = 0;
            const bool kept = parse_int_text(entry.first, n) && n >= 1 && static_cast<std::size_t>(n) <= list.size() &&
                              entry.first == std::to_wstring(n);
            if (!kept) stale.push_back(entry.first);
        }
    }
    for (const std::wstring& key : stale) Cfg().RemoveKey(kPhaseShift, key);
    for (std::size_t k = 0; k < list.size(); ++k) SetDouble(kPhaseShift, list_key(k), list[k]);
    SaveIfWriteThrough();
}

void AppSettings::LoadLongTermAvg() {
    LongTermAvgSettings& l = settings_records().longTermAvg;
    load_settings(Cfg(), kLongTermAvg, kLongTermAvgFields, l, l);
}

void BatteryLevels::Load() {
    const std::shared_ptr<Tools::Config> config = app_settings().GetConfig();
    if (!config) return;
    BatteryLevels& b = settings_records().battery;
    load_settings(*config, kBatteryLevels, kBatteryFields, b, b);
    save_settings(*config, kBatteryLevels, kBatteryFields, b);
}
