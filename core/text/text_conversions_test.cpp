#include "core/text/text_conversions.h"

#include <gtest/gtest.h>

#include <ios>
#include <string>

#include "host/codepage.h"

namespace k2210 {
namespace {

TEST(ParseDouble, ReadsTheLeadingNumberAndThrowsWithoutOne) {
    struct Case {
        const wchar_t* text;
        double value;
    };
    for (const Case& c : {Case{L"1e3", 1000.0}, Case{L"2.5 mm", 2.5}, Case{L"  -0.125", -0.125}, Case{L"+7", 7.0},
                          Case{L"3,5", 3.0}}) {
        EXPECT_DOUBLE_EQ(parse_double(c.text), c.value) << c.text;
    }
    for (const wchar_t* bad : {L"", L"abc", L"   ", L"-"}) EXPECT_THROW(parse_double(bad), std::ios_base::failure) << bad;
}

TEST(Utf8Text, ConvertsBothWaysAndStopsAtTheFirstZero) {
    EXPECT_EQ(utf16_to_utf8(L"").GetLength(), 0);
    const CStringA a = utf16_to_utf8(L"\u00E4");
    ASSERT_EQ(a.GetLength(), 2);
    EXPECT_EQ(static_cast<unsigned char>(a.GetString()[0]), 0xC3);
    EXPECT_EQ(static_cast<unsigned char>(a.GetString()[1]), 0xA4);
    EXPECT_EQ(utf8_to_utf16(a).str(), L"\u00E4");
    EXPECT_EQ(utf8_to_utf16(CStringA("")).GetLength(), 0);

    EXPECT_EQ(utf16_to_utf8(CString(std::wstring(L"ab\0cd", 5))).str(), "ab");
    EXPECT_EQ(utf8_to_utf16(CStringA(std::string("ab\0cd", 5))).str(), L"ab");
    // A broken sequence is read, not dropped.
    EXPECT_EQ(utf8_to_utf16(CStringA("a\xC3")).str(), L"a\uFFFD");
    // A calibration text survives the link.
    const CString text = L"Kalibrierger\u00E4t \u00B5m/s \u20AC";
    EXPECT_EQ(utf8_to_utf16(utf16_to_utf8(text)).str(), text.str());
}

TEST(CalibText, ByteValuesWrapAndNeverFail) {
    struct Case {
        const wchar_t* text;
        unsigned char value;
    };
    for (const Case& c : {Case{L"255", 255}, Case{L"256", 0}, Case{L"300", 44}, Case{L"", 0}, Case{L"abc", 0},
                          Case{L" 12 dB", 12}, Case{L"007", 7}}) {
        unsigned char out = 99;
        calib_text::text_to_uchar(c.text, out);
        EXPECT_EQ(out, c.value) << c.text;
    }
    for (const unsigned char v : {0, 7, 255}) {
        CString text;
        calib_text::uchar_to_text(text, v);
        EXPECT_EQ(text.str(), std::to_wstring(v));
        unsigned char back = 1;
        calib_text::text_to_uchar(text, back);
        EXPECT_EQ(back, v);
    }
}

class CalibAnsiText : public ::testing::Test {
protected:
    void SetUp() override { saved_ = GetACP(); }
    void TearDown() override {
        SetThreadACP(0);
        SetACP(saved_);
    }
    UINT saved_ = 0;
};

TEST_F(CalibAnsiText, UsesTheThreadsAnsiPage) {
    SetACP(1250);
    SetThreadACP(1252);
    CStringA narrow;
    calib_text::text_to_ansi(L"\u00F5x", narrow);
    EXPECT_EQ(narrow.str(), "\xF5x");
    CString wide;
    calib_text::ansi_to_text(wide, narrow);
    EXPECT_EQ(wide.str(), L"\u00F5x");
    // A character the page cannot hold becomes its default character.
    calib_text::text_to_ansi(L"\u4E2D", narrow);
    EXPECT_EQ(narrow.str(), "?");
    CString copied;
    calib_text::text_to_text(L"as is", copied);
    EXPECT_EQ(copied.str(), L"as is");
}

}  // namespace
}  // namespace k2210
