#include "platform/settings/instrument_globals.h"

#include <gtest/gtest.h>

#include <string>

#include "host/codepage.h"
#include "platform/settings/board_table.h"
#include "platform/settings/board_table_test_util.h"

// The tests change the brand and the open module of the board table: it comes back in TearDown.
class InstrumentGlobalsAnswers : public board_table_testing::BoardTableTest {};

TEST_F(InstrumentGlobalsAnswers, DefaultsUnitsAndPhases) {
    InstrumentGlobals g;
    EXPECT_EQ(g.language, L"ENG");
    EXPECT_EQ(g.csvExtension, L"csv");
    EXPECT_EQ(g.speedUnit, 13);
    EXPECT_TRUE(g.virtualUseWindow);
    EXPECT_FALSE(g.RunsAsInstrument());
    EXPECT_EQ(g.numHwBoards, -1);
    EXPECT_TRUE(g.recordName.empty());  // "live" is the loader's default only
    instrument().brand = 0;
    EXPECT_FALSE(InstrumentGlobals().anglesCounting);
    instrument().brand = 3;  // an OEM edition
    EXPECT_TRUE(InstrumentGlobals().anglesCounting);
    g.phaseRange = 1;
    EXPECT_EQ(g.WrapPhase(-30), 330);
    g.phaseRange = 0;
    EXPECT_EQ(g.WrapPhase(200), -160);
    EXPECT_EQ(g.WrapPhase(-200), -200);
    EXPECT_EQ(g.VelocityUnit().id, 5);
    EXPECT_EQ(g.VelocityUnit().prefix, 5);
    g.unitsType = 1;
    EXPECT_EQ(g.VelocityUnit().id, 6);
    EXPECT_EQ(g.DisplacementUnit().id, 4);
    EXPECT_EQ(g.LinearSpeedUnit().id, 114);
    g.anglesCounting = true;
    const auto module = instrument().currentModuleId;
    instrument().currentModuleId = 12;
    EXPECT_FALSE(g.AnglesCounting());
    instrument().currentModuleId = module;
    EXPECT_TRUE(g.AnglesCounting());
    g.colorScheme = 2;
    g.colorSchemeName = L"a";
    EXPECT_TRUE(g.ColorSchemeDiffers(2, L"b"));
    EXPECT_FALSE(g.ColorSchemeDiffers(2, L"a"));
    EXPECT_TRUE(g.ColorSchemeDiffers(1, L"a"));
    g.PrepareHeadless();
    EXPECT_EQ(g.recPlaySpeed, 0);
    EXPECT_TRUE(g.fastMultipleChannels);
}

TEST_F(InstrumentGlobalsAnswers, GraphPropertiesThroughTheBase) {
    InstrumentGlobals g;
    g.unitsType = 1;
    g.phaseRange = 1;
    g.graphProperties.detectType = 2;
    const k2210::GraphPropertiesGlobals& base = g;
    EXPECT_TRUE(base.IsPhase0To360());
    EXPECT_EQ(base.DetectType(), 2);
    const k2210::FrfUnitSource units = k2210::frf_unit_source(base);
    EXPECT_TRUE(units.force.Is(21, k2210::kPrefixNone));
    EXPECT_TRUE(units.acceleration.Is(8, k2210::kPrefixNone));
    EXPECT_TRUE(units.velocity.Is(6, k2210::kPrefixNone));  // ips
    EXPECT_EQ(units.displacement.id, 4);                    // mil

    // Empty units are filled by the units type on the copy only; set ones stay.
    g.graphProperties.massUnit = k2210::Unit(18, 3);
    g.anglesCounting = true;
    InstrumentGlobalGraphProperties copy = g.GraphProperties();
    EXPECT_TRUE(copy.UnitsSet());
    EXPECT_TRUE(copy.amplitudeUnit.Is(6, k2210::kPrefixNone));
    EXPECT_TRUE(copy.massUnit.Is(18, 3));
    EXPECT_TRUE(copy.anglesCounting);
    EXPECT_FALSE(g.graphProperties.UnitsSet());
    g.unitsType = 0;
    EXPECT_TRUE(g.GraphProperties().amplitudeUnit.Is(5, 5));  // mm/s

    copy.radiusUnit = k2210::Unit(3, k2210::kPrefixNone);
    copy.detectType = 1;
    g.SetBalancerUnits(copy);
    EXPECT_TRUE(g.graphProperties.radiusUnit.Is(3, k2210::kPrefixNone));
    EXPECT_EQ(g.graphProperties.detectType, 2);  // only the units are taken
}

// The version shown and logged is the build's project version, never a placeholder, also in a
// program that never sets it (the pictures, the tests).
TEST(ProgramVersionText, IsTheBuildsProjectVersion) {
    const ProgramVersion v = build_version();
    EXPECT_EQ(std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.build) + "." +
                  std::to_string(v.revision),
              K2_TEST_PROJECT_VERSION);
    EXPECT_GT(v.major + v.minor + v.build + v.revision, 0);
    EXPECT_EQ(program_version_text(), host::from_utf8(make_version_text(v.major, v.minor, v.build, v.revision)));
    EXPECT_EQ(program_version_text().find(L"0.0.0.0"), std::wstring::npos);
}
