// The records behind the module sections: the balancer units a reset load
// leaves, and the run-up limits.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>

#include "platform/settings/settings_test_util.h"

using settings_testing::Sections;
using settings_testing::SettingsTest;

namespace {

class ModuleSettingsTest : public SettingsTest {};

// Five units become empty; the unbalance unit keeps the built-in default
// (g·m), in memory and in the file written from it.
TEST_F(ModuleSettingsTest, BalancerResetKeepsTheDefaultUnbalanceUnit) {
    PutCfg("QM7.cfg", L"[BALANCER]\r\nspeed UnitId=14\r\n");
    Start();
    settings_records().balancer.unbalanceUnit = k2210::Unit(3, 2);
    store().LoadBalancer(true);
    const auto& b = settings_records().balancer;
    for (const k2210::Unit* u : {&b.amplitudeUnit, &b.massUnit, &b.rotorMassUnit, &b.radiusUnit})
        EXPECT_TRUE(u->Is(0, k2210::kPrefixNone));
    EXPECT_TRUE(b.speedUnit.Is(14, k2210::kPrefixNone));
    EXPECT_TRUE(b.unbalanceUnit.Is(110, k2210::kPrefixNone));

    store().SaveBalancer();
    const Sections file = ReadCfg("QM7.cfg");
    EXPECT_EQ(file.at(L"BALANCER").at(L"unbalance UnitId"), L"110");
    EXPECT_EQ(file.at(L"BALANCER").at(L"unbalance Prefix"), L"4");
    EXPECT_EQ(file.at(L"BALANCER").at(L"mass Prefix"), L"4");
}

TEST(RunupGlobals, LimitsAndReadings) {
    RunupGlobals g;
    struct Case {
        int mib;
        std::int64_t bytes;
    };
    for (const Case& c : {Case{0, 1048576}, Case{20000, 10000LL * 1048576}, Case{1000, 1000LL * 1048576},
                          Case{-5, 1048576}}) {
        g.maxMemorySize = c.mib;
        EXPECT_EQ(g.MemoryLimitBytes(), c.bytes) << c.mib;
    }
    g.length = 2;
    g.timeUnit = 1;
    EXPECT_EQ(g.LengthTicks(), 72000000000LL);
    g.timeUnit = 2;
    EXPECT_EQ(g.LengthTicks(), 1200000000LL);
    g.timeUnit = 0;
    EXPECT_EQ(g.LengthTicks(), 1728000000000LL);
    g.length = INT_MAX;
    EXPECT_EQ(g.LengthTicks(), INT64_MAX);

    int module = 3;
    RunupGlobals::SetModuleIdSource([&] { return module; });
    g.maxReadings = 10;
    EXPECT_FALSE(g.ReadingsExceeded(10));
    EXPECT_TRUE(g.ReadingsExceeded(11));
    module = 1;
    EXPECT_FALSE(g.ReadingsExceeded(11));
    module = 3;
    g.maxReadings = 0;
    EXPECT_FALSE(g.ReadingsExceeded(1000));
    g.maxReadings = -1;  // the start-up value: no limit
    EXPECT_FALSE(g.ReadingsExceeded(1000));
    RunupGlobals::SetModuleIdSource({});
}

// The bump-test record: defaults, whole-record comparison and the unit the
// screen measures in when none is stored.
TEST(BumpTestSettings, DefaultsAndComparison) {
    const BumpTestSettings d;
    EXPECT_EQ(d.channel, 0);
    EXPECT_EQ(d.hits, 4);
    EXPECT_EQ(d.rangeHz, 400.0f);
    EXPECT_TRUE(d.unit.IsEmpty());
    EXPECT_EQ(d.unit.prefix, k2210::kPrefixNone);
    EXPECT_FALSE(d.negAveraging);
    EXPECT_EQ(d.pretrigPercent, 25);
    EXPECT_EQ(d.trigLevelPercent, 25);
    EXPECT_TRUE(d == BumpTestSettings{});

    // Each field on its own makes the records differ.
    const std::function<void(BumpTestSettings&)> changes[] = {
        [](BumpTestSettings& s) { s.channel = 1; },          [](BumpTestSettings& s) { s.hits = 5; },
        [](BumpTestSettings& s) { s.rangeHz = 400.5f; },     [](BumpTestSettings& s) { s.unit = {5, 5}; },
        [](BumpTestSettings& s) { s.negAveraging = true; }, [](BumpTestSettings& s) { s.pretrigPercent = 10; },
        [](BumpTestSettings& s) { s.trigLevelPercent = 50; },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        BumpTestSettings s;
        changes[i](s);
        EXPECT_TRUE(s != d) << i;
    }

    BumpTestSettings nan;
    nan.rangeHz = std::numeric_limits<float>::quiet_NaN();
    const BumpTestSettings copy = nan;
    EXPECT_FALSE(nan == copy);

    // User units compare by their text; table units by id and prefix only.
    BumpTestSettings a, b;
    a.unit.SetUser(L"blades");
    b.unit.SetUser(L"vanes");
    EXPECT_FALSE(a == b);
    b.unit.SetUser(L"blades");
    EXPECT_TRUE(a == b);
    a.unit = k2210::Unit(5, 5);
    b.unit = k2210::Unit(5, 5);
    b.unit.user[0] = 'x';  // meaningless outside a user unit
    EXPECT_TRUE(a == b);
}

TEST_F(ModuleSettingsTest, BumpTestEffectiveUnitFollowsTheUnitsType) {
    struct Case {
        const wchar_t* unitsType;
        k2210::Unit expected;
    };
    for (const Case& c : {Case{L"1", k2210::Unit(6, k2210::kPrefixNone)}, Case{L"0", k2210::Unit(5, 5)},
                          Case{L"2", k2210::Unit(5, 5)}}) {
        PutCfg("QM7.cfg", std::wstring(L"[globals]\r\nunits type=") + c.unitsType + L"\r\n");
        Restart();
        store().LoadAll(true);
        const BumpTestSettings empty;
        EXPECT_TRUE(empty.EffectiveUnit() == c.expected) << c.unitsType;
        EXPECT_TRUE(empty.unit.IsEmpty());  // the record itself is left alone
        BumpTestSettings stored;
        stored.unit = k2210::Unit(8, k2210::kPrefixNone);  // g
        EXPECT_TRUE(stored.EffectiveUnit() == stored.unit) << c.unitsType;
    }
    EXPECT_EQ(k2210::Unit(6, k2210::kPrefixNone).ToText(), L"ips");
    EXPECT_EQ(k2210::Unit(5, 5).ToText(), L"mm/s");
}

}  // namespace
