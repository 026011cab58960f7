#include "platform/format/date_format.h"

#include "platform/format/format_settings.h"
#include "platform/format/number_format.h"

namespace {

bool twelve_hour_clock() { return format_settings::date_format() == 2; }

// Hour on the 12-hour clock and its suffix: 0 -> 12 a.m., 12 -> 12 p.m., 13 -> 1 p.m.
int hour12(int hour, const wchar_t** suffix) {
    if (hour < 12) {
        *suffix = L"a.m.";
        return hour == 0 ? 12 : hour;
    }
    *suffix = L"p.m.";
    return hour == 12 ? 12 : hour - 12;
}

// A FILETIME's calendar fields, taken as they are (no time-zone change).
SYSTEMTIME fields_of(const FILETIME& ft) {
    SYSTEMTIME st;
    if (!FileTimeToSystemTime(&ft, &st)) st = SYSTEMTIME{};
    return st;
}

// The zero time is no time at all: a record, file or list row without one, never 1601.
bool unset(const FILETIME& ft) { return ft.dwLowDateTime == 0 && ft.dwHighDateTime == 0; }

}  // namespace

void format_date_into(CString& target, int year, int month, int day) {
    if (static_cast<unsigned>(year) <= 99u) year += 2000;
    switch (format_settings::date_format()) {
    case 1: target.Format(L"%04d/%02d/%02d", year, month, day); break;
    case 2: target.Format(L"%02d/%02d/%04d", month, day, year); break;
    default: target.Format(L"%02d.%02d.%04d", day, month, year); break;
    }
}
CString format_date(int year, int month, int day) {
    CString s;
    format_date_into(s, year, month, day);
    return s;
}
CString format_filetime_date(const FILETIME& ft) {
    if (unset(ft)) return CString(kNoValueText);
    const SYSTEMTIME st = fields_of(ft);
    return format_date(st.wYear, st.wMonth, st.wDay);
}
CString format_systemtime_date(const SYSTEMTIME& st) { return format_date(st.wYear, st.wMonth, st.wDay); }

void format_time_into(CString& target, int hour, int minute, int second) {
    if (twelve_hour_clock()) {
        const wchar_t* suffix = nullptr;
        const int h = hour12(hour, &suffix);
        target.Format(L"%02d:%02d:%02d%s", h, minute, second, suffix);
    } else {
        target.Format(L"%02d:%02d:%02d", hour, minute, second);
    }
}
CString format_time(int hour, int minute, int second) {
    CString s;
    format_time_into(s, hour, minute, second);
    return s;
}

CString format_hour(int hour) {
    CString s;
    if (twelve_hour_clock()) {
        const wchar_t* suffix = nullptr;
        const int h = hour12(hour, &suffix);
        s.Format(L"%02d%s", h, suffix);
    } else {
        s.Format(L"%02d", hour);
    }
    return s;
}

CString format_hour_minute(int hour, int minute) {
    CString s;
    if (twelve_hour_clock()) {
        const wchar_t* suffix = nullptr;
        const int h = hour12(hour, &suffix);
        s.Format(L"%02d:%02d%s", h, minute, suffix);
    } else {
        s.Format(L"%02d:%02d", hour, minute);
    }
    return s;
}

CString format_time_ms(int hour, int minute, int second, int millisecond) {
    CString s;
    if (twelve_hour_clock()) {
        const wchar_t* suffix = nullptr;
        const int h = hour12(hour, &suffix);
        s.Format(L"%02d:%02d:%02d.%03d%s", h, minute, second, millisecond, suffix);
    } else {
        s.Format(L"%02d:%02d:%02d.%03d", hour, minute, second, millisecond);
    }
    return s;
}

CString format_filetime_time(const FILETIME& ft) {
    if (unset(ft)) return CString(kNoValueText);
    const SYSTEMTIME st = fields_of(ft);
    return format_time(st.wHour, st.wMinute, st.wSecond);
}
CString format_systemtime_time(const SYSTEMTIME& st) { return format_time(st.wHour, st.wMinute, st.wSecond); }

void format_datetime_into(CString& target, int year, int month, int day, int hour, int minute, int second) {
    const CString date = format_date(year, month, day);
    const CString time = format_time(hour, minute, second);
    target.Format(L"%s %s", date, time);
}
CString format_datetime(int year, int month, int day, int hour, int minute, int second) {
    CString s;
    format_datetime_into(s, year, month, day, hour, minute, second);
    return s;
}
void FormatFileTime(CString& target, const FILETIME& ft) {
    if (unset(ft)) {
        target = kNoValueText;
        return;
    }
    const SYSTEMTIME st = fields_of(ft);
    format_datetime_into(target, st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}
CString FormatFileTime(const FILETIME& ft) {
    CString s;
    FormatFileTime(s, ft);
    return s;
}
CString format_systemtime(const SYSTEMTIME& st) {
    return format_datetime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
}
CString format_datetime_record(const k2210::DateTime& dt) {
    return format_datetime(dt.year, dt.month, dt.day, dt.hour, dt.minute, dt.second);
}

CString format_am_pm(const int* value) {
    if (!value) return CString(kNullObjectText);
    return CString(*value == 1 ? L"p.m." : L"a.m.");
}

CString format_axis_time_label(const FILETIME& ft, int kind) {
    const SYSTEMTIME st = fields_of(ft);
    const int df = format_settings::date_format();
    CString s;
    switch (kind) {
    case 0: s.Format(L"%02d.%03d", st.wSecond, st.wMilliseconds); break;
    case 1: s.Format(L"%02d:%02d", st.wMinute, st.wSecond); break;
    case 2: s = format_hour_minute(st.wHour, st.wMinute); break;
    case 3: s.Format(L"%02d/%s", st.wDay, format_hour(st.wHour)); break;
    case 4:
        if (df == 1) s.Format(L"%02d/%02d", st.wMonth, st.wDay);
        else s.Format(L"%02d.%02d", st.wDay, st.wMonth);
        break;
    case 5:
        if (df == 1) s.Format(L"%04d/%02d", st.wYear, st.wMonth);
        else s.Format(L"%02d.%04d", st.wMonth, st.wYear);
        break;
    case 6: s.Format(L"%04d", st.wYear); break;
    default: s = kNullObjectText; break;
    }
    return s;
}
