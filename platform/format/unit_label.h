// Unit texts beyond the short symbol: the long unit name with its prefix
// word, the unit description, axis labels in plain and decibel scaling,
// labels of a unit with its detector or detection kind, the names of
// physical quantities, and captions that pair a word with a unit or number.
#pragma once

#include "core/signal/signal_unit.h"
#include "core/units/unit.h"
#include "host/cstring.h"

// "kilogram", "milimeter", "meters per second squared"; empty for the empty
// unit, the user text for a user unit; "???" for null and for a missing part.
void format_unit_long_name_into(CString& target, const k2210::Unit* unit);
CString format_unit_long_name(const k2210::Unit* unit);
// "meter [m]", or the long name alone when it equals the symbol.
void format_unit_description_into(CString& target, const k2210::Unit* unit);
CString format_unit_description(const k2210::Unit* unit);
CString format_unit_description(const k2210::Unit& unit);
// "m/s² / 1e-06": the symbol and the dB reference; empty for null.
void format_unit_db_reference_into(CString& target, const k2210::Unit* unit);
CString format_unit_db_reference(const k2210::Unit* unit);
// The label of a signal axis: "mm/s RMS", "g / N", "dB (m/s² RMS / 1e-06)".
CString format_db_unit_label(const k2210::SignalUnit& unit);
// The label of a column or axis of a unit with its detector, in dB when `db`
// is set or the scale is 2; empty when `empty` is set or there is no unit.
void format_quantity_label_into(CString& target, const k2210::Unit* unit, const int* detector, const int* scale,
                                bool empty, bool db, bool withReference, const wchar_t* text);
CString format_quantity_label(const k2210::Unit* unit, const int* detector, const int* scale, bool empty, bool db,
                             bool withReference, const wchar_t* text);
// What a graph ordinate's label leaves out.
struct AxisLabelOptions {
    bool peakValueKind = false;  // a crest factor or kurtosis: a ratio, shown without a unit
    bool cepstrum = false;       // a cepstrum: the unit without detection ("dB" alone on a dB axis)
    bool unitOnly = false;       // the unit's symbol alone, on any scale
};
// The unit text of a graph ordinate of the scale kind `scaleKind` (0 lin,
// 1 log, 2 dB): "dB (mm/s / 1e-06)" on a dB axis, "mm/s RMS" with a
// detection code (1 0-P, 2 P-P, 3 RMS, 0 the instrument's default), else the
// unit's symbol as `format_unit_name` writes it; empty without a unit.
void build_axis_label(CString& target, const k2210::Unit* unit, const int* detection, int scaleKind,
                      const AxisLabelOptions& options = {});
// The unit (or the text) with the detection kind: "mm/s RMS"; empty without a unit.
void format_unit_detection_label_into(CString& target, const k2210::Unit* unit, const int* detection,
                                      const wchar_t* text);
CString format_unit_detection_label(const k2210::Unit* unit, const int* detection, const wchar_t* text);
// 1 "0-P", 2 "P-P", 3 "RMS", 0 the default detector's text; "???" otherwise.
void format_detector_into(CString& target, const int* detector);
CString format_detector(const int* detector);
CString format_detector(int detector);
// The name of a physical quantity by the unit table's quantity code.
CString format_quantity_name(const int* code);
// "Caption [unit]"; "Caption [-]" without a unit.
void format_caption_with_unit_into(CString& target, const wchar_t* caption, const k2210::Unit* unit);
// "speed / text" (or "frequency / text").
CString format_value_ratio(const wchar_t* text, bool frequency);
// "speed / 2" (or "frequency / 2"); "???" for null.
void format_value_ratio_into(CString& target, const int* n, bool frequency);
CString format_value_ratio(const int* n, bool frequency);
