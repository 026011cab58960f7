#include "modules/calculator/belt_page.h"

#include <gtest/gtest.h>

#include "gui/framework/ui_theme.h"
#include "modules/calculator/machine_page_test_util.h"

namespace {

TEST(BeltFormulas, TheLengthRoundTwoSheavesAndTheBeltFrequency) {
    double length = 0;
    ASSERT_TRUE(calculator::belt_length_from_centres(500, 100, 250, length));
    EXPECT_NEAR(length, 1561.05, 0.005);
    double swapped = 0;
    ASSERT_TRUE(calculator::belt_length_from_centres(500, 250, 100, swapped));
    EXPECT_DOUBLE_EQ(swapped, length);
    EXPECT_NEAR(calculator::belt_frequency(100, 1500, length), 301.87, 0.005);
    // Equal sheaves: two straight runs and one circumference.
    ASSERT_TRUE(calculator::belt_length_from_centres(200, 50, 50, length));
    EXPECT_NEAR(length, 400 + 3.14159265358979 * 50, 1e-9);
}

TEST(BeltFormulas, SheavesTooFarApartInSizeForTheDistanceCannotBeWrapped) {
    double length = -1;
    EXPECT_FALSE(calculator::belt_length_from_centres(50, 100, 250, length));  // 150 > 2 x 50
    EXPECT_EQ(length, -1);
    EXPECT_TRUE(calculator::belt_length_from_centres(75, 100, 250, length));  // the limit itself
    EXPECT_FALSE(calculator::belt_length_from_centres(0, 100, 250, length));
    EXPECT_FALSE(calculator::belt_length_from_centres(0, 100, 100, length));  // 0 / 0
}

}  // namespace

namespace {

class BeltPageTest : public machine_page_testing::MachinePageTest {
protected:
    BeltLayer& Drive() {
        UseRpm();
        BeltLayer& p = Open<BeltLayer>();
        Type(p.inputs[BeltLayer::kDrivingSpeed].number, L"1500");
        Type(p.inputs[BeltLayer::kDrivingDiameter].number, L"100");
        Type(p.inputs[BeltLayer::kDrivenDiameter].number, L"250");
        return p;
    }
    static smart::Display& Number(BeltLayer& p, int input) { return p.inputs[input].number; }
};

TEST_F(BeltPageTest, TheDrivenSpeedThenTheBeltLengthAndFrequencyFromTheCentreDistance) {
    format_settings::set_precision_graph(6);  // the length to hundredths
    BeltLayer& p = Drive();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(p.inputs[BeltLayer::kDrivingDiameter].unit.text, L"mm");
    EXPECT_NEAR(Shown(Number(p, BeltLayer::kDrivenSpeed)), 600, 1e-9);
    EXPECT_TRUE(p.beltFrequency.number.text.IsEmpty());  // no length yet

    Type(p.inputs[BeltLayer::kCentreDistance].number, L"500");
    EXPECT_EQ(p.lengthSide, 1);
    EXPECT_NEAR(Shown(Number(p, BeltLayer::kBeltLength)), 1561.05, 0.005);
    EXPECT_NEAR(Shown(p.beltFrequency.number), 301.87, 0.005);
    EXPECT_EQ(p.beltFrequency.unit.text, L"RPM");
    // As drawn: the result in the page's text colour; the "or" between the speeds centred in its cell.
    p.UpdateWindow();
    const auto drawn = host::ui::testing::texts(&p.beltFrequency.number);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().text, std::wstring(p.beltFrequency.number.text.GetString()));
    EXPECT_EQ(drawn.back().color, theme::calcDark);
    const auto orDrawn = host::ui::testing::texts(&p.orLabels[0]);
    ASSERT_FALSE(orDrawn.empty());
    EXPECT_EQ(orDrawn.back().text, L"or");
    CRect orCell;
    p.orLabels[0].GetClientRect(&orCell);
    EXPECT_NEAR(orDrawn.back().rect.CenterPoint().x, orCell.CenterPoint().x, 2);

    // The driven speed typed: the driving one follows from it; a belt length typed: the
    // distance goes and the typed length counts (over the given, now the driven, sheave).
    Type(p.inputs[BeltLayer::kDrivenSpeed].number, L"300");
    EXPECT_EQ(p.speedSide, 1);
    EXPECT_NEAR(Shown(Number(p, BeltLayer::kDrivingSpeed)), 750, 1e-9);
    Type(p.inputs[BeltLayer::kBeltLength].number, L"2000");
    EXPECT_EQ(p.lengthSide, 0);
    EXPECT_TRUE(Number(p, BeltLayer::kCentreDistance).text.IsEmpty());
    EXPECT_NEAR(Shown(p.beltFrequency.number), 3.14159265358979 * 250 * 300 / 2000, 0.005);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(BeltPageTest, TheBeltFrequencyShowsInTheConfiguredFrequencyUnit) {
    instrument_globals().speedUnit = 14;      // RPM
    instrument_globals().frequencyUnit = 13;  // Hz
    BeltLayer& p = Open<BeltLayer>();
    Type(p.inputs[BeltLayer::kDrivingSpeed].number, L"1500");
    Type(p.inputs[BeltLayer::kDrivingDiameter].number, L"100");
    Type(p.inputs[BeltLayer::kDrivenDiameter].number, L"250");
    Type(p.inputs[BeltLayer::kCentreDistance].number, L"500");
    EXPECT_EQ(p.beltFrequency.unit.text, L"Hz");
    EXPECT_NEAR(Shown(p.beltFrequency.number), 301.87 / 60, 0.0005);
}

TEST_F(BeltPageTest, AUnitChosenGoesToTheEmptyEntriesOfItsGroupOnly) {
    UseRpm();
    BeltLayer& p = Open<BeltLayer>();
    Click(p.inputs[BeltLayer::kDrivenSpeed].unit, {Pressed(VK_DOWN), Pressed(VK_RETURN)});
    EXPECT_EQ(p.inputs[BeltLayer::kDrivenSpeed].unit.value, k2210::units::Hz);
    EXPECT_EQ(p.inputs[BeltLayer::kDrivingSpeed].unit.value, k2210::units::Hz);
    EXPECT_EQ(p.inputs[BeltLayer::kDrivingDiameter].unit.value, k2210::units::Mm);  // another group

    Type(p.inputs[BeltLayer::kDrivingSpeed].number, L"25");
    Type(p.inputs[BeltLayer::kBeltLength].number, L"1500");
    Click(p.inputs[BeltLayer::kDrivenSpeed].unit, {Pressed(VK_DOWN), Pressed(VK_RETURN)});  // CPM
    EXPECT_EQ(p.inputs[BeltLayer::kDrivingSpeed].unit.value, k2210::units::Hz);             // holds a value
    Click(p.inputs[BeltLayer::kDrivingDiameter].unit, {Pressed(VK_DOWN), Pressed(VK_RETURN)});  // cm
    EXPECT_EQ(p.inputs[BeltLayer::kDrivenDiameter].unit.text, L"cm");
    EXPECT_EQ(p.inputs[BeltLayer::kCentreDistance].unit.text, L"cm");
    EXPECT_EQ(p.inputs[BeltLayer::kBeltLength].unit.text, L"mm");
}

TEST_F(BeltPageTest, ImperialUnitsStartTheLengthsInInches) {
    UseRpm();
    instrument_globals().unitsType = 1;
    BeltLayer& p = Open<BeltLayer>();
    for (int i : {BeltLayer::kDrivingDiameter, BeltLayer::kDrivenDiameter, BeltLayer::kBeltLength,
                  BeltLayer::kCentreDistance})
        EXPECT_EQ(p.inputs[i].unit.value, k2210::units::In) << i;
    EXPECT_EQ(p.inputs[BeltLayer::kDrivingSpeed].unit.value, k2210::units::RPM);
    EXPECT_EQ(p.inputs[BeltLayer::kBeltLength].number.GetEditText(), L"Belt length [in]");
}

TEST_F(BeltPageTest, DiametersAndLengthsThatCannotBeADriveAreRefused) {
    BeltLayer& p = Drive();
    Type(p.inputs[BeltLayer::kBeltLength].number, L"300");  // not above 100 + 250
    Type(p.inputs[BeltLayer::kBeltLength].number, L"1000");
    Type(p.inputs[BeltLayer::kDrivingDiameter].number, L"750");  // not below 1000 - 250
    Type(p.inputs[BeltLayer::kCentreDistance].number, L"0");
    EXPECT_EQ(
        boxes,
        (std::vector<CString>{
            L"Error|Belt length [mm]: must be greater than \"Driving sheave diameter + Driven sheave "
            L"diameter\"",
            L"Error|Driving sheave diameter [mm]: must be less than \"Belt length - Driven sheave diameter\"",
            L"Error|Sheave centers distance [mm]: must be greater than 0"}));
    EXPECT_NEAR(Shown(Number(p, BeltLayer::kDrivingDiameter)), 100, 1e-9);
    EXPECT_NEAR(Shown(p.beltFrequency.number), 3.14159265358979 * 100 * 1500 / 1000, 0.005);
}

}  // namespace
