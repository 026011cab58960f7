#include "gui/framework/selection_panel.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/framework/ui_theme_test_util.h"
#include "host/ui/testing.h"

namespace ht = host::ui::testing;

namespace {

class Screen : public CWnd {
public:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg >= WM_APP) got.push_back({msg, wp});
        return CWnd::WindowProc(msg, wp, lp);
    }
    std::vector<std::pair<UINT, WPARAM>> got;
};

class SelectionPanelTest : public ui_theme_testing::ThemedWindowTest<> {
protected:
    void SetUp() override {
        ThemedWindowTest::SetUp();
        PlaceMainWindow(2, 1280, 800, false, L"");
        screen.Create(nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    }
    Screen screen;
};

TEST_F(SelectionPanelTest, ClickSelectsDoubleClickPostsRightAndChangesComeAs8005) {
    MySelectDlg panel;
    std::vector<CString> names = {L"delta", L"Alpha", L"charlie", L"Bravo"};
    AddTextRows(panel, names, true);
    EXPECT_EQ(names, (std::vector<CString>{L"Alpha", L"Bravo", L"charlie", L"delta"}));
    panel.Create(0, 600, 0, 500, 0, 600, 0, 500, main_.get(), &screen, 3);
    panel.FitWindow(false);
    ht::run_until_idle();
    const CRect second = panel.CellRect(1);
    ht::click(&panel, second.CenterPoint());
    ht::run_until_idle();
    EXPECT_EQ(panel.GetSelectedText(), CString(L"Bravo"));
    EXPECT_EQ(screen.got, (std::vector<std::pair<UINT, WPARAM>>{{0x8005, 8}}));
    screen.got.clear();
    ht::double_click(&panel, second.CenterPoint());
    ht::run_until_idle();
    EXPECT_EQ(screen.got, (std::vector<std::pair<UINT, WPARAM>>{{0x8006, 4}}));
    screen.got.clear();
    ht::key(VK_ESCAPE);
    ht::run_until_idle();
    EXPECT_EQ(screen.got, (std::vector<std::pair<UINT, WPARAM>>{{0x8006, 2}}));
}

TEST_F(SelectionPanelTest, ActionRowsCarryTheirTagAndSetTheFlag) {
    MySelectDlg panel;
    EXPECT_EQ(panel.settings.values[14], 1);
    EXPECT_FALSE(panel.settings.actionRows);
    AddActionRow(panel, L"plain", 1, L"", L"", L"", L"");
    EXPECT_FALSE(panel.settings.actionRows);
    panel.AddActionRow(L"Delete", {4, 2}, 9, L"", L"note", L"", L"");
    EXPECT_TRUE(panel.settings.actionRows);
    panel.Select(1, false);
    EXPECT_EQ(panel.GetSelectedTag(), (MyListBoxTag{4, 2}));
    EXPECT_EQ(panel.GetSelectedId(), 9u);
}

}  // namespace
