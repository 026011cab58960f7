#include "platform/settings/ini_key_text.h"

#include <gtest/gtest.h>

#include <string>

#include "host/codepage.h"
#include "testsupport/temp_dir_test.h"

namespace {

class IniKeyTextTest : public testsupport::TempDirTest {
protected:
    std::wstring File() const { return P(L"paths.cfg"); }
    void PutIni(const std::wstring& text) const { Put("paths.cfg", "\xFF\xFE" + host::to_utf16le_bytes(text)); }
};

TEST_F(IniKeyTextTest, IntegersFallBackToTheDefault) {
    PutIni(L"[PATHS]\r\nspaced= 42 \r\nletter=x12\r\nhuge=1099511627776\r\ntail=12ab\r\nhex=0x1F\r\n"
           L"negative=-7\r\nempty=\r\nlimit=2147483647\r\nbeyond=2147483648\r\n");
    const std::wstring f = File();
    struct Case {
        const wchar_t* key;
        int value;
    };
    for (const Case& c : {Case{L"missing", -1}, Case{L"spaced", 42}, Case{L"letter", -1}, Case{L"huge", -1},
                          Case{L"tail", 12}, Case{L"hex", 0}, Case{L"negative", -7}, Case{L"empty", -1},
                          Case{L"limit", 2147483647}, Case{L"beyond", -1}}) {
        EXPECT_EQ(ini_read_int(L"PATHS", c.key, -1, f.c_str()), c.value) << c.key;
    }
    EXPECT_EQ(ini_read_int(L"PATHS", L"spaced", -1, P(L"none.cfg").c_str()), -1);
}

TEST_F(IniKeyTextTest, StringsRoundTripAndLongOnesAreCut) {
    const std::wstring f = File();
    EXPECT_EQ(read_ini_string(L"PATHS", L"data", L"fallback", f.c_str()).str(), L"fallback");  // no file yet
    EXPECT_NE(write_ini_string(L"PATHS", L"data", L"/media/disk \u00E4", f.c_str()), 0);
    EXPECT_EQ(read_ini_string(L"PATHS", L"data", L"fallback", f.c_str()).str(), L"/media/disk \u00E4");
    EXPECT_EQ(read_ini_string(L"PATHS", L"other", L"fallback", f.c_str()).str(), L"fallback");
    EXPECT_EQ(read_ini_string(L"OTHER", L"data", L"", f.c_str()).str(), L"");

    const std::wstring longText(1500, L'a');
    ASSERT_NE(write_ini_string(L"PATHS", L"long", longText.c_str(), f.c_str()), 0);
    EXPECT_EQ(read_ini_string(L"PATHS", L"long", L"", f.c_str()).str(), longText.substr(0, 1023));
    EXPECT_EQ(write_ini_string(L"PATHS", L"data", L"x", P(L"no/such/folder/a.cfg").c_str()), 0);
}

}  // namespace
