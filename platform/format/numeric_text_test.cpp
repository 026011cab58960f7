#include "platform/format/numeric_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <ios>
#include <limits>

#include "platform/format/format_test_util.h"

namespace {

using format_testing::FormatTest;

class NumericTextTest : public FormatTest {};

TEST_F(NumericTextTest, PhaseWrapsOnceIntoTheConfiguredRange) {
    const double inf = std::numeric_limits<double>::infinity();
    format_settings::set_phase_range(1);
    const struct {
        double x;
        const wchar_t* text;
    } range360[] = {{-90, L"+270.0"}, {-360, L"+0.0"}, {0, L"+0.0"}, {360, L"+360.0"}, {-0.0, L"-0.0"},
                    {359.96, L"+360.0"}, {DBL_MAX, L"-"}, {inf, L"-"}, {FLT_MAX, L"-"}};
    for (const auto& c : range360) EXPECT_EQ(format_phase(c.x).str(), c.text) << c.x;
    format_settings::set_phase_range(0);
    const struct {
        double x;
        const wchar_t* text;
    } range180[] = {{180, L"+180.0"}, {181, L"-179.0"}, {270, L"-90.0"}, {-200, L"-200.0"}, {360, L"+0.0"},
                    {179.96, L"+180.0"}, {-inf, L"-inf"}};
    for (const auto& c : range180) EXPECT_EQ(format_phase(c.x).str(), c.text) << c.x;
    CString into;
    format_phase_into(into, -90);
    EXPECT_EQ(into, format_phase(-90));
}

TEST_F(NumericTextTest, AnglesAndGrades) {
    EXPECT_EQ(format_angle_1(-360).str(), L"-360.0");
    EXPECT_EQ(format_angle_1(360).str(), L"360.0");
    EXPECT_EQ(format_angle_1(360.01).str(), L"-");
    const double grades[] = {6.3, 40.0, 0.0, -1.0, DBL_MAX, 10.0};
    EXPECT_EQ(format_balance_grade(&grades[0]).str(), L"G 6.3");
    EXPECT_EQ(format_balance_grade(&grades[1]).str(), L"G 40");
    EXPECT_EQ(format_balance_grade(&grades[2]).str(), L"-");
    EXPECT_EQ(format_balance_grade(&grades[3]).str(), L"-");
    EXPECT_EQ(format_balance_grade(&grades[4]).str(), L"-");
    EXPECT_EQ(format_balance_grade(&grades[5]).str(), L"G 10");
    EXPECT_EQ(format_balance_grade(nullptr).str(), L"???");
    const double nan = std::nan("");
    EXPECT_EQ(format_balance_grade(&nan).str(), L"-");
}

TEST_F(NumericTextTest, IntegerForms) {
    EXPECT_EQ(format_order(0).str(), L"1/2");
    EXPECT_EQ(format_order(3).str(), L"3");
    k2210::OrdersParam orders;
    orders.halfOrder = 1;
    orders.highestOrder = 10;
    EXPECT_EQ(format_orders_range(&orders).str(), L"1/2, 1-10");
    orders.halfOrder = 0;
    EXPECT_EQ(format_orders_range(&orders).str(), L"1-10");
    EXPECT_EQ(format_orders_range(nullptr).str(), L"???");

    EXPECT_EQ(format_count_or_undef(0).str(), L"undef");
    EXPECT_EQ(format_count_or_undef(-2).str(), L"undef");
    EXPECT_EQ(format_count_or_undef(4).str(), L"4");
    EXPECT_EQ(format_int_or_undef(-2).str(), L"-2");
    EXPECT_EQ(format_int_or_undef(0).str(), L"undef");
    EXPECT_EQ(format_serial_number(0).str(), L"undefined serial number");
    EXPECT_EQ(format_serial_number(1234).str(), L"1234");
    const int zero = 0;
    EXPECT_EQ(format_minutes_or_auto(&zero).str(), L"auto");
    const std::uint16_t two = 2, none = 0;
    EXPECT_EQ(format_doubled(&two).str(), L"4");
    EXPECT_EQ(format_uint16_or_undef(&none).str(), L"undef");
    const std::uint8_t pct = 75;
    EXPECT_EQ(format_percent(&pct).str(), L"75%");
    EXPECT_EQ(format_seconds(12).str(), L"12 s");

    format_settings::set_modul_offset(2);
    const std::uint8_t ch0 = 0;
    EXPECT_EQ(format_speed_input_number(&ch0, 2).str(), L"03");
    EXPECT_EQ(format_speed_input_number(nullptr, 2).str(), L"???");
}

TEST_F(NumericTextTest, MultipleOf5NeverLeavesTheIntRange) {
    const float values[] = {12.7f, -7.9f, 4.99f, 3e9f, -3e9f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(), 1e-40f};
    const wchar_t* texts[] = {L"10", L"-5", L"0", L"-", L"-", L"-", L"-", L"0"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(format_multiple_of_5(&values[i]).str(), texts[i]) << values[i];
}

TEST_F(NumericTextTest, FixedForms) {
    EXPECT_EQ(format_fixed_2(-3.4028234663852886e38).str(), L"-340282346638528859811704183484516925440.00");
    EXPECT_EQ(format_fixed_2(FLT_MAX).str(), L"-");
    EXPECT_EQ(format_fixed_2(1e39).str(), L"-");
    EXPECT_EQ(format_fixed_2(1.005).str(), L"1.00");
    EXPECT_EQ(format_positive_decimals(0, 2).str(), L"-");
    EXPECT_EQ(format_positive_decimals(1.5, 3).str(), L"1.500");
}

TEST_F(NumericTextTest, SpeedAndFrequencyFormsFollowTheUnits) {
    const float hz25 = 25.0f, zerof = 0.0f;
    EXPECT_EQ(format_speed_value(&hz25).str(), L"25.00");
    EXPECT_EQ(format_positive_speed_value(&zerof).str(), L"-");
    format_settings::set_speed_unit_id(14);  // RPM
    EXPECT_EQ(format_speed_value(&hz25).str(), L"1500");
    EXPECT_EQ(format_speed_in_unit(25.0, 3, true).str(), L"1500");
    EXPECT_EQ(parse_speed(L"1500"), 25.0);
    EXPECT_EQ(format_power_line_frequency_caption().str(), L"Power/Line Frequency[Hz]");

    const double zero = 0.0, f50 = 50.0, f5994 = 59.94;
    EXPECT_EQ(format_frequency_or_speed(&zero).str(), L"speed");
    EXPECT_EQ(format_power_line_frequency(1.0, &f50).str(), L"50");
    EXPECT_EQ(format_power_line_frequency(1.0, &f5994).str(), L"59.94");
    EXPECT_EQ(format_power_line_frequency(1.0, &zero).str(), L"undef");
    format_settings::set_frequency_unit_id(24);  // CPM
    EXPECT_EQ(format_power_line_frequency_in_unit(&f50).str(), L"3000");
    EXPECT_EQ(parse_frequency(L"3000"), 50.0);
    EXPECT_EQ(parse_frequency(nullptr), 0.0);
    EXPECT_EQ(parse_frequency(L"abc"), 0.0);
}

TEST_F(NumericTextTest, ValueFormsUseTheirSettings) {
    format_settings::set_precision_params(4);
    const float v = 1.23456f;
    EXPECT_EQ(format_param_value(&v).str(), L"1.235");
    const float zero = 0.0f;
    EXPECT_EQ(format_record_minutes(&zero).str(), L"manually stopped");
    EXPECT_EQ(format_record_minutes(&v).str(), L"1.235");
    const float order = 2.5f;
    EXPECT_EQ(format_value_6_fixed(&order).str(), L"2.5");
    EXPECT_EQ(format_value_5(1.0f / 3.0f).str(), L"0.33333");
    format_settings::set_precision_graph(3);
    EXPECT_EQ(format_graph_value(12.0, true).str(), L"+12");
    EXPECT_EQ(format_graph_value_full(12.0).str(), L"12.0");
}

TEST_F(NumericTextTest, Readers) {
    EXPECT_FLOAT_EQ(parse_float(L"2.5 V"), 2.5f);
    EXPECT_EQ(parse_float(L"x"), 0.0f);
    EXPECT_EQ(parse_int_callback(L"42"), 42);
    EXPECT_EQ(parse_halved(L"8"), 4);
    EXPECT_THROW(parse_int_callback(L"abc"), std::ios_base::failure);
    EXPECT_THROW(parse_int_callback(L"70000"), std::ios_base::failure);
}

TEST_F(NumericTextTest, StoredTexts) {
    const k2210::CodePageString utf8 = to_utf8_std_string(L"\u00B0C");
    EXPECT_EQ(utf8.text, "\xC2\xB0" "C");
    EXPECT_EQ(format_code_page_string(&utf8).str(), L"\u00B0C");
    EXPECT_EQ(format_code_page_string(nullptr).str(), L"???");
}

}  // namespace
