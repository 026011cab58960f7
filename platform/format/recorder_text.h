// The recorder's settings rows, items 104 to 114 (sampling frequency, AC,
// DC and speed inputs, recording time, start trigger, trigger level and
// channel, pretrigger): each item's caption, its value, the texts of its
// limits and the message of a problem found when the settings are checked.
#pragma once

#include "core/datafile/raw_record.h"
#include "core/params/meas_limits.h"
#include "host/cstring.h"

// The caption of an item; "???" for items without one (105, 109 ...).
void format_record_item_label_into(CString& target, int item);
CString format_record_item_label(int item);
// The value of items 110 to 114; "???" for other items and null settings.
void format_record_item_value_into(CString& target, const k2210::raw::RecordSettings* settings, int item);
CString format_record_item_value(const k2210::raw::RecordSettings* settings, int item);
// The sampling frequency (item 104) in the frequency unit; "???" otherwise.
void format_record_sampling_value_into(CString& target, const k2210::raw::RecordFormat* format, int item);
CString format_record_sampling_value(const k2210::raw::RecordFormat* format, int item);
// Lowest value: 110 "manually stopped", 114 "0"; "???" for other items.
void format_record_item_min_into(CString& target, int item);
CString format_record_item_min(int item);
// Highest value of 114: the limit, 0 being "manually stopped"; "???" otherwise.
void format_record_item_max_into(CString& target, int item, const float* limit);
CString format_record_item_max(int item, const float* limit);
// The message of a problem ("Time [minutes]: must be greater than manually
// stopped"); kinds without a message leave the target as it is (the
// returning form gives an empty text).
void format_record_problem_into(CString& target, const k2210::ParamIssue& problem);
CString format_record_problem(const k2210::ParamIssue& problem);
// Only the invalid-value kind (1) has a short message.
void format_record_problem_short_into(CString& target, const k2210::ParamIssue& problem);
CString format_record_problem_short(const k2210::ParamIssue& problem);
