#include "platform/format/date_format.h"

#include <gtest/gtest.h>

#include "platform/format/format_settings.h"
#include "testsupport/systemtime_builder.h"

namespace {

using testsupport::make_filetime;
using testsupport::make_systemtime;

class DateFormatTest : public ::testing::Test {
protected:
    void TearDown() override { format_settings::reset_defaults(); }
};

TEST_F(DateFormatTest, EachDateFormatAndClock) {
    struct Case {
        int setting;
        const wchar_t *date, *datetime, *time_ms, *hour, *hour_minute, *axis4, *axis5;
    } const cases[] = {
        {1, L"2024/03/05", L"2024/03/05 14:07:00", L"14:07:00.042", L"14", L"14:07", L"03/05", L"2024/03"},
        {2, L"03/05/2024", L"03/05/2024 02:07:00p.m.", L"02:07:00.042p.m.", L"02p.m.", L"02:07p.m.", L"05.03",
         L"03.2024"},
        {0, L"05.03.2024", L"05.03.2024 14:07:00", L"14:07:00.042", L"14", L"14:07", L"05.03", L"03.2024"},
        {7, L"05.03.2024", L"05.03.2024 14:07:00", L"14:07:00.042", L"14", L"14:07", L"05.03", L"03.2024"},
    };
    const FILETIME t = make_filetime(2024, 3, 5, 14, 7, 0, 42);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        format_settings::set_date_format(c.setting);
        EXPECT_EQ(format_date(2024, 3, 5).str(), c.date);
        EXPECT_EQ(format_filetime_date(t).str(), c.date);
        EXPECT_EQ(format_datetime(2024, 3, 5, 14, 7, 0).str(), c.datetime);
        EXPECT_EQ(FormatFileTime(t).str(), c.datetime);
        CString into(L"old");
        FormatFileTime(into, t);
        EXPECT_EQ(into.str(), c.datetime);
        EXPECT_EQ(format_datetime_record(k2210::DateTime{2024, 3, 5, 14, 7, 0}).str(), c.datetime);
        EXPECT_EQ(format_time_ms(14, 7, 0, 42).str(), c.time_ms);
        EXPECT_EQ(format_hour(14).str(), c.hour);
        EXPECT_EQ(format_hour_minute(14, 7).str(), c.hour_minute);
        EXPECT_EQ(format_axis_time_label(t, 4).str(), c.axis4);
        EXPECT_EQ(format_axis_time_label(t, 5).str(), c.axis5);
    }
}

TEST_F(DateFormatTest, TwelveHourClockEdges) {
    format_settings::set_date_format(2);
    EXPECT_EQ(format_time(0, 1, 2).str(), L"12:01:02a.m.");
    EXPECT_EQ(format_time(11, 59, 59).str(), L"11:59:59a.m.");
    EXPECT_EQ(format_time(12, 0, 0).str(), L"12:00:00p.m.");
    EXPECT_EQ(format_time(13, 5, 9).str(), L"01:05:09p.m.");
    EXPECT_EQ(format_hour(0).str(), L"12a.m.");
    format_settings::set_date_format(0);
    EXPECT_EQ(format_time(0, 1, 2).str(), L"00:01:02");
}

TEST_F(DateFormatTest, YearsAndSmallTexts) {
    EXPECT_EQ(format_date(24, 3, 5).str(), L"05.03.2024");
    EXPECT_EQ(format_date(0, 1, 1).str(), L"01.01.2000");
    EXPECT_EQ(format_date(1999, 3, 5).str(), L"05.03.1999");
    EXPECT_EQ(format_date(100, 3, 5).str(), L"05.03.0100");
    EXPECT_EQ(format_date(-1, 3, 5).str(), L"05.03.-001");  // unsigned test: not below 100

    const int one = 1, zero = 0, two = 2, minus = -1;
    EXPECT_EQ(format_am_pm(&one).str(), L"p.m.");
    EXPECT_EQ(format_am_pm(&zero).str(), L"a.m.");
    EXPECT_EQ(format_am_pm(&two).str(), L"a.m.");
    EXPECT_EQ(format_am_pm(&minus).str(), L"a.m.");
    EXPECT_EQ(format_am_pm(nullptr).str(), L"???");

    const SYSTEMTIME st = make_systemtime(2024, 3, 5, 1);
    EXPECT_EQ(format_systemtime(st).str(), L"05.03.2024 01:00:00");
    EXPECT_EQ(format_systemtime_date(st).str(), L"05.03.2024");
    EXPECT_EQ(format_systemtime_time(st).str(), L"01:00:00");
}

TEST_F(DateFormatTest, AxisLabels) {
    const FILETIME t = make_filetime(2024, 3, 5, 14, 7, 9, 42);
    const wchar_t* expected[] = {L"09.042", L"07:09", L"14:07", L"05/14", L"05.03", L"03.2024", L"2024"};
    for (int kind = 0; kind < 7; ++kind) EXPECT_EQ(format_axis_time_label(t, kind).str(), expected[kind]) << kind;
    EXPECT_EQ(format_axis_time_label(t, 7).str(), L"???");
    EXPECT_EQ(format_axis_time_label(t, -1).str(), L"???");
    format_settings::set_date_format(2);
    EXPECT_EQ(format_axis_time_label(t, 3).str(), L"05/02p.m.");
    EXPECT_EQ(format_filetime_time(t).str(), L"02:07:09p.m.");
}

}  // namespace

// A time never set shows as no value, not as the first day the clock can count.
TEST_F(DateFormatTest, TheZeroTimeShowsAsNoValue) {
    EXPECT_EQ(FormatFileTime(FILETIME{}), CString(L"-"));
    EXPECT_EQ(format_filetime_time(FILETIME{}), CString(L"-"));
    EXPECT_EQ(format_filetime_date(FILETIME{}), CString(L"-"));
    FILETIME one{1, 0};  // 100 ns after the zero: a time, however odd
    EXPECT_NE(FormatFileTime(one), CString(L"-"));
}
