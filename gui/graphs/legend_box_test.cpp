#include "gui/graphs/legend_box.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <optional>

#include "gui/framework/text_table.h"
#include "gui/graphs/graph_test_util.h"
#include "gui/graphs/signal_window.h"
#include "gui/graphs/value_overlay.h"
#include "platform/localisation/text_sections.h"

namespace {

using host::ui::DrawRecord;

class LegendBoxTest : public ::testing::Test {
protected:
    graph_testing::ThemedCanvas canvas;
    // A font whose text height is 14 pixels on this DC.
    CFont font;
    void SetUp() override {
        for (int h = 8; h < 30; ++h) {
            font.DeleteObject();
            font.CreateFont(-h, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
            CFont* old = canvas.dc.SelectObject(&font);
            const int th = text_height(canvas.dc);
            canvas.dc.SelectObject(old);
            if (th == 14) return;
        }
        FAIL() << "no font of 14 pixels";
    }
};

TEST_F(LegendBoxTest, RowsThatFitAndTheRightAlignedBox) {
    LegendBox box;
    box.Init(6, 3, &font);
    box.SetColumnWidth(2, 60);
    CFont* before = canvas.dc.GetCurrentFont();
    const int mode = canvas.dc.GetBkMode();
    EXPECT_EQ(box.Draw(canvas.dc, CRect(0, 0, 300, 50)), 3);
    EXPECT_EQ(box.GetBoxRect(), CRect(160, 0, 300, 42));
    EXPECT_EQ(box.Draw(canvas.dc, CRect(0, 0, 300, 20)), 1);  // one row: nothing drawn
    EXPECT_EQ(canvas.dc.GetCurrentFont(), before);
    EXPECT_EQ(canvas.dc.GetBkMode(), mode);
}

TEST_F(LegendBoxTest, CellsRowCountsAndGrowingWidths) {
    LegendBox box;
    box.Init(3, 2, &font);
    box.SetCell(L"a rather long peak text", 1, 0, true);
    const int wide = box.GetColumnWidth(0);
    EXPECT_GT(wide, 40);
    box.SetCell(L"x", 2, 0, true);
    EXPECT_EQ(box.GetColumnWidth(0), wide);  // never narrower
    box.SetCell(L"lost", 3, 0, true);        // out of range
    box.SetCell(L"lost", 0, 2, true);
    EXPECT_EQ(box.GetColumnWidth(1), 40);
    box.SetRowCount(2);
    box.SetRowCount(3);
    EXPECT_EQ(box.GetCell(2, 0), CString(L"x"));  // fewer and back: the texts are there again
    box.SetRowCount(5);
    EXPECT_TRUE(box.GetCell(2, 0).IsEmpty());  // more than ever: all emptied
    box.Clear();
    EXPECT_EQ(box.Draw(canvas.dc, CRect(0, 0, 300, 300)), 0);
}

TEST(TitleCounterText, CountsOnlyOnChange) {
    TitleCounterText t;
    t.SetPeriod(0);
    EXPECT_TRUE(t.GetShownText().IsEmpty());
    EXPECT_TRUE(t.Accept(3));
    EXPECT_TRUE(t.GetShownText().IsEmpty());
    t.SetPeriod(60);
    EXPECT_EQ(t.GetShownText(), CString(L" T:60s"));
    EXPECT_TRUE(t.Accept(7));
    EXPECT_EQ(t.GetShownText(), CString(L" T: 7s/60s"));
    EXPECT_FALSE(t.Accept(7));
    t.Reset();
    EXPECT_EQ(t.GetShownText(), CString(L" T:60s"));
    EXPECT_TRUE(t.Accept(7));
    EXPECT_EQ(decimal_digits(0), 1);
    EXPECT_EQ(decimal_digits(9), 1);
    EXPECT_EQ(decimal_digits(10), 2);
    EXPECT_EQ(decimal_digits(12345), 5);
    EXPECT_EQ(decimal_digits(-7), 1);
}

TEST_F(LegendBoxTest, ValueOverlayShrinksBesideTableAndAlarmAndWritesMinMax) {
    SignalWindowDynamic w;
    w.LayoutAxes(CRect(0, 0, 420, 200), 0, false);
    w.DrawValueOverlay(canvas.dc, L"1234.567", L"mm/s", nullptr, nullptr, CString(), 1.0, 2.0, false, true);
    const int alone = w.textLevel;
    bool minMax = false;
    for (const auto& r : canvas.Records())
        if (r.kind == DrawRecord::Text && r.text.rfind(L"Min: ", 0) == 0) {
            minMax = true;
            EXPECT_NE(r.text.find(L"; Max: "), std::wstring::npos);
            EXPECT_LT(r.rect.left, 10);
            EXPECT_GT(r.rect.bottom, 180);
        }
    EXPECT_TRUE(minMax);

    SignalWindowDynamic crowded;
    crowded.LayoutAxes(CRect(0, 0, 420, 200), 0, false);
    Tools::Table table;
    for (int i = 0; i < 6; ++i) {
        table.Add(std::make_shared<Tools::TableStrCell>(L"Statistic row text", &theme::fontSmall, DT_LEFT, 0));
        table.NewRow();
    }
    CBrush zone(RGB(200, 0, 0));
    OverlayAlarmStatus status{&zone, L"Alarm level exceeded here", L"second line of alarm", L"!"};
    canvas.Clear();
    crowded.DrawValueOverlay(canvas.dc, L"1234.567", L"mm/s", &table, &status, L"(H)", 1.0, DBL_MAX, false, true);
    EXPECT_LT(crowded.textLevel, alone) << alone;
    for (const auto& r : canvas.Records())
        EXPECT_FALSE(r.kind == DrawRecord::Text && r.text.rfind(L"Min: ", 0) == 0) << "a missing maximum";
    // Widening does not enlarge the value until the next layout.
    const int shrunk = crowded.textLevel;
    crowded.labelRect = CRect(0, 0, 1200, 600);
    crowded.DrawValueOverlay(canvas.dc, L"1234.567", L"mm/s", nullptr, nullptr, CString(), 0, 0, true, false);
    EXPECT_LE(crowded.textLevel, shrunk);
}

// The value and its unit are one line of two segments: the unit follows the value at once,
// two font levels smaller, both centred on the same middle line.
TEST_F(LegendBoxTest, ValueOverlayDrawsTheUnitRightAfterTheValueTwoLevelsSmaller) {
    SignalWindowDynamic w;
    w.LayoutAxes(CRect(0, 0, 420, 200), 0, false);
    canvas.Clear();
    w.DrawValueOverlay(canvas.dc, L"1234.567", L"mm/s", nullptr, nullptr, CString(), 0, 0, true, false);
    std::optional<DrawRecord> value, unit;
    for (const auto& r : canvas.Records()) {
        if (r.kind != DrawRecord::Text) continue;
        if (r.text == L"1234.567") value = r;
        if (r.text == L" mm/s") unit = r;
    }
    ASSERT_TRUE(value.has_value());
    ASSERT_TRUE(unit.has_value());
    ASSERT_GE(w.textLevel, 2);
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    screen.SelectObject(&theme::probeFonts[w.textLevel - 2].font);
    EXPECT_EQ(unit->font_height, screen.GetTextExtent(L" mm/s").cy);
    screen.SelectObject(&theme::probeFonts[w.textLevel].font);
    EXPECT_EQ(value->font_height, screen.GetTextExtent(L"1234.567").cy);
    EXPECT_EQ(unit->rect.left, value->rect.left + screen.GetTextExtent(L"1234.567").cx);
    EXPECT_NEAR((unit->rect.top + unit->rect.bottom) / 2.0, (value->rect.top + value->rect.bottom) / 2.0, 1.0);
}

TEST_F(LegendBoxTest, MinMaxLineTakesItsWordsFromTheTextCatalogue) {
    k2210::CommonTexts& common = k2210::common_texts();
    const CString oldMin = common.Min, oldMax = common.Max;
    common.Min = L"Minimi";
    common.Max = L"Maksimi";
    SignalWindowDynamic w;
    w.LayoutAxes(CRect(0, 0, 420, 200), 0, false);
    w.DrawValueOverlaySimple(canvas.dc, L"7.5", nullptr, 1.0, 2.0, false, true);
    common.Min = oldMin;
    common.Max = oldMax;
    bool found = false;
    for (const auto& r : canvas.Records())
        found = found || (r.kind == DrawRecord::Text && r.text.rfind(L"Minimi: ", 0) == 0 &&
                          r.text.find(L"; Maksimi: ") != std::wstring::npos && r.color == graph_colors().cursor);
    EXPECT_TRUE(found);
}

TEST_F(LegendBoxTest, NothingFitsDrawsAtLevelZeroAndRetriesFromTheTop) {
    CRect out;
    int level = 7;
    FitValueText(canvas.dc, L"123456789012345678901234567890", CRect(0, 0, 40, 10), {}, out, level);
    EXPECT_EQ(level, -1);
    EXPECT_EQ(FitValueFont(L"1.0", 2000, 800, 9), &theme::probeFonts[7].font);
    EXPECT_EQ(FitValueFont(L"123456789012345678901234567890", 30, 10, 7), nullptr);
}

}  // namespace
