#include "services/ui/window_ops.h"

#include <gtest/gtest.h>

#include "host/ui/testing.h"

namespace ht = host::ui::testing;

namespace {

class WindowOps : public ::testing::Test {
protected:
    ht::UiTestScope ui{400, 300};
    class W : public CWnd {};
    W top;
    void SetUp() override { top.Create(nullptr, L"top", WS_POPUP | WS_VISIBLE, CRect(100, 50, 300, 250), nullptr, 0); }
};

TEST_F(WindowOps, GeometryTextAndSearch) {
    W a, a1, b, hidden;
    a.Create(L"Static", L"first", WS_CHILD | WS_VISIBLE, CRect(10, 20, 60, 40), &top, 1);
    a1.Create(nullptr, L"target", WS_CHILD | WS_VISIBLE, CRect(0, 0, 5, 5), &a, 2);
    b.Create(nullptr, L"target", WS_CHILD | WS_VISIBLE, CRect(10, 50, 60, 70), &top, 3);
    hidden.Create(L"Static", L"h", WS_CHILD, CRect(0, 0, 5, 5), &top, 4);
    EXPECT_EQ(utils::client_rect_on_screen(&a), CRect(110, 70, 160, 90));
    EXPECT_EQ(utils::client_width(&a), 50);
    EXPECT_EQ(utils::normal_window_rect(&a), CRect(10, 20, 60, 40));
    EXPECT_EQ(utils::normal_top_left(&b), CPoint(10, 50));
    utils::copy_normal_position(&a, &b);
    EXPECT_EQ(utils::normal_window_rect(&b), CRect(10, 20, 60, 40));
    EXPECT_EQ(utils::find_child_by_text(&top, CString(L"target")), &a1);  // the grandchild comes first
    EXPECT_EQ(utils::find_child_by_text(&top, CString(L"none")), nullptr);
    EXPECT_EQ(utils::list_child_windows(&top, CString(L"Static"), CString(), false).size(), 2u);
    EXPECT_EQ(utils::list_child_windows(&top, CString(L"Static"), CString(), true).size(), 1u);
    EXPECT_EQ(utils::list_child_windows(&top, CString(), CString(L"target"), false), std::vector<CWnd*>{&b});
    CFont big;
    big.CreateFont(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
    const int plain = utils::window_text_width(&a, 0);
    a.SetFont(&big);
    EXPECT_GT(utils::window_text_width(&a, 4), plain + 4);
    EXPECT_EQ(utils::window_text(&a), CString(L"first"));
    W c;
    c.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 10, 5, 15), &top, 5);
    EXPECT_TRUE(utils::window_before(&c, &a));
    utils::bring_to_top(&c);
    EXPECT_EQ(top.GetWindow(GW_CHILD), &c);
}

TEST_F(WindowOps, ForceFocusInsideADisabledDialogLeavesItDisabled) {
    W dlg, ctl;
    dlg.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &top, 1);
    ctl.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &dlg, 2);
    dlg.EnableWindow(FALSE);
    utils::force_focus(&ctl);
    EXPECT_EQ(CWnd::GetFocus(), &ctl);
    EXPECT_FALSE(dlg.IsWindowEnabled());
}

}  // namespace
