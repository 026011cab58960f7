#include "gui/framework/notify_wnd.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "gui/framework/instrument_dialogs.h"
#include "gui/framework/ui_theme_test_util.h"
#include "host/ui/messages.h"
#include "services/jobs/progres_bar.h"

namespace {

namespace ht = host::ui::testing;

// Counts what reaches it: keys, clicks and everything else.
class Recorder : public CWnd {
public:
    int keys = 0, clicks = 0, others = 0;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_KEYDOWN || msg == WM_CHAR) ++keys;
        if (msg == WM_LBUTTONDOWN) ++clicks;
        if (msg == WM_APP + 7) ++others;
        return CWnd::WindowProc(msg, wp, lp);
    }
};

class NotifyWndTest : public ui_theme_testing::ThemedWindowTest<Recorder> {
protected:
    void SetUp() override {
        ThemedWindowTest::SetUp();
        PlaceMainWindow(0, 1280, 800, false, nullptr);
        ht::run_until_idle();
    }
    static CRect placed(const CWnd& w) {
        CRect r;
        w.GetWindowRect(&r);
        AfxGetMainWnd()->ScreenToClient(&r);
        return r;
    }
};

TEST_F(NotifyWndTest, ShortTextIsAFifthOfTheContentCentredAndLongTextTheWholeWidth) {
    const CRect area(theme::workArea);
    const int m = theme::textHeight;
    {
        CNotifyWnd w(L"Saving", false, false);
        const CRect r = placed(w);
        EXPECT_EQ(r.Width(), theme::workWidth / 5);
        EXPECT_EQ(r.Height(), 3 * m);
        EXPECT_EQ(r.left, area.left + area.Width() / 2 - r.Width() / 2);
        EXPECT_EQ(r.top, area.top + area.Height() / 2 - r.Height() / 2);
        EXPECT_FALSE(w.IsWindowEnabled());
        const auto t = ht::texts(&w);
        const auto* line = ht::find_text(t, L"Saving");
        ASSERT_NE(line, nullptr);
        EXPECT_GE(line->rect.top, m);
        EXPECT_LE(line->rect.bottom, 2 * m + 2);
    }
    CNotifyWnd corner(CString(L'W', 400), true, true);
    const CRect r = placed(corner);
    EXPECT_EQ(r.Width(), theme::workWidth);
    EXPECT_EQ(r.Height(), 4 * m);
    EXPECT_EQ(r.right, area.right);
    EXPECT_EQ(r.bottom, area.bottom);
    ASSERT_NE(corner.bar(), nullptr);
    CRect bar;
    corner.bar()->GetWindowRect(&bar);
    corner.ScreenToClient(&bar);
    EXPECT_EQ(bar, CRect(10, 2 * m + 5, r.Width() - 10, 2 * m + 5 + 3 * m / 4));
}

// A popup kept up over a live display goes to the free place nearest the middle; with none free,
// to the one that hides least; one larger than the area to its top left.
TEST(ClearPlace, NearestFreePlaceElseTheLeastCovered) {
    const CRect area(0, 0, 400, 300);
    const CSize size(100, 60);
    struct Case {
        const char* what;
        std::vector<CRect> avoid;
        CRect expected;
    };
    const Case cases[] = {
        {"nothing to avoid: the middle", {}, CRect(150, 120, 250, 180)},
        {"an avoided rect elsewhere changes nothing", {CRect(0, 0, 50, 50)}, CRect(150, 120, 250, 180)},
        // Two meter rows with a gap of just the popup's height between them.
        {"between two rows", {CRect(0, 0, 400, 110), CRect(0, 170, 400, 300)}, CRect(150, 110, 250, 170)},
        // A panel over the middle of the whole height: the nearer free side.
        {"beside a column", {CRect(120, 0, 290, 300)}, CRect(20, 120, 120, 180)},
        {"everything covered: the least", {CRect(0, 0, 400, 300), CRect(0, 0, 400, 240)}, CRect(150, 240, 250, 300)},
    };
    for (const Case& c : cases) {
        const CRect r = clear_place(size, area, c.avoid);
        EXPECT_EQ(r, c.expected) << c.what << ": " << r.left << ", " << r.top;
    }
    EXPECT_EQ(clear_place(CSize(500, 60), area, {}), CRect(0, 0, 500, 60));
}

TEST_F(NotifyWndTest, MoveClearOfLeavesTheAvoidedRectsFree) {
    const CRect area(theme::workArea);
    CNotifyWnd w(L"Buffering", false, true);
    const CRect centred = placed(w);
    const std::vector<CRect> avoid{CRect(area.left, centred.top - 5, area.right, centred.bottom + 5)};
    w.MoveClearOf(avoid);
    const CRect moved = placed(w);
    EXPECT_EQ(moved.Size(), centred.Size());
    CRect both;
    EXPECT_FALSE(both.IntersectRect(&moved, &avoid[0])) << moved.top;
    EXPECT_TRUE(area.PtInRect(moved.TopLeft()) && moved.right <= area.right && moved.bottom <= area.bottom);
}

TEST_F(NotifyWndTest, EqualTextsDoNotRepaintAndTheSubTextSitsAtTheBottom) {
    CNotifyWnd w(L"Power off", false, false);
    const int paints = w.paint_count();
    w.SetSubText(L"10 s");
    EXPECT_EQ(w.paint_count(), paints + 1);
    w.SetSubText(L"10 s");
    w.SetText(L"Power off");
    EXPECT_EQ(w.paint_count(), paints + 1);
    const auto t = ht::texts(&w);
    const auto* sub = ht::find_text(t, L"10 s");
    ASSERT_NE(sub, nullptr);
    CRect c;
    w.GetClientRect(&c);
    EXPECT_LE(sub->rect.bottom, c.bottom - 5);
    EXPECT_GT(sub->rect.bottom, c.bottom - 5 - theme::textHeight);
    w.SetProgress(40);  // no bar: nothing
}

TEST_F(NotifyWndTest, StepsShowOnePercentPerHundredthOfTheRange) {
    NotifyWndScope scope(L"Export", false, true, 0, 1000);
    ASSERT_NE(scope.popup(), nullptr);
    for (int i = 0; i < 9; ++i) scope.Step();
    EXPECT_EQ(scope.percent(), 0);
    scope.Step();
    EXPECT_EQ(scope.percent(), 1);
    EXPECT_EQ(scope.popup()->bar()->Text(), CString(L"1%"));
    for (int i = 10; i < 1000; ++i) scope.Step();
    EXPECT_EQ(scope.popup()->bar()->Text(), CString(L"100%"));
    scope.SetPercent(25);
    EXPECT_EQ(scope.popup()->bar()->Text(), CString(L"25%"));
    EXPECT_EQ(scope.percent(), 100);
}

TEST_F(NotifyWndTest, InputQueuedWhileBusyIsDroppedOtherMessagesAreHandled) {
    main_->SetFocus();
    {
        NotifyWndScope scope(L"Copying");
        EXPECT_FALSE(main_->IsWindowEnabled());
        ht::key('A');
        ht::click(main_.get(), POINT{300, 300});
        main_->PostMessage(WM_APP + 7);
    }
    EXPECT_TRUE(main_->IsWindowEnabled());
    ht::run_until_idle();
    EXPECT_EQ(main_->keys, 0);
    EXPECT_EQ(main_->clicks, 0);
    EXPECT_EQ(main_->others, 1);
}

TEST_F(NotifyWndTest, NestedEmptyEarlyClosedAndThrowingScopesRestoreTheWindow) {
    const size_t children = main_->children().size();
    {
        NotifyWndScope outer(L"");
        EXPECT_EQ(outer.popup(), nullptr);
        outer.Step();
        outer.SetPercent(3);  // no popup: nothing
        {
            NotifyWndScope inner(L"Inner");
        }
        EXPECT_FALSE(main_->IsWindowEnabled());
    }
    EXPECT_TRUE(main_->IsWindowEnabled());

    NotifyWndScope early(L"Saving");
    early.Close();
    EXPECT_TRUE(main_->IsWindowEnabled());
    EXPECT_EQ(early.popup(), nullptr);
    early.Close();
    EXPECT_TRUE(main_->IsWindowEnabled());

    EXPECT_THROW(
        {
            NotifyWndScope busy(L"Failing");
            throw std::runtime_error("disk");
        },
        std::runtime_error);
    EXPECT_TRUE(main_->IsWindowEnabled());
    EXPECT_EQ(main_->children().size(), children);
}

}  // namespace

namespace {

TEST_F(NotifyWndTest, TheInstrumentDialogsServeTheBusyPopup) {
    InstrumentDialogs dialogs;
    dialogs.ShowBusy(L"Closing project", 0, 100);
    EXPECT_FALSE(main_->IsWindowEnabled());
    EXPECT_NE(ht::find_text(ht::texts(main_->children().front()), L"Closing project"), nullptr);
    dialogs.HideBusy();
    EXPECT_TRUE(main_->IsWindowEnabled());
    dialogs.HideBusy();  // none left: nothing
}

}  // namespace

namespace {

TEST_F(NotifyWndTest, TheBarShowsItsFillOnScreen) {
    CNotifyWnd w(L"Saving project", false, true);
    w.SetProgress(50);
    ht::run_until_idle();
    CRect bar;
    w.bar()->GetWindowRect(&bar);
    w.ScreenToClient(&bar);
    const auto shot = ht::screenshot(&w);
    const CRect fill = w.bar()->FillRect();
    EXPECT_GT(fill.right, fill.left);
    EXPECT_EQ(shot.pixel(bar.left + 3, bar.top + bar.Height() / 2), theme::progress);
}

}  // namespace
