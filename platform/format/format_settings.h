// The display settings the formatters read at every call: the values of
// section "globals" that the number and date formatters need.
//
// They live in the instrument globals of the settings store, which installs
// a source reading them there, so that every call sees the settings as they
// are at that moment (a dialog that hands back its edited copy, a load).
// Without a source (the formatters on their own, as in their tests) the
// values kept here apply, with their defaults.
#pragma once

namespace fmtset {

// The settings a source serves.
enum class Setting { DateFormat, PrecisionGraph, PrecisionStatus, PrecisionParams, SmallNumVisible };

struct Source {
    int (*get)(Setting);
    void (*set)(Setting, int);
};
// The source must outlive every formatter call; null goes back to the values kept here.
void set_source(const Source* source);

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

// "precision graph", "precision status", "precision params": significant
// digits, read within the range above whatever was stored.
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
