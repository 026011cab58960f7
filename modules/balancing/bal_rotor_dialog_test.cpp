#include "modules/balancing/bal_rotor_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/param_dialog_test_util.h"
#include "host/ui/testing.h"
#include "project/balancer/project_balancer.h"

namespace ht = host::ui::testing;
namespace pt = param_dialog_testing;
using Dlg = BalRotorDialog;
using Script = pt::Script<Dlg>;

namespace {

auto open(unsigned id) { return pt::open<Dlg>(id); }
auto pick(const wchar_t* text) { return pt::pick<Dlg>(text); }
auto look(std::function<void(Dlg&)> f) { return pt::look<Dlg>(std::move(f)); }
auto save() { return pt::save<Dlg>(); }
auto cancel() { return pt::cancel<Dlg>(); }

class BalRotorDialogTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        Start(0, 1280, 800, false);
    }
    bool Run(Dlg& dlg, std::vector<Script::Step> steps) {
        dlg.SetProject(project_);
        script_ = std::make_unique<Script>(std::move(steps));
        const bool ok = dlg.RunModal(false);
        EXPECT_TRUE(script_->Finished());
        return ok;
    }
    k2210::ProjectBalancer project_;
    pt::TypedTexts typed_;
    std::unique_ptr<Script> script_;
};

TEST_F(BalRotorDialogTest, ValuesShowInTheTaskUnitsAndNotGivenOnesByTheirWords) {
    project_.settings.image = 3;  // two planes
    project_.settings.speedUnit = k2210::units::RPM;
    project_.settings.valueC = 250.0;  // radius of plane 1, mm
    project_.settings.valueD = 2.5;
    Dlg dlg;
    std::vector<unsigned> rows;
    CString speed, speedCaption, mass, radius2, grade, right;
    Run(dlg, {look([&](Dlg& d) {
                  rows = pt::row_ids(d);
                  speed = pt::value_of(d, Dlg::kOperatingSpeedRow);
                  speedCaption = pt::caption_of(d, Dlg::kOperatingSpeedRow);
                  mass = pt::value_of(d, Dlg::kMassRow);
                  radius2 = pt::value_of(d, Dlg::kRadius2Row);
                  grade = pt::value_of(d, Dlg::kQualityGradeRow);
                  right = d.Row(d.IndexOfId(Dlg::kQualityGradeRow))->rightText;
              }),
              cancel()});
    EXPECT_EQ(rows, (std::vector<unsigned>{146, 143, 144, 145, 147, 0}));
    EXPECT_EQ(speed, CString(L"same as balancing speed"));
    EXPECT_EQ(speedCaption, CString(L"Operating Speed [RPM]"));
    EXPECT_EQ(mass, CString(L"-"));
    EXPECT_EQ(radius2, CString(L"250"));  // as plane 1
    EXPECT_EQ(grade, CString(L"G 2.5"));
    EXPECT_TRUE(right.IsEmpty());  // no rotor mass: no permissible unbalance
}

TEST_F(BalRotorDialogTest, TypedValuesCountByTheirMagnitudeInTheShownUnit) {
    project_.settings.speedUnit = k2210::units::RPM;
    project_.settings.rotorMassUnit = k2210::units::Kg;
    Dlg dlg;
    typed_.Next({L"-1500", L"100", L"-6.3", L"40", L"abc"});
    CString right;
    ASSERT_TRUE(Run(dlg, {open(Dlg::kOperatingSpeedRow), pick(L"enter value"), open(Dlg::kMassRow),
                          pick(L"enter value"), open(Dlg::kQualityGradeRow), look([](Dlg& d) {
                              // The entry sits after the eleven grades and "-".
                              d.submenu->Select(d.submenu->GetCount() - 1, true);
                              ht::key(VK_RETURN);
                          }),
                          look([&](Dlg& d) { right = d.Row(d.IndexOfId(Dlg::kQualityGradeRow))->rightText; }),
                          open(Dlg::kRadius1Row), pick(L"enter value"), open(Dlg::kRadius1Row), pick(L"enter value"),
                          save()}));
    EXPECT_DOUBLE_EQ(dlg.GetSettings().valueF, 25.0);  // 1500 RPM in Hz
    EXPECT_DOUBLE_EQ(dlg.GetSettings().valueB, 100.0);
    EXPECT_DOUBLE_EQ(dlg.GetSettings().valueD, 6.3);
    EXPECT_EQ(dlg.GetSettings().valueC, 0.0);  // a text that is no number reads as 0, after 40
    EXPECT_TRUE(script_->boxes.empty());
    // G 6.3 at 25 Hz for 100 kg: 6.3 / (2 pi 25) x 100 = 4.01 g·m.
    EXPECT_EQ(right.Left(22), CString(L"Perm. Unbalance: 4.01 "));
}

TEST_F(BalRotorDialogTest, GradesAreOfferedInTheirOrder) {
    Dlg dlg;
    std::vector<CString> grades;
    Run(dlg, {open(Dlg::kQualityGradeRow), look([&](Dlg& d) {
                  for (int i = 0; i < d.submenu->GetCount(); ++i) grades.push_back(d.submenu->GetCellText(i));
                  ht::key(VK_ESCAPE);
              }),
              cancel()});
    EXPECT_EQ(grades, (std::vector<CString>{L"-", L"G 0.4", L"G 1", L"G 2.5", L"G 6.3", L"G 16", L"G 40", L"G 100",
                                            L"G 250", L"G 630", L"G 1600", L"G 4000", L"enter value"}));
}

}  // namespace
