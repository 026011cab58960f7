// Date and time texts in the order the "date format" setting chooses, with the
// 12-hour clock that goes with the month-first order. The setting is read at
// every call (format_settings.h).
#pragma once

#include "core/files/file_time.h"
#include "host/cstring.h"
#include "host/time.h"

CString format_date(int year, int month, int day);
void format_date_into(CString& target, int year, int month, int day);
CString format_filetime_date(const FILETIME& ft);
CString format_systemtime_date(const SYSTEMTIME& st);

CString format_time(int hour, int minute, int second);
void format_time_into(CString& target, int hour, int minute, int second);
CString format_hour(int hour);
CString format_hour_minute(int hour, int minute);
CString format_time_ms(int hour, int minute, int second, int millisecond);
CString format_filetime_time(const FILETIME& ft);
CString format_systemtime_time(const SYSTEMTIME& st);

CString format_datetime(int year, int month, int day, int hour, int minute, int second);
void format_datetime_into(CString& target, int year, int month, int day, int hour, int minute, int second);
// The zero FILETIME (no time set) gives "-" here, in format_filetime_date and in
// format_filetime_time.
CString FormatFileTime(const FILETIME& ft);
void FormatFileTime(CString& target, const FILETIME& ft);
CString format_systemtime(const SYSTEMTIME& st);
CString format_datetime_record(const k2210::DateTime& dt);

// "p.m." for 1, "a.m." for any other value, "???" for null.
CString format_am_pm(const int* value);

// Short time-axis labels, kinds 0..6; "???" for another kind.
CString format_axis_time_label(const FILETIME& ft, int kind);
