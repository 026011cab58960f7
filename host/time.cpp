#include "host/time.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>

#include "host/last_error.h"

namespace {

using i64 = std::int64_t;
using i128 = __int128;

constexpr i64 kTicksPerSecond = 10'000'000;
constexpr i64 kTicksPerMs = 10'000;
constexpr i64 kTicksPerDay = 86'400 * kTicksPerSecond;
constexpr i64 kFileTimeMax = INT64_MAX;  // larger values are not valid times
constexpr WORD kMinYear = 1601;
constexpr WORD kMaxYear = 30827;

// Days since 1970-01-01 of a proleptic Gregorian date, and back (valid for
// any year an int64 day count can hold; no time_t or tm involved).
i64 days_from_civil(i64 y, unsigned m, unsigned d) {
    y -= m <= 2;
    const i64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<i64>(doe) - 719468;
}

void civil_from_days(i64 z, i64& y, unsigned& m, unsigned& d) {
    z += 719468;
    const i64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<i64>(yoe) + era * 400 + (m <= 2);
}

const i64 kDay1601 = days_from_civil(1601, 1, 1);  // -134774

bool is_leap(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned days_in_month(unsigned y, unsigned m) {
    static constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

i64 floor_div(i128 a, i64 b) {
    i128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return static_cast<i64>(q);
}

// Clock hooks: a flag keeps the common path free of the lock.
struct Hooks {
    std::mutex mu;
    std::shared_ptr<std::function<std::uint64_t()>> ticks;
    std::shared_ptr<std::function<FILETIME()>> wall;
    std::atomic<bool> has_ticks{false};
    std::atomic<bool> has_wall{false};
};

Hooks& hooks() {
    static Hooks h;
    return h;
}

std::uint64_t real_ticks_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1'000'000u;
}

FILETIME wall_now() {
    Hooks& h = hooks();
    if (h.has_wall.load(std::memory_order_acquire)) {
        std::shared_ptr<std::function<FILETIME()>> fn;
        {
            std::lock_guard<std::mutex> lock(h.mu);
            fn = h.wall;
        }
        if (fn) return (*fn)();
    }
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return host::unix_to_filetime(ts.tv_sec, ts.tv_nsec);
}

// Offset of local time from UTC, in seconds, at the UTC instant `ft`.
i64 local_offset_at(i64 ft) {
    const std::time_t t = static_cast<std::time_t>(floor_div(i128(ft) - host::kFileTimeUnixEpoch, kTicksPerSecond));
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr) return 0;
    return tm.tm_gmtoff;
}

BOOL invalid() {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

}  // namespace

DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

ULONGLONG GetTickCount64() {
    Hooks& h = hooks();
    if (h.has_ticks.load(std::memory_order_acquire)) {
        std::shared_ptr<std::function<std::uint64_t()>> fn;
        {
            std::lock_guard<std::mutex> lock(h.mu);
            fn = h.ticks;
        }
        if (fn) return (*fn)();
    }
    return real_ticks_ms();
}

void Sleep(DWORD ms) {
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    if (ms == INFINITE) {
        for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void GetSystemTimeAsFileTime(FILETIME* ft) {
    if (ft != nullptr) *ft = wall_now();
}

void GetSystemTime(SYSTEMTIME* st) {
    if (st == nullptr) return;
    const FILETIME now = wall_now();
    if (!FileTimeToSystemTime(&now, st)) *st = SYSTEMTIME{};
}

void GetLocalTime(SYSTEMTIME* st) {
    if (st == nullptr) return;
    const FILETIME now = wall_now();
    FILETIME local;
    if (!FileTimeToLocalFileTime(&now, &local) || !FileTimeToSystemTime(&local, st)) *st = SYSTEMTIME{};
}

BOOL FileTimeToSystemTime(const FILETIME* ft, SYSTEMTIME* st) {
    if (ft == nullptr || st == nullptr) return invalid();
    const std::uint64_t v = host::filetime_to_u64(*ft);
    if (v > static_cast<std::uint64_t>(kFileTimeMax)) return invalid();
    const i64 t = static_cast<i64>(v);
    const i64 day = t / kTicksPerDay;
    i64 rest = t % kTicksPerDay;
    i64 y;
    unsigned m, d;
    civil_from_days(kDay1601 + day, y, m, d);
    st->wYear = static_cast<WORD>(y);
    st->wMonth = static_cast<WORD>(m);
    st->wDay = static_cast<WORD>(d);
    st->wDayOfWeek = static_cast<WORD>((day + 1) % 7);  // 1601-01-01 was a Monday
    st->wHour = static_cast<WORD>(rest / (3600 * kTicksPerSecond));
    rest %= 3600 * kTicksPerSecond;
    st->wMinute = static_cast<WORD>(rest / (60 * kTicksPerSecond));
    rest %= 60 * kTicksPerSecond;
    st->wSecond = static_cast<WORD>(rest / kTicksPerSecond);
    rest %= kTicksPerSecond;
    st->wMilliseconds = static_cast<WORD>(rest / kTicksPerMs);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft) {
    if (st == nullptr || ft == nullptr) return invalid();
    if (st->wYear < kMinYear || st->wYear > kMaxYear || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
        st->wDay > days_in_month(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 ||
        st->wMilliseconds > 999)
        return invalid();
    const i64 day = days_from_civil(st->wYear, st->wMonth, st->wDay) - kDay1601;
    const i64 secs = st->wHour * 3600 + st->wMinute * 60 + st->wSecond;
    const i64 v = day * kTicksPerDay + secs * kTicksPerSecond + st->wMilliseconds * kTicksPerMs;
    *ft = host::u64_to_filetime(static_cast<std::uint64_t>(v));
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local) {
    if (utc == nullptr || local == nullptr) return invalid();
    const std::uint64_t v = host::filetime_to_u64(*utc);
    if (v > static_cast<std::uint64_t>(kFileTimeMax)) return invalid();
    const i128 r = i128(v) + i128(local_offset_at(static_cast<i64>(v))) * kTicksPerSecond;
    if (r < 0 || r > kFileTimeMax) return invalid();
    *local = host::u64_to_filetime(static_cast<std::uint64_t>(r));
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc) {
    if (local == nullptr || utc == nullptr) return invalid();
    const std::uint64_t v = host::filetime_to_u64(*local);
    if (v > static_cast<std::uint64_t>(kFileTimeMax)) return invalid();
    // The offset belongs to the UTC instant we are looking for: guess it from
    // the local value, then refine once with the offset at the guess.
    const auto clamp = [](i128 x) { return static_cast<i64>(x < 0 ? 0 : (x > kFileTimeMax ? kFileTimeMax : x)); };
    const i64 guess = clamp(i128(v) - i128(local_offset_at(static_cast<i64>(v))) * kTicksPerSecond);
    const i128 r = i128(v) - i128(local_offset_at(guess)) * kTicksPerSecond;
    if (r < 0 || r > kFileTimeMax) return invalid();
    *utc = host::u64_to_filetime(static_cast<std::uint64_t>(r));
    return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
    const std::uint64_t x = a ? host::filetime_to_u64(*a) : 0;
    const std::uint64_t y = b ? host::filetime_to_u64(*b) : 0;
    return x < y ? -1 : (x > y ? 1 : 0);
}

namespace host {

std::uint64_t filetime_to_u64(const FILETIME& ft) {
    return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

FILETIME u64_to_filetime(std::uint64_t v) {
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(v & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<DWORD>(v >> 32);
    return ft;
}

FILETIME unix_to_filetime(std::int64_t sec, std::int64_t nsec) {
    // Times outside what FILETIME can hold are pinned to its ends.
    i128 v = i128(sec) * kTicksPerSecond + floor_div(nsec, 100) + kFileTimeUnixEpoch;
    if (v < 0) v = 0;
    if (v > kFileTimeMax) v = kFileTimeMax;
    return u64_to_filetime(static_cast<std::uint64_t>(v));
}

std::int64_t filetime_to_unix(const FILETIME& ft) {
    return floor_div(i128(filetime_to_u64(ft)) - kFileTimeUnixEpoch, kTicksPerSecond);
}

void set_tick_source(std::function<std::uint64_t()> ms_since_start) {
    Hooks& h = hooks();
    std::lock_guard<std::mutex> lock(h.mu);
    h.ticks = ms_since_start ? std::make_shared<std::function<std::uint64_t()>>(std::move(ms_since_start)) : nullptr;
    h.has_ticks.store(h.ticks != nullptr, std::memory_order_release);
}

void set_wall_clock(std::function<FILETIME()> utc_now) {
    Hooks& h = hooks();
    std::lock_guard<std::mutex> lock(h.mu);
    h.wall = utc_now ? std::make_shared<std::function<FILETIME()>>(std::move(utc_now)) : nullptr;
    h.has_wall.store(h.wall != nullptr, std::memory_order_release);
}

}  // namespace host
