#include "gui/dialogs/my_dialog_brightness.h"

#include <gtest/gtest.h>

#include <memory>

#include "gui/dialogs/small_dialog_test_util.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/my_button.h"
#include "gui/framework/soft_button_bar.h"
#include "platform/settings/window_geometry.h"

namespace {

namespace ht = host::ui::testing;
using small_dialog_testing::Later;
using small_dialog_testing::RecordingBacklight;

class BrightnessDlgTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        backlight_ = std::make_shared<RecordingBacklight>();
        old_ = set_power_backend(backlight_);
    }
    void TearDown() override {
        set_power_backend(old_);
        KeysTest::TearDown();
    }
    std::shared_ptr<RecordingBacklight> backlight_;
    std::shared_ptr<PowerBackend> old_;
};

TEST_F(BrightnessDlgTest, UpAndDownStepByTenShowPercentAndEveryClosingKeyEndsWithZero) {
    for (const bool panel : {true, false}) {
        SCOPED_TRACE(panel);
        Start(panel ? 2 : 0, 1280, 800, panel);
        host::ui::set_draw_recording(true);  // a second start ends the first scope, which turns it off
        backlight_->percent = 50;
        MyDialogBrightness dlg;
        CString shown, caption;
        CRect placed;
        std::vector<host::ui::DrawRecord> drawn;
        bool okKey = false;
        Later probe([&] {
            shown = dlg.value_label().text();
            caption = dlg.caption_label().text();
            drawn = ht::texts(&dlg);
            dlg.GetWindowRect(&placed);
            AfxGetMainWnd()->ScreenToClient(&placed);
            okKey = panel ? keyboard_panel_keys().IsKeyEnabled(VK_UP) : dialog_bar().record(12).enabled != 0;
            ht::key(panel ? VK_HOME : VK_RETURN);
        });
        ht::key(VK_UP);
        ht::key('Q');  // swallowed
        EXPECT_EQ(dlg.RunModal(), 0);
        EXPECT_EQ(shown, L"60%");
        EXPECT_NE(ht::find_text(drawn, L"60%"), nullptr);
        EXPECT_EQ(caption, L"Set Brightness");
        EXPECT_EQ(backlight_->percent, 60u);
        EXPECT_EQ(dlg.GetBrightness(), 60);
        EXPECT_TRUE(okKey);
        // Centred in the content area.
        const CRect c(content_rect());
        EXPECT_NEAR(placed.CenterPoint().x, c.CenterPoint().x, 1);
        EXPECT_NEAR(placed.CenterPoint().y, c.CenterPoint().y, 1);
        remove_instrument_keys();
    }
}

TEST_F(BrightnessDlgTest, AtTheEndsTheStepShowsWhatThePowerManagementReports) {
    Start(0, 1280, 800, false);
    struct Case {
        DWORD start;
        UINT key;
        const wchar_t* shown;
    } cases[] = {{100, VK_UP, L"100%"}, {0, VK_DOWN, L"0%"}, {45, VK_DOWN, L"30%"}};
    for (const Case& c : cases) {
        backlight_->percent = c.start;
        MyDialogBrightness dlg;
        CString shown;
        Later probe([&] {
            shown = dlg.value_label().text();
            ht::key(VK_ESCAPE);
        });
        ht::key(c.key);
        EXPECT_EQ(dlg.RunModal(), 0);
        EXPECT_EQ(shown, c.shown) << c.start;
    }
}

TEST_F(BrightnessDlgTest, SoftKeyClicksStepOnceEachAlsoWhenReleasedOutside) {
    Start(0, 1280, 800, false);
    backlight_->percent = 50;
    MyDialogBrightness dlg;
    CString afterUp, afterMissed, afterDown;
    Later up([&] { ht::click(btn_windows().Button(14), CPoint(5, 5)); }, 50);
    Later missed([&] {
        afterUp = dlg.value_label().text();
        CMyButton* down = btn_windows().Button(13);
        CRect r;
        down->GetClientRect(&r);
        // An instrument key acts on its press, as the hardware key: the release elsewhere adds nothing.
        ht::mouse_down(down, CPoint(5, 5));
        ht::mouse_up(down, CPoint(r.right + 40, r.bottom + 40));
    }, 150);
    Later down([&] {
        afterMissed = dlg.value_label().text();
        ht::click(btn_windows().Button(13), CPoint(5, 5));
    }, 250);
    Later ok([&] {
        afterDown = dlg.value_label().text();
        ht::click(btn_windows().Button(12), CPoint(5, 5));
    }, 350);
    EXPECT_EQ(dlg.RunModal(), 0);
    EXPECT_EQ(afterUp, L"60%");
    EXPECT_EQ(afterMissed, L"50%");
    EXPECT_EQ(afterDown, L"40%");
    EXPECT_EQ(backlight_->percent, 40u);
}

TEST_F(BrightnessDlgTest, TheKeypadKeysPassToTheMainWindow) {
    Start(0, 1280, 800, false);
    MyDialogBrightness dlg;
    Later probe([&] { ht::key(VK_RETURN); });
    ht::key(VK_F13);
    EXPECT_EQ(dlg.RunModal(), 0);
    bool seen = false;
    for (const auto& k : main_->keys) seen |= k.vk == VK_F13;
    EXPECT_TRUE(seen);
    EXPECT_EQ(backlight_->percent, 50u);
}

}  // namespace
