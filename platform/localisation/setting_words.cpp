#include "platform/localisation/setting_words.h"

#include <initializer_list>

#include "platform/localisation/text_sections.h"

namespace k2210 {

namespace {

const wchar_t* const kNoWord = L"???";

// The word of `value` in a list indexed by value.
CString word_of(const int* value, std::initializer_list<const CString*> words) {
    if (!value || *value < 0 || static_cast<std::size_t>(*value) >= words.size()) return kNoWord;
    return *words.begin()[*value];
}

CString number_text(long long n) {
    CString t;
    t.Format(L"%lld", n);
    return t;
}

}  // namespace

CString format_rec_play_speed(const int* value) {
    const GlobalDlgTexts& g = global_dlg_texts();
    return word_of(value, {&g.RecPlaySpeedFast, &g.RecPlaySpeedRealTime});
}

CString format_rec_analysis_start(const int* value) {
    const GlobalDlgTexts& g = global_dlg_texts();
    return word_of(value, {&g.RecAnalysisStartContinue, &g.RecAnalysisStartBegin, &g.RecAnalysisStartAgain,
                           &g.RecAnalysisStartAsk});
}

CString wav_encoding_text(int code) {
    const GlobalDlgTexts& g = global_dlg_texts();
    return word_of(&code, {&g.PCM24b, &g.PCM16b});
}

CString wav_encoding_text_of(const int* code) { return code ? wav_encoding_text(*code) : CString(kNoWord); }

CString format_cursor_type(const int* value) {
    const GlobalDlgTexts& g = global_dlg_texts();
    return word_of(value, {&g.CursorTypeLinear, &g.CursorTypeMaxs});
}

CString format_color_scheme(const int* value, const CString& ownSchemeName) {
    const GlobalDlgTexts& g = global_dlg_texts();
    return word_of(value, {&g.ColorSchemeBlack, &g.ColorSchemeWhite, &ownSchemeName});
}

CString format_text_colour(COLORREF colour) {
    const BYTE r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    if (r == 0 && g == 0 && b == 0) return global_dlg_texts().ButtonTextColorBlack;
    if (r == 255 && g == 255 && b == 255) return global_dlg_texts().ButtonTextColorWhite;
    return kNoWord;
}

CString format_route_start_button(const int* value) {
    const GlobalDlgTexts& g = global_dlg_texts();
    return word_of(value, {&g.RouteSTARTButtonStart, &g.RouteSTARTButtonStartNext});
}

CString format_units_system(const int* value) {
    const GlobalDlgTexts& g = global_dlg_texts();
    return word_of(value, {&g.UnitsMetric, &g.UnitsImperial, &g.UnitsBoth});
}

CString format_display_turnoff(int minutes) {
    return minutes == 0 ? global_dlg_texts().DisplayTurnoffNever : number_text(minutes);
}

CString format_generation_label(const int* value) {
    if (!value) return kNoWord;
    const GlobalDlgTexts& g = global_dlg_texts();
    CString t;
    switch (*value) {
        case 0: t.Format(L"%s (QM7 I)", g.InterfaceStyleOld.GetString()); break;
        case 1: t.Format(L"%s (QM7 II)", g.InterfaceStyleOld.GetString()); break;
        case 2: t.Format(L"%s (QM8)", g.InterfaceStyleNew.GetString()); break;
        default: return kNoWord;
    }
    return t;
}

CString format_look_direction(const int* value) {
    const BalancerBasicDlgTexts& b = balancer_basic_dlg_texts();
    return word_of(value, {&b.LookRight, &b.LookLeft});
}

CString format_rotation_sense(const int* value) {
    const BalancerBasicDlgTexts& b = balancer_basic_dlg_texts();
    return word_of(value, {&b.RotationCW, &b.RotationCCW, &b.RotationUndef});
}

CString format_balancer_meas_mode(const int* value) {
    const BalancerBasicDlgTexts& b = balancer_basic_dlg_texts();
    return word_of(value, {&b.MeasmodeOnlineMeter, &b.MeasmodeSingle});
}

CString format_rotor_image(const int* value) {
    const BalancerBasicDlgTexts& b = balancer_basic_dlg_texts();
    return word_of(value, {&b.ImageIntermediateRotor, &b.ImageOverhungRotor, &b.ImageIntermediateRotor,
                           &b.ImageOutsideRotors, &b.ImageUndef, &b.ImageUndef, &b.ImageOverhungRotor});
}

CString format_plane1_components(const BYTE* value) {
    if (!value) return kNoWord;
    const BalancerBasicDlgTexts& b = balancer_basic_dlg_texts();
    if (*value == 0) return b.ComponentsAsPlane1;
    if (*value <= 2) return b.ComponentsNone;
    return number_text(*value);
}

CString format_bearing_race(const BYTE* value) {
    if (!value) return kNoWord;
    const BearingSettingsDlgTexts& b = bearing_settings_dlg_texts();
    return *value == 1 ? b.RotationRaceOut : b.RotationRaceIn;
}

CString format_bearing_type(const BYTE* value) {
    if (!value) return kNoWord;
    const int v = *value;
    return word_of(&v, {&bearing_settings_dlg_texts().BearingTypeDatabase, &meas_dlg_texts().user,
                        &meas_dlg_texts().undef});
}

CString format_yes_no(const bool* value) {
    if (!value) return kNoWord;
    return *value ? pelto_dlg_texts().UseTachoYes : pelto_dlg_texts().UseTachoNo;
}

CString format_count_or_off(const BYTE* value) {
    if (!value) return kNoWord;
    const unsigned v = *value;
    return format_count_or_off(&v);
}

CString format_count_or_off(const unsigned* value) {
    if (!value) return kNoWord;
    return *value <= 1 ? common_texts().off : number_text(*value);
}

CString format_count_or_default(const int* value) {
    if (!value || *value < 0) return kNoWord;
    return *value == 0 ? common_texts().Default : number_text(*value);
}

}  // namespace k2210
