#include "modules/exports/global_settings_dialog.h"

#include <cfloat>
#include <cmath>

#include "core/units/unit.h"
#include "gui/dialogs/dialog_number_helpers.h"
#include "gui/dialogs/setting_file_lists.h"
#include "gui/framework/app_messages.h"
#include "gui/framework/ui_theme.h"
#include "modules/exports/wav_encoding_text.h"
#include "platform/format/enum_text.h"
#include "platform/format/format_settings.h"
#include "platform/format/numeric_text.h"
#include "platform/format/option_text.h"
#include "platform/format/sensor_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/window_geometry.h"
#include "platform/system/devices/usb_manager.h"

namespace {

const k2210::GlobalDlgTexts& T() { return k2210::global_dlg_texts(); }

constexpr std::int32_t kHz = 13, kRpm = 14, kCpm = 24, kCps = 25;

CString on_off(bool v) { return v ? k2210::common_texts().on : k2210::common_texts().off; }
CString yes_no(bool v) { return v ? k2210::common_texts().yes : k2210::common_texts().no; }
CString unit_symbol(std::int32_t id) { return k2210::get_unit_info(id).symbol; }

bool old_style() { return window_geometry().layoutType < 2; }

}  // namespace

void CGlobalSettingsDialog::SetData(const InstrumentGlobals& settings) {
    globals_ = settings;
    languageIndex_ = dialog_numbers::list_languages(languages_, CString(globals_.language.c_str()));
}

void CGlobalSettingsDialog::LookUpFrequencyUnit() {
    const k2210::UnitInfo& row = format_settings::frequency_unit_row(globals_.frequencyUnit);
    frequencyUnitText_ = row.symbol;
    frequencyUnitFactor_ = row.factor > 0 && std::isfinite(row.factor) ? row.factor : 1.0;
}

CString CGlobalSettingsDialog::LineFrequencyText(double hertz) const {
    if (!(hertz > 0)) return T().PowerFrequencyUndef;
    CString t;
    t.Format(L"%.3f", hertz * frequencyUnitFactor_);
    t.TrimRight(L'0');
    t.TrimRight(L'.');
    t.TrimRight(L',');
    return t;
}

CString CGlobalSettingsDialog::LineFrequencyCaption() const {
    CString caption;
    caption.Format(L"%s[%s]", T().PowerFrequency.GetString(), frequencyUnitText_.GetString());
    return caption;
}

void CGlobalSettingsDialog::BuildRows() {
    LookUpFrequencyUnit();
    InstrumentGlobals& g = globals_;
    AddValueRow(T().DisplayRouteValues, on_off(g.routeGraphVisibility), kRouteValuesRow, &g.routeGraphVisibility);
    AddValueRow(T().RouteAutosave, on_off(g.routeSave), kRouteSaveRow, &g.routeSave);
    AddValueRow(T().RouteAutoforward, on_off(g.routeForward), kRouteForwardRow, &g.routeForward);
    AddValueRow(T().CheckRouteSensors, yes_no(g.checkRouteSettings), kCheckRouteSensorsRow, &g.checkRouteSettings);
    AddValueRow(T().DisplaySmallValues, on_off(g.smallNumVisible), kSmallValuesRow, &g.smallNumVisible);
    AddValueRow(T().StopIfIcpError, on_off(g.stopIfIcpError), kStopIfIcpErrorRow, &g.stopIfIcpError);
    AddValueRow(T().Units, format_units_system(&g.unitsType), kUnitsRow, &g.unitsType);
    AddValueRow(T().FreqUnit, unit_symbol(g.frequencyUnit), kFrequencyUnitRow, &g.frequencyUnit);
    AddValueRow(T().SpeedUnit, unit_symbol(g.speedUnit), kSpeedUnitRow, &g.speedUnit);
    AddValueRow(LineFrequencyCaption(), LineFrequencyText(g.utilityFreq), kLineFrequencyRow, &g.utilityFreq);
    AddValueRow(T().PhaseRange, format_phase_range(&g.phaseRange), kPhaseRangeRow, &g.phaseRange);
    CString cascade;
    cascade.Format(L"%d", static_cast<int>(g.cascadeSpectra));
    AddValueRow(T().SpectraInCascade, cascade, kCascadeRow, &g.cascadeSpectra);
    if (old_style()) {
        AddValueRow(T().DateFormat, format_date_pattern(&g.dateFormat), kDateFormatRow, &g.dateFormat);
        if (languages_.size() >= 2)
            AddValueRow(T().Language, CString(g.language.c_str()), kLanguageRow, &languageIndex_);
    }
    AddValueRow(T().AlignGraphs, on_off(g.alignGraphs), kAlignGraphsRow, &g.alignGraphs);
    AddValueRow(T().Grid, on_off(g.graphGrid), kGridRow, &g.graphGrid);
    AddValueRow(T().CursorType, format_global_cursor_type(&g.cursorType), kCursorTypeRow, &g.cursorType);
    AddValueRow(T().RecPlaySpeed, format_rec_play_speed(&g.recPlaySpeed), kRecPlaySpeedRow, &g.recPlaySpeed);
    AddValueRow(T().RecAnalysisStart, format_rec_analysis_start(&g.recPlayStart), kRecPlayStartRow, &g.recPlayStart);
    AddValueRow(T().WavEncoding, wav_encoding_text(g.wavEncoding), kWavEncodingRow, &g.wavEncoding);
    AddValueRow(T().AnglesCounting, format_rotation_direction(&g.anglesCounting), kAnglesCountingRow,
                &g.anglesCounting);
}

void CGlobalSettingsDialog::BuildSubmenu(unsigned rowId) {
    const k2210::CommonTexts& c = k2210::common_texts();
    auto codes = [this](std::initializer_list<std::int32_t> list, CString (*text)(const int*)) {
        for (std::int32_t v : list) AddSubmenuValue(text(&v), v);
    };
    switch (rowId) {
        case kRouteValuesRow:
        case kSmallValuesRow:
        case kStopIfIcpErrorRow:
        case kAlignGraphsRow:
        case kGridRow:
            AddSubmenuValue(c.on, true);
            AddSubmenuValue(c.off, false);
            break;
        case kRouteSaveRow:
        case kRouteForwardRow:
            AddSubmenuValue(c.on, true);
            if (globals_.routeGraphVisibility) AddSubmenuValue(c.off, false);
            break;
        case kCheckRouteSensorsRow:
            AddSubmenuValue(c.yes, true);
            AddSubmenuValue(c.no, false);
            break;
        case kUnitsRow: codes({0, 1, 2}, format_units_system); break;
        case kCascadeRow:
            for (std::int32_t n : {32, 64, 128, 512, 1024}) {
                CString t;
                t.Format(L"%d", static_cast<int>(n));
                AddSubmenuValue(t, n);
            }
            break;
        case kDateFormatRow: codes({0, 1, 2}, format_date_pattern); break;
        case kLanguageRow:
            for (std::size_t i = 0; i < languages_.size(); ++i)
                AddSubmenuValue(languages_[i], static_cast<std::int32_t>(i));
            break;
        case kSpeedUnitRow:
        case kFrequencyUnitRow:
            for (std::int32_t id : {kHz, kRpm, kCps, kCpm}) AddSubmenuValue(unit_symbol(id), id);
            break;
        case kLineFrequencyRow:
            for (double hz : {0.0, 50.0, 60.0}) AddSubmenuValue(LineFrequencyText(hz), hz);
            if (submenu) submenu->AddItem(k2210::meas_dlg_texts().user, kTypeEntry);
            break;
        case kPhaseRangeRow: codes({0, 1}, format_phase_range); break;
        case kCursorTypeRow: codes({0, 1}, format_global_cursor_type); break;
        case kRecPlaySpeedRow: codes({0, 1}, format_rec_play_speed); break;
        case kRecPlayStartRow: codes({0, 1, 2, 3}, format_rec_analysis_start); break;
        case kWavEncodingRow: codes({0, 1}, wav_encoding_text_of); break;
        case kAnglesCountingRow:
            for (bool against : {true, false}) AddSubmenuValue(format_rotation_direction(&against), against);
            break;
        default: break;
    }
}

void CGlobalSettingsDialog::ApplySubmenuChoice() {
    SyncSubmenuData();
    if (GetSelectedId() == kLanguageRow) {
        if (languageIndex_ >= 0 && languageIndex_ < static_cast<std::int32_t>(languages_.size()))
            globals_.language = languages_[static_cast<std::size_t>(languageIndex_)].str();
        return;
    }
    // Without the route values shown the route is always saved.
    if (!globals_.routeGraphVisibility) globals_.routeSave = true;
}

void CGlobalSettingsDialog::ApplyEditedValue(const CString& text, unsigned rowId) {
    if (rowId != kLineFrequencyRow) return;
    double typed = 0;
    // An unreadable or non-finite text is refused with its box; the frequency stays.
    if (!dialog_numbers::parse_double_in_range(typed, LineFrequencyCaption(), text, -DBL_MAX, DBL_MAX)) return;
    const double hertz = std::fabs(typed) / frequencyUnitFactor_;
    if (std::isfinite(hertz)) globals_.utilityFreq = hertz;
}

bool run_global_settings(const SettingsDialogOwner& owner) {
    InstrumentGlobals& live = instrument_globals();
    const std::int32_t scheme = live.colorScheme;
    const std::wstring schemeName = live.colorSchemeName;
    const std::uint32_t buttonColour = live.buttonTextColor;
    CGlobalSettingsDialog dialog;
    dialog.SetData(live);
    if (!dialog.RunModal()) {
        if (live.ColorSchemeDiffers(scheme, schemeName)) {
            graph_colors().Select();
            app_settings().SaveGlobals();
            if (owner.redrawScreen) owner.redrawScreen();
        }
        return false;
    }
    const std::wstring language = live.language;
    const bool backlight = live.keyboardBacklight;
    live = dialog.GetData();
    if (live.ColorSchemeDiffers(scheme, schemeName)) graph_colors().Select();
    if (live.language != language || live.buttonTextColor != buttonColour) reload_interface_texts(owner);
    app_settings().SaveGlobals();
    if (owner.refreshClock) owner.refreshClock();
    format_settings::set_frequency_unit_id(live.frequencyUnit);
    format_settings::set_speed_unit_id(live.speedUnit);
    if (window_geometry().layoutType >= 2) {
        if (live.keyboardBacklight != backlight) usb_manager().SetBacklight(live.keyboardBacklight);
        if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_SETTINGS_APPLIED, 0, 0);
    }
    if (owner.redrawScreen) owner.redrawScreen();
    return true;
}
