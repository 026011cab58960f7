// The display settings the formatters read at every call. This is the small
// stand-in that the settings store feeds once it exists: it keeps the values of
// section "globals" that the number and date formatters need, with their
// defaults, and setters for the code (and tests) that change them.
#pragma once

namespace fmtset {

// "date format": 1 year/month/day, 2 month/day/year with the 12-hour clock,
// anything else day.month.year (0 is the value before settings are loaded).
int date_format();
void set_date_format(int value);

// The digit counts a precision setting can take: at least one, and no more
// than a double always holds exactly.
constexpr int kMinPrecisionDigits = 1;
constexpr int kMaxPrecisionDigits = 15;
constexpr int clamp_precision(int digits) {
    return digits < kMinPrecisionDigits ? kMinPrecisionDigits
                                        : (digits > kMaxPrecisionDigits ? kMaxPrecisionDigits : digits);
}

// "precision graph", "precision status", "precision params": significant digits.
int precision_graph();
void set_precision_graph(int digits);
int precision_status();
void set_precision_status(int digits);
int precision_params();
void set_precision_params(int digits);

// "small num visible": status values below 0.001 in exponent form.
bool small_num_visible();
void set_small_num_visible(bool on);

// Back to the defaults (date format 0, precisions 3, small numbers off).
void reset_defaults();

}  // namespace fmtset
