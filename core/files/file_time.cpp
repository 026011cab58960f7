#include "core/files/file_time.h"

#include <ctime>
#include <iomanip>

#include "core/json/json_helpers.h"

bool operator==(const FILETIME& a, const FILETIME& b) { return CompareFileTime(&a, &b) == 0; }
bool operator!=(const FILETIME& a, const FILETIME& b) { return CompareFileTime(&a, &b) != 0; }
bool operator<(const FILETIME& a, const FILETIME& b) { return CompareFileTime(&a, &b) < 0; }
bool operator<=(const FILETIME& a, const FILETIME& b) { return CompareFileTime(&a, &b) <= 0; }
bool operator>(const FILETIME& a, const FILETIME& b) { return CompareFileTime(&a, &b) > 0; }
bool operator>=(const FILETIME& a, const FILETIME& b) { return CompareFileTime(&a, &b) >= 0; }

namespace k2210 {
namespace {
std::uint64_t u64(const FILETIME& t) { return host::filetime_to_u64(t); }
FILETIME ft(std::uint64_t v) { return host::u64_to_filetime(v); }
}  // namespace

std::uint64_t filetime_diff(const FILETIME& a, const FILETIME& b) { return u64(a) - u64(b); }
std::uint64_t uint64_difference(std::uint64_t a, std::uint64_t b) { return a - b; }
FILETIME filetime_add(const FILETIME& a, const FILETIME& b) { return ft(u64(a) + u64(b)); }
void filetime_add_to(FILETIME& a, const FILETIME& b) { a = ft(u64(a) + u64(b)); }
void filetime_subtract_from(FILETIME& a, const FILETIME& b) { a = ft(u64(a) - u64(b)); }

FILETIME filetime_add_seconds(double seconds, const FILETIME& t) {
    const double units = seconds * static_cast<double>(kFileTimeSecond);
    // Outside the 64-bit range the conversion would be undefined; clamp first.
    std::int64_t delta;
    if (!(units == units)) delta = 0;
    else if (units >= 9.2233720368547758e18) delta = INT64_MAX;
    else if (units <= -9.2233720368547758e18) delta = INT64_MIN;
    else delta = static_cast<std::int64_t>(units);
    return ft(u64(t) + static_cast<std::uint64_t>(delta));
}

double filetime_diff_seconds(const FILETIME& a, const FILETIME& b) {
    const auto d = static_cast<std::int64_t>(u64(a) - u64(b));
    return static_cast<double>(d) / static_cast<double>(kFileTimeSecond);
}

void filetime_floor(FILETIME& t, std::int64_t step) {
    if (step == 0) return;
    const auto v = static_cast<std::int64_t>(u64(t));
    if (step == -1) return;  // v / -1 x -1 == v, without the overflow of INT64_MIN / -1
    t = ft(static_cast<std::uint64_t>((v / step) * step));
}

FILETIME filetime_floor_unsigned(const FILETIME& t, std::uint64_t step) {
    if (step == 0) return t;
    return ft(u64(t) - u64(t) % step);
}

bool filetime_is_zero(const FILETIME& t) { return t.dwLowDateTime == 0 && t.dwHighDateTime == 0; }

void split_duration_ms(std::int64_t duration, std::int64_t& hours, int& minutes, int& seconds, int& milliseconds) {
    const std::int64_t ms = duration / static_cast<std::int64_t>(kFileTimeMillisecond);
    hours = ms / 3600000;
    minutes = static_cast<int>((ms / 60000) % 60);
    seconds = static_cast<int>((ms / 1000) % 60);
    milliseconds = static_cast<int>(ms % 1000);
}

void split_duration(std::int64_t duration, std::int64_t& hours, int& minutes, int& seconds) {
    const std::int64_t s = duration / static_cast<std::int64_t>(kFileTimeSecond);
    hours = s / 3600;
    minutes = static_cast<int>((s / 60) % 60);
    seconds = static_cast<int>(s % 60);
}

FILETIME local_filetime_now() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    FILETIME out;
    if (!SystemTimeToFileTime(&st, &out)) out = FILETIME{};
    return out;
}

FILETIME local_filetime_now_tz(int& bias_minutes) {
    bias_minutes = 0;
    FILETIME utc;
    GetSystemTimeAsFileTime(&utc);
    const std::time_t now = static_cast<std::time_t>(host::filetime_to_unix(utc));
    std::tm tm{};
    if (!localtime_r(&now, &tm)) return local_filetime_now();
    // The zone's offset in force now (standard or daylight), as a bias UTC - local.
    bias_minutes = static_cast<int>(-tm.tm_gmtoff / 60);
    FILETIME local;
    if (!FileTimeToLocalFileTime(&utc, &local)) return local_filetime_now();
    return local;
}

FILETIME utc_filetime_now() {
    FILETIME out;
    GetSystemTimeAsFileTime(&out);
    return out;
}

void systemtime_to_datetime(const SYSTEMTIME& st, DateTime& out) {
    out.year = st.wYear;
    out.month = st.wMonth;
    out.day = st.wDay;
    out.hour = st.wHour;
    out.minute = st.wMinute;
    out.second = st.wSecond;
}

void filetime_to_datetime(const FILETIME& t, DateTime& out) {
    SYSTEMTIME st;
    if (!FileTimeToSystemTime(&t, &st)) st = SYSTEMTIME{};
    systemtime_to_datetime(st, out);
}

void print_datetime(std::ostream& os, const DateTime& dt) {
    os << std::setfill(' ') << std::setw(4) << dt.year << '-' << std::setfill('0') << std::setw(2) << dt.month << '-'
       << std::setw(2) << dt.day << ' ' << std::setw(2) << dt.hour << ':' << std::setw(2) << dt.minute << ':'
       << std::setw(2) << dt.second << std::setfill(' ');
}

void print_filetime(std::ostream& os, const FILETIME& t) {
    DateTime dt;
    filetime_to_datetime(t, dt);
    print_datetime(os, dt);
}

void date_from_json(const Json::Value& v, Date& out) {
    if (const Json::Value* m = json_find_cstr(v, "year")) json_to_int(*m, out.year);
    if (const Json::Value* m = json_find_cstr(v, "month")) json_to_int(*m, out.month);
    if (const Json::Value* m = json_find_cstr(v, "day")) json_to_int(*m, out.day);
}

void date_to_json(Json::Value& v, const Date& d) {
    json_assign_uint(v["year"], static_cast<unsigned>(d.year));
    json_assign_uint(v["month"], static_cast<unsigned>(d.month));
    json_assign_uint(v["day"], static_cast<unsigned>(d.day));
}

}  // namespace k2210
