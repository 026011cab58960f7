#include "modules/calculator/gearbox_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gui/framework/ui_theme.h"
#include "modules/calculator/machine_page_test_util.h"

namespace {

TEST(GearFormulas, EachStageGivesItsMeshAndOutputAndNeedsPositiveInputs) {
    calculator::GearStageResult s;
    ASSERT_TRUE(calculator::gear_stage(1500, 20, 60, s));
    EXPECT_DOUBLE_EQ(s.mesh, 30000);
    EXPECT_DOUBLE_EQ(s.output, 500);
    ASSERT_TRUE(calculator::gear_stage(s.output, 15, 45, s));
    EXPECT_DOUBLE_EQ(s.mesh, 7500);
    EXPECT_NEAR(s.output, 166.667, 0.001);
    const calculator::GearStageResult kept = s;
    EXPECT_FALSE(calculator::gear_stage(0, 15, 45, s));
    EXPECT_FALSE(calculator::gear_stage(100, 0, 45, s));
    EXPECT_FALSE(calculator::gear_stage(100, 15, -1, s));
    EXPECT_DOUBLE_EQ(s.mesh, kept.mesh);
}

TEST(GearFormulas, TheOutputPrecisionCountsTheTypedDigitsButIsAtLeastThree) {
    EXPECT_EQ(calculator::gear_output_digits(L"1500.25"), 6);
    EXPECT_EQ(calculator::gear_output_digits(L"50"), 3);
    EXPECT_EQ(calculator::gear_output_digits(L""), 3);
    EXPECT_EQ(calculator::gear_output_digits(L"1.23456789"), 9);
}

}  // namespace

namespace {

class GearPageTest : public machine_page_testing::MachinePageTest {
protected:
    GearLayer& Gearbox(const wchar_t* speed) {
        UseRpm();
        GearLayer& p = Open<GearLayer>();
        Type(p.speed.number, speed);
        return p;
    }
    static bool Empty(const GearLayer::Stage& s) {
        return s.mesh.number.text.IsEmpty() && s.output.number.text.IsEmpty();
    }
};

TEST_F(GearPageTest, EachStageDrivesTheNextAndTypingTheFirstTeethAsksForTheSecond) {
    GearLayer& p = Gearbox(L"1500");
    EXPECT_TRUE(Empty(p.stages[0]));
    Type(p.stages[0].teeth1.number, L"20", {Typed(L"60")});  // teeth 2 was empty: its editor opens
    EXPECT_EQ(p.stages[0].teeth2.number.text, L"60");
    EXPECT_NEAR(Shown(p.stages[0].mesh.number), 30000, 1e-9);
    EXPECT_EQ(p.stages[0].mesh.unit.text, L"RPM");
    EXPECT_EQ(p.stages[0].output.number.text, L"500");
    EXPECT_EQ(p.stages[0].output.unit.text, L"RPM");
    Type(p.stages[1].teeth1.number, L"15", {Typed(L"45")});
    EXPECT_NEAR(Shown(p.stages[1].mesh.number), 7500, 1e-9);
    EXPECT_EQ(p.stages[1].output.number.text, L"166.7");  // four digits, as typed in "1500"
    EXPECT_TRUE(Empty(p.stages[2]));
    EXPECT_TRUE(boxes.empty());
    // As drawn: the results right-aligned in the page's text colour, nothing in the empty stages.
    p.UpdateWindow();
    for (const auto& [box, shown] :
         {std::pair<smart::Display*, std::wstring>{&p.stages[1].output.number, L"166.7"},
          {&p.stages[0].mesh.number, L"30000"}}) {
        const auto drawn = host::ui::testing::texts(box);
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.back().text, shown);
        EXPECT_EQ(drawn.back().color, theme::calcDark);
        CRect client;
        box->GetClientRect(&client);
        EXPECT_GT(drawn.back().rect.left, client.CenterPoint().x) << "right-aligned";
    }
    for (const auto& r : host::ui::testing::texts(&p.stages[2].output.number)) EXPECT_EQ(r.text, L"");
    // Round the picture, which keeps its size, the page's own background shows.
    const auto shot = host::ui::testing::screenshot(&p.pictureBox);
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(shot.pixel(0, shot.height() / 2), theme::paper);
    EXPECT_EQ(shot.pixel(0, shot.height() - 1), theme::paper);
    EXPECT_EQ(p.stages[1].teeth1.number.GetEditText(), L"Stage 2: Number of teeth 1");

    // The speed in hertz: every stage follows in hertz, the mesh in the configured unit.
    Click(p.speed.unit, {Pressed(VK_DOWN), Pressed(VK_RETURN)});
    EXPECT_EQ(p.stages[1].output.unit.text, L"Hz");
    EXPECT_NEAR(Shown(p.stages[1].output.number), 1500.0 / 9, 0.05);
    EXPECT_NEAR(Shown(p.stages[1].mesh.number), 7500 * 60, 1e-6);
}

TEST_F(GearPageTest, WhileTheFirstStageLacksATeethNumberEveryStageStaysEmpty) {
    GearLayer& p = Gearbox(L"1500");
    // Stage 2 is not asked for its teeth while stage 1 gives no output.
    Type(p.stages[1].teeth1.number, L"15");
    Type(p.stages[1].teeth2.number, L"45");
    Type(p.stages[0].teeth1.number, L"20", {Pressed(VK_ESCAPE)});  // its teeth 2 left empty
    for (const auto& s : p.stages) EXPECT_TRUE(Empty(s));
    Type(p.stages[0].teeth2.number, L"60");
    EXPECT_FALSE(Empty(p.stages[0]));
    EXPECT_FALSE(Empty(p.stages[1]));
    EXPECT_TRUE(Empty(p.stages[2]));
}

TEST_F(GearPageTest, TheOutputsShowAsManyDigitsAsTheTypedSpeedAndZeroTeethAreRefused) {
    GearLayer& p = Gearbox(L"1500.25");
    Type(p.stages[0].teeth1.number, L"7", {Typed(L"3")});
    EXPECT_EQ(p.stages[0].output.digits, 6);
    EXPECT_NEAR(Shown(p.stages[0].output.number), 3500.58, 0.005);
    Type(p.speed.number, L"50");
    EXPECT_EQ(p.stages[0].output.digits, 3);
    EXPECT_NEAR(Shown(p.stages[0].output.number), 117, 1e-9);

    Type(p.stages[0].teeth2.number, L"0");
    Type(p.speed.number, L"0");
    EXPECT_EQ(boxes, (std::vector<CString>{L"Error|Stage 1: Number of teeth 2: must be greater than 0",
                                           L"Error|Speed [RPM]: must be greater than 0"}));
    EXPECT_EQ(p.stages[0].teeth2.number.text, L"3");
    EXPECT_NEAR(Shown(p.stages[0].output.number), 117, 1e-9);
}

}  // namespace

namespace {

// The second stage's wheel meshes with the pinion on the first wheel's shaft: along the line
// through their centres the picture shows those two gears (and the paper edge between the
// wheels), never the first wheel drawn across that mesh.
TEST_F(GearPageTest, ThePictureShowsTheSecondStagesMeshInFrontOfTheFirstWheel) {
    GearLayer& p = Gearbox(L"1500");
    p.UpdateWindow();
    const auto shot = host::ui::testing::screenshot(&p.pictureBox);
    ASSERT_FALSE(shot.empty());
    // Where the picture's design coordinates land in the box (it is centred at its largest size).
    const CSize design = calculator::machine_picture_size(calculator::MachinePicture::kGearbox);
    const double scale = std::min(static_cast<double>(shot.width()) / design.cx,
                                  static_cast<double>(shot.height()) / design.cy);
    const double x0 = (shot.width() - design.cx * scale) / 2.0, y0 = (shot.height() - design.cy * scale) / 2.0;
    // The drawing's pinion on the first wheel's shaft at x 280, the second wheel's centre at 392.
    const int y = static_cast<int>(std::lround(y0 + 114 * scale));
    int stage1 = 0, stage2 = 0;
    for (int x = static_cast<int>(std::lround(x0 + 300 * scale)); x <= static_cast<int>(std::lround(x0 + 370 * scale));
         ++x) {
        const COLORREF c = shot.pixel(x, y);
        if (GetBValue(c) > GetRValue(c) + 40) ++stage1;
        if (GetRValue(c) > GetBValue(c) + 60) ++stage2;
    }
    EXPECT_EQ(stage1, 0) << "pixels of the first wheel across the mesh";
    EXPECT_GT(stage2, 0);
}

}  // namespace
