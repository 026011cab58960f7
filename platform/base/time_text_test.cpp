#include "platform/base/time_text.h"

#include <gtest/gtest.h>

#include <sstream>

#include "testsupport/systemtime_builder.h"

namespace {

TEST(TimeText, TimesAndDurations) {
    struct {
        const wchar_t* text;
        std::uint32_t ms;
    } parse[] = {{L"1:30", 5400000}, {L"0:0:1.5", 1500}, {L"abc", 0}, {L"", 0}, {L"x:2", 120000}};
    for (const auto& c : parse) EXPECT_EQ(parse_time_text(c.text), c.ms) << c.text;
    EXPECT_EQ(TimeOfDay(1, 2, 3, 0).Format(false, false), CString(L"01:02:03"));
    EXPECT_EQ(TimeOfDay(1800000).Format(true, true), CString(L"00:30"));
    EXPECT_EQ(TimeOfDay(90000).Format(true, false), CString(L"01:30"));
    EXPECT_EQ(duration_text(59000), CString(L"00:59"));
    EXPECT_EQ(duration_text(3600000), CString(L"01:00:00"));
    const SYSTEMTIME st = testsupport::make_systemtime(7, 1, 2, 0, 0, 0, 5);
    EXPECT_EQ(datetime_text(st), CString(L"0007/01/02 00:00:00.005"));
    std::ostringstream out;
    write_systime(out, st);
    EXPECT_EQ(out.str(), "0007-01-02 00:00:00.005");
}

TEST(TimeText, HourOfThe12HourClock) {
    struct Case {
        int hour;
        bool pm;
        int expected;
    };
    const Case cases[] = {{12, false, 0}, {12, true, 12}, {1, true, 13}, {11, true, 23},
                          {11, false, 11}, {0, false, 1}, {15, true, 12}, {15, false, 0}};
    for (const Case& c : cases) {
        SYSTEMTIME t;
        t.wHour = static_cast<WORD>(c.hour);
        set_hour_from_12h(t, c.pm);
        EXPECT_EQ(t.wHour, c.expected) << c.hour << (c.pm ? " pm" : " am");
    }
}

}  // namespace
