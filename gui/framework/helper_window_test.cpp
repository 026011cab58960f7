#include "gui/framework/helper_window.h"

#include <gtest/gtest.h>

#include "gui/framework/ui_theme_test_util.h"

namespace {

class HelperWindowTest : public ui_theme_testing::ThemedWindowTest<> {};

TEST_F(HelperWindowTest, TheFourGroupsStandInTheBottomRightCornerOfTheWorkArea) {
    PlaceMainWindow(1, 1140, 800, false, nullptr);
    HelperWindow legend;
    legend.Show();
    host::ui::testing::run_until_idle();
    CRect rect;
    legend.GetWindowRect(&rect);
    main_->ScreenToClient(&rect);
    EXPECT_EQ(rect.right, theme::workArea.right);
    EXPECT_EQ(rect.bottom, theme::workArea.bottom);
    EXPECT_EQ(rect.top, legend.NormalTop());
    EXPECT_FALSE(legend.IsWindowEnabled());
    EXPECT_LE(rect.Width(), (theme::workArea.right - theme::workArea.left) * 3 / 4 + 11);

    int y = 1;
    for (int n = 0; n < 4; ++n) {
        CString title;
        title.Format(L"Group%d", n + 1);
        EXPECT_EQ(legend.title(n).text(), title);
        CRect t, d;
        legend.title(n).GetWindowRect(&t);
        legend.description(n).GetWindowRect(&d);
        legend.ScreenToClient(&t);
        legend.ScreenToClient(&d);
        EXPECT_EQ(t.top, y) << n;
        EXPECT_EQ(d.top, t.bottom) << n;
        EXPECT_EQ(t.left, 5);
        EXPECT_LE(d.right, rect.Width()) << n;
        y = d.bottom;
        EXPECT_FALSE(legend.description(n).text().IsEmpty());
    }
    EXPECT_LE(y, rect.Height());
    EXPECT_FALSE(legend.title(4).GetSafeHwnd());  // the fifth is only measured
}

}  // namespace
