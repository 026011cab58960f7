#include "gui/framework/text_table.h"

#include <gtest/gtest.h>

#include "host/ui/image.h"
#include "host/ui/surface.h"
#include "host/ui/testing.h"

namespace {

// A cell of a fixed size that remembers where it was drawn.
class BoxCell : public Tools::TableCell {
public:
    BoxCell(int w, int h) : size_(w, h) {}
    CSize Measure() override { return size_; }
    void Draw(CDC&, int left, int top, int right, int bottom) override { drawn = CRect(left, top, right, bottom); }
    CRect drawn;

private:
    CSize size_;
};

class TextTable : public ::testing::Test {
protected:
    host::ui::testing::UiTestScope ui{200, 200};
};

TEST_F(TextTable, ColumnsFollowTheirWidestCellAndSpansWidenTheLastColumn) {
    Tools::Table empty;
    empty.Layout();
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.Measure(), CSize(0, 0));

    Tools::Table t;
    auto a = std::make_shared<BoxCell>(40, 10), b = std::make_shared<BoxCell>(60, 12);
    t.PlaceAt(a, 0, 0);
    t.PlaceAt(b, 0, 1);
    t.Layout();
    EXPECT_EQ(t.Measure(), CSize(60, 22));

    Tools::Table s;
    s.PlaceAt(std::make_shared<BoxCell>(60, 10), 0, 0);
    s.PlaceAt(std::make_shared<BoxCell>(50, 10), 1, 0);
    auto span = std::make_shared<BoxCell>(150, 10);
    s.Place(span, 0, 1, 2, 2);
    s.Layout();
    EXPECT_EQ(s.ColumnPositions(), (std::vector<int>{0, 60, 150}));  // column 1 widened to 90
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    s.Draw(dc, 5, 7, 0, 0);
    EXPECT_EQ(span->drawn, CRect(5, 17, 155, 27));
}

TEST_F(TextTable, CursorPlacesCellsRowByRowAndTablesNest) {
    Tools::Table t;
    std::shared_ptr<BoxCell> cells[4];
    for (auto& c : cells) c = std::make_shared<BoxCell>(10, 5);
    t.Add(cells[0]);
    t.Add(cells[1]);
    t.Add(cells[2]);
    t.NewRow();
    t.Add(cells[3]);
    t.Layout();
    EXPECT_EQ(t.GetColumnCount(), 3);
    EXPECT_EQ(t.GetRowCount(), 2);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    t.Draw(dc, 0, 0, 0, 0);
    EXPECT_EQ(cells[3]->drawn, CRect(0, 5, 10, 10));

    auto inner = std::make_shared<Tools::Table>();
    inner->Add(std::make_shared<BoxCell>(7, 3));
    inner->AddSpan(nullptr, 2, 1);  // an empty area only widens the grid
    inner->Layout();
    EXPECT_EQ(inner->GetColumnCount(), 3);
    Tools::Table outer;
    outer.Add(inner);
    outer.Layout();
    EXPECT_EQ(outer.Measure(), CSize(7, 3));
    t.Clear();
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(t.GetColumnCount(), 0);
}

TEST_F(TextTable, TextCellsMeasureInTheirFontAndDrawInTheirCell) {
    CFont font;
    font.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    screen.SelectObject(&font);
    const CSize text = screen.GetTextExtent(CString(L"12.5 mm/s"));
    const CSize blank = screen.GetTextExtent(CString(L" "));

    auto value = std::make_shared<Tools::TableStrCell>(CString(L"12.5 mm/s"), &font, DT_LEFT | DT_SINGLELINE,
                                                       RGB(0, 0, 255));
    EXPECT_EQ(value->Measure(), text);
    Tools::TableStr2Cell pair(CString(L"12.5 mm/s"), &font, DT_LEFT, RGB(0, 0, 0), CString(L"12.5 mm/s"), &font,
                              DT_RIGHT, RGB(0, 0, 0));
    EXPECT_EQ(pair.Measure(), CSize(2 * text.cx + blank.cx + 5, text.cy));
    Tools::TableStr2Cell single(CString(L"12.5 mm/s"), &font, DT_LEFT, RGB(0, 0, 0), CString(), &font, DT_RIGHT,
                                RGB(0, 0, 0));
    EXPECT_EQ(single.Measure(), text);
    Tools::TableSpaceCell space(CString(L"12.5 mm/s"), &font, 50);
    EXPECT_EQ(space.Measure(), CSize(text.cx, 50 * text.cy / 100));

    CDC dc;
    CBitmap bmp;
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateCompatibleBitmap(&dc, 200, 100);
    dc.SelectObject(&bmp);
    const COLORREF before = dc.SetTextColor(RGB(1, 2, 3));
    (void)before;
    Tools::Table t;
    t.PlaceAt(std::make_shared<Tools::TableSpaceCell>(CString(L"x"), &font, 100), 0, 0);
    t.PlaceAt(value, 1, 1);
    t.Layout();
    bmp.surface()->clear_records();
    t.Draw(dc, 10, 20, 0, 0);
    const auto records = bmp.surface()->records_in(CRect(0, 0, 200, 100));
    ASSERT_EQ(records.size(), 1u);  // the space cell leaves no ink
    EXPECT_EQ(records[0].text, L"12.5 mm/s");
    EXPECT_EQ(records[0].color, RGB(0, 0, 255));
    const int left = 10 + t.ColumnPositions()[1], top = 20 + t.RowPositions()[1];
    EXPECT_EQ(records[0].rect.TopLeft(), CPoint(left, top));
    EXPECT_EQ(dc.SetTextColor(RGB(0, 0, 0)), RGB(1, 2, 3));  // the DC's colour came back
}

}  // namespace
