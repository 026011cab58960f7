#include "gui/framework/list_box.h"

#include <gtest/gtest.h>

#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "gui/framework/ui_theme_test_util.h"
#include "host/ui/testing.h"

namespace ht = host::ui::testing;

namespace {

class ListBoxTest : public ui_theme_testing::ThemedWindowTest<> {
protected:
    // Layout 0 is the instrument's small display, 2 a large one.
    void Place(int type) {
        if (type == 0)
            PlaceMainWindow(0, 800, 600, false, L"");
        else
            PlaceMainWindow(2, 1280, 800, false, L"");
    }
    CRect WindowRect(CWnd& w) {
        CRect r;
        w.GetWindowRect(&r);
        main_->ScreenToClient(&r);
        return r;
    }
};

TEST_F(ListBoxTest, SmallDisplayLabelsGetAColonOnlyBesideAValue) {
    Place(0);
    ASSERT_LT(theme::displayType, 2);
    MyListBox list;
    list.Create(0, 400, 0, 300, 0, 400, 0, 300, main_.get(), nullptr, 5);
    list.AddRow(L"Gain", L"10 dB", 1, nullptr, nullptr, 0, L"", L"", 0, true, L"", L"", {});
    list.AddRow(L"Reset", L"", 2, nullptr, nullptr, 0, L"", L"", 0, true, L"", L"", {});
    EXPECT_EQ(list.Row(0)->displayLabel, CString(L"Gain:"));
    EXPECT_EQ(list.Row(1)->displayLabel, CString(L"Reset"));
    list.Select(0, false);
    ht::run_until_idle();
    const auto recs = ht::texts(&list);
    const auto* value = ht::find_text(recs, L"10 dB");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->color, theme::listFocusedText[0]);
    // Right-aligned on the small display, after the label.
    EXPECT_GE(value->rect.right, list.CellRect(0).right - theme::cellPadding - 2);
    EXPECT_GT(value->rect.left, ht::find_text(recs, L"Gain:")->rect.right);
}

TEST_F(ListBoxTest, LongLabelsWrapAndTheRowGrows) {
    Place(2);
    MyListBox list;
    list.Create(0, 200, 0, 600, 0, 200, 0, 600, main_.get(), nullptr, 5);
    list.AddRow(L"A rather long label_that must break into lines", L"1", 1, nullptr, nullptr, 0, L"", L"", 0, true,
                L"", L"", {});
    list.AddItem(L"Short", 2);
    EXPECT_TRUE(list.Row(0)->multiLine);
    EXPECT_GT(list.Row(0)->preferredHeight, theme::rowHeight);
    EXPECT_GT(list.CellRect(0).Height(), list.CellRect(1).Height());
}

TEST_F(ListBoxTest, LargeDisplayAlignsColumnsAndTakesTheFullHeight) {
    Place(2);
    MyListBox list;
    list.Create(100, 900, 50, 650, 100, 900, 50, 650, main_.get(), nullptr, 5);
    list.AddRow(L"A", L"1", 1, nullptr, nullptr, 0, L"", L"", 0, true, L"", L"", {});
    list.AddRow(L"Bee", L"22", 2, nullptr, nullptr, 0, L"", L"", 0, true, L"", L"", {});
    list.FitWindow(false);
    EXPECT_EQ(list.Style().labelColumnWidth, 200);  // a quarter of the bounds' width
    const CRect r = WindowRect(list);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.Height(), 600);
    EXPECT_EQ(r.left, 100);
    ht::run_until_idle();
    const auto recs = ht::texts(&list);
    ASSERT_NE(ht::find_text(recs, L"1"), nullptr);
    EXPECT_EQ(ht::find_text(recs, L"1")->rect.left, ht::find_text(recs, L"22")->rect.left);
}

TEST_F(ListBoxTest, AListThatStandsAloneFillsItsBoundsOnTheLargeDisplayOnly) {
    for (int type : {2, 0}) {
        SCOPED_TRACE(type);
        Place(type);
        MyListBox list;
        list.Create(100, 700, 50, 550, 100, 700, 50, 550, main_.get(), nullptr, 5);
        list.fillBoundsWidth = true;
        list.AddRow(L"Pump", L"", 1, nullptr, nullptr, 0, L"", L"", 0, true, L"L2", L"", {});
        list.FitWindow(false);
        const CRect r = WindowRect(list);
        EXPECT_EQ(r.left, 100);
        if (type == 2) {
            EXPECT_EQ(r.right, 700);
            EXPECT_GE(list.CellRect(0).right, 600 - theme::scrollBarWidth);  // the selection bar spans it too
        } else {
            EXPECT_LT(r.right, 700);  // the small display keeps the list beside what it covers
        }
    }
}

TEST_F(ListBoxTest, ARightHandTextStaysWholeInsideTheRowOnTheLargeDisplay) {
    Place(2);
    MyListBox list;
    list.Create(100, 1100, 50, 650, 100, 1100, 50, 650, main_.get(), nullptr, 5);
    list.AddRow(L"Operating Speed [RPM]", L"1500", 1, nullptr, nullptr, 0, L"", L"", 0, true, L"", L"", {});
    const wchar_t* right = L"Perm. Unbalance: 1.91 g\u00b7mm";
    list.AddRow(L"Quality Grade", L"G 2.5", 2, nullptr, nullptr, 0, L"", L"", 0, true, right, L"", {});
    list.FitWindow(false);
    ht::run_until_idle();
    CRect client;
    list.GetClientRect(&client);
    const auto recs = ht::texts(&list);
    const auto* text = ht::find_text(recs, right);
    ASSERT_NE(text, nullptr);
    // Inside its row, off the row's edge, and the row inside the window.
    EXPECT_LT(text->rect.right, list.CellRect(1).right);
    EXPECT_LE(list.CellRect(1).right, client.right);
    const auto* value = ht::find_text(recs, L"G 2.5");
    ASSERT_NE(value, nullptr);
    EXPECT_LT(value->rect.right, text->rect.left);
    // On the row's middle as its label and the right-hand text (at the row's top it stood above
    // both, as if a note were under it).
    const auto* label = ht::find_text(recs, L"Quality Grade");
    ASSERT_NE(label, nullptr);
    const auto middle = [](const CRect& r) { return (r.top + r.bottom) / 2; };
    EXPECT_NEAR(middle(value->rect), middle(label->rect), 2);
    EXPECT_NEAR(middle(value->rect), middle(text->rect), 2);
}

// On the small display the value stands right-aligned before the right-hand text, a gap between
// them (flush, the two read as one text).
TEST_F(ListBoxTest, AValueKeepsClearOfTheRightHandTextOnTheSmallDisplay) {
    Place(0);
    MyListBox list;
    list.Create(100, 500, 50, 550, 100, 500, 50, 550, main_.get(), nullptr, 5);
    list.AddRow(L"Resolution", L"speed / 4", 1, nullptr, nullptr, 0, L"", L"", 0, true, L"t = 4 revs", L"", {});
    list.FitWindow(false);
    ht::run_until_idle();
    const auto recs = ht::texts(&list);
    const auto* value = ht::find_text(recs, L"speed / 4");
    const auto* right = ht::find_text(recs, L"t = 4 revs");
    ASSERT_TRUE(value && right);
    EXPECT_LT(value->rect.right, right->rect.left);
    EXPECT_LE(right->rect.right, list.CellRect(0).right);
}

// A row's note without a value (the project list's set marker) in its right-hand corner, beside
// a value under it on a large display.
void ExpectNotesPlaced(CWnd* parent, bool large) {
    MyListBox list;
    list.Create(100, 1100, 50, 550, 100, 1100, 50, 550, parent, nullptr, 5);
    list.AddRow(L"Fan", L"", 1, nullptr, nullptr, 0, L"", L"S", 0, true, L"", L"", {});
    list.AddRow(L"Gain", L"10", 2, nullptr, nullptr, 0, L"", L"dB", 0, true, L"", L"", {});
    list.FitWindow(false);
    ht::run_until_idle();
    const auto recs = ht::texts(&list);
    const auto* note = ht::find_text(recs, L"S");
    ASSERT_NE(note, nullptr);
    const CRect row = list.CellRect(0);
    EXPECT_GT(note->rect.left, row.left + row.Width() * 3 / 4) << "the note mid-row";
    EXPECT_LE(note->rect.right, row.right);
    const auto* value = ht::find_text(recs, L"10");
    const auto* unit = ht::find_text(recs, L"dB");
    ASSERT_TRUE(value && unit);
    if (large) EXPECT_EQ(unit->rect.left, value->rect.left);
}

TEST_F(ListBoxTest, ANoteWithoutAValueStandsInTheRowsRightCornerOnTheSmallDisplay) {
    Place(0);
    ExpectNotesPlaced(main_.get(), false);
}

TEST_F(ListBoxTest, ANoteWithoutAValueStandsInTheRowsRightCornerOnTheLargeDisplay) {
    Place(2);
    ExpectNotesPlaced(main_.get(), true);
}

TEST_F(ListBoxTest, FixedLabelWidthHidesTheSuffix) {
    Place(2);
    MyListBox list;
    list.SetFixedLabelWidth(150);
    list.Create(0, 600, 0, 400, 0, 600, 0, 400, main_.get(), nullptr, 5);
    list.AddRow(L"Label", L"v", 1, nullptr, nullptr, 0, L"", L"", 0, true, L"", L" (suffix)", {});
    EXPECT_EQ(list.Row(0)->displayLabel, CString(L"Label"));
    EXPECT_EQ(list.Row(0)->valueWidth, 0);
    EXPECT_EQ(list.Style().labelColumnWidth, 150);
    EXPECT_EQ(list.Style().valueColumnWidth, 0);
}

TEST_F(ListBoxTest, PopupOpensUpwardWhenBelowHasNoRoom) {
    Place(0);
    MyListBox list;
    list.Create(0, 800, 0, 500, 10, 300, 450, 400, main_.get(), nullptr, 5);
    for (int i = 0; i < 3; ++i) list.AddItem(CString(L"item ") + std::to_wstring(i).c_str(), static_cast<unsigned>(i + 1));
    list.FitWindow(true);
    const CRect r = WindowRect(list);
    EXPECT_EQ(r.bottom, 400);  // ends at the alternative y anchor
    EXPECT_EQ(r.left, 10);
    // Taller than the bounds: the full bound height from the top, and it scrolls.
    for (int i = 0; i < 40; ++i) list.AddItem(L"more", 100);
    list.FitWindow(true);
    const CRect tall = WindowRect(list);
    EXPECT_EQ(tall.top, 0);
    EXPECT_EQ(tall.Height(), 500);
    EXPECT_GT(list.ContentHeight(), list.PageHeight());
}

TEST_F(ListBoxTest, RowDataTagAndRightText) {
    Place(2);
    MyListBox list;
    list.Create(0, 600, 0, 400, 0, 600, 0, 400, main_.get(), nullptr, 5);
    int target = 0;
    const unsigned char bytes[4] = {1, 2, 3, 4};
    list.AddRow(L"Row", L"val", 9, &target, bytes, 4, L"", L"", 0, true, L"", L"", {7, 8});
    list.Select(0, false);
    EXPECT_EQ(list.GetSelectedTarget(), &target);
    EXPECT_EQ(list.GetSelectedDataLength(), 4);
    EXPECT_EQ(list.GetSelectedTag(), (MyListBoxTag{7, 8}));
    EXPECT_EQ(list.GetRowTag(5), MyListBoxTag{});
    unsigned char small[2] = {0, 0};
    list.CopySelectedData(small, sizeof small);
    EXPECT_EQ(small[0], 0);
    unsigned char big[4] = {};
    list.CopySelectedData(big, sizeof big);
    EXPECT_EQ(big[3], 4);
    list.SetRowRightText(L"nobody", L"x");
    EXPECT_TRUE(list.Row(0)->rightText.IsEmpty());
    list.SetRowRightText(L"Row", L"ok");
    ht::run_until_idle();
    EXPECT_NE(ht::find_text(ht::texts(&list), L"ok"), nullptr);
}

TEST_F(ListBoxTest, FollowsTheRightEdgeOfAnotherList) {
    Place(2);
    MyListBox left, right;
    left.Create(0, 1000, 0, 600, 0, 1000, 0, 600, main_.get(), nullptr, 5);
    left.AddItem(L"first", 1);
    left.FitWindow(false);
    right.Create(0, 1000, 0, 600, 0, 1000, 0, 600, main_.get(), nullptr, 6);
    right.AddItem(L"second", 1);
    right.FollowRightEdge(left);
    left.SetWindowPos(nullptr, 20, 0, 300, 600, SWP_NOZORDER);
    EXPECT_EQ(WindowRect(right).left, 320);
}

}  // namespace

namespace {

// Beside an anchor with a little less room than its full width, a list of plain items
// gives up the spare room kept for a bold label and stays clear of what it stands
// beside; when its texts need more, it moves onto the alternative anchor as before.
TEST_F(ListBoxTest, AListNarrowsToStayBesideItsAnchorWhenItsTextsStillFit) {
    Place(0);
    const wchar_t* text = L"amplitude spectral density";
    MyListBox probe;
    probe.Create(0, 800, 0, 600, 0, 800, 0, 600, main_.get(), nullptr, 5);
    probe.AddItem(text, 1);
    probe.FitWindow(false);
    const int full = WindowRect(probe).Width();
    const int needed = theme::textMargin + theme::cellPadding + measure_text_with_font(theme::listFont, text).cx +
                       theme::scrollBarWidth + 2;
    ASSERT_GT(full, needed + 4) << "no spare room to give up";
    probe.DestroyWindow();

    for (const int room : {full - 4, 40}) {
        SCOPED_TRACE(room);
        MyListBox list;
        const int anchor = 700 - room;
        list.Create(0, 700, 0, 600, anchor, 700, 0, 600, main_.get(), nullptr, 6);
        list.AddItem(text, 1);
        list.AddItem(L"power spectrum", 2);
        list.FitWindow(false);
        const CRect r = WindowRect(list);
        if (room == 40) {
            EXPECT_EQ(r.right, 700);
            EXPECT_EQ(r.Width(), full);
            continue;
        }
        EXPECT_EQ(r.left, anchor);
        EXPECT_EQ(r.right, 700);
        EXPECT_GE(r.Width(), needed);
    }
}

}  // namespace
