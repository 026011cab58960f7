#include "platform/text/encoding.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host/codepage.h"

namespace {

TEST(Encoding, DegreeSignRoundTripsThroughUtf8) {
    const CStringA utf8 = to_utf8(L"\u00B0");
    ASSERT_EQ(utf8.GetLength(), 2);
    EXPECT_EQ(static_cast<unsigned char>(utf8[0]), 0xC2);
    EXPECT_EQ(static_cast<unsigned char>(utf8[1]), 0xB0);
    EXPECT_EQ(from_utf8(utf8), CString(L"\u00B0"));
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
    EXPECT_TRUE(to_utf8(nullptr).IsEmpty());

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
