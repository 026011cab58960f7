#include "gui/framework/osk_window.h"

#include <gtest/gtest.h>

#include "gui/framework/ui_theme_test_util.h"
#include "platform/localisation/text_sections.h"

namespace {

using namespace host::ui::testing;

// The focused window: what the keyboard types arrives here.
class Typed : public CWnd {
public:
    struct Msg {
        UINT msg;
        WPARAM wp;
        std::uint64_t at;
    };
    std::vector<Msg> msgs;
    std::wstring chars;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_KEYDOWN || msg == WM_KEYUP) msgs.push_back({msg, wp, now()});
        if (msg == WM_CHAR) chars += static_cast<wchar_t>(wp);
        return CWnd::WindowProc(msg, wp, lp);
    }
};

int row_width(const MyOsk2::Page& p, int row) {
    int r = 0, w = 0;
    for (const auto& k : p) {
        if (k->IsRowSeparator()) {
            if (r++ == row) return w;
            w = 0;
        } else {
            w += k->width;
        }
    }
    return -1;
}

int rows(const MyOsk2::Page& p) {
    int n = 0;
    for (const auto& k : p) n += k->IsRowSeparator() ? 1 : 0;
    return n;
}

template <class T>
T* find_key(const MyOsk2& osk, const std::function<bool(const T&)>& pred) {
    for (const auto& k : osk.CurrentPage())
        if (auto* t = dynamic_cast<T*>(k.get()); t && pred(*t)) return t;
    return nullptr;
}

MyOskSymbolsKey* symbol_key(const MyOsk2& osk, const wchar_t* s) {
    return find_key<MyOskSymbolsKey>(osk, [&](const MyOskSymbolsKey& k) { return k.symbols == s; });
}
MyOskCodeKey* code_key(const MyOsk2& osk, UINT code) {
    return find_key<MyOskCodeKey>(osk, [&](const MyOskCodeKey& k) { return k.code == code; });
}
MyOskShiftKey* shift_key(const MyOsk2& osk) {
    return find_key<MyOskShiftKey>(osk, [](const MyOskShiftKey&) { return true; });
}
MyOskNumKey* page_key(const MyOsk2& osk) {
    return find_key<MyOskNumKey>(osk, [](const MyOskNumKey&) { return true; });
}
CPoint centre(const MyOskKey& k) { return CRect(k.rect).CenterPoint(); }

class OskTest : public ui_theme_testing::ThemedWindowTest<Typed> {
protected:
    void TearDown() override {
        HideOnScreenKeyboard();
        main_.reset();
        ui_.reset();
        ThemedWindowTest::TearDown();
    }
    void Start(int type = 2) {
        PlaceMainWindow(type, 1280, 800, false, nullptr);
        instrument_globals().enableTouchscreen = true;
        main_->SetFocus();
        run_until_idle();
    }
    MyOsk2& Open(bool numeric, bool enterOnRelease = true, bool colon = false) {
        ShowOnScreenKeyboardForEdit(numeric, enterOnRelease, colon);
        run_until_idle();
        EXPECT_NE(on_screen_keyboard(), nullptr);
        return *on_screen_keyboard();
    }
    void Tap(MyOsk2& osk, const MyOskKey& k) {
        click(&osk, centre(k));
        run_until_idle();
    }
};

TEST(OskKeysTest, EnglishPagesHaveFourRowsAndTheLetterRowWidths) {
    MyOsk2 osk(false, false);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(rows(osk.pages[static_cast<std::size_t>(p)]), 4) << p;
    for (int p = 0; p < 2; ++p) {
        const auto& page = osk.pages[static_cast<std::size_t>(p)];
        EXPECT_EQ(row_width(page, 0), 1100);
        EXPECT_EQ(row_width(page, 1), 1150);
        EXPECT_EQ(row_width(page, 2), 1200);
        EXPECT_EQ(row_width(page, 3), 1200);
    }
    for (int r = 0; r < 4; ++r) EXPECT_EQ(row_width(osk.pages[2], r), 1200) << r;
    auto* q = dynamic_cast<MyOskSymbolsKey*>(osk.pages[0][0].get());
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->symbols, L"q1");
    EXPECT_EQ(q->Hint(), L'1');
    EXPECT_EQ(&osk.CurrentPage(), &osk.pages[0]);
}

TEST(OskKeysTest, NumericPadIsOnePageOfFifteenKeysEndingRowThreeByMode) {
    for (bool colon : {false, true}) {
        MyOsk2 osk(true, colon);
        EXPECT_TRUE(osk.pages[0].empty());
        EXPECT_TRUE(osk.pages[1].empty());
        EXPECT_EQ(&osk.CurrentPage(), &osk.pages[2]);
        int keys = 0;
        for (const auto& k : osk.pages[2]) keys += k->IsRowSeparator() ? 0 : 1;
        EXPECT_EQ(keys, 15);
        auto* last3 = dynamic_cast<MyOskSymbolsKey*>(osk.pages[2][13].get());
        ASSERT_NE(last3, nullptr);
        EXPECT_EQ(last3->symbols, colon ? L":" : L"-e");
        // The digit keys in reading order, then "0" and ".".
        CString digits;
        for (const auto& k : osk.pages[2])
            if (auto* s = dynamic_cast<MyOskSymbolsKey*>(k.get()); s && s != last3) digits += s->symbols;
        EXPECT_EQ(digits, CString(L"1234567890."));
    }
}

TEST(OskKeysTest, ShortTranslatedRowGivesNoNegativeWidths) {
    auto& t = k2210::keyboard_texts();
    const CString saved = t.layout[2];
    t.layout[2] = L"a";
    {
        MyOsk2 osk(false, false);
        for (const auto& p : osk.pages)
            for (const auto& k : p) EXPECT_GE(k->width, 0);
    }
    t.layout[2] = L"";
    { MyOsk2 osk(false, false); EXPECT_EQ(rows(osk.pages[0]), 4); }
    t.layout[2] = saved;
}

TEST(OskKeysTest, SetStateKeepsThePageRule) {
    MyOsk2 osk(false, false);
    osk.SetState(1, 0);
    EXPECT_EQ(&osk.CurrentPage(), &osk.pages[1]);
    osk.SetState(2, 1);
    EXPECT_EQ(&osk.CurrentPage(), &osk.pages[2]);
    osk.SetState(7, 5);
    EXPECT_EQ(osk.shiftState, 0);
    EXPECT_EQ(osk.symbolsActive, 0);
    EXPECT_EQ(&osk.CurrentPage(), &osk.pages[0]);
}

TEST_F(OskTest, OpensOnlyInLayoutTwoWithTouchscreenOn) {
    Start(1);
    ShowOnScreenKeyboard(false, true);
    EXPECT_EQ(on_screen_keyboard(), nullptr);
    HideOnScreenKeyboard();
    main_.reset();
    ui_.reset();
    Start(2);
    instrument_globals().enableTouchscreen = false;
    ShowOnScreenKeyboard(false, true);
    EXPECT_EQ(on_screen_keyboard(), nullptr);
    instrument_globals().enableTouchscreen = true;
    MyOsk2& osk = Open(false);
    // A second request is ignored.
    ShowOnScreenKeyboard(true, false);
    EXPECT_EQ(on_screen_keyboard(), &osk);
    EXPECT_EQ(osk.symbolsActive, 0);
}

TEST_F(OskTest, CoversTwoFifthsOfTheContentAtItsBottom) {
    Start();
    MyOsk2& osk = Open(false);
    CRect r;
    osk.GetWindowRect(&r);
    main_->ScreenToClient(&r);
    const RECT& c = content_rect();
    const int h = c.bottom - c.top;
    EXPECT_EQ(r, CRect(c.left, c.bottom - 2 * h / 5, c.right, c.bottom));
    // Every row reaches the right edge; the pad's keys are a quarter wide, its "0" a half.
    for (const auto& k : osk.CurrentPage())
        if (!k->IsRowSeparator()) {
            EXPECT_LE(k->rect.right, r.Width());
        }
    HideOnScreenKeyboard();
    MyOsk2& pad = Open(true);
    auto* one = symbol_key(pad, L"1");
    auto* zero = symbol_key(pad, L"0");
    ASSERT_TRUE(one && zero);
    EXPECT_EQ(one->rect.right - one->rect.left, r.Width() / 4);
    EXPECT_EQ(zero->rect.right - zero->rect.left, r.Width() / 2);
    EXPECT_EQ(one->rect.bottom - one->rect.top, r.Height() / 4);
    EXPECT_EQ(find_text(texts(&pad), L":"), nullptr);
    EXPECT_NE(find_text(texts(&pad), L"-"), nullptr);
}

TEST_F(OskTest, ShiftCyclesUpperLockedAndLowerAndTypingEndsTheOneShot) {
    Start();
    MyOsk2& osk = Open(false);
    Tap(osk, *shift_key(osk));
    EXPECT_EQ(osk.shiftState, 1);
    Tap(osk, *symbol_key(osk, L"Q1"));
    EXPECT_EQ(main_->chars, L"Q");
    EXPECT_EQ(osk.shiftState, 0);
    EXPECT_EQ(&osk.CurrentPage(), &osk.pages[0]);
    Tap(osk, *shift_key(osk));
    Tap(osk, *shift_key(osk));
    EXPECT_EQ(osk.shiftState, 2);
    EXPECT_NE(find_text(texts(&osk), L"\u21EA"), nullptr);
    Tap(osk, *symbol_key(osk, L"W2"));
    EXPECT_EQ(osk.shiftState, 2);
    Tap(osk, *shift_key(osk));
    EXPECT_EQ(osk.shiftState, 0);
    EXPECT_EQ(main_->chars, L"QW");
    EXPECT_NE(find_text(texts(&osk), L"\u21E7"), nullptr);
}

TEST_F(OskTest, PageKeyReturnsToThePageOfTheShiftState) {
    Start();
    MyOsk2& osk = Open(false);
    Tap(osk, *page_key(osk));
    EXPECT_EQ(&osk.CurrentPage(), &osk.pages[2]);
    EXPECT_NE(find_text(texts(&osk), L"&"), nullptr);
    Tap(osk, *page_key(osk));
    EXPECT_EQ(&osk.CurrentPage(), &osk.pages[0]);
    Tap(osk, *shift_key(osk));
    Tap(osk, *page_key(osk));
    // The shift key does nothing on the symbols page.
    EXPECT_EQ(osk.shiftState, 1);
    Tap(osk, *page_key(osk));
    EXPECT_EQ(&osk.CurrentPage(), &osk.pages[1]);
}

TEST_F(OskTest, HeldBackspaceRepeatsAndEnterPostsAtReleaseOnly) {
    Start();
    MyOsk2& osk = Open(false);
    mouse_down(&osk, centre(*code_key(osk, VK_BACK)));
    run_until_idle();
    advance(700);
    mouse_up(&osk, centre(*code_key(osk, VK_BACK)));
    run_until_idle();
    std::vector<std::uint64_t> downs;
    int ups = 0;
    for (const auto& m : main_->msgs) {
        EXPECT_EQ(m.wp, static_cast<WPARAM>(VK_BACK));
        if (m.msg == WM_KEYDOWN) downs.push_back(m.at);
        if (m.msg == WM_KEYUP) ++ups;
    }
    EXPECT_EQ(downs, (std::vector<std::uint64_t>{0, 500, 590, 680}));
    EXPECT_EQ(ups, 1);
    main_->msgs.clear();
    mouse_down(&osk, centre(*code_key(osk, VK_RETURN)));
    run_until_idle();
    advance(1000);
    EXPECT_TRUE(main_->msgs.empty());
    EXPECT_TRUE(code_key(osk, VK_RETURN)->IsHighlighted(osk));
    mouse_up(&osk, centre(*code_key(osk, VK_RETURN)));
    run_until_idle();
    ASSERT_EQ(main_->msgs.size(), 2u);
    EXPECT_EQ(main_->msgs[0].msg, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(main_->msgs[1].msg, static_cast<UINT>(WM_KEYUP));
}

TEST_F(OskTest, EnterRepeatsWhenNotDeferred) {
    Start();
    MyOsk2& osk = Open(false, false);
    mouse_down(&osk, centre(*code_key(osk, VK_RETURN)));
    run_until_idle();
    advance(600);
    mouse_up(&osk, centre(*code_key(osk, VK_RETURN)));
    run_until_idle();
    int downs = 0;
    for (const auto& m : main_->msgs) downs += m.msg == WM_KEYDOWN ? 1 : 0;
    EXPECT_EQ(downs, 3);
}

TEST_F(OskTest, LongPressOffersAlternativesAroundTheKey) {
    Start();
    MyOsk2& osk = Open(false);
    osk.SetState(1, 0);
    osk.Repaint();
    MyOskSymbolsKey* e = symbol_key(osk, L"E3\u011A\u00C9\u00CB\u00C8\u00CA\u0118");
    ASSERT_NE(e, nullptr);
    mouse_down(&osk, centre(*e));
    run_until_idle();
    advance(500);
    ASSERT_NE(osk.popup, nullptr);
    MyOskPopup& pop = *osk.popup;
    ASSERT_EQ(pop.items.size(), 8u);
    const CRect on(pop.items[0].rect), above(pop.items[1].rect), right(pop.items[3].rect), left(pop.items[7].rect);
    const int w = on.Width(), h = on.Height();
    EXPECT_EQ(above.TopLeft(), CPoint(on.left, on.top - h - 10));
    EXPECT_EQ(right.TopLeft(), CPoint(on.left + w + 10, on.top));
    EXPECT_EQ(left.TopLeft(), CPoint(on.left - w - 10, on.top));
    EXPECT_EQ(pop.items[1].ch, L'3');
    EXPECT_EQ(pop.items[3].ch, L'\u00C9');
    EXPECT_NE(find_text(texts(&pop), L"\u0118"), nullptr);
    // The finger slides onto É and lifts: É is typed, the one-shot shift ends.
    mouse_move(&pop, right.CenterPoint(), MK_LBUTTON);
    run_until_idle();
    mouse_up(&pop, right.CenterPoint());
    run_until_idle();
    EXPECT_EQ(main_->chars, L"\u00C9");
    EXPECT_EQ(osk.popup, nullptr);
    EXPECT_EQ(osk.shiftState, 0);
    EXPECT_EQ(osk.pressedKey, nullptr);
}

TEST_F(OskTest, LiftingOutsideThePopupTypesNothing) {
    Start();
    MyOsk2& osk = Open(false);
    MyOskSymbolsKey* x = symbol_key(osk, L"x");
    ASSERT_NE(x, nullptr);
    mouse_down(&osk, centre(*x));
    run_until_idle();
    advance(500);
    ASSERT_NE(osk.popup, nullptr);
    ASSERT_EQ(osk.popup->items.size(), 1u);
    mouse_move(osk.popup.get(), CPoint(1, 1), MK_LBUTTON);
    run_until_idle();
    mouse_up(osk.popup.get(), CPoint(1, 1));
    run_until_idle();
    EXPECT_TRUE(main_->chars.empty());
    // A single-character key's popup types its character when released at once.
    mouse_down(&osk, centre(*x));
    run_until_idle();
    advance(500);
    ASSERT_NE(osk.popup, nullptr);
    mouse_up(osk.popup.get(), CRect(osk.popup->items[0].rect).CenterPoint());
    run_until_idle();
    EXPECT_EQ(main_->chars, L"x");
}

TEST_F(OskTest, DrawsTheLabelsAndTheHintOfTheCurrentPage) {
    Start();
    MyOsk2& osk = Open(false);
    const auto recs = texts(&osk);
    const auto* q = find_text(recs, L"q");
    const auto* one = find_text(recs, L"1");
    ASSERT_TRUE(q && one);
    const MyOskKey& qk = *symbol_key(osk, L"q1");
    EXPECT_TRUE(CRect(qk.rect).PtInRect(q->rect.CenterPoint()));
    EXPECT_LT(one->font_height, q->font_height);
    EXPECT_NE(find_text(recs, L"\u23CE"), nullptr);
    EXPECT_NE(find_text(recs, L"&123"), nullptr);
    EXPECT_EQ(find_text(recs, L"Q"), nullptr);
}

TEST_F(OskTest, APressedKeyShowsLitOnTheScreenAndDarkAgainAfterTheRelease) {
    Start();
    MyOsk2& osk = Open(false);
    const MyOskKey& back = *code_key(osk, VK_BACK);
    // Inside the frame, away from the label.
    const CPoint probe(back.rect.left + 3, back.rect.top + 3);
    const COLORREF face = screenshot(&osk).pixel(probe.x, probe.y);
    mouse_down(&osk, centre(back));
    run_until_idle();
    const COLORREF lit = screenshot(&osk).pixel(probe.x, probe.y);
    EXPECT_NE(lit, face);
    mouse_up(&osk, centre(back));
    run_until_idle();
    EXPECT_EQ(screenshot(&osk).pixel(probe.x, probe.y), face);
}

}  // namespace

namespace {

TEST_F(OskTest, EscIsASquareCrossInTheMiddleOfItsKeyNotTheLetterLikeGlyph) {
    Start();
    MyOsk2& osk = Open(false);
    const MyOskKey& esc = *code_key(osk, VK_ESCAPE);
    const auto recs = drawing(&osk);
    EXPECT_EQ(find_text(recs, MyOskCodeKey::kEscGlyph), nullptr);
    CRect cross;
    int strokes = 0;
    for (const host::ui::DrawRecord& r : recs)
        if ((r.kind == host::ui::DrawRecord::Line || r.kind == host::ui::DrawRecord::Polyline) &&
            CRect(esc.rect).PtInRect(r.rect.CenterPoint())) {
            cross = strokes++ == 0 ? r.rect : cross | r.rect;
        }
    ASSERT_EQ(strokes, 2);
    EXPECT_NEAR(cross.Width(), cross.Height(), 2);
    EXPECT_NEAR(cross.CenterPoint().x, CRect(esc.rect).CenterPoint().x, 2);
    EXPECT_NEAR(cross.CenterPoint().y, CRect(esc.rect).CenterPoint().y, 2);
    // Well inside the frame, as small as the other glyphs.
    EXPECT_LT(cross.Height(), CRect(esc.rect).Height() / 2);
}

}  // namespace
