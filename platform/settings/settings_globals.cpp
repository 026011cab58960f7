// Section "globals" (display, units, options, screen layout, record name) and
// section "SPEC EVALUATION".
#include "core/units/unit.h"
#include "platform/format/format_settings.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/config_access.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"

namespace {

constexpr wchar_t kGlobals[] = L"globals";
constexpr wchar_t kSpecEvaluation[] = L"SPEC EVALUATION";
constexpr std::size_t kUpdatePathMax = 259;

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

// The formatters read their own copies of these settings.
void hand_to_formatters(const InstrumentGlobals& g) {
    fmtset::set_date_format(g.dateFormat);
    fmtset::set_precision_graph(g.precisionGraph);
    fmtset::set_precision_status(g.precisionStatus);
    fmtset::set_precision_params(g.precisionParams);
    fmtset::set_small_num_visible(g.smallNumVisible);
}

}  // namespace

void AppSettings::LoadGlobals(bool reset) {
    InstrumentGlobals& g = instrument_globals();
    const InstrumentGlobals d = reset ? InstrumentGlobals() : g;
    const std::wstring s = kGlobals;

    g.minimalCoherence = GetDouble(s, L"minimal coherence", d.minimalCoherence);
    g.unitsType = GetInt(s, L"units type", d.unitsType);
    g.cascadeSpectra = GetInt(s, L"cascade spectra", d.cascadeSpectra);
    g.language = GetString(s, L"language", d.language);
    g.dateFormat = GetInt(s, L"date format", d.dateFormat);
    g.dcHibernateTimeoutMin = GetInt(s, L"dc hibernate timeout [min]", d.dcHibernateTimeoutMin);
    g.speedUnit = GetInt(s, L"speed unit", d.speedUnit);
    g.frequencyUnit = GetInt(s, L"frequency unit", d.frequencyUnit);
    g.utilityFreq = GetDouble(s, L"utility freq", d.utilityFreq);
    g.phaseRange = GetEnum(s, L"phase range", d.phaseRange, 2);
    g.dbRefs = GetString(s, L"dB refs", d.dbRefs);
    ApplyDbRefs(g.dbRefs);

    g.showCursorValues = GetBool(s, L"show cursor values", d.showCursorValues);
    g.alignGraphs = GetBool(s, L"align graphs", d.alignGraphs);
    g.graphGrid = GetBool(s, L"graph grid", d.graphGrid);
    g.colorScheme = GetEnum(s, L"color scheme", d.colorScheme, 3);
    g.buttonTextColor = GetColor(s, L"button text color", d.buttonTextColor);
    g.colorSchemeName = GetString(s, L"color scheme name", d.colorSchemeName);
    g.cursorType = GetEnum(s, L"cursor type", d.cursorType, 2);

    g.routeGraphVisibility = GetBool(s, L"route graph visibility", d.routeGraphVisibility);
    g.smallNumVisible = GetBool(s, L"small num visible", d.smallNumVisible);
    g.routeSave = GetBool(s, L"route save", d.routeSave);
    g.routeForward = GetBool(s, L"route forward", d.routeForward);
    g.checkRouteSettings = GetBool(s, L"check route settings", d.checkRouteSettings);
    g.checkOffRouteSettings = GetBool(s, L"check off route settings", d.checkOffRouteSettings);
    g.stopIfIcpError = GetBool(s, L"stop if icp error", d.stopIfIcpError);

    g.recPlaySpeed = GetEnum(s, L"rec play speed", d.recPlaySpeed, 2);
    g.recPlayStart = GetEnum(s, L"rec play start", d.recPlayStart, 4);
    g.wavEncoding = GetEnum(s, L"wav encoding", d.wavEncoding, 2);
    g.turnOffDisplayMinutes = GetInt(s, L"turn off display after [minutes]", d.turnOffDisplayMinutes);
    g.anglesCounting = GetBool(s, L"angles counting", d.anglesCounting);
    g.enableTouchscreen = GetBool(s, L"enable touchscreen", d.enableTouchscreen);
    g.extUsbDefSetup = GetInt(s, L"ext usb def setup", d.extUsbDefSetup);

    g.csvExtension = GetString(s, L"csv extension", d.csvExtension);
    g.csvTrendFiles = GetBool(s, L"csv trend files", d.csvTrendFiles);
    g.csvInViewUnit = GetBool(s, L"csv in view unit", d.csvInViewUnit);

    if (g.cascadeSpectra < 0) g.cascadeSpectra = 32;
    if (!is_frequency_unit(g.frequencyUnit)) g.frequencyUnit = 13;
    if (!is_frequency_unit(g.speedUnit)) g.speedUnit = 13;
    hand_to_formatters(g);
}

bool AppSettings::SetBrand(std::uint8_t brand) {
    if (!instrument().SetBrand(brand)) return false;
    SaveGlobals();
    return true;
}

void AppSettings::SaveGlobals() {
    ApplyToConsumers();
    if (!HasFile()) return;
    const InstrumentGlobals& g = instrument_globals();
    const std::wstring s = kGlobals;

    SetDouble(s, L"minimal coherence", g.minimalCoherence);
    SetInt(s, L"units type", g.unitsType);
    SetInt(s, L"cascade spectra", g.cascadeSpectra);
    SetString(s, L"language", g.language);
    SetInt(s, L"date format", g.dateFormat);
    SetInt(s, L"dc hibernate timeout [min]", g.dcHibernateTimeoutMin);
    SetInt(s, L"speed unit", g.speedUnit);
    SetInt(s, L"frequency unit", g.frequencyUnit);
    SetDouble(s, L"utility freq", g.utilityFreq);
    SetInt(s, L"phase range", g.phaseRange);
    SetString(s, L"dB refs", g.dbRefs);

    SetBool(s, L"show cursor values", g.showCursorValues);
    SetBool(s, L"align graphs", g.alignGraphs);
    SetBool(s, L"graph grid", g.graphGrid);
    SetInt(s, L"color scheme", g.colorScheme);
    SetColor(s, L"button text color", g.buttonTextColor);
    SetString(s, L"color scheme name", g.colorSchemeName);
    SetInt(s, L"cursor type", g.cursorType);

    SetBool(s, L"route graph visibility", g.routeGraphVisibility);
    SetBool(s, L"small num visible", g.smallNumVisible);
    SetBool(s, L"route save", g.routeSave);
    SetBool(s, L"route forward", g.routeForward);
    SetBool(s, L"check route settings", g.checkRouteSettings);
    SetBool(s, L"check off route settings", g.checkOffRouteSettings);
    SetBool(s, L"stop if icp error", g.stopIfIcpError);

    SetInt(s, L"rec play speed", g.recPlaySpeed);
    SetInt(s, L"rec play start", g.recPlayStart);
    SetInt(s, L"wav encoding", g.wavEncoding);
    SetInt(s, L"turn off display after [minutes]", g.turnOffDisplayMinutes);
    SetBool(s, L"angles counting", g.anglesCounting);
    SetBool(s, L"enable touchscreen", g.enableTouchscreen);
    SetInt(s, L"ext usb def setup", g.extUsbDefSetup);
    SaveIfWriteThrough();
}

void AppSettings::LoadOptions(bool reset) {
    InstrumentGlobals& g = instrument_globals();
    const InstrumentGlobals d = reset ? InstrumentGlobals() : g;
    const std::wstring s = kGlobals;

    g.dummy = GetBool(s, L"dummy", d.dummy);
    g.modulOffset = static_cast<std::uint8_t>(GetInt(s, L"modul offset", d.modulOffset) & 0xFF);
    g.askSaveData = GetBool(s, L"ask save data", d.askSaveData);
    g.bandLines = GetInt(s, L"band lines", d.bandLines);
    g.bandHz = GetDouble(s, L"band hz", d.bandHz);
    g.alwaysAllChannels = GetBool(s, L"always all channels", d.alwaysAllChannels);
    g.exitButton = GetBool(s, L"exit button", d.exitButton);
    g.precisionGraph = GetInt(s, L"precision graph", d.precisionGraph);
    g.precisionStatus = GetInt(s, L"precision status", d.precisionStatus);
    g.precisionParams = GetInt(s, L"precision params", d.precisionParams);
    g.phaseStabilityCoef = GetDouble(s, L"phase stability coef", d.phaseStabilityCoef);
    g.minimumStaticHeight = GetInt(s, L"minimum static height", d.minimumStaticHeight);
    g.minimumDynamicHeight = GetInt(s, L"minimum dynamic height", d.minimumDynamicHeight);
    g.showCursor = GetBool(s, L"show cursor", d.showCursor);
    g.updatePath = GetString(s, L"update path", d.updatePath);
    if (g.updatePath.size() > kUpdatePathMax) g.updatePath.resize(kUpdatePathMax);
    g.obsoleteProjectSpace = GetInt(s, L"obsolete project space", d.obsoleteProjectSpace);
    g.obsoleteProjectDays = GetInt(s, L"obsolete project days", d.obsoleteProjectDays);
    g.maxUpdateFiles = GetInt(s, L"max update files", d.maxUpdateFiles);
    g.useFlash = GetBool(s, L"use flash", d.useFlash);
    g.tryExternalFlash = GetBool(s, L"try external flash", d.tryExternalFlash);
    g.exportQuestion = GetBool(s, L"export question", d.exportQuestion);
    g.minimalMeasCountDownGraph = GetInt(s, L"minimal meas count down graph", d.minimalMeasCountDownGraph);
    g.minimalMeasCountDownGlobal = GetInt(s, L"minimal meas count down global", d.minimalMeasCountDownGlobal);
    g.minimalSensorAnglesDifference =
        GetDouble(s, L"minimal sensor angles difference (sinus)", d.minimalSensorAnglesDifference);
    g.zeroEnvLines = GetInt(s, L"zero env lines", d.zeroEnvLines);
    g.remeasuring = GetBool(s, L"remeasuring", d.remeasuring);
    g.virtualUseWindow = GetBool(s, L"virtual use window", d.virtualUseWindow);
    g.virtualUseStandardBmp = GetBool(s, L"virtual use standard bmp", d.virtualUseStandardBmp);
    g.virtualTitle = GetString(s, L"virtual title", d.virtualTitle);
    g.fastMultipleChannels = GetBool(s, L"fast multiple channels", d.fastMultipleChannels);
    g.enableSpeedCheck = GetBool(s, L"enable speed check", d.enableSpeedCheck);
    g.enableChangeSpeed = GetBool(s, L"enable change speed", d.enableChangeSpeed);
    g.txtExport = GetBool(s, L"txt export", d.txtExport);
    g.floatingAvg = GetBool(s, L"floating avg", d.floatingAvg);
    g.open = GetString(s, L"open", d.open);
    g.pascalRef = GetDouble(s, L"pascal ref", d.pascalRef);
    g.screenshotOnBattery = GetInt(s, L"screenshot on battery", d.screenshotOnBattery);
    g.currentTimeInRecords = GetBool(s, L"current time in records", d.currentTimeInRecords);
    g.saveIcpValues = GetBool(s, L"save icp values", d.saveIcpValues);
    // Start-up reads it to size the board table; it is set by hand and never written.
    g.numHwBoards = GetInt(s, L"num hw boards", d.numHwBoards);

    const std::wstring e = kSpecEvaluation;
    g.peakSchema = GetInt(e, L"peak schema", d.peakSchema);
    g.numHarms = GetInt(e, L"num harms", d.numHarms);
    g.speedDetectionTolerancePct = GetInt(e, L"speed detection tolerance [%]", d.speedDetectionTolerancePct);
    g.speedDetectionToleranceHz = GetDouble(e, L"speed detection tolerance [Hz]", d.speedDetectionToleranceHz);
    g.faultMinSpeedHarmToTotalCoef =
        GetDouble(e, L"fault min speed harm to total coef", d.faultMinSpeedHarmToTotalCoef);
    g.unbalMaxHarmToSpeedCoef = GetDouble(e, L"unbal max harm to speed coef", d.unbalMaxHarmToSpeedCoef);
    g.misalParalelMinSpeed2ToSpeedCoef =
        GetDouble(e, L"misal paralel min speed2 to speed coef", d.misalParalelMinSpeed2ToSpeedCoef);
    g.bearMedianMaskHalfSizeHz = GetDouble(e, L"bear median mask half size [Hz]", d.bearMedianMaskHalfSizeHz);

    // Always over the value in memory, whatever the mode.
    g.enableNodra = GetString(s, L"enable nodra", g.enableNodra);

    if (g.obsoleteProjectSpace < 10) g.obsoleteProjectSpace = 10;
    if (g.obsoleteProjectSpace > 90) g.obsoleteProjectSpace = 90;
    if (g.obsoleteProjectDays < 5) g.obsoleteProjectDays = 5;
    hand_to_formatters(g);
}

void AppSettings::SaveOptions() {
    ApplyToConsumers();
    if (!HasFile()) return;
    const InstrumentGlobals& g = instrument_globals();
    const std::wstring s = kGlobals;

    SetBool(s, L"dummy", g.dummy);
    SetInt(s, L"modul offset", g.modulOffset);
    SetBool(s, L"ask save data", g.askSaveData);
    SetInt(s, L"band lines", g.bandLines);
    SetDouble(s, L"band hz", g.bandHz);
    SetBool(s, L"always all channels", g.alwaysAllChannels);
    SetBool(s, L"exit button", g.exitButton);
    SetInt(s, L"precision graph", g.precisionGraph);
    SetInt(s, L"precision status", g.precisionStatus);
    SetInt(s, L"precision params", g.precisionParams);
    SetDouble(s, L"phase stability coef", g.phaseStabilityCoef);
    SetInt(s, L"minimum static height", g.minimumStaticHeight);
    SetInt(s, L"minimum dynamic height", g.minimumDynamicHeight);
    SetBool(s, L"show cursor", g.showCursor);
    SetString(s, L"update path", g.updatePath);
    SetInt(s, L"obsolete project space", g.obsoleteProjectSpace);
    SetInt(s, L"obsolete project days", g.obsoleteProjectDays);
    SetInt(s, L"max update files", g.maxUpdateFiles);
    SetBool(s, L"use flash", g.useFlash);
    SetBool(s, L"try external flash", g.tryExternalFlash);
    SetBool(s, L"export question", g.exportQuestion);
    SetInt(s, L"minimal meas count down graph", g.minimalMeasCountDownGraph);
    SetInt(s, L"minimal meas count down global", g.minimalMeasCountDownGlobal);
    SetDouble(s, L"minimal sensor angles difference (sinus)", g.minimalSensorAnglesDifference);
    SetInt(s, L"zero env lines", g.zeroEnvLines);
    SetBool(s, L"remeasuring", g.remeasuring);
    SetBool(s, L"virtual use window", g.virtualUseWindow);
    SetBool(s, L"virtual use standard bmp", g.virtualUseStandardBmp);
    SetString(s, L"virtual title", g.virtualTitle);
    SetBool(s, L"fast multiple channels", g.fastMultipleChannels);
    SetBool(s, L"enable speed check", g.enableSpeedCheck);
    SetBool(s, L"enable change speed", g.enableChangeSpeed);
    SetBool(s, L"txt export", g.txtExport);
    SetBool(s, L"floating avg", g.floatingAvg);
    SetString(s, L"open", g.open);
    SetDouble(s, L"pascal ref", g.pascalRef);
    SetInt(s, L"screenshot on battery", g.screenshotOnBattery);

    SetString(s, L"csv extension", g.csvExtension);
    SetBool(s, L"csv trend files", g.csvTrendFiles);
    SetBool(s, L"csv in view unit", g.csvInViewUnit);

    SaveLayout();

    const std::wstring e = kSpecEvaluation;
    SetInt(e, L"peak schema", g.peakSchema);
    SetInt(e, L"num harms", g.numHarms);
    SetInt(e, L"speed detection tolerance [%]", g.speedDetectionTolerancePct);
    SetDouble(e, L"speed detection tolerance [Hz]", g.speedDetectionToleranceHz);
    SetDouble(e, L"fault min speed harm to total coef", g.faultMinSpeedHarmToTotalCoef);
    SetDouble(e, L"unbal max harm to speed coef", g.unbalMaxHarmToSpeedCoef);
    SetDouble(e, L"misal paralel min speed2 to speed coef", g.misalParalelMinSpeed2ToSpeedCoef);
    SetDouble(e, L"bear median mask half size [Hz]", g.bearMedianMaskHalfSizeHz);
    SaveIfWriteThrough();
}

void AppSettings::LoadLayout(const std::shared_ptr<Tools::Config>& config) {
    if (!config) return;
    ScreenGeometry& geo = settings_records().screen;
    config->SetSection(kGlobals);
    int style = -1;
    bool right = false;
    config->Read(L"facelift", style);
    config->Read(L"use right buttons", right);
    for (int i = 0; i < ScreenGeometry::kLayoutTexts; ++i) config->GetString(kLayoutKeys[i], geo.texts[i]);
    geo.SetStyle(style == -1 ? 2 : style, right);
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
    c.Write(L"facelift", static_cast<int>(style));
    c.SetBool(L"use right buttons", rightButtons);
}

void AppSettings::LoadRecordName() { instrument_globals().recordName = GetString(kGlobals, L"record", L"live"); }

void AppSettings::SaveRecordName() {
    if (!HasFile()) return;
    const Instrument& table = instrument();
    InstrumentGlobals& g = instrument_globals();
    g.recordName = table.HasRecordBoard() ? table.FirstRecordBoardName() : std::wstring(L"live");
    SetString(kGlobals, L"record", g.recordName);
    SaveIfWriteThrough();
}
