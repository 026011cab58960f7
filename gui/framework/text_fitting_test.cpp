#include "gui/framework/text_fitting.h"

#include <gtest/gtest.h>

#include "gui/framework/ui_theme.h"
#include "host/ui/testing.h"
#include "platform/settings/module_settings.h"

namespace {

// A memory DC with its own surface (drawing is recorded) and a Carlito font.
class TextFittingTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::ui::set_draw_recording(true);
        CDC screen;
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(400, 200, 1, 32, nullptr);
        dc.SelectObject(&bitmap);
        create_font_pt(font, L"Calibri", 12, false);
        dc.SelectObject(&font);
        build_font_table(table, L"Calibri", FW_NORMAL);
    }
    int width(const wchar_t* text) { return measure_text(dc, text).cx; }
    std::vector<host::ui::DrawRecord> texts() {
        std::vector<host::ui::DrawRecord> out;
        for (auto& r : dc.target()->records_in(CRect(0, 0, 400, 200)))
            if (r.kind == host::ui::DrawRecord::Text) out.push_back(r);
        return out;
    }
    CDC dc;
    CBitmap bitmap;
    CFont font;
    FontTable table;
};

TEST_F(TextFittingTest, FontTableEntriesAndClamping) {
    EXPECT_EQ(font_table_tenths(0), 80);
    EXPECT_EQ(font_table_tenths(12), 200);
    EXPECT_EQ(font_table_tenths(13), 250);
    EXPECT_EQ(font_table_tenths(29), 1050);
    EXPECT_EQ(font_from_table(table, -5), table.fonts[0]);
    EXPECT_EQ(font_from_table(table, 40), table.fonts[29]);
    LOGFONTW lf;
    table.fonts[0]->GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -11);  // 8 pt at 96 dpi: MulDiv(80, 96, 720)
    table.fonts[29]->GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -140);
    EXPECT_EQ(std::wstring(lf.lfFaceName), L"Calibri");
    destroy_font_table(table);
    EXPECT_EQ(table.fonts[5], nullptr);
}

TEST_F(TextFittingTest, CompactPathReplacesInnerPartsFirst) {
    const CString path = L"plant/line2/pump/meas";
    EXPECT_EQ(compact_path(path, width(path) - 1, dc), CString(L"plant/.../pump/meas"));
    EXPECT_EQ(compact_path(path, width(path), dc), path);
    EXPECT_EQ(compact_path(path, 5, dc), path);  // below 10: unchanged
    // Narrower: every inner part goes, then the end is cut; the first part stays.
    const CString narrow = compact_path(path, width(L"plant/.../.../meas"), dc);
    EXPECT_EQ(narrow, CString(L"plant/.../.../meas"));
    EXPECT_EQ(compact_path(L"abc", 10, dc), CString(L"abc"));
}

TEST_F(TextFittingTest, FitIndexAndDrawingAtTheSmallestSize) {
    const CString text = L"Overall 12.34 mm/s";
    const int i = font_fit_index(table, dc, width(text) + 40, 200, text, 29);
    ASSERT_GT(i, 0);
    EXPECT_EQ(font_fit_index_copy(table, dc, width(text) + 40, 200, text, 29), i);
    EXPECT_EQ(dc.GetCurrentFont()->GetSafeHandle(), font.GetSafeHandle());  // selected back
    EXPECT_EQ(font_fit_index(table, dc, 10, 5, text, 29), -1);
    bool fits = true;
    EXPECT_EQ(fit_font(table, dc, 10, 5, text, fits), table.fonts[0]);
    EXPECT_FALSE(fits);

    // Even 8 pt is too large: drawn at 8 pt from the theme's table.
    build_font_table(theme::fontTable, L"Calibri", FW_NORMAL);
    draw_text_fitted(dc, text, CRect(0, 0, 10, 5), &font, DT_LEFT);
    // Fits in its own font: drawn in it.
    draw_text_fitted(dc, L"ok", CRect(0, 50, 200, 100), &font, DT_LEFT);
    const auto recs = texts();
    ASSERT_EQ(recs.size(), 2u);
    CDC probe;
    probe.CreateCompatibleDC(nullptr);
    probe.SelectObject(theme::fontTable.fonts[0]);
    EXPECT_EQ(recs[0].font_height, text_height(probe));
    EXPECT_EQ(recs[0].font_face, L"Calibri");
    EXPECT_EQ(recs[1].font_height, font_height(&font));
    EXPECT_EQ(dc.GetCurrentFont()->GetSafeHandle(), font.GetSafeHandle());
    destroy_font_table(theme::fontTable);
}

TEST_F(TextFittingTest, WrapInPlace) {
    CString one = L"Verylongwordwithoutbreaks";
    wrap_text(dc, one, width(L"Verylong"), false);
    EXPECT_EQ(one.Find(L'\n'), -1);  // words are never split
    CString hard = one;
    wrap_text_hard(dc, hard, width(L"Verylong"));
    EXPECT_NE(hard.Find(L'\n'), -1);
    std::wstring joined = hard.GetString();
    std::erase(joined, L'\n');
    EXPECT_EQ(joined, std::wstring(one.GetString()));

    CString words = L"one two three_four five";
    const CSize s = wrap_text(dc, words, width(L"one two") + 1, true);
    EXPECT_EQ(words, CString(L"one two\nthree\nfour\nfive"));
    EXPECT_LE(s.cx, width(L"one two") + 1);
    EXPECT_EQ(s.cy, 4 * text_height(dc));

    CString fits = L"a b";
    wrap_text(dc, fits, 1000, false);
    EXPECT_EQ(fits, CString(L"a b"));
    // An old line break starts a line of its own.
    CString lines = L"alpha\nbeta gamma";
    wrap_text(dc, lines, width(L"beta") + 1, false);
    EXPECT_EQ(lines, CString(L"alpha\nbeta\ngamma"));
}

TEST_F(TextFittingTest, EllipsizeCutsThreeAtATime) {
    CString three = L"WWW";
    ellipsize(dc, three, 1);
    EXPECT_EQ(three, CString(L"WWW"));  // too short to cut: no dots
    CString text = L"Abcdefghij";
    ellipsize(dc, text, width(L"Abcd") + 1);
    EXPECT_EQ(text, CString(L"Abcd..."));
    CString keep = L"short";
    ellipsize(dc, keep, 1000);
    EXPECT_EQ(keep, CString(L"short"));
}

TEST_F(TextFittingTest, AnchorsColoursAndSets) {
    draw_text_at(dc, L"mid", 200, 100, 1, 1);
    draw_text_at(dc, L"end", 200, 100, 2, 2);
    const auto recs = texts();
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_NEAR(recs[0].rect.CenterPoint().x, 200, 1);
    EXPECT_NEAR(recs[0].rect.CenterPoint().y, 100, 1);
    EXPECT_LE(recs[1].rect.right, 200);
    EXPECT_GE(recs[1].rect.right, 198);
    EXPECT_LE(recs[1].rect.bottom, 100);

    EXPECT_EQ(shade_colour(RGB(0, 0, 0), 70), RGB(70, 70, 70));
    EXPECT_EQ(shade_colour(RGB(255, 255, 255), 70), RGB(185, 185, 185));
    EXPECT_EQ(shade_channel(128, 200), 72);  // (128 + 200) modulo 256
    ColourSet set(RGB(0, 170, 255));
    EXPECT_EQ(set.shade, RGB(70, 100, 185));
    LOGBRUSH lb;
    set.shadeBrush.GetLogBrush(&lb);
    EXPECT_EQ(lb.lbColor, RGB(70, 100, 185));
    CPen thick(PS_SOLID, 3, 0);
    EXPECT_EQ(pen_width(thick), 3);
    EXPECT_TRUE(is_break_char(L'_'));
    EXPECT_FALSE(is_break_char(L'-'));
}

TEST_F(TextFittingTest, FitFontSizeAndWrappedIndex) {
    CFont f;
    const CString text = L"A caption";
    fit_font_size(f, text, CSize(width(text) / 2, 100), L"Calibri", 12, false);
    EXPECT_LE(measure_text_with_font(&f, text).cx, width(text) / 2);
    EXPECT_TRUE(text_fits(&f, text, CSize(width(text) / 2, 100)));

    const CString words = L"one two three four";
    int index = 29;
    fit_index_wrapped(dc, table, index, 120, 60, words, true);
    CDC probe;
    probe.CreateCompatibleDC(nullptr);
    probe.SelectObject(table.fonts[static_cast<std::size_t>(index)]);
    CString copy = words;
    const CSize s = wrap_text(probe, copy, 120, false);
    EXPECT_TRUE(index == 0 || (s.cx <= 120 && s.cy <= 60));
    EXPECT_GT(index, font_fit_index(table, dc, 120, 60, words, 29));  // wrapping allows a larger size
}

TEST_F(TextFittingTest, TextInARectangleAndCountedMeasures) {
    const int h = text_height(dc);
    draw_text_in_rect(dc, L"centred", CRect(0, 0, 200, 100), 1 | 4);
    draw_text_in_rect(dc, L"on the edge", CRect(0, 100, 200, 140), 2 | 8);
    const auto recs = texts();
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_NEAR(recs[0].rect.CenterPoint().x, 100, 1);
    EXPECT_EQ(recs[0].rect.top, 50 - h / 2);
    EXPECT_EQ(recs[1].rect.right, 200);
    EXPECT_EQ(recs[1].rect.top, 100 + 40 - h / 2);
    EXPECT_EQ(measure_text_counted(dc, L"abcdef", 3), measure_text(dc, L"abc"));
    EXPECT_EQ(measure_text_counted(dc, L"ab", 9), measure_text(dc, L"ab"));
    const CString list[] = {L"a", L"wide text", L"mid"};
    EXPECT_EQ(max_text_width(dc, list, 3), width(L"wide text"));
}

}  // namespace
