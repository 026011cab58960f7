#include "gui/framework/menu_dialog.h"

#include <gtest/gtest.h>

#include "gui/framework/ui_theme.h"

#include <algorithm>
#include <functional>

#include "gui/framework/app_messages.h"
#include "gui/framework/instrument_keys.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/keyboard_panel.h"
#include "host/ui/testing.h"

namespace ht = host::ui::testing;

namespace {

// A grid menu of a header over two rows of three entries; `script` runs once the menu is up.
class GridMenu : public MenuDialog {
public:
    std::function<void(GridMenu&)> script;

    void BuildMenu() override {
        menuBox.AppendCell(new MyHeaderCell(L"Menu"), 3, 1);
        for (int i = 0; i < 6; ++i) {
            menuBox.SetNextPosition(i % 3, 1 + i / 3);
            CString t;
            t.Format(L"Entry %d", i + 1);
            menuBox.AppendCell(new MyTextCell(t, static_cast<unsigned>(i + 1), true));
        }
    }

protected:
    bool OnInitDialog() override {
        PostMessage(WM_APP + 1);
        return MenuDialog::OnInitDialog();
    }
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_APP + 1) {
            if (script) script(*this);
            return 0;
        }
        return MenuDialog::WindowProc(msg, wp, lp);
    }
};

class MenuDialogTest : public instrument_keys_testing::KeysTest {};

TEST_F(MenuDialogTest, StartsOnTheFirstEntryAndAcceptsWithEnter) {
    StartSoftKeys();
    GridMenu menu;
    menu.script = [](GridMenu& m) {
        // Whatever it was asked for, the menu fills the work area of the main window.
        CRect r, work(theme::workArea);
        m.GetWindowRect(&r);
        AfxGetMainWnd()->ClientToScreen(&work);
        EXPECT_EQ(r, work);
        EXPECT_EQ(m.menuBox.GetSelectedIndex(), 1);
        ht::key(VK_RIGHT);
        ht::key(VK_DOWN);
        ht::key(VK_RETURN);
    };
    EXPECT_EQ(menu.RunModal(), 1);
    EXPECT_EQ(menu.menuBox.GetSelectedId(), 5u);  // column 1, row 2
}

TEST_F(MenuDialogTest, ClickOnAnEntryAccepts) {
    StartSoftKeys();
    GridMenu menu;
    menu.menuBox.activateOnDoubleClickOnly = false;
    menu.script = [](GridMenu& m) { ht::click(&m.menuBox, m.menuBox.CellRect(6).CenterPoint()); };
    EXPECT_EQ(menu.RunModal(), 1);
    EXPECT_EQ(menu.menuBox.GetSelectedId(), 6u);
}

TEST_F(MenuDialogTest, PanelArrowsFollowTheBoxAndHomeUpdatesTheScreen) {
    StartPanel();
    GridMenu menu;
    bool upEnabled = false, upEnabledAlone = true;
    menu.script = [&](GridMenu& m) {
        KeyboardPanelKeys& keys = keyboard_panel_keys();
        upEnabled = keys.IsKeyEnabled(VK_UP);
        // With one entry left selectable the box cannot move: the arrows go off.
        for (int i = 2; i <= 6; ++i) m.menuBox.DisableCell(i);
        m.UpdateKeys();
        upEnabledAlone = keys.IsKeyEnabled(VK_UP);
        ht::key(VK_HOME);
    };
    main_->appMessages.clear();
    EXPECT_EQ(menu.RunModal(), 2);
    EXPECT_TRUE(upEnabled);
    EXPECT_FALSE(upEnabledAlone);
    ht::run_until_idle();
    EXPECT_EQ(std::count(main_->appMessages.begin(), main_->appMessages.end(), WM_SCREEN_UPDATE), 1);
}

TEST_F(MenuDialogTest, EscapeEndsWithTwo) {
    StartSoftKeys();
    GridMenu menu;
    menu.script = [](GridMenu&) { ht::key(VK_ESCAPE); };
    EXPECT_EQ(menu.RunModal(), 2);
}

}  // namespace
