// Stored codes (enumerations, flags, status words, small records) of the
// settings dialogs, graph property dialogs, sensor dialogs and status lines
// as words. Codes come by pointer: null gives "???" and a code outside the
// table "???" as well. Each formatter is a pair: the `_into` form overwrites
// a given text with the characters the returning form gives.
#pragma once

#include <cstdint>

#include "core/datafile/record_header.h"
#include "core/units/unit.h"
#include "host/cstring.h"

// IRCamera colour spectrum: 0 "colored", 1 "black and white".
void format_spectrum_colors_into(CString& target, const int* code);
CString format_spectrum_colors(const int* code);
// GlobalDlg colour scheme: 0 "black", 1 "white", 2 the user's own scheme name.
void format_color_scheme_into(CString& target, const int* code, const CString& ownScheme);
CString format_color_scheme(const int* code, const CString& ownScheme);
// The [globals] cursor search of the global dialog: 0 "linear", 1 "maxs".
// (The graph cursor kind of the graph dialogs is format_cursor_type.)
void format_global_cursor_type_into(CString& target, const int* code);
CString format_global_cursor_type(const int* code);
// The date pattern of a "date format" value: "dd.mm.yyyy", "yyyy/mm/dd", "mm/dd/yyyy".
void format_date_pattern_into(CString& target, const int* code);
CString format_date_pattern(const int* code);
// The value kind of a measurement: "RMS", "True 0-P" ... "Scaled P-P" (0..7).
void format_detect_kind_into(CString& target, const int* code);
CString format_detect_kind(const int* code);
// Tacho trigger edge: 0 "rising", 1 "falling".
void format_trigger_edge_into(CString& target, const int* code);
CString format_trigger_edge(const int* code);
// Interface style with its generation: "Old (QM7 I)", "Old (QM7 II)", "New (QM8)".
void format_generation_label_into(CString& target, const int* code);
CString format_generation_label(const int* code);
// PeltoDlg "yes" / "no".
void format_yes_no_into(CString& target, const bool* value);
CString format_yes_no(const bool* value);
// Spectrum kind: amplitude, power, amplitude / power / energy spectral density.
void format_spectrum_kind_into(CString& target, const int* code);
CString format_spectrum_kind(const int* code);
// Frequency-response result type: "H1", "H2", "H3", "PAS".
void format_frf_result_type_into(CString& target, const int* code);
CString format_frf_result_type(const int* code);
// Graph lines: 0 "continuous", 1 "discrete"; the 3 form adds 2 "both".
void format_enum3_into(CString& target, const int* code);
CString format_enum3(const int* code);
void format_graph_lines3_into(CString& target, const int* code);
CString format_graph_lines3(const int* code);
// Axis scale: 0 "lin", 1 "log", 2 "dB".
void format_axis_scale_into(CString& target, const int* code);
CString format_axis_scale(const int* code);
// Common "on" / "off". The option dialogs and the choice rows share it.
void format_on_off_into(CString& target, const bool* value);
CString format_on_off(const bool* value);
// Scale of a graph axis as a switch: false "auto", true "user".
// (The three-way scale mode of the graph dialogs is format_scale_mode.)
void format_scale_fixed_into(CString& target, const bool* value);
CString format_scale_fixed(const bool* value);
// ISO machine foundation: 0 "rigid", 1 "flexible".
void format_foundation_into(CString& target, const std::uint8_t* code);
CString format_foundation(const std::uint8_t* code);
// ISO machine group: 0 "undef", 1 to 4 the digit.
void format_iso_group_into(CString& target, const std::uint8_t* code);
CString format_iso_group(const std::uint8_t* code);
// "%d".
void format_int_value_into(CString& target, const int* value);
CString format_int_value(const int* value);
// Below 0 "???", 0 "default", above 0 "%d".
void format_count_or_default_into(CString& target, const int* value);
CString format_count_or_default(const int* value);
// "%.3f" without trailing zeros and point.
void format_decimals_3_ptr_into(CString& target, const float* value);
CString format_decimals_3_ptr(const float* value);

// Constant row captions.
void format_trigger_edge_label_into(CString& target);
CString format_trigger_edge_label();
void format_dc_gap_channel_label_into(CString& target);
CString format_dc_gap_channel_label();
void format_icp_label_into(CString& target);
CString format_icp_label();
void format_foundation_label_into(CString& target);
CString format_foundation_label();
void format_iso_group_label_into(CString& target);
CString format_iso_group_label();

// The localised short name of a data type ("overall", "spectrum" ...); "???"
// for 5, 8, 26, 36 to 46 and any code outside 1..54.
void format_data_type_name_into(CString& target, const int* code);
CString format_data_type_name(const int* code);
// ISO class byte: bits 0..5 the group (5 or more counts as 0), bit 6 a
// flexible foundation: "not used" for group 0, else "Group2, Rigid".
void format_iso_class_into(CString& target, const std::uint8_t* classByte);
CString format_iso_class(const std::uint8_t* classByte);
// DC input of the gap voltage: 255 "undef", else the channel number.
void format_dc_gap_channel_into(CString& target, const std::uint8_t* channel);
CString format_dc_gap_channel(const std::uint8_t* channel);
// Axis letter of an internal triaxial sensor: 0 "Z", 1 "Y", 2 "X" (in place only).
void format_sensor_axis_into(CString& target, const int* axis);
// Board letter: "A" + board + "modul offset".
void format_board_letter_into(CString& target, const std::uint16_t* board);
CString format_board_letter(const std::uint16_t* board);
// Reference unit of a graph: "same as meas" for the undefined unit, else its name.
void format_reference_unit_into(CString& target, const k2210::Unit* unit);
CString format_reference_unit(const k2210::Unit* unit);
// FRF view 0..6 ("default", "accelerance" ...), views 1 to 6 with their
// response units in brackets (" [g / N]"); above 6 "???".
void format_frf_view_text_into(CString& target, const int* view);
CString format_frf_view_text(const int* view);
// "(N)" of the first letter of "Notices" when set, else empty.
void format_notice_marker_into(CString& target, bool set);
CString format_notice_marker(bool set);
// Phase marks: "°ᴬᴿ" against rotation (true), "°ᵂᴿ" with it; the plain-letter
// form has the opposite sense: true "°wr", false "°ar".
CString format_bool_pair3(bool value);
CString format_phase_mark_ascii(bool value);
// Display turn-off minutes: 0 "never", else "%d".
CString format_display_turnoff(int minutes);
// "over 2.5mm/s" for a positive value with a unit text, else empty.
void format_over_limit_into(CString& target, double value, const wchar_t* unit);
CString format_over_limit(double value, const wchar_t* unit);
// Device set-up error codes: 4 "Setup Error", 17 "Device Initialisation (1)",
// 19 "Memory Error", other codes below 20 "Device Initialisation (2)", 20 and
// above "Unknown Error".
void format_device_error_text_into(CString& target, int code);
CString format_device_error_text(int code);

// Status words of a reading (bits as the data buffers set them).
// The speed problem of a status word: empty with the low-speed bit, else the
// first of high speed, ICP, overload; empty when none.
void format_speed_status_into(CString& target, int status);
CString format_speed_status(int status);
// As format_speed_status, but the low-speed bit gives "Low speed" when the
// reading has a speed and "No speed" when not; "???" for null.
void format_reading_status_into(CString& target, const k2210::RecordHeader* header);
CString format_reading_status(const k2210::RecordHeader* header);
// The first problem of a channel status in the order ICP, overload, high
// speed, low speed, line frequency error, unstable line frequency, unstable
// amplitude, unstable phase, unstable speed; empty for 0, "???" when no bit matches.
CString format_channel_status_text(int status);
