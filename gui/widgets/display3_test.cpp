#include "gui/widgets/display3.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "gui/framework/ui_theme_test_util.h"
#include "services/ui/window_ops.h"

namespace ht = host::ui::testing;

namespace {

class Display3Test : public ui_theme_testing::ThemedWindowTest<> {
protected:
    void SetUp() override {
        ThemedWindowTest::SetUp();
        PlaceMainWindow(2, 1280, 800, false, nullptr);
        parent.Create(nullptr, L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 600), nullptr, 0);
    }
    void Make(Display3& row, Display3Group* group, const wchar_t* label) {
        ASSERT_TRUE(row.Create(group, &parent, font_from_table(theme::fontTable, 29),
                               font_from_table(theme::fontTable, 29), RGB(0, 0, 0), &focus, &normal, label));
    }
    // Where a window's recorded text lies in the parent's coordinates.
    static CRect TextIn(CWnd& w) {
        const auto recs = ht::texts(&w);
        EXPECT_FALSE(recs.empty());
        if (recs.empty()) return CRect();
        CRect r = recs.front().rect;
        const CRect place = utils::normal_window_rect(&w);
        r.OffsetRect(place.left, place.top);
        return r;
    }
    CWnd parent;
    CBrush focus{RGB(255, 255, 200)};
    CBrush normal{RGB(230, 230, 230)};
};

// A column of four rows, one label long: the common font shrinks until every
// row fits, the values end at one x and the units start there.
TEST_F(Display3Test, AlignedRowsShareOneFontAndOneValueEdge) {
    Display3Group group;
    std::array<Display3, 4> rows;
    const wchar_t* labels[] = {L"Mass:", L"Angle:", L"Residual unbalance of the rotor:", L"Speed:"};
    int top = 10;
    for (int i = 0; i < 4; ++i) {
        Make(rows[i], &group, labels[i]);
        top = rows[i].PlaceBelow(10, 410, top, 40);
    }
    rows[0].SetAll(L"Mass:", L"12.5", L"g");
    rows[1].SetAll(L"Angle:", L"-135", L"°");
    rows[2].SetAll(L"Residual unbalance of the rotor:", L"0.0023", L"g·mm");
    rows[3].SetAll(L"Speed:", L"1490", L"RPM");
    group.Layout();
    ht::run_until_idle();

    EXPECT_LT(group.fontIndex, 29);
    for (const Display3& r : rows) {
        EXPECT_EQ(r.label.GetFont(), font_from_table(theme::fontTable, group.fontIndex));
        EXPECT_EQ(r.value.GetFont(), r.label.GetFont());
        EXPECT_GE(r.Right() - r.Left(), group.maxWidth + utils::window_text_width(&r.unit, 0));
    }
    const int valueEdge = TextIn(rows[0].value).right;
    const int unitStart = TextIn(rows[0].unit).left;
    EXPECT_EQ(unitStart, 10 + group.maxWidth);
    for (Display3& r : rows) {
        EXPECT_EQ(TextIn(r.label).left, 10);
        EXPECT_NEAR(TextIn(r.value).right, valueEdge, 0);
        EXPECT_EQ(TextIn(r.unit).left, unitStart);
        EXPECT_LE(TextIn(r.value).right, unitStart);
        // Each text is centred on its row.
        const CRect v = TextIn(r.value);
        EXPECT_NEAR((v.top + v.bottom) / 2, (r.Top() + r.Bottom()) / 2, 2);
    }
    EXPECT_EQ(rows[0].GetText(true).str(), L"Mass 12.5 [g]");
    EXPECT_EQ(rows[0].GetText(false).str(), L"Mass: 12.5 [g]");

    // No font fits a row too narrow for any text: the smallest one is kept and placed anyway.
    Display3Group narrow;
    Display3 tight;
    Make(tight, &narrow, L"A very long label indeed:");
    tight.PlaceBelow(500, 540, 10, 30);
    tight.SetAll(L"A very long label indeed:", L"123456", L"mm/s");
    narrow.Layout();
    EXPECT_EQ(narrow.fontIndex, 0);
    EXPECT_EQ(utils::normal_left(&tight.unit), 500 + narrow.maxWidth);
    narrow.Reset();
    EXPECT_EQ(narrow.fontIndex, 29);
    EXPECT_TRUE(narrow.rows.empty());
}

TEST_F(Display3Test, ValueColumnAndUnitTexts) {
    Display3 row;
    Make(row, nullptr, L"N:");
    row.PlaceBelow(0, 300, 0, 40);
    row.SetValue(L"7");
    const int digit = measure_text_with_font(row.value.GetFont(), L"8").cx;
    EXPECT_EQ(row.ValueColumnWidth(), 6 * digit);
    row.minSixDigits = false;
    EXPECT_EQ(row.ValueColumnWidth(), measure_text_with_font(row.value.GetFont(), L"7").cx + digit);

    row.SetUnit(L"");
    EXPECT_EQ(utils::window_text(&row.unit).str(), L"");
    row.SetUnit(L"Hz");
    EXPECT_EQ(utils::window_text(&row.unit).str(), L"[Hz]");
    row.Clear();
    EXPECT_EQ(row.GetText(false).str(), L"  ");

    EXPECT_EQ(row.PlaceAbove(20, 220, 100, 30), 70);
    EXPECT_EQ(row.Top(), 70);
    row.SetLeft(40);
    EXPECT_EQ(row.Left(), 40);
    EXPECT_EQ(row.Bottom(), 100);
    EXPECT_EQ(utils::normal_window_rect(&row.unit), CRect(40, 70, 220, 100));
    EXPECT_EQ(utils::client_width(&row.label), 0);
}

// A label that still fits leaves the rows where they are; one that does not
// lays out the whole chain, so the second column moves right of the first.
TEST_F(Display3Test, ChainedColumnsFollowTheFirstColumnsUnits) {
    Display3Group first, second;
    first.SetNext(&second);
    Display3 a1, a2, b1, b2;
    Make(a1, &first, L"X:");
    Make(a2, &first, L"Y:");
    Make(b1, &second, L"Phase:");
    Make(b2, &second, L"Amp:");
    a1.PlaceBelow(0, 480, 0, 40);
    a2.PlaceBelow(0, 480, 40, 40);
    b1.PlaceBelow(480, 980, 0, 40);
    b2.PlaceBelow(480, 980, 40, 40);
    second.SetAlignWith({&a1, &a2});
    for (Display3* r : {&a1, &a2, &b1, &b2}) r->SetAll(r == &a1 ? L"X:" : r == &a2 ? L"Y:" : r == &b1 ? L"Phase:" : L"Amp:",
                                                     L"1.25", L"mm");
    first.LayoutChain();
    // The second column starts a digit's width clear of the first one's units, all its rows at one x.
    const int firstUnitsEnd = std::max(utils::normal_right(&a1.unit), utils::normal_right(&a2.unit));
    const int digit = measure_text_with_font(a1.value.GetFont(), L"8").cx;
    ASSERT_GT(digit, 0);
    EXPECT_EQ(b1.Left(), firstUnitsEnd + digit);
    EXPECT_EQ(b2.Left(), firstUnitsEnd + digit);
    EXPECT_EQ(utils::normal_left(&b1.label), b1.Left());

    const CRect before = utils::normal_window_rect(&a1.value);
    const int index = first.fontIndex;
    a2.SetLabel(L"Z:");  // as wide as before: nothing moves
    EXPECT_EQ(utils::normal_window_rect(&a1.value), before);
    a2.SetLabel(L"Displacement of the second bearing, vertical:");
    EXPECT_LT(first.fontIndex, index);
    const int moved = std::max(utils::normal_right(&a1.unit), utils::normal_right(&a2.unit)) +
                      measure_text_with_font(a1.value.GetFont(), L"8").cx;
    EXPECT_EQ(b1.Left(), moved);
    EXPECT_EQ(b2.Left(), moved);

    // A chain closed into a ring still ends.
    second.SetNext(&first);
    first.LayoutChain();
}

TEST_F(Display3Test, ColoursAndTransparency) {
    Display3 row;
    Make(row, nullptr, L"Mass:");
    row.SetColours(RGB(200, 0, 0), nullptr);
    EXPECT_TRUE(row.label.transparent());
    EXPECT_TRUE(row.unit.transparent());
    EXPECT_EQ(row.label.text_colour(), RGB(200, 0, 0));
    EXPECT_EQ(row.value.textColour, RGB(200, 0, 0));
    EXPECT_EQ(row.value.focusBrush, nullptr);
    EXPECT_EQ(row.value.normalBrush, nullptr);
    row.SetColours(RGB(0, 0, 200), &normal);
    EXPECT_FALSE(row.label.transparent());
    EXPECT_FALSE(row.unit.transparent());
    EXPECT_EQ(row.unit.background(), &normal);
    EXPECT_EQ(row.value.normalBrush, &normal);

    row.Enable(false);
    EXPECT_FALSE(row.value.IsWindowEnabled());
    row.Show(SW_HIDE);
    EXPECT_FALSE(row.unit.IsWindowVisible());
}

}  // namespace
