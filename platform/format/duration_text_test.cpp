#include "platform/format/duration_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/format/format_test_util.h"

namespace {

using format_testing::FormatTest;

constexpr std::int64_t kSecond = 10000000;

std::int64_t ticks(double seconds) { return static_cast<std::int64_t>(std::llround(seconds * kSecond)); }

FILETIME filetime_of(int year, int month, int day, int hour, int minute, int second, int ms) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    st.wSecond = static_cast<WORD>(second);
    st.wMilliseconds = static_cast<WORD>(ms);
    FILETIME ft{};
    SystemTimeToFileTime(&st, &ft);
    return ft;
}

class DurationTextTest : public FormatTest {};

TEST_F(DurationTextTest, Durations) {
    EXPECT_EQ(format_duration(90061 * kSecond).str(), L"25:01:01");
    EXPECT_EQ(format_duration_ms(ticks(3.25)).str(), L"00:00:03.250");
    EXPECT_EQ(format_duration_letters_ms(ticks(65.25)).str(), L"01m05.250s");
    EXPECT_EQ(format_duration_letters_ms(ticks(3.5)).str(), L"03.500s");
    EXPECT_EQ(format_duration_letters_ms(ticks(3723.5)).str(), L"01h02m03.500s");
    EXPECT_EQ(format_duration_letters(ticks(3723.5)).str(), L"01h02m03s");
    EXPECT_EQ(format_duration_letters(ticks(65)).str(), L"01m05s");
    EXPECT_EQ(format_duration_letters(ticks(5)).str(), L"05s");
    CString into;
    format_duration_into(into, 90061 * kSecond);
    EXPECT_EQ(into, format_duration(90061 * kSecond));
    // The letters are the catalogue's.
    LoadLanguage(L"[Common]\r\nsecondShortcut=sek\r\n\r\n");
    EXPECT_EQ(format_duration_letters(ticks(5)).str(), L"05sek");
}

TEST_F(DurationTextTest, AxisDurations) {
    EXPECT_EQ(duration_class(0.5), 0);
    EXPECT_EQ(duration_class(59.9), 1);
    EXPECT_EQ(duration_class(60), 2);
    EXPECT_EQ(duration_class(3600), 3);
    const double x = 3723.25;  // 1 h 2 min 3.25 s
    EXPECT_EQ(format_axis_duration(0.25, 0, 0).str(), L"0.250s");
    EXPECT_EQ(format_axis_duration(x, 2, 0).str(), L"02m03.250s");
    EXPECT_EQ(format_axis_duration(x, 3, 0).str(), L"01h02m03.250s");
    EXPECT_EQ(format_axis_duration(x, 1, 1).str(), L"03s");
    EXPECT_EQ(format_axis_duration(x, 2, 1).str(), L"02m03s");
    EXPECT_EQ(format_axis_duration(x, 3, 1).str(), L"01h02m03s");
    EXPECT_EQ(format_axis_duration(x, 2, 2).str(), L"02m");
    EXPECT_EQ(format_axis_duration(x, 3, 2).str(), L"01h02m");
    EXPECT_EQ(format_axis_duration(x, 0, 3).str(), L"01h");
    EXPECT_EQ(format_axis_duration(x, 3, 4).str(), L"???");
    // Values no int holds are not converted.
    EXPECT_EQ(format_axis_duration(1e12, 3, 3).str(), L"-");
    EXPECT_EQ(format_axis_duration(std::numeric_limits<double>::quiet_NaN(), 3, 3).str(), L"-");
}

TEST_F(DurationTextTest, HoursAndMinutes) {
    EXPECT_EQ(format_seconds_hm(3600).str(), L"01:00");
    EXPECT_EQ(format_seconds_hm(3601).str(), L"01:00:01");
    EXPECT_EQ(parse_seconds_hms(L"1:02:03.9"), 3723);
}

TEST_F(DurationTextTest, StampsAndFileNames) {
    const FILETIME ft = filetime_of(2024, 3, 7, 9, 5, 4, 12);
    EXPECT_EQ(format_file_stamp(ft).str(), L"2024_03_07_09_05_04_012");
    const int orders = 9, dc = 15;
    EXPECT_EQ(format_numbered_name(&orders, 1).str(), L"orders_001");
    EXPECT_EQ(format_export_name(&dc, 2, ft).str(), L"dc_2_2024_03_07_09_05_04_012");
    EXPECT_EQ(format_numbered_name(nullptr, 3).str(), L"_003");  // "???" without its question marks

    // Characters a file name cannot hold go; the dot only from the numbered name.
    LoadLanguage(L"[MeasDlg]\r\nDataTypeOrders=ord./a:b\r\n\r\n");
    EXPECT_EQ(format_numbered_name(&orders, 1).str(), L"ordab_001");
    EXPECT_EQ(format_export_name(&orders, 1, ft).str(), L"ord.ab_1_2024_03_07_09_05_04_012");

    // A measurement's own name: the same forbidden characters go.
    EXPECT_EQ(format_numbered_name(CString(L"RMS v.1"), 1).str(), L"RMS v1_001");
    EXPECT_EQ(format_export_name(CString(L"mm/s v.1"), 12, ft).str(), L"mms v.1_12_2024_03_07_09_05_04_012");

    const CString local = format_local_stamp_name(L"rec");
    EXPECT_EQ(local.Left(4).str(), L"rec_");
}

TEST_F(DurationTextTest, StampNamesReadBack) {
    CString target(L"kept");
    EXPECT_TRUE(parse_stamp_name(L"2024_03_07_09_05_04", target));
    EXPECT_EQ(target.str(), L"07.03.2024 09:05:04");
    format_settings::set_date_format(1);
    EXPECT_TRUE(parse_stamp_name(L"2024_03_07_09_05_04_2024_03_08_10_00_00", target));
    EXPECT_EQ(target.str(), L"2024/03/07 09:05:04 (2024/03/08 10:00:00)");
    target = L"kept";
    EXPECT_FALSE(parse_stamp_name(L"2024_03_07_09_05_04_012", target));
    EXPECT_FALSE(parse_stamp_name(L"x", target));
    EXPECT_FALSE(parse_stamp_name(nullptr, target));
    EXPECT_EQ(target.str(), L"kept");
}

}  // namespace
