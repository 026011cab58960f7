#include "core/records/bearing.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/records/record_test_util.h"

namespace k2210 {
namespace {

using namespace record_testing;

TEST(BearingGeometry, StoredSizesFollowTheTypeText) {
    BearingGeometry g;
    EXPECT_EQ(to_bytes(g).size(), 86u);
    g.SetFromData(nullptr);
    BearingData d;
    d.SetType(L"6205-2Z");
    g.SetFromData(&d);
    EXPECT_EQ(g.source, BearingByType);
    Bytes b = to_bytes(g);
    EXPECT_EQ(b.size(), 100u);
    EXPECT_EQ(get_u32(b, 0), 100u);

    const std::wstring longType(70, L'x');
    d.SetType(longType.c_str());
    EXPECT_EQ(std::wstring(d.type).size(), 63u);
    g.SetFromData(&d);
    EXPECT_EQ(to_bytes(g).size(), 86u + 2 * 63);
}

TEST(BearingGeometry, RoundTripAndForeignLongText) {
    BearingGeometry g;
    BearingData d;
    d.SetType(L"NU 210");
    d.ident = 42;
    d.Nb = 13;
    d.Ca = std::nan("");
    d.flags = 1;
    g.SetFromData(&d);
    g.rotOut = 1;
    BearingGeometry back;
    ASSERT_TRUE(from_bytes(to_bytes(g), back));
    EXPECT_EQ(back, g);

    // A foreign writer's 100-character text keeps its first 63.
    BearingData wide;
    Bytes b = to_bytes(wide);
    Bytes text(200, 0);
    for (std::size_t i = 0; i < text.size(); i += 2) text[i] = 'a';
    put_u32(b, 8, 200);
    b.insert(b.begin() + 12, text.begin(), text.end());
    put_u32(b, 0, static_cast<std::uint32_t>(b.size()));
    BearingData wideBack;
    ASSERT_TRUE(from_bytes(b, wideBack));
    EXPECT_EQ(std::wstring(wideBack.type), std::wstring(63, L'a'));
}

TEST(BearingGeometry, TruncatedBlocks) {
    BearingGeometry g;
    g.source = BearingByGeometry;
    Bytes b = to_bytes(g);
    BearingGeometry back;
    ASSERT_TRUE(from_bytes(cut_block(b, 5), back));  // only `source`
    EXPECT_EQ(back.source, BearingByGeometry);
    EXPECT_EQ(back.data, BearingData::Default());
    Ret err = NoError;
    EXPECT_FALSE(from_bytes(Bytes(b.begin(), b.begin() + 40), back, &err));
    EXPECT_EQ(err, StructSizeError);
}

TEST(BearingGeometry, DefectFactors) {
    BearingGeometry g;
    g.source = BearingByGeometry;
    g.data.Nb = 9;
    g.data.Bd = 7.94;
    g.data.Pd = 39.04;
    g.data.Ca = 0;
    const double r = 7.94 / 39.04;
    EXPECT_NEAR(g.InnerRaceFactor(), 4.5 * (1 + r), 1e-12);
    EXPECT_NEAR(g.InnerRaceFactor(), 5.415, 1e-3);
    EXPECT_NEAR(g.OuterRaceFactor(), 3.585, 1e-3);
    EXPECT_NEAR(g.RollingElementFactor(), 2.357, 1e-3);
    EXPECT_NEAR(g.CageFactor(), 0.398, 1e-3);
    g.rotOut = 1;
    EXPECT_NEAR(g.CageFactor(), 0.602, 1e-3);

    g.data.Ca = 60;  // cos 60 = 0.5
    EXPECT_NEAR(g.OuterRaceFactor(), 4.5 * (1 - r / 2), 1e-12);

    g.data.flags = 1;  // stored factors, even 0
    g.data.BPFI = 7.5;
    EXPECT_EQ(g.InnerRaceFactor(), 7.5);
    EXPECT_EQ(g.OuterRaceFactor(), 0.0);
    EXPECT_EQ(g.RollingElementFactor(), 0.0);
    EXPECT_EQ(g.CageFactor(), 0.0);

    BearingGeometry none;
    EXPECT_DOUBLE_EQ(none.InnerRaceFactor(), 1.0);
    EXPECT_DOUBLE_EQ(none.OuterRaceFactor(), 0.0);
    EXPECT_DOUBLE_EQ(none.RollingElementFactor(), 0.0);
    EXPECT_DOUBLE_EQ(none.CageFactor(), 0.0);
    none.rotOut = 1;
    EXPECT_DOUBLE_EQ(none.CageFactor(), 1.0);
}

TEST(BearingGeometry, SelectionHelpers) {
    BearingData entry;
    entry.Nb = 8;
    entry.BPFO = 3;
    entry.flags = 1;
    entry.ident = 9;
    BearingGeometry g;
    g.data.SetType(L"keep");
    g.SetFrom(&entry);
    EXPECT_EQ(g.source, BearingByGeometry);
    EXPECT_EQ(g.data.Nb, 8);
    EXPECT_EQ(g.data.BPFO, 0);
    EXPECT_EQ(g.data.flags, 0);
    EXPECT_EQ(g.data.ident, 0);
    EXPECT_EQ(std::wstring(g.data.type), L"keep");

    BearingGeometry h = g;
    h.data.Nb = 20;
    EXPECT_TRUE(g.SameSelection(h));
    EXPECT_NE(g, h);

    BearingData typed;
    typed.SetType(L"A");
    BearingGeometry t1, t2;
    t1.SetFromData(&typed);
    typed.SetType(L"B");
    t2.SetFromData(&typed);
    EXPECT_FALSE(t1.SameSelection(t2));
    EXPECT_FALSE(t1.SameSelection(g));
    g.SetFrom(nullptr);
    EXPECT_EQ(g, BearingGeometry::Default());
}

TEST(IsoClass, UnpackAndZones) {
    struct Case {
        std::uint8_t byte;
        int group;
        bool flexible, valid;
        double ab, bc, cd;
    };
    const Case cases[] = {
        {0x43, 3, true, true, 3.5, 7.1, 11.0},   {0x03, 3, false, true, 2.3, 4.5, 7.1},
        {0x41, 1, true, true, 3.5, 7.1, 11.0},   {0x42, 2, true, true, 2.3, 4.5, 7.1},
        {0x04, 4, false, true, 1.4, 2.8, 4.5},   {0x07, 0, false, false, 1.4, 2.8, 4.5},
        {0xC5, 0, true, false, 2.3, 4.5, 7.1},
    };
    for (const Case& c : cases) {
        const IsoClass k = IsoClass::Unpack(c.byte);
        EXPECT_EQ(k.group, c.group) << int(c.byte);
        EXPECT_EQ(k.flexible, c.flexible) << int(c.byte);
        EXPECT_EQ(k.IsValid(), c.valid) << int(c.byte);
        EXPECT_EQ(k.LimitAB(), c.ab) << int(c.byte);
        EXPECT_EQ(k.LimitBC(), c.bc) << int(c.byte);
        EXPECT_EQ(k.LimitCD(), c.cd) << int(c.byte);
    }
    EXPECT_EQ(IsoClass::Unpack(0x43).Pack(), 0x43);
}

}  // namespace
}  // namespace k2210
