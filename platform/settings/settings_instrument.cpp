// Sections "INSTRUMENT", "LOG", "MACHINE SETTINGS<n>", "SPEC SETTINGS",
// "SHORTCUTS", "RUNUP GLOBALS", "PHASE SHIFT FREQUENCIES", "LONG TERM AVG"
// and "BATTERY LEVELS".
#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/base/logger.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/config_access.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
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

}  // namespace

void AppSettings::LoadInstrument() {
    InstrumentIoSettings& io = settings_records().instrumentIo;
    io.dcInputInMa = GetBool(kInstrument, L"dc input in mA", io.dcInputInMa);
    io.dcInputResistorOhm = GetDouble(kInstrument, L"dc input resistor[ohm]", io.dcInputResistorOhm);
}

void AppSettings::SaveInstrument() {
    if (!HasFile()) return;
    const InstrumentIoSettings& io = settings_records().instrumentIo;
    SetBool(kInstrument, L"dc input in mA", io.dcInputInMa);
    SetDouble(kInstrument, L"dc input resistor[ohm]", io.dcInputResistorOhm);
    SaveIfWriteThrough();
}

void AppSettings::LoadLogSettings() {
    const std::wstring s = kLogSettingsSection;
    int level = 0;
    const bool present = parse_int_text(GetString(s, kLogLevelKey), level);
    apply_log_level_setting(present ? std::optional<int>(level) : std::nullopt);

    LogSettings& l = settings_records().log;
    l.useSendingLogs = GetBool(s, L"use sending logs", l.useSendingLogs);
    l.logDataHeads = GetBool(s, L"log data heads", l.logDataHeads);
    l.logData = GetBool(s, L"log data", l.logData);
    l.logOpcSaves = GetBool(s, L"log opc saves", l.logOpcSaves);
    l.logDensity = GetBool(s, L"log density", l.logDensity);
    l.logLoops = GetBool(s, L"log loops", l.logLoops);
    l.logLoopsFiles = GetInt(s, L"log loops files", l.logLoopsFiles);
    l.logLoopsLines = GetInt(s, L"log loops lines", l.logLoopsLines);
    l.logAlive = GetBool(s, L"log alive", l.logAlive);
}

void AppSettings::SaveLogSettings() {
    if (!HasFile()) return;
    const std::wstring s = kLogSettingsSection;
    SetInt(s, kLogLevelKey, main_log().GetLevel());
    const LogSettings& l = settings_records().log;
    SetBool(s, L"use sending logs", l.useSendingLogs);
    SetBool(s, L"log data heads", l.logDataHeads);
    SetBool(s, L"log data", l.logData);
    SetBool(s, L"log opc saves", l.logOpcSaves);
    SetBool(s, L"log loops", l.logLoops);
    SetInt(s, L"log loops files", l.logLoopsFiles);
    SetInt(s, L"log loops lines", l.logLoopsLines);
    SetBool(s, L"log alive", l.logAlive);
    SaveIfWriteThrough();
}

void AppSettings::LoadMachineSettings(bool reset) {
    Instrument& table = instrument();
    const unsigned count = static_cast<unsigned>(std::min(255, table.boardCount * table.acChannelsPerBoard));
    const MachineSettings def;
    for (unsigned i = 0; i < count; ++i) {
        const std::wstring section = numbered_section(kMachineSettings, static_cast<int>(i) + 1);
        const MachineSettings* current = table.GetMachineSettings(i);
        MachineSettings record = reset || !current ? def : *current;
        record.flagA = static_cast<std::uint8_t>(GetEnum(section, L"group", def.flagA, 5));
        record.flagB = static_cast<std::uint8_t>(GetEnum(section, L"foundation", def.flagB, 2));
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
        SetInt(section, L"group", record->flagA);
        SetInt(section, L"foundation", record->flagB);
    }
    SaveIfWriteThrough();
}

void AppSettings::LoadSpecSettings(bool reset) {
    Tools::Config& c = Cfg();
    c.SetSection(kSpecSettings);
    c.LoadParams(instrument_globals().graphProperties.Params(), reset);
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
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::wstring key = std::to_wstring(i + 1);
        list[i] = static_cast<std::int32_t>(c.GetClampedUInt(kShortcuts, key, static_cast<UINT>(list[i])));
    }
}

void AppSettings::SaveMenuShortcuts() {
    if (!HasFile()) return;
    const std::vector<std::int32_t>& list = instrument_globals().shortcuts;
    Tools::Config& c = Cfg();
    c.SetSection(kShortcuts);
    for (std::size_t i = 0; i < list.size(); ++i) c.Write(std::to_wstring(i + 1), static_cast<int>(list[i]));
    SaveIfWriteThrough();
}

void AppSettings::LoadRunupGlobals(bool reset) {
    RunupGlobals& r = settings_records().runup;
    if (reset) {
        const std::int32_t keep = r.maxReadings;
        r = RunupGlobals{};
        r.maxReadings = keep;
    }
    const std::wstring s = kRunupGlobals;
    r.maxMemorySize = GetInt(s, L"max memory size", r.maxMemorySize);
    r.timeUnit = GetEnum(s, L"time unit", r.timeUnit, 3);
    r.length = GetInt(s, L"length", r.length);
    r.trendAxe = GetEnum(s, L"trend axe", r.trendAxe, 2);
    r.onlineTrendMinutes = GetInt(s, L"online trend minutes", r.onlineTrendMinutes);
    r.maxReadings = GetInt(s, L"max readings", r.maxReadings);
}

void AppSettings::SaveRunupGlobals() {
    if (!HasFile()) return;
    const RunupGlobals& r = settings_records().runup;
    const std::wstring s = kRunupGlobals;
    SetInt(s, L"max memory size", r.maxMemorySize);
    SetInt(s, L"time unit", r.timeUnit);
    SetInt(s, L"length", r.length);
    SetInt(s, L"trend axe", r.trendAxe);
    SetInt(s, L"online trend minutes", r.onlineTrendMinutes);
    SetInt(s, L"max readings", r.maxReadings);
    SaveIfWriteThrough();
}

void AppSettings::LoadPhaseShiftFrequencies() {
    if (!IsMainFile()) return;
    std::vector<double>& list = instrument().phaseShiftFrequencies;
    list.clear();
    for (std::size_t k = 1; k <= Instrument::kPhaseShiftCapacity; ++k) {
        const double v = GetDouble(kPhaseShift, std::to_wstring(k), 0.0);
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
    for (std::size_t k = 0; k < list.size(); ++k) SetDouble(kPhaseShift, std::to_wstring(k + 1), list[k]);
    SaveIfWriteThrough();
}

void AppSettings::LoadLongTermAvg() {
    LongTermAvgSettings& l = settings_records().longTermAvg;
    Tools::Config& c = Cfg();
    c.SetSection(kLongTermAvg);
    c.Read(L"report", l.report);
    c.Read(L"create trend", l.createTrend);
    for (int i = 0; i < 4; ++i) {
        UINT v = l.intervalSec[i];
        c.Read(L"interval" + std::to_wstring(i + 1) + L" [sec]", v);
        l.intervalSec[i] = v;
    }
}

void BatteryLevels::Load() {
    const std::shared_ptr<Tools::Config> config = app_settings().GetConfig();
    if (!config) return;
    BatteryLevels& b = settings_records().battery;
    config->SetSection(kBatteryLevels);
    config->GetString(L"critical", b.critical);
    config->GetString(L"shutdown", b.shutdown);
    config->SetString(L"critical", b.critical);
    config->SetString(L"shutdown", b.shutdown);
}
