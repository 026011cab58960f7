// Section "globals" (display, units, options, screen layout, record name) and
// section "SPEC EVALUATION".
#include <cwchar>

#include "core/datafile/record_playback.h"
#include "core/units/unit.h"
#include "host/codepage.h"
#include "host/shared_memory.h"
#include "platform/base/logger.h"
#include "platform/base/product_identity.h"
#include "platform/format/format_settings.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/config_access.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "platform/settings/online_names.h"
#include "platform/settings/settings_secrets.h"
#include "platform/settings/setting_field.h"
#include "platform/settings/window_geometry.h"

namespace {

constexpr wchar_t kGlobals[] = L"globals";
constexpr wchar_t kSpecEvaluation[] = L"SPEC EVALUATION";
constexpr std::size_t kUpdatePathMax = 259;
// The name of the record board in use, "live" without one.
constexpr wchar_t kRecordKey[] = L"record";
constexpr wchar_t kLiveRecord[] = L"live";
// The layout style and side of the buttons, read with the layout texts and
// written on their own.
constexpr wchar_t kStyleKey[] = L"facelift";
constexpr wchar_t kRightButtonsKey[] = L"use right buttons";

// The layout texts of the screen geometry, in its order.
constexpr const wchar_t* kLayoutKeys[ScreenGeometry::kLayoutTexts] = {
    L"screen x",           L"screen y",           L"screen width",          L"screen height",
    L"side buttons tops",  L"bottom buttons lefts", L"side buttons height", L"bottom buttons width",
    L"bottom buttons height", L"left buttons width", L"right buttons width", L"keyboard pen width",
    L"keyboard x",         L"keyboard y",         L"splited keyboard y",    L"rec preview height",
};
constexpr int kScreenX = 0;
constexpr int kScreenY = 1;
constexpr int kRecPreviewHeight = 15;

bool is_frequency_unit(std::int32_t id) {
    return id >= 0 && id < k2210::kUnitCount && k2210::get_unit_info(id).id == id &&
           k2210::get_unit_info(id).quantity == k2210::QuantityFrequency;
}

// The formatters read their settings from the instrument globals at every
// call: a change in memory shows in the next text, whoever made it.
int read_display_setting(format_settings::Setting s) {
    using S = format_settings::Setting;
    const InstrumentGlobals& g = instrument_globals();
    switch (s) {
    case S::DateFormat: return g.dateFormat;
    case S::PrecisionGraph: return g.precisionGraph;
    case S::PrecisionStatus: return g.precisionStatus;
    case S::PrecisionParams: return g.precisionParams;
    case S::SmallNumVisible: return g.smallNumVisible ? 1 : 0;
    case S::ModulOffset: return g.modulOffset;
    case S::UnitsType: return g.unitsType;
    case S::PhaseRange: return g.phaseRange;
    case S::FrequencyUnit: return g.frequencyUnit;
    case S::SpeedUnit: return g.speedUnit;
    case S::VirtualUseWindow: return g.virtualUseWindow ? 1 : 0;
    }
    return 0;
}

void write_display_setting(format_settings::Setting s, int value) {
    using S = format_settings::Setting;
    InstrumentGlobals& g = instrument_globals();
    switch (s) {
    case S::DateFormat: g.dateFormat = value; break;
    case S::PrecisionGraph: g.precisionGraph = value; break;
    case S::PrecisionStatus: g.precisionStatus = value; break;
    case S::PrecisionParams: g.precisionParams = value; break;
    case S::SmallNumVisible: g.smallNumVisible = value != 0; break;
    case S::ModulOffset: g.modulOffset = static_cast<std::uint8_t>(value); break;
    case S::UnitsType: g.unitsType = value; break;
    case S::PhaseRange: g.phaseRange = value; break;
    case S::FrequencyUnit: g.frequencyUnit = value; break;
    case S::SpeedUnit: g.speedUnit = value; break;
    case S::VirtualUseWindow: g.virtualUseWindow = value != 0; break;
    }
}

constexpr format_settings::Source kGlobalsForFormatters{&read_display_setting, &write_display_setting};

using G = InstrumentGlobals;
using K = SettingKind;

// [globals]: display, units and options, read by LoadGlobals and written by
// SaveGlobals.
constexpr SettingField<InstrumentGlobals> kDisplayFields[] = {
    setting<&G::minimalCoherence>(L"minimal coherence", K::Double),
    setting<&G::unitsType>(L"units type", K::Int),
    setting<&G::cascadeSpectra>(L"cascade spectra", K::Int),
    setting<&G::language>(L"language", K::Text),
    setting<&G::dateFormat>(L"date format", K::Int),
    setting<&G::dcHibernateTimeoutMin>(L"dc hibernate timeout [min]", K::Int),
    setting<&G::speedUnit>(L"speed unit", K::Int),
    setting<&G::frequencyUnit>(L"frequency unit", K::Int),
    setting<&G::utilityFreq>(L"utility freq", K::Double),
    setting<&G::phaseRange>(L"phase range", K::Enum, 2),
    setting<&G::dbRefs>(L"dB refs", K::Text),

    setting<&G::showCursorValues>(L"show cursor values", K::OnOff),
    setting<&G::alignGraphs>(L"align graphs", K::OnOff),
    setting<&G::graphGrid>(L"graph grid", K::OnOff),
    setting<&G::colorScheme>(L"color scheme", K::Enum, 3),
    setting<&G::buttonTextColor>(L"button text color", K::Color),
    setting<&G::colorSchemeName>(L"color scheme name", K::Text),
    setting<&G::cursorType>(L"cursor type", K::Enum, 2),

    setting<&G::routeGraphVisibility>(L"route graph visibility", K::OnOff),
    setting<&G::smallNumVisible>(L"small num visible", K::OnOff),
    setting<&G::routeSave>(L"route save", K::OnOff),
    setting<&G::routeForward>(L"route forward", K::OnOff),
    setting<&G::checkRouteSettings>(L"check route settings", K::OnOff),
    setting<&G::checkOffRouteSettings>(L"check off route settings", K::OnOff),
    setting<&G::stopIfIcpError>(L"stop if icp error", K::OnOff),

    setting<&G::recPlaySpeed>(L"rec play speed", K::Enum, 2),
    setting<&G::recPlayStart>(L"rec play start", K::Enum, 4),
    setting<&G::wavEncoding>(L"wav encoding", K::Enum, 2),
    setting<&G::turnOffDisplayMinutes>(L"turn off display after [minutes]", K::Int),
    setting<&G::anglesCounting>(L"angles counting", K::OnOff),
    setting<&G::enableTouchscreen>(L"enable touchscreen", K::OnOff),
    setting<&G::extUsbDefSetup>(L"ext usb def setup", K::Int),
};

// [globals]: the CSV export, read by LoadGlobals but written by SaveOptions.
constexpr SettingField<InstrumentGlobals> kCsvFields[] = {
    setting<&G::csvExtension>(L"csv extension", K::Text),
    setting<&G::csvTrendFiles>(L"csv trend files", K::OnOff),
    setting<&G::csvInViewUnit>(L"csv in view unit", K::OnOff),
};

// [globals]: the options of LoadOptions and SaveOptions.
constexpr SettingField<InstrumentGlobals> kOptionFields[] = {
    setting<&G::dummy>(L"dummy", K::OnOff),
    setting<&G::modulOffset>(L"modul offset", K::Byte),
    setting<&G::askSaveData>(L"ask save data", K::OnOff),
    setting<&G::bandLines>(L"band lines", K::Int),
    setting<&G::bandHz>(L"band hz", K::Double),
    setting<&G::alwaysAllChannels>(L"always all channels", K::OnOff),
    setting<&G::exitButton>(L"exit button", K::OnOff),
    setting<&G::precisionGraph>(L"precision graph", K::Int),
    setting<&G::precisionStatus>(L"precision status", K::Int),
    setting<&G::precisionParams>(L"precision params", K::Int),
    setting<&G::phaseStabilityCoef>(L"phase stability coef", K::Double),
    setting<&G::minimumStaticHeight>(L"minimum static height", K::Int),
    setting<&G::minimumDynamicHeight>(L"minimum dynamic height", K::Int),
    setting<&G::showCursor>(L"show cursor", K::OnOff),
    setting<&G::updatePath>(L"update path", K::Text),
    setting<&G::obsoleteProjectSpace>(L"obsolete project space", K::Int),
    setting<&G::obsoleteProjectDays>(L"obsolete project days", K::Int),
    setting<&G::maxUpdateFiles>(L"max update files", K::Int),
    setting<&G::useFlash>(L"use flash", K::OnOff),
    setting<&G::tryExternalFlash>(L"try external flash", K::OnOff),
    setting<&G::exportQuestion>(L"export question", K::OnOff),
    setting<&G::minimalMeasCountDownGraph>(L"minimal meas count down graph", K::Int),
    setting<&G::minimalMeasCountDownGlobal>(L"minimal meas count down global", K::Int),
    setting<&G::minimalSensorAnglesDifference>(L"minimal sensor angles difference (sinus)", K::Double),
    setting<&G::zeroEnvLines>(L"zero env lines", K::Int),
    setting<&G::remeasuring>(L"remeasuring", K::OnOff),
    setting<&G::virtualUseWindow>(L"virtual use window", K::OnOff),
    setting<&G::virtualUseStandardBmp>(L"virtual use standard bmp", K::OnOff),
    setting<&G::virtualTitle>(L"virtual title", K::Text),
    setting<&G::fastMultipleChannels>(L"fast multiple channels", K::OnOff),
    setting<&G::enableSpeedCheck>(L"enable speed check", K::OnOff),
    setting<&G::enableChangeSpeed>(L"enable change speed", K::OnOff),
    setting<&G::txtExport>(L"txt export", K::OnOff),
    setting<&G::floatingAvg>(L"floating avg", K::OnOff),
    setting<&G::open>(L"open", K::Text),
    setting<&G::pascalRef>(L"pascal ref", K::Double),
    setting<&G::screenshotOnBattery>(L"screenshot on battery", K::Int),
    setting<&G::currentTimeInRecords>(L"current time in records", K::OnOff).LoadOnly(),
    setting<&G::saveIcpValues>(L"save icp values", K::OnOff).LoadOnly(),
    // Start-up reads it to size the board table; it is set by hand and never written.
    setting<&G::numHwBoards>(L"num hw boards", K::Int).LoadOnly(),
};

// [SPEC EVALUATION], with the options.
constexpr SettingField<InstrumentGlobals> kSpecEvaluationFields[] = {
    setting<&G::peakSchema>(L"peak schema", K::Int),
    setting<&G::numHarms>(L"num harms", K::Int),
    setting<&G::speedDetectionTolerancePct>(L"speed detection tolerance [%]", K::Int),
    setting<&G::speedDetectionToleranceHz>(L"speed detection tolerance [Hz]", K::Double),
    setting<&G::faultMinSpeedHarmToTotalCoef>(L"fault min speed harm to total coef", K::Double),
    setting<&G::unbalMaxHarmToSpeedCoef>(L"unbal max harm to speed coef", K::Double),
    setting<&G::misalParallelMinSpeed2ToSpeedCoef>(L"misal paralel min speed2 to speed coef", K::Double),
    setting<&G::bearMedianMaskHalfSizeHz>(L"bear median mask half size [Hz]", K::Double),
};

}  // namespace

void install_formatter_settings() { format_settings::set_source(&kGlobalsForFormatters); }

void AppSettings::LoadGlobals(bool reset) {
    InstrumentGlobals& g = instrument_globals();
    const InstrumentGlobals d = reset ? InstrumentGlobals() : g;
    load_settings(Cfg(), kGlobals, kDisplayFields, g, d);
    load_settings(Cfg(), kGlobals, kCsvFields, g, d);

    ApplyDbRefs(g.dbRefs);
    if (g.cascadeSpectra < 0) g.cascadeSpectra = 32;
    if (!is_frequency_unit(g.frequencyUnit)) g.frequencyUnit = 13;
    if (!is_frequency_unit(g.speedUnit)) g.speedUnit = 13;
}

bool AppSettings::SetBrand(std::uint8_t brand) {
    if (!instrument().SetBrand(brand)) return false;
    instrument_globals().anglesCounting = instrument().IsOemBrand();
    SaveGlobals();
    return true;
}

void AppSettings::SaveGlobals() {
    ApplyToConsumers();
    if (!HasFile()) return;
    save_settings(Cfg(), kGlobals, kDisplayFields, instrument_globals());
    SaveIfWriteThrough();
}

void AppSettings::LoadOptions(bool reset) {
    InstrumentGlobals& g = instrument_globals();
    const InstrumentGlobals d = reset ? InstrumentGlobals() : g;
    load_settings(Cfg(), kGlobals, kOptionFields, g, d);
    load_settings(Cfg(), kSpecEvaluation, kSpecEvaluationFields, g, d);
    if (engine_build()) {
        g.alwaysDisableWd = GetBool(names::online::kOnlineSection, names::online::kAlwaysDisableWd, d.alwaysDisableWd);
        // Other processes of that group read the station's shared blocks.
        const std::wstring group = GetString(names::online::kStationSection, names::online::kSharedMemoryGroup, L"");
        if (!host::set_shared_object_group(host::to_utf8(group))) {
            host::set_shared_object_gid(-1);
            main_log().Log(0, L"Shared memory group %s not found: blocks for the owner only", CString(group.c_str()));
        }
    }

    // Always over the value in memory, whatever the mode; never written.
    g.enableNodra = GetString(kGlobals, L"enable nodra", g.enableNodra);
    g.SetNodraDiscoveryPort(GetInt(kGlobals, L"nodra discovery port", g.nodraDiscoveryPort));
    g.nodraHotspotInterface = GetString(kGlobals, L"nodra hotspot interface", g.nodraHotspotInterface);
    g.nodraHotspotCommand = GetString(kGlobals, L"nodra hotspot command", g.nodraHotspotCommand);
    g.SetNodraPassword(GetString(kGlobals, settings_secrets::kNodraPasswordKey, g.nodraPassword));

    if (g.updatePath.size() > kUpdatePathMax) g.updatePath.resize(kUpdatePathMax);
    if (g.obsoleteProjectSpace < 10) g.obsoleteProjectSpace = 10;
    if (g.obsoleteProjectSpace > 90) g.obsoleteProjectSpace = 90;
    if (g.obsoleteProjectDays < 5) g.obsoleteProjectDays = 5;
    // The file may hold any number; every formatted value would carry that many digits.
    g.precisionGraph = format_settings::clamp_precision(g.precisionGraph);
    g.precisionStatus = format_settings::clamp_precision(g.precisionStatus);
    g.precisionParams = format_settings::clamp_precision(g.precisionParams);
}

void AppSettings::SaveOptions() {
    ApplyToConsumers();
    if (!HasFile()) return;
    const InstrumentGlobals& g = instrument_globals();
    save_settings(Cfg(), kGlobals, kOptionFields, g);
    save_settings(Cfg(), kGlobals, kCsvFields, g);
    SaveLayout();
    save_settings(Cfg(), kSpecEvaluation, kSpecEvaluationFields, g);
    if (engine_build()) SetBool(names::online::kOnlineSection, names::online::kAlwaysDisableWd, g.alwaysDisableWd);
    SaveIfWriteThrough();
}

void AppSettings::LoadLayout(const std::shared_ptr<Tools::Config>& config) {
    if (!config) return;
    ScreenGeometry& geo = settings_records().screen;
    config->SetSection(kGlobals);
    int style = -1;
    bool right = false;
    config->Read(kStyleKey, style);
    config->Read(kRightButtonsKey, right);
    for (int i = 0; i < ScreenGeometry::kLayoutTexts; ++i) config->GetString(kLayoutKeys[i], geo.texts[i]);
    // Without a style the interactive program uses 2, the engine build 1.
    geo.SetStyle(style == -1 ? (engine_build() ? 1 : 2) : style, right);
    // The stored place is the window's until the window moves: a save by a run that never showed
    // the window (the headless one), or one before the window closes, must not write 0 over it.
    const WindowGeometry& parsed = window_geometry();
    if (!geo.texts[ScreenGeometry::kScreenX].empty()) geo.windowLeft = parsed.x;
    if (!geo.texts[ScreenGeometry::kScreenY].empty()) geo.windowTop = parsed.y;
}

void AppSettings::InitLayout() {
    Cfg();
    LoadLayout(config_);
    SaveLayout();
}

void AppSettings::SaveLayout() {
    if (!HasFile()) return;
    const ScreenGeometry& geo = settings_records().screen;
    Tools::Config& c = Cfg();
    c.SetSection(kGlobals);
    c.Write(kLayoutKeys[kScreenX], static_cast<int>(geo.windowLeft));
    c.Write(kLayoutKeys[kScreenY], static_cast<int>(geo.windowTop));
    for (int i = kScreenY + 1; i < kRecPreviewHeight; ++i) c.SetString(kLayoutKeys[i], geo.texts[i]);
}

void AppSettings::SaveLayoutStyle(std::int32_t style, bool rightButtons) {
    if (!HasFile()) return;
    Tools::Config& c = Cfg();
    c.SetSection(kGlobals);
    c.Write(kStyleKey, static_cast<int>(style));
    c.SetBool(kRightButtonsKey, rightButtons);
    // Kept on disk at once: the restart it waits for may be refused and the program end otherwise.
    SaveIfWriteThrough();
}

void AppSettings::LoadRecordName() {
    instrument_globals().recordName = GetString(kGlobals, kRecordKey, kLiveRecord);
}

void AppSettings::SaveSignalSource() {
    if (!HasFile()) return;
    const Instrument& table = instrument();
    // The start-up reader opens a record or WAV source for every board from any one section:
    // a board without a file of its own must not name an empty record (that drops the source).
    std::int32_t sharedType = -1;
    std::wstring sharedName;
    for (const BoardEntry& e : table.boards) {
        if (e.type == BoardEntry::kRecord && e.recordReader && !e.recordName.empty()) {
            sharedType = BoardEntry::kRecord;
            sharedName = e.recordName;
            break;
        }
        if (e.type == BoardEntry::kWav && e.wavFile) {
            sharedType = BoardEntry::kWav;
            sharedName = e.wavFile->PlaybackName();
            break;
        }
    }
    for (int f = 0; f < table.boardCount && f < static_cast<int>(table.boards.size()); ++f) {
        const BoardEntry& e = table.boards[static_cast<std::size_t>(f)];
        wchar_t section[32];
        std::swprintf(section, 32, L"SIGNAL SOURCE %d", f);
        std::int32_t type = e.type;
        std::wstring name = e.name;
        if (sharedType >= 0) {
            type = sharedType;
            name = sharedName;
        } else if (e.type == BoardEntry::kRecord || e.type == BoardEntry::kWav) {
            // A playback board without its file plays nothing: live at the next start.
            type = BoardEntry::kHardware;
            name.clear();
        }
        SetInt(section, L"type", type);
        SetString(section, L"name", name);
        SetInt(section, L"id", e.deviceId);
    }
    SaveRecordName();
}

void AppSettings::SaveRecordName() {
    if (!HasFile()) return;
    const Instrument& table = instrument();
    InstrumentGlobals& g = instrument_globals();
    g.recordName = table.HasRecordBoard() ? table.FirstRecordBoardName() : std::wstring(kLiveRecord);
    SetString(kGlobals, kRecordKey, g.recordName);
    SaveIfWriteThrough();
}
