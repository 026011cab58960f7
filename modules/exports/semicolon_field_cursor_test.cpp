#include "modules/exports/semicolon_field_cursor.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A writable, NUL-terminated copy of a line.
std::vector<wchar_t> line_of(const std::wstring& text) {
    std::vector<wchar_t> v(text.begin(), text.end());
    v.push_back(0);
    return v;
}

TEST(SemicolonFieldCursor, FourFieldsOfEveryKind) {
    auto line = line_of(L"7;1,25;;abc");
    SemicolonFieldCursor c(line.data());
    std::int32_t i = -1;
    double d = -1.0;
    wchar_t text[8] = L"x";
    EXPECT_TRUE(c.ReadInt(i));
    EXPECT_EQ(i, 7);
    EXPECT_TRUE(c.ReadDouble(d));
    EXPECT_EQ(d, 1.25);
    EXPECT_EQ(std::wstring(line.data()), L"7;1.25;;abc");  // the comma became a point in the line
    d = -1.0;
    EXPECT_TRUE(c.ReadDouble(d));  // an empty field reads as 0.0
    EXPECT_EQ(d, 0.0);
    EXPECT_FALSE(c.ReadText(text, 8));
    EXPECT_TRUE(c.AtEnd());
    EXPECT_EQ(c.Position(), line.data() + 11);
    i = 99;
    EXPECT_FALSE(c.ReadInt(i));
    EXPECT_EQ(i, 99);  // nothing stored
    EXPECT_FALSE(c.ReadDouble(d));

    // Rewind starts again; the replaced commas stay replaced.
    c.Rewind();
    EXPECT_EQ(c.Position(), line.data());
    EXPECT_TRUE(c.ReadInt(i));
    EXPECT_EQ(i, 7);
    EXPECT_EQ(std::wstring(c.Position()), L"1.25;;abc");
}

TEST(SemicolonFieldCursor, NumbersReadTheirLongestLeadingNumber) {
    std::setlocale(LC_ALL, "C");
    const struct {
        const wchar_t* field;
        double value;
    } cases[] = {
        {L"1.234,5", 1.234},  // becomes 1.234.5: only the first point counts
        {L"  -0,35", -0.35},   {L"+2", 2.0},        {L"12ab", 12.0},   {L"abc", 0.0},
        {L".5", 0.5},          {L"5.", 5.0},         {L".", 0.0},      {L"-", 0.0},
        {L"1e3", 1000.0},      {L"2E-2", 0.02},      {L"1e", 1.0},     {L"2E+", 2.0},
        {L"1e400", INFINITY},  {L"-1e400", -INFINITY}, {L"1e-400", 0.0}, {L"inf", 0.0},
        {L"nan", 0.0},         {L"0x10", 0.0},       {L"\t3\n", 3.0},  {L"7\n", 7.0},
        {L"0.1", 0.1},
    };
    for (const auto& c : cases) {
        auto line = line_of(std::wstring(c.field) + L";9");
        SemicolonFieldCursor cursor(line.data());
        double d = -1.0;
        ASSERT_TRUE(cursor.ReadDouble(d)) << c.field;
        EXPECT_EQ(d, c.value) << c.field;
        EXPECT_EQ(std::wstring(cursor.Position()), L"9") << c.field;
    }
    // A mantissa of thousands of digits keeps its magnitude.
    auto longline = line_of(std::wstring(1000, L'1') + L"e-990");
    SemicolonFieldCursor cursor(longline.data());
    double d = 0.0;
    ASSERT_TRUE(cursor.ReadDouble(d));
    EXPECT_NEAR(d, 1.1111111111111111e9, 1.0);
}

TEST(SemicolonFieldCursor, NumbersFollowTheCLocaleWhateverTheProcessLocale) {
    // A locale with a decimal comma, when the machine has one.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    auto line = line_of(L"2.5;1,5");
    SemicolonFieldCursor c(line.data());
    double a = 0.0, b = 0.0;
    EXPECT_TRUE(c.ReadDouble(a));
    EXPECT_TRUE(c.ReadDouble(b));
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(a, 2.5);
    EXPECT_EQ(b, 1.5);
    (void)previous;
}

TEST(SemicolonFieldCursor, IntegersSaturateAndStopAtOtherCharacters) {
    const struct {
        const wchar_t* field;
        std::int32_t value;
    } cases[] = {
        {L"12ab", 12},       {L" -5", -5},          {L"+8", 8},           {L"", 0},
        {L"x1", 0},          {L"3.9", 3},           {L"2147483647", INT_MAX}, {L"2147483648", INT_MAX},
        {L"-2147483648", INT_MIN}, {L"-99999999999999999999", INT_MIN}, {L"\n", 0},
    };
    for (const auto& c : cases) {
        auto line = line_of(std::wstring(c.field) + L";");
        SemicolonFieldCursor cursor(line.data());
        std::int32_t v = 77;
        ASSERT_TRUE(cursor.ReadInt(v)) << c.field;
        EXPECT_EQ(v, c.value) << c.field;
        EXPECT_TRUE(cursor.AtEnd());
    }
}

TEST(SemicolonFieldCursor, QuotedTexts) {
    const struct {
        const wchar_t* line;
        bool ok;
        const wchar_t* text;
        const wchar_t* rest;  // the position afterwards
    } cases[] = {
        {L"  \"6205 ZZ\"  trailing;next", true, L"6205 ZZ", L"next"},
        {L"x\"a\"", true, L"a", L""},
        {L"\"\";n", true, L"", L"n"},
        {L"\"open;n", false, L"", L";n"},  // a ';' before the closing quote
        {L"\"open", false, L"", L""},
        {L"no quotes;n", false, L"", L";n"},
        {L"\"1234567\";n", true, L"1234567", L"n"},  // capacity 8: seven characters fit
        {L"\"12345678\";n", false, L"", L"n"},      // one more: empty, but on to the next field
    };
    for (const auto& c : cases) {
        auto line = line_of(c.line);
        SemicolonFieldCursor cursor(line.data());
        wchar_t text[8] = L"old";
        EXPECT_EQ(cursor.ReadText(text, 8), c.ok) << c.line;
        if (c.ok || std::wstring(c.rest) == L"n") {
            EXPECT_EQ(std::wstring(text), c.text) << c.line;
        }
        EXPECT_EQ(std::wstring(cursor.Position()), c.rest) << c.line;
    }
    auto line = line_of(L"\"abc\"");
    SemicolonFieldCursor cursor(line.data());
    EXPECT_FALSE(cursor.ReadText(nullptr, 0));  // no room at all: nothing written
    auto again = line_of(L"\"abc\";n");
    SemicolonFieldCursor second(again.data());
    wchar_t untouched[2] = {L'x', L'y'};
    EXPECT_FALSE(second.ReadText(untouched, 0));
    EXPECT_EQ(untouched[0], L'x');
    EXPECT_EQ(untouched[1], L'y');
    EXPECT_EQ(std::wstring(second.Position()), L"n");
}

TEST(SemicolonFieldCursor, FieldStepsStayOnTheLine) {
    auto line = line_of(L";a;;");
    SemicolonFieldCursor c(line.data());
    EXPECT_EQ(std::wstring(c.NextField()), L"a;;");
    EXPECT_EQ(std::wstring(c.NextField()), L";");
    EXPECT_EQ(std::wstring(c.NextField()), L"");
    EXPECT_EQ(c.NextField(), line.data() + 4);  // stays on the NUL
    EXPECT_EQ(c.NextField(), line.data() + 4);
    EXPECT_FALSE(c.SeekQuote());

    auto commas = line_of(L"1,2,3;4,5");
    SemicolonFieldCursor n(commas.data());
    n.NormaliseDecimalComma();
    EXPECT_EQ(n.Position(), commas.data());
    EXPECT_EQ(std::wstring(commas.data()), L"1.2.3;4,5");
}

}  // namespace
