#include "gui/framework/keyboard_panel.h"

#include <gtest/gtest.h>

#include <memory>

#include "gui/framework/cell_box.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/my_dialog.h"
#include "host/ui/controls.h"
#include "host/ui/image.h"
#include "platform/settings/window_geometry.h"

namespace {

using host::ui::testing::run_until_idle;

class KeyPanelTest : public instrument_keys_testing::KeysTest {
protected:
    KeyboardPanelKeys& keys() { return keyboard_panel_keys(); }
    CMyButton& Window(int i) { return keyboard_panel_windows().keys[static_cast<std::size_t>(i)]; }
};

TEST_F(KeyPanelTest, ThePanelHoldsNineteenKeysInThreeFramedPanels) {
    StartPanel();
    ASSERT_TRUE(key_panel_shown());
    for (int i = 0; i < KeyboardPanelKeys::kKeys; ++i) {
        ASSERT_TRUE(Window(i).GetSafeHwnd()) << i;
        EXPECT_EQ(Window(i).GetDlgCtrlID(), static_cast<int>(KeyboardPanelKeys::kVirtualKeys[static_cast<std::size_t>(i)]));
        CRect r;
        Window(i).GetClientRect(&r);
        EXPECT_GT(r.Width(), 10) << i;
        EXPECT_GT(r.Height(), 10) << i;
    }
    EXPECT_EQ(KeyboardPanelKeys::KeyIndexOf(VK_HOME), 18);
    EXPECT_EQ(KeyboardPanelKeys::KeyIndexOf(VK_F12), -1);
    const CRect bottom = bottom_panel_rect();
    EXPECT_EQ(bottom.top, content_rect().bottom);
    // Nothing is enabled before a screen binds its keys.
    for (int i = 0; i < KeyboardPanelKeys::kKeys; ++i) EXPECT_FALSE(Window(i).IsWindowEnabled()) << i;
}

TEST_F(KeyPanelTest, ThePanelFramesHaveRoundCornersOfTenPixels) {
    StartPanel();
    KeyboardPanel& side = keyboard_panel_windows().panels[0];
    const host::ui::Image shot = host::ui::testing::screenshot(&side);
    const int f = window_geometry().keyboardPenWidth;
    ASSERT_GT(shot.width(), 20);
    // One pixel in from the frame's top right corner along the diagonal lies outside a corner of
    // radius 10 (and its pen), so the panel background shows there as in the very corner.
    const int x = shot.width() - f / 2 - 2, y = f / 2 + 1;
    EXPECT_EQ(shot.pixel(x, y), shot.pixel(shot.width() - 1, 0));
    // Halfway down the right edge the frame's pen is drawn.
    EXPECT_NE(shot.pixel(shot.width() - 1 - f / 2, shot.height() / 2), shot.pixel(shot.width() - 1, 0));
}

TEST_F(KeyPanelTest, ARepeatableCommandRunsOnThePressAndEveryFourthRepeat) {
    StartPanel();
    std::vector<int> counts;
    Ftion step([&] { counts.push_back(key_repeat_count()); return true; }, true);
    int once = 0;
    Ftion enter([&] { ++once; return true; });
    keys().SetKey(11, nullptr, true, nullptr, &step);
    keys().SetKey(15, nullptr, true, nullptr, &enter);
    EXPECT_TRUE(keys().HandleKey(VK_UP, 0));
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(keys().HandleKey(VK_UP, 0x40000000));
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(keys().HandleKey(VK_RETURN, 0));
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(keys().HandleKey(VK_RETURN, 0x40000000));
    EXPECT_EQ(once, 1);
    // A disabled panel key is consumed, a key off the panel or without a command is not.
    EXPECT_TRUE(keys().HandleKey(VK_F4, 0));
    EXPECT_FALSE(keys().HandleKey(VK_F12, 0));
    keys().SetKey(2, nullptr, true, nullptr, nullptr);
    EXPECT_FALSE(keys().HandleKey(VK_F4, 0));
}

TEST_F(KeyPanelTest, PushStartsEmptyAndPopBringsBackRecordsCommandsAndLabels) {
    StartPanel();
    Ftion a([] { return true; }), b([] { return true; }, true);
    keys().SetKeyPair(0, L"Range", true, &a, true, &b);
    keys().SetKeyText(6, L"Menu", true, nullptr, &a);
    keys().SetKey(15, nullptr, true, nullptr, &b);
    const std::vector<SoftKeyRecord> records(&keys().record(0), &keys().record(0) + KeyboardPanelKeys::kKeys);
    const auto commands = keys().commands();
    EXPECT_TRUE(keyboard_panel_windows().labels[0].IsWindowVisible());

    keys().Push();
    for (int i = 0; i < KeyboardPanelKeys::kKeys; ++i) {
        EXPECT_FALSE(keys().IsKeySet(i)) << i;
        EXPECT_FALSE(Window(i).IsWindowEnabled()) << i;
        EXPECT_EQ(keys().GetCommand(i), nullptr);
    }
    EXPECT_FALSE(keyboard_panel_windows().labels[0].IsWindowVisible());
    keys().SetKeyText(0, L"inner", true, nullptr, &b);

    keys().Pop();
    for (int i = 0; i < KeyboardPanelKeys::kKeys; ++i) {
        EXPECT_EQ(keys().record(i), records[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(Window(i).state(), records[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(keys().commands(), commands);
    EXPECT_EQ(keys().pair_label(0), CString(L"Range"));
    EXPECT_TRUE(keyboard_panel_windows().labels[0].IsWindowVisible());
    EXPECT_EQ(keys().GetCommand(1), &b);
    EXPECT_EQ(keys().GetKeyText(6), CString(L"Menu"));
}

// A list freed while the keys still hold its commands (closed from inside its own notification,
// or under a modal run that pushed the keys) takes them off every key: Enter and Escape then
// run nothing instead of the freed box's commands.
TEST_F(KeyPanelTest, AListThatGoesTakesItsCommandsOffEveryKey) {
    StartPanel();
    auto list = std::make_unique<MyCellBox>();
    Ftion other([] { return true; });
    keys().SetKey(15, nullptr, true, nullptr, &list->ftEnter);
    keys().SetKeyCommandByCode(VK_NEXT, true, &list->ftPageDown);
    keys().SetKey(6, nullptr, true, nullptr, &other);
    keys().Push();
    keys().SetKey(10, nullptr, true, nullptr, &list->ftEscape);
    list.reset();
    EXPECT_EQ(keys().GetCommand(10), nullptr);
    EXPECT_FALSE(keys().HandleKey(VK_ESCAPE, 0));
    keys().Pop();
    EXPECT_EQ(keys().GetCommand(15), nullptr);
    EXPECT_EQ(keys().GetCommandByCode(VK_NEXT), nullptr);
    EXPECT_EQ(keys().GetCommand(6), &other);
    EXPECT_FALSE(keys().HandleKey(VK_RETURN, 0));
    EXPECT_FALSE(keys().HandleKey(VK_NEXT, 0));
}

TEST_F(KeyPanelTest, PairLabelsGoWithTheirKeys) {
    StartPanel();
    Ftion a([] { return true; });
    MyStaticDisplay& label = keyboard_panel_windows().labels[1];
    keys().SetKeyPair(1, L"Zoom", true, &a, false, nullptr);
    EXPECT_TRUE(label.IsWindowVisible());
    EXPECT_EQ(keys().record(2).picture, &keyboard_panel_windows().pairPictures[2]);  // Arrow_LL
    EXPECT_EQ(keys().GetCommand(3), nullptr);                                        // not enabled
    keys().SetKey(3, nullptr, true, nullptr, &a);  // one key of the pair set on its own
    EXPECT_EQ(keys().pair_label(1), CString());
    EXPECT_FALSE(label.IsWindowVisible());
    keys().SetKeyPair(1, L"Zoom", false, &a, false, &a);
    EXPECT_FALSE(label.IsWindowVisible());
    keys().SetKeyPairAlt(3, L"Page", true, &a, true, &a);
    EXPECT_EQ(keys().record(6).picture, &keyboard_panel_windows().pairPictures[4]);  // Arrow_BU
    EXPECT_TRUE(keyboard_panel_windows().labels[3].IsWindowVisible());
}

TEST_F(KeyPanelTest, TextLayoutsCycleAndKeepTheNavigationKeys) {
    StartPanel();
    keys().SetTextLayouts(L"", true, true, true, true, true);
    ASSERT_EQ(keys().layout_count(), 4);
    EXPECT_EQ(keys().record(0).ownText.Left(1), CString(L"0"));
    EXPECT_EQ(keys().record(10).repeatable, false);  // Escape
    EXPECT_EQ(keys().record(16).repeatable, true);   // Backspace
    EXPECT_TRUE(keys().IsKeySet(16));
    keys().SetCurrentLayout(2);  // numeric
    EXPECT_EQ(keys().record(0).secondText, CString(L".:"));
    EXPECT_EQ(Window(0).state().ownText, CString(L"0"));
    keys().SetCurrentLayout(3);
    keys().NextLayout();
    EXPECT_EQ(keys().current_layout(), 0);
}

// A navigation key shows its arrow bright while it is enabled; disabled it keeps its face with
// the arrow faded, so the arrow cross stays four keys. The cross's halves hold whole faces.
TEST_F(KeyPanelTest, ADisabledNavigationKeyLooksDisabledAndKeepsItsShape) {
    StartPanel();
    constexpr int kUp = 11, kLeft = 12, kRight = 13;
    keys().SetKey(kUp, nullptr, true, nullptr, nullptr);
    run_until_idle();
    const host::ui::Image enabled = host::ui::testing::screenshot(&Window(kUp));
    keys().SetKey(kUp, nullptr, false, nullptr, nullptr);
    run_until_idle();
    const host::ui::Image disabled = host::ui::testing::screenshot(&Window(kUp));
    ASSERT_EQ(enabled.width(), disabled.width());
    EXPECT_NE(Window(kUp).disabledPicture, Window(kUp).defaultPicture);
    // The arrow's middle: bright enabled, dim but still unlike the face disabled; the corner's ground the same.
    const int cx = enabled.width() / 2, cy = enabled.height() / 2;
    auto level = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); };
    const COLORREF ground = enabled.pixel(1, 1);
    EXPECT_EQ(disabled.pixel(1, 1), ground);
    EXPECT_GT(level(enabled.pixel(cx, cy)), level(disabled.pixel(cx, cy)) + 150);
    EXPECT_GT(level(disabled.pixel(cx, cy)), level(ground) + 60);
    // Left and right: each face inside its half, the ground showing at the half's corners.
    for (int k : {kLeft, kRight}) {
        CRect r;
        Window(k).GetClientRect(&r);
        const IconBitmap* face = Window(k).defaultPicture;
        ASSERT_NE(face, nullptr);
        EXPECT_LE(face->width(), r.Width()) << k;
        EXPECT_LE(face->height(), r.Height()) << k;
        keys().SetKey(k, nullptr, false, nullptr, nullptr);
        run_until_idle();
        const host::ui::Image half = host::ui::testing::screenshot(&Window(k));
        EXPECT_EQ(half.pixel(0, 0), ground) << k;
        EXPECT_EQ(half.pixel(half.width() - 1, half.height() - 1), ground) << k;
    }
}

// A dialog with an edit control that records the keys each receives.
class EditDialog : public MyDialog {
public:
    class Edit : public CEdit {
    public:
        std::vector<UINT> keys;

    protected:
        LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
            if (msg == WM_KEYDOWN) keys.push_back(static_cast<UINT>(wp));
            return CEdit::WindowProc(msg, wp, lp);
        }
    };
    Edit edit;
    std::vector<UINT> dialogKeys;

protected:
    bool OnInitDialog() override {
        MoveWindow(100, 100, 300, 200);
        edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 40), this, 5);
        keyboard_panel_keys().SetKey(18, nullptr, true, nullptr, nullptr);  // Home, without a command
        return true;
    }
    void OnSetFocusChild() override { edit.SetFocus(); }
    void OnKeyDown(UINT vk, UINT, UINT) override { dialogKeys.push_back(vk); }
};

TEST_F(KeyPanelTest, InADialogADisabledPanelKeyIsSwallowedF12ReachesTheEditAndF13TheMainWindow) {
    StartPanel();
    EditDialog dlg;
    for (UINT vk : {VK_F4, VK_F12, VK_F13}) host::ui::testing::key(vk);
    host::ui::testing::key(VK_HOME);  // Home (enabled by the dialog) leaves with 2 while the panel is shown
    EXPECT_EQ(dlg.RunModal(), 2);
    EXPECT_EQ(dlg.edit.keys, std::vector<UINT>{VK_F12});
    // The keypad's own keys reach the main window untouched, down and up.
    ASSERT_EQ(main_->keys.size(), 2u);
    EXPECT_EQ(main_->keys[0].vk, static_cast<UINT>(VK_F13));
    EXPECT_EQ(main_->keys[1].msg, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(keys().stack_depth(), 0u);
}

}  // namespace
