// Platform time: FILETIME (100 ns since 1601-01-01 UTC), SYSTEMTIME calendar
// fields, the millisecond tick count that wraps at 32 bits, and Sleep.
#pragma once

#include <cstdint>
#include <functional>

#include "host/win_types.h"

struct FILETIME {
    DWORD dwLowDateTime = 0;
    DWORD dwHighDateTime = 0;
};

struct SYSTEMTIME {
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0;
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};

DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD ms);

void GetSystemTime(SYSTEMTIME* st);
void GetLocalTime(SYSTEMTIME* st);
void GetSystemTimeAsFileTime(FILETIME* ft);
BOOL FileTimeToSystemTime(const FILETIME* ft, SYSTEMTIME* st);
BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft);
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc);
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);

namespace host {

constexpr std::int64_t kFileTimeUnixEpoch = 116444736000000000LL;  // 1970-01-01 in FILETIME units

std::uint64_t filetime_to_u64(const FILETIME& ft);
FILETIME u64_to_filetime(std::uint64_t v);
// Seconds and nanoseconds since 1970 (may be negative) to and from FILETIME.
FILETIME unix_to_filetime(std::int64_t sec, std::int64_t nsec = 0);
std::int64_t filetime_to_unix(const FILETIME& ft);

// Tests replace the clocks: the tick source and the wall clock (as FILETIME UTC).
// Passing an empty function restores the real clock.
void set_tick_source(std::function<std::uint64_t()> ms_since_start);
void set_wall_clock(std::function<FILETIME()> utc_now);

}  // namespace host
