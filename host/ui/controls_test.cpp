#include "host/ui/controls.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "host/ui/testing.h"

namespace ht = host::ui::testing;

namespace {

class EditControl : public ::testing::Test {
protected:
    ht::UiTestScope ui{400, 300};
    CWnd main;
    CEdit edit;
    CFont font;
    int lineHeight = 0;

    void SetUp() override {
        ASSERT_TRUE(main.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
        font.CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    }
    // An edit `lines` lines high (plus its one-pixel margins).
    void Make(DWORD style, int width, int lines) {
        CClientDC dc(&main);
        dc.SelectObject(&font);
        TEXTMETRICW tm{};
        dc.GetTextMetrics(&tm);
        lineHeight = tm.tmHeight;
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 10 + width, 10 + lines * lineHeight + 2),
                                &main, 1));
        edit.SetFont(&font);
        edit.SetFocus();
        ht::run_until_idle();
    }
    CString Text() const {
        CString t;
        edit.GetWindowText(t);
        return t;
    }
    int Caret() const {
        int s = 0, e = 0;
        edit.GetSel(s, e);
        return e;
    }
    void Key(UINT vk) {
        ht::key(vk);
        ht::run_until_idle();
    }
    // The texts drawn, top to bottom.
    std::vector<host::ui::DrawRecord> Shown() {
        auto recs = ht::texts(&edit);
        std::stable_sort(recs.begin(), recs.end(),
                         [](const auto& a, const auto& b) { return a.rect.top < b.rect.top; });
        return recs;
    }
};

TEST_F(EditControl, LineBreaksAreShownAsLinesAndTheLineQueriesFollowThem) {
    Make(ES_MULTILINE, 300, 5);
    edit.SetWindowText(L"one\r\ntwo\nthree");
    ht::run_until_idle();
    const auto recs = Shown();
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0].text, L"one");
    EXPECT_EQ(recs[1].text, L"two");
    EXPECT_EQ(recs[2].text, L"three");
    EXPECT_EQ(recs[1].rect.top - recs[0].rect.top, lineHeight);
    EXPECT_EQ(recs[2].rect.left, recs[0].rect.left);
    EXPECT_EQ(edit.GetLineCount(), 3);
    EXPECT_EQ(edit.SendMessage(EM_GETLINECOUNT), 3);
    EXPECT_EQ(edit.SendMessage(EM_LINEINDEX, 1), 5);
    EXPECT_EQ(edit.SendMessage(EM_LINEINDEX, 2), 9);
    EXPECT_EQ(edit.SendMessage(EM_LINEINDEX, 3), -1);
    EXPECT_EQ(edit.SendMessage(EM_LINEFROMCHAR, 10), 2);
    // A text ending in a break has an empty last line, where the caret can stand.
    edit.SetWindowText(L"a\r\n");
    EXPECT_EQ(edit.GetLineCount(), 2);
    // A single-line edit draws one line whatever the text holds.
    CEdit single;
    single.Create(WS_CHILD | WS_VISIBLE, CRect(10, 200, 300, 230), &main, 2);
    single.SetWindowText(L"x\r\ny");
    EXPECT_EQ(single.GetLineCount(), 1);
}

TEST_F(EditControl, TheCaretMovesBetweenLinesAndStepsOverABreakAsOne) {
    Make(ES_MULTILINE, 300, 5);
    edit.SetWindowText(L"abcdef\r\nxy\r\nlonger line");
    edit.SetSel(4, 4);
    Key(VK_DOWN);  // the short line: its end
    EXPECT_EQ(Caret(), 10);
    Key(VK_DOWN);  // below, near the x where it came from
    EXPECT_EQ(edit.LineFromChar(Caret()), 2);
    Key(VK_HOME);
    EXPECT_EQ(Caret(), 12);
    Key(VK_LEFT);  // over "\r\n" in one step
    EXPECT_EQ(Caret(), 10);
    Key(VK_RIGHT);
    EXPECT_EQ(Caret(), 12);
    Key(VK_UP);
    Key(VK_UP);
    EXPECT_EQ(edit.LineFromChar(Caret()), 0);
    Key(VK_UP);  // the first line: nowhere to go
    EXPECT_EQ(edit.LineFromChar(Caret()), 0);
    Key(VK_END);
    EXPECT_EQ(Caret(), 6);
    // Delete at a line's end and Backspace at a line's start join the lines, the break whole.
    Key(VK_DELETE);
    EXPECT_EQ(Text(), L"abcdefxy\r\nlonger line");
    edit.SetSel(10, 10);
    ht::chars(L"\b");
    ht::run_until_idle();
    EXPECT_EQ(Text(), L"abcdefxylonger line");
}

TEST_F(EditControl, TheViewScrollsByLinesToKeepTheCaretVisible) {
    Make(ES_MULTILINE | WS_VSCROLL, 300, 3);
    for (int i = 0; i < 8; ++i) {
        CString line;
        line.Format(L"%sline %d", i ? L"\r\n" : L"", i);
        edit.SendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(line.GetString()));
    }
    ht::run_until_idle();
    // The caret stands on the last line: the last three are shown.
    EXPECT_EQ(edit.GetFirstVisibleLine(), 5);
    auto recs = Shown();
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(recs[0].text, L"line 5");
    EXPECT_EQ(recs[2].text, L"line 7");
    EXPECT_EQ(recs[0].rect.top, 1);
    // Up past the top line of the view scrolls one line.
    for (int i = 0; i < 3; ++i) Key(VK_UP);
    EXPECT_EQ(edit.GetFirstVisibleLine(), 4);
    EXPECT_EQ(Shown()[0].text, L"line 4");
    // EM_SETSEL alone leaves the view; EM_SCROLLCARET brings the caret into it.
    edit.SendMessage(EM_SETSEL, 0, 0);
    EXPECT_EQ(edit.GetFirstVisibleLine(), 4);
    edit.SendMessage(EM_SCROLLCARET);
    EXPECT_EQ(edit.GetFirstVisibleLine(), 0);
    Key(VK_NEXT);  // a page down: three lines
    EXPECT_EQ(edit.LineFromChar(Caret()), 3);
    // The scroll bar's thumb sits at the top of its track while the view is there.
    edit.SendMessage(EM_SETSEL, 0, 0);
    edit.SendMessage(EM_SCROLLCARET);
    const host::ui::Image shot = ht::screenshot(&edit);
    CRect client;
    edit.GetClientRect(&client);
    EXPECT_NE(shot.pixel(client.right - 3, 2), shot.pixel(client.right - 3, client.bottom - 2));
    // A shorter text leaves no empty lines in the view.
    edit.SetSel(0, -1);
    edit.ReplaceSel(L"a\r\nb\r\nc\r\nd");
    EXPECT_EQ(edit.GetFirstVisibleLine(), 1);
}

TEST_F(EditControl, LongLinesWrapAtWordsUnlessTheEditScrollsSideways) {
    Make(ES_MULTILINE, 120, 6);
    edit.SetWindowText(L"alpha beta gamma delta epsilon zeta");
    ht::run_until_idle();
    const auto lines = edit.Lines();
    ASSERT_GT(lines.size(), 2u);
    CRect client;
    edit.GetClientRect(&client);
    for (const auto& r : Shown()) {
        EXPECT_LE(r.rect.right, client.right) << std::string(r.text.begin(), r.text.end());
        EXPECT_NE(r.text.front(), L' ');  // a line starts on a word
    }
    // Every character is on a line, in order.
    EXPECT_EQ(lines.front().start, 0);
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].start, lines[i - 1].end);
    EXPECT_EQ(lines.back().end, Text().GetLength());
    // A word longer than the line is cut where it no longer fits.
    edit.SetWindowText(L"abcdefghijklmnopqrstuvwxyzabcdefghijklmnop");
    EXPECT_GT(edit.GetLineCount(), 1);
    CEdit sideways;
    sideways.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL, CRect(10, 200, 130, 260), &main, 2);
    sideways.SetFont(&font);
    sideways.SetWindowText(L"alpha beta gamma delta epsilon zeta");
    EXPECT_EQ(sideways.GetLineCount(), 1);
}

TEST_F(EditControl, ASingleLineEditSlidesToKeepTheCaretInView) {
    Make(ES_AUTOHSCROLL, 80, 1);
    ht::chars(L"a rather long text typed here");
    ht::run_until_idle();
    CRect client;
    edit.GetClientRect(&client);
    auto recs = ht::texts(&edit);
    ASSERT_EQ(recs.size(), 1u);
    // Whole characters slid out on the left; the end, with the caret, is in view.
    EXPECT_EQ(recs[0].rect.left, 2);
    EXPECT_LE(recs[0].rect.right, client.right);
    const int first = edit.GetFirstVisibleLine();
    EXPECT_GT(first, 0);
    EXPECT_EQ(CString(recs[0].text.c_str()), Text().Mid(first));
    Key(VK_HOME);
    recs = ht::texts(&edit);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].rect.left, 2);
    EXPECT_EQ(recs[0].text.rfind(L"a rather", 0), 0u);
    EXPECT_EQ(edit.GetFirstVisibleLine(), 0);
}

TEST_F(EditControl, TheMessagesReachTheSameOperations) {
    Make(ES_MULTILINE | ES_WANTRETURN, 300, 4);
    edit.SendMessage(EM_LIMITTEXT, 6);
    EXPECT_EQ(edit.SendMessage(EM_GETLIMITTEXT), 6);
    edit.SendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(L"abcd"));
    ht::chars(L"\r");  // Enter makes a break, which the limit never cuts in half
    ht::run_until_idle();
    EXPECT_EQ(Text(), L"abcd\r\n");
    edit.SendMessage(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(L"zz"));
    EXPECT_EQ(Text(), L"abcd\r\n");
    edit.SendMessage(EM_LIMITTEXT, 0);
    edit.SendMessage(EM_SETSEL, 1, 3);
    DWORD s = 0, e = 0;
    const LRESULT packed = edit.SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    EXPECT_EQ(s, 1u);
    EXPECT_EQ(e, 3u);
    EXPECT_EQ(packed, static_cast<LRESULT>(1 | (3 << 16)));
    // The selection is drawn in the highlight colours.
    edit.SetSelectionColors(RGB(255, 255, 0), RGB(0, 0, 128));
    const auto drawn = ht::texts(&edit);
    const auto* sel = ht::find_text(drawn, L"bc");
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(sel->color, RGB(255, 255, 0));
    edit.SendMessage(EM_SETREADONLY, TRUE);
    ht::chars(L"q");
    ht::run_until_idle();
    EXPECT_EQ(Text(), L"abcd\r\n");
    // Room for one character only: the break is left out whole, a plain "\r" is not.
    edit.SendMessage(EM_SETREADONLY, FALSE);
    edit.SetWindowText(L"abcd");
    edit.SendMessage(EM_LIMITTEXT, 5);
    edit.SetSel(4, 4);
    edit.ReplaceSel(L"\r\nx");
    EXPECT_EQ(Text(), L"abcd");
    edit.ReplaceSel(L"\r");
    EXPECT_EQ(Text(), L"abcd\r");
}

TEST_F(EditControl, AClickPutsTheCaretAtTheNearestCharacterOfItsLine) {
    Make(ES_MULTILINE, 300, 4);
    edit.SetWindowText(L"first\r\nsecond");
    ht::run_until_idle();
    ht::click(&edit, CPoint(2, 1 + lineHeight + lineHeight / 2));
    ht::run_until_idle();
    EXPECT_EQ(Caret(), 7);
    ht::click(&edit, CPoint(290, 1 + lineHeight / 2));
    ht::run_until_idle();
    EXPECT_EQ(Caret(), 5);
    ht::click(&edit, CPoint(290, 1 + 3 * lineHeight + 2));  // below the text: the last line
    ht::run_until_idle();
    EXPECT_EQ(Caret(), 13);
}

}  // namespace
