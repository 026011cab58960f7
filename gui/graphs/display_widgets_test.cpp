#include "gui/graphs/display_widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>

#include "gui/framework/mem_bitmap.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/graph_test_util.h"

namespace {

using host::ui::DrawRecord;

class DisplayWidgetsTest : public ::testing::Test {
protected:
    graph_testing::ThemedCanvas canvas;

    std::vector<DrawRecord> Fills() {
        std::vector<DrawRecord> out;
        for (const DrawRecord& r : canvas.Records())
            if (r.kind == DrawRecord::Fill || r.kind == DrawRecord::Rectangle) out.push_back(r);
        return out;
    }
    std::vector<DrawRecord> kept;
    // The text's record, looked up in a copy of the records that lives until the next call.
    const DrawRecord* Text(const std::wstring& t) {
        kept = canvas.Records();
        return host::ui::testing::find_text(kept, t);
    }
};

TEST(DisplayGridTest, SpansCellsAndOutOfRangeIndexes) {
    // 10 pixels in 3 columns with gap 1: cells 2 wide, the remainder to the first.
    const auto spans = DisplayGrid::Divide(0, 10, 3, 1);
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0], std::make_pair(0, 3));
    EXPECT_EQ(spans[1], std::make_pair(4, 6));
    EXPECT_EQ(spans[2], std::make_pair(7, 10));
    // A cell no larger than the gap gives up the gap.
    EXPECT_EQ(DisplayGrid::Divide(0, 4, 4, 1), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {3, 4}}));
    // An empty range: every span sits at the start.
    EXPECT_EQ(DisplayGrid::Divide(5, 5, 2, 1), (std::vector<std::pair<int, int>>{{5, 5}, {5, 5}}));

    DisplayGrid grid(CPoint(100, 50), CSize(10, 40));
    EXPECT_EQ(grid.CellRect(0, 0), CRect(100, 50, 110, 90));  // unsplit: the whole rectangle
    grid.Split(2, 3, 1, 0);
    EXPECT_EQ(grid.CellRect(0, 1), CRect(104, 50, 106, 70));
    EXPECT_EQ(grid.CellRect(1, 2), CRect(107, 70, 110, 90));
    EXPECT_EQ(grid.CellRect(-1, 0), CRect(100, 50, 110, 90));
    EXPECT_EQ(grid.CellRect(0, 3), CRect(100, 50, 110, 90));
    EXPECT_EQ(grid.CellRect(2, 0), CRect(100, 50, 110, 90));
    grid.Clear();
    EXPECT_EQ(grid.Columns(), 0);
    EXPECT_EQ(grid.CellRect(0, 0), CRect(100, 50, 110, 90));
}

TEST_F(DisplayWidgetsTest, FramingShrinksTheInnerRectangleOnce) {
    Display d;
    d.SetRect(CRect(10, 10, 110, 60));
    EXPECT_EQ(d.InnerRect(), CRect(10, 10, 110, 60));
    d.SetFramed(true);
    EXPECT_EQ(d.InnerRect(), CRect(13, 13, 107, 57));
    d.SetFramed(true);
    EXPECT_EQ(d.InnerRect(), CRect(13, 13, 107, 57));
    d.SetFramed(false);
    EXPECT_EQ(d.InnerRect(), CRect(10, 10, 110, 60));
}

TEST_F(DisplayWidgetsTest, LitCountsAndTheUndefinedLevel) {
    for (auto [level, lit] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {12, 1}, {13, 2}, {243, 20}, {255, 20}})
        EXPECT_EQ(LevelBars::LitCount(level), lit) << level;

    DisplayIconBars bars;
    bars.SetFramed(true);
    bars.PlaceWithLabel(CRect(0, 0, 203, 106), true);
    const COLORREF off = [] {
        LOGBRUSH lb{};
        theme::levelBarOffBrush.GetLogBrush(&lb);
        return lb.lbColor;
    }();
    const auto lit_bars = [&] {
        int n = 0, total = 0;
        for (const DrawRecord& r : Fills()) {
            if (!bars.BarArea().PtInRect(r.rect.TopLeft())) continue;
            ++total;
            if (r.fill != off) ++n;
        }
        EXPECT_EQ(total, 20);
        return n;
    };
    for (auto [level, lit] : std::vector<std::pair<BYTE, int>>{{12, 1}, {13, 2}, {255, 20}}) {
        canvas.Clear();
        bars.DrawLevelOrUndefined(&canvas.dc, L"Machine", level);
        EXPECT_EQ(lit_bars(), lit) << int(level);
        EXPECT_NE(Text(L"Machine"), nullptr);
    }
    canvas.Clear();
    bars.DrawLevelOrUndefined(&canvas.dc, L"", 0);
    EXPECT_NE(Text(L"undef"), nullptr);
    for (const DrawRecord& r : Fills()) EXPECT_FALSE(bars.BarArea().PtInRect(r.rect.TopLeft()) && r.rect.Width() < 20);
}

TEST_F(DisplayWidgetsTest, BarsStepUpFromLeftToRightOnTheBottomEdge) {
    LevelBars bars;
    bars.SetRect(CRect(0, 0, 205, 47));  // 5 extra pixels across, 7 up
    canvas.Clear();
    bars.Draw(&canvas.dc, 20);
    const auto fills = Fills();
    ASSERT_EQ(fills.size(), 20u);
    EXPECT_EQ(fills[0].rect, CRect(0, 44, 10, 47));  // wider and higher by one
    EXPECT_EQ(fills[5].rect.Width(), 9);
    EXPECT_EQ(fills[19].rect.right, 204);  // 5 x 10 + 15 x 9 + 19 gaps
    for (std::size_t i = 1; i < fills.size(); ++i) {
        EXPECT_EQ(fills[i].rect.left, fills[i - 1].rect.right + 1);
        EXPECT_LT(fills[i].rect.top, fills[i - 1].rect.top);
        EXPECT_EQ(fills[i].rect.bottom, 47);
    }
    EXPECT_GE(fills[19].rect.top, 0);
}

TEST_F(DisplayWidgetsTest, ZoneDiscsLettersAndColours) {
    const auto colour = [](CBrush* b) {
        LOGBRUSH lb{};
        b->GetLogBrush(&lb);
        return lb.lbColor;
    };
    DisplayIconIso iso;
    iso.SetFramed(true);
    iso.Place(CRect(0, 0, 300, 100));
    struct Case {
        int zone;
        const wchar_t* letter;
        CBrush* brush;
    };
    for (const Case& c : {Case{1, L"A", &theme::statusOkBrush}, Case{2, L"B", &theme::statusOkBrush},
                          Case{3, L"C", &theme::statusWarningBrush}, Case{4, L"D", &theme::statusAlarmBrush},
                          Case{5, L"A", &theme::statusOkBrush}}) {
        canvas.Clear();
        iso.Draw(&canvas.dc, L"Group 2, rigid", L"Over 4.5mm/s", c.zone);
        const DrawRecord* letter = Text(c.letter);
        ASSERT_NE(letter, nullptr) << c.zone;
        EXPECT_EQ(letter->color, graph_colors().semaphoreNotice);
        bool disc = false;
        for (const DrawRecord& r : canvas.Records())
            if (r.kind == DrawRecord::Ellipse && r.fill == colour(c.brush) && CRect(r.rect) == iso.DiscRect()) disc = true;
        EXPECT_TRUE(disc) << c.zone;
        EXPECT_NE(Text(L"ISO 20816"), nullptr);
        // Every text keeps off the 3-pixel frame by a pixel at least.
        for (const wchar_t* t : {L"ISO 20816", L"Group 2, rigid", L"Over 4.5mm/s"}) {
            const DrawRecord* r = Text(t);
            ASSERT_NE(r, nullptr) << CString(t).GetString();
            EXPECT_GE(r->rect.top, 4);
            EXPECT_LE(r->rect.right, 296);
            EXPECT_LE(r->rect.bottom, 96);
        }
        EXPECT_NE(Text(L"Over 4.5mm/s"), nullptr);
    }
    EXPECT_EQ(colour(&theme::statusOkBrush), colour(DisplayIconIso::ZoneBrush(1)));
    canvas.Clear();
    iso.Draw(&canvas.dc, L"label", L"", 0);
    for (const DrawRecord& r : canvas.Records()) EXPECT_NE(r.kind, DrawRecord::Ellipse);
}

TEST_F(DisplayWidgetsTest, ValueWidgetShrinksOnlyAndRestartsAfterTheSmallest) {
    DisplayValue v;
    v.SetFramed(true);
    v.SetLabel(L"I", L"1");
    v.SetUnit(L"A");
    v.SetTextColor(RGB(1, 2, 3));
    v.SetRect(CRect(0, 0, 400, 120));
    CFont* before = canvas.dc.GetCurrentFont();
    v.Draw(&canvas.dc, 12.5);
    const int wide = v.BaseFontIndex();
    EXPECT_GE(wide, 0);
    EXPECT_LT(wide, 29);
    EXPECT_NE(Text(L"12.5"), nullptr);
    EXPECT_EQ(Text(L"12.5")->color, RGB(1, 2, 3));
    EXPECT_EQ(canvas.dc.GetCurrentFont(), before);
    // Symbol and unit keep well off the 3-pixel frame.
    ASSERT_NE(Text(L"I"), nullptr);
    ASSERT_NE(Text(L"A"), nullptr);
    EXPECT_GE(Text(L"I")->rect.left, 3 + 8);
    EXPECT_LE(Text(L"A")->rect.right, 400 - 3 - 8);
    // The subscript is six table steps smaller.
    EXPECT_EQ(v.Part(DisplayValue::kIndex).font, font_from_table(theme::fontTable, wide - 6));
    // A larger area keeps the size found.
    v.SetRect(CRect(0, 0, 1200, 400));
    v.Draw(&canvas.dc, 12.5);
    EXPECT_EQ(v.BaseFontIndex(), wide);
    // Too small for anything: the smallest font, then a fresh start at the top.
    v.SetRect(CRect(0, 0, 12, 12));
    v.Draw(&canvas.dc, DBL_MAX);
    EXPECT_EQ(v.BaseFontIndex(), -1);
    EXPECT_EQ(v.Part(DisplayValue::kValue).text, CString(L"-"));
    v.SetRect(CRect(0, 0, 1200, 400));
    v.Draw(&canvas.dc, 1.0);
    EXPECT_GT(v.BaseFontIndex(), wide);
}

TEST_F(DisplayWidgetsTest, TinyFramedWidgetsDrawWithoutFault) {
    DisplayText text;
    text.SetFramed(true);
    text.SetRect(CRect(0, 0, 4, 4));
    EXPECT_LT(text.InnerRect().Width(), 0);
    text.Draw(&canvas.dc, L"a long text", true);
    text.Draw(&canvas.dc, L"a long text", false);
    DisplayIconBars bars;
    bars.SetFramed(true);
    bars.PlaceWithLabel(CRect(0, 0, 5, 5), true);
    bars.Draw(&canvas.dc, L"x", 20);
    DisplayIconIso iso;
    iso.SetFramed(true);
    iso.Place(CRect(0, 0, 5, 5));
    iso.Draw(&canvas.dc, L"x", L"y", 4);
    DisplayPhasorDiagram ph;
    ph.SetFramed(true);
    ph.SetRect(CRect(0, 0, 5, 5));
    ph.Draw(&canvas.dc, 120.f, 120.f, 120.f, false);
    DisplayValue val;
    val.SetFramed(true);
    val.SetRect(CRect(0, 0, 5, 5));
    val.Draw(&canvas.dc, 1.0);
}

TEST_F(DisplayWidgetsTest, TextWidgetFitsOrWraps) {
    DisplayText text;
    text.SetTextColor(RGB(9, 9, 9));
    text.SetRect(CRect(0, 0, 60, 30));
    text.Draw(&canvas.dc, L"a text far too wide for sixty pixels", true);
    const DrawRecord* r = Text(L"a text far too wide for sixty pixels");
    if (r != nullptr) {
        EXPECT_LT(r->font_height, font_height(&theme::fontText));  // fitted down
    }
    canvas.Clear();
    text.SetRect(CRect(0, 0, 200, 200));
    text.Draw(&canvas.dc, L"one two three four five six seven eight", false);
    int height = 0;
    for (const DrawRecord& rec : canvas.Records())
        if (rec.kind == DrawRecord::Text) height = std::max(height, static_cast<int>(rec.rect.bottom - rec.rect.top));
    EXPECT_GT(height, font_height(&theme::fontText));  // wrapped onto several lines
    EXPECT_EQ(text.HeightForLines(2), 2 * font_height(&theme::fontText) + 6);
    text.SetFramed(true);
    EXPECT_EQ(text.HeightForLines(2), 2 * font_height(&theme::fontText) + 12);
}

TEST_F(DisplayWidgetsTest, PhasorLabelsSteadyAndSitOutsideTheCircle) {
    POINT stored{100, 100};
    EXPECT_EQ(DisplayPhasorDiagram::Steady(stored, POINT{105, 95}).x, 100);
    EXPECT_EQ(stored.x, 100);
    const POINT moved = DisplayPhasorDiagram::Steady(stored, POINT{106, 100});
    EXPECT_EQ(moved.x, 106);
    EXPECT_EQ(stored.x, 106);

    DisplayPhasorDiagram ph;
    ph.SetFramed(true);
    for (int i = 0; i < 3; ++i) ph.SetPhaseColor(i, RGB(200, 10 * i, 0));
    ph.SetRect(CRect(0, 0, 400, 400));
    ph.Draw(&canvas.dc, 120.f, 120.f, 120.f, false);
    const DrawRecord* i1 = Text(L"I\u2081");
    ASSERT_NE(i1, nullptr);
    EXPECT_GE(i1->rect.left, 200);  // phase 1 points right, its label right of the tip
    EXPECT_NE(Text(L"I\u2082"), nullptr);
    EXPECT_NE(Text(L"I\u2083"), nullptr);
    EXPECT_NE(Text(L"120.0\u00B0\u1D42\u1D3F"), nullptr);
    canvas.Clear();
    ph.Draw(&canvas.dc, 120.f, FLT_MAX, 120.f, true);  // no second angle: no third phasor
    EXPECT_NE(Text(L"120.0\u00B0\u1D2C\u1D3F"), nullptr);
    EXPECT_EQ(Text(L"I\u2083"), nullptr);
}

TEST_F(DisplayWidgetsTest, PhasorsInPhaseDrawTheirLabelsApart) {
    // Three currents of one phase: every phasor and every angle on one spot.
    // As low as beside the motor-current read-out; as small as on the 800 x 600 screen, where
    // the texts ran past the top edge.
    for (const CRect area : {CRect(0, 0, 300, 160), CRect(0, 0, 170, 100)})
    for (int pass = 0; pass < 2; ++pass) {  // the second pass with the steadied positions
        SCOPED_TRACE(area.Height());
        DisplayPhasorDiagram ph;
        ph.SetFramed(true);
        ph.SetRect(area);
        canvas.Clear();
        if (pass == 1) ph.Draw(&canvas.dc, 0.01f, 0.02f, -0.03f, false);
        canvas.Clear();
        ph.Draw(&canvas.dc, 0.01f, 0.02f, -0.03f, false);
        EXPECT_EQ(Text(L"-0.0\u00B0\u1D42\u1D3F"), nullptr) << "a zero angle with a sign";
        std::vector<CRect> boxes;
        for (const DrawRecord& r : canvas.Records())
            if (r.kind == DrawRecord::Text) boxes.push_back(r.rect);
        ASSERT_EQ(boxes.size(), 6u);
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                CRect common;
                EXPECT_FALSE(::IntersectRect(&common, &boxes[i], &boxes[j])) << i << " over " << j;
            }
        CRect inner = ph.OuterRect();
        inner.DeflateRect(3, 3);  // within the frame, where the diagram clips
        for (const CRect& b : boxes) {
            EXPECT_GE(b.top, inner.top);
            EXPECT_LE(b.bottom, inner.bottom);
            EXPECT_GE(b.left, inner.left);
            EXPECT_LE(b.right, inner.right);
        }
        // No arc between phasors on one spot.
        for (const DrawRecord& r : canvas.Records())
            EXPECT_NE(r.color, graph_colors().graphNotSelected) << "an arc for a zero angle";
    }
}

TEST_F(DisplayWidgetsTest, PieSlicesAndAnEmptyPie) {
    PieDiagram pie;
    pie.SetRect(CRect(0, 0, 200, 100));
    EXPECT_EQ(pie.Square(), CRect(50, 0, 150, 100));
    CBrush a(RGB(255, 0, 0)), b(RGB(0, 255, 0));
    pie.SetBrushes({&a, &b});
    pie.SetValues({0.0, 0.0});
    EXPECT_TRUE(pie.Angles().empty());
    canvas.Clear();
    pie.Draw(&canvas.dc);
    int pies = 0;
    for (const DrawRecord& r : canvas.Records()) pies += r.kind == DrawRecord::Pie;
    EXPECT_EQ(pies, 0);
    pie.SetValues({1.0, 3.0, 0.001});  // the last is thinner than 1.5 degrees
    canvas.Clear();
    pie.Draw(&canvas.dc);
    std::vector<COLORREF> fills;
    for (const DrawRecord& r : canvas.Records())
        if (r.kind == DrawRecord::Pie) fills.push_back(r.fill);
    EXPECT_EQ(fills, (std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 255, 0)}));
}

}  // namespace
