#include "platform/format/duration_text.h"

#include <climits>
#include <cmath>
#include <cwchar>

#include "core/files/file_time.h"
#include "platform/format/date_format.h"
#include "platform/format/enum_text.h"
#include "platform/format/number_format.h"
#include "platform/format/text_choice.h"
#include "platform/localisation/text_sections.h"
#include "platform/base/text_fragments.h"
#include "platform/base/time_text.h"

using formatting::returning;

namespace {

// Characters that a file name cannot hold, with and without the dot.
constexpr const wchar_t* kFileNameCharsWithDot = L"./\\|?*<>:\"";
constexpr const wchar_t* kFileNameChars = L"/\\|?*<>:\"";

struct Letters {
    const CString& h;
    const CString& m;
    const CString& s;
};
Letters letters() {
    const k2210::CommonTexts& t = k2210::common_texts();
    return {t.hourShortcut, t.minuteShortcut, t.secondShortcut};
}

void letters_into(CString& target, std::int64_t duration, bool withMs) {
    std::int64_t h = 0;
    int m = 0, s = 0, ms = 0;
    k2210::split_duration_ms(duration, h, m, s, ms);
    const Letters l = letters();
    if (withMs) {
        if (h > 0) target.Format(L"%02d%s%02d%s%02d.%03d%s", h, l.h, m, l.m, s, ms, l.s);
        else if (m > 0) target.Format(L"%02d%s%02d.%03d%s", m, l.m, s, ms, l.s);
        else target.Format(L"%02d.%03d%s", s, ms, l.s);
    } else {
        if (h > 0) target.Format(L"%02d%s%02d%s%02d%s", h, l.h, m, l.m, s, l.s);
        else if (m > 0) target.Format(L"%02d%s%02d%s", m, l.m, s, l.s);
        else target.Format(L"%02d%s", s, l.s);
    }
}

CString data_type_file_name(const int* dataType, const wchar_t* removed) {
    CString name = format_data_type_name(dataType);
    remove_chars(name, removed);
    return name;
}

}  // namespace

void format_duration_into(CString& target, std::int64_t duration) {
    std::int64_t h = 0;
    int m = 0, s = 0;
    k2210::split_duration(duration, h, m, s);
    target.Format(L"%02d:%02d:%02d", h, m, s);
}
CString format_duration(std::int64_t duration) { return returning(format_duration_into, duration); }

void format_duration_ms_into(CString& target, std::int64_t duration) {
    std::int64_t h = 0;
    int m = 0, s = 0, ms = 0;
    k2210::split_duration_ms(duration, h, m, s, ms);
    target.Format(L"%02d:%02d:%02d.%03d", h, m, s, ms);
}
CString format_duration_ms(std::int64_t duration) { return returning(format_duration_ms_into, duration); }

void format_duration_letters_into(CString& target, std::int64_t duration) { letters_into(target, duration, false); }
CString format_duration_letters(std::int64_t duration) { return returning(format_duration_letters_into, duration); }
void format_duration_letters_ms_into(CString& target, std::int64_t duration) { letters_into(target, duration, true); }
CString format_duration_letters_ms(std::int64_t duration) {
    return returning(format_duration_letters_ms_into, duration);
}

int duration_class(double seconds) {
    if (seconds < 1.0) return 0;
    if (seconds < 60.0) return 1;
    if (seconds < 3600.0) return 2;
    return 3;
}

void format_axis_duration_into(CString& target, double x, int spanClass, int stepClass) {
    const double whole = std::trunc(x);
    if (!(whole >= static_cast<double>(INT_MIN) && whole <= static_cast<double>(INT_MAX))) {
        target = kNoValueText;
        return;
    }
    const int n = static_cast<int>(whole);
    const int hours = n / 3600;
    const int minutes = n / 60 - hours * 60;
    const int seconds = n % 60;
    const int ms = static_cast<int>((x - n) * 1000.0);
    const Letters l = letters();
    const bool lowSpan = spanClass == 0 || spanClass == 1;
    switch (stepClass) {
    case 0:
        if (lowSpan) target.Format(L"%.3f%s", x, l.s);
        else if (spanClass == 2) target.Format(L"%02d%s%02d.%03d%s", minutes, l.m, seconds, ms, l.s);
        else if (spanClass == 3) target.Format(L"%02d%s%02d%s%02d.%03d%s", hours, l.h, minutes, l.m, seconds, ms, l.s);
        else target = kUnknownValueText;
        break;
    case 1:
        if (lowSpan) target.Format(L"%02d%s", seconds, l.s);
        else if (spanClass == 2) target.Format(L"%02d%s%02d%s", minutes, l.m, seconds, l.s);
        else if (spanClass == 3) target.Format(L"%02d%s%02d%s%02d%s", hours, l.h, minutes, l.m, seconds, l.s);
        else target = kUnknownValueText;
        break;
    case 2:
        if (spanClass == 2) target.Format(L"%02d%s", minutes, l.m);
        else target.Format(L"%02d%s%02d%s", hours, l.h, minutes, l.m);
        break;
    case 3: target.Format(L"%02d%s", hours, l.h); break;
    default: target = kUnknownValueText; break;
    }
}
CString format_axis_duration(double seconds, int spanClass, int stepClass) {
    return returning(format_axis_duration_into, seconds, spanClass, stepClass);
}

void format_seconds_hm_into(CString& target, int seconds) {
    const int h = seconds / 3600;
    const int m = seconds % 3600 / 60;
    const int s = seconds % 60;
    if (s == 0) target.Format(L"%02d:%02d", h, m);
    else target.Format(L"%02d:%02d:%02d", h, m, s);
}
CString format_seconds_hm(int seconds) { return returning(format_seconds_hm_into, seconds); }

int parse_seconds_hms(const CString& text) { return static_cast<int>(parse_time_text(text) / 1000u); }

void format_file_stamp_into(CString& target, const FILETIME& time) {
    SYSTEMTIME st;
    if (!FileTimeToSystemTime(&time, &st)) st = SYSTEMTIME{};
    target.Format(L"%04d_%02d_%02d_%02d_%02d_%02d_%03d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                  st.wSecond, st.wMilliseconds);
}
CString format_file_stamp(const FILETIME& time) { return returning(format_file_stamp_into, time); }

void format_local_stamp_name_into(CString& target, const wchar_t* name) {
    SYSTEMTIME st;
    GetLocalTime(&st);
    target.Format(L"%s_%hd_%02hd_%02hd_%02hd_%02hd_%02hd", name != nullptr ? name : L"", st.wYear, st.wMonth, st.wDay,
                  st.wHour, st.wMinute, st.wSecond);
}
CString format_local_stamp_name(const wchar_t* name) { return returning(format_local_stamp_name_into, name); }

void format_numbered_name_into(CString& target, const int* dataType, int index) {
    target.Format(L"%s_%03d", data_type_file_name(dataType, kFileNameCharsWithDot), index);
}
CString format_numbered_name(const int* dataType, int index) {
    return returning(format_numbered_name_into, dataType, index);
}

void format_export_name_into(CString& target, const int* dataType, int index, const FILETIME& time) {
    target.Format(L"%s_%d_%s", data_type_file_name(dataType, kFileNameChars), index, format_file_stamp(time));
}
CString format_export_name(const int* dataType, int index, const FILETIME& time) {
    return returning(format_export_name_into, dataType, index, time);
}

CString format_numbered_name(const CString& name, int index) {
    CString clean = name;
    remove_chars(clean, kFileNameCharsWithDot);
    CString target;
    target.Format(L"%s_%03d", clean.GetString(), index);
    return target;
}

CString format_export_name(const CString& name, int index, const FILETIME& time) {
    CString clean = name;
    remove_chars(clean, kFileNameChars);
    CString target;
    target.Format(L"%s_%d_%s", clean.GetString(), index, format_file_stamp(time).GetString());
    return target;
}

bool parse_stamp_name(const wchar_t* text, CString& target) {
    if (text == nullptr) return false;
    int v[12] = {};
    const int n = std::swscanf(text, L"%d_%d_%d_%d_%d_%d_%d_%d_%d_%d_%d_%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                               &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]);
    if (n == 6) {
        target = format_datetime(v[0], v[1], v[2], v[3], v[4], v[5]);
        return true;
    }
    if (n == 12) {
        target.Format(L"%s (%s)", format_datetime(v[0], v[1], v[2], v[3], v[4], v[5]),
                      format_datetime(v[6], v[7], v[8], v[9], v[10], v[11]));
        return true;
    }
    return false;
}
