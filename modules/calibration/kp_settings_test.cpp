#include "modules/calibration/kp_settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "host/codepage.h"

namespace {

std::vector<std::wstring> items_of(const std::wstring& text) { return split_text(text, L","); }

}  // namespace

TEST(KpSettingsText, DefaultsFormatAs24ItemsInKeyOrder) {
    const std::string text = format_kp_settings(KpSettings());
    EXPECT_EQ(text.rfind("meas.sensor.file=,meas.sensor.sensitivity=1,meas.sensor.unit=mV,meas.board.fsc=32768,", 0),
              0u)
        << text;
    EXPECT_TRUE(text.ends_with("output.value=0,output.unit=mV,output.tolerance=10,output.maxDvt=0.1,")) << text;
    EXPECT_EQ(items_of(host::from_utf8(text)).size(), 24u);
    EXPECT_NE(text.find("meas.board.channel=0,meas.board.icp=0,meas.board.turnOffHipass=0,"), std::string::npos);
    EXPECT_NE(text.find("meas.proc.settlingLen=65536,meas.proc.measLen=32768,meas.proc.measCnt=5,"
                        "meas.proc.useSettlingHann=0,meas.proc.viewPeriods=4,qm7.view=0,qm7.exportCsv=0,qm7.csvPath=,"),
              std::string::npos);
}

TEST(KpSettingsText, AnItemChangesOnlyItsField) {
    const std::wstring defaults = kp_settings_text(KpSettings());
    for (const std::wstring text : {L"meas.board.fsc=65536,", L",,meas.board.fsc=65536,,", L"meas.board.fsc=65536"}) {
        KpSettings s;
        read_kp_settings_text(text, s);
        EXPECT_EQ(s.meas.board.fsc, 65536) << text;
        std::wstring expected = defaults;
        expected.replace(expected.find(L"fsc=32768"), 9, L"fsc=65536");
        EXPECT_EQ(kp_settings_text(s), expected) << text;
    }
}

TEST(KpSettingsText, ItemsWithoutValueAndUnknownKeys) {
    KpSettings s;
    s.meas.board.fsc = 1000;
    read_kp_settings_text(L"meas.board.fsc,meas.sensor.unit,Meas.board.channel=3,meas.board.channel =4,"
                          L"qm7.csvPath=a=b,output.unit=m/s2",
                          s);
    EXPECT_EQ(s.meas.board.fsc, 1000);   // a numeric field keeps its value
    EXPECT_EQ(s.meas.sensor.unit, L"");  // a text field becomes empty
    EXPECT_EQ(s.meas.board.channel, 0);  // case and blanks make other keys
    EXPECT_EQ(s.qm7.csvPath, L"a");      // a value ends at the next "="
    EXPECT_EQ(s.output.unit, L"m/s2");
}

TEST(KpSettingsText, ReadingLeavesTheStampParsingStampsAfresh) {
    KpSettings s(77);
    read_kp_settings_text(L"output.tolerance=5", s);
    EXPECT_EQ(s.stamp, 77u);
    EXPECT_EQ(s.output.tolerance, 5.0);

    // Two payloads within the same millisecond still carry different stamps.
    KpSettings a;
    KpSettings b;
    ParseKpSettings("meas.sensor.unit=\xC2\xB5m,", a);
    ParseKpSettings("meas.sensor.unit=\xC2\xB5m,", b);
    EXPECT_NE(a.stamp, 0u);
    EXPECT_NE(a.stamp, b.stamp);
    EXPECT_EQ(a.meas.sensor.unit, L"\u00B5m");

    // Bytes that are no UTF-8 read as U+FFFD; the items around them still count.
    KpSettings c;
    ParseKpSettings("meas.sensor.unit=\xFFm,meas.board.fsc=65536,", c);
    EXPECT_EQ(c.meas.sensor.unit, L"\uFFFDm");
    EXPECT_EQ(c.meas.board.fsc, 65536);
}

TEST(KpStamps, RiseWithoutRepeatAndCopyIfChangedSeesEveryChange) {
    std::set<std::uint32_t> seen;
    std::uint32_t last = next_kp_stamp();
    for (int i = 0; i < 1000; ++i) {
        const std::uint32_t s = next_kp_stamp();
        EXPECT_GT(s, last);
        last = s;
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 1000u);

    KpSettings owner;
    KpSettings copy;
    EXPECT_FALSE(copy_if_changed(owner, copy));  // both 0
    owner.output.value = 1;
    owner.stamp = next_kp_stamp();
    EXPECT_TRUE(copy_if_changed(owner, copy));
    owner.output.value = 2;
    owner.stamp = next_kp_stamp();  // a second change in the same millisecond
    EXPECT_TRUE(copy_if_changed(owner, copy));
    EXPECT_EQ(copy.output.value, 2.0);
    EXPECT_EQ(copy.stamp, owner.stamp);
    EXPECT_FALSE(copy_if_changed(owner, copy));

    KpResult published;
    KpResult mine;
    published.rms = {1.0};
    EXPECT_FALSE(copy_if_changed(published, mine));  // same stamp: not taken
    published.stamp = next_kp_stamp();
    EXPECT_TRUE(copy_if_changed(published, mine));
    EXPECT_EQ(mine.rms, published.rms);
}

TEST(KpValues, NumericAndFlagTexts) {
    struct Case {
        const wchar_t* text;
        std::int64_t before;
        std::int64_t i32, u32, byte, flag;
    };
    const Case cases[] = {
        {L"9600x", 7, 9600, 9600, 9600 & 0xFF, 1},
        {L"abc", 7, 0, 0, 0, 0},
        {L"true", 7, 0, 0, 0, 0},
        {L"", 7, 7, 7, 7, 7},
        {L"   ", 7, 7, 7, 7, 7},
        {L"  42", 7, 42, 42, 42, 1},
        {L"300", 7, 300, 300, 44, 1},
        {L"256", 7, 256, 256, 0, 1},
        {L"2", 7, 2, 2, 2, 1},
        {L"0", 7, 0, 0, 0, 0},
        {L"-5", 7, -5, 0, 0, 1},
        {L"+5", 7, 5, 0, 0, 1},
        {L"99999999999", 7, INT32_MAX, UINT32_MAX, 255, 1},
        {L"-99999999999", 7, INT32_MIN, 0, 0, 1},
    };
    for (const auto& c : cases) {
        std::int32_t i = static_cast<std::int32_t>(c.before);
        std::uint32_t u = static_cast<std::uint32_t>(c.before);
        std::uint8_t b = static_cast<std::uint8_t>(c.before);
        std::uint8_t f = static_cast<std::uint8_t>(c.before);
        parse_kp_value(c.text, i);
        parse_kp_value(c.text, u);
        parse_kp_byte(c.text, b);
        parse_kp_flag(c.text, f);
        EXPECT_EQ(i, c.i32) << c.text;
        EXPECT_EQ(u, c.u32) << c.text;
        EXPECT_EQ(b, c.byte) << c.text;
        EXPECT_EQ(f, c.flag) << c.text;
    }
}

TEST(KpValues, Doubles) {
    const std::pair<const wchar_t*, double> reads[] = {
        {L" 1.5", 1.5}, {L"-2e3", -2000.0}, {L"1,5", 1.0}, {L".25x", 0.25}, {L"x", 0.0}, {L"+7", 7.0},
        {L"nan", 0.0},  {L"inf", 0.0},      {L"0x10", 0.0}, {L"1e", 1.0},     {L"1e+", 1.0}, {L"-.5e-1", -0.05},
        {L"5.", 5.0},   {L".", 0.0},
    };
    for (const auto& [text, value] : reads) {
        double d = 99;
        parse_kp_value(text, d);
        EXPECT_EQ(d, value) << text;
    }
    double kept = 99;
    parse_kp_value(L"  ", kept);
    EXPECT_EQ(kept, 99.0);

    const std::pair<double, const wchar_t*> writes[] = {
        {1.0, L"1"},          {0.1, L"0.1"},       {0.00001, L"1e-05"},  {1234567.0, L"1.23457e+06"},
        {0.123456789, L"0.123457"}, {-2.5, L"-2.5"}, {100000.0, L"100000"}, {0.0001, L"0.0001"},
    };
    for (const auto& [value, text] : writes) EXPECT_EQ(kp_value_text(value), text) << value;
}

TEST(KpTexts, SplitJoinCommentsAndHeaders) {
    EXPECT_EQ(split_text(L",,a,,b,", L","), (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(split_text(L"a=b;c", L"=;"), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    EXPECT_TRUE(split_text(L"", L",").empty());
    EXPECT_EQ(split_key_value(L"k=v=w", L"="), (std::pair<std::wstring, std::wstring>{L"k", L"v"}));
    EXPECT_EQ(split_key_value(L"=v", L"="), (std::pair<std::wstring, std::wstring>{L"v", L""}));
    EXPECT_EQ(join_texts({L"a", L"b"}, L","), L"a,b,");
    EXPECT_EQ(join_texts({}, L","), L"");
    EXPECT_EQ(strip_comment(L"  key=1  # note"), L"key=1");
    EXPECT_EQ(strip_comment(L"  key=1  "), L"  key=1  ");
    EXPECT_TRUE(is_section_header(L"[a]"));
    EXPECT_FALSE(is_section_header(L"[]"));
    EXPECT_FALSE(is_section_header(L"[device] "));

    const KpKeyValueMap map = parse_key_values({L"b=1", L"a=2", L"b=3"}, L"=");
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.begin()->first, L"a");
    EXPECT_EQ(map.at(L"b"), L"3");
}

TEST(KpTexts, KeysSortByUtf16CodeUnits) {
    // U+10000 is written D800 DC00 and so sorts before U+FFFD.
    const KpKeyValueMap map = parse_key_values({L"\uFFFD=1", L"\U00010000=2", L"Z=3", L"a=4"}, L"=");
    std::vector<std::wstring> keys;
    for (const auto& [k, v] : map) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"Z", L"a", L"\U00010000", L"\uFFFD"}));
}

TEST(KpTexts, SectionsKeepLinesAsTheyAre) {
    const KpSectionMap sections = split_sections(
        {L"lost=1", L"[device]", L"a=1", L"", L"[device] ", L"b=2", L"[qm7]", L"c=3", L"[device]", L"d=4"});
    EXPECT_EQ(sections.at(L""), (std::vector<std::wstring>{L"lost=1"}));
    EXPECT_EQ(sections.at(L"[device]"), (std::vector<std::wstring>{L"a=1", L"", L"[device] ", L"b=2", L"d=4"}));
    EXPECT_EQ(sections.at(L"[qm7]"), (std::vector<std::wstring>{L"c=3"}));
}

TEST(KpSettingsValues, NarrowTextAndBytesGoThroughTheStoresConverters) {
    SetThreadACP(1252);
    std::string descriptor;
    parse_kp_value(L"Wandler \u00E4", descriptor);
    EXPECT_EQ(descriptor, "Wandler \xE4");
    EXPECT_EQ(kp_value_text(descriptor), L"Wandler \u00E4");
    parse_kp_value(L"\u4E2D", descriptor);  // no mapping: the page's default character
    EXPECT_EQ(descriptor, "?");
    SetThreadACP(0);

    // A blank value keeps a byte and a sign is no number, unlike a plain stream reading.
    std::uint8_t channel = 7;
    parse_kp_byte(L"  ", channel);
    EXPECT_EQ(channel, 7);
    parse_kp_byte(L"300", channel);
    EXPECT_EQ(channel, 44);
    parse_kp_byte(L"-1", channel);
    EXPECT_EQ(channel, 0);
    EXPECT_EQ(kp_byte_text(255), L"255");
}
