#include "gui/dialogs/dlg_find.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/dialogs/find_dialog_test_util.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/list_box.h"
#include "host/ui/testing.h"

namespace ht = host::ui::testing;
using find_dialog_testing::Steps;

namespace {

// The rows Abc, ab, xab; the search starts at the first.
class ThreeRows : public DlgFind {
protected:
    void FillList() override {
        list.AddItem(L"Abc", 0);
        list.AddItem(L"ab", 1);
        list.AddItem(L"xab", 2);
    }
    void SelectCurrent() override { list.Select(0, true); }
};

class DlgFindTest : public instrument_keys_testing::KeysTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        if (GetParam())
            Start(2, 1280, 800, true);
        else
            Start(0, 1280, 800, false);
    }
    void Type(DlgFind& d, const wchar_t* text) {
        d.edit.SetWindowText(text);
        ht::run_until_idle();
    }
};

TEST_P(DlgFindTest, TypingSelectsTheFirstRowThatBeginsWithTheTextIgnoringCase) {
    ThreeRows dlg;
    int afterAb = -1, afterAbcd = -1, afterX = -1, afterDown = -1;
    bool labelAfterAb = true, labelAfterAbcd = false, labelAfterDown = true;
    CString textAfterDown = L"?";
    bool drawnLabel = false;
    Steps steps({[&] {
                     Type(dlg, L"ab");
                     afterAb = dlg.list.GetSelectedIndex();
                     labelAfterAb = dlg.notFoundLabel.shown();
                 },
                 [&] {
                     Type(dlg, L"abcd");
                     afterAbcd = dlg.list.GetSelectedIndex();
                     labelAfterAbcd = dlg.notFoundLabel.shown();
                     drawnLabel = ht::find_text(ht::texts(&dlg.notFoundLabel), L"Entered item does not exist") != nullptr;
                 },
                 [&] { ht::key(VK_RETURN); },  // not found: the box, the dialog stays
                 [&] {
                     // With the soft keys Up and Down are the edit's (backspace, delete); the key
                     // panel's browse the list.
                     if (GetParam()) ht::key(VK_DOWN);
                     else dlg.edit.SetWindowText(CString());
                     ht::run_until_idle();
                     dlg.edit.GetWindowText(textAfterDown);
                     afterDown = dlg.list.GetSelectedIndex();
                     labelAfterDown = dlg.notFoundLabel.shown();
                 },
                 [&] {
                     Type(dlg, L"X");
                     afterX = dlg.list.GetSelectedIndex();
                 },
                 [&] { ht::key(VK_RETURN); }});
    EXPECT_EQ(dlg.RunModal(), 1);
    EXPECT_TRUE(steps.Finished());
    EXPECT_EQ(afterAb, 0);  // "Abc": the first whose beginning matches
    EXPECT_FALSE(labelAfterAb);
    EXPECT_EQ(afterAbcd, 0);  // kept
    EXPECT_TRUE(labelAfterAbcd);
    EXPECT_TRUE(drawnLabel);
    EXPECT_EQ(steps.boxes, (std::vector<CString>{L"Entered item does not exist|"}));
    EXPECT_EQ(textAfterDown, CString());
    EXPECT_FALSE(labelAfterDown);
    EXPECT_EQ(afterX, 2);
    if (GetParam()) {
        EXPECT_EQ(afterDown, 1);
    }
    EXPECT_EQ(dlg.result, CString(L"xab"));
}

TEST_P(DlgFindTest, EscapeCancelsAndFindFromSelectSearchesAnotherListsRows) {
    MyListBox source;
    CWnd* main = AfxGetMainWnd();
    source.Create(0, 400, 0, 400, 0, 400, 0, 400, main, main, 77);
    for (const wchar_t* row : {L"Pump 1", L"Pump 2", L"Fan"}) source.AddItem(row, 0);
    source.Select(1, true);
    DlgFindFromSelect dlg(source);
    std::vector<CString> rows;
    int start = -1;
    CString caption;
    Steps steps({[&] {
                     for (int i = 0; i < dlg.list.GetCount(); ++i) rows.push_back(dlg.list.GetCellText(i));
                     start = dlg.list.GetSelectedIndex();
                     caption = dlg.captionLabel.text();
                     Type(dlg, L"fa");
                 },
                 [&] { ht::key(VK_RETURN); }});
    EXPECT_EQ(dlg.RunModal(), 1);
    EXPECT_EQ(rows, (std::vector<CString>{L"Pump 1", L"Pump 2", L"Fan"}));
    EXPECT_EQ(start, 1);
    EXPECT_EQ(caption, CString(L"Find"));
    EXPECT_EQ(dlg.result, CString(L"Fan"));

    ThreeRows cancelled;
    Steps esc({[&] { ht::key(VK_ESCAPE); }});
    EXPECT_EQ(cancelled.RunModal(), 2);
    EXPECT_EQ(cancelled.result, CString());
}

TEST_P(DlgFindTest, ADoubleClickedRowIsTakenEvenWhileTheTypedTextMatchesNothing) {
    ThreeRows dlg;
    bool notFound = false;
    Steps steps({[&] {
                     Type(dlg, L"zzz");
                     notFound = dlg.notFoundLabel.shown();
                     const CRect row = dlg.list.CellRect(2);
                     ht::double_click(&dlg.list, row.CenterPoint());
                 },
                 [] {}});
    EXPECT_EQ(dlg.RunModal(), 1);
    EXPECT_TRUE(notFound);
    EXPECT_TRUE(steps.boxes.empty());
    EXPECT_EQ(dlg.result, CString(L"xab"));
}

INSTANTIATE_TEST_SUITE_P(Keys, DlgFindTest, ::testing::Bool());

}  // namespace
