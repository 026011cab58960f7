#include "platform/format/enum_text.h"

#include "platform/format/channel_text.h"
#include "platform/format/format_settings.h"
#include "platform/format/number_format.h"
#include "platform/format/text_choice.h"
#include "platform/format/unit_symbols.h"
#include "platform/localisation/text_sections.h"
#include "platform/localisation/translatable_texts.h"

using formatting::choose_text_into;
using formatting::returning;

namespace {

k2210::MeasDlgTexts& meas() { return k2210::meas_dlg_texts(); }
k2210::GraphPropertiesDlgTexts& graph() { return k2210::graph_properties_dlg_texts(); }
k2210::GlobalDlgTexts& global() { return k2210::global_dlg_texts(); }
k2210::IsoSettingsDlgTexts& iso() { return k2210::iso_settings_dlg_texts(); }
k2210::ErrorTexts& errors() { return k2210::error_texts(); }

// Status-word bits of a reading.
constexpr int kOverloadBits = 0x1 | 0x2 | 0x10;
constexpr int kIcpBits = 0x4 | 0x8 | 0x20;
constexpr int kLowSpeed = 0x80;
constexpr int kHighSpeed = 0x100;
constexpr int kUnstableAmplitude = 0x200;
constexpr int kUnstablePhase = 0x400;
constexpr int kUnstableSpeed = 0x800;
constexpr int kLineFreqError = 0x1000;
constexpr int kUnstableLineFreq = 0x4000;

}  // namespace

void format_spectrum_colors_into(CString& target, const int* code) {
    k2210::IRCameraTexts& t = k2210::ir_camera_texts();
    choose_text_into(target, code, {{0, t.ColorSpectrumColored}, {1, t.ColorSpectrumBaW}});
}
CString format_spectrum_colors(const int* code) { return returning(format_spectrum_colors_into, code); }

void format_color_scheme_into(CString& target, const int* code, const CString& ownScheme) {
    choose_text_into(target, code, {{0, global().ColorSchemeBlack}, {1, global().ColorSchemeWhite}, {2, ownScheme}});
}
CString format_color_scheme(const int* code, const CString& ownScheme) {
    return returning(format_color_scheme_into, code, ownScheme);
}

void format_global_cursor_type_into(CString& target, const int* code) {
    choose_text_into(target, code, {{0, global().CursorTypeLinear}, {1, global().CursorTypeMaxs}});
}
CString format_global_cursor_type(const int* code) { return returning(format_global_cursor_type_into, code); }

void format_date_pattern_into(CString& target, const int* code) {
    if (code == nullptr) {
        target = kNullObjectText;
        return;
    }
    const k2210::DateFormatTexts& t = k2210::date_format_texts();
    switch (*code) {
    case 0: target.Format(L"%s.%s.%s", t.DayShortcut, t.MonthShortcut, t.YearShortcut); break;
    case 1: target.Format(L"%s/%s/%s", t.YearShortcut, t.MonthShortcut, t.DayShortcut); break;
    case 2: target.Format(L"%s/%s/%s", t.MonthShortcut, t.DayShortcut, t.YearShortcut); break;
    default: target = kUnknownValueText; break;
    }
}
CString format_date_pattern(const int* code) { return returning(format_date_pattern_into, code); }

void format_detect_kind_into(CString& target, const int* code) {
    const k2210::MeasDlgTexts& t = meas();
    choose_text_into(target, code,
                     {{0, t.DetectRMS},
                      {1, t.DetectTrue0P},
                      {2, t.DetectTruePP},
                      {3, t.DetectCrest},
                      {4, t.DetectKurtosis},
                      {5, t.DetectAvg},
                      {6, t.DetectScaled0P},
                      {7, t.DetectScaledPP}});
}
CString format_detect_kind(const int* code) { return returning(format_detect_kind_into, code); }

void format_trigger_edge_into(CString& target, const int* code) {
    const k2210::TachoSensorDlgTexts& t = k2210::tacho_sensor_dlg_texts();
    choose_text_into(target, code, {{0, t.TrigEdgeRising}, {1, t.TrigEdgeFalling}});
}
CString format_trigger_edge(const int* code) { return returning(format_trigger_edge_into, code); }

void format_generation_label_into(CString& target, const int* code) {
    if (code == nullptr) {
        target = kNullObjectText;
        return;
    }
    switch (*code) {
    case 0: target.Format(L"%s (QM7 I)", global().InterfaceStyleOld); break;
    case 1: target.Format(L"%s (QM7 II)", global().InterfaceStyleOld); break;
    case 2: target.Format(L"%s (QM8)", global().InterfaceStyleNew); break;
    default: target = kUnknownValueText; break;
    }
}
CString format_generation_label(const int* code) { return returning(format_generation_label_into, code); }

void format_yes_no_into(CString& target, const bool* value) {
    const k2210::PeltoDlgTexts& t = k2210::pelto_dlg_texts();
    choose_text_into(target, value, {{1, t.UseTachoYes}, {0, t.UseTachoNo}});
}
CString format_yes_no(const bool* value) { return returning(format_yes_no_into, value); }

void format_spectrum_kind_into(CString& target, const int* code) {
    const k2210::GraphPropertiesDlgTexts& t = graph();
    choose_text_into(target, code,
                     {{0, t.AmplitudeSpectrum},
                      {1, t.PowerSpectrum},
                      {2, t.AmplitudeSpectralDensity},
                      {3, t.PowerSpectralDensity},
                      {4, t.EnergySpectralDensity}});
}
CString format_spectrum_kind(const int* code) { return returning(format_spectrum_kind_into, code); }

void format_frf_result_type_into(CString& target, const int* code) {
    const k2210::MeasDlgTexts& t = meas();
    choose_text_into(target, code,
                     {{0, t.FrespResultTypeH1}, {1, t.FrespResultTypeH2}, {2, t.FrespResultTypeH3}, {3, t.FrespResultTypePAS}});
}
CString format_frf_result_type(const int* code) { return returning(format_frf_result_type_into, code); }

void format_enum3_into(CString& target, const int* code) {
    choose_text_into(target, code, {{0, graph().GraphLinesContinuous}, {1, graph().GraphLinesDiscrete}});
}
CString format_enum3(const int* code) { return returning(format_enum3_into, code); }

void format_graph_lines3_into(CString& target, const int* code) {
    const k2210::GraphPropertiesDlgTexts& t = graph();
    choose_text_into(target, code, {{0, t.GraphLinesContinuous}, {1, t.GraphLinesDiscrete}, {2, t.GraphLinesBoth}});
}
CString format_graph_lines3(const int* code) { return returning(format_graph_lines3_into, code); }

void format_axis_scale_into(CString& target, const int* code) {
    const k2210::GraphPropertiesDlgTexts& t = graph();
    choose_text_into(target, code, {{0, t.AxisLinear}, {1, t.AxisLogaritmic}, {2, t.AxisDb}});
}
CString format_axis_scale(const int* code) { return returning(format_axis_scale_into, code); }

void format_on_off_into(CString& target, const bool* value) {
    const k2210::CommonTexts& t = k2210::common_texts();
    choose_text_into(target, value, {{1, t.on}, {0, t.off}});
}
CString format_on_off(const bool* value) { return returning(format_on_off_into, value); }

void format_scale_fixed_into(CString& target, const bool* value) {
    choose_text_into(target, value, {{0, graph().ScaleAuto}, {1, graph().ScaleFix}});
}
CString format_scale_fixed(const bool* value) { return returning(format_scale_fixed_into, value); }

void format_foundation_into(CString& target, const std::uint8_t* code) {
    choose_text_into(target, code, {{0, iso().FoundationRigid}, {1, iso().FoundationFlexible}});
}
CString format_foundation(const std::uint8_t* code) { return returning(format_foundation_into, code); }

void format_iso_group_into(CString& target, const std::uint8_t* code) {
    choose_text_into(target, code, {{0, iso().GroupUndef}, {1, L"1"}, {2, L"2"}, {3, L"3"}, {4, L"4"}});
}
CString format_iso_group(const std::uint8_t* code) { return returning(format_iso_group_into, code); }

void format_int_value_into(CString& target, const int* value) {
    if (value == nullptr) target = kNullObjectText;
    else target.Format(L"%d", *value);
}
CString format_int_value(const int* value) { return returning(format_int_value_into, value); }

void format_count_or_default_into(CString& target, const int* value) {
    if (value == nullptr) target = kNullObjectText;
    else if (*value < 0) target = kUnknownValueText;
    else if (*value == 0) target = k2210::common_texts().Default;
    else target.Format(L"%d", *value);
}
CString format_count_or_default(const int* value) { return returning(format_count_or_default_into, value); }

void format_decimals_3_ptr_into(CString& target, const float* value) {
    if (value == nullptr) {
        target = kNullObjectText;
        return;
    }
    target.Format(L"%.3f", static_cast<double>(*value));
    target.TrimRight(L'0');
    target.TrimRight(L'.');
}
CString format_decimals_3_ptr(const float* value) { return returning(format_decimals_3_ptr_into, value); }

void format_trigger_edge_label_into(CString& target) { target = k2210::tacho_sensor_dlg_texts().TrigEdge; }
CString format_trigger_edge_label() { return returning(format_trigger_edge_label_into); }
void format_dc_gap_channel_label_into(CString& target) { target = k2210::sensor_dlg_texts().DcGapChannel; }
CString format_dc_gap_channel_label() { return returning(format_dc_gap_channel_label_into); }
void format_icp_label_into(CString& target) { target = k2210::sensor_dlg_texts().Icp; }
CString format_icp_label() { return returning(format_icp_label_into); }
void format_foundation_label_into(CString& target) { target = iso().Foundation; }
CString format_foundation_label() { return returning(format_foundation_label_into); }
void format_iso_group_label_into(CString& target) { target = iso().Group; }
CString format_iso_group_label() { return returning(format_iso_group_label_into); }

void format_data_type_name_into(CString& target, const int* code) {
    const k2210::MeasDlgTexts& t = meas();
    // 48, 50, 51 and 54 have no catalogue entry: their words stay English.
    choose_text_into(target, code,
                     {{1, t.DataTypeWideband},       {2, t.DataTypeTime},           {3, t.DataTypeOrbit},
                      {4, t.DataTypeSpec},           {6, t.DataTypeSpeed},          {7, t.DataTypeVornTime},
                      {9, t.DataTypeOrders},         {10, t.DataTypeAps},           {11, t.DataTypeFresp},
                      {12, t.DataTypeDemodWideband}, {13, t.DataTypeDemodSpec},     {14, t.DataTypeDemodTime},
                      {15, t.DataTypeDc},            {16, t.DataTypeCenterLine},    {17, t.DataTypeSmax},
                      {18, t.DataTypeBinaryInput},   {19, t.DataTypeOctaveSpectrum}, {20, t.DataTypeSoundLevel},
                      {21, t.DataTypeEqSoundLevel},  {22, t.DataTypeCepstrum},      {23, t.DataTypePelto},
                      {24, t.DataTypePhaseShift},    {25, t.DataTypeRecord},        {27, t.DataTypeUltrasound},
                      {28, t.DataTypeFilteredOrbit}, {29, t.DataTypeOrderSpectrum}, {30, t.DataTypeIRCamera},
                      {31, t.DataTypeImage},         {32, t.DataTypeMcsa},          {33, t.DataTypeComplexSmax},
                      {34, t.DataTypeDensity},       {35, t.DataTypeMinMax},        {47, t.DataTypeVornDemodTime},
                      {48, L"VORN spectrum"},        {49, t.DataTypeDemodSpec},     {50, L"VORN overall"},
                      {51, L"VORN g-demod overall"}, {52, t.DataTypeTalonPoint},    {53, t.DataTypeVfdBearing},
                      {54, L"vfd bearing spectrum"}});
}
CString format_data_type_name(const int* code) { return returning(format_data_type_name_into, code); }

void format_iso_class_into(CString& target, const std::uint8_t* classByte) {
    if (classByte == nullptr) {
        target = kNullObjectText;
        return;
    }
    std::uint8_t group = *classByte & 0x3F;
    if (group >= 5) group = 0;
    if (group == 0) {
        target = iso().NotUsed;
        return;
    }
    const std::uint8_t foundation = (*classByte & 0x40) != 0 ? 1 : 0;
    target.Format(L"%s%s, %s", iso().Group, format_iso_group(&group),
                  formatting::with_capital(format_foundation(&foundation)));
}
CString format_iso_class(const std::uint8_t* classByte) { return returning(format_iso_class_into, classByte); }

void format_dc_gap_channel_into(CString& target, const std::uint8_t* channel) {
    if (channel != nullptr && *channel == 255) target = k2210::sensor_dlg_texts().DcGapChannelUndef;
    else format_channel_number_into(target, channel, 1);
}
CString format_dc_gap_channel(const std::uint8_t* channel) { return returning(format_dc_gap_channel_into, channel); }

void format_sensor_axis_into(CString& target, const int* axis) {
    if (axis == nullptr) target = kNullObjectText;
    else target = k2210::sensor_axis_letter(*axis);
}

void format_board_letter_into(CString& target, const std::uint16_t* board) {
    if (board == nullptr) target = kNullObjectText;
    else target = CString(static_cast<wchar_t>(L'A' + *board + format_settings::modul_offset()));
}
CString format_board_letter(const std::uint16_t* board) { return returning(format_board_letter_into, board); }

void format_reference_unit_into(CString& target, const k2210::Unit* unit) {
    if (unit == nullptr) target = kNullObjectText;
    else if (unit->IsEmpty()) target = graph().sameAsMeas;
    else format_unit_name_into(target, unit);
}
CString format_reference_unit(const k2210::Unit* unit) { return returning(format_reference_unit_into, unit); }

void format_frf_view_text_into(CString& target, const int* view) {
    if (view == nullptr) {
        target = kNullObjectText;
        return;
    }
    if (*view < 0 || *view > 6) {
        target = kUnknownValueText;
        return;
    }
    const bool imperial = format_settings::units_type() == 1;
    const k2210::Unit force = k2210::units::N;
    const k2210::Unit acceleration = k2210::units::G;
    const k2210::Unit velocity = imperial ? k2210::units::Ips : k2210::units::MmPerS;
    const k2210::Unit displacement = imperial ? k2210::units::Mil : k2210::units::Um;
    // Response unit pairs, numerator first; the default view has none.
    const k2210::Unit pairs[7][2] = {{k2210::units::Empty, k2210::units::Empty},
                                     {acceleration, force},
                                     {velocity, force},
                                     {displacement, force},
                                     {force, acceleration},
                                     {force, velocity},
                                     {force, displacement}};
    target = graph().frfFormats[*view];
    const k2210::Unit* pair = pairs[*view];
    if (!pair[0].IsEmpty()) target.AppendFormat(L" [%s / %s]", format_unit_name(pair[0]), format_unit_name(pair[1]));
}
CString format_frf_view_text(const int* view) { return returning(format_frf_view_text_into, view); }

void format_notice_marker_into(CString& target, bool set) {
    if (!set) {
        target.Empty();
        return;
    }
    const CString& notices = k2210::menu_project_texts().Notices;
    if (notices.IsEmpty()) target = L"()";
    else target.Format(L"(%c)", notices[0]);
}
CString format_notice_marker(bool set) { return returning(format_notice_marker_into, set); }

CString format_bool_pair3(bool value) { return value ? L"\u00B0\u1D2C\u1D3F" : L"\u00B0\u1D42\u1D3F"; }
CString format_phase_mark_ascii(bool value) { return value ? L"\u00B0wr" : L"\u00B0ar"; }

CString format_display_turnoff(int minutes) {
    if (minutes == 0) return global().DisplayTurnoffNever;
    CString s;
    s.Format(L"%d", minutes);
    return s;
}

void format_over_limit_into(CString& target, double value, const wchar_t* unit) {
    if (unit == nullptr || !(value > 0.0)) {
        target.Empty();
        return;
    }
    target.Format(L"%s %s%s", k2210::common_texts().Over, format_value(value, 3, true, true, true, false), unit);
}
CString format_over_limit(double value, const wchar_t* unit) { return returning(format_over_limit_into, value, unit); }

void format_device_error_text_into(CString& target, int code) {
    const CString& init = k2210::device_msg_texts().Init;
    if (code == 4) target = errors().SetupError;
    else if (code == 17) target.Format(L"%s (1)", init);
    else if (code == 19) target = errors().Memory;
    else if (code < 20) target.Format(L"%s (2)", init);
    else target = errors().Unknown;
}
CString format_device_error_text(int code) { return returning(format_device_error_text_into, code); }

void format_speed_status_into(CString& target, int status) {
    if ((status & kLowSpeed) != 0) target.Empty();
    else if ((status & kHighSpeed) != 0) target = errors().HiSpeed;
    else if ((status & kIcpBits) != 0) target = errors().Icp;
    else if ((status & kOverloadBits) != 0) target = errors().Overload;
    else target.Empty();
}
CString format_speed_status(int status) { return returning(format_speed_status_into, status); }

void format_reading_status_into(CString& target, const k2210::RecordHeader* header) {
    if (header == nullptr) {
        target = kNullObjectText;
        return;
    }
    const int status = static_cast<int>(header->GetStatus());
    if ((status & kLowSpeed) != 0) target = header->GetSpeed() > 0.0 ? errors().LoSpeed : errors().NoSpeed;
    else format_speed_status_into(target, status);
}
CString format_reading_status(const k2210::RecordHeader* header) {
    return returning(format_reading_status_into, header);
}

CString format_channel_status_text(int status) {
    if (status == 0) return CString();
    const k2210::ErrorTexts& t = errors();
    const struct {
        int bits;
        const CString& text;
    } order[] = {{kIcpBits, t.Icp},
                 {kOverloadBits, t.Overload},
                 {kHighSpeed, t.HiSpeed},
                 {kLowSpeed, t.LoSpeed},
                 {kLineFreqError, t.LineFreqError},
                 {kUnstableLineFreq, t.UnstableLineFreq},
                 {kUnstableAmplitude, t.UnstableAmplitude},
                 {kUnstablePhase, t.UnstablePhase},
                 {kUnstableSpeed, t.UnstableSpeed}};
    for (const auto& o : order) {
        if ((status & o.bits) != 0) return o.text;
    }
    return kUnknownValueText;
}
