#include "platform/format/choice_text.h"

#include "core/text/encoding.h"
#include "platform/format/number_format.h"
#include "platform/format/numeric_text.h"
#include "platform/format/text_choice.h"
#include "platform/localisation/text_sections.h"

using formatting::choose_text_into;
using formatting::returning;

namespace {

k2210::BalancerBasicDlgTexts& balancer() { return k2210::balancer_basic_dlg_texts(); }
k2210::GraphPropertiesDlgTexts& graph() { return k2210::graph_properties_dlg_texts(); }

template <class T>
void count_or_off(CString& target, const T* value) {
    if (value == nullptr) target = kNullObjectText;
    else if (*value < 2u) target = k2210::common_texts().off;
    else target.Format(L"%d", *value);
}

void components(CString& target, const std::uint8_t* value, bool firstPlane) {
    if (value == nullptr) target = kNullObjectText;
    else if (*value >= 3) target.Format(L"%d", *value);
    else if (*value == 0 && firstPlane) target = balancer().ComponentsAsPlane1;
    else target = balancer().ComponentsNone;
}

}  // namespace

void format_bool_pair_into(CString& target, const bool* value) {
    const k2210::CommonTexts& t = k2210::common_texts();
    choose_text_into(target, value, {{1, t.yes}, {0, t.no}});
}
CString format_bool_pair(const bool* value) { return returning(format_bool_pair_into, value); }
CString format_bool_pair(const std::uint8_t* value) {
    if (value == nullptr) return kNullObjectText;
    const bool b = *value != 0;
    return format_bool_pair(&b);
}

void format_no_only_into(CString& target, const int* value) {
    choose_text_into(target, value, {{0, k2210::common_texts().no}});
}
CString format_no_only(const int* value) { return returning(format_no_only_into, value); }

void format_amplitude_frequency_into(CString& target, const int* value) {
    choose_text_into(target, value, {{0, L"amplitude"}, {1, L"frequency"}});
}
CString format_amplitude_frequency(const int* value) { return returning(format_amplitude_frequency_into, value); }

void format_detection_rms_peak_into(CString& target, const int* value) {
    choose_text_into(target, value, {{0, L"RMS"}, {1, L"PEAK"}});
}
CString format_detection_rms_peak(const int* value) { return returning(format_detection_rms_peak_into, value); }

void format_norm_symbol_into(CString& target, int norm) {
    target = norm == 0 ? L"L2" : norm == 1 ? L"L\u221E" : L"L?";
}
CString format_norm_symbol(int norm) { return returning(format_norm_symbol_into, norm); }
void format_norm_name_into(CString& target, int norm) { target = norm == 0 ? L"L2" : norm == 1 ? L"Linf" : L"L?"; }
CString format_norm_name(int norm) { return returning(format_norm_name_into, norm); }

void format_one_two_into(CString& target, int value) { choose_text_into(target, value, {{1, L"1"}, {2, L"2"}}); }
CString format_one_two(int value) { return returning(format_one_two_into, value); }

void format_length_or_undef_into(CString& target, const int* value) {
    if (value == nullptr) target = kNullObjectText;
    else if (*value == 0) target = k2210::runup_globals_texts().LengthUndef;
    else target.Format(L"%d", *value);
}
CString format_length_or_undef(const int* value) { return returning(format_length_or_undef_into, value); }

void format_count_or_off_into(CString& target, const std::uint8_t* value) { count_or_off(target, value); }
CString format_count_or_off(const std::uint8_t* value) {
    CString s;
    format_count_or_off_into(s, value);
    return s;
}
void format_count_or_off_into(CString& target, const unsigned int* value) { count_or_off(target, value); }
CString format_count_or_off(const unsigned int* value) {
    CString s;
    format_count_or_off_into(s, value);
    return s;
}

void format_int_or_null_into(CString& target, const int* value) { format_int_ptr_into(target, value); }
CString format_int_or_null(const int* value) { return returning(format_int_or_null_into, value); }

void format_time_unit_into(CString& target, const int* value) {
    const k2210::RunupGlobalsTimeUnitsTexts& t = k2210::runup_globals_time_units_texts();
    choose_text_into(target, value, {{0, t.days}, {1, t.hours}, {2, t.minutes}});
}
CString format_time_unit(const int* value) { return returning(format_time_unit_into, value); }

void format_trend_time_axis_into(CString& target, const int* value) {
    const k2210::RunupGlobalsTexts& t = k2210::runup_globals_texts();
    choose_text_into(target, value, {{0, t.TrendTimeAxisRelative}, {1, t.TrendTimeAxisRealTime}});
}
CString format_trend_time_axis(const int* value) { return returning(format_trend_time_axis_into, value); }

void format_z_axis_into(CString& target, const int* value) {
    choose_text_into(target, value, {{0, graph().AxisZTime}, {1, graph().AxisZSpeed}, {2, graph().AxisZRegular}});
}
CString format_z_axis(const int* value) { return returning(format_z_axis_into, value); }

void format_z_order_into(CString& target, const int* value) {
    choose_text_into(target, value, {{0, graph().OrderZFirstInFront}, {1, graph().OrderZLastInFront}});
}
CString format_z_order(const int* value) { return returning(format_z_order_into, value); }

void format_octave_decade_into(CString& target, const int* value) {
    if (value == nullptr) target = kNullObjectText;
    else if (*value == 2) target = k2210::meas_dlg_texts().octave;
    else if (*value == 10) target = k2210::meas_dlg_texts().decade;
    else format_int_into(target, *value);
}
CString format_octave_decade(const int* value) { return returning(format_octave_decade_into, value); }

void format_look_direction_into(CString& target, const int* value) {
    choose_text_into(target, value, {{0, balancer().LookRight}, {1, balancer().LookLeft}});
}
CString format_look_direction(const int* value) { return returning(format_look_direction_into, value); }

void format_rotation_sense_into(CString& target, const int* value) {
    choose_text_into(target, value, {{0, balancer().RotationCW}, {1, balancer().RotationCCW}, {2, balancer().RotationUndef}});
}
CString format_rotation_sense(const int* value) { return returning(format_rotation_sense_into, value); }

void format_balancer_meas_mode_into(CString& target, const int* value) {
    choose_text_into(target, value, {{0, balancer().MeasmodeOnlineMeter}, {1, balancer().MeasmodeSingle}});
}
CString format_balancer_meas_mode(const int* value) { return returning(format_balancer_meas_mode_into, value); }

void format_rotor_image_into(CString& target, const int* value) {
    const k2210::BalancerBasicDlgTexts& t = balancer();
    choose_text_into(target, value,
                     {{0, t.ImageIntermediateRotor},
                      {2, t.ImageIntermediateRotor},
                      {1, t.ImageOverhungRotor},
                      {6, t.ImageOverhungRotor},
                      {3, t.ImageOutsideRotors},
                      {4, t.ImageUndef},
                      {5, t.ImageUndef}});
}
CString format_rotor_image(const int* value) { return returning(format_rotor_image_into, value); }

void format_plane1_components_into(CString& target, const std::uint8_t* value) { components(target, value, true); }
CString format_plane1_components(const std::uint8_t* value) { return returning(format_plane1_components_into, value); }
void format_plane_components_into(CString& target, const std::uint8_t* value) { components(target, value, false); }
CString format_plane_components(const std::uint8_t* value) { return returning(format_plane_components_into, value); }

void format_bearing_type_into(CString& target, const std::uint8_t* value) {
    const k2210::MeasDlgTexts& m = k2210::meas_dlg_texts();
    choose_text_into(target, value, {{0, k2210::bearing_settings_dlg_texts().BearingTypeDatabase}, {1, m.user}, {2, m.undef}});
}
CString format_bearing_type(const std::uint8_t* value) { return returning(format_bearing_type_into, value); }

void format_text_colour_into(CString& target, COLORREF colour) {
    const k2210::GlobalDlgTexts& t = k2210::global_dlg_texts();
    const COLORREF rgb = colour & 0xFFFFFFu;
    if (rgb == 0) target = t.ButtonTextColorBlack;
    else if (rgb == 0xFFFFFFu) target = t.ButtonTextColorWhite;
    else target = kUnknownValueText;
}
CString format_text_colour(COLORREF colour) { return returning(format_text_colour_into, colour); }

void format_buffer_error_into(CString& target, const int* code) {
    const k2210::BufferErrorTexts& t = k2210::buffer_error_texts();
    if (code == nullptr) target = kNullObjectText;
    else if (*code < 0) target = kUnknownValueText;
    else target = t.texts[*code < 12 ? *code : 12];
}
CString format_buffer_error(const int* code) { return returning(format_buffer_error_into, code); }

void format_bearing_name_into(CString& target, const k2210::BearingGeometry* bearing) {
    if (bearing == nullptr) {
        target = kNullObjectText;
        return;
    }
    switch (bearing->GetState()) {
    case k2210::BearingNone: target = k2210::meas_dlg_texts().undef; break;
    case k2210::BearingByGeometry: target = k2210::meas_dlg_texts().user; break;
    default: {
        // The stored name is a fixed buffer; it ends at its terminator or its size.
        const wchar_t* name = bearing->data.type;
        std::size_t n = 0;
        while (n < k2210::kBearingTypeSize && name[n] != 0) ++n;
        target = CString(name, static_cast<int>(n));
        break;
    }
    }
}
CString format_bearing_name(const k2210::BearingGeometry* bearing) { return returning(format_bearing_name_into, bearing); }

void format_record_name_into(CString& target, const k2210::MeasTypeEntry* entry) {
    if (entry == nullptr) target = kNullObjectText;
    else if (entry->definition.subtype == 0) target = k2210::from_codepage(entry->name.c_str(), k2210::kCodePageUtf8);
    else if (entry->definition.subtype >= 1 && entry->definition.subtype <= 15)
        format_subtype_name_into(target, entry->definition.subtype);
    else target = kUnknownValueText;
}
CString format_record_name(const k2210::MeasTypeEntry* entry) { return returning(format_record_name_into, entry); }
