#include "platform/base/time_text.h"

#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>
#include <vector>

#include "core/text/text_operations.h"
#include "host/codepage.h"

namespace {

std::string datetime_narrow(const SYSTEMTIME& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d.%03d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond, t.wMilliseconds);
    return buf;
}

SYSTEMTIME fields_of(const FILETIME& ft) {
    SYSTEMTIME st{};
    FileTimeToSystemTime(&ft, &st);
    return st;
}

void write_fields(std::ostream& out, const SYSTEMTIME& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond, t.wMilliseconds);
    out << buf;
}

}  // namespace

CString datetime_text(const SYSTEMTIME& t) { return CString(host::from_utf8(datetime_narrow(t))); }
CString datetime_text_from_filetime(const FILETIME& t) { return datetime_text(fields_of(t)); }
CString now_text() {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    return datetime_text(st);
}
CStringA datetime_text_a(const SYSTEMTIME& t) { return CStringA(datetime_narrow(t)); }
CStringA datetime_text_a_from_filetime(const FILETIME& t) { return datetime_text_a(fields_of(t)); }
CStringA now_text_a() {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    return datetime_text_a(st);
}

void write_filetime(std::ostream& out, const FILETIME& t) { write_fields(out, fields_of(t)); }
void write_systime(std::ostream& out, const SYSTEMTIME& t) { write_fields(out, t); }

std::uint32_t parse_time_text(const CString& text) {
    static constexpr double kScale[3] = {3600000.0, 60000.0, 1000.0};
    const auto pieces = k2210::split_text(text, L":");
    double total = 0;
    for (std::size_t i = 0; i < pieces.size() && i < 3; ++i) {
        std::wistringstream in(pieces[i].str());
        in.imbue(std::locale::classic());
        double v = 0;
        if (!(in >> v) || !std::isfinite(v)) continue;
        total += std::round(v * kScale[i]);
    }
    if (total <= 0) return 0;
    if (total >= 4294967295.0) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(total);
}

CString TimeOfDay::Format(bool hide_zero_hours, bool hide_zero_seconds) const {
    CString r;
    if (hide_zero_seconds && Secs() == 0)
        r.Format(L"%02d:%02d", Hours(), Minutes());
    else if (hide_zero_hours && Hours() == 0)
        r.Format(L"%02d:%02d", Minutes(), Secs());
    else
        r.Format(L"%02d:%02d:%02d", Hours(), Minutes(), Secs());
    return r;
}

CString duration_text(std::uint32_t ms) {
    const TimeOfDay t(ms);
    CString r;
    if (t.Hours() != 0)
        r.Format(L"%02d:%02d:%02d", t.Hours(), t.Minutes(), t.Secs());
    else
        r.Format(L"%02d:%02d", t.Minutes(), t.Secs());
    return r;
}

void set_hour_from_12h(SYSTEMTIME& time, bool pm) {
    if (time.wHour > 12) time.wHour = 12;
    if (time.wHour == 0) time.wHour = 1;
    if (!pm && time.wHour == 12)
        time.wHour = 0;
    else if (pm && time.wHour < 12)
        time.wHour = static_cast<WORD>(time.wHour + 12);
}
