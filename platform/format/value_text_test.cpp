#include "platform/format/value_text.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/format/format_test_util.h"
#include "platform/format/frequency_text.h"

namespace {

using format_testing::FormatTest;
namespace u = k2210::units;

class ValueTextTest : public FormatTest {};

TEST_F(ValueTextTest, LengthsByUnit) {
    EXPECT_EQ(format_length_value(12.345, u::Mm).str(), L"12");
    EXPECT_EQ(format_length_value(12.345, u::M).str(), L"12.345");
    EXPECT_EQ(format_length_value(12.345, u::In).str(), L"12.3");
    EXPECT_EQ(format_length_value(12.345, k2210::Unit(2, 10)).str(), L"12.3");   // cm
    EXPECT_EQ(format_length_value(12.345, k2210::Unit(36, 4)).str(), L"12.35");  // ft
    // Outside the table the unit's own decimals apply.
    EXPECT_EQ(format_length_value(12.345, u::Um).str(), format_value_by_unit(12.345, u::Um).str());
}

TEST_F(ValueTextTest, FixedAndTrimmedForms) {
    EXPECT_EQ(format_decimals_trimmed(12.0, 3, true).str(), L"12");
    EXPECT_EQ(format_decimals_trimmed(12.5, 3, true).str(), L"12.5");
    EXPECT_EQ(format_decimals_trimmed(12.96, 0, true).str(), L"13");
    EXPECT_EQ(format_decimals_trimmed(12.96, 0, false).str(), L"13");
    EXPECT_EQ(format_ratio(-1.5).str(), L"1.5x");
    EXPECT_EQ(format_ratio(2).str(), L"2x");
    EXPECT_EQ(format_ratio_2_0(0.5).str(), L"0.50");
    EXPECT_EQ(format_ratio_2_0(12.4).str(), L"12");
    EXPECT_EQ(format_fixed_3(1.0).str(), L"1.000");
    EXPECT_EQ(format_fixed_6(1.0).str(), L"1.000000");
    EXPECT_EQ(format_float_1(3.0f).str(), L"3");
    const std::wstring f = format_float_1(3.25f).str();
    EXPECT_TRUE(f == L"3.2" || f == L"3.3") << f;
    EXPECT_EQ(format_float_1(3e10f).str(), L"30000001024");
    EXPECT_EQ(format_letter(2).str(), L"C");
}

TEST_F(ValueTextTest, ValuesThatMayBeUnset) {
    EXPECT_EQ(format_value_or_dash(0).str(), L"-");
    EXPECT_EQ(format_value_or_dash(-1).str(), L"-");
    EXPECT_EQ(format_value_or_dash(0.000123).str(), L"123e-06");
    EXPECT_EQ(format_speed_or_same(0).str(), L"same as balancing speed");
    EXPECT_EQ(format_speed_or_same(25).str(), L"25");
    const double d = 1.23456;
    EXPECT_EQ(format_value_4digits(&d).str(), L"1.235");
    EXPECT_EQ(format_value_4digits(nullptr).str(), L"???");
    EXPECT_EQ(parse_nonnegative_int(L"-5"), 0);
    EXPECT_EQ(parse_nonnegative_int(L"42 rpm"), 42);
    EXPECT_EQ(parse_nonnegative_int(nullptr), 0);
}

TEST_F(ValueTextTest, CaptionsAndUnitsFollowTheSettings) {
    const std::uint8_t two = 2, wide = 200;
    EXPECT_EQ(format_divided_by(&two, true).str(), L"speed / 16");
    EXPECT_EQ(format_divided_by(&two, false).str(), L"frequency / 16");
    EXPECT_EQ(format_divided_by(&wide, true).str(), L"speed / ???");
    EXPECT_EQ(format_divided_by(nullptr, true).str(), L"???");
    EXPECT_EQ(format_speed_limit(1.0f, 1.0f).str(), L"undef");
    format_settings::set_speed_unit_id(14);
    EXPECT_EQ(format_speed_limit(1.0f, 2.0f).str(), L"60");
    EXPECT_EQ(format_with_speed_unit(L"Speed").str(), L"Speed [RPM]");
    format_settings::set_frequency_unit_id(25);
    EXPECT_EQ(format_sampling_freq_label().str(), L"Sampling Freq [CPS]");

    EXPECT_EQ(choose_units_type_unit(u::MmPerS, u::Ips).str(), L"mm/s");
    EXPECT_DOUBLE_EQ(convert_for_units_type(25.4, u::MmPerS, u::Ips), 25.4);
    format_settings::set_units_type(1);
    EXPECT_EQ(choose_units_type_unit(u::MmPerS, u::Ips).str(), L"ips");
    EXPECT_NEAR(convert_for_units_type(25.4, u::MmPerS, u::Ips), 1.0, 1e-9);
}

}  // namespace
