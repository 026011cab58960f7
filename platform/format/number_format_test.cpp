#include "platform/format/number_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/format/format_settings.h"

namespace {

struct ValueCase {
    double x;
    int digits;
    bool trim, small_exp, small_full, sign;
    const wchar_t* expected;
};

class NumberFormatTest : public ::testing::Test {
protected:
    void SetUp() override { format_settings::reset_defaults(); }
    void TearDown() override { format_settings::reset_defaults(); }
};

TEST_F(NumberFormatTest, ValueTable) {
    const double inf = std::numeric_limits<double>::infinity();
    const ValueCase cases[] = {
        // Worked examples: D = 3 with trimming, small exponent and full small digits.
        {1234.6, 3, true, true, true, false, L"1235"},
        {12.345, 3, true, true, true, false, L"12.3"},
        {0.5, 3, true, true, true, false, L"0.5"},
        {0.0123, 3, true, true, true, false, L"0.0123"},
        {0.00012345, 3, true, true, true, false, L"123e-06"},
        {12345678, 3, true, true, true, false, L"12.3e+06"},
        {0.0, 3, true, true, true, false, L"0"},
        // The same values with no options.
        {0.0, 3, false, false, false, false, L"0.00"},
        {0.0123, 3, false, false, false, false, L"0.012"},
        {0.00012345, 3, false, false, false, false, L"0.000"},
        // Exponent form details.
        {-4.5e-9, 3, false, true, false, false, L"-4.50e-09"},
        {1.2e9, 3, true, false, false, true, L"+1.2e+09"},
        {9999999, 3, false, false, false, false, L"9999999"},
        {10000000, 3, false, false, false, false, L"10.0e+06"},
        {10000000, 3, true, false, false, false, L"10e+06"},
        // Small magnitudes with and without full digits.
        {0.001, 3, false, false, true, false, L"0.00100"},
        {0.001, 3, true, false, false, false, L"0.001"},
        // Rounding up to the next power of ten keeps the decimals chosen before.
        {9.996, 3, false, false, false, false, L"10.00"},
        {999.6, 3, false, false, false, false, L"1000"},
        {999.96e6, 3, false, false, false, false, L"1000e+06"},
        // Zero with a sign, negative zero, trimming never touches integers.
        {0.0, 3, true, false, false, true, L"+0"},
        {-0.0, 3, true, false, false, false, L"-0"},
        {100, 3, true, false, false, false, L"100"},
        // Subnormal magnitudes: the power of ten must not underflow to zero.
        {5e-324, 3, true, true, true, false, L"4.94e-324"},
        {-7.77e-315, 3, false, true, false, false, L"-7.77e-315"},
        // No value: magnitude test.
        {DBL_MAX, 3, true, true, true, false, L"-"},
        {-DBL_MAX, 3, true, true, true, false, L"-"},
        {inf, 3, true, true, true, false, L"-"},
        {-inf, 3, false, false, false, false, L"-"},
        {FLT_MAX, 3, false, false, false, false, L"-"},
        {-static_cast<double>(FLT_MAX), 3, false, false, false, false, L"-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(format_value(c.x, c.digits, c.trim, c.small_exp, c.small_full, c.sign).str(), c.expected);
        CString into(L"old text");
        format_value_into(into, c.x, c.digits, c.trim, c.small_exp, c.small_full, c.sign);
        EXPECT_EQ(into.str(), c.expected);
    }
}

TEST_F(NumberFormatTest, NanAndOddDigitCountsDoNotCrash) {
    EXPECT_FALSE(format_value(std::nan(""), 3, true, true, true, false).IsEmpty());
    EXPECT_EQ(format_value(12.7, 0, false, false, false, false).str(), L"13");
    EXPECT_EQ(format_value(1e-12, -5, true, true, true, false).str(), L"1e-12");
    EXPECT_EQ(format_value(1.5e9, 400, true, false, false, false).str(), L"1.5e+09");
}

TEST_F(NumberFormatTest, FixedDecimalForms) {
    const double fmax = FLT_MAX;
    EXPECT_EQ(format_decimals_2(DBL_MAX).str(), L"-");
    EXPECT_EQ(format_decimals_2(fmax).str(), L"-");
    EXPECT_EQ(format_decimals_2(-fmax).Left(4).str(), L"-340");
    EXPECT_EQ(format_decimals_2(1.0).str(), L"1.00");

    EXPECT_EQ(format_value_4(DBL_MAX).str(), L"-");
    EXPECT_EQ(format_value_4(fmax).str(), L"-");
    EXPECT_EQ(format_value_4(2.0).str(), L"2");
    EXPECT_EQ(format_value_4(1.5).str(), L"1.5");
    EXPECT_EQ(format_value_4(0.00001).str(), L"0");
    EXPECT_EQ(format_value_4(-0.00001).str(), L"-0");
    EXPECT_EQ(format_value_4(-2.25).str(), L"-2.25");
    EXPECT_EQ(format_decimals_3(1.23456).str(), L"1.235");
    EXPECT_EQ(format_decimals(1.0, 3).str(), L"1.000");
    EXPECT_EQ(format_decimals(DBL_MAX, 0).GetLength(), 309);
}

TEST_F(NumberFormatTest, WrappersReadTheSettingsAtEveryCall) {
    EXPECT_EQ(format_status_value(0.00012345).str(), L"0.000");
    format_settings::set_small_num_visible(true);
    EXPECT_EQ(format_status_value(0.00012345).str(), L"123e-06");
    format_settings::set_precision_status(5);
    EXPECT_EQ(format_status_value(1.5).str(), L"1.5000");

    EXPECT_EQ(format_graph_value_compact(1.5).str(), L"1.5");
    format_settings::set_precision_graph(2);
    EXPECT_EQ(format_graph_value_compact(1234.6).str(), L"1235");
    EXPECT_EQ(format_graph_value_compact(0.012345).str(), L"0.012");

    const float f = 3.14159265f;
    EXPECT_EQ(format_value_5(&f).str(), L"3.1416");
    EXPECT_EQ(format_value_5(nullptr).str(), L"???");
    CString t(L"x");
    format_value_5_into(t, nullptr);
    EXPECT_EQ(t.str(), L"???");
}

}  // namespace

// Calculator fields: what a user reads and can type back, fixed while short, engineering beyond.
TEST_F(NumberFormatTest, CalculatorValuesAreFixedWhileShortThenEngineering) {
    const struct {
        double x;
        int digits;
        const wchar_t* text;
    } cases[] = {
        {25.4e-6, 3, L"0.0000254"}, {0.0254, 3, L"0.0254"}, {1.0, 3, L"1"},         {-0.001, 3, L"-0.001"},
        {1250.0, 3, L"1250"},       {0.0, 3, L"0"},         {1.5e-6, 3, L"0.0000015"}, {123456789.0, 3, L"123456789"},
        {2.54e-8, 3, L"25.4E-9"},   {1.5e12, 3, L"1.5E+12"}, {-4.2e-10, 2, L"-420E-12"}, {9.9996e-7, 3, L"1E-6"},
        {DBL_MAX, 3, L"-"},
    };
    for (const auto& c : cases) {
        const CString text = format_calculator_value(c.x, c.digits);
        EXPECT_EQ(text, CString(c.text)) << c.x;
        if (c.x != DBL_MAX) EXPECT_NEAR(std::wcstod(text.GetString(), nullptr), c.x, std::fabs(c.x) * 1e-3) << c.x;
    }
}
