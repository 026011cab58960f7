#include "measure/instrument/analysis_settings.h"

#include <gtest/gtest.h>

#include "platform/settings/settings_test_util.h"

namespace {

class AnalysisSettingsFeed : public settings_testing::SettingsTest {
protected:
    void TearDown() override {
        set_analysis_settings({});
        set_current_module_id(0);
        SettingsTest::TearDown();
    }
};

TEST_F(AnalysisSettingsFeed, LoadedSettingsReachTheAnalysis) {
    PutCfg("QM7.cfg",
           L"[globals]\r\nangles counting=on\r\n"
           L"[SPEC EVALUATION]\r\npeak schema=5\r\nspeed detection tolerance [Hz]=0.750000\r\n");
    Start();
    ASSERT_FALSE(angles_counting());
    store().LoadAll(true);
    const AnalysisSettings s = analysis_settings();
    EXPECT_TRUE(s.anglesCounting);
    EXPECT_EQ(s.peakSchema, 5);
    EXPECT_DOUBLE_EQ(s.speedDetectionToleranceHz, 0.75);
    EXPECT_TRUE(angles_counting());
    EXPECT_EQ(spectrum_phase_sign(), PhaseSign::Reversed);

    // The shape-animation module ignores it, from the next hand-over on.
    instrument().currentModuleId = kShapeAnimationModuleId;
    store().ApplyToConsumers();
    EXPECT_FALSE(angles_counting());
    EXPECT_EQ(spectrum_phase_sign(), PhaseSign::Library);

    // A brand change switches it and saves the globals: the analysis follows.
    instrument().currentModuleId = 0;
    instrument().brand = 2;
    ASSERT_TRUE(store().SetBrand(1));
    EXPECT_FALSE(angles_counting());
}

}  // namespace
