#include "platform/format/option_text.h"

#include "platform/format/catalogue_pattern.h"
#include "platform/format/format_settings.h"
#include "platform/format/frequency_text.h"
#include "platform/format/number_format.h"
#include "platform/format/text_choice.h"
#include "platform/format/unit_symbols.h"
#include "platform/localisation/text_sections.h"

using formatting::choose_text_into;
using formatting::returning;

namespace {

k2210::MeasDlgTexts& meas() { return k2210::meas_dlg_texts(); }
k2210::TrigDlgTexts& trig() { return k2210::trig_dlg_texts(); }
k2210::GlobalDlgTexts& global() { return k2210::global_dlg_texts(); }
k2210::GraphPropertiesDlgTexts& graph() { return k2210::graph_properties_dlg_texts(); }

// Band limits in hertz of the octave ranges 0..8.
constexpr double kOctaveLower[9] = {16, 1, 2, 4, 8, 1, 1, 1, 1};
constexpr double kOctaveUpper[9] = {16000, 1000, 2000, 4000, 8000, 500, 250, 125, 63};

}  // namespace

void format_averaging_type_into(CString& target, const int* code) {
    choose_text_into(target, code,
                     {{0, meas().AvgTypeLinear}, {1, meas().AvgTypePeakHold}, {2, meas().AvgTypeExponential}});
}
CString format_averaging_type(const int* code) { return returning(format_averaging_type_into, code); }

void format_averaging_type_sync_into(CString& target, const int* code, bool timeSynchro) {
    if (code == nullptr || timeSynchro) {
        choose_text_into(target, code,
                         {{0, meas().AvgTypeLinear},
                          {1, meas().AvgTypePeakHold},
                          {2, meas().AvgTypeExponential},
                          {3, meas().AvgTypeTimeSynchro}});
        return;
    }
    int mapped = 3;
    switch (*code) {
    case 0: case 3: mapped = 0; break;
    case 1: mapped = 1; break;
    case 2: mapped = 2; break;
    default: break;
    }
    format_averaging_type_into(target, &mapped);
}
CString format_averaging_type_sync(const int* code, bool timeSynchro) {
    return returning(format_averaging_type_sync_into, code, timeSynchro);
}

void format_value_averaging_into(CString& target, const int* code) {
    choose_text_into(target, code,
                     {{0, meas().AvgTypeLinear}, {1, meas().AvgTypeMaximum}, {2, meas().AvgTypeMinimum}, {3, meas().AvgTypeMedian}});
}
CString format_value_averaging(const int* code) { return returning(format_value_averaging_into, code); }

void format_window_type_into(CString& target, const int* code) {
    const k2210::MeasDlgTexts& t = meas();
    choose_text_into(target, code,
                     {{0, t.WinHanning}, {1, t.WinRectangular}, {2, t.WinTransient}, {3, t.WinExponential}, {4, t.WinFlatTop}});
}
CString format_window_type(const int* code) { return returning(format_window_type_into, code); }

void format_octave_resolution_into(CString& target, const int* code) {
    choose_text_into(target, code, {{0, L"1/1"}, {1, L"1/3"}, {2, L"1/12"}, {3, L"1/24"}});
}
CString format_octave_resolution(const int* code) { return returning(format_octave_resolution_into, code); }

void format_frequency_weighting_into(CString& target, const int* code) {
    choose_text_into(target, code, {{0, meas().OctFrequencyWeightingNone}, {1, L"A"}, {2, L"B"}, {3, L"C"}, {4, L"D"}});
}
CString format_frequency_weighting(const int* code) { return returning(format_frequency_weighting_into, code); }

void format_octave_range_into(CString& target, const int* code) {
    if (code == nullptr) target = kNullObjectText;
    else if (*code < 0 || *code > 8) target = kUnknownValueText;
    else
        target.Format(L"%s-%s", format_band_frequency(kOctaveLower[*code], true),
                      format_band_frequency(kOctaveUpper[*code], true));
}
CString format_octave_range(const int* code) { return returning(format_octave_range_into, code); }

CString format_sampling_mode(const int* code) {
    CString s;
    choose_text_into(s, code, {{0, meas().SamplingStandard}, {1, meas().SamplingFast}});
    return s;
}

void format_trigger_source_into(CString& target, const int* code) {
    const k2210::TrigDlgTexts& t = trig();
    choose_text_into(target, code,
                     {{0, t.TriggerFreerun},
                      {1, t.TriggerExternal},
                      {2, t.TriggerManual},
                      {3, t.TriggerAmplitude},
                      {4, t.TriggerTacho},
                      {5, t.TriggerManualSequential}});
}
CString format_trigger_source(const int* code) { return returning(format_trigger_source_into, code); }

void format_trigger_mode_into(CString& target, const int* code) {
    const k2210::TrigDlgTexts& t = trig();
    choose_text_into(target, code,
                     {{0, t.TrigmodeSingle},
                      {1, t.TrigmodeRetrig},
                      {2, t.RunupModeAsap},
                      {3, t.RunupModeTime},
                      {4, t.RunupModeSpeed},
                      {5, t.RunupModeManual},
                      {6, L"synchronized"},
                      {7, t.RunupModeTimeOrSpeed}});
}
CString format_trigger_mode(const int* code) { return returning(format_trigger_mode_into, code); }

void format_analyzer_trigger_mode_into(CString& target, const int* code) {
    choose_text_into(target, code, {{0, trig().TrigmodeSingle}, {1, trig().TrigmodeRetrig}});
}
CString format_analyzer_trigger_mode(const int* code) { return returning(format_analyzer_trigger_mode_into, code); }

void format_runup_mode_into(CString& target, const int* code) {
    const k2210::TrigDlgTexts& t = trig();
    choose_text_into(target, code,
                     {{0, t.RunupModeAsap},
                      {1, t.RunupModeManual},
                      {2, t.RunupModeSpeed},
                      {3, t.RunupModeTime},
                      {4, t.RunupModeTimeOrSpeed},
                      {5, t.RunupModeAsapAll}});
}
CString format_runup_mode(const int* code) { return returning(format_runup_mode_into, code); }

void format_record_trigger_into(CString& target, const int* code) {
    const k2210::RecordDlgTexts& t = k2210::record_dlg_texts();
    choose_text_into(target, code, {{0, t.RecTriggerFreerun}, {1, t.RecTriggerExternal}, {2, t.RecTriggerAmplitude}});
}
CString format_record_trigger(const int* code) { return returning(format_record_trigger_into, code); }

void format_rec_play_speed_into(CString& target, const int* code) {
    choose_text_into(target, code, {{0, global().RecPlaySpeedFast}, {1, global().RecPlaySpeedRealTime}});
}
CString format_rec_play_speed(const int* code) { return returning(format_rec_play_speed_into, code); }

void format_rec_analysis_start_into(CString& target, const int* code) {
    const k2210::GlobalDlgTexts& t = global();
    choose_text_into(target, code,
                     {{0, t.RecAnalysisStartContinue},
                      {1, t.RecAnalysisStartBegin},
                      {2, t.RecAnalysisStartAgain},
                      {3, t.RecAnalysisStartAsk}});
}
CString format_rec_analysis_start(const int* code) { return returning(format_rec_analysis_start_into, code); }

void format_route_start_button_into(CString& target, const int* code) {
    choose_text_into(target, code, {{0, global().RouteSTARTButtonStart}, {1, global().RouteSTARTButtonStartNext}});
}
CString format_route_start_button(const int* code) { return returning(format_route_start_button_into, code); }

void format_units_system_into(CString& target, const int* code) {
    choose_text_into(target, code, {{0, global().UnitsMetric}, {1, global().UnitsImperial}, {2, global().UnitsBoth}});
}
CString format_units_system(const int* code) { return returning(format_units_system_into, code); }

void format_cursor_type_into(CString& target, const int* code) {
    const k2210::GraphPropertiesDlgTexts& t = graph();
    choose_text_into(target, code,
                     {{0, t.CursorTypeSingle}, {1, t.CursorTypeHarm}, {2, t.CursorTypeSideband}, {3, t.CursorTypeDelta}});
}
CString format_cursor_type(const int* code) { return returning(format_cursor_type_into, code); }

void format_time_cursor_type_into(CString& target, const int* code) {
    const k2210::GraphPropertiesDlgTexts& t = graph();
    choose_text_into(target, code, {{0, t.CursorTypeSingle}, {1, t.CursorTypePeriodic}, {2, t.CursorTypeDelta}});
}
CString format_time_cursor_type(const int* code) { return returning(format_time_cursor_type_into, code); }

void format_cursor_component_into(CString& target, int representation, const std::uint8_t* component) {
    if (component == nullptr) {
        target = kNullObjectText;
        return;
    }
    const k2210::GraphPropertiesDlgTexts& t = graph();
    if (*component == 2) target = t.PrimaryCursorCoh;
    else if (representation == 1) target = *component == 1 ? t.PrimaryCursorImag : t.PrimaryCursorReal;
    else target = *component == 1 ? t.PrimaryCursorPhase : t.PrimaryCursorAmpl;
}
CString format_cursor_component(int representation, const std::uint8_t* component) {
    return returning(format_cursor_component_into, representation, component);
}

void format_cursor_axis_into(CString& target, int representation, const std::uint8_t* component) {
    if (component == nullptr) {
        target = kNullObjectText;
        return;
    }
    const k2210::GraphPropertiesDlgTexts& t = graph();
    if (representation == 1) target = *component == 1 ? t.PrimaryCursorB : t.PrimaryCursorA;
    else target = *component == 1 ? t.PrimaryCursorY : t.PrimaryCursorX;
}
CString format_cursor_axis(int representation, const std::uint8_t* component) {
    return returning(format_cursor_axis_into, representation, component);
}

void format_scale_mode_into(CString& target, const int* code) {
    choose_text_into(target, code, {{0, graph().ScaleMax}, {1, graph().ScaleAuto}, {2, graph().ScaleFix}});
}
CString format_scale_mode(const int* code) { return returning(format_scale_mode_into, code); }

CString format_axis_unit_kind(const int* code) {
    CString s;
    choose_text_into(s, code, {{0, graph().timeunit}, {1, graph().degrees}});
    return s;
}

void format_spectrum_view_into(CString& target, const int* code) {
    const k2210::GraphPropertiesDlgTexts& t = graph();
    choose_text_into(target, code,
                     {{0, t.SpecViewAmplitude}, {1, t.SpecViewWaterfall}, {2, t.SpecViewFlat}, {3, t.SpecViewPhase}});
}
CString format_spectrum_view(const int* code) { return returning(format_spectrum_view_into, code); }

void format_complex_spectrum_view_into(CString& target, const int* code) {
    const k2210::GraphPropertiesDlgTexts& t = graph();
    choose_text_into(target, code, {{0, t.SpecViewAmplitude}, {1, t.SpecViewTime}, {2, t.SpecViewPhase}});
}
CString format_complex_spectrum_view(const int* code) { return returning(format_complex_spectrum_view_into, code); }

void format_time_view_into(CString& target, const int* code) {
    choose_text_into(target, code, {{0, graph().TimeViewLinear}, {1, graph().TimeViewCircular}});
}
CString format_time_view(const int* code) { return returning(format_time_view_into, code); }

void format_orbit_kind_into(CString& target, const int* code) {
    choose_text_into(target, code, {{0, graph().OrbitViewOrbit}, {1, meas().DataTypeOrders}});
}
CString format_orbit_kind(const int* code) { return returning(format_orbit_kind_into, code); }

void format_orbit_view_into(CString& target, int dataType, const int* code) {
    const k2210::GraphPropertiesDlgTexts& t = graph();
    choose_text_into(target, code,
                     {{0, dataType == 16 ? t.CenterLineViewCenterline : t.OrbitViewOrbit},
                      {1, t.OrbitViewAB},
                      {2, t.OrbitViewXY}});
}
CString format_orbit_view(int dataType, const int* code) { return returning(format_orbit_view_into, dataType, code); }

void format_phase_shift_view_into(CString& target, const int* code) {
    choose_text_into(target, code, {{0, graph().PhaseShiftViewLinear}, {1, graph().PhaseShiftViewPolar}});
}
CString format_phase_shift_view(const int* code) { return returning(format_phase_shift_view_into, code); }

void format_aps_view_into(CString& target, const int* code) {
    const k2210::GraphPropertiesDlgTexts& t = graph();
    choose_text_into(target, code,
                     {{0, t.ApsViewSingle},
                      {1, t.ApsViewAps_t},
                      {2, t.ApsViewAp_s},
                      {3, t.ApsViewAd_s},
                      {4, t.ApsViewPolar},
                      {5, t.ApsView3D}});
}
CString format_aps_view(const int* code) { return returning(format_aps_view_into, code); }

void format_fresp_view_into(CString& target, const int* code) {
    const k2210::GraphPropertiesDlgTexts& t = graph();
    choose_text_into(target, code,
                     {{0, t.FrespViewAmplPhase},
                      {1, t.FrespViewRealImag},
                      {2, t.FrespViewNyquist},
                      {3, t.FrespViewAmpl},
                      {4, t.FrespViewPhase},
                      {5, t.FrespViewCoh},
                      {6, t.FrespViewTime},
                      {7, t.FrespViewAmplitudes}});
}
CString format_fresp_view(const int* code) { return returning(format_fresp_view_into, code); }

void format_display_kind_into(CString& target, const int* code) {
    choose_text_into(target, code, {{0, graph().DisplayValue}, {1, graph().DisplayTrend}});
}
CString format_display_kind(const int* code) { return returning(format_display_kind_into, code); }

CString format_sensor_link(const int* code) {
    const k2210::SensorDlgTexts& t = k2210::sensor_dlg_texts();
    CString s;
    choose_text_into(s, code, {{0, t.wired}, {1, t.wireless}});
    return s;
}
CString format_sensor_link(int code) { return format_sensor_link(&code); }

CString format_bearing_race(const std::uint8_t* code) {
    if (code == nullptr) return kNullObjectText;
    const k2210::BearingSettingsDlgTexts& t = k2210::bearing_settings_dlg_texts();
    return *code == 1 ? t.RotationRaceOut : t.RotationRaceIn;
}

CString format_balance_mass_mode(const std::uint8_t* code) {
    const k2210::BalancerBasicDlgTexts& t = k2210::balancer_basic_dlg_texts();
    CString s;
    choose_text_into(s, code, {{0, t.add}, {1, t.remove}, {2, t.slidingBlocks}});
    return s;
}

void format_subtype_name_into(CString& target, int subtype) {
    const k2210::SubtypesTexts& t = k2210::subtypes_texts();
    if (subtype >= 0 && subtype <= 15) target = t.subtypes[subtype];
    else target = kUnknownValueText;
}
CString format_subtype_name(int subtype) { return returning(format_subtype_name_into, subtype); }

CString caption_pulses_per_rotation() { return k2210::tacho_sensor_dlg_texts().TachoPulsesPerRotation; }
CString caption_pretrigger() { return trig().Pretrig; }
CString caption_runup_trigger_mode() { return trig().RunupTriggerMode; }
CString caption_runup_time_change() { return trig().RunupTime; }
CString caption_amplitude_trigger_channel() { return trig().TresholdChannel; }
CString caption_tacho_trigger_level() { return k2210::tacho_sensor_dlg_texts().TrigLevel; }
CString caption_analyzer_trigger_mode() { return trig().AnalyzerTriggerMode; }
CString caption_trigger_source() { return trig().Trigger; }
CString caption_unit() { return k2210::sensor_dlg_texts().Unit; }

CString caption_dc_offset() {
    CString s;
    s.Format(format_settings::dc_input_in_ma() ? L"%s [mA]" : L"%s [mV]", k2210::sensor_dlg_texts().Offset);
    return s;
}

CString caption_runup_speed_change() {
    k2210::TrigDlgTexts& t = trig();
    CString s;
    s.Format(formatting::checked_pattern(t, t.RunupSpeed, L"RunupSpeed", {L"s"}), format_settings::speed_symbol());
    return s;
}

CString caption_amplitude_trigger_level(const wchar_t* unitText) {
    CString s;
    s.Format(L"%s [%s]", trig().TresholdLevel, unitText != nullptr ? unitText : L"-");
    return s;
}
CString caption_amplitude_trigger_level(const k2210::Unit* unit) {
    if (unit == nullptr) return caption_amplitude_trigger_level(static_cast<const wchar_t*>(nullptr));
    return caption_amplitude_trigger_level(format_unit_name(unit).GetString());
}
