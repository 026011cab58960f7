#include "core/num/significant_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <sstream>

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

}  // namespace
}  // namespace k2210
