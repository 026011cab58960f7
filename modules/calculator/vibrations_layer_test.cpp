#include "modules/calculator/vibrations_layer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gui/framework/ui_theme.h"
#include "modules/calculator/calculator_page_test_util.h"
#include "modules/calculator/calculator_pages.h"

namespace {

using namespace calculator_testing;
namespace u = k2210::units;

constexpr double kG = 9.80665;
constexpr double kOmega = 2 * M_PI;  // at 1 Hz

class VibrationPage : public PageTest {
protected:
    VibrationsLayer& OpenPage() { return Open(std::make_unique<VibrationsLayer>()); }
    static bool AllEmpty(VibrationsLayer& p, std::initializer_list<int> fields) {
        for (int k : fields)
            if (!p.amplitude[k].number.text.IsEmpty()) return false;
        return true;
    }
};

TEST_F(VibrationPage, OneGWithoutASpeedFillsTheAccelerationFieldsAndEmptiesTheOthers) {
    BoxWatch watch;
    VibrationsLayer& page = OpenPage();
    EXPECT_EQ(page.title.text, L"Vibration Units Converter");
    EXPECT_EQ(page.speedLabel.text, L"Speed");
    EXPECT_EQ(page.orLabel.text, L"or");
    EXPECT_EQ(page.metricLabel.text, L"metric");
    EXPECT_EQ(page.imperialLabel.text, L"imperial");
    EXPECT_EQ(page.speed[0].unit.text, L"RPM");
    EXPECT_EQ(page.speed[1].unit.text, L"Hz");
    EXPECT_EQ(page.amplitude[2].unit.text, L"mm/s\u00B2");
    EXPECT_EQ(page.amplitude[9].unit.text, L"fps\u00B2");
    EXPECT_EQ(page.amplitude[3].number.GetEditText(), L"Velocity [mm/s]");

    page.amplitude[3].number.SetText(L"7", false);  // an old velocity goes
    Type(page.amplitude[0].number, L"1");
    EXPECT_EQ(page.amplitude[1].number.text, L"9.80665");
    EXPECT_EQ(Drawn(page.amplitude[1].number), std::make_pair(std::wstring(L"9.80665"), theme::calcDark));
    EXPECT_EQ(Drawn(page.amplitude[3].number).first, L"");
    EXPECT_EQ(page.amplitude[7].number.text, L"1");
    EXPECT_NEAR(Number(page.amplitude[2].number), kG * 1000, 1e-6);
    EXPECT_NEAR(Number(page.amplitude[8].number), kG / 0.0254, 1e-4);
    EXPECT_TRUE(AllEmpty(page, {3, 4, 5, 6, 10, 11, 12, 13}));
    EXPECT_EQ(page.lastAmplitudeSource, 0);
    EXPECT_TRUE(watch.boxes.empty());
}

TEST_F(VibrationPage, ASpeedFillsTheOtherSpeedAndCrossesTheQuantitiesFromTheLastAmplitude) {
    BoxWatch watch;
    VibrationsLayer& page = OpenPage();
    Type(page.speed[0].number, L"30");  // before any amplitude: only the other speed
    EXPECT_EQ(page.speed[1].number.text, L"0.5");
    EXPECT_TRUE(AllEmpty(page, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));

    Type(page.amplitude[0].number, L"1");
    Type(page.speed[0].number, L"60");  // recomputed from the g field at 1 Hz
    EXPECT_EQ(page.speed[1].number.text, L"1");
    EXPECT_EQ(page.lastSpeedSource, 0);
    EXPECT_NEAR(Number(page.amplitude[3].number), kG / kOmega * 1000, 1e-4);  // 1 560.8 mm/s
    EXPECT_NEAR(Number(page.amplitude[4].number), kG / kOmega, 1e-7);
    EXPECT_NEAR(Number(page.amplitude[5].number), kG / (kOmega * kOmega) * 1e6, 1e-2);
    EXPECT_NEAR(Number(page.amplitude[10].number), kG / kOmega / 0.0254, 1e-5);
    EXPECT_NEAR(Number(page.amplitude[12].number), kG / (kOmega * kOmega) / 0.0254e-3, 1e-1);

    Type(page.speed[1].number, L"2");  // the Hz field: RPM follows, everything from the g field again
    EXPECT_EQ(page.speed[0].number.text, L"120");
    EXPECT_NEAR(Number(page.amplitude[3].number), kG / (2 * kOmega) * 1000, 1e-4);

    Type(page.amplitude[2].number, L"500");  // each field is its own source: 0.5 m/s²
    EXPECT_EQ(page.lastAmplitudeSource, 2);
    EXPECT_NEAR(Number(page.amplitude[0].number), 0.5 / kG, 1e-9);
    EXPECT_NEAR(Number(page.amplitude[4].number), 0.5 / (2 * kOmega), 1e-9);
    EXPECT_EQ(page.amplitude[2].number.text, L"500");
    EXPECT_TRUE(watch.boxes.empty());
}

TEST_F(VibrationPage, ASpeedOfZeroIsRefusedAndThePreviousTextStays) {
    BoxWatch watch;
    VibrationsLayer& page = OpenPage();
    Type(page.speed[0].number, L"60");
    for (const wchar_t* typed : {L"0", L"-5"}) {
        Type(page.speed[0].number, typed);
        EXPECT_EQ(page.speed[0].number.text, L"60");
        EXPECT_EQ(page.speed[1].number.text, L"1");
    }
    ASSERT_EQ(watch.boxes.size(), 2u);
    EXPECT_EQ(watch.boxes[0].caption, L"Error");
    EXPECT_EQ(watch.boxes[0].text, L"Speed [RPM]: must be greater than 0");

    page.SpeedChanged(7);  // an index beyond the two speeds does nothing
    EXPECT_EQ(page.lastSpeedSource, 0);
    page.RecomputeFrom(-1);  // nothing typed: nothing happens
    EXPECT_EQ(page.lastAmplitudeSource, -1);
}

TEST_F(VibrationPage, AmplitudeTextThatIsNoNumberClearsTheSourceAndTheTargets) {
    BoxWatch watch;
    VibrationsLayer& page = OpenPage();
    Type(page.speed[1].number, L"1");
    Type(page.amplitude[3].number, L"10");
    EXPECT_FALSE(page.amplitude[0].number.text.IsEmpty());
    page.amplitude[3].number.SetText(L"abc", false);
    page.SpeedChanged(1);  // recomputed from the velocity field, which no longer holds a number
    EXPECT_TRUE(AllEmpty(page, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_TRUE(watch.boxes.empty());
}

TEST(CalculatorPages, MenuIdFiveMakesTheVibrationConverter) {
    std::unique_ptr<CalculatorLayer> page(create_calculator_page(VibrationsLayer::kMenuId));
    EXPECT_NE(dynamic_cast<VibrationsLayer*>(page.get()), nullptr);
}

}  // namespace
