// For tests: SYSTEMTIME and FILETIME values from calendar fields.
#pragma once

#include <gtest/gtest.h>

#include "host/time.h"

namespace testsupport {

// The calendar fields as given (not checked); the day of the week stays 0.
inline SYSTEMTIME make_systemtime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                  int milliseconds = 0) {
    SYSTEMTIME st;
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    st.wSecond = static_cast<WORD>(second);
    st.wMilliseconds = static_cast<WORD>(milliseconds);
    return st;
}

// The moment of those fields read as UTC. Fields that are no date fail the
// calling test and give a zero FILETIME.
inline FILETIME make_filetime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int milliseconds = 0) {
    const SYSTEMTIME st = make_systemtime(year, month, day, hour, minute, second, milliseconds);
    FILETIME ft{};
    EXPECT_TRUE(SystemTimeToFileTime(&st, &ft)) << year << "-" << month << "-" << day;
    return ft;
}

// The moment (UTC) of those fields read as local time.
inline FILETIME make_local_filetime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                    int milliseconds = 0) {
    const FILETIME local = make_filetime(year, month, day, hour, minute, second, milliseconds);
    FILETIME utc{};
    EXPECT_TRUE(LocalFileTimeToFileTime(&local, &utc));
    return utc;
}

}  // namespace testsupport
