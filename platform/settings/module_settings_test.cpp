// The records behind the module sections: the balancer units a reset load
// leaves, and the run-up limits.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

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

}  // namespace
