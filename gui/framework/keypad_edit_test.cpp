#include "gui/framework/keypad_edit.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "gui/framework/app_messages.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"

namespace {

using namespace host::ui::testing;

class KeypadEditTest : public instrument_keys_testing::KeysTest {
protected:
    void TearDown() override {
        edit_.reset();
        KeysTest::TearDown();
    }
    MyDisplay& Make(bool panel) {
        if (panel) {
            StartPanel();
            keyboard_panel_keys().SetTextLayouts(CString(), true, true, true, false, false);
        } else {
            StartSoftKeys();
            active_bar().SetTextKeyboard(false, CString(), false, true);
        }
        edit_ = std::make_unique<MyDisplay>();
        edit_->Create(main_.get(), &theme::fontText, RGB(0, 0, 0), &theme::paperBrush, &theme::paperBrush, 0, 0, 10,
                      10, 300, 30, false, false);
        edit_->SetFocus();
        run_until_idle();
        return *edit_;
    }
    void Press(UINT vk) {
        key_down(vk);
        run_until_idle();
    }
    void Release(UINT vk) {
        key_up(vk);
        run_until_idle();
    }
    void Tap(UINT vk) {
        Press(vk);
        Release(vk);
    }
    CString Text() const {
        CString t;
        edit_->GetWindowText(t);
        return t;
    }
    std::pair<int, int> Sel() const {
        int s = 0, e = 0;
        edit_->GetSel(s, e);
        return {s, e};
    }
    std::unique_ptr<MyDisplay> edit_;
};

TEST_F(KeypadEditTest, RepeatedTapsStepThroughTheLettersAndTheCandidateStandsAfterOneSecond) {
    Make(false);
    const std::wstring letters = L"abc";
    for (int i = 0; i < 3; ++i) {
        Tap(VK_F3);
        EXPECT_EQ(Text(), CString(letters[static_cast<std::size_t>(i)])) << i;
        EXPECT_EQ(Sel(), std::make_pair(0, 1)) << i;
    }
    advance(999);
    EXPECT_EQ(Sel(), std::make_pair(0, 1));
    advance(2);
    EXPECT_EQ(Text(), L"c");
    EXPECT_EQ(Sel(), std::make_pair(1, 1));
    EXPECT_TRUE(edit_->modified);
}

TEST_F(KeypadEditTest, AnotherKeyConfirmsTheCandidate) {
    Make(false);
    Tap(VK_F3);
    Tap(VK_F5);
    EXPECT_EQ(Text(), L"ad");
    EXPECT_EQ(Sel(), std::make_pair(1, 2));
}

TEST_F(KeypadEditTest, AHeldKeyStepsAfterTwoSecondsThenEveryHalfSecond) {
    Make(false);
    Press(VK_F3);
    EXPECT_EQ(Text(), L"a");
    // The key's own repeats are swallowed.
    key_down(VK_F3, true);
    run_until_idle();
    EXPECT_EQ(Text(), L"a");
    advance(2000);
    EXPECT_EQ(Text(), L"b");
    advance(500);
    EXPECT_EQ(Text(), L"c");
    advance(500);
    EXPECT_EQ(Text(), L"2");
    Release(VK_F3);
    advance(1000);
    EXPECT_EQ(Sel(), std::make_pair(1, 1));
}

TEST_F(KeypadEditTest, SwitchKeyOnlyChangesTheSetAndUpDeletesLeft) {
    Make(false);
    Tap(VK_F3);
    advance(1000);
    Tap(VK_F5);
    advance(1000);
    EXPECT_EQ(Text(), L"ad");
    const int page = active_bar().current_page();
    Tap(VK_F10);
    EXPECT_EQ(active_bar().current_page(), (page + 1) % active_bar().page_count());
    EXPECT_EQ(Text(), L"ad");
    Tap(VK_UP);
    EXPECT_EQ(Text(), L"a");
}

TEST_F(KeypadEditTest, ThePanelTypesWithItsLayoutsAndTabSwitches) {
    Make(true);
    Tap(VK_F4);  // panel key 2: "abc2"
    advance(1000);
    ASSERT_EQ(keyboard_panel_keys().layout_count(), 3);
    Tap(VK_TAB);
    EXPECT_EQ(keyboard_panel_keys().current_layout(), 1);
    Tap(VK_F4);
    advance(1000);
    EXPECT_EQ(Text(), L"aA");
}

TEST_F(KeypadEditTest, EveryLayoutHandsOutItsOwnKeyTexts) {
    Make(true);
    ASSERT_EQ(keyboard_panel_keys().current_layout(), 0);
    KeyboardInterfaceNew panel;
    // Lower, upper and the number layout, whichever is current; none beyond them.
    struct Case {
        int set;
        const wchar_t* first;
    };
    for (const Case& c : {Case{0, L"a"}, Case{1, L"A"}, Case{2, L"2"}}) {
        const k2210::KeyText* t = panel.SetTable(c.set);
        ASSERT_NE(t, nullptr) << c.set;
        EXPECT_EQ(t[2].characters.Left(1), CString(c.first)) << c.set;
        EXPECT_FALSE(panel.IsNumberSet(c.set)) << c.set;
    }
    EXPECT_EQ(panel.SetTable(3), nullptr);
    EXPECT_EQ(panel.SetTable(-1), nullptr);
    EXPECT_TRUE(panel.IsNumberSet(3));
}

TEST_F(KeypadEditTest, NumbersReadBackOrTheNoValueMarker) {
    MyDisplay& e = Make(false);
    struct Case {
        const wchar_t* text;
        double d;
        bool intOk;
        int i;
    };
    for (const Case& c : {Case{L"12.5 mm", 12.5, true, 12}, Case{L"mm", DBL_MAX, false, 0},
                          Case{L"99999999999", 99999999999.0, false, 0}, Case{L"-7", -7.0, true, -7},
                          Case{L"1e999", DBL_MAX, true, 1}}) {
        e.SetWindowText(c.text);
        EXPECT_EQ(e.GetDouble(), c.d) << c.text;
        int out = 0;
        EXPECT_EQ(e.GetInt(out), c.intOk) << c.text;
        if (c.intOk) {
            EXPECT_EQ(out, c.i) << c.text;
        }
    }
    e.SetWindowText(L"1e39");
    EXPECT_EQ(e.GetFloat(), FLT_MAX);
    e.SetWindowText(L"0.25");
    EXPECT_EQ(e.GetFloat(), 0.25f);
    // A number too small for the type is read as the tiny value it is, not as no value.
    e.SetWindowText(L"1e-40");
    EXPECT_LT(e.GetFloat(), 1e-30f);
    e.SetWindowText(L"1e-320");
    EXPECT_LT(e.GetDouble(), 1e-300);
    e.SetWindowText(L"-1e-400");
    EXPECT_LE(e.GetDouble(), 0.0);
    EXPECT_FALSE(e.modified);
}

TEST_F(KeypadEditTest, MultiLineShowsItsLinesAndFollowsTheCaretDown) {
    StartSoftKeys();
    MyDisplay e;
    int lh = 0;
    {
        CClientDC dc(main_.get());
        dc.SelectObject(&theme::fontText);
        TEXTMETRICW tm{};
        dc.GetTextMetrics(&tm);
        lh = tm.tmHeight;
    }
    // In the content area, clear of the keys.
    const RECT& c = content_rect();
    e.Create(main_.get(), &theme::fontText, RGB(0, 0, 200), &theme::paperBrush, &theme::inkBrush, 0, 0, c.left + 10,
             c.top + 10, 300, 3 * lh + 2, true, false);
    e.SetFocus();
    e.AppendLine(L"first");
    for (int i = 2; i <= 5; ++i) {
        CString line;
        line.Format(L"line %d", i);
        e.AppendLine(line);
    }
    run_until_idle();
    CString t;
    e.GetWindowText(t);
    EXPECT_EQ(t, L"first\r\nline 2\r\nline 3\r\nline 4\r\nline 5");
    // The view follows the caret to the last line; every line drawn on its own in the text colour.
    const auto recs = texts(&e);
    EXPECT_EQ(find_text(recs, L"first"), nullptr);
    const auto* last = find_text(recs, L"line 5");
    const auto* above = find_text(recs, L"line 4");
    ASSERT_TRUE(last && above);
    EXPECT_GT(last->rect.top, above->rect.top);
    EXPECT_EQ(last->color, RGB(0, 0, 200));
    EXPECT_EQ(e.GetFirstVisibleLine(), e.GetLineCount() - 3);
    // NewLine breaks at the caret; a single-line display ignores both.
    e.SetSel(5, 5);
    e.NewLine();
    e.GetWindowText(t);
    EXPECT_EQ(t.Left(9), L"first\r\n\r\n");
    MyDisplay one;
    one.Create(main_.get(), &theme::fontText, 0, &theme::paperBrush, &theme::paperBrush, 0, 0, 10, 200, 300, 30, false,
               false);
    one.AppendLine(L"x");
    one.NewLine();
    EXPECT_EQ(one.GetWindowTextLength(), 0);
}

class FocusRecorder : public CWnd {
public:
    std::vector<LPARAM> focus;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_DISPLAY_FOCUS) focus.push_back(lp);
        return CWnd::WindowProc(msg, wp, lp);
    }
};

TEST_F(KeypadEditTest, FocusIsReportedAndAnUnfocusedTapIsIgnored) {
    StartSoftKeys();
    FocusRecorder parent;
    parent.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(200, 200, 600, 400), main_.get(), 5);
    MyDisplay e;
    e.Create(&parent, &theme::fontText, 0, &theme::paperBrush, &theme::inkBrush, 0, 10, 0, 0, 200, 30, false, true);
    e.SetWindowText(L"hello");
    e.SetFocus();
    run_until_idle();
    EXPECT_EQ(parent.focus, std::vector<LPARAM>{0});
    int s = 0, en = 0;
    e.GetSel(s, en);
    EXPECT_EQ(std::make_pair(s, en), std::make_pair(0, 5));
    main_->SetFocus();
    run_until_idle();
    EXPECT_EQ(parent.focus, (std::vector<LPARAM>{0, 1}));
    click(&e, CPoint(5, 5));
    run_until_idle();
    EXPECT_NE(CWnd::GetFocus(), &e);
    e.clickWhenUnfocused = true;
    click(&e, CPoint(5, 5));
    run_until_idle();
    EXPECT_EQ(CWnd::GetFocus(), &e);
}

}  // namespace
