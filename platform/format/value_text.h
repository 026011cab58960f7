// Numbers of dialog rows and reports printed in a few fixed ways: lengths
// with the decimals of their unit, ratios such as an order, values that may
// be unset, and captions with the configured frequency or speed unit.
#pragma once

#include <cstdint>

#include "core/units/unit.h"
#include "host/cstring.h"
#include "platform/format/numeric_text.h"

// Decimals by length unit (mm 0, cm 1, dm 2, m 3, mil 0, in 1, ft 2, yd 3);
// any other unit as format_value_by_unit.
void format_length_value_into(CString& target, double x, const k2210::Unit& unit);
CString format_length_value(double x, const k2210::Unit& unit);
// "%.1f" when the value has a fraction, else "%.0f".
void format_float_1_into(CString& target, float x);
CString format_float_1(float x);
// "%.*f", then without trailing zeros and point when trimming (at least one
// decimal printed before trimming).
void format_decimals_trimmed_into(CString& target, double x, int decimals, bool trim);
CString format_decimals_trimmed(double x, int decimals, bool trim);
// "1.5x": three decimals of the magnitude, trimmed.
void format_ratio_into(CString& target, double x);
CString format_ratio(double x);
// "%.2f" below 1, else "%.0f".
void format_ratio_2_0_into(CString& target, double x);
CString format_ratio_2_0(double x);
void format_fixed_3_into(CString& target, double x);
CString format_fixed_3(double x);
void format_fixed_6_into(CString& target, double x);
CString format_fixed_6(double x);
// "A" + n.
void format_letter_into(CString& target, int n);
CString format_letter(int n);
// "speed / 16": the lower-case speed (or frequency) word and 4 shifted left by n.
void format_divided_by_into(CString& target, const std::uint8_t* n, bool speed);
CString format_divided_by(const std::uint8_t* n, bool speed);
// "-" for zero and negative values, else three significant digits.
void format_value_or_dash_into(CString& target, double x);
CString format_value_or_dash(double x);
// "same as balancing speed" for zero and negative values, else three significant digits.
void format_speed_or_same_into(CString& target, double x);
CString format_speed_or_same(double x);
// Four significant digits; "???" for null.
void format_value_4digits_into(CString& target, const double* x);
CString format_value_4digits(const double* x);
// The decimal integer at the start of the text; negative numbers give 0.
int parse_nonnegative_int(const wchar_t* text);
// "undef" when both limits are equal, else the first in the speed unit.
void format_speed_limit_into(CString& target, float a, float b);
CString format_speed_limit(float a, float b);
// "Sampling Freq [Hz]" with the frequency unit.
void format_sampling_freq_label_into(CString& target);
CString format_sampling_freq_label();
// The text with " [RPM]": the speed unit.
void format_with_speed_unit_into(CString& target, const wchar_t* text);
CString format_with_speed_unit(const wchar_t* text);
// The imperial unit's name when "units type" is 1, else the metric one's.
CString choose_units_type_unit(const k2210::Unit& metric, const k2210::Unit& imperial);
// The value converted to the imperial unit when "units type" is 1, else unchanged.
double convert_for_units_type(double value, const k2210::Unit& metric, const k2210::Unit& imperial);
