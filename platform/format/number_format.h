// Number texts for screens, read-outs and dialogs: significant digits,
// engineering exponents, and the no-value mark "-".
// Every formatter is a pair: one returns a new text, the `_into` form
// overwrites a given text with the same characters.
#pragma once

#include "host/cstring.h"

// The shared texts: no value, and no object (a null pointer or a code outside a table).
extern const wchar_t* const kNoValueText;   // "-"
extern const wchar_t* const kNullObjectText;  // "???"
// A code outside a formatter's table; the same characters as kNullObjectText.
extern const wchar_t* const kUnknownValueText;  // "???"

// True for the no-value marker: |x| at least DBL_MAX (infinity included) or equal to FLT_MAX.
bool is_no_value(double x);

void format_value_into(CString& target, double x, int digits, bool trim_zeros, bool small_exponent,
                       bool small_full_digits, bool show_sign);
CString format_value(double x, int digits, bool trim_zeros, bool small_exponent, bool small_full_digits,
                     bool show_sign);

// A number a user reads in a calculator field: fixed notation with `digits` significant digits,
// trailing zeros trimmed ("0.0000254", "1250"), while that stays short (1e-6 up to 1e9);
// beyond, engineering notation with a plain exponent ("25.4E-9", "1.5E+12"). Both read back as
// typed numbers. The no-value marker gives "-".
CString format_calculator_value(double x, int digits);

// Status lines: "precision status" digits, exponent below 0.001 when "small num visible".
void format_status_value_into(CString& target, double x);
CString format_status_value(double x);

// Graph read-outs: "precision graph" digits, trimmed, exponent and full digits for small values.
void format_graph_value_compact_into(CString& target, double x);
CString format_graph_value_compact(double x);

// Five significant digits of a float, trimmed; "???" for null.
void format_value_5_into(CString& target, const float* x);
CString format_value_5(const float* x);

// "%.2f"; "-" for x >= DBL_MAX or x == FLT_MAX (negative values print as numbers).
void format_decimals_2_into(CString& target, double x);
CString format_decimals_2(double x);

// "%.4f" / "%.3f" with trailing zeros and point stripped; "-" for x >= FLT_MAX.
void format_value_4_into(CString& target, double x);
CString format_value_4(double x);
void format_decimals_3_into(CString& target, double x);
CString format_decimals_3(double x);

// "%.*f" with the given decimals; no no-value test, no trimming.
CString format_decimals(double x, int decimals);
