// FILETIME values (100 ns units since 1601-01-01): comparisons, plain 64-bit
// arithmetic, calendar fields, the current time, and the calendar records
// `DateTime` and `Date` with their text and JSON forms.
#pragma once

#include <cstdint>
#include <ostream>

#include <json/value.h>

#include "host/time.h"

// Comparisons through CompareFileTime.
bool operator==(const FILETIME& a, const FILETIME& b);
bool operator!=(const FILETIME& a, const FILETIME& b);
bool operator<(const FILETIME& a, const FILETIME& b);
bool operator<=(const FILETIME& a, const FILETIME& b);
bool operator>(const FILETIME& a, const FILETIME& b);
bool operator>=(const FILETIME& a, const FILETIME& b);

namespace k2210 {

constexpr std::uint64_t kFileTimeSecond = 10000000ull;
constexpr std::uint64_t kFileTimeMillisecond = 10000ull;

struct DateTime {
    std::int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

struct Date {
    std::int32_t year = 0, month = 0, day = 0;
    friend bool operator==(const Date&, const Date&) = default;
};

// Arithmetic (wrapping unsigned 64-bit unless said otherwise).
std::uint64_t filetime_diff(const FILETIME& a, const FILETIME& b);
std::uint64_t uint64_difference(std::uint64_t a, std::uint64_t b);
FILETIME filetime_add(const FILETIME& a, const FILETIME& b);
void filetime_add_to(FILETIME& a, const FILETIME& b);
void filetime_subtract_from(FILETIME& a, const FILETIME& b);
// t + seconds x 10000000, the product truncated toward zero.
FILETIME filetime_add_seconds(double seconds, const FILETIME& t);
// (a - b) as a signed count, in seconds.
double filetime_diff_seconds(const FILETIME& a, const FILETIME& b);
// t = (t / step) x step with signed division; a step of 0 leaves t as it is.
void filetime_floor(FILETIME& t, std::int64_t step);
// t - (t mod step), unsigned; a step of 0 leaves t as it is.
FILETIME filetime_floor_unsigned(const FILETIME& t, std::uint64_t step);
bool filetime_is_zero(const FILETIME& t);
void split_duration_ms(std::int64_t duration, std::int64_t& hours, int& minutes, int& seconds, int& milliseconds);
void split_duration(std::int64_t duration, std::int64_t& hours, int& minutes, int& seconds);

// Current time.
FILETIME local_filetime_now();
// Local time through the zone information; `bias_minutes` = UTC - local, in minutes.
FILETIME local_filetime_now_tz(int& bias_minutes);
FILETIME utc_filetime_now();

// Calendar fields of a FILETIME as it is (no zone change, milliseconds dropped).
void filetime_to_datetime(const FILETIME& ft, DateTime& out);
void systemtime_to_datetime(const SYSTEMTIME& st, DateTime& out);

// "yyyy-mm-dd hh:mm:ss", the year at width 4 padded with blanks.
void print_datetime(std::ostream& os, const DateTime& dt);
void print_filetime(std::ostream& os, const FILETIME& ft);

// JSON form of a Date: "year", "month", "day".
void date_from_json(const Json::Value& v, Date& out);
void date_to_json(Json::Value& v, const Date& d);

}  // namespace k2210
