#include "host/time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "host/last_error.h"
#include "testsupport/systemtime_builder.h"

namespace {

using testsupport::make_systemtime;

// Runs a test under a fixed POSIX time zone and puts the old one back.
class ScopedTz {
public:
    explicit ScopedTz(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old, had_ = true;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTz() {
        if (had_) setenv("TZ", old_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::string old_;
    bool had_ = false;
};

}  // namespace

TEST(TimeTest, SystemTimeFileTimeRoundTrips) {
    struct Case {
        SYSTEMTIME st;
        std::uint64_t ft;
        WORD day_of_week;
    };
    const Case cases[] = {
        {make_systemtime(1601, 1, 1), 0, 1},
        {make_systemtime(1970, 1, 1), host::kFileTimeUnixEpoch, 4},
        {make_systemtime(1969, 12, 31, 23, 59, 59, 999), 116444735999990000ULL, 3},
        {make_systemtime(1900, 3, 1, 6, 7, 8, 9), 94406044280090000ULL, 4},
        {make_systemtime(2000, 2, 29, 12, 34, 56, 789), 125963012967890000ULL, 2},
        {make_systemtime(2100, 2, 28, 23, 59, 59, 999), 157520159999990000ULL, 0},
    };
    for (const auto& c : cases) {
        FILETIME ft;
        ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft)) << c.st.wYear;
        EXPECT_EQ(host::filetime_to_u64(ft), c.ft) << c.st.wYear;
        SYSTEMTIME back;
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(back.wYear, c.st.wYear);
        EXPECT_EQ(back.wMonth, c.st.wMonth);
        EXPECT_EQ(back.wDay, c.st.wDay);
        EXPECT_EQ(back.wHour, c.st.wHour);
        EXPECT_EQ(back.wMinute, c.st.wMinute);
        EXPECT_EQ(back.wSecond, c.st.wSecond);
        EXPECT_EQ(back.wMilliseconds, c.st.wMilliseconds);
        EXPECT_EQ(back.wDayOfWeek, c.day_of_week) << c.st.wYear;
    }
    // The last representable instant.
    SYSTEMTIME last;
    const FILETIME max = host::u64_to_filetime(0x7FFFFFFFFFFFFFFFULL);
    ASSERT_TRUE(FileTimeToSystemTime(&max, &last));
    EXPECT_EQ(last.wYear, 30828);
    EXPECT_EQ(last.wMonth, 9);
    EXPECT_EQ(last.wDay, 14);
}

TEST(TimeTest, InvalidValuesAreRefused) {
    const SYSTEMTIME bad[] = {
        make_systemtime(1600, 12, 31),
        make_systemtime(30828, 1, 1),
        make_systemtime(2024, 0, 1),
        make_systemtime(2024, 13, 1),
        make_systemtime(2024, 1, 0),
        make_systemtime(2024, 4, 31),
        make_systemtime(2100, 2, 29),
        make_systemtime(1900, 2, 29),
        make_systemtime(2023, 2, 29),
        make_systemtime(2024, 1, 1, 24),
        make_systemtime(2024, 1, 1, 0, 60),
        make_systemtime(2024, 1, 1, 0, 0, 60),
        make_systemtime(2024, 1, 1, 0, 0, 0, 1000),
    };
    for (const auto& st : bad) {
        FILETIME ft = host::u64_to_filetime(42);
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << '-' << st.wMonth << '-' << st.wDay << ' '
                                                     << st.wHour << ':' << st.wMinute << ':' << st.wSecond;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(host::filetime_to_u64(ft), 42u);
    }
    SYSTEMTIME ok = make_systemtime(2024, 2, 29);
    FILETIME ft;
    EXPECT_TRUE(SystemTimeToFileTime(&ok, &ft));

    const FILETIME high = host::u64_to_filetime(0x8000000000000000ULL);
    SYSTEMTIME st;
    EXPECT_FALSE(FileTimeToSystemTime(&high, &st));
    EXPECT_FALSE(FileTimeToSystemTime(nullptr, &st));
    EXPECT_FALSE(SystemTimeToFileTime(&ok, nullptr));
}

TEST(TimeTest, UnixConversionsAndCompare) {
    EXPECT_EQ(host::filetime_to_u64(host::unix_to_filetime(0)), 116444736000000000ULL);
    EXPECT_EQ(host::filetime_to_u64(host::unix_to_filetime(-1, 500)), 116444735990000005ULL);
    EXPECT_EQ(host::filetime_to_unix(host::u64_to_filetime(116444735999999999ULL)), -1);  // floors
    EXPECT_EQ(host::filetime_to_unix(host::u64_to_filetime(0)), -11644473600LL);
    // Out of range on either side is pinned, never wrapped.
    EXPECT_EQ(host::filetime_to_u64(host::unix_to_filetime(INT64_MIN)), 0u);
    EXPECT_EQ(host::filetime_to_u64(host::unix_to_filetime(INT64_MAX, 999999999)), 0x7FFFFFFFFFFFFFFFULL);

    const FILETIME a = host::u64_to_filetime(5), b = host::u64_to_filetime(0x100000000ULL);
    EXPECT_EQ(CompareFileTime(&a, &b), -1);
    EXPECT_EQ(CompareFileTime(&b, &a), 1);
    EXPECT_EQ(CompareFileTime(&a, &a), 0);
}

TEST(TimeTest, LocalTimeUsesTheOffsetAtThatInstant) {
    ScopedTz tz("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case {
        SYSTEMTIME utc;
        WORD local_hour;
    };
    const Case cases[] = {
        {make_systemtime(2024, 1, 15, 12), 13},
        {make_systemtime(2024, 7, 15, 12), 14},
        {make_systemtime(1960, 1, 15, 12), 13},
        {make_systemtime(2024, 12, 31, 23, 30), 0},  // crosses into the next year
    };
    for (const auto& c : cases) {
        FILETIME utc, local, back;
        ASSERT_TRUE(SystemTimeToFileTime(&c.utc, &utc));
        ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
        SYSTEMTIME st;
        ASSERT_TRUE(FileTimeToSystemTime(&local, &st));
        EXPECT_EQ(st.wHour, c.local_hour) << c.utc.wYear << '-' << c.utc.wMonth;
        ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
        EXPECT_EQ(host::filetime_to_u64(back), host::filetime_to_u64(utc)) << c.utc.wYear << '-' << c.utc.wMonth;
    }
    // East of Greenwich, local midnight of 1601-01-01 lies before the first UTC instant.
    const FILETIME zero = host::u64_to_filetime(0);
    FILETIME out;
    EXPECT_FALSE(LocalFileTimeToFileTime(&zero, &out));
}

TEST(TimeTest, ClockHooks) {
    host::set_tick_source([] { return (std::uint64_t{1} << 32) + 5; });
    EXPECT_EQ(GetTickCount(), 5u);
    EXPECT_EQ(GetTickCount64(), (std::uint64_t{1} << 32) + 5);
    host::set_tick_source({});
    const ULONGLONG t1 = GetTickCount64();
    Sleep(2);
    EXPECT_GE(GetTickCount64(), t1 + 2);

    FILETIME fixed;
    const SYSTEMTIME when = make_systemtime(2031, 5, 6, 7, 8, 9, 10);
    ASSERT_TRUE(SystemTimeToFileTime(&when, &fixed));
    host::set_wall_clock([fixed] { return fixed; });
    SYSTEMTIME now;
    GetSystemTime(&now);
    EXPECT_EQ(now.wYear, 2031);
    EXPECT_EQ(now.wMilliseconds, 10);
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    EXPECT_EQ(CompareFileTime(&ft, &fixed), 0);
    {
        ScopedTz tz("XXX-2");
        GetLocalTime(&now);
        EXPECT_EQ(now.wHour, 9);
    }
    host::set_wall_clock({});
    GetSystemTime(&now);
    EXPECT_GE(now.wYear, 2024);
}
