#include "core/files/file_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <sstream>

#include "testsupport/systemtime_builder.h"

namespace k2210 {
namespace {

using testsupport::make_filetime;

TEST(FileTime, ArithmeticAndComparisons) {
    const FILETIME a = make_filetime(2024, 3, 5, 7, 8, 9, 500);
    const FILETIME b = make_filetime(2024, 3, 5, 7, 8, 11);
    EXPECT_DOUBLE_EQ(filetime_diff_seconds(b, a), 1.5);
    EXPECT_DOUBLE_EQ(filetime_diff_seconds(a, b), -1.5);
    EXPECT_EQ(filetime_diff(b, a), 15000000u);
    EXPECT_TRUE(a < b && a <= b && b > a && b >= a && a != b && a == a);
    EXPECT_EQ(filetime_add_seconds(-0.00000005, a), a);
    EXPECT_EQ(filetime_add_seconds(1.5, a), b);
    EXPECT_EQ(filetime_add_seconds(1e300, a), filetime_add_seconds(1e200, a));  // clamped, no overflow trap

    FILETIME c = a;
    filetime_add_to(c, FILETIME{15000000u, 0});
    EXPECT_EQ(c, b);
    filetime_subtract_from(c, FILETIME{15000000u, 0});
    EXPECT_EQ(c, a);
    EXPECT_EQ(filetime_add(a, FILETIME{}), a);

    FILETIME f = a;
    filetime_floor(f, static_cast<std::int64_t>(kFileTimeSecond));
    EXPECT_EQ(f, make_filetime(2024, 3, 5, 7, 8, 9));
    filetime_floor(f, 0);  // no division by zero
    EXPECT_EQ(f, make_filetime(2024, 3, 5, 7, 8, 9));
    EXPECT_EQ(filetime_floor_unsigned(a, kFileTimeSecond), make_filetime(2024, 3, 5, 7, 8, 9));
    EXPECT_EQ(filetime_floor_unsigned(a, 0), a);
    EXPECT_TRUE(filetime_is_zero(FILETIME{}));
    EXPECT_FALSE(filetime_is_zero(FILETIME{0, 1}));
}

TEST(FileTime, SplitDurations) {
    std::int64_t h = 0;
    int m = 0, s = 0, ms = 0;
    split_duration_ms((3723004LL) * 10000, h, m, s, ms);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(ms, 4);
    split_duration(90061LL * 10000000, h, m, s);
    EXPECT_EQ(h, 25);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(s, 1);
}

TEST(FileTime, TextForms) {
    std::ostringstream os;
    print_datetime(os, DateTime{2024, 3, 5, 7, 8, 9});
    EXPECT_EQ(os.str(), "2024-03-05 07:08:09");
    os.str("");
    print_datetime(os, DateTime{999, 12, 31, 23, 59, 58});
    os << std::setw(3) << 1;  // the fill is left as a space
    EXPECT_EQ(os.str(), " 999-12-31 23:59:58  1");
    os.str("");
    print_filetime(os, make_filetime(2020, 1, 1, 0, 0, 0, 999));
    EXPECT_EQ(os.str(), "2020-01-01 00:00:00");
    DateTime dt;
    filetime_to_datetime(make_filetime(2021, 6, 7, 8, 9, 10, 11), dt);
    EXPECT_EQ(dt, (DateTime{2021, 6, 7, 8, 9, 10}));
}

TEST(FileTime, DateJson) {
    Date d{2000, 2, 3};
    Json::Value only_year;
    only_year["year"] = 2024;
    date_from_json(only_year, d);
    EXPECT_EQ(d, (Date{2024, 2, 3}));
    Json::Value wrong;
    wrong["month"] = "x";
    wrong["day"] = 1.5;
    date_from_json(wrong, d);
    EXPECT_EQ(d, (Date{2024, 2, 3}));
    Json::Value out;
    date_to_json(out, Date{2024, 3, 5});
    EXPECT_TRUE(out["year"].isUInt());
    Date back;
    date_from_json(out, back);
    EXPECT_EQ(back, (Date{2024, 3, 5}));
}

TEST(FileTime, CurrentTimesAgree) {
    int bias = 12345;
    const FILETIME local = local_filetime_now_tz(bias);
    const FILETIME utc = utc_filetime_now();
    EXPECT_NE(bias, 12345);
    // local = utc - bias minutes, within a few seconds of the two reads.
    const double skew = filetime_diff_seconds(local, utc) + bias * 60.0;
    EXPECT_LT(std::abs(skew), 5.0);
    EXPECT_LT(std::abs(filetime_diff_seconds(local_filetime_now(), local)), 5.0);
}

}  // namespace
}  // namespace k2210
