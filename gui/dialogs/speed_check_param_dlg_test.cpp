#include "gui/dialogs/speed_check_param_dlg.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/dialogs/settings_dialog_test_util.h"
#include "platform/settings/app_settings.h"

namespace pt = param_dialog_testing;
namespace st = settings_dialog_testing;
using Dlg = SpeedCheckParamDlg;

namespace {

auto open(unsigned id) { return pt::open<Dlg>(id); }
auto pick(const wchar_t* text) { return pt::pick<Dlg>(text); }
auto look(std::function<void(Dlg&)> f) { return pt::look<Dlg>(std::move(f)); }
auto save() { return pt::save<Dlg>(); }

class SpeedCheckParamDlgTest : public st::DialogTest {};

TEST_F(SpeedCheckParamDlgTest, TypedSpeedAndToleranceKeepTheirMagnitudeAndTheSpeedIsStoredInHertz) {
    SpeedCheckSettings s;
    s.resolutionHz = 0.25;
    typed.Next({L"-12.5", L"-3", L"1e999"});
    double afterFirst = 0;
    CString shown;
    std::vector<CString> useChoices, channels;
    Dlg dlg;
    dlg.SetData(s, 8);
    ASSERT_TRUE(Run(dlg, {open(Dlg::kExpectedSpeedRow), look([&](Dlg& d) {
                              afterFirst = d.GetData().expectedSpeedHz;
                              shown = pt::value_of(d, Dlg::kExpectedSpeedRow);
                          }),
                          open(Dlg::kToleranceRow), open(Dlg::kExpectedSpeedRow), open(Dlg::kUseRow),
                          look([&](Dlg& d) { useChoices = st::choices(d); }), pick(L"yes"), open(Dlg::kChannelRow),
                          look([&](Dlg& d) { channels = st::choices(d); }), pick(L"6"), save()}));
    EXPECT_DOUBLE_EQ(afterFirst, 12.5);
    EXPECT_EQ(shown, CString(L"12.5"));
    // An overflow is no number: 0 is stored, never a non-finite speed.
    EXPECT_EQ(dlg.GetData().expectedSpeedHz, 0.0);
    EXPECT_EQ(dlg.GetData().tolerancePct, 3);
    EXPECT_TRUE(dlg.GetData().use);
    EXPECT_EQ(dlg.GetData().channel, 5);
    EXPECT_EQ(dlg.GetData().resolutionHz, 0.25);
    EXPECT_EQ(useChoices, (std::vector<CString>{L"yes", L"no"}));
    EXPECT_EQ(channels, (std::vector<CString>{L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8"}));
}

TEST_F(SpeedCheckParamDlgTest, TheSpeedIsShownAndTypedInTheSpeedUnit) {
    format_settings::set_speed_unit_id(14);  // RPM
    SpeedCheckSettings s;  // 50 Hz
    typed.Next({L"600"});
    CString caption, shown;
    std::vector<std::wstring> drawn;
    Dlg dlg;
    dlg.SetData(s, 4);
    ASSERT_TRUE(Run(dlg, {look([&](Dlg& d) {
                              caption = pt::caption_of(d, Dlg::kExpectedSpeedRow);
                              shown = pt::value_of(d, Dlg::kExpectedSpeedRow);
                              drawn = st::drawn_texts(d);
                          }),
                          open(Dlg::kExpectedSpeedRow), save()}));
    EXPECT_EQ(caption, CString(L"Expected Speed [RPM]"));
    EXPECT_EQ(shown, CString(L"3000"));
    EXPECT_TRUE(st::has_text(drawn, L"Expected Speed [RPM]:"));
    EXPECT_TRUE(st::has_text(drawn, L"3000"));
    EXPECT_DOUBLE_EQ(dlg.GetData().expectedSpeedHz, 10.0);
}

TEST_F(SpeedCheckParamDlgTest, TheSpeedShowsWithTheParametersPrecision) {
    format_settings::set_precision_params(5);
    SpeedCheckSettings s;
    s.expectedSpeedHz = 24.7512;
    CString shown;
    Dlg dlg;
    dlg.SetData(s, 4);
    EXPECT_FALSE(Run(dlg, {look([&](Dlg& d) { shown = pt::value_of(d, Dlg::kExpectedSpeedRow); }),
                           pt::cancel<Dlg>()}));
    EXPECT_EQ(shown, CString(L"24.751"));
}

TEST_F(SpeedCheckParamDlgTest, WithoutChannelsTheChannelRowOpensTheEntryAndIgnoresTheText) {
    SpeedCheckSettings s;
    s.channel = 2;
    typed.Next({L"7"});
    Dlg dlg;
    dlg.SetData(s, 0);
    ASSERT_TRUE(Run(dlg, {open(Dlg::kChannelRow), save()}));
    EXPECT_EQ(typed.entries.size(), 1u);
    EXPECT_EQ(dlg.GetData().channel, 2);
}

TEST_F(SpeedCheckParamDlgTest, TheOwnerStoresAndSavesOnlyAfterOk) {
    app_settings().ResetForTests();
    app_settings().SetPaths(P(L"QM7.cfg"), P(L"Profiles"));
    reset_settings_records();
    typed.Next({L"7", L"9"});
    {
        pt::Script<Dlg> script({open(Dlg::kToleranceRow), pt::cancel<Dlg>()});
        EXPECT_FALSE(run_speed_check_dialog());
    }
    EXPECT_EQ(settings_records().speedCheck.tolerancePct, 5);
    {
        pt::Script<Dlg> script({open(Dlg::kToleranceRow), save()});
        EXPECT_TRUE(run_speed_check_dialog());
    }
    EXPECT_EQ(settings_records().speedCheck.tolerancePct, 9);
    EXPECT_EQ(app_settings().GetInt(L"SPEED CHECK", L"tolerance percent", -1), 9);
    reset_settings_records();
    app_settings().ResetForTests();
}

}  // namespace
