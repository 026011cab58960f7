#include "core/text/encoding.h"

#include <gtest/gtest.h>

#include <cstring>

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
}

TEST_F(CodePages, CodePageZeroMeansTheAnsiPageForRecordsAndUtf8ForSettings) {
    SetACP(1252);
    const char* bytes = "\xC3\xA9";
    std::wstring record;
    ASSERT_TRUE(multibyte_to_wstring(bytes, 0, record));
    EXPECT_EQ(record, L"\u00C3\u00A9");
    EXPECT_EQ(from_codepage(bytes, 0), CString(L"\u00E9"));
    EXPECT_FALSE(multibyte_to_wstring(bytes, 4711, record)) << "a record's page is never replaced";
    EXPECT_EQ(from_codepage(bytes, 4711), CString(L"\u00C3\u00A9")) << "a settings page falls back to ANSI";
}

TEST(Encoding, DegreeSignRoundTripsThroughUtf8) {
    const std::string utf8 = to_utf8(L"\u00B0");
    EXPECT_EQ(utf8, "\xC2\xB0");
    EXPECT_EQ(CString(host::from_utf8(utf8)), CString(L"\u00B0"));
    EXPECT_EQ(to_utf8(std::wstring(L"\u00E9\u20AC")), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(to_utf8(CString(L"x\U0001F600")), "x\xF0\x9F\x98\x80");
}

TEST(Encoding, CodePageZeroMeansUtf8) {
    const char* text = "Stra\xC3\x9F" "e 20\xC2\xB0" "C";
    EXPECT_EQ(from_codepage(text, 0), from_codepage(text, CP_UTF8));
    EXPECT_EQ(from_codepage(text, 0), CString(L"Stra\u00DFe 20\u00B0C"));
    EXPECT_EQ(to_codepage(L"\u00B0", 0), to_codepage(L"\u00B0", CP_UTF8));
}

TEST(Encoding, NamedSingleBytePage) {
    EXPECT_EQ(from_codepage("\xB0", 1252), CString(L"\u00B0"));
    const CStringA narrow = to_codepage(L"\u00B0", 1252);
    ASSERT_EQ(narrow.GetLength(), 1);
    EXPECT_EQ(static_cast<unsigned char>(narrow[0]), 0xB0);
}

TEST(Encoding, NullSourcesGiveEmptyTextAndFalse) {
    CString wide(L"kept");
    EXPECT_FALSE(from_codepage_into(static_cast<const char*>(nullptr), 0, wide));
    EXPECT_EQ(wide, CString(L"kept"));
    EXPECT_TRUE(from_codepage(static_cast<const char*>(nullptr), 0).IsEmpty());

    CStringA narrow("kept");
    EXPECT_FALSE(to_codepage_into(nullptr, 0, narrow));
    EXPECT_EQ(narrow, CStringA("kept"));
    EXPECT_TRUE(to_utf8(static_cast<const wchar_t*>(nullptr)).empty());

    EXPECT_TRUE(make_cstring(nullptr, 0).IsEmpty());
    CString target(L"x");
    EXPECT_TRUE(copy_wide_into(nullptr, 1252, target));
    EXPECT_TRUE(target.IsEmpty());
}

TEST(Encoding, WideSourcesPassThroughTheSameOverloadSet) {
    EXPECT_EQ(from_codepage(L"abc\u00B0", 1250), CString(L"abc\u00B0"));
    CString target;
    EXPECT_TRUE(from_codepage_into(L"xyz", 0, target));
    EXPECT_EQ(target, CString(L"xyz"));
}

TEST(Encoding, UnknownCodePageFallsBackToAnsi) {
    // 4711 is no code page; the ANSI page (UTF-8 here) converts instead.
    CString out;
    EXPECT_TRUE(from_codepage_into("ok", 4711, out));
    EXPECT_EQ(out, CString(L"ok"));
}

TEST(Encoding, Utf8BufferIsCutAndTerminated) {
    char buf[8];
    std::memset(buf, 'Z', sizeof buf);
    to_utf8_buffer(L"abcdef", buf, 4);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(buf[4], 'Z');  // nothing beyond the given size

    std::memset(buf, 'Z', sizeof buf);
    to_utf8_buffer(L"abcdef", buf, 0);
    EXPECT_EQ(buf[0], 'Z');

    to_utf8_buffer(L"ab", buf, sizeof buf);
    EXPECT_STREQ(buf, "ab");

    to_utf8_buffer(nullptr, buf, sizeof buf);
    EXPECT_STREQ(buf, "");
}

}  // namespace
}  // namespace k2210
