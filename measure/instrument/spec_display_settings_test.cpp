#include "measure/instrument/spec_display_settings.h"

#include <gtest/gtest.h>

#include "platform/settings/instrument_globals.h"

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
    SpecDisplaySettings& stored = spec_display_settings();
    const SpecDisplaySettings saved = stored;
    stored.detectType = 2;
    EXPECT_EQ(value_type_or_default(0), 2);
    EXPECT_EQ(value_type_or_default(1), 1);
    EXPECT_EQ(instrument_globals().DetectType(), 2);
    stored.detectType = 0;
    EXPECT_EQ(value_type_or_default(0), 3);
    stored = saved;
}

TEST(SpecDisplaySettings, ParamsAreBoundToTheFieldsInOrder) {
    SpecDisplaySettings d;
    SettingParamList params = d.Params();
    const wchar_t* keys[] = {L"detect",        L"metric x",       L"metric y",       L"use peak list",
                             L"graph lines",   L"harmonic lines", L"sideband lines", L"periodic lines"};
    ASSERT_EQ(params.size(), 8u);
    for (std::size_t i = 0; i < params.size(); ++i) EXPECT_EQ(params[i]->GetKey(), keys[i]);
    params[0]->SetStoredText(L"2");
    params[3]->SetStoredText(L"1");
    params[7]->SetStoredText(L"12");
    EXPECT_EQ(d.detectType, 2);
    EXPECT_EQ(d.usePeaksList, 1);
    EXPECT_EQ(d.periodicLines, 12);
    EXPECT_EQ(params[7]->GetStoredText(), L"12");
    // Texts the field cannot take are refused; the default is the record's.
    EXPECT_THROW(params[1]->SetStoredText(L"abc"), std::invalid_argument);
    EXPECT_THROW(params[3]->SetStoredText(L"256"), std::out_of_range);
    EXPECT_EQ(d.usePeaksList, 1);
    params[7]->SetDefault();
    EXPECT_EQ(d.periodicLines, 8);
}
