// Durations (run times, time-axis ticks, recording lengths) and the time
// stamps that name exported files and records, with the reader that turns
// such a stamp back into a readable date and time.
#pragma once

#include <cstdint>

#include "host/cstring.h"
#include "host/time.h"

// Durations in 100-ns units (a FILETIME difference); hours are not limited to 24.
// "hh:mm:ss" and "hh:mm:ss.mmm".
void format_duration_into(CString& target, std::int64_t duration);
CString format_duration(std::int64_t duration);
void format_duration_ms_into(CString& target, std::int64_t duration);
CString format_duration_ms(std::int64_t duration);
// With the Common unit letters, leading zero parts left out: "01h02m03s",
// "01m05s", "03s"; the ms form "01m05.250s".
void format_duration_letters_into(CString& target, std::int64_t duration);
CString format_duration_letters(std::int64_t duration);
void format_duration_letters_ms_into(CString& target, std::int64_t duration);
CString format_duration_letters_ms(std::int64_t duration);

// 0 below 1 s, 1 below a minute, 2 below an hour, else 3.
int duration_class(double seconds);
// Tick label of a duration axis: the span class of the axis and the class of
// its step (both from duration_class) choose the parts shown. "-" for a
// value no int holds, "???" for classes outside 0..3.
void format_axis_duration_into(CString& target, double seconds, int spanClass, int stepClass);
CString format_axis_duration(double seconds, int spanClass, int stepClass);
// "hh:mm" of whole seconds when the seconds part is 0, else "hh:mm:ss".
void format_seconds_hm_into(CString& target, int seconds);
CString format_seconds_hm(int seconds);
// Whole seconds of an "h:m:s" text.
int parse_seconds_hms(const CString& text);

// "yyyy_mm_dd_hh_mm_ss_mmm" of the FILETIME's calendar fields (no zone change).
void format_file_stamp_into(CString& target, const FILETIME& time);
CString format_file_stamp(const FILETIME& time);
// "name_yyyy_mm_dd_hh_mm_ss" of the current local time.
void format_local_stamp_name_into(CString& target, const wchar_t* name);
CString format_local_stamp_name(const wchar_t* name);
// "name_001": the data type's name without the characters a file name cannot
// hold and without dots, and the index.
void format_numbered_name_into(CString& target, const int* dataType, int index);
CString format_numbered_name(const int* dataType, int index);
// "name_1_<file stamp>": the data type's name without the forbidden characters (dots stay).
void format_export_name_into(CString& target, const int* dataType, int index, const FILETIME& time);
CString format_export_name(const int* dataType, int index, const FILETIME& time);
// The same two forms of a measurement's own name (the exports' proposals).
CString format_numbered_name(const CString& name, int index);
CString format_export_name(const CString& name, int index, const FILETIME& time);
// A stamp of six numbers becomes the date and time in the "date format"
// order, one of twelve numbers the two joined as "%s (%s)"; any other count
// returns false and leaves the target as it is.
bool parse_stamp_name(const wchar_t* text, CString& target);
