// One-line messages of the parameter dialogs (a rejected value, a unit a
// measurement cannot be shown in) built from catalogue patterns and the
// names involved, and two joins of text lists for message boxes.
#pragma once

#include <cstdint>
#include <vector>

#include "core/units/unit.h"
#include "host/cstring.h"

// The orbit message with both sensor angles truncated to whole degrees.
void format_sensor_positions_error_into(CString& target, float angleA, float angleB);
CString format_sensor_positions_error(float angleA, float angleB);
// "<data type> in <unit> is not available".
void format_inadmissible_unit_into(CString& target, const int* dataType, const k2210::Unit* unit);
CString format_inadmissible_unit(const int* dataType, const k2210::Unit* unit);
// "<data type> in <unit> is not available for sensor unit (<sensor unit>-ch<n>)".
void format_unrelated_units_into(CString& target, const int* dataType, const k2210::Unit* unit,
                                 const k2210::Unit* sensorUnit, std::uint8_t channel);
CString format_unrelated_units(const int* dataType, const k2210::Unit* unit, const k2210::Unit* sensorUnit,
                               std::uint8_t channel);

// "Gain: invalid value" and "Gain: must be less than 10". A null or empty
// name (or limit) empties the target; the value text takes no part.
void format_invalid_value(CString& target, const wchar_t* name, const wchar_t* value);
void format_must_be_greater(CString& target, const wchar_t* name, const wchar_t* value, const wchar_t* limit);
void format_must_be_greater_or_eq(CString& target, const wchar_t* name, const wchar_t* value, const wchar_t* limit);
void format_must_be_less(CString& target, const wchar_t* name, const wchar_t* value, const wchar_t* limit);
void format_must_be_less_or_eq(CString& target, const wchar_t* name, const wchar_t* value, const wchar_t* limit);

// A tab, the text and a line break for each text; "???" for a null list.
void format_tab_list(CString& target, const std::vector<CString>* list);
// The texts with a line break between each two; "???" for a null list.
void format_line_list_into(CString& target, const std::vector<CString>* list);
CString format_line_list(const std::vector<CString>* list);
// One blank at the end of a text that is not empty.
void append_space_if_not_empty(CString& text);
