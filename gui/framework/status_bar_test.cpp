#include "gui/framework/status_bar.h"

#include <gtest/gtest.h>

#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/key_theme.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"

namespace {

using host::ui::testing::run_until_idle;

class StatusBarTest : public instrument_keys_testing::KeysTest {
protected:
    // A screen's two bars: the message bar (2 rows, large layout only) and a main bar of 2 rows.
    void MakeBars() {
        const CRect c(content_rect());
        message_.Create(main_.get(), key_theme::status_first_row_font(), key_theme::status_row_font(), 2, c.left, c.top,
                        600);
        message_.SetBottomLine(false);
        message_.SetLargeOnly(true);
        bar_.Create(main_.get(), key_theme::status_first_row_font(), key_theme::status_row_font(), 2, c.left, c.top, 600);
        main_status_bar() = &bar_;
        message_status_bar() = &message_;
    }
    void TearDown() override {
        main_status_bar() = nullptr;
        message_status_bar() = nullptr;
        bar_.DestroyWindow();
        message_.DestroyWindow();
        KeysTest::TearDown();
    }
    CMyStatusBar bar_, message_;
};

TEST_F(StatusBarTest, RowsStackByTheirFontsAndStayHiddenUntilAText) {
    StartSoftKeys();
    MakeBars();
    const int h0 = font_height(key_theme::status_first_row_font()), h1 = font_height(key_theme::status_row_font());
    RECT r{};
    bar_.GetItemRect(0, r);
    const int top = r.top;
    EXPECT_EQ(CRect(r), CRect(3, top, 594, top + h0));
    bar_.GetItemRect(1, r);
    EXPECT_EQ(CRect(r), CRect(3, top + h0, 594, top + h0 + h1));
    CRect w;
    bar_.GetClientRect(&w);
    EXPECT_EQ(w.Height(), top + h0 + h1 + 1);
    EXPECT_FALSE(bar_.IsWindowVisible());
    bar_.SetItemText(L"Route", 0, CMyStatusBar::kLeft);
    EXPECT_TRUE(bar_.IsWindowVisible());
    EXPECT_EQ(bar_.GetLastIndex(), 1);
}

// The large displays' font has almost no leading: two pixels over the first row keep its
// capitals off the screen's top edge; the small displays' font has its own.
TEST_F(StatusBarTest, TheFirstRowKeepsOffTheTopEdgeOnTheLargeDisplays) {
    StartSoftKeys();
    const int was = theme::displayType;
    for (const auto& [type, top] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{2, 2}, std::pair{3, 2}}) {
        theme::displayType = type;
        CMyStatusBar bar;
        bar.Create(main_.get(), key_theme::status_first_row_font(), key_theme::status_row_font(), 2, 0, 0, 600);
        RECT r{};
        bar.GetItemRect(0, r);
        EXPECT_EQ(r.top, top) << "display type " << type;
        bar.DestroyWindow();
    }
    theme::displayType = was;
}

TEST_F(StatusBarTest, LayoutZeroPutsTheMessageLeftInTheMainBarsLastRow) {
    StartSoftKeys();
    MakeBars();
    bar_.SetLastRight(L"12:00");
    show_status_message(L"a\nb");
    EXPECT_EQ(bar_.rows()[1].left, CString(L"a b"));
    EXPECT_EQ(bar_.rows()[1].right, CString(L"12:00"));
    EXPECT_FALSE(message_.IsWindowVisible());  // large layout only
    // The same two-line text again, and the same right text with a line feed, change nothing shown.
    const int shown = bar_.repaint_count();
    show_status_message(L"a\nb");
    bar_.SetItemText(L"12:00", 1, CMyStatusBar::kRight);
    bar_.SetItemText(L"x\ny", 0, CMyStatusBar::kCentre);
    const int centred = bar_.repaint_count();
    bar_.SetItemText(L"x\ny", 0, CMyStatusBar::kCentre);
    EXPECT_EQ(centred, shown + 1);
    EXPECT_EQ(bar_.repaint_count(), centred);
    run_until_idle();
    const auto texts = host::ui::testing::texts(&bar_);
    const auto* a = host::ui::testing::find_text(texts, L"a b");
    ASSERT_NE(a, nullptr);
    EXPECT_LT(a->rect.left, 20);
}

// Hiding the message takes it out of the main bar on the small layouts as well (a dialog's
// "Settings" stayed there after it closed), but not a text the screen wrote over it meanwhile.
TEST_F(StatusBarTest, LayoutZeroHidesTheMessageItShowedAndKeepsTheScreensOwnText) {
    StartSoftKeys();
    MakeBars();
    bar_.SetLastRight(L"12:00");
    show_status_message(L"Settings");
    hide_status_message();
    EXPECT_EQ(bar_.rows()[1].left, CString());
    EXPECT_EQ(bar_.rows()[1].right, CString(L"12:00"));
    show_status_message(L"Settings");
    bar_.SetItemText(L"Measuring", 1, CMyStatusBar::kLeft);
    hide_status_message();
    EXPECT_EQ(bar_.rows()[1].left, CString(L"Measuring"));
}

TEST_F(StatusBarTest, LayoutTwoShowsTheMessageBarOnceForTheSameText) {
    StartPanel();
    MakeBars();
    message_.SetLastRight(L"right");
    const int before = message_.repaint_count();
    show_status_message(L"Saving\nproject");
    EXPECT_TRUE(message_.IsWindowVisible());
    EXPECT_EQ(message_.message(), CString(L"Saving project"));
    EXPECT_EQ(message_.rows()[1].right, CString());
    const int once = message_.repaint_count();
    EXPECT_EQ(once, before + 2);  // the right text cleared, then the message
    show_status_message(L"Saving\nproject");
    EXPECT_EQ(message_.repaint_count(), once);
    run_until_idle();
    EXPECT_NE(host::ui::testing::find_text(host::ui::testing::texts(&message_), L"Saving project"), nullptr);
    hide_status_message();
    EXPECT_FALSE(message_.IsWindowVisible());
}

TEST_F(StatusBarTest, KindsReplaceEachOtherAndRowZeroDropsTheMessage) {
    StartPanel();
    MakeBars();
    bar_.SetItemText(L"L", 0, CMyStatusBar::kLeft);
    bar_.SetItemText(L"R", 0, CMyStatusBar::kRight);
    bar_.SetItemText(L"C", 0, CMyStatusBar::kCentre);
    EXPECT_EQ(bar_.rows()[0].left, CString());
    EXPECT_EQ(bar_.rows()[0].right, CString());
    bar_.SetItemText(L"L2", 0, CMyStatusBar::kLeft);
    EXPECT_EQ(bar_.rows()[0].centre, CString());
    CString wide;
    for (int i = 0; i < 80; ++i) wide += L"w";
    bar_.SetItemText(wide, 0, CMyStatusBar::kCentre);  // too wide for the centre: left
    EXPECT_EQ(bar_.rows()[0].left, wide);
    bar_.ShowMessage(L"msg");
    bar_.AppendItemText(L"!", 0, CMyStatusBar::kLeft);
    EXPECT_EQ(bar_.message(), CString());
    EXPECT_EQ(bar_.rows()[0].left, wide + L"!");
    const int n = bar_.repaint_count();
    bar_.SetItemText(L"x", 0, 7);  // unknown kind
    EXPECT_EQ(bar_.repaint_count(), n);
}

TEST_F(StatusBarTest, UpdateItemShortensPathSegmentsThenTheEnd) {
    StartSoftKeys();
    CFont* font = key_theme::status_row_font();
    const CString path = L"plant/line2/pump/meas";
    auto width = [&](const CString& t) { return static_cast<int>(measure_text_with_font(font, t).cx); };
    CString s = path;
    shorten_status_text(s, CString(), width(L".../line2/pump/meas"), font);
    EXPECT_EQ(s, CString(L".../line2/pump/meas"));
    s = path;
    shorten_status_text(s, CString(), width(L".../.../pump/meas"), font);
    EXPECT_EQ(s, CString(L".../.../pump/meas"));
    s = path;
    shorten_status_text(s, CString(), 1, font);
    EXPECT_GE(s.GetLength(), 4);  // cut three at a time, never from fewer than 7
    s = L"abcdef";
    shorten_status_text(s, CString(), 1, font);
    EXPECT_EQ(s, CString(L"abcdef"));

    MakeBars();
    bar_.UpdateItem(path, 1, CMyStatusBar::kLeft);
    const int n = bar_.repaint_count();
    bar_.UpdateItem(path, 1, CMyStatusBar::kLeft);
    EXPECT_EQ(bar_.repaint_count(), n);
    EXPECT_EQ(bar_.rows()[1].left, path);
}

}  // namespace
