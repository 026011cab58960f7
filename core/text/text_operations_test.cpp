#include "core/text/text_operations.h"

#include <gtest/gtest.h>

namespace k2210 {
namespace {

TEST(TextOps, LabelWithUnit) {
    const struct { const wchar_t* label; const wchar_t* unit; const wchar_t* expected; } rows[] = {
        {L"Frequency", L"Hz", L"Frequency [Hz]"},
        {L"Frequency [kHz]", L"Hz", L"Frequency [Hz]"},
        {L"Gain  ", L"dB", L"Gain [dB]"},
        {L"", L"V", L" [V]"},
    };
    for (const auto& r : rows) EXPECT_EQ(label_with_unit(r.label, r.unit), r.expected) << r.label;
    EXPECT_EQ(label_stem(L"Speed  [rpm] x"), L"Speed");
    EXPECT_EQ(left_of_char(L"name.ext.bak", L'.'), L"name");
    EXPECT_EQ(left_of_char(L"name", L'.'), L"name");
}

TEST(TextOps, SplitText) {
    const struct { const wchar_t* text; const wchar_t* sep; std::vector<CString> parts; } rows[] = {
        {L"a;b;", L";", {L"a", L"b", L""}},
        {L"", L";", {L""}},
        {L";;x", L";", {L"", L"", L"x"}},
        {L"a, b, c", L", ", {L"a", L"b", L"c"}},
        {L"a;b", L"", {L"a;b"}},
    };
    for (const auto& r : rows) EXPECT_EQ(split_text(r.text, r.sep), r.parts) << r.text;
}

TEST(TextOps, JoinWithSeparator) {
    CString text;
    join_with_separator(text, L"x", L", ");
    EXPECT_EQ(text, L"x");
    join_with_separator(text, L"", L", ");
    EXPECT_EQ(text, L"x");
    join_with_separator(text, L"y", L", ");
    EXPECT_EQ(text, L"x, y");
}

TEST(TextOps, ReplaceCharsAndText) {
    CString name = L"a/b:c*d";
    replace_chars(name, L"/\\:*?\"<>|", L'_');
    EXPECT_EQ(name, L"a_b_c_d");
    std::wstring wide = L"a/b";
    replace_chars(wide, L"/", L'-');
    EXPECT_EQ(wide, L"a-b");
    replace_chars(wide, nullptr, L'-');
    EXPECT_EQ(wide, L"a-b");

    CString text = L"aXXbXX";
    replace_text(text, L"XX", L"XXX");
    EXPECT_EQ(text, L"aXXXbXXX");
    replace_text(text, L"", L"z");
    EXPECT_EQ(text, L"aXXXbXXX");
}

TEST(TextOps, CopyBoundedStopsAtTheBufferAndKeepsTheRest) {
    char buf[6] = {'z', 'z', 'z', 'z', 'z', 'z'};
    copy_bounded(buf, 4, "hello");
    EXPECT_STREQ(buf, "hel");
    EXPECT_EQ(buf[4], 'z');
    copy_bounded(buf, 6, "hi");
    EXPECT_STREQ(buf, "hi");
    EXPECT_EQ(buf[3], '\0') << "bytes after the terminator are left as they were";
    copy_bounded(buf, 0, "hello");
    EXPECT_STREQ(buf, "hi");
    copy_bounded(buf, 6, nullptr);
    EXPECT_STREQ(buf, "");
    copy_bounded(nullptr, 6, "x");
}

TEST(TextOps, EmptinessAndComparisons) {
    EXPECT_TRUE(is_empty_wstr(nullptr));
    EXPECT_TRUE(is_empty_wstr(L""));
    EXPECT_FALSE(is_empty_wstr(L" "));
    EXPECT_TRUE(narrow_compare("ab", "ab"));
    EXPECT_FALSE(narrow_compare("ab", "aB"));
    EXPECT_FALSE(narrow_compare("ab", nullptr));
    EXPECT_TRUE(wide_compare(L"ab", L"ab"));
    EXPECT_FALSE(wide_compare(L"ab", L"abc"));
    EXPECT_FALSE(wide_compare(nullptr, L""));
}

TEST(TextOps, IsTimeStampName) {
    const struct { const wchar_t* text; bool expected; } rows[] = {
        {L"2024_05_01_13_45_00", true},
        {L"2024_05_01_13_45_00_extra", true},
        {L"2024_05_01", false},
        {L"2024_05_01_13_45_", false},
        {L"2024-05-01-13-45-00", false},
        {L"x2024_05_01_13_45_00", false},
        {L"1_-2_3_4_5_6", true},
        {L"", false},
        {nullptr, false},
    };
    for (const auto& r : rows) EXPECT_EQ(is_time_stamp_name(r.text), r.expected) << (r.text ? r.text : L"(null)");
}

}  // namespace
}  // namespace k2210
