#include "measure/instrument/spec_display_settings.h"

#include <gtest/gtest.h>

#include "platform/settings/module_settings.h"

namespace {
struct GraphSettings {
    int detectType = 1;
    int xAxis = 5;
    int yAxis = 5;
    std::uint8_t usePeaksList = 0;
    int graphLines = 0;
    int harmonicLines = 2;
};
}  // namespace

TEST(SpecDisplaySettings, DefaultsAndApply) {
    SpecDisplaySettings d;
    EXPECT_EQ(d.detectType, 3);
    EXPECT_EQ(d.harmonicLines, 8);
    d.detectType = 7;
    d.xAxis = 1;
    d.yAxis = 2;
    d.usePeaksList = 1;
    d.harmonicLines = 20;
    GraphSettings g;
    d.ApplyTo(g, true, false);
    EXPECT_EQ(g.detectType, 3);  // a stored type of 7 is applied as 3
    EXPECT_EQ(g.xAxis, 1);
    EXPECT_EQ(g.yAxis, 2);
    EXPECT_EQ(g.usePeaksList, 1);
    EXPECT_EQ(g.harmonicLines, 2);  // cursor line counts are not copied
    g.detectType = 1;
    d.ApplyTo(g, false, true);
    EXPECT_EQ(g.detectType, 1);
    EXPECT_EQ(g.yAxis, 0);
}

TEST(SpecDisplaySettings, ValueTypeFallback) {
    auto& stored = settings_records().spectrumGraph;
    const auto saved = stored;
    stored.detect = 2;
    EXPECT_EQ(value_type_or_default(0), 2);
    EXPECT_EQ(value_type_or_default(1), 1);
    stored.detect = 0;
    EXPECT_EQ(value_type_or_default(0), 3);
    EXPECT_EQ(spec_display_settings().detectType, 0);
    stored = saved;
}
