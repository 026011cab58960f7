#include "platform/settings/config_access.h"

#include <gtest/gtest.h>

#include "host/codepage.h"
#include "testsupport/temp_dir_test.h"

namespace {

class ConfigAccessTest : public testsupport::TempDirTest {
protected:
    void PutCfg(const std::string& rel, const std::wstring& text) const {
        Put(rel, std::string("\xFF\xFE") + host::to_utf16le_bytes(text));
    }
};

}  // namespace

TEST(ConfigAccessTextTest, ColourTexts) {
    struct Case {
        const wchar_t* text;
        COLORREF expected;
    } cases[] = {{L"255;128;0", 0x80FF}, {L" 1; 2; 3 trailing", 0x030201}, {L"256;0;0", 7},
                 {L"1;2", 7},           {L"-1;0;0", 7},                {L"", 7},
                 {L"99999999999;0;0", 7}};
    for (const Case& c : cases) {
        COLORREF v = 7;
        parse_color_text(c.text, v);
        EXPECT_EQ(v, c.expected) << std::wstring(c.text).size();
    }
    EXPECT_EQ(color_text(0x80FF), L"255;128;0");
}

TEST(ConfigAccessTextTest, NumbersAndValueMaps) {
    EXPECT_EQ(parse_number_text(L"12abc", 5), 12);
    EXPECT_EQ(parse_number_text(L" 7", 5), 7);
    EXPECT_EQ(parse_number_text(L"abc", 5), 5);
    EXPECT_EQ(parse_number_text(L"", 5), 5);
    EXPECT_EQ(parse_number_text(L"99999999999", 5), 5);

    using Map = std::map<std::wstring, double>;
    struct Case {
        const wchar_t* text;
        Map expected;
    } cases[] = {
        {L"V:1;g:0.001", {{L"V", 1}, {L"g", 0.001}}},
        {L" V : 1 ;;g:0.001;", {{L"V", 1}, {L"g", 0.001}}},
        {L";V:1;;g:0.001;;", {{L"V", 1}, {L"g", 0.001}}},
        {L"V:1;:2;g:3", {{L"V", 1}}},
        {L"V:1;g;h:3", {{L"V", 1}}},
        {L"a:1:2", {{L"a", 1}}},
        {L"V:1;w:abc;g:3", {{L"V", 1}}},
        {L"V:1;V:2", {{L"V", 2}}},
        {L"", {}},
    };
    for (const Case& c : cases) {
        Map m;
        parse_value_map(c.text, m, L':', L';');
        EXPECT_EQ(m, c.expected) << std::wstring(c.text).size();
    }
}

TEST(ConfigAccessTextTest, UnitValueAndSpeedSourceTexts) {
    std::string text;
    json_text_of_unit_value(k2210::UnitValue(2.5, k2210::Unit(8, 4)), text);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    k2210::UnitValue back;
    json_text_to_unit_value(text, back);
    EXPECT_EQ(back, k2210::UnitValue(2.5, k2210::Unit(8, 4)));
    json_text_to_unit_value("garbage", back);
    EXPECT_EQ(back.GetValue(), 2.5);

    k2210::SpeedSourcePtr p = k2210::create_speed_source_param(k2210::SpeedSourceTacho);
    speed_source_from_json_text("[1, 2]", p);  // no object: unchanged
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetKind(), k2210::SpeedSourceTacho);
    speed_source_from_json_text("{\"type\": \"value\"}", p);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetKind(), k2210::SpeedSourceValue);
}

TEST_F(ConfigAccessTest, LegacyReaders) {
    PutCfg("a.cfg",
           L"[s]\r\none=1\r\non=ON\r\nt=True\r\nf=FALSE\r\nyes=yes\r\nempty=\r\nc=255;128;0\r\nd=2.5x\r\n"
           L"i= -4\r\nh=ff\r\ne2=2\r\ne3=3\r\nem=-1\r\ntext=hello\r\n");
    const std::wstring f = P(L"a.cfg");
    const wchar_t* file = f.c_str();
    EXPECT_FALSE(read_profile_bool(L"s", L"one", false, file));  // "1" is not a legacy boolean
    EXPECT_TRUE(read_profile_bool(L"s", L"on", false, file));
    EXPECT_TRUE(read_profile_bool(L"s", L"t", false, file));
    EXPECT_FALSE(read_profile_bool(L"s", L"f", true, file));
    EXPECT_TRUE(read_profile_bool(L"s", L"yes", true, file));
    EXPECT_EQ(read_profile_color(L"s", L"c", 1, file), 0x80FFu);
    EXPECT_EQ(read_profile_double(L"s", L"d", 0, file), 2.5);
    EXPECT_EQ(read_profile_float(L"s", L"empty", 1.5f, file), 1.5f);
    EXPECT_EQ(read_profile_int(L"s", L"i", 0, file), -4);
    EXPECT_EQ(read_profile_hex(L"s", L"h", 0, file), 255u);
    EXPECT_EQ(read_profile_enum(L"s", L"e2", 1, file, 3), 2);
    EXPECT_EQ(read_profile_enum(L"s", L"e3", 1, file, 3), 0);
    EXPECT_EQ(read_profile_enum(L"s", L"em", 1, file, 3), 0);
    EXPECT_EQ(read_profile_enum(L"s", L"missing", 5, file, 3), 0);
    std::wstring out;
    read_profile_string(out, L"s", L"empty", L"def", file);
    EXPECT_EQ(out, L"def");
    read_profile_string(out, L"s", L"missing", L"def", file);
    EXPECT_EQ(out, L"def");
    char buf[4];
    read_profile_string_utf8(L"s", L"text", buf, sizeof buf, "x", file);
    EXPECT_STREQ(buf, "hel");
    EXPECT_EQ(read_profile_int(L"s", L"i", 9, P(L"missing.cfg").c_str()), 9);
}

TEST_F(ConfigAccessTest, LegacyWritersAndSectionRemoval) {
    const std::wstring f = P(L"w.cfg");
    const wchar_t* file = f.c_str();
    EXPECT_TRUE(write_profile_bool(L"s", L"b", true, file));
    EXPECT_TRUE(write_profile_color(L"s", L"c", 0x030201, file));
    EXPECT_TRUE(write_profile_double(L"s", L"d", 0.1, file));
    EXPECT_TRUE(write_profile_hex(L"s", L"h", 255, file));
    EXPECT_TRUE(write_profile_int(L"t", L"i", -3, file));
    EXPECT_TRUE(write_profile_string_utf8(L"t", L"u", "\xC3\xA9", file));
    EXPECT_TRUE(read_profile_bool(L"s", L"b", false, file));
    EXPECT_EQ(read_profile_color(L"s", L"c", 0, file), 0x030201u);
    EXPECT_EQ(read_profile_double(L"s", L"d", 0, file), 0.1);
    EXPECT_EQ(read_profile_hex(L"s", L"h", 0, file), 255u);
    std::wstring out;
    read_profile_string(out, L"t", L"u", L"", file);
    EXPECT_EQ(out, L"\x00e9");
    EXPECT_EQ(Read("w.cfg").substr(0, 2), "\xFF\xFE");

    EXPECT_TRUE(WritePrivateProfileSectionW(L"s", L"", file));
    EXPECT_FALSE(read_profile_bool(L"s", L"b", false, file));
    EXPECT_EQ(read_profile_int(L"t", L"i", 0, file), -3);
    EXPECT_TRUE(WritePrivateProfileStringW(L"t", L"i", nullptr, file));
    EXPECT_EQ(read_profile_int(L"t", L"i", 0, file), 0);
    read_profile_string(out, L"t", L"u", L"", file);
    EXPECT_EQ(out, L"\x00e9");

    // A file that cannot be written reports it.
    Put("dir.cfg/x", "");
    EXPECT_FALSE(write_profile_int(L"s", L"i", 1, P(L"dir.cfg").c_str()));
    EXPECT_FALSE(Exists("dir.cfg.tmp"));
}
