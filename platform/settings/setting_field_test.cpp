#include "platform/settings/setting_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using K = SettingKind;

struct Inner {
    std::int32_t depth = 3;
};

struct Probe {
    bool onOff = false;
    bool digit = true;
    std::uint8_t flag = 0;
    std::uint8_t flagNumber = 1;
    std::int32_t number = 7;
    std::uint32_t bits = 9;
    std::int32_t serial = 0;
    std::uint8_t byte = 2;
    std::uint16_t word = 4;
    std::int32_t choice = 1;
    std::uint8_t smallChoice = 1;
    float ratio = 0.5f;
    double level = 1.25;
    std::wstring label = L"x";
    char name[8] = "abc";
    std::uint32_t color = 0x0000FF;
    std::int32_t list[3] = {1, 2, 3};
    Inner inner;
    std::int32_t readOnly = 5;
    std::int32_t writeOnly = 6;
    // Set by the custom field from `number` as loaded.
    std::int32_t twice = 0;
};

using ProbeField = SettingField<Probe>;

void load_twice(const ProbeField&, const Tools::Config& c, const std::wstring& s, const std::wstring& key,
                Probe& p, const Probe&) {
    p.twice = c.GetInt(s, key, 2 * p.number);
}

void save_twice(const ProbeField&, Tools::Config& c, const std::wstring& s, const std::wstring& key,
                const Probe& p) {
    c.SetInt(s, key, p.twice);
}

constexpr SettingField<Inner> kInnerFields[] = {
    setting<&Inner::depth>(L"depth", K::Int),
};

// The custom field comes first; it still sees `number` as loaded.
constexpr ProbeField kProbeFields[] = {
    custom_setting(L"twice", &load_twice, &save_twice),
    setting<&Probe::onOff>(L"on off", K::OnOff),
    setting<&Probe::digit>(L"digit", K::Digit),
    setting<&Probe::flag>(L"flag", K::OnOff),
    setting<&Probe::flagNumber>(L"flag number", K::FlagNumber),
    setting<&Probe::number>(L"number", K::Int),
    setting<&Probe::bits>(L"bits", K::Int),
    setting<&Probe::serial>(L"serial", K::UInt),
    setting<&Probe::byte>(L"byte", K::Byte),
    setting<&Probe::word>(L"word", K::Word),
    setting<&Probe::choice>(L"choice", K::Enum, 3),
    setting<&Probe::smallChoice>(L"small choice", K::Enum, 2),
    setting<&Probe::ratio>(L"ratio", K::Float),
    setting<&Probe::level>(L"level", K::Double),
    setting<&Probe::label>(L"label", K::Text),
    setting<&Probe::name>(L"name", K::Utf8Text),
    setting<&Probe::color>(L"color", K::Color),
    setting<&Probe::list>(L"second", K::Int).At(1),
    setting<&Probe::inner, &Inner::depth>(L"depth", K::Int),
    setting_group<&Probe::inner, kInnerFields>(L"inner "),
    setting<&Probe::readOnly>(L"read only", K::Int).LoadOnly(),
    setting<&Probe::writeOnly>(L"write only", K::Int).SaveOnly(),
};

const std::wstring kSection = L"probe";

std::wstring section_text(const Tools::Config& c) {
    std::wstring text;
    for (const auto& [name, data] : c.Sections()) {
        if (name != kSection) continue;
        for (const auto& [key, value] : data.entries) text += key + L"=" + value + L"\n";
    }
    return text;
}

TEST(SettingField, SavesEveryKindInTableOrder) {
    Tools::Config c(L"");
    Probe p;
    p.onOff = true;
    p.flag = 1;
    p.serial = -1;
    p.byte = 200;
    p.list[1] = -4;
    p.inner.depth = 11;
    p.twice = 21;
    std::strcpy(p.name, "\xC3\xA9t\xC3\xA9");  // UTF-8
    save_settings(c, kSection, kProbeFields, p);
    EXPECT_EQ(section_text(c),
              L"twice=21\n"
              L"on off=on\n"
              L"digit=1\n"
              L"flag=on\n"
              L"flag number=1\n"
              L"number=7\n"
              L"bits=9\n"
              L"serial=4294967295\n"
              L"byte=200\n"
              L"word=4\n"
              L"choice=1\n"
              L"small choice=1\n"
              L"ratio=0.500000\n"
              L"level=1.250000\n"
              L"label=x\n"
              L"name=\u00E9t\u00E9\n"
              L"color=255;0;0\n"
              L"second=-4\n"
              L"depth=11\n"
              L"inner depth=11\n"
              L"write only=6\n");
}

TEST(SettingField, LoadsWhatWasSavedAndTheDefaultsForTheRest) {
    Tools::Config c(L"");
    Probe saved;
    saved.onOff = true;
    saved.digit = false;
    saved.flag = 1;
    saved.flagNumber = 0;
    saved.number = -12;
    saved.bits = 0xFFFFFFF0u;
    saved.serial = -2;
    saved.byte = 255;
    saved.word = 65535;
    saved.choice = 2;
    saved.smallChoice = 0;
    saved.ratio = 2.5f;
    saved.level = -3.75;
    saved.label = L"text";
    std::strcpy(saved.name, "long nm");
    saved.color = 0x123456;
    saved.list[1] = 40;
    saved.inner.depth = 8;
    saved.twice = 99;
    saved.writeOnly = 60;
    save_settings(c, kSection, kProbeFields, saved);
    c.SetValue(kSection, L"read only", L"50");

    Probe p;
    load_settings(c, kSection, kProbeFields, p, Probe{});
    EXPECT_TRUE(p.onOff);
    EXPECT_FALSE(p.digit);
    EXPECT_EQ(p.flag, 1);
    EXPECT_EQ(p.flagNumber, 0);
    EXPECT_EQ(p.number, -12);
    EXPECT_EQ(p.bits, 0xFFFFFFF0u);
    EXPECT_EQ(p.serial, -2);
    EXPECT_EQ(p.byte, 255);
    EXPECT_EQ(p.word, 65535);
    EXPECT_EQ(p.choice, 2);
    EXPECT_EQ(p.smallChoice, 0);
    EXPECT_EQ(p.ratio, 2.5f);
    EXPECT_EQ(p.level, -3.75);
    EXPECT_EQ(p.label, L"text");
    EXPECT_STREQ(p.name, "long nm");
    EXPECT_EQ(p.color, 0x123456u);
    EXPECT_EQ(p.list[0], 1);
    EXPECT_EQ(p.list[1], 40);
    EXPECT_EQ(p.inner.depth, 8);
    EXPECT_EQ(p.twice, 99);
    EXPECT_EQ(p.readOnly, 50);
    EXPECT_EQ(p.writeOnly, 6) << "a key only written is never read";

    // Without the keys: the defaults' values, and the custom field sees the
    // loaded number.
    Tools::Config empty(L"");
    Probe defaults;
    defaults.number = 30;
    defaults.label = L"def";
    std::strcpy(defaults.name, "dflt");
    Probe q = saved;
    load_settings(empty, kSection, kProbeFields, q, defaults);
    EXPECT_EQ(q.number, 30);
    EXPECT_EQ(q.twice, 60);
    EXPECT_EQ(q.label, L"def");
    EXPECT_STREQ(q.name, "dflt");
    EXPECT_EQ(q.list[1], 2);
    EXPECT_EQ(q.writeOnly, 60) << "a key only written keeps the value in memory";
}

TEST(SettingField, TextsThatDoNotFitGiveTheDefaultOrTheirRule) {
    Tools::Config c(L"");
    const struct {
        const wchar_t* key;
        const wchar_t* text;
    } stored[] = {
        {L"on off", L"TRUE"}, {L"digit", L"maybe"},     {L"number", L"12abc"},  {L"byte", L"257"},
        {L"choice", L"3"},    {L"small choice", L"-1"}, {L"color", L"1;2;300"}, {L"name", L""},
        {L"flag", L"off"},    {L"ratio", L"abc"},
    };
    for (const auto& s : stored) c.SetValue(kSection, s.key, s.text);
    Probe p;
    p.flag = 1;
    load_settings(c, kSection, kProbeFields, p, p);
    EXPECT_TRUE(p.onOff);
    EXPECT_TRUE(p.digit);
    EXPECT_EQ(p.number, 12);  // the number at the start
    EXPECT_EQ(p.byte, 1);     // the low byte
    EXPECT_EQ(p.choice, 0);   // beyond the values
    EXPECT_EQ(p.smallChoice, 0);
    EXPECT_EQ(p.color, 0x0000FFu);
    EXPECT_STREQ(p.name, "abc");  // an empty text keeps the value
    EXPECT_EQ(p.flag, 0);
    EXPECT_EQ(p.ratio, 0.5f);
}

}  // namespace
