#include "measure/instrument/unit_cache.h"

#include <gtest/gtest.h>

#include "platform/settings/instrument_globals.h"

TEST(UnitCache, ConfiguredUnitsAreCachedUntilTheSettingChanges) {
    InstrumentGlobals& g = instrument_globals();
    const InstrumentGlobals saved = g;
    g.speedUnit = 14;
    EXPECT_EQ(speed_unit_factor(), 60.0);
    const auto lookups = unit_cache_lookups();
    EXPECT_EQ(speed_unit_name(), L"RPM");
    EXPECT_EQ(speed_unit().id, 14);
    EXPECT_EQ(unit_cache_lookups(), lookups);  // no new look-up without a change
    EXPECT_EQ(speed_unit_followers()[1].id, 14);

    g.frequencyUnit = 5;  // a velocity unit: hertz, while the unit keeps the id
    EXPECT_EQ(frequency_unit_factor(), 1.0);
    EXPECT_EQ(frequency_unit_name(), L"Hz");
    EXPECT_EQ(frequency_unit().id, 5);
    g.frequencyUnit = 9999;  // not in the table at all
    EXPECT_EQ(frequency_unit_name(), L"Hz");
    g = saved;
}

TEST(UnitCache, LookupWithoutCaching) {
    std::wstring symbol;
    double factor = 0.0;
    EXPECT_TRUE(lookup_unit_factor(15, symbol, factor));
    EXPECT_EQ(symbol, L"RPS");
    EXPECT_EQ(factor, 1.0);
    EXPECT_TRUE(lookup_unit_factor(5, symbol, factor));
    EXPECT_EQ(symbol, L"Hz");
}
