// Single numbers of the settings dialogs, graph read-outs and balancing
// windows: counts, orders, percentages, channel numbers, values with a fixed
// number of significant digits, speeds and frequencies in the configured
// units, phases in the configured range, the power-line frequency and the
// balance quality grade, and the few readers that take such a value back.
// Null pointers print "???"; the settings are read at every call.
#pragma once

#include <cstdint>

#include "core/defs/orders_param.h"
#include "core/text/encoding.h"
#include "host/cstring.h"

// --- integers
void format_int_into(CString& target, int value);
CString format_int(int value);
void format_int_ptr_into(CString& target, const int* value);
CString format_int_ptr(const int* value);
void format_uint16_into(CString& target, const std::uint16_t* value);
CString format_uint16(const std::uint16_t* value);
// "%d" above 0, else "undef". (The run-up length row is format_length_or_undef.)
void format_count_or_undef_into(CString& target, int value);
CString format_count_or_undef(int value);
// "%d" when not 0, else "undef".
CString format_int_or_undef(int value);
void format_int_or_undef_into(CString& target, const int* value);
CString format_int_or_undef(const int* value);
void format_uint16_or_undef_into(CString& target, const std::uint16_t* value);
CString format_uint16_or_undef(const std::uint16_t* value);
// "%d" when not 0, else "undefined serial number".
void format_serial_number_into(CString& target, int value);
CString format_serial_number(int value);
void format_serial_number_into(CString& target, const int* value);
CString format_serial_number(const int* value);
// "%d" when not 0, else "auto".
void format_minutes_or_auto_into(CString& target, const int* value);
CString format_minutes_or_auto(const int* value);
// Twice the stored value (pole pairs shown as poles).
void format_doubled_into(CString& target, const std::uint16_t* value);
CString format_doubled(const std::uint16_t* value);
// Truncated toward zero to a whole multiple of 5; "-" for a value no int holds.
void format_multiple_of_5_into(CString& target, const float* value);
CString format_multiple_of_5(const float* value);
// "%d%%".
void format_percent_into(CString& target, const std::uint8_t* value);
CString format_percent(const std::uint8_t* value);
// "%d s".
void format_seconds_into(CString& target, int seconds);
CString format_seconds(int seconds);
// An order; 0 stands for the half order "1/2".
void format_order_into(CString& target, int order);
CString format_order(int order);
// "1/2, 1-10" with the half order, "1-10" without.
void format_orders_range_into(CString& target, const k2210::OrdersParam* orders);
CString format_orders_range(const k2210::OrdersParam* orders);
// Speed inputs, one to a board: "%0*d" of "modul offset" + input + 1.
void format_speed_input_number_into(CString& target, const std::uint8_t* input, int width);
CString format_speed_input_number(const std::uint8_t* input, int width);

// --- significant digits (format_value_into with the options of each form)
CString format_value_5(float value);
void format_double_5_into(CString& target, const double* value);
CString format_double_5(const double* value);
void format_value_3_into(CString& target, const double* value);
CString format_value_3(const double* value);
// Six digits, trimmed, no small-number options (orders).
void format_value_6_fixed_into(CString& target, const float* value);
CString format_value_6_fixed(const float* value);
// "precision graph" digits, trimmed, small exponent by "small num visible", the sign by `sign`.
void format_graph_value_into(CString& target, double value, bool sign);
CString format_graph_value(double value, bool sign);
// "precision graph" digits, untrimmed, small exponent and full small digits.
void format_graph_value_full_into(CString& target, double value);
CString format_graph_value_full(double value);
// "precision graph" digits, untrimmed, small exponent by "small num visible".
void format_graph_value_untrimmed_into(CString& target, double value);
CString format_graph_value_untrimmed(double value);
// "precision status" digits, trimmed, small exponent and full small digits.
void format_status_value_compact_into(CString& target, double value);
// "precision params" digits, trimmed, small exponent and full small digits.
void format_param_value_into(CString& target, const float* value);
CString format_param_value(const float* value);
// "precision params" digits, trimmed, no small-number options.
void format_param_value_fixed_into(CString& target, const double* value);
CString format_param_value_fixed(const double* value);
// A recording time in minutes as format_param_value; 0 "manually stopped".
void format_record_minutes_into(CString& target, const float* value);
CString format_record_minutes(const float* value);

// --- fixed forms
// "%.2f"; "-" from FLT_MAX up (negative markers print as numbers).
void format_fixed_2_into(CString& target, double value);
CString format_fixed_2(double value);
// "%.*f"; "-" for 0 and below.
CString format_positive_decimals(double value, int decimals);
// "G 6.3", "G 40"; "-" for zero, negative values and the no-value marker.
void format_balance_grade_into(CString& target, const double* value);
CString format_balance_grade(const double* value);

// --- speeds and frequencies in the configured units (values in hertz)
void format_speed_in_unit_into(CString& target, double hertz, int digits, bool trim);
CString format_speed_in_unit(double hertz, int digits, bool trim);
void format_speed_param_into(CString& target, const float* hertz);
CString format_speed_param(const float* hertz);
// "%.2f" of the hertz value when the speed unit is hertz, else "%.0f" in the unit.
void format_speed_value_into(CString& target, const float* hertz);
CString format_speed_value(const float* hertz);
CString format_positive_speed_value(const float* hertz);
// A fixed frequency in the frequency unit; 0 gives "speed" (it follows the machine).
void format_frequency_or_speed_into(CString& target, const double* hertz);
CString format_frequency_or_speed(const double* hertz);
// "%.3f" of the value times `factor` without trailing "0", "." and ","; 0 and below "undef".
void format_power_line_frequency_into(CString& target, double factor, const double* hertz);
CString format_power_line_frequency(double factor, const double* hertz);
void format_power_line_frequency_in_unit_into(CString& target, const double* hertz);
CString format_power_line_frequency_in_unit(const double* hertz);
// "Power/Line Frequency[Hz]" with the given unit text, or the frequency unit's name.
CString format_power_line_frequency_caption(const wchar_t* unit);
CString format_power_line_frequency_caption();

// --- readers
// A value typed in the frequency (speed) unit back in hertz; 0 for null or no number.
double parse_frequency(const wchar_t* text);
double parse_speed(const wchar_t* text);
// The number at the start of the text; 0 when there is none.
float parse_float(const wchar_t* text);
// An unsigned 16-bit decimal number; a text that is not one throws
// std::ios_base::failure.
int parse_int_callback(const CString& text);
// The read-back of format_doubled: the number halved.
int parse_halved(const CString& text);

// --- angles
// "%+.1f" of the angle wrapped once into the "phase range"; "-" for DBL_MAX
// and above and for FLT_MAX.
void format_phase_into(CString& target, double degrees);
CString format_phase(double degrees);
// "%.1f" from -360 to 360, else "-".
void format_angle_1_into(CString& target, double degrees);
CString format_angle_1(double degrees);
// The "phase range" setting: 0 "-180°;180°", 1 "0°;360°".
void format_phase_range_into(CString& target, const int* setting);
CString format_phase_range(const int* setting);

// --- stored texts
// The UTF-8 bytes of a text; the in-place form tells whether it converted.
k2210::CodePageString to_utf8_std_string(const CString& text);
bool to_utf8_std_string(const CString& text, k2210::CodePageString& out);
// Bytes in their own code page as user-interface text (code page 0 is UTF-8).
void format_code_page_string_into(CString& target, const k2210::CodePageString* text);
CString format_code_page_string(const k2210::CodePageString* text);
