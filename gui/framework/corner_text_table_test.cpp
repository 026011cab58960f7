#include "gui/framework/corner_text_table.h"

#include <gtest/gtest.h>

#include "gui/framework/ui_theme_test_util.h"

namespace {

using host::ui::DrawRecord;

class CornerTextTableTest : public ui_theme_testing::ThemedWindowTest<> {
protected:
    void SetUp() override {
        ThemedWindowTest::SetUp();
        PlaceMainWindow(2, 1280, 800, false, nullptr);
        dc_.CreateCompatibleDC(nullptr);
        bitmap_.CreateCompatibleBitmap(&dc_, 600, 300);
        dc_.SelectObject(&bitmap_);
        dc_.SelectObject(&theme::fontText);
        m_ = dc_.GetTextExtent(CString(L"M"));
    }
    std::vector<DrawRecord> Texts() {
        std::vector<DrawRecord> out;
        for (const DrawRecord& r : dc_.target()->records_in(CRect(-1000, -1000, 2000, 2000)))
            if (r.kind == DrawRecord::Text) out.push_back(r);
        return out;
    }
    CDC dc_;
    CBitmap bitmap_;
    CSize m_;
};

TEST_F(CornerTextTableTest, ColumnsRunLeftwardsFromTheRightEdgeOneMHighPerRow) {
    CornerTextTable t;
    t.AddRow(L"X", L"12.5", L"mm/s");
    t.AddRow({L"Amplitude of Y", L"3", L"g"});
    t.SetColumnFormats(DT_LEFT, DT_RIGHT, DT_LEFT);
    t.SetColumnWidths(2, 6, 4);
    const auto w = t.ColumnWidths(dc_);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0], dc_.GetTextExtent(CString(L"Amplitude of Y")).cx);  // wider than its minimum
    EXPECT_EQ(w[1], 6 * m_.cx);  // every text shorter: the minimum stays
    EXPECT_EQ(w[2], 4 * m_.cx);

    dc_.target()->clear_records();
    t.Draw(dc_, CRect(0, 10, 590, 290));
    const auto texts = Texts();
    const DrawRecord* unit = host::ui::testing::find_text(texts, L"mm/s");
    const DrawRecord* value = host::ui::testing::find_text(texts, L"12.5");
    const DrawRecord* caption = host::ui::testing::find_text(texts, L"Amplitude of Y");
    const DrawRecord* g = host::ui::testing::find_text(texts, L"g");
    ASSERT_TRUE(unit && value && caption && g);
    EXPECT_GE(unit->rect.left, 590 - 4 * m_.cx);
    EXPECT_LE(value->rect.right, 590 - 4 * m_.cx);  // right-aligned against the unit column
    EXPECT_GE(value->rect.right, 590 - 4 * m_.cx - 2);
    EXPECT_GE(caption->rect.left, 590 - 10 * m_.cx - w[0] - 1);
    EXPECT_GE(unit->rect.top, 10);
    EXPECT_LT(unit->rect.top, 10 + m_.cy);
    EXPECT_GE(g->rect.top, 10 + m_.cy);  // the second row
}

}  // namespace
