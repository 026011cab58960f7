#include "modules/balancing/bal_units_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/param_dialog_test_util.h"
#include "host/ui/testing.h"
#include "platform/format/format_settings.h"

namespace ht = host::ui::testing;
namespace pt = param_dialog_testing;
using Dlg = BalUnitsDialog;
using Script = pt::Script<Dlg>;

namespace {

auto open(unsigned id) { return pt::open<Dlg>(id); }
auto pick(const wchar_t* text) { return pt::pick<Dlg>(text); }
auto look(std::function<void(Dlg&)> f) { return pt::look<Dlg>(std::move(f)); }
auto save() { return pt::save<Dlg>(); }

class BalUnitsDialogTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        Start(0, 1280, 800, false);
    }
    void TearDown() override {
        format_settings::reset_defaults();
        KeysTest::TearDown();
    }
    bool Run(Dlg& dlg, const k2210::BalancerSettings& s, std::vector<Script::Step> steps) {
        dlg.SetData(s);
        script_ = std::make_unique<Script>(std::move(steps));
        const bool ok = dlg.RunModal(false);
        EXPECT_TRUE(script_->Finished());
        return ok;
    }
    std::unique_ptr<Script> script_;
};

TEST_F(BalUnitsDialogTest, TheAmplitudeUnitsFollowTheUnitsSystemAndTheCurrentOneIsPreselected) {
    struct Case {
        int system;
        std::vector<CString> units;
        const wchar_t* picked;
        k2210::Unit unit;
    };
    for (const Case& c :
         std::vector<Case>{{0, {L"g", L"m/s²", L"mm/s", L"µm", L"mm"}, L"mm", k2210::units::Mm},
                           {1, {L"g", L"ips", L"mil"}, L"mil", k2210::units::Mil},
                           {2, {L"g", L"m/s²", L"mm/s", L"ips", L"µm", L"mm", L"mil"}, L"ips", k2210::units::Ips}}) {
        format_settings::set_units_type(c.system);
        Dlg dlg;
        k2210::BalancerSettings s;
        s.amplitudeUnit = k2210::units::G;
        std::vector<CString> offered;
        CString selected;
        ASSERT_TRUE(Run(dlg, s, {open(Dlg::kAmplitudeRow), look([&](Dlg& d) {
                                     for (int i = 0; i < d.submenu->GetCount(); ++i)
                                         offered.push_back(d.submenu->GetCellText(i));
                                     selected = d.submenu->GetCellText(d.submenu->GetSelectedIndex());
                                 }),
                                 pick(c.picked), save()}))
            << c.system;
        EXPECT_EQ(offered, c.units) << c.system;
        EXPECT_EQ(selected, CString(L"g"));
        EXPECT_EQ(dlg.GetSettings().amplitudeUnit, c.unit) << c.system;
    }
}

TEST_F(BalUnitsDialogTest, RowsShowTheUnitsAndTheDetectionByItsWord) {
    format_settings::set_default_detector(2);
    Dlg dlg;
    k2210::BalancerSettings s;
    s.detection = 0;
    std::vector<unsigned> rows;
    CString detection, after;
    ASSERT_TRUE(Run(dlg, s, {look([&](Dlg& d) {
                                 rows = pt::row_ids(d);
                                 detection = pt::value_of(d, Dlg::kDetectionRow);
                             }),
                             open(Dlg::kDetectionRow), pick(L"RMS"), open(Dlg::kRadiusRow), pick(L"in"),
                             look([&](Dlg& d) { after = pt::value_of(d, Dlg::kDetectionRow); }), save()}));
    EXPECT_EQ(rows, (std::vector<unsigned>{136, 128, 137, 138, 139, 140, 141, 0}));
    EXPECT_EQ(detection, CString(L"P-P"));  // the instrument's own
    EXPECT_EQ(after, CString(L"RMS"));
    EXPECT_EQ(dlg.GetSettings().detection, 3u);
    EXPECT_EQ(dlg.GetSettings().radiusUnit, k2210::units::In);
}

}  // namespace
