#include "core/num/number_helpers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace k2210 {
namespace {

TEST(SignificantFormat, Table) {
    struct Case {
        double x;
        int n;
        bool trim, exp_milli, tenth;
        const wchar_t* expected;
    } const cases[] = {
        {1234.5678, 3, false, false, false, L"1235"},  // integer part stays whole
        {0.0123456, 3, false, false, true, L"0.0123"},
        {0.0123456, 3, false, false, false, L"0.012"},
        {1.5e-5, 3, true, true, false, L"15e-6"},
        {123456789, 4, false, false, false, L"123.5e+6"},
        {0.0, 3, true, false, false, L"0"},
        {0.0, 3, false, false, false, L"0.00"},
        {100, 3, true, false, false, L"100"},
        {DBL_MAX, 3, false, false, false, L"-"},
        {FLT_MAX, 3, false, false, false, L"-"},
        {std::numeric_limits<double>::infinity(), 3, false, false, false, L"inf"},
        {-std::numeric_limits<double>::infinity(), 3, false, false, false, L"-inf"},
        {std::nan(""), 3, false, false, false, L"nan"},
        {-0.5, 2, false, false, false, L"-0.50"},
        {1.5e-5, 3, false, false, false, L"0.000"},
        // Extremes that need the scaled rounding: no overflow to inf or zero.
        {1e-305, 3, true, true, false, L"10e-306"},
        {1.5e306, 3, true, false, false, L"1.5e+306"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(format_significant(c.x, c.n, c.trim, c.exp_milli, c.tenth).str(), c.expected);
    }
}

// More digits than a double holds print as its 17 significant digits, for
// any digit count and any finite value.
TEST(SignificantFormat, DigitCountsBeyondADouble) {
    EXPECT_EQ(format_significant(0.1, 400, false, false, false).str(), L"0.10000000000000001");
    const double values[] = {1.0, -2.5, 1e-300, 1e300, DBL_MIN, std::numeric_limits<double>::denorm_min(),
                             1.7e308, -1.7e308, 123456789.0, 0.00123};
    for (double x : values) {
        for (bool flag : {false, true}) {
            const std::wstring expected = format_significant(x, 17, flag, flag, flag).str();
            for (int n : {18, 300, 307, 308, 400, 1000, INT_MAX}) {
                SCOPED_TRACE(::testing::Message() << x << " " << n);
                const std::wstring text = format_significant(x, n, flag, flag, flag).str();
                EXPECT_EQ(text, expected);
            }
            EXPECT_EQ(expected.find(L"nan"), std::wstring::npos) << x;
            EXPECT_EQ(expected.find(L"inf"), std::wstring::npos) << x;
            EXPECT_LT(expected.size(), 40u) << x;
        }
    }
}

TEST(SignificantFormat, DurationsTakeTheLastFittingPrefix) {
    struct Case {
        double s;
        const wchar_t* expected;
    } const cases[] = {
        {0.4, L"400\t ms"}, {2.5, L"2.5\t s"}, {12.5e-6, L"12.5\t \u00b5s"}, {1e-12, L"0.001\t ns"}, {0.0, L"0\t ns"},
    };
    for (const auto& c : cases) {
        std::wostringstream os;
        print_duration(os, DurationValue{c.s, 3});
        EXPECT_EQ(os.str(), c.expected);
    }
}

TEST(NumberHelpers, SpectrumTable) {
    EXPECT_EQ(lines_to_samples(400), 1024);
    EXPECT_EQ(lines_to_samples(401), 2048);
    EXPECT_EQ(lines_to_samples(25), 64);
    EXPECT_EQ(lines_to_samples(4000000), 8388608);
    int lines = 0, samples = 0;
    EXPECT_FALSE(round_lines(4000000, &lines, &samples));
    EXPECT_EQ(lines, 3276800);
    EXPECT_EQ(samples, 8388608);
    EXPECT_TRUE(round_samples(1000, &lines, &samples));
    EXPECT_EQ(lines, 400);
    EXPECT_EQ(samples, 1024);
    EXPECT_TRUE(round_lines(3276800));
}

TEST(NumberHelpers, RoundingAndCodes) {
    EXPECT_EQ(round_to_int(-2.5), -3);
    EXPECT_EQ(round_to_int(2.4999), 2);
    EXPECT_EQ(round_to_int(2.5), 3);
    EXPECT_EQ(round_to_int(1e20), std::numeric_limits<int>::max());
    EXPECT_EQ(round_to_int(std::nan("")), 0);
    EXPECT_EQ(round_mul(3, 0.5), 2);
    EXPECT_EQ(code_of_block_length(4), 0u);
    EXPECT_EQ(code_of_block_length(7), 0u);
    EXPECT_EQ(code_of_block_length(8), 1u);
    EXPECT_EQ(code_of_block_length(1024), 8u);
    EXPECT_EQ(code_of_block_length(1023), 7u);
    EXPECT_EQ(code_of_block_length(0xFFFFFFFFu), 29u);
    EXPECT_EQ(block_length_of_code(8), 1024u);
    EXPECT_EQ(block_length_of_code(0), 4u);
    EXPECT_EQ(fit_power_of_two(100, 1), 64);
    EXPECT_EQ(fit_power_of_two(5, 1), 4);
    EXPECT_EQ(fit_power_of_two(100000, 1), 4096);
    EXPECT_EQ(find_integer_multiplier(0.3f), 0);
    EXPECT_EQ(find_integer_multiplier(0.5f, 1, 20), 8);
}

TEST(NumberHelpers, TextParsersThrowTheRunTimeErrors) {
    EXPECT_EQ(text_to_uint32(L" 42abc"), 42u);
    EXPECT_EQ(text_to_uint32(L"4294967295"), 4294967295u);
    EXPECT_THROW(text_to_uint32(L"4294967296"), std::out_of_range);
    EXPECT_THROW(text_to_uint32(L"-1"), std::out_of_range);
    try {
        text_to_uint32(L"abc");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid stoll argument");
    }
    try {
        text_to_uint32(L"99999999999999999999");
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "stoll argument out of range");
    }
    EXPECT_EQ(text_to_uchar(L"255"), 255);
    EXPECT_THROW(text_to_uchar(L"256"), std::out_of_range);
    try {
        text_to_int(L"2147483648");
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "stoi argument out of range");
    }
    EXPECT_EQ(text_to_int(L"-2147483648"), std::numeric_limits<int>::min());
    EXPECT_THROW(text_to_int(L"+"), std::invalid_argument);
    EXPECT_THROW(text_to_int(L""), std::invalid_argument);
}

}  // namespace
}  // namespace k2210
