#include "gui/widgets/smart_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/framework/instrument_keys_test_util.h"
#include "services/ui/pictures.h"

namespace {

namespace ht = host::ui::testing;

// A page the displays sit on.
class Page : public CWnd {};

class SmartDisplayTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        StartSoftKeys();
        page.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(20, 20, 620, 420), main_.get(), 7);
        page.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    void TearDown() override {
        page.DestroyWindow();
        KeysTest::TearDown();
    }
    static smart::Display::Style Framed(float frame, float margin) {
        smart::Display::Style s;
        s.frameWidth = frame;
        s.innerMargin = margin;
        s.frameColor = RGB(200, 0, 0);
        s.backColor = RGB(0, 0, 200);
        s.textColor = RGB(255, 255, 0);
        s.font = &theme::fontText;
        return s;
    }
    // The fills inside the window's client area.
    static std::vector<host::ui::DrawRecord> fills(CWnd* w) {
        std::vector<host::ui::DrawRecord> out;
        CRect client;
        w->GetClientRect(&client);
        for (const auto& r : ht::drawing(w))
            if (r.kind == host::ui::DrawRecord::Fill && (r.rect & client) == r.rect) out.push_back(r);
        return out;
    }
    Page page;
};

// Counts the clicks it is handed.
struct CountingHandler : smart::Display::Entry {
    int clicks = 0;
    bool OnClick(smart::Display*) override {
        ++clicks;
        return true;
    }
};

TEST_F(SmartDisplayTest, FrameAndInnerMarginArePercentOfTheSmallerSide) {
    const struct {
        int w, h;
        float frame, margin;
        int frameM, innerM;  // pixels
    } cases[] = {
        {100, 10, 10, 0, 1, 1},   // 10 x 10 / 100 = 1: a one-pixel frame
        {100, 40, 0, 10, 0, 4},   // no frame; the margin alone insets the text
        {200, 50, 5, 5, 3, 5},    // 2.5 rounds away from zero
        {80, 60, -3, 10, 0, 6},   // a negative frame is no frame and adds nothing
    };
    int top = 0;
    for (const auto& c : cases) {
        smart::Display d;
        ASSERT_TRUE(d.Create(&page, CRect(10, top, 10 + c.w, top + c.h), Framed(c.frame, c.margin), L"x"));
        top += c.h + 10;
        EXPECT_EQ(d.GetDlgCtrlID(), 1);
        EXPECT_EQ(d.GetInnerRect(), CRect(c.innerM, c.innerM, c.w - c.innerM, c.h - c.innerM)) << c.w;
        const auto f = fills(&d);
        if (c.frameM == 0) {
            ASSERT_EQ(f.size(), 1u) << c.w;
            EXPECT_EQ(f[0].fill, RGB(0, 0, 200));
            EXPECT_EQ(f[0].rect, CRect(0, 0, c.w, c.h));
        } else {
            ASSERT_EQ(f.size(), 2u) << c.w;
            EXPECT_EQ(f[0].fill, RGB(200, 0, 0));
            EXPECT_EQ(f[1].fill, RGB(0, 0, 200));
            EXPECT_EQ(f[1].rect, CRect(c.frameM, c.frameM, c.w - c.frameM, c.h - c.frameM)) << c.w;
        }
    }
}

TEST_F(SmartDisplayTest, OneLineTextFollowsTheFormatAndWrappedTextBreaksIntoLines) {
    smart::Display::Style s = Framed(0, 5);
    s.format = DT_RIGHT | DT_VCENTER;
    smart::Display right;
    right.Create(&page, CRect(0, 0, 300, 60), s, L"12.5");
    const auto t = ht::texts(&right);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].color, RGB(255, 255, 0));
    EXPECT_NEAR(t[0].rect.right, 300 - 3, 1);
    EXPECT_NEAR(t[0].rect.CenterPoint().y, 30, 2);

    s.wrap = true;
    s.format = DT_LEFT;
    smart::Display wrapped;
    wrapped.Create(&page, CRect(0, 100, 120, 300), s, L"one two three four five six");
    int lines = 0;
    for (const auto& r : ht::texts(&wrapped)) lines += static_cast<int>(std::count(r.text.begin(), r.text.end(), L'\n')) + 1;
    EXPECT_GE(lines, 2);
}

TEST_F(SmartDisplayTest, OnlyAPressAndReleaseInsideClicks) {
    for (bool pressable : {false, true}) {
        smart::Display::Style s = Framed(0, 0);
        s.pressable = pressable;
        s.pressedColor = RGB(0, 200, 0);
        smart::Display d;
        d.Create(&page, CRect(0, 0, 100, 50), s, L"tap");
        CountingHandler h;
        d.SetClickHandler(&h);
        ht::click(&d, CPoint(50, 25));
        ht::run_until_idle();
        EXPECT_EQ(h.clicks, 1) << pressable;

        ht::mouse_down(&d, CPoint(50, 25));
        ht::run_until_idle();
        // While held, a pressable face turns to the pressed colour.
        EXPECT_EQ(ht::screenshot(&d).pixel(50, 5), pressable ? RGB(0, 200, 0) : RGB(0, 0, 200)) << pressable;
        ht::mouse_up(&d, CPoint(150, 25));  // released outside
        ht::run_until_idle();
        EXPECT_EQ(h.clicks, 1) << pressable;
        EXPECT_EQ(ht::screenshot(&d).pixel(50, 5), RGB(0, 0, 200));

        // A quick double tap is two clicks (its second press comes as a double click).
        ht::double_click(&d, CPoint(50, 25));
        ht::run_until_idle();
        EXPECT_EQ(h.clicks, 3) << pressable;
        h.clicks = 1;

        d.SetClickHandler(nullptr);
        ht::click(&d, CPoint(50, 25));
        ht::run_until_idle();
        d.Click();
        EXPECT_EQ(h.clicks, 1) << pressable;
        d.SetClickHandler(&h);
        d.Click();
        EXPECT_EQ(h.clicks, 2) << pressable;
    }
}

// An entry that counts its edits and answers as told.
class ScriptedEntry : public smart::Entry {
public:
    bool Edit() override {
        log.push_back(L"edit");
        return accept;
    }
    bool accept = true;
    std::vector<std::wstring> log;
};

class ChangeCounter {
public:
    void Changed() { ++count; }
    int count = 0;
};

TEST_F(SmartDisplayTest, AClickRunsBeforeEditEditOnChangedAndAfterEditInOrder) {
    ScriptedEntry e;
    e.Create(&page, CRect(0, 0, 100, 40), Framed(0, 0), L"");
    EXPECT_EQ(e.GetClickHandler(), &e);  // reacts to clicks at once
    ChangeCounter counter;
    FtionVoid<ChangeCounter> changed(&counter, &ChangeCounter::Changed);
    e.SetOnChanged(&changed);
    bool allow = true, afterResult = true;
    e.SetBeforeEdit([&] {
        e.log.push_back(L"before");
        return allow;
    });
    e.SetAfterEdit([&] {
        e.log.push_back(L"after:" + std::to_wstring(counter.count));
        return afterResult;
    });
    EXPECT_TRUE(e.OnClick(&e));
    EXPECT_EQ(e.log, (std::vector<std::wstring>{L"before", L"edit", L"after:1"}));

    e.log.clear();
    afterResult = false;
    EXPECT_FALSE(e.OnClick(&e));  // the after-edit answer is the click's
    EXPECT_EQ(counter.count, 2);

    e.log.clear();
    allow = false;  // no editor, no callback
    EXPECT_FALSE(e.OnClick(&e));
    EXPECT_EQ(e.log, (std::vector<std::wstring>{L"before"}));
    EXPECT_EQ(counter.count, 2);

    e.log.clear();
    allow = true;
    e.accept = false;  // a refused edit runs nothing after it
    EXPECT_FALSE(e.OnClick(&e));
    EXPECT_EQ(e.log, (std::vector<std::wstring>{L"before", L"edit"}));
    EXPECT_EQ(counter.count, 2);

    e.log.clear();
    e.accept = true;
    EXPECT_TRUE(e.Activate());  // the edit alone
    EXPECT_EQ(e.log, (std::vector<std::wstring>{L"edit"}));
    EXPECT_EQ(counter.count, 2);

    e.log.clear();
    e.EnableEntry(false);
    ht::click(&e, CPoint(50, 20));
    ht::run_until_idle();
    e.Click();
    EXPECT_TRUE(e.log.empty());
    e.EnableEntry(true);
    ht::click(&e, CPoint(50, 20));
    ht::run_until_idle();
    EXPECT_EQ(e.log, (std::vector<std::wstring>{L"before", L"edit", L"after:3"}));
}

TEST_F(SmartDisplayTest, AButtonRunsItsCallbacksOnEveryClickAndACustomEntryAsksItsEditor) {
    smart::Button b;
    b.Create(&page, CRect(0, 0, 100, 40), Framed(2, 0), L"Go");
    ChangeCounter counter;
    FtionVoid<ChangeCounter> changed(&counter, &ChangeCounter::Changed);
    b.SetOnChanged(&changed);
    int after = 0;
    b.SetAfterEdit([&] { return ++after > 0; });
    for (int i = 0; i < 3; ++i) {
        ht::click(&b, CPoint(10, 10));
        ht::run_until_idle();
    }
    EXPECT_EQ(counter.count, 3);
    EXPECT_EQ(after, 3);

    smart::CustomEntry c;
    c.Create(&page, CRect(0, 50, 100, 90), Framed(0, 0), L"");
    c.SetOnChanged(&changed);
    EXPECT_FALSE(c.OnClick(&c));  // no editor: nothing is edited
    bool answer = false;
    int asked = 0;
    Ftion editor([&] {
        ++asked;
        return answer;
    });
    c.SetEditor(&editor);
    EXPECT_FALSE(c.OnClick(&c));
    answer = true;
    EXPECT_TRUE(c.OnClick(&c));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(counter.count, 4);
}

TEST_F(SmartDisplayTest, TheTextEntryOpensEmptyAndTakesOnlyAConfirmedText) {
    smart::TextEntry e;
    e.Create(&page, CRect(0, 0, 200, 40), Framed(0, 0), L"abc");
    e.SetEditText(L"Name");
    ChangeCounter counter;
    FtionVoid<ChangeCounter> changed(&counter, &ChangeCounter::Changed);
    e.SetOnChanged(&changed);

    ht::click(&e, CPoint(10, 10));
    ht::chars(L"xyz");
    ht::key(VK_ESCAPE);
    ht::run_until_idle();
    EXPECT_EQ(e.TextRef(), L"abc");  // cancelled: unchanged, no callback
    EXPECT_EQ(counter.count, 0);

    ht::click(&e, CPoint(10, 10));
    ht::chars(L"1,5");
    ht::key(VK_RETURN);
    ht::run_until_idle();
    EXPECT_EQ(e.TextRef(), L"1.5");
    EXPECT_EQ(counter.count, 1);
    ASSERT_NE(ht::find_text(ht::texts(&e), L"1.5"), nullptr);

    // Enter at once: the dialog started empty, not with the shown text.
    ht::click(&e, CPoint(10, 10));
    ht::key(VK_RETURN);
    ht::run_until_idle();
    EXPECT_EQ(e.TextRef(), L"");
    EXPECT_EQ(counter.count, 2);
}

TEST_F(SmartDisplayTest, ACommonFontFitsTheLongestTextAndSparesFixedFonts) {
    smart::Display::Style s = Framed(0, 0);
    smart::Display shortText, longText, fixed, bold;
    shortText.Create(&page, CRect(0, 0, 200, 40), s, L"1");
    longText.Create(&page, CRect(0, 50, 200, 90), s, L"a rather long caption here");
    s.fixedFont = true;
    fixed.Create(&page, CRect(0, 100, 200, 140), s, L"an even much longer caption that never fits in");
    s.fixedFont = false;
    s.bold = true;
    bold.Create(&page, CRect(0, 150, 200, 190), s, L"2");
    CClientDC dc(&page);
    const int size = smart::fit_common_font(dc, {&shortText, &longText, &fixed, &bold}, theme::fontTable,
                                            theme::fontTableBold);
    EXPECT_GT(size, 0);
    EXPECT_LT(size, FontTable::kSize - 1);
    EXPECT_EQ(longText.style.font, font_from_table(theme::fontTable, size));
    EXPECT_EQ(shortText.style.font, longText.style.font);
    EXPECT_EQ(bold.style.font, font_from_table(theme::fontTableBold, size));
    EXPECT_EQ(fixed.style.font, &theme::fontText);
    dc.SelectObject(longText.style.font);
    EXPECT_LE(measure_text(dc, longText.text).cx, 200);
    dc.SelectObject(font_from_table(theme::fontTable, size + 1));
    EXPECT_GT(measure_text(dc, longText.text).cx, 200);

    // Alone, a display takes the largest font its own text fits with.
    shortText.SetFittedFont(theme::fontTable, L"1");
    EXPECT_EQ(shortText.style.font, font_from_table(theme::fontTable, font_fit_index(theme::fontTable, dc, 200, 40, L"1", 29)));
    int untouched = 12;
    smart::Display empty;
    empty.Create(&page, CRect(0, 200, 10, 210), Framed(0, 0), L"");
    empty.ShrinkFontToFit(dc, theme::fontTable, untouched);
    EXPECT_EQ(untouched, 12);
}

TEST_F(SmartDisplayTest, TheImageBoxCentresThePictureAndEnlargesItOnlyWhenAsked) {
    host::ui::Image img(20, 10, 0xFFFF0000u);
    const std::string file = N("pic.png").string();
    ASSERT_TRUE(host::ui::save_png(img, file));
    utils::Picture picture;
    utils::ImageFile f;
    ASSERT_TRUE(utils::find_image_file(P() + L"/", L"pic", f));
    ASSERT_TRUE(utils::load_picture(picture, f));
    for (bool enlarge : {false, true}) {
        smart::ImageBox box;
        ASSERT_TRUE(box.Create(&page, CRect(0, 0, 200, 100), &picture, enlarge));
        const host::ui::Image shot = ht::screenshot(&box);
        const COLORREF red = RGB(255, 0, 0);
        EXPECT_EQ(shot.pixel(100, 50), red);
        EXPECT_EQ(shot.pixel(5, 50) == red, enlarge);
        EXPECT_EQ(shot.pixel(85, 50) == red, enlarge);
        if (!enlarge) {
            EXPECT_EQ(shot.pixel(5, 50), theme::screenBackground);
        }
    }
    smart::ImageBox none;
    none.Create(&page, CRect(0, 0, 50, 50), nullptr, false);
    EXPECT_EQ(ht::screenshot(&none).pixel(25, 25), theme::screenBackground);
}

}  // namespace
