#include "core/text/text_helpers.h"

#include <gtest/gtest.h>

#include "host/codepage.h"

namespace k2210 {
namespace {

// Sets the process and thread ANSI pages for one test and restores them.
class CodePages : public ::testing::Test {
protected:
    void SetUp() override { saved_ = GetACP(); }
    void TearDown() override {
        SetThreadACP(0);
        SetACP(saved_);
    }
    UINT saved_ = 0;
};

TEST_F(CodePages, MultibyteCodePageZeroUsesTheThreadsAnsiPage) {
    SetACP(1250);
    SetThreadACP(1252);
    std::wstring out;
    ASSERT_TRUE(multibyte_to_wstring("\xF5", 0, out));
    EXPECT_EQ(out, L"\u00F5");  // o with tilde in 1252
    SetThreadACP(0);            // follow the process again
    ASSERT_TRUE(multibyte_to_wstring("\xF5", 0, out));
    EXPECT_EQ(out, L"\u0151");  // o with double acute in 1250

    out = L"old";
    ASSERT_TRUE(multibyte_to_wstring("", 0, out));
    EXPECT_TRUE(out.empty());
}

TEST_F(CodePages, FailedConversionsLeaveTheDestination) {
    std::wstring wide = L"keep";
    EXPECT_FALSE(multibyte_to_wstring("x", 12345, wide));
    EXPECT_FALSE(multibyte_to_wstring(nullptr, 1252, wide));
    EXPECT_EQ(wide, L"keep");

    std::string narrow = "keep";
    EXPECT_FALSE(wide_to_multibyte(L"x", 12345, narrow));
    EXPECT_FALSE(convert_code_page("x", 1252, narrow, 12345));
    EXPECT_FALSE(convert_code_page(nullptr, 1252, narrow, 1252));
    EXPECT_EQ(narrow, "keep");

    CodePageString cps("old", 1250);
    EXPECT_FALSE(to_code_page_string(L"x", 12345, cps));
    EXPECT_EQ(cps.text, "old");
    EXPECT_EQ(cps.codePage, 1250) << "the page must keep describing the bytes";
}

TEST_F(CodePages, CodePageStringsCarryTheirPage) {
    CodePageString cps;
    ASSERT_TRUE(to_code_page_string(L"\u0151k", 1250, cps));
    EXPECT_EQ(cps.codePage, 1250);
    EXPECT_EQ(cps.text, "\xF5k");

    std::wstring back;
    ASSERT_TRUE(code_page_string_to_wstring(cps, back));
    EXPECT_EQ(back, L"\u0151k");
    EXPECT_EQ(as_utf8(cps), "\xC5\x91k");
    EXPECT_EQ(as_utf8(cps, 1252), "\xC3\xB5k") << "an explicit page overrides the string's";

    ASSERT_TRUE(to_utf8_string(L"\u20AC", cps));
    EXPECT_EQ(cps.codePage, 65001);
    EXPECT_EQ(cps.text, "\xE2\x82\xAC");
    EXPECT_EQ(wstring_to_utf8(L"\u00E9\u20AC"), "\xC3\xA9\xE2\x82\xAC");
}

TEST_F(CodePages, AsUtf8KeepsUtf8BytesUpToTheFirstZero) {
    const CodePageString utf8(std::string("a\xC3\xA9\0tail", 8), 65001);
    EXPECT_EQ(as_utf8(utf8), "a\xC3\xA9");
    const CodePageString unknown("\xF5", 12345);
    EXPECT_EQ(as_utf8(unknown), "\xF5") << "unconvertible bytes come back unchanged";
}

TEST_F(CodePages, ConvertCodePage) {
    std::string out;
    ASSERT_TRUE(convert_code_page("\xF5", 1250, out, 65001));
    EXPECT_EQ(out, "\xC5\x91");
    ASSERT_TRUE(convert_code_page("\xFF\xFE", 65001, out, 65001));
    EXPECT_EQ(out, "\xFF\xFE") << "equal pages copy without decoding";
    EXPECT_EQ(utf8_to_cstring("\xC5\x91x"), L"\u0151x");
    EXPECT_TRUE(utf8_to_cstring("").IsEmpty());
}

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
