// The value words of the yes/no switches and small enumerations of the
// run-up, graph, balancer and bearing dialogs, and a few state texts of
// records. Codes come by pointer (null "???") unless a form takes the value;
// a code outside the list gives "???" unless a rule for other values is named.
#pragma once

#include <cstdint>

#include "core/defs/meas_type_entry.h"
#include "core/records/bearing.h"
#include "host/cstring.h"
#include "host/win_types.h"
#include "platform/format/enum_text.h"
#include "platform/format/option_text.h"

// Common "yes" / "no"; a byte form for flags stored in a byte.
void format_bool_pair_into(CString& target, const bool* value);
CString format_bool_pair(const bool* value);
CString format_bool_pair(const std::uint8_t* value);
// Common "on" / "off": the same formatter as format_on_off.
inline void format_bool_pair2_into(CString& target, const bool* value) { format_on_off_into(target, value); }
inline CString format_bool_pair2(const bool* value) { return format_on_off(value); }
// 0 "no"; any other value "???".
void format_no_only_into(CString& target, const int* value);
CString format_no_only(const int* value);
// Fixed words: 0 "amplitude", 1 "frequency"; 0 "RMS", 1 "PEAK".
void format_amplitude_frequency_into(CString& target, const int* value);
CString format_amplitude_frequency(const int* value);
void format_detection_rms_peak_into(CString& target, const int* value);
CString format_detection_rms_peak(const int* value);
// Norms by value: 0 "L2", 1 "L∞" (symbol) or "Linf" (name), others "L?".
void format_norm_symbol_into(CString& target, int norm);
CString format_norm_symbol(int norm);
void format_norm_name_into(CString& target, int norm);
CString format_norm_name(int norm);
// By value: 1 "1", 2 "2", others "???".
void format_one_two_into(CString& target, int value);
CString format_one_two(int value);
// The run-up length: 0 "undef", any other value "%d".
// (The count that is undefined at 0 and below is format_count_or_undef.)
void format_length_or_undef_into(CString& target, const int* value);
CString format_length_or_undef(const int* value);
// 0 and 1 "off", 2 and more "%d".
void format_count_or_off_into(CString& target, const std::uint8_t* value);
CString format_count_or_off(const std::uint8_t* value);
void format_count_or_off_into(CString& target, const unsigned int* value);
CString format_count_or_off(const unsigned int* value);
// "%d".
void format_int_or_null_into(CString& target, const int* value);
CString format_int_or_null(const int* value);
// "days", "hours", "minutes".
void format_time_unit_into(CString& target, const int* value);
CString format_time_unit(const int* value);
// "relative", "real time".
void format_trend_time_axis_into(CString& target, const int* value);
CString format_trend_time_axis(const int* value);
// "time", "speed", "regular".
void format_z_axis_into(CString& target, const int* value);
CString format_z_axis(const int* value);
// "first in front", "last in front".
void format_z_order_into(CString& target, const int* value);
CString format_z_order(const int* value);
// 2 "octave", 10 "decade", other values as numbers.
void format_octave_decade_into(CString& target, const int* value);
CString format_octave_decade(const int* value);
// Balancer basic settings.
void format_look_direction_into(CString& target, const int* value);
CString format_look_direction(const int* value);
void format_rotation_sense_into(CString& target, const int* value);
CString format_rotation_sense(const int* value);
// 0 "online meter", 1 "single".
void format_balancer_meas_mode_into(CString& target, const int* value);
CString format_balancer_meas_mode(const int* value);
// 0 and 2 intermediate rotor, 1 and 6 overhung rotor, 3 two outside rotors, 4 and 5 undef.
void format_rotor_image_into(CString& target, const int* value);
CString format_rotor_image(const int* value);
// Components of plane 1: 0 "as plane 1", 1 and 2 "not used", 3 and more the count.
void format_plane1_components_into(CString& target, const std::uint8_t* value);
CString format_plane1_components(const std::uint8_t* value);
// Components of the other planes: 0 to 2 "not used", 3 and more the count.
void format_plane_components_into(CString& target, const std::uint8_t* value);
CString format_plane_components(const std::uint8_t* value);
// 0 "database", 1 "user", 2 "undef".
void format_bearing_type_into(CString& target, const std::uint8_t* value);
CString format_bearing_type(const std::uint8_t* value);
// Soft-button text colour: pure black "black", pure white "white", other "???".
void format_text_colour_into(CString& target, COLORREF colour);
CString format_text_colour(COLORREF colour);
// Measurement set-up error of a data buffer: "No Error" ... ; 12 and above "Unknown Error".
void format_buffer_error_into(CString& target, const int* code);
CString format_buffer_error(const int* code);

// "undef" without a bearing, "user" for a user geometry, else the bearing's name.
void format_bearing_name_into(CString& target, const k2210::BearingGeometry* bearing);
CString format_bearing_name(const k2210::BearingGeometry* bearing);
// A general entry's own (UTF-8) name; the subtype word for subtypes 1 to 15.
void format_record_name_into(CString& target, const k2210::MeasTypeEntry* entry);
CString format_record_name(const k2210::MeasTypeEntry* entry);
