// Short composite names of measuring points, input channels, tacho sensors
// and triggers: a point name with the axis letter of its channel, the name
// of a tacho / external input, a one-line tacho summary and the summary of a
// trigger's source and mode.
#pragma once

#include "core/records/meas_place_record.h"
#include "core/sensors/sensor.h"
#include "host/cstring.h"

// The point name (UTF-8) with the axis letter of axis code 1 "A", 2 "B",
// 3 "X", 4 "Y", 5 "Z" after a blank, "triax " before X, Y and Z unless the
// name says triax already; other codes leave the name alone; an empty name
// gives an empty text.
CString format_point_channel_label(const char* name, int axis);
// The same, "undef" in place of an empty result.
CString format_point_channel_label_or_undef(const char* name, int axis);
// "triax " unless the text contains "triax" in any case; else empty.
CString triax_prefix(const CString& text);
// "th: 2.5, edge: rising, min speed: 1, ppr: 1".
CString format_tacho_summary(const k2210::TachoSensor& tacho);
// "freerun, single": the trigger's source and the trigger mode; "???" for a missing part.
void format_trigger_summary_into(CString& target, const k2210::TriggerSettings* trigger, const int* mode);
CString format_trigger_summary(const k2210::TriggerSettings* trigger, const int* mode);
// "Tacho / External 1" with one (DC) board, "Tacho / External B" with several.
void format_external_input_name_into(CString& target, int input);
CString format_external_input_name(int input);
// "a (b)".
CString format_with_note(const CString& a, const CString& b);
