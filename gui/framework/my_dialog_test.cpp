#include "gui/framework/my_dialog.h"

#include <gtest/gtest.h>

#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "host/ui/testing.h"

namespace {

using host::ui::testing::key;

// A dialog with one plain child that records the keys it is given, and a probe of its run.
class ProbeDialog : public MyDialog {
public:
    class Child : public CWnd {
    public:
        std::vector<UINT> keys;

    protected:
        void OnKeyDown(UINT vk, UINT, UINT) override { keys.push_back(vk); }
    };
    Child child;
    std::function<void(ProbeDialog&)> onInit;
    int oks = 0;

protected:
    bool OnInitDialog() override {
        MoveWindow(100, 100, 200, 100);
        child.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), this, 3);
        if (onInit) onInit(*this);
        return true;
    }
    void OnSetFocusChild() override { child.SetFocus(); }
    void OnOK() override { ++oks; }
};

using host::ui::testing::Later;

using DialogTest = instrument_keys_testing::KeysTest;

TEST_F(DialogTest, EnterEscapeAndF10WithSoftKeysAndChildrenGetNoKeys) {
    StartSoftKeys();
    ProbeDialog dlg;
    dlg.onInit = [](ProbeDialog&) {
        dialog_bar().SetPageCount(2);
        dialog_bar().SetButtonText(5, nullptr, L"p2", true, 1);
    };
    int pageSeen = -1;
    Later look(50, [&] {
        pageSeen = dialog_bar().current_page();
        key(VK_RETURN);
    });
    key(VK_F10);
    key(VK_HOME);  // nothing without the panel
    key(VK_F5);
    EXPECT_EQ(dlg.RunModal(), 1);
    EXPECT_EQ(pageSeen, 1);
    EXPECT_EQ(dlg.oks, 1);
    EXPECT_TRUE(dlg.child.keys.empty());
    key(VK_ESCAPE);
    EXPECT_EQ(dlg.RunModal(), 2);  // the same object runs again
    EXPECT_FALSE(dialog_bar_active());
}

TEST_F(DialogTest, TheRunDisablesTheTabStopsBehindAndKeepsADisabledOwnerDisabled) {
    StartSoftKeys();
    CWnd other;
    other.Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 20, 20), main_.get(), 9);
    ProbeDialog dlg;
    bool otherEnabled = true, ownerEnabled = false;
    UINT closeState = 0;
    dlg.onInit = [&](ProbeDialog&) {};
    Later look(50, [&] {
        otherEnabled = other.IsWindowEnabled() != 0;
        ownerEnabled = main_->IsWindowEnabled() != 0;
        key(VK_ESCAPE);
    });
    main_->ModifyStyle(0, WS_SYSMENU);
    main_->EnableWindow(FALSE);
    EXPECT_EQ(dlg.RunModal(), 2);
    EXPECT_FALSE(otherEnabled);
    EXPECT_TRUE(ownerEnabled);
    EXPECT_TRUE(other.IsWindowEnabled());
    EXPECT_FALSE(main_->IsWindowEnabled());
    main_->EnableWindow(TRUE);
    Later close(50, [&] {
        closeState = main_->GetSystemMenu(FALSE)->GetMenuState(SC_CLOSE, 0);
        key(VK_ESCAPE);
    });
    dlg.RunModal();
    EXPECT_EQ(closeState, static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(main_->GetSystemMenu(FALSE)->GetMenuState(SC_CLOSE, 0), static_cast<UINT>(MF_ENABLED));
}

TEST_F(DialogTest, BlinkingNeedsBothTimes) {
    StartSoftKeys();
    for (int off : {0, 300}) {
        ProbeDialog dlg;
        dlg.blinkOnMs = 200;
        dlg.blinkOffMs = off;
        std::vector<bool> visible;
        Later l1(250, [&] { visible.push_back(dlg.IsWindowVisible() != 0); });
        Later l2(400, [&] {
            visible.push_back(dlg.IsWindowVisible() != 0);
            dlg.EndModal(3);
        });
        EXPECT_EQ(dlg.RunModal(), 3);
        EXPECT_EQ(visible, off == 0 ? (std::vector<bool>{true, true}) : (std::vector<bool>{false, false})) << off;
    }
    ProbeDialog idle;
    idle.EndModal(4);  // outside a run: nothing
    EXPECT_FALSE(idle.in_loop());
}

TEST_F(DialogTest, WithThePanelHomeLeavesAndF10IsOnlyAKey) {
    StartPanel();
    ProbeDialog dlg;
    dlg.onInit = [](ProbeDialog&) {
        keyboard_panel_keys().SetKey(8, nullptr, true, nullptr, nullptr);   // F10
        keyboard_panel_keys().SetKey(18, nullptr, true, nullptr, nullptr);  // Home
    };
    key(VK_F10);
    key(VK_HOME);
    EXPECT_EQ(dlg.RunModal(), 2);
    EXPECT_EQ(dlg.child.keys, std::vector<UINT>{});  // F10 is swallowed: the child is no edit control
    EXPECT_EQ(keyboard_panel_keys().stack_depth(), 0u);
}

}  // namespace
