#include "gui/dialogs/display_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "gui/dialogs/small_dialog_test_util.h"
#include "gui/framework/app_messages.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/param_dialog_test_util.h"
#include "host/ui/testing.h"
#include "platform/config/config.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/instrument_globals.h"
#include "platform/system/power/power_management.h"

namespace pt = param_dialog_testing;
namespace ht = host::ui::testing;
using Dlg = DisplayDlg;

namespace {

class DisplayDlgTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        old_ = set_power_backend(std::make_shared<PowerBackend>());
    }
    void TearDown() override {
        set_power_backend(old_);
        KeysTest::TearDown();
    }
    bool Run(Dlg& d, std::vector<pt::Script<Dlg>::Step> steps) {
        d.SetData(instrument_globals());
        pt::Script<Dlg> script(std::move(steps));
        const bool ok = d.RunModal();
        boxes = script.boxes;
        EXPECT_TRUE(script.Finished());
        return ok;
    }
    // The rows shown with "virtual use window" set as given.
    std::vector<unsigned> Rows(bool window) {
        instrument_globals().virtualUseWindow = window;
        Dlg d;
        std::vector<unsigned> ids;
        // A lone row opens its list at once; Escape leaves both.
        Run(d, {pt::look<Dlg>([&](Dlg& dd) { ids = pt::row_ids(dd); }), pt::cancel<Dlg>()});
        return ids;
    }
    std::shared_ptr<PowerBackend> old_;
    std::vector<CString> boxes;
};

TEST_F(DisplayDlgTest, WithoutPowerSchemeOldStyleShowsOnlyTheClosingRow) {
    Start(0, 800, 600, false);
    EXPECT_EQ(Rows(false), (std::vector<unsigned>{0}));
}

TEST_F(DisplayDlgTest, WithoutPowerSchemeNewStyleShowsTheTouchRowOutsideAWindowOnly) {
    Start(2, 1125, 800, true);
    EXPECT_EQ(Rows(false), (std::vector<unsigned>{Dlg::kTouchscreenRow, 0}));
    EXPECT_EQ(Rows(true), (std::vector<unsigned>{0}));
}

TEST_F(DisplayDlgTest, TouchRowTakesItsChoiceIntoTheCopyOnly) {
    Start(2, 1125, 800, true);
    instrument_globals().enableTouchscreen = true;
    Dlg d;
    CString shown;
    ASSERT_TRUE(Run(d, {pt::pick<Dlg>(L"no"),
                        pt::look<Dlg>([&](Dlg& dd) { shown = pt::value_of(dd, Dlg::kTouchscreenRow); }),
                        pt::save<Dlg>()}));
    EXPECT_EQ(shown, L"no");
    EXPECT_FALSE(d.GetData().enableTouchscreen);
    EXPECT_TRUE(instrument_globals().enableTouchscreen);
}

TEST_F(DisplayDlgTest, BrightnessRowRunsTheBrightnessBoxAndShowsWhereItEnded) {
    Start(0, 800, 600, false);
    auto backlight = std::make_shared<small_dialog_testing::RecordingBacklight>();
    backlight->percent = 50;
    set_power_backend(backlight);
    Dlg d;
    CString caption, after;
    // The lone row opens the box at once; it takes Up and closes on Enter.
    small_dialog_testing::Later keys([] {
        ht::key(VK_UP);
        ht::key(VK_RETURN);
    }, 100);
    ASSERT_TRUE(Run(d, {pt::look<Dlg>([&](Dlg& dd) {
                            caption = pt::caption_of(dd, Dlg::kBrightnessRow);
                            after = pt::value_of(dd, Dlg::kBrightnessRow);
                            EXPECT_EQ(dd.submenu, nullptr);
                        }),
                        pt::save<Dlg>()}));
    EXPECT_EQ(caption, L"Brightness [%]");
    EXPECT_EQ(after, L"60");
    EXPECT_EQ(backlight->percent, 60u);
}

TEST_F(DisplayDlgTest, TypedTurnOffTimeIsCheckedAgainstSixHundredMinutes) {
    Start(0, 800, 600, false);
    instrument_globals().turnOffDisplayMinutes = 5;
    Dlg d;
    std::vector<int> stored;
    ASSERT_TRUE(Run(d, {pt::look<Dlg>([&](Dlg& dd) {
                            for (const wchar_t* t : {L"600", L"601", L"abc", L"0"}) {
                                dd.ApplyEditedValue(t, Dlg::kTurnOffRow);
                                stored.push_back(dd.GetData().turnOffDisplayMinutes);
                            }
                        }),
                        pt::save<Dlg>()}));
    EXPECT_EQ(stored, (std::vector<int>{600, 600, 600, 0}));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], L"Error|Display Turn-off [minutes]: must be less than 600");
    EXPECT_EQ(boxes[1], L"Error|Display Turn-off [minutes]: invalid value");
}

TEST_F(DisplayDlgTest, OwnerTakesTheCopyAndPostsSettingsApplied) {
    Start(2, 1125, 800, true);
    instrument_globals().enableTouchscreen = true;
    int redraws = 0;
    SettingsDialogOwner owner;
    owner.redrawScreen = [&] { ++redraws; };
    {
        pt::Script<Dlg> script({pt::pick<Dlg>(L"no"), pt::cancel<Dlg>()});
        EXPECT_FALSE(run_display_settings(owner));
    }
    EXPECT_TRUE(instrument_globals().enableTouchscreen);
    {
        pt::Script<Dlg> script({pt::pick<Dlg>(L"no"), pt::save<Dlg>()});
        EXPECT_TRUE(run_display_settings(owner));
    }
    ht::run_until_idle();
    EXPECT_FALSE(instrument_globals().enableTouchscreen);
    EXPECT_EQ(redraws, 1);
    const auto& posted = main_->appMessages;
    EXPECT_NE(std::find(posted.begin(), posted.end(), WM_SETTINGS_APPLIED), posted.end());
}

TEST_F(DisplayDlgTest, TheTouchSwitchIsInTheSettingsFile) {
    app_settings().ResetForTests();
    app_settings().SetPaths(P(L"QM7.cfg"), P(L"Profiles"));
    Start(2, 1125, 800, true);
    instrument_globals().virtualUseWindow = false;
    instrument_globals().enableTouchscreen = true;
    {
        pt::Script<Dlg> script({pt::pick<Dlg>(L"no"), pt::save<Dlg>()});
        EXPECT_TRUE(run_display_settings(SettingsDialogOwner{}));
    }
    const Tools::Config file(P(L"QM7.cfg"));
    EXPECT_EQ(file.Find(L"globals", L"enable touchscreen", L"-"), L"off");
    app_settings().ResetForTests();
}

}  // namespace
