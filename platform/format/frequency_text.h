// Frequencies stored in hertz, shown in the configured "frequency unit"
// (hertz, RPM, RPS, CPM or CPS): values, band limits with their "none" and
// "by fmax" texts, band captions with the unit in brackets, axis scale
// values rounded to a few significant digits, and values printed with the
// decimals their physical unit calls for.
#pragma once

#include "core/units/unit.h"
#include "host/cstring.h"

// Significant digits of hertz x the frequency-unit factor (small exponent and
// full small digits, no sign).
void format_frequency_value_into(CString& target, double hertz, int digits, bool trim);
CString format_frequency_value(double hertz, int digits, bool trim);
// "%.1f" in the unit, stripped of trailing "0", "." and ",", with the unit
// name appended directly ("750RPM"); "???" for null, still with the unit name.
void format_frequency_with_unit_into(CString& target, const float* hertz);
CString format_frequency_with_unit(const float* hertz);
// A band limit: "%.1f" in the unit, stripped; 0 gives "none" unless zero is
// allowed. The pointer forms print "???" for null.
void format_band_frequency_into(CString& target, double hertz, bool allowZero);
CString format_band_frequency(double hertz, bool allowZero);
void format_band_frequency_into(CString& target, const float* hertz, bool allowZero);
CString format_band_frequency(const float* hertz, bool allowZero);
// As format_band_frequency with "by fmax" in place of "none".
void format_band_frequency_or_fmax_into(CString& target, double hertz, bool allowZero);
CString format_band_frequency_or_fmax(double hertz, bool allowZero);
void format_band_frequency_or_fmax_into(CString& target, const float* hertz, bool allowZero);
CString format_band_frequency_or_fmax(const float* hertz, bool allowZero);
// "%.2f" of the hertz value when the unit is hertz, else "%.0f" in the unit.
void format_frequency_value_0_into(CString& target, const float* hertz);
CString format_frequency_value_0(const float* hertz);
// "%d" of the hertz value when the unit is hertz, else "%.1f" in the unit, stripped.
void format_int_frequency_into(CString& target, const int* hertz);
CString format_int_frequency(const int* hertz);
// Band captions with the unit: "Range [Hz]", "DEMOD fmax [Hz]", "Band fmax [Hz]";
// "DEMOD fmin [Hz]", "Band fmin [Hz]".
void format_band_fmax_label_into(CString& target, int dataType);
CString format_band_fmax_label(int dataType);
void format_band_fmin_label_into(CString& target, int dataType);
CString format_band_fmin_label(int dataType);

// x rounded to n significant digits, printed without trailing zeros (n
// small enough that the rounded digits fit 32 bits; the axes use 2 and 3).
void round_significant_text(CString& target, double x, int n);
// Three significant digits, two when the text would begin with 5 to 9.
void format_scale_value(CString& target, double x);
// Odd series: x rounded to that preferred-number series, "%.4f"; even: format_scale_value.
void format_scale_value_series(CString& target, double x, int series);
// The text of an octave band's centre frequency: for an odd count of bands
// per octave the nominal preferred number ("31.5", "1250"), trimmed; else
// three significant digits, two when the text would begin with 5 to 9.
CString FormatBandCentre(double frequency, int bandsPerOctave);

// The decimals that suit the unit ("%.2f" for g, "%.1f" for mm/s ...), the
// phase text for degrees, "precision graph" digits for any other unit; "-"
// for the no-value marker.
void format_value_by_unit_into(CString& target, double x, const k2210::Unit& unit);
CString format_value_by_unit(double x, const k2210::Unit& unit);
