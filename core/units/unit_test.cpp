#include "core/units/unit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "core/io/stream.h"

using namespace k2210;

namespace {

std::vector<std::uint8_t> stored(const Unit& u) {
    std::vector<std::uint8_t> bytes;
    StreamMem s;
    s.AttachVector(&bytes);
    EXPECT_TRUE(u.Write(s));
    return bytes;
}

// A stored form to read back, with the stream kept for its position and error.
struct Reader {
    std::vector<std::uint8_t> bytes;
    StreamMem stream;
    explicit Reader(std::vector<std::uint8_t> b) : bytes(std::move(b)) { stream.AttachVector(&bytes); }
    bool Load(Unit& u) { return u.Load(stream); }
};

bool load(std::vector<std::uint8_t> bytes, Unit& u) {
    Reader r(std::move(bytes));
    return r.Load(u);
}

void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

TEST(UnitTable, RowsMatchTheirIdsAndLinksEndAtReferenceUnits) {
    for (int id = 0; id < kUnitCount; ++id) {
        const UnitInfo& row = get_unit_info(id);
        EXPECT_EQ(row.id, id);
        for (int link : {row.derivative, row.integral})
            if (link != 0) {
                EXPECT_EQ(get_unit_info(link).factor, 1.0) << id;
                EXPECT_EQ(get_unit_info(link).offset, 0.0) << id;
            }
        if (row.prefixes) {
            for (const char* p = row.prefixes; *p; ++p) EXPECT_NO_THROW(prefix_index_of(*p)) << id;
        }
    }
    EXPECT_EQ(&get_unit_info(118), &get_unit_info(0));
    EXPECT_EQ(&get_unit_info(-1), &get_unit_info(0));
}

TEST(UnitTable, PrefixesAndTheirOutOfRangeRule) {
    std::string letters;
    for (int i = 0; i < kPrefixCount; ++i) letters += prefix_letter(i);
    EXPECT_EQ(letters, std::string("TGMk m\xB5npdcDh"));
    EXPECT_STREQ(prefix_symbol(11), L"da");
    EXPECT_STREQ(prefix_name(5), L"mili");
    EXPECT_EQ(prefix_factor(6), 1e-6);
    for (int bad : {-1, 13}) {
        EXPECT_EQ(prefix_letter(bad), '?');
        EXPECT_STREQ(prefix_symbol(bad), L"?");
        EXPECT_STREQ(prefix_name(bad), L"?");
        EXPECT_EQ(prefix_factor(bad), 1.0);
    }
    EXPECT_EQ(prefix_index_of(' '), 4);
    EXPECT_EQ(prefix_index_of('\xB5'), 6);
    EXPECT_THROW(prefix_index_of('x'), std::out_of_range);
}

TEST(Unit, KeysAndDisplayTexts) {
    struct Case {
        Unit unit;
        const char* key;
        const wchar_t* text;
    } cases[] = {
        {Unit(), "", L""},
        {Unit(200, 4), "", L""},
        {Unit(-1, 4), "", L""},
        {Unit(2, 5), "mm", L"mm"},
        {Unit(2, 6), "\xB5m", L"\u00B5m"},
        {Unit(18, 11), "Dg", L"dag"},
        {Unit(5, 13), "?m/s", L"?m/s"},
        {Unit(7, 4), "m/s^2", L"m/s\u00B2"},
        {Unit(10, 4), "\xB0" "C", L"\u00B0C"},
        {Unit(20, 3), "kPa", L"kPa"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.unit.ToKey(), c.key) << c.unit.id << "/" << c.unit.prefix;
        EXPECT_EQ(c.unit.ToText(), c.text) << c.unit.id << "/" << c.unit.prefix;
    }
    EXPECT_TRUE(Unit().IsEmpty());
    EXPECT_FALSE(Unit(200, 4).IsEmpty());
    EXPECT_EQ(Unit(200, 4).GetQuantity(), 0);
    EXPECT_TRUE(Unit(200, 4).IsInSystem(SystemMetric));
    EXPECT_FALSE(Unit(200, 4).IsInSystemStrict(SystemMetric));
    EXPECT_TRUE(Unit().IsInSystem(SystemImperial));
    EXPECT_FALSE(units::Ips.IsInSystem(SystemMetric));
    EXPECT_TRUE(Unit(8, 4).IsInSystem(SystemMetric));
}

TEST(Unit, UserUnitsCompareTextAndCodePage) {
    Unit a, b;
    a.SetUser("bar/min", 0);
    b.SetUser("bar/min", 65001);
    EXPECT_NE(a, b);
    b.SetUser("bar/min", 0);
    EXPECT_EQ(a, b);
    Unit likeTable;
    likeTable.SetUser("m/s", 0);
    EXPECT_NE(likeTable, units::MPerS);
    EXPECT_EQ(Unit(5, 5), units::MmPerS);
    EXPECT_NE(Unit(5, 5), units::MPerS);

    Unit longText;
    longText.SetUser("abcdefghijklmnopqrstuvwxy", 0);  // 25 characters
    EXPECT_EQ(longText.ToKey(), "abcdefghijklmnopqrs");
    EXPECT_EQ(longText.user[19], 0);
    Unit unreadable;
    unreadable.SetUser("abc", 9999);  // no such code page
    EXPECT_EQ(unreadable.ToText(), L"");
    Unit wide;
    wide.SetUser(L"\u00B0Brix");
    EXPECT_EQ(wide.ToText(), L"\u00B0Brix");

    Unit unchanged = units::Hz;
    unchanged.SetUser(static_cast<const char*>(nullptr), 0);
    unchanged.SetUser(static_cast<const CodePageString*>(nullptr));
    EXPECT_EQ(unchanged, units::Hz);
    const CodePageString paired("rpm/s", 1252);
    Unit fromPair;
    fromPair.SetUser(&paired);
    EXPECT_EQ(fromPair.codePage, 1252);
    EXPECT_EQ(fromPair.ToKey(), "rpm/s");
}

TEST(Unit, StoredFormIsThe36ByteBlock) {
    Unit u;
    u.SetUser("rev", 1250);
    const auto bytes = stored(u);
    ASSERT_EQ(bytes.size(), 36u);
    const std::uint8_t head[] = {36, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 'r', 'e', 'v', 0};
    EXPECT_EQ(std::memcmp(bytes.data(), head, sizeof head), 0);
    EXPECT_EQ(bytes[32], 0xE2);  // 1250 little-endian
    EXPECT_EQ(bytes[33], 0x04);

    Unit back(7, 7);
    ASSERT_TRUE(load(bytes, back));
    EXPECT_EQ(back, u);
    EXPECT_EQ(back.codePage, 1250);
}

TEST(Unit, ShortLongAndBrokenBlocks) {
    Unit u;
    u.SetUser("x", 65001);
    auto bytes = stored(u);

    auto shortBlock = bytes;
    put32(shortBlock, 0, 12);  // id and prefix only
    Unit back;
    ASSERT_TRUE(load(shortBlock, back));
    EXPECT_EQ(back.id, 1);
    EXPECT_EQ(back.prefix, 4);
    EXPECT_EQ(back.user[0], 0);
    EXPECT_EQ(back.codePage, 0);

    auto longBlock = bytes;
    put32(longBlock, 0, 40);
    longBlock.insert(longBlock.end(), {9, 9, 9, 9});
    longBlock.insert(longBlock.end(), {0xAA});
    Reader longReader(longBlock);
    ASSERT_TRUE(longReader.Load(back));
    EXPECT_EQ(back, u);
    EXPECT_EQ(longReader.stream.GetPosition(), 40);

    auto truncated = bytes;
    truncated.resize(20);  // the block says 36
    Reader truncatedReader(truncated);
    ASSERT_FALSE(truncatedReader.Load(back));
    EXPECT_EQ(truncatedReader.stream.error, StructSizeError);

    Unit fromNothing(5, 5);
    EXPECT_FALSE(load({}, fromNothing));
}

TEST(Unit, JsonForm) {
    Unit u;
    u.SetUser("\xB0" "Brix", 1252);
    Json::Value v;
    u.ToJson(v);
    EXPECT_EQ(v["id"].asInt(), 1);
    EXPECT_EQ(v["prefix"].asInt(), 4);
    EXPECT_EQ(v["user"].asString(), "\xC2\xB0" "Brix");

    Unit back;
    EXPECT_TRUE(back.FromJson(v));
    EXPECT_EQ(back.codePage, 65001);
    EXPECT_EQ(back.ToText(), L"\u00B0Brix");

    Json::Value table;
    table["id"] = 5;
    table["prefix"] = 5;
    Unit mm;
    EXPECT_FALSE(mm.FromJson(table));
    EXPECT_EQ(mm, units::MmPerS);

    Json::Value onlyUser;
    onlyUser["user"] = "abc";
    Unit keep(7, 4);
    EXPECT_TRUE(keep.FromJson(onlyUser));
    EXPECT_EQ(keep.id, 7);
    EXPECT_EQ(std::string(keep.user), "abc");
    EXPECT_EQ(keep.codePage, 65001);

    Json::Value wrongTypes;
    wrongTypes["id"] = -3;
    wrongTypes["prefix"] = "5";
    wrongTypes["user"] = 5;
    Unit same(13, 4);
    EXPECT_FALSE(same.FromJson(wrongTypes));
    EXPECT_EQ(same, units::Hz);
}

TEST(Unit, LookupsByCodeAndText) {
    EXPECT_EQ(unit_from_code(14, 4), units::Hz);
    EXPECT_EQ(unit_from_code(1, 4), units::M);
    EXPECT_EQ(unit_from_code(24, 4), units::G);
    EXPECT_TRUE(unit_from_code(99, 4).IsEmpty());
    EXPECT_TRUE(unit_from_code(0, 4).IsEmpty());
    EXPECT_EQ(units::RPM.GetCode(), 15);

    const Unit candidates[] = {units::MPerS, units::MmPerS};
    EXPECT_EQ(find_unit_by_text(L"mm/s", candidates, 2), units::MmPerS);
    const Unit none = find_unit_by_text(L"furlong/fortnight", candidates, 2);
    EXPECT_TRUE(none.IsUser());
    EXPECT_EQ(none.codePage, 65001);
    EXPECT_EQ(none.ToKey(), "furlong/fortnight");
    EXPECT_TRUE(find_unit_by_text(L"mm/s", nullptr, 0).IsUser());

    EXPECT_EQ(speed_unit_constant(14), units::RPM);
    EXPECT_EQ(speed_unit_constant(13), units::Hz);
    EXPECT_TRUE(speed_unit_constant(7).IsEmpty());
}
