// The standard and scientific pages driven offscreen: keys pressed with the
// pointer, the key panel and the numeric keypad, the held backspace on the
// virtual clock, and what the displays and keys drew.
#include "modules/calculator/std_calculator_layer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "gui/framework/app_messages.h"
#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/ui_theme.h"
#include "host/ui/testing.h"
#include "modules/calculator/calculator_dialog.h"
#include "modules/calculator/calculator_menu_dialog.h"
#include "modules/calculator/calculator_pages.h"
#include "modules/calculator/scien_calculator_layer.h"

namespace ht = host::ui::testing;

namespace {

// Steps run one after the other on a timer while a modal run goes on.
class Steps : public CWnd {
public:
    explicit Steps(std::vector<std::function<void()>> steps) : steps_(std::move(steps)) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 20);
    }
    bool Finished() const { return next_ >= steps_.size(); }

protected:
    void OnTimer(UINT_PTR) override {
        if (next_ < steps_.size()) steps_[next_++]();
    }

private:
    std::vector<std::function<void()>> steps_;
    std::size_t next_ = 0;
};

CPoint centre(const PadKey& k) { return CRect(k.rect).CenterPoint(); }

// The colour the key's label was last drawn in; 0xFFFFFFFF when it was not drawn.
COLORREF label_colour(CWnd* page, const PadKey& k) {
    COLORREF colour = 0xFFFFFFFF;
    for (const auto& r : ht::texts(page))
        if (r.text == std::wstring(k.text.GetString()) && CRect(r.rect).PtInRect(centre(k))) colour = r.color;
    return colour;
}

// The text a display drew last.
std::wstring drawn(smart::Display& d) {
    std::wstring last;
    for (const auto& r : ht::texts(&d)) last = r.text;
    return last;
}

class CalculatorPageTest : public instrument_keys_testing::KeysTest {
protected:
    template <class Page>
    Page& Open(bool panel) {
        Start(2, 1280, 800, panel);
        auto page = std::make_unique<Page>();
        page->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 900, 700), main_.get(), 1);
        ht::run_until_idle();
        Page& ref = *page;
        page_ = std::move(page);
        return ref;
    }
    void TearDown() override {
        page_.reset();
        KeysTest::TearDown();
    }
    void Press(StdCalculatorLayer& p, const wchar_t* label) {
        PadKey* k = p.FindKey(label);
        ASSERT_NE(k, nullptr) << CString(label).GetString();
        ht::click(&p, centre(*k));
        ht::run_until_idle();
    }
    void PressAll(StdCalculatorLayer& p, std::initializer_list<const wchar_t*> labels) {
        for (const wchar_t* l : labels) Press(p, l);
    }
    std::unique_ptr<CWnd> page_;
};

TEST_F(CalculatorPageTest, StandardPageShowsTheFormulaOverItsResultAndContinuesFromIt) {
    auto& p = Open<StdCalculatorLayer>(false);
    ASSERT_EQ(p.Keys().size(), 20u);
    PressAll(p, {L"2", L"+", L"3"});
    EXPECT_EQ(drawn(p.mainDisplay), L"2+3");
    EXPECT_EQ(p.headerDisplay.text, L"");
    Press(p, L"=");
    EXPECT_EQ(drawn(p.headerDisplay), L"2+3=");
    EXPECT_EQ(drawn(p.mainDisplay), L"5");
    Press(p, L"+");
    EXPECT_EQ(drawn(p.mainDisplay), L"5+");
    EXPECT_EQ(p.headerDisplay.text, L"");
    PressAll(p, {L"\u00B1", L"4", L"=", L"*", L"ANS", L"="});  // 5 + -4, then 1 * 1
    EXPECT_EQ(p.headerDisplay.text, L"1*ANS=");
    EXPECT_EQ(p.mainDisplay.text, L"1");
    Press(p, L"C");
    EXPECT_EQ(p.mainDisplay.text, L"");
    PressAll(p, {L"7", L".", L"5", L"/", L"3", L"-", L"1", L"\u232B", L"\u232B", L"="});
    EXPECT_EQ(p.mainDisplay.text, L"2.5");

    // The displays over the top two rows of seven, the keys below; the header display's
    // place (percent of the page) follows the page's size.
    CRect header, main, page;
    p.headerDisplay.GetWindowRect(&header);
    p.mainDisplay.GetWindowRect(&main);
    p.GetWindowRect(&page);
    EXPECT_EQ(header.Width(), 900);
    EXPECT_EQ(header.top - page.top, 0);
    EXPECT_EQ(main.bottom - page.top, 200);  // 700 x 2 / 7
    EXPECT_EQ(CRect(p.FindKey(L"ANS")->rect), CRect(0, 200, 225, 300));
    EXPECT_EQ(CRect(p.FindKey(L"=")->rect), CRect(675, 600, 900, 700));
}

TEST_F(CalculatorPageTest, HeldBackspaceRunsAtOnceAfter500MsThenEvery90Ms) {
    auto& p = Open<StdCalculatorLayer>(false);
    PressAll(p, {L"1", L"2", L"3", L"4", L"5", L"6", L"7"});
    const PadKey& back = *p.FindKey(L"\u232B");
    ht::mouse_down(&p, centre(back));
    ht::run_until_idle();
    EXPECT_EQ(p.mainDisplay.text, L"123456");  // at once
    ht::advance(499);
    EXPECT_EQ(p.mainDisplay.text, L"123456");
    ht::advance(1);
    EXPECT_EQ(p.mainDisplay.text, L"12345");
    ht::advance(89);
    EXPECT_EQ(p.mainDisplay.text, L"12345");
    ht::advance(1);
    EXPECT_EQ(p.mainDisplay.text, L"1234");
    ht::advance(90);
    EXPECT_EQ(p.mainDisplay.text, L"123");
    ht::mouse_up(&p, centre(back));
    ht::run_until_idle();
    EXPECT_EQ(p.mainDisplay.text, L"123");  // the release runs nothing more
    ht::advance(1000);
    EXPECT_EQ(p.mainDisplay.text, L"123");
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // Held off the key the repeat stops; back on it the key is pressed again, not repeated.
    ht::mouse_down(&p, centre(back));
    ht::mouse_move(&p, CPoint(5, 790));
    ht::run_until_idle();
    ht::advance(600);
    EXPECT_EQ(p.mainDisplay.text, L"12");
    ht::mouse_move(&p, centre(back));
    ht::run_until_idle();
    EXPECT_EQ(p.pressedKey, 2);
    ht::advance(600);
    EXPECT_EQ(p.mainDisplay.text, L"12");
    ht::mouse_up(&p, centre(back));
    ht::run_until_idle();
    EXPECT_EQ(p.mainDisplay.text, L"12");
}

// The repeat belongs to the held backspace: a digit pressed and held soon after a backspace tap
// runs once, on its release, however long it is held.
TEST_F(CalculatorPageTest, AKeyHeldSoonAfterABackspaceTapDoesNotRepeat) {
    auto& p = Open<StdCalculatorLayer>(false);
    PressAll(p, {L"1", L"2"});
    const PadKey& back = *p.FindKey(L"\u232B");
    const PadKey& seven = *p.FindKey(L"7");
    ht::mouse_down(&p, centre(back));
    ht::mouse_up(&p, centre(back));
    ht::run_until_idle();
    EXPECT_EQ(p.mainDisplay.text, L"1");
    ht::advance(100);
    ht::mouse_down(&p, centre(seven));
    ht::run_until_idle();
    ht::advance(1000);
    EXPECT_EQ(p.mainDisplay.text, L"1");  // nothing while held
    ht::mouse_up(&p, centre(seven));
    ht::run_until_idle();
    EXPECT_EQ(p.mainDisplay.text, L"17");
    ht::advance(1000);
    EXPECT_EQ(p.mainDisplay.text, L"17");
}

TEST_F(CalculatorPageTest, AKeyRunsOnReleaseOverItAndNotWhenDraggedOffAndReleasedElsewhere) {
    auto& p = Open<StdCalculatorLayer>(false);
    const PadKey& seven = *p.FindKey(L"7");
    const PadKey& eight = *p.FindKey(L"8");
    ht::mouse_down(&p, centre(seven));
    ht::run_until_idle();
    EXPECT_EQ(p.mainDisplay.text, L"");  // a key that does not repeat waits for the release
    EXPECT_EQ(p.pressedKey, 4);
    // Drawn pressed.
    bool pressedFill = false;
    for (const auto& r : ht::drawing(&p))
        if (r.kind == host::ui::DrawRecord::Fill && CRect(r.rect) == CRect(seven.rect))
            pressedFill = r.fill == theme::listHighlight[0];
    EXPECT_TRUE(pressedFill);
    ht::mouse_move(&p, centre(eight));
    ht::mouse_up(&p, centre(eight));
    ht::run_until_idle();
    EXPECT_EQ(p.mainDisplay.text, L"");
    EXPECT_EQ(p.pressedKey, -1);
    EXPECT_EQ(p.lastPressedKey, -1);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    ht::mouse_down(&p, centre(seven));
    ht::mouse_move(&p, centre(eight));
    ht::mouse_move(&p, centre(seven));
    ht::mouse_up(&p, centre(seven));
    ht::run_until_idle();
    EXPECT_EQ(p.mainDisplay.text, L"7");
    // A press between keys presses nothing.
    ht::click(&p, CPoint(900, 750));
    ht::run_until_idle();
    EXPECT_EQ(p.pressedKey, -1);
    EXPECT_EQ(p.mainDisplay.text, L"7");
}

TEST_F(CalculatorPageTest, ScientificAngleKeyCyclesItsLabelAndChangesNoDisplay) {
    auto& p = Open<ScienCalculatorLayer>(false);
    ASSERT_EQ(p.Keys().size(), 48u);
    ASSERT_NE(p.angleKey, nullptr);
    PressAll(p, {L"1", L"=", L"+", L"2"});
    const std::wstring header = drawn(p.headerDisplay), main = drawn(p.mainDisplay);
    std::vector<std::wstring> labels{std::wstring(p.angleKey->text.GetString())};
    for (int i = 0; i < 3; ++i) {
        ht::click(&p, centre(*p.angleKey));
        ht::run_until_idle();
        labels.emplace_back(p.angleKey->text.GetString());
        EXPECT_EQ(label_colour(&p, *p.angleKey), theme::calcDark);  // repainted with the new label
    }
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"DEG", L"RAD", L"GRAD", L"DEG"}));
    EXPECT_EQ(drawn(p.headerDisplay), header);
    EXPECT_EQ(drawn(p.mainDisplay), main);
    EXPECT_EQ(p.expression.GetText(), "1+2");

    Press(p, L"C");
    PressAll(p, {L"sin", L"3", L"0", L")", L"="});
    EXPECT_EQ(drawn(p.headerDisplay), L"sin(30)=");
    EXPECT_EQ(drawn(p.mainDisplay), L"0.5");
    // Functions, powers and constants reach the expression.
    PressAll(p, {L"C", L"2", L"x\u00B2", L"+", L"\u221A", L"9", L")", L"*", L"\u03C0", L"="});
    EXPECT_EQ(p.expression.GetText(), "2>(2)+sqrt(9)*$PI");
    EXPECT_EQ(p.mainDisplay.text, L"13.42477796");
    PressAll(p, {L"C", L"2", L"E", L"3", L"="});
    EXPECT_EQ(p.mainDisplay.text, L"2000");
}

TEST_F(CalculatorPageTest, MemoryKeysFollowResultAndMemoryAndDisabledOnesDrawMutedAndIgnoreThePointer) {
    auto& p = Open<ScienCalculatorLayer>(false);
    ASSERT_NE(p.msKey, nullptr);
    auto states = [&] { return std::vector<bool>{p.msKey->IsEnabled(), p.mrKey->IsEnabled(), p.mcKey->IsEnabled()}; };
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(label_colour(&p, *p.msKey), theme::calcMuted);
    EXPECT_EQ(label_colour(&p, *p.mrKey), theme::calcMuted);
    Press(p, L"MR");  // disabled: nothing
    EXPECT_EQ(p.pressedKey, -1);
    EXPECT_TRUE(p.expression.IsEmpty());

    PressAll(p, {L"6", L"*", L"7"});
    EXPECT_FALSE(p.msKey->IsEnabled());  // no result yet
    Press(p, L"=");
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(label_colour(&p, *p.msKey), theme::calcDark);
    Press(p, L"MS");
    EXPECT_EQ(states(), (std::vector<bool>{false, true, true}));  // used: off until the next refresh
    EXPECT_EQ(drawn(p.memoryDisplay), L"M = 42");
    EXPECT_EQ(label_colour(&p, *p.msKey), theme::calcMuted);
    EXPECT_EQ(label_colour(&p, *p.mcKey), theme::calcDark);
    PressAll(p, {L"C", L"1", L"+", L"MR", L"="});
    EXPECT_EQ(p.mainDisplay.text, L"43");
    EXPECT_TRUE(p.msKey->IsEnabled());
    Press(p, L"MC");
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(drawn(p.memoryDisplay), L"");

    // The memory line lies right of the memory keys over the lower half of their row.
    CRect line, page;
    p.memoryDisplay.GetWindowRect(&line);
    p.GetWindowRect(&page);
    line.OffsetRect(-page.left, -page.top);
    EXPECT_EQ(line, CRect(300, 219, 900, 263));  // 900 / 3, 700 x (2.5 / 8 .. 3 / 8)
}

// With the key panel: the panel's Escape, Backspace and Enter and the numeric keypad reach the
// page; Escape clears a formula, on an empty one the dialog closes.
TEST_F(CalculatorPageTest, PanelAndKeypadKeysDriveThePageAndEscapeClearsBeforeItCloses) {
    Start(2, 1280, 800, true);
    StdCalculatorLayer page;
    CalculatorDialog dialog(&page);
    std::vector<std::wstring> seen;
    Steps steps({[&] {
                     EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&page));
                     for (UINT vk : {98u, 107u, 99u, 106u, 100u, 109u, 97u, 111u, 98u, 110u, 101u}) ht::key(vk);
                 },
                 [&] {
                     seen.emplace_back(page.mainDisplay.text.GetString());
                     ht::key(VK_BACK);
                     ht::key(VK_RETURN);
                 },
                 [&] {
                     seen.emplace_back((page.headerDisplay.text + L"|" + page.mainDisplay.text).GetString());
                     ht::key(VK_ESCAPE);
                 },
                 [&] {
                     seen.emplace_back(page.mainDisplay.text.GetString());
                     EXPECT_TRUE(dialog.in_loop());  // cleared, still open
                     ht::key(VK_ESCAPE);
                 }});
    EXPECT_EQ(dialog.RunModal(), 2);
    EXPECT_TRUE(steps.Finished());
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"2+3*4-1/2.5", L"2+3*4-1/2.=|13.5", L""}));
}

// Typed as a PC keyboard types: a digit's key-down with its character, the other characters
// on their own.
void type_text(const std::wstring& text) {
    for (wchar_t c : text) {
        if (c >= L'0' && c <= L'9') ht::key_down(static_cast<UINT>(c));
        const wchar_t one[2] = {c, 0};
        ht::chars(one);
        if (c >= L'0' && c <= L'9') ht::key_up(static_cast<UINT>(c));
    }
}

// The PC keyboard's digits, operators, point and comma work the standard and the scientific
// page, with the key panel and without; a numeric keypad key with its character counts once.
class CalculatorKeyboardTest : public CalculatorPageTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CalculatorKeyboardTest, ThePcKeyboardTypesIntoThePages) {
    {
        Start(2, 1280, 800, GetParam());
        {
            StdCalculatorLayer page;
            CalculatorDialog dialog(&page);
            std::wstring shown, result;
            Steps steps({[&] {
                             type_text(L"12+3*2,5");
                             ht::key(VK_NUMPAD0 + 1);
                             ht::chars(L"1");
                         },
                         [&] {
                             shown = page.mainDisplay.text.GetString();
                             type_text(L"=");
                         },
                         [&] {
                             result = page.mainDisplay.text.GetString();
                             ht::key(VK_ESCAPE);
                             if (key_panel_shown()) ht::key(VK_ESCAPE);
                         }});
            EXPECT_EQ(dialog.RunModal(), 2);
            EXPECT_EQ(shown, L"12+3*2.51");
            EXPECT_EQ(result, L"19.53");
        }
        {
            ScienCalculatorLayer page;
            CalculatorDialog dialog(&page);
            std::wstring result;
            Steps steps({[&] { type_text(L"(2+3)^2="); },
                         [&] {
                             result = page.mainDisplay.text.GetString();
                             ht::key(VK_ESCAPE);
                             if (key_panel_shown()) ht::key(VK_ESCAPE);
                         }});
            EXPECT_EQ(dialog.RunModal(), 2);
            EXPECT_EQ(result, L"25");
        }
    }
}
INSTANTIATE_TEST_SUITE_P(Layouts, CalculatorKeyboardTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "KeyPanel" : "SoftKeys"; });

TEST_F(CalculatorPageTest, WithoutTheKeyPanelEscapeClosesTheDialogAtOnce) {
    Start(2, 1280, 800, false);
    StdCalculatorLayer page;
    CalculatorDialog dialog(&page);
    Steps steps({[&] {
        // The page binds no keys: the keypad's digits do nothing, Escape is the dialog's.
        ht::key(98);
        page.expression.AppendToken("7", true, false);
        ht::key(VK_ESCAPE);
    }});
    EXPECT_EQ(dialog.RunModal(), 2);
    EXPECT_EQ(page.expression.GetText(), "7");
}

TEST_F(CalculatorPageTest, HomeClosesTheDialogAndUpdatesTheScreen) {
    Start(2, 1280, 800, true);
    StdCalculatorLayer page;
    CalculatorDialog dialog(&page);
    Steps steps({[&] {
        page.expression.AppendToken("7", true, false);
        ht::key(VK_HOME);
    }});
    main_->appMessages.clear();
    EXPECT_EQ(dialog.RunModal(), 2);
    ht::run_until_idle();
    EXPECT_NE(std::find(main_->appMessages.begin(), main_->appMessages.end(), WM_SCREEN_UPDATE),
              main_->appMessages.end());
}

// The menu runs a page and comes back; Escape in the menu closes it.
TEST_F(CalculatorPageTest, MenuRunsTheChosenPageAndShowsAgainWhenItCloses) {
    Start(2, 1280, 800, true);
    CalculatorMenuDialog menu;
    CalculatorLayer* opened = nullptr;
    std::vector<std::wstring> cells;
    Steps steps({[&] {
                     for (int i = 0; i < menu.menuBox.GetCount(); ++i) {
                         CString c;
                         c.Format(L"%u:%s", menu.menuBox.GetCellId(i), menu.menuBox.GetCellText(i).GetString());
                         cells.emplace_back(c.GetString());
                     }
                     menu.menuBox.SelectById(2);
                     ht::key(VK_RETURN);
                 },
                 [&] {
                     opened = dynamic_cast<ScienCalculatorLayer*>(CWnd::GetFocus());
                     ht::key(VK_ESCAPE);  // empty formula: back to the menu
                 },
                 [&] {
                     EXPECT_TRUE(menu.in_loop());
                     EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&menu));
                     ht::key(VK_ESCAPE);
                 }});
    EXPECT_EQ(menu.RunModal(), 2);
    EXPECT_TRUE(steps.Finished());
    EXPECT_NE(opened, nullptr);
    EXPECT_EQ(cells, (std::vector<std::wstring>{L"0:CALCULATOR", L"1:Standard Calculator", L"2:Scientific Calculator",
                                                L"3:Units Converter", L"0:VIBRATION CALCULATOR",
                                                L"5:Vibration Units Converter", L"6:Bearings Calculator",
                                                L"7:Belt Frequency Calculator", L"8:Gearbox Calculator"}));
    EXPECT_EQ(menu.menuBox.GetCell(4)->firstColumn, 1);
    EXPECT_EQ(menu.menuBox.GetCell(8)->firstRow, 4);
}

TEST_F(CalculatorPageTest, IdsWithoutAPageOpenNothing) {
    Start(2, 1280, 800, false);
    for (unsigned id : {0u, 4u, 9u, 1000u}) EXPECT_EQ(create_calculator_page(id), nullptr) << id;
    std::unique_ptr<CalculatorLayer> one(create_calculator_page(1)), two(create_calculator_page(2));
    EXPECT_NE(dynamic_cast<StdCalculatorLayer*>(one.get()), nullptr);
    EXPECT_NE(dynamic_cast<ScienCalculatorLayer*>(two.get()), nullptr);

    // A header cell has no page: Enter keeps the menu open. Without the key panel Enter on a
    // page's cell opens it too, and the page's Escape (the dialog's) comes back to the menu.
    CalculatorMenuDialog menu;
    bool pageOpened = false;
    Steps steps({[&] {
                     menu.menuBox.SetSelectionIndex(0);
                     ht::key(VK_RETURN);
                 },
                 [&] {
                     EXPECT_TRUE(menu.in_loop());
                     EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&menu));
                     menu.menuBox.SelectById(1);
                     ht::key(VK_RETURN);
                 },
                 [&] {
                     pageOpened = dynamic_cast<StdCalculatorLayer*>(CWnd::GetFocus()) != nullptr;
                     ht::key(VK_ESCAPE);
                 },
                 [&] {
                     EXPECT_TRUE(menu.in_loop());
                     ht::key(VK_ESCAPE);
                 }});
    EXPECT_EQ(menu.RunModal(), 2);
    EXPECT_TRUE(steps.Finished());
    EXPECT_TRUE(pageOpened);
}

// Every key ends with one label size; a smaller page gets smaller fonts on keys and displays.
TEST_F(CalculatorPageTest, ResizingRefitsTheKeyAndDisplayFonts) {
    auto& p = Open<ScienCalculatorLayer>(false);
    auto index_of = [](CFont* f) {
        for (int i = 0; i < FontTable::kSize; ++i)
            if (theme::fontTable.fonts[static_cast<std::size_t>(i)] == f ||
                theme::fontTableBold.fonts[static_cast<std::size_t>(i)] == f)
                return i;
        return -1;
    };
    const int digit = index_of(p.FindKey(L"7")->font), function = index_of(p.FindKey(L"sin")->font);
    EXPECT_GT(digit, 2);
    EXPECT_EQ(function, digit - 2);
    for (PadKey* k : p.Keys()) EXPECT_EQ(index_of(k->font), k->IsLargeFont() ? digit : function);
    const int display = index_of(p.mainDisplay.style.font);
    EXPECT_EQ(index_of(p.headerDisplay.style.font), display);
    p.MoveWindow(0, 0, 450, 350, TRUE);
    ht::run_until_idle();
    EXPECT_LT(index_of(p.FindKey(L"7")->font), digit);
    EXPECT_LT(index_of(p.mainDisplay.style.font), display);
    EXPECT_EQ(CRect(p.FindKey(L"=")->rect).BottomRight(), CPoint(450, 350));
}

// A page with the base behaviour only: three displays over its width, one out of the common font.
class PlainPage : public CalculatorLayer {
public:
    smart::Display wide, narrow, fixed;
    int escapes = 0;

protected:
    int OnCreate(LPCREATESTRUCT cs) override {
        if (CalculatorLayer::OnCreate(cs) != 0) return -1;
        layout.Clear();
        LayoutGrid grid(SplitEvenly(100, 0, 0, 1), SplitEvenly(100, 0, 0, 3));
        smart::Display::Style bold = DisplayStyle(), kept = DisplayStyle();
        bold.bold = true;
        kept.fixedFont = true;
        kept.font = &theme::fontTiny;
        wide.Create(this, CRect(0, 0, 0, 0), DisplayStyle(), L"1");
        narrow.Create(this, CRect(0, 0, 0, 0), bold, L"123456789012345678901234567890");
        fixed.Create(this, CRect(0, 0, 0, 0), kept, L"1");
        GridRect cell = grid.GetCellRect(0, 0);
        Place(&wide, cell);
        grid.NextCell(cell);
        Place(&narrow, cell);
        grid.NextCell(cell);
        Place(&fixed, cell);
        return 0;
    }
};

int index_in(const FontTable& table, CFont* f) {
    for (int i = 0; i < FontTable::kSize; ++i)
        if (table.fonts[static_cast<std::size_t>(i)] == f) return i;
    return -1;
}

TEST_F(CalculatorPageTest, PagesKeepTheirChildrenInPercentAndShareTheSmallestDisplayFont) {
    auto& p = Open<PlainPage>(false);
    CRect r;
    p.narrow.GetWindowRect(&r);
    p.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(0, 233, 900, 467));  // 700 / 3, halves away from zero
    const int common = index_in(theme::fontTableBold, p.narrow.style.font);
    EXPECT_GE(common, 0);
    EXPECT_LT(common, FontTable::kSize - 1);  // the long text needed a smaller size
    EXPECT_EQ(index_in(theme::fontTable, p.wide.style.font), common);  // its own family, the common size
    EXPECT_EQ(p.fixed.style.font, &theme::fontTiny);
    // The long text fits in the bold family at that size.
    {
        CClientDC dc(&p.narrow);
        const CRect inner = p.narrow.GetInnerRect();
        EXPECT_EQ(font_fit_index(theme::fontTableBold, dc, inner.Width(), inner.Height(), p.narrow.text, common),
                  common);
    }
    // Narrower: smaller still, and the children follow.
    p.MoveWindow(0, 0, 450, 700, TRUE);
    ht::run_until_idle();
    EXPECT_LT(index_in(theme::fontTableBold, p.narrow.style.font), common);
    p.narrow.GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 450);
}

// A page without its own Escape closes the dialog at once with the key panel; Enter is OK.
TEST_F(CalculatorPageTest, APageWithoutItsOwnEscapeClosesTheDialogAtOnceAndEnterIsOk) {
    Start(2, 1280, 800, true);
    for (UINT vk : {UINT(VK_ESCAPE), UINT(VK_RETURN)}) {
        PlainPage page;
        CalculatorDialog dialog(&page);
        Steps steps({[&] {
            EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&page));
            EXPECT_NE(page.savedEscape, nullptr);  // the dialog's cancel
            CRect d, pg;
            dialog.GetClientRect(&d);
            page.GetClientRect(&pg);
            EXPECT_EQ(pg, d);  // the page fills the dialog
            ht::key(vk);
        }});
        EXPECT_EQ(dialog.RunModal(), vk == VK_ESCAPE ? 2 : 1);
        EXPECT_TRUE(steps.Finished());
    }
}

// A page whose window cannot be made leaves the dialog empty; it still runs and closes with Escape,
// with and without the key panel. Without the key panel Home is not the dialog's: it stays open.
class FailingPage : public CalculatorLayer {
protected:
    int OnCreate(LPCREATESTRUCT) override { return -1; }
};

class FailingPageTest : public CalculatorPageTest {
protected:
    void Run(bool panel) {
        Start(2, 1280, 800, panel);
        FailingPage page;
        CalculatorDialog dialog(&page);
        bool openAfterHome = false;
        Steps steps({[&] {
                         EXPECT_EQ(dialog.page, nullptr);
                         EXPECT_EQ(page.GetSafeHwnd(), nullptr);
                         if (!panel) ht::key(VK_HOME);
                     },
                     [&] {
                         openAfterHome = dialog.in_loop();
                         ht::key(VK_ESCAPE);
                     }});
        main_->appMessages.clear();
        EXPECT_EQ(dialog.RunModal(), 2);
        EXPECT_TRUE(steps.Finished());
        EXPECT_TRUE(openAfterHome);
        ht::run_until_idle();
        EXPECT_EQ(std::find(main_->appMessages.begin(), main_->appMessages.end(), WM_SCREEN_UPDATE),
                  main_->appMessages.end());
    }
};

TEST_F(FailingPageTest, WithTheKeyPanelTheEmptyDialogStillClosesWithEscape) { Run(true); }
TEST_F(FailingPageTest, WithoutTheKeyPanelTheEmptyDialogIgnoresHomeAndClosesWithEscape) { Run(false); }

// A held backspace whose press another window takes away stops repeating and runs nothing more.
TEST_F(CalculatorPageTest, APressTakenAwayStopsTheRepeat) {
    auto& p = Open<StdCalculatorLayer>(false);
    PressAll(p, {L"1", L"2", L"3", L"4"});
    const PadKey& back = *p.FindKey(L"\u232B");
    ht::mouse_down(&p, centre(back));
    ht::run_until_idle();
    EXPECT_EQ(p.mainDisplay.text, L"123");
    main_->SetCapture();
    ht::advance(1000);
    EXPECT_EQ(p.mainDisplay.text, L"123");
    EXPECT_EQ(p.pressedKey, -1);
    ReleaseCapture();
}

}  // namespace
