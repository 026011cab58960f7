#include "gui/framework/info_window.h"

#include <gtest/gtest.h>

#include "gui/framework/ui_theme_test_util.h"

namespace {

using host::ui::testing::advance;
using host::ui::testing::run_until_idle;

class InfoWndTest : public ui_theme_testing::ThemedWindowTest<> {
protected:
    void SetUp() override {
        ThemedWindowTest::SetUp();
        PlaceMainWindow(1, 1140, 800, false, nullptr);
        ASSERT_TRUE(info_.Create(CRect(100, 100, 400, 200)));
        info_.SetTextFont(&theme::fontText);
        info_.SetTitleFont(&theme::fontTextBold);
        info_.ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        info_.Destroy();
        ThemedWindowTest::TearDown();
    }
    CRect PlaceInParent() {
        CRect r;
        info_.GetWindowRect(&r);
        main_->ScreenToClient(&r);
        return r;
    }
    InfoWnd info_;
};

TEST_F(InfoWndTest, TheTimeOutRunsOnceUnlessATextLineCancelsIt) {
    int calls = 0;
    info_.SetTimeout(300, [&] { ++calls; });
    info_.SetTitle(L"Measuring");  // a title leaves it running
    advance(299);
    EXPECT_EQ(calls, 0);
    advance(1);
    EXPECT_EQ(calls, 1);
    advance(1000);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(info_.armed());

    for (auto set : {&InfoWnd::SetLine1, &InfoWnd::SetLine2, &InfoWnd::SetFooter}) {
        info_.SetTimeout(300, [&] { ++calls; });
        EXPECT_TRUE(info_.armed());
        (info_.*set)(L"text");
        EXPECT_FALSE(info_.armed());
        advance(1000);
    }
    info_.SetTimeout(0, [&] { ++calls; });
    info_.SetTimeout(-5, [&] { ++calls; });
    advance(1000);
    EXPECT_EQ(calls, 1);
}

TEST_F(InfoWndTest, DrawsTheTitleAndLinesDownwardsAndTheFooterInTheRest) {
    info_.SetTitle(L"Title");
    info_.SetLine1(L"first");
    info_.SetLine2(L"second");
    info_.SetFooter(L"foot");
    info_.Place(600, 500);
    const int line = font_line_height(&theme::fontText);
    const CRect placed = PlaceInParent();
    const int pad = InfoWnd::kFramePadding;
    EXPECT_EQ(placed, CRect(300, 500 - 3 * line - font_line_height(&theme::fontTextBold) - 2 * pad, 600, 500));
    info_.Draw();
    const auto drawn = host::ui::testing::texts(&info_);
    const auto* title = host::ui::testing::find_text(drawn, L"Title");
    const auto* first = host::ui::testing::find_text(drawn, L"first");
    const auto* second = host::ui::testing::find_text(drawn, L"second");
    const auto* foot = host::ui::testing::find_text(drawn, L"foot");
    ASSERT_TRUE(title && first && second && foot);
    // The title in the middle of the first line's band, title and footer clear of the frame.
    EXPECT_GE(title->rect.top, pad);
    EXPECT_LE(title->rect.bottom, pad + line);
    EXPECT_NEAR(title->rect.top - pad, pad + line - title->rect.bottom, 1);
    EXPECT_EQ(first->rect.top, pad + line);
    EXPECT_EQ(second->rect.top, pad + 2 * line);
    EXPECT_GE(foot->rect.top, second->rect.bottom);
    EXPECT_LE(foot->rect.bottom, placed.Height() - pad);
    EXPECT_NEAR((first->rect.left + first->rect.right) / 2, placed.Width() / 2, 1);

    // Without a title, and both lines set, the first line starts at the top; three lines high.
    info_.SetTitle(L"");
    info_.Place(600, 500);
    EXPECT_EQ(PlaceInParent().Height(), 3 * line + 2 * pad);
    info_.Draw();
    const auto again = host::ui::testing::texts(&info_);
    const auto* top = host::ui::testing::find_text(again, L"first");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->rect.top, pad);
}

TEST_F(InfoWndTest, ALineTooWideForTheBoxIsDrawnInASmallerFont) {
    const CString longLine(L"a line that is a good deal too long for the box");
    info_.SetLine1(longLine);
    info_.SetLine2(L"short");
    info_.Place(400, 200);
    info_.Draw();
    const auto drawn = host::ui::testing::texts(&info_);
    const auto* wide = host::ui::testing::find_text(drawn, longLine.GetString());
    const auto* narrow = host::ui::testing::find_text(drawn, L"short");
    ASSERT_TRUE(wide && narrow);
    EXPECT_LT(wide->font_height, narrow->font_height);
    EXPECT_LE(wide->rect.Width(), 300);
}

}  // namespace
