// Text panels and label-value-unit rows, asserted on what they drew.
#include "gui/graphs/graph_display.h"

#include <gtest/gtest.h>

#include "gui/framework/key_theme.h"
#include "gui/framework/text_fitting.h"
#include "gui/graphs/graph_test_util.h"

namespace {

namespace ht = host::ui::testing;
using host::ui::DrawRecord;

class CountingDisplay : public CGraphDisplay {
public:
    int draws = 0;
    void Draw(CDC& dc) override {
        ++draws;
        CGraphDisplay::Draw(dc);
    }
};

class GraphDisplayTest : public ::testing::Test {
protected:
    graph_testing::ThemedCanvas canvas;

    void Show(CGraphDisplay& d, const CRect& rect) {
        ASSERT_TRUE(create_child_window(d, &canvas.main, rect, 1));
        ht::run_until_idle();
    }
    static std::vector<const DrawRecord*> texts_of(const std::vector<DrawRecord>& recs) {
        std::vector<const DrawRecord*> out;
        for (const auto& r : recs)
            if (r.kind == DrawRecord::Text && !r.text.empty()) out.push_back(&r);
        return out;
    }
};

TEST_F(GraphDisplayTest, FramedTextInsideItsFrame) {
    canvas.main.MoveWindow(0, 0, 1280, 800);
    CGraphDisplay d;
    d.SetText(L"1450 rpm");
    Show(d, CRect(20, 20, 320, 100));
    const auto recs = ht::drawing(&d);
    int frameFills = 0;
    for (const auto& r : recs)
        if (r.kind == DrawRecord::Fill && r.fill == key_theme::frame_colour()) ++frameFills;
    EXPECT_EQ(frameFills, 4);
    const auto dtexts = ht::texts(&d);
    const DrawRecord* t = ht::find_text(dtexts, L"1450 rpm");
    ASSERT_NE(t, nullptr);
    EXPECT_GE(t->rect.left, 6);
    EXPECT_GE(t->rect.top, 6);
    EXPECT_LE(t->rect.bottom, 80 - 6);
    EXPECT_EQ(t->color, graph_colors().textNotSelected);

    // Unframed and in an own colour and background: no frame, the text from the edge on.
    CGraphDisplay plain;
    plain.framed = false;
    plain.textColour = RGB(0, 200, 0);
    CBrush blue(RGB(0, 0, 90));
    plain.background = &blue;
    plain.format = DT_SINGLELINE | DT_VCENTER;
    plain.SetText(L"ok");
    Show(plain, CRect(20, 120, 320, 160));
    const auto precs = ht::drawing(&plain);
    for (const auto& r : precs) EXPECT_FALSE(r.kind == DrawRecord::Fill && r.fill == key_theme::frame_colour());
    ASSERT_FALSE(precs.empty());
    EXPECT_EQ(precs.front().fill, RGB(0, 0, 90));
    const auto ptexts = ht::texts(&plain);
    const DrawRecord* ok = ht::find_text(ptexts, L"ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_LT(ok->rect.left, 6);
    EXPECT_EQ(ok->color, RGB(0, 200, 0));
}

TEST_F(GraphDisplayTest, FontTableFitting) {
    // A reading too wide for the panel font takes a smaller font of the table.
    CGraphDisplay fits;
    fits.fitByFontTable = true;
    fits.format = DT_SINGLELINE | DT_VCENTER | DT_RIGHT;
    fits.SetText(L"12345.678");
    Show(fits, CRect(0, 0, 300, 80));
    const auto bigTexts = ht::texts(&fits);
    const DrawRecord* big = ht::find_text(bigTexts, L"12345.678");
    ASSERT_NE(big, nullptr);
    CGraphDisplay narrow;
    narrow.fitByFontTable = true;
    narrow.SetText(L"12345.678");
    Show(narrow, CRect(0, 100, 70, 180));
    const auto smallTexts = ht::texts(&narrow);
    const DrawRecord* small = ht::find_text(smallTexts, L"12345.678");
    ASSERT_NE(small, nullptr);
    EXPECT_LT(small->font_height, big->font_height);
    EXPECT_LE(small->rect.right, 70 - 6);

    // Fits no font of the table: "-".
    CGraphDisplay none;
    none.fitByFontTable = true;
    none.SetText(L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    Show(none, CRect(0, 200, 40, 230));
    EXPECT_EQ(none.ShownText(), L"-");
    EXPECT_NE(ht::find_text(ht::texts(&none), L"-"), nullptr);
    EXPECT_EQ(none.text, L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");  // the stored text stays
}

TEST_F(GraphDisplayTest, WrapsAndFallsBackToTheSmallFont) {
    const CString sentence = L"Bearing temperature above the warning level";
    CGraphDisplay wide;
    wide.format = DT_CENTER;
    wide.SetText(sentence);
    Show(wide, CRect(0, 0, 900, 80));
    EXPECT_EQ(wide.ShownText(), sentence);
    const auto wideRecs = ht::texts(&wide);
    const auto wideTexts = texts_of(wideRecs);
    ASSERT_FALSE(wideTexts.empty());
    const int panelHeight = wideTexts.front()->font_height;

    CGraphDisplay wrapped;  // room for three lines in the panel font
    wrapped.format = DT_CENTER;
    wrapped.SetText(sentence);
    Show(wrapped, CRect(0, 100, 200, 100 + wrapped.GetHeightForLines(4)));
    EXPECT_NE(wrapped.ShownText(), sentence);
    const auto wrappedRecs = ht::texts(&wrapped);
    for (const DrawRecord* t : texts_of(wrappedRecs)) {
        EXPECT_EQ(t->font_height, panelHeight);
        EXPECT_LE(t->rect.right, 200 - 6);
    }

    CGraphDisplay cramped;  // one line high: the small font
    cramped.format = DT_CENTER;
    cramped.SetText(sentence);
    Show(cramped, CRect(0, 300, 200, 300 + cramped.GetHeightForLines(1)));
    const auto crampedRecs = ht::texts(&cramped);
    const auto crampedTexts = texts_of(crampedRecs);
    ASSERT_FALSE(crampedTexts.empty());
    for (const DrawRecord* t : crampedTexts) EXPECT_LT(t->font_height, panelHeight);
}

TEST_F(GraphDisplayTest, BoxesSmallerThanTheFrameDrawNoText) {
    // The frame leaves no room: nothing to wrap into and no font fits, yet nothing breaks.
    CGraphDisplay wrapped, fitted;
    fitted.fitByFontTable = true;
    wrapped.SetTextAndRedraw(L"not yet made");  // before the window exists: only the text is kept
    EXPECT_EQ(wrapped.text, L"not yet made");
    Show(wrapped, CRect(0, 0, 8, 8));
    fitted.SetText(L"12.5");
    Show(fitted, CRect(20, 0, 30, 10));
    EXPECT_EQ(fitted.ShownText(), L"-");
    wrapped.SetTextAndRedraw(L"");
    EXPECT_EQ(wrapped.ShownText(), L"");
}

TEST_F(GraphDisplayTest, RedrawsOnlyWhenAsked) {
    CountingDisplay d;
    Show(d, CRect(0, 0, 200, 60));
    const int afterShow = d.draws;
    EXPECT_GE(afterShow, 1);  // a size draws
    d.SetText(L"A");
    EXPECT_EQ(d.draws, afterShow);
    d.SetTextIfChanged(L"A");
    EXPECT_EQ(d.draws, afterShow);  // the same text: no repaint
    d.SetTextIfChanged(L"B");
    EXPECT_EQ(d.draws, afterShow + 1);
    d.SetTextAndRedraw(L"B");
    EXPECT_EQ(d.draws, afterShow + 2);
    ht::run_until_idle();
    EXPECT_NE(ht::find_text(ht::texts(&d), L"B"), nullptr);

    EXPECT_EQ(d.GetHeightForLines(0), 12);
    EXPECT_EQ(d.GetHeightForLines(3), 3 * font_height(d.font) + 12);
}

TEST_F(GraphDisplayTest, LabelValueUnitRow) {
    LabelValueUnitRow row;
    ASSERT_TRUE(row.Create(&canvas.main, L"Velocity", L"mm/s"));
    EXPECT_FALSE(row.label.framed || row.value.framed || row.unit.framed);
    EXPECT_TRUE(row.value.fitByFontTable);
    EXPECT_FALSE(row.label.fitByFontTable || row.unit.fitByFontTable);
    EXPECT_EQ(row.label.format, static_cast<UINT>(DT_SINGLELINE | DT_VCENTER | DT_RIGHT));
    EXPECT_EQ(row.value.format, static_cast<UINT>(DT_SINGLELINE | DT_VCENTER | DT_RIGHT));
    EXPECT_EQ(row.unit.format, static_cast<UINT>(DT_SINGLELINE | DT_VCENTER));
    EXPECT_EQ(row.unit.text, L" mm/s");

    CDC& dc = canvas.dc;
    CFont* old = dc.SelectObject(&theme::fontMedium);
    const CSize label = row.MeasureLabel(dc), unit = row.MeasureUnit(dc), digits = LabelValueUnitRow::MeasureValue(dc, 3);
    EXPECT_EQ(label, measure_text(dc, L"Velocity"));
    EXPECT_EQ(unit, measure_text(dc, L" mm/s"));
    EXPECT_EQ(digits, measure_text(dc, L"000."));
    dc.SelectObject(old);

    const int x1 = 20 + label.cx + 4, x2 = x1 + LabelValueUnitRow::MeasureValue(dc, 6).cx + 20;
    row.Move(20, x1, x2, x2 + unit.cx + 10, 40, 80);
    CRect r;
    row.value.GetWindowRect(&r);
    canvas.main.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(x1, 40, x2, 80));
    row.SetTextColour(RGB(255, 255, 0));
    row.SetValue(L"4.71");
    ht::run_until_idle();
    const auto vtexts = ht::texts(&row.value);
    const DrawRecord* v = ht::find_text(vtexts, L"4.71");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->color, RGB(255, 255, 0));
    EXPECT_NE(ht::find_text(ht::texts(&row.label), L"Velocity"), nullptr);
    EXPECT_NE(ht::find_text(ht::texts(&row.unit), L" mm/s"), nullptr);
    // Right-aligned: the label and the value end at their right edges.
    EXPECT_GE(v->rect.right, r.Width() - 3);
    row.SetValueIfChanged(L"4.72");
    EXPECT_EQ(row.value.text, L"4.72");
}

}  // namespace
