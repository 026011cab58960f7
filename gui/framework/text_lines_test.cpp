#include "gui/framework/text_lines.h"

#include <gtest/gtest.h>

#include "gui/framework/text_fitting.h"
#include "gui/framework/text_run.h"
#include "gui/framework/ui_theme.h"

namespace {

TEST(TextLines, TheBlockIsCentredInTheArea) {
    TextLines t;
    t.SetCount(3);
    t.Layout(RECT{0, 100, 50, 200}, 20);
    EXPECT_EQ(t.lines[0].rect, (RECT{0, 120, 50, 140}));
    EXPECT_EQ(t.lines[1].rect, (RECT{0, 140, 50, 160}));
    EXPECT_EQ(t.lines[2].rect, (RECT{0, 160, 50, 180}));
    t.lines[0].text = L"old";
    t.SetCount(5);
    t.Layout(RECT{0, 0, 50, 101}, 7);  // 50 - 35 / 2 = 33
    EXPECT_EQ(t.lines[0].rect.top, 33);
    EXPECT_TRUE(t.lines[0].text.IsEmpty());
    t.SetCount(0);
    t.Layout(RECT{0, 0, 1, 1}, 5);
    EXPECT_EQ(t.count, 0);
}

TEST(TextLines, DrawsEachLineCentredInItsRectangle) {
    host::ui::set_draw_recording(true);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(200, 100, 1, 32, nullptr);
    dc.SelectObject(&bmp);
    TextLines t;
    t.SetCount(2);
    t.lines[0].text = L"12.5";
    t.lines[1].text = L"mm/s";
    t.Layout(RECT{0, 0, 200, 100}, 20);
    t.Draw(dc);
    const auto recs = dc.target()->records_in(CRect(0, 0, 200, 100));
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].text, L"12.5");
    EXPECT_NEAR(recs[0].rect.CenterPoint().x, 100, 1);
    EXPECT_NEAR(recs[1].rect.CenterPoint().y, 60, 2);
}

TEST(TextRun, PiecesTakeTheirTableFontsAndSitSideBySide) {
    host::ui::set_draw_recording(true);
    build_font_table(theme::fontTable, L"Calibri", FW_NORMAL);
    TextRun run;
    run.Add(L"12.5", 4);
    run.Add(L" mm/s", 0);
    EXPECT_EQ(run.pieces[0].font, nullptr);
    run.SetFonts(6);  // 10 clamps to 8
    EXPECT_EQ(run.pieces[0].font, theme::fontTable.fonts[8]);
    EXPECT_EQ(run.pieces[1].font, theme::fontTable.fonts[6]);
    const CSize a = measure_text_with_font(theme::fontTable.fonts[8], L"12.5");
    const CSize b = measure_text_with_font(theme::fontTable.fonts[6], L" mm/s");
    EXPECT_EQ(run.Measure(), CSize(a.cx + b.cx, std::max(a.cy, b.cy)));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(300, 60, 1, 32, nullptr);
    dc.SelectObject(&bmp);
    run.Draw(dc, RECT{10, 0, 300, 60});
    const auto recs = dc.target()->records_in(CRect(0, 0, 300, 60));
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].rect.left, 10);
    EXPECT_NEAR(recs[1].rect.left, 10 + a.cx, 1);
    EXPECT_GT(recs[0].font_height, recs[1].font_height);
    destroy_font_table(theme::fontTable);
}

}  // namespace
