#include "gui/framework/cell_box.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "gui/framework/ui_theme.h"
#include "gui/framework/ui_theme_test_util.h"
#include "host/ui/testing.h"
#include "platform/localisation/text_sections.h"

namespace ht = host::ui::testing;

namespace {

// An owner that keeps the application messages it receives.
class Recorder : public CWnd {
public:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg >= WM_APP) got.push_back({msg, wp, lp});
        return CWnd::WindowProc(msg, wp, lp);
    }
    struct Msg {
        UINT msg;
        WPARAM wp;
        LPARAM lp;
    };
    std::vector<Msg> got;
    std::vector<WPARAM> codes(UINT msg) const {
        std::vector<WPARAM> out;
        for (const auto& m : got)
            if (m.msg == msg) out.push_back(m.wp);
        return out;
    }
};

class CellBoxTest : public ui_theme_testing::ThemedWindowTest<Recorder> {
protected:
    void SetUp() override {
        ThemedWindowTest::SetUp();
        PlaceMainWindow(2, 1280, 800, false, L"");
    }
    void Create(MyCellBox& box, int height = 300) {
        ASSERT_TRUE(box.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 410, 10 + height), main_.get(), 77));
        ht::run_until_idle();
        main_->got.clear();
    }
    void Fill(MyCellBox& box, int n) {
        for (int i = 0; i < n; ++i) box.AppendCell(new MyTextCell(CString(L"row ") + std::to_wstring(i).c_str(), i + 1, true));
    }
    void Press(UINT vk) {
        ht::key(vk);
        ht::run_until_idle();
    }
};

TEST_F(CellBoxTest, EmptyBoxShowsEmptyAndPostsOnlyEscapeAndLeft) {
    MyCellBox box;
    Create(box);
    EXPECT_NE(ht::find_text(ht::texts(&box), k2210::common_texts().Empty.GetString()), nullptr);
    Press(VK_RETURN);
    Press(VK_RIGHT);
    EXPECT_TRUE(main_->got.empty());
    Press(VK_LEFT);
    Press(VK_ESCAPE);
    EXPECT_EQ(main_->codes(cellbox::kMessage), (std::vector<WPARAM>{cellbox::kLeft, cellbox::kEscape}));
    EXPECT_EQ(main_->got[0].lp, 77);
}

TEST_F(CellBoxTest, OneColumnListPostsLeftRightAndWrapsOverHeaders) {
    MyCellBox box;
    box.AppendCell(new MyHeaderCell(L"Header"));
    Fill(box, 3);
    Create(box);
    box.SelectFirstSelectable();
    EXPECT_EQ(box.GetSelectedIndex(), 1);
    ht::run_until_idle();
    main_->got.clear();
    Press(VK_LEFT);
    Press(VK_RIGHT);
    EXPECT_EQ(main_->codes(cellbox::kMessage), (std::vector<WPARAM>{cellbox::kLeft, cellbox::kRight}));
    EXPECT_EQ(box.GetSelectedIndex(), 1);
    Press(VK_DOWN);
    Press(VK_DOWN);
    EXPECT_EQ(box.GetSelectedIndex(), 3);
    Press(VK_DOWN);  // the last row wraps past the header
    EXPECT_EQ(box.GetSelectedIndex(), 1);
    Press(VK_UP);
    EXPECT_EQ(box.GetSelectedIndex(), 3);
    // The selected row is drawn in the focused colour, the header in the plain one.
    const auto recs = ht::texts(&box);
    ASSERT_NE(ht::find_text(recs, L"row 2"), nullptr);
    EXPECT_EQ(ht::find_text(recs, L"row 2")->color, theme::listFocusedText[0]);
    EXPECT_EQ(ht::find_text(recs, L"row 0")->color, theme::listText[0]);
    EXPECT_EQ(ht::find_text(recs, L"Header")->color, theme::listText[0]);
}

TEST_F(CellBoxTest, GridDownSkipsTheSpanningHeader) {
    MyCellBox box;
    box.AppendCell(new MyHeaderCell(L"Head"), 3, 1);
    for (int c = 0; c < 3; ++c) {
        box.SetNextPosition(c, 1);
        box.AppendCell(new MyTextCell(CString(L"c") + std::to_wstring(c).c_str(), static_cast<unsigned>(c + 1), true));
    }
    Create(box);
    ASSERT_EQ(box.ColumnCount(), 3);
    ASSERT_EQ(box.RowCount(), 2);
    ASSERT_TRUE(box.Select(3, false));  // column 2 of row 1
    Press(VK_DOWN);
    EXPECT_EQ(box.GetSelectedIndex(), 1);  // column 0 of row 1
    Press(VK_RIGHT);
    EXPECT_EQ(box.GetSelectedIndex(), 2);
    Press(VK_LEFT);
    Press(VK_LEFT);  // from column 0 to the last column of the previous row: the header, skipped
    EXPECT_EQ(box.GetSelectedIndex(), 3);
}

TEST_F(CellBoxTest, SelectionNotificationsAndEscapeClearsMarksFirst) {
    MyCellBox box;
    Fill(box, 4);
    Create(box);
    EXPECT_TRUE(box.Select(2, true));
    EXPECT_TRUE(box.Select(2, true));  // already selected: no second notification
    box.DisableCell(3);
    EXPECT_FALSE(box.Select(3, true));
    EXPECT_EQ(box.GetSelectedIndex(), 2);
    ht::run_until_idle();
    EXPECT_EQ(main_->codes(cellbox::kMessage), (std::vector<WPARAM>{cellbox::kSelectionChanged}));
    main_->got.clear();
    box.GetCell(0)->checked = true;
    Press(VK_ESCAPE);
    EXPECT_TRUE(main_->got.empty());
    EXPECT_FALSE(box.HasCheckedCells());
    Press(VK_ESCAPE);
    Press(VK_RETURN);
    EXPECT_EQ(main_->codes(cellbox::kMessage), (std::vector<WPARAM>{cellbox::kEscape, cellbox::kEnter}));
}

TEST_F(CellBoxTest, PanelMessagePostsSelectionChangeOnTheListMessage) {
    MyCellBox box;
    box.notifyMessage = cellbox::kPanelMessage;
    Fill(box, 3);
    Create(box);
    box.Select(1, false);
    Press(VK_RETURN);
    EXPECT_EQ(main_->codes(cellbox::kMessage), (std::vector<WPARAM>{cellbox::kSelectionChanged}));
    EXPECT_EQ(main_->codes(cellbox::kPanelMessage), (std::vector<WPARAM>{cellbox::kEnter}));
}

TEST_F(CellBoxTest, OwnerApartFromParentGetsTheNotifications) {
    Recorder other;
    other.Create(nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    MyCellBox box;
    box.SetOwner(&other);
    Fill(box, 2);
    Create(box);
    Press(VK_ESCAPE);
    EXPECT_TRUE(main_->got.empty());
    EXPECT_EQ(other.codes(cellbox::kMessage), (std::vector<WPARAM>{cellbox::kEscape}));
}

TEST_F(CellBoxTest, RemovingTheSelectedLastCellSelectsTheNewLast) {
    MyCellBox box;
    Fill(box, 3);
    Create(box);
    box.Select(2, false);
    box.RemoveCell(2);
    EXPECT_EQ(box.GetSelectedIndex(), 1);
    EXPECT_EQ(box.GetSelectedText(), CString(L"row 1"));
}

TEST_F(CellBoxTest, QueriesAndTextSelection) {
    MyCellBox box;
    box.AppendCell(new MyTextCell(L"Alpha", 5, true));
    box.AppendCell(new MyTextCell(L"beta", 6, true));
    box.AppendCell(new MyTextCell(L"Gamma", 7, true));
    EXPECT_TRUE(box.IsSortedByText());
    EXPECT_TRUE(box.SelectByPrefix(L"BE"));
    EXPECT_EQ(box.GetSelectedId(), 6u);
    EXPECT_FALSE(box.SelectByPrefix(L"Gammas"));
    box.SelectByText(L"nothing");
    EXPECT_EQ(box.GetSelectedIndex(), 0);
    box.SelectByTextOrLast(L"nothing");
    EXPECT_EQ(box.GetSelectedIndex(), 2);
    EXPECT_EQ(box.GetCellId(99), 0u);
    EXPECT_EQ(box.IndexOfText(L"beta"), 1);
    EXPECT_TRUE(box.IsLastCellId(7));
    std::vector<unsigned> ids;
    int first = 0;
    box.GetCheckedIds(ids, first);
    EXPECT_EQ(ids, (std::vector<unsigned>{7}));
    EXPECT_EQ(first, 2);
    box.GetCell(0)->checked = box.GetCell(1)->checked = true;
    box.GetCheckedIds(ids, first);
    EXPECT_EQ(ids, (std::vector<unsigned>{5, 6}));
    EXPECT_EQ(first, 0);
    box.AppendCell(new MyTextCell(L"gamma", 8, true));
    EXPECT_FALSE(box.IsSortedByText());  // equal neighbours count as unsorted
    EXPECT_EQ(box.NextSelectableIndex(3), 0);
    EXPECT_EQ(box.PrevSelectableIndex(0), 3);
}

TEST_F(CellBoxTest, MoveModeMovesTheTextsAndHandsTheOrderOver) {
    std::vector<CString> order;
    {
        MyCellBox box;
        box.SetReorderStore(&order);
        Fill(box, 3);
        Create(box);
        box.Select(0, false);
        box.SetMoveMode(true);
        const CRect firstPlace = box.CellRect(0);
        Press(VK_DOWN);
        EXPECT_EQ(box.GetSelectedIndex(), 1);
        EXPECT_EQ(box.GetCellText(1), CString(L"row 0"));
        EXPECT_EQ(box.CellRect(0), firstPlace);
        Press(VK_UP);
        Press(VK_UP);  // the first wraps to the last
        EXPECT_EQ(box.GetSelectedIndex(), 2);
        box.DestroyWindow();
    }
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], CString(L"row 2"));
    EXPECT_EQ(order[1], CString(L"row 1"));
    EXPECT_EQ(order[2], CString(L"row 0"));
}

TEST_F(CellBoxTest, ShortDragActivatesLongDragScrolls) {
    MyCellBox box;
    box.activateOnDoubleClickOnly = false;
    Fill(box, 40);
    Create(box, 200);
    ASSERT_GT(box.ContentHeight(), 200);
    ht::mouse_down(&box, CPoint(100, 100));
    ht::mouse_move(&box, CPoint(100, 90), MK_LBUTTON);
    ht::mouse_up(&box, CPoint(100, 90));
    ht::run_until_idle();
    EXPECT_EQ(box.ScrollPosition(), 0);
    EXPECT_EQ(main_->codes(cellbox::kMessage).back(), cellbox::kEnter);
    main_->got.clear();
    ht::mouse_down(&box, CPoint(100, 150));
    ht::mouse_move(&box, CPoint(100, 100), MK_LBUTTON);
    ht::mouse_up(&box, CPoint(100, 100));
    ht::run_until_idle();
    EXPECT_EQ(box.ScrollPosition(), 40);
    EXPECT_TRUE(main_->codes(cellbox::kMessage).empty() ||
                main_->codes(cellbox::kMessage).back() != cellbox::kEnter);
}

// A tap or a double tap on a row that is off (a menu item not available now) runs nothing: not
// that row, and not the row selected before it.
TEST_F(CellBoxTest, ATapOnARowThatIsOffRunsNothing) {
    for (const bool doubleOnly : {true, false}) {
        MyCellBox box;
        box.activateOnDoubleClickOnly = doubleOnly;
        box.AppendCell(new MyTextCell(L"on", 1, true));
        box.AppendCell(new MyTextCell(L"off", 2, false));
        Create(box);
        box.Select(0, false);
        const CPoint off = box.CellRect(1).CenterPoint();
        ht::double_click(&box, off);
        ht::run_until_idle();
        if (!doubleOnly) {
            ht::mouse_down(&box, off);
            ht::mouse_up(&box, off);
            ht::run_until_idle();
        }
        for (WPARAM code : main_->codes(cellbox::kMessage)) EXPECT_NE(code, cellbox::kEnter) << doubleOnly;
        EXPECT_EQ(box.GetSelectedIndex(), 0) << doubleOnly;
        // The row that is on still runs by its double tap.
        ht::double_click(&box, box.CellRect(0).CenterPoint());
        ht::run_until_idle();
        ASSERT_FALSE(main_->codes(cellbox::kMessage).empty());
        EXPECT_EQ(main_->codes(cellbox::kMessage).back(), cellbox::kEnter) << doubleOnly;
        box.DestroyWindow();
        main_->got.clear();
    }
}

TEST_F(CellBoxTest, RandomDragsAndWheelsKeepTheScrollInRange) {
    MyCellBox box;
    Fill(box, 30);
    Create(box, 200);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> y(-300, 500), what(0, 2);
    for (int i = 0; i < 200; ++i) {
        if (what(rng) == 0) {
            ht::wheel(&box, CPoint(50, 50), what(rng) == 0 ? WHEEL_DELTA : -WHEEL_DELTA);
        } else {
            ht::mouse_down(&box, CPoint(50, 100));
            ht::mouse_move(&box, CPoint(50, y(rng)), MK_LBUTTON);
            ht::mouse_up(&box, CPoint(50, y(rng)));
        }
        ht::run_until_idle();
        ASSERT_GE(box.ScrollPosition(), 0);
        ASSERT_LE(box.ScrollPosition(), box.ContentHeight() - box.PageHeight());
    }
}

// A scroll moves the content's pixels and drawings and paints only the rows that come into
// view; every row's text stays where its cell now is.
TEST_F(CellBoxTest, AScrollPaintsOnlyTheRowsThatComeIntoView) {
    struct Box : MyCellBox {
        std::vector<CRect> painted;
        void OnPaint() override {
            CRect r;
            GetUpdateRect(&r);
            painted.push_back(r);
            MyCellBox::OnPaint();
        }
    } box;
    Fill(box, 30);
    Create(box, 200);
    box.painted.clear();
    ht::wheel(&box, CPoint(50, 50), -WHEEL_DELTA);
    ht::run_until_idle();
    const int step = box.ScrollPosition();
    ASSERT_GT(step, 0);
    ASSERT_FALSE(box.painted.empty());
    CRect content;
    box.GetContentRect(content);
    // The strip that came in, and above it the row that had been left out as a sliver.
    const int row = box.CellBottom(0) - box.CellTop(0);
    for (const CRect& r : box.painted) EXPECT_GE(r.top, content.bottom - step - row - 1) << r.top;
    const auto recs = ht::drawing(&box);
    for (int i = 0; i < box.GetCount(); ++i) {
        if (box.CellTop(i) < 0 || box.CellBottom(i) > box.PageHeight()) continue;
        const std::wstring text = L"row " + std::to_wstring(i);
        int found = 0;
        for (const auto& r : recs)
            if (r.kind == host::ui::DrawRecord::Text && r.text == text) {
                ++found;
                EXPECT_GE(r.rect.top, box.CellTop(i)) << text;
                EXPECT_LE(r.rect.bottom, box.CellBottom(i)) << text;
            }
        EXPECT_EQ(found, 1) << text;
    }
}

// A row the bottom edge cuts to less than half its height is not drawn (a sliver says nothing);
// scrolled in, it is drawn whole, and the row that becomes a sliver at the top is cleared.
TEST_F(CellBoxTest, ARowCutToASliverIsLeftOutUntilItScrollsIn) {
    MyCellBox box;
    Fill(box, 30);
    Create(box, 100);
    const int row = box.CellBottom(0) - box.CellTop(0);
    ASSERT_GT(row, 8);
    box.DestroyWindow();
    MyCellBox cut;
    Fill(cut, 30);
    const int rows = 3;
    Create(cut, rows * row + row / 4);  // the fourth row shows a quarter of itself
    auto drawn = [&](int i) {
        const std::wstring text = L"row " + std::to_wstring(i);
        for (const auto& r : ht::drawing(&cut))
            if (r.kind == host::ui::DrawRecord::Text && r.text == text) return true;
        return false;
    };
    for (int i = 0; i < rows; ++i) EXPECT_TRUE(drawn(i)) << i;
    EXPECT_FALSE(drawn(rows));
    ht::wheel(&cut, CPoint(50, 20), -WHEEL_DELTA);
    ht::run_until_idle();
    ASSERT_GT(cut.ScrollPosition(), 0);
    CRect client;
    cut.GetClientRect(&client);
    for (int i = 0; i < cut.GetCount(); ++i) {
        const int top = std::max(cut.CellTop(i), static_cast<int>(client.top));
        const int bottom = std::min(cut.CellBottom(i), static_cast<int>(client.bottom));
        if (bottom <= top) continue;
        if ((bottom - top) * 2 < row) EXPECT_FALSE(drawn(i)) << i << " shows " << bottom - top << " of " << row;
        if (bottom - top == row) EXPECT_TRUE(drawn(i)) << i;
    }
}

// The box tells its position listeners of every new place and size.
TEST_F(CellBoxTest, PositionListenersHearOfEveryMoveAndSize) {
    MyCellBox box;
    Fill(box, 3);
    Create(box, 200);
    int heard = 0;
    box.AddPositionListener([&](MyCellBox&) { ++heard; });
    box.MoveWindow(20, 20, 400, 200);
    EXPECT_EQ(heard, 1);
    box.MoveWindow(20, 20, 300, 150);
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(box.PageHeight(), 150);
}

TEST_F(CellBoxTest, DownScrollsTheSelectionIntoViewAndTheBarFollows) {
    MyCellBox box;
    Fill(box, 30);
    Create(box, 200);
    box.Select(0, false);
    for (int i = 0; i < 12; ++i) Press(VK_DOWN);
    EXPECT_EQ(box.GetSelectedIndex(), 12);
    EXPECT_EQ(box.CellBottom(12), box.PageHeight());
    ht::run_until_idle();
    const auto recs = ht::drawing(&box);
    bool thumb = false;
    for (const auto& r : recs)
        if (r.kind == host::ui::DrawRecord::Fill && r.rect.left == 0 && r.rect.right == theme::scrollBarWidth &&
            r.fill == theme::listHighlight[0])
            thumb = true;
    EXPECT_TRUE(thumb);
    Press(VK_NEXT);
    EXPECT_GT(box.GetSelectedIndex(), 12);
    EXPECT_EQ(box.CellTop(box.GetSelectedIndex()), 0);
}

}  // namespace
