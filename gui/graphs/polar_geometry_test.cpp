#include "gui/graphs/polar_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "gui/framework/ui_theme.h"
#include "gui/framework/text_fitting.h"
#include "gui/graphs/graph_test_util.h"
#include "host/codepage.h"
#include "host/ui/image.h"
#include "platform/format/format_settings.h"

namespace {

using host::ui::DrawRecord;

class PolarGeometryTest : public ::testing::Test {
protected:
    void TearDown() override { format_settings::reset_defaults(); }
    void Paper() {
        canvas.dc.FillSolidRect(CRect(0, 0, 1280, 800), theme::paper);
        canvas.dc.target()->clear_records();
    }
    std::vector<std::wstring> Texts() const {
        std::vector<std::wstring> out;
        for (const DrawRecord& r : canvas.Records())
            if (r.kind == DrawRecord::Text) out.push_back(r.text);
        return out;
    }
    const DrawRecord* Text(const std::wstring& t) const {
        records_ = canvas.Records();
        for (const DrawRecord& r : records_)
            if (r.kind == DrawRecord::Text && r.text == t) return &r;
        return nullptr;
    }
    graph_testing::ThemedCanvas canvas;
    PolarGeometry g;
    mutable std::vector<DrawRecord> records_;
};

TEST_F(PolarGeometryTest, LayoutAndDirections) {
    g.Layout(CRect(0, 0, 420, 320), 10.0, 5, 5, 5, 5, 5, false);
    EXPECT_EQ(CRect(g.plot), CRect(10, 10, 410, 310));
    EXPECT_EQ(g.centre.x, 210);
    EXPECT_EQ(g.centre.y, 160);
    EXPECT_EQ(g.radius, 150);
    EXPECT_EQ(g.innerRadius, 150);
    EXPECT_EQ(g.RingCount(), 4);
    EXPECT_DOUBLE_EQ(g.scale, 15.0);

    // 0° points right and angles turn counter-clockwise until told otherwise.
    EXPECT_EQ(CPoint(g.PolarToPointDeg(100, 0)), CPoint(310, 160));
    EXPECT_EQ(CPoint(g.PolarToPointDeg(100, 90)), CPoint(210, 60));
    g.SetZeroAngle(90);
    EXPECT_EQ(CPoint(g.PolarToPointDeg(100, 0)), CPoint(210, 60));   // up
    EXPECT_EQ(CPoint(g.PolarToPointDeg(100, 90)), CPoint(110, 160));  // left
    g.SetZeroAngle(0);
    g.SetClockwise(true);
    EXPECT_EQ(CPoint(g.PolarToPointDeg(100, 90)), CPoint(210, 260));  // clockwise: down
    // Halves round away from zero.
    g.SetClockwise(false);
    EXPECT_EQ(CPoint(g.PolarToPointDeg(1, 60)), CPoint(211, 159));  // 0.5 and 0.866
    // An amplitude of 2 at 0° lies 30 pixels right of the centre.
    EXPECT_EQ(CPoint(g.ComplexToPoint({2.0, 0.0})), CPoint(240, 160));

    g.Layout(CRect(0, 0, 420, 320), 10.0, 5, 5, 5, 5, 5, true);
    EXPECT_EQ(g.innerRadius, 120);
    EXPECT_EQ(g.RingCount(), 5);
    g.Layout(CRect(0, 0, 420, 320), 0.0, 0, 0, 0, 0, 0, false);
    EXPECT_EQ(CPoint(g.ComplexToPoint({3.0, 4.0})), CPoint(g.centre));  // nothing measured: the centre

    EXPECT_TRUE(PolarGeometry::IntersectsAny(CRect(0, 0, 10, 10), {CRect(50, 50, 60, 60), CRect(5, 5, 20, 20)}));
    EXPECT_FALSE(PolarGeometry::IntersectsAny(CRect(0, 0, 10, 10), {CRect(10, 0, 20, 10)}));
    EXPECT_FALSE(PolarGeometry::IntersectsAny(CRect(0, 0, 10, 10), {}));
}

TEST_F(PolarGeometryTest, AngleScaleFollowsThePhaseRange) {
    g.Layout(CRect(0, 0, 400, 400), 8.0, 10, 0, 0, 0, 0, false);
    const std::vector<std::wstring> half = {L"0°",   L"30°",   L"60°",   L"90°",  L"120°", L"150°",
                                            L"180°", L"-150°", L"-120°", L"-90°", L"-60°", L"-30°"};
    g.DrawAngleScale(canvas.dc);
    EXPECT_EQ(Texts(), half);
    canvas.Clear();
    format_settings::set_phase_range(1);
    g.DrawAngleScale(canvas.dc);
    const std::vector<std::wstring> full = {L"0°",   L"30°",  L"60°",  L"90°",  L"120°", L"150°",
                                            L"180°", L"210°", L"240°", L"270°", L"300°", L"330°"};
    EXPECT_EQ(Texts(), full);
    // The 0° label stands inside the circle on the right.
    const DrawRecord* zero = Text(L"0°");
    ASSERT_NE(zero, nullptr);
    EXPECT_GT(zero->rect.left, 200 + 190 / 2);
    EXPECT_LE(zero->rect.bottom, 199);  // just above the horizontal diameter
    EXPECT_GE(zero->rect.bottom, 200 - 4);
    // Every label inside the ring with a gap to its 2-pixel line: "0°", "90°", "-90°" stood on it.
    for (const DrawRecord& r : canvas.Records()) {
        if (r.kind != DrawRecord::Text) continue;
        const double fx = std::max(std::abs(r.rect.left - 200), std::abs(r.rect.right - 200));
        const double fy = std::max(std::abs(r.rect.top - 200), std::abs(r.rect.bottom - 200));
        EXPECT_LE(std::hypot(fx, fy), 190 - 1 - 2) << host::to_utf8(r.text);
        // and off the diameters, which ran into the minus of "-90°"
        CRect both;
        EXPECT_FALSE(both.IntersectRect(r.rect, CRect(199, 0, 202, 400))) << host::to_utf8(r.text);
        EXPECT_FALSE(both.IntersectRect(r.rect, CRect(0, 199, 400, 202))) << host::to_utf8(r.text);
    }
}

TEST_F(PolarGeometryTest, RingValues) {
    g.Layout(CRect(0, 0, 400, 400), 8.0, 0, 0, 0, 0, 0, false);
    g.DrawRingValues(canvas.dc);
    EXPECT_EQ(Texts(), (std::vector<std::wstring>{L"0", L"2", L"4", L"6"}));
    // Bottom-left corners one pixel right of the centre, at the rings.
    const DrawRecord* four = Text(L"4");
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->rect.left, 201);
    EXPECT_EQ(four->rect.bottom, 200 - 200 * 2 / 4);

    canvas.Clear();
    g.Layout(CRect(0, 0, 400, 400), 8.0, 0, 0, 0, 0, 0, true);  // values end at four fifths
    g.DrawRingValues(canvas.dc);
    EXPECT_EQ(Texts(), (std::vector<std::wstring>{L"0", L"2", L"4", L"6", L"8"}));
    // Its rings stand at a fifth of the radius each, dashed in the grid colour, inside the scale circle.
    canvas.Clear();
    g.DrawGrid(canvas.dc);
    const auto drawn = canvas.Records();
    const auto circle = [&drawn](int r, int pad, COLORREF colour) {
        const CRect box(200 - r - pad, 200 - r - pad, 200 + r + pad + 1, 200 + r + pad + 1);
        for (const DrawRecord& d : drawn)
            if (CRect(d.rect) == box && d.color == colour) return true;
        return false;
    };
    for (const int r : {40, 80, 120, 160}) EXPECT_TRUE(circle(r, 1, theme::polarGrid)) << r;
    EXPECT_FALSE(circle(200, 1, theme::polarGrid));
    EXPECT_TRUE(circle(200, 2, theme::polarLine));
    canvas.Clear();
    g.Layout(CRect(0, 0, 400, 400), 0.5, 0, 0, 0, 0, 0, false);
    g.DrawRingValues(canvas.dc);
    EXPECT_EQ(Texts(), (std::vector<std::wstring>{L"0", L"0.125", L"0.25", L"0.375"}));
    canvas.Clear();
    g.Layout(CRect(0, 0, 400, 400), 0.02, 0, 0, 0, 0, 0, false);
    g.DrawRingValues(canvas.dc);
    EXPECT_EQ(Texts(), (std::vector<std::wstring>{L"0", L"0.005", L"0.01", L"0.015"}));
    canvas.Clear();
    g.Layout(CRect(0, 0, 400, 400), 0.0, 0, 0, 0, 0, 0, false);
    g.DrawRingValues(canvas.dc);
    EXPECT_TRUE(Texts().empty());
}

// The axis texts stand beyond the ends of the diameters with a gap, off the ring and the lines:
// on the lines' ends "90°" touched the vertical one and "180°" the ring; a small chart's scale
// keeps the axis texts' font.
TEST_F(PolarGeometryTest, ChartTextsSectorsAndLabels) {
    CFont* old = canvas.dc.SelectObject(&theme::fontSmall);
    for (const CRect area : {CRect(0, 0, 600, 500), CRect(0, 0, 130, 130)}) {
        SCOPED_TRACE(area.Width());
        canvas.Clear();
        canvas.dc.target()->clear_records();
        const CString title = area.Width() > 200 ? L"Plane 1" : L"10 mm/s RMS";
        g.DrawPolarChart(canvas.dc, area, 4.0, title, false);
        const int end = g.radius + g.margin;  // where the diameters end
        const CRect lines[] = {CRect(g.centre.x - 1, g.centre.y - end, g.centre.x + 2, g.centre.y + end + 1),
                               CRect(g.centre.x - end, g.centre.y - 1, g.centre.x + end + 1, g.centre.y + 2)};
        for (const wchar_t* t : {L"0°", L"90°", L"180°", L"-90°"}) {
            const DrawRecord* r = Text(t);
            ASSERT_NE(r, nullptr) << host::to_utf8(t);
            const CRect box(r->rect);
            EXPECT_TRUE(CRect(area).PtInRect(box.TopLeft()) && box.right <= area.right && box.bottom <= area.bottom)
                << host::to_utf8(t);
            const double nx = std::clamp<double>(g.centre.x, box.left, box.right);
            const double ny = std::clamp<double>(g.centre.y, box.top, box.bottom);
            EXPECT_GE(std::hypot(nx - g.centre.x, ny - g.centre.y), end + 2.0) << host::to_utf8(t);
            for (const CRect& line : lines) {
                CRect both, grown(box);
                grown.InflateRect(1, 1);
                EXPECT_FALSE(both.IntersectRect(grown, line)) << host::to_utf8(t);
            }
        }
        const CRect up(Text(L"90°")->rect);
        const DrawRecord* scale = Text(title.GetString());
        ASSERT_NE(scale, nullptr);
        EXPECT_EQ(scale->rect.right, area.right - 1);
        EXPECT_EQ(CRect(scale->rect).Height(), up.Height());  // the axis texts' font
        CRect both;
        EXPECT_FALSE(both.IntersectRect(scale->rect, up));
    }
    canvas.Clear();
    canvas.dc.target()->clear_records();
    g.DrawPolarChart(canvas.dc, CRect(0, 0, 600, 500), 0.0, L"Plane 1", true);
    EXPECT_NE(Text(L"270°"), nullptr);
    EXPECT_EQ(Text(L"Plane 1"), nullptr);  // no maximum: no title

    // Sector numbers skip what is occupied.
    canvas.Clear();
    g.Layout(CRect(0, 0, 400, 400), 1.0, 0, 0, 0, 0, 0, false);
    g.DrawSectors(canvas.dc, 150, 8);
    EXPECT_DOUBLE_EQ(g.sectorAngle, 45.0);
    int pies = 0;
    for (const DrawRecord& r : canvas.Records()) pies += r.kind == DrawRecord::Pie;
    EXPECT_EQ(pies, 8);
    const POINT third = g.PolarToPointDeg(170, 90);
    g.DrawSectorNumbers(canvas.dc, 170, 1, {CRect(third.x - 2, third.y - 2, third.x + 2, third.y + 2)});
    std::vector<std::wstring> numbers;
    for (const std::wstring& t : Texts()) numbers.push_back(t);
    EXPECT_EQ(numbers, (std::vector<std::wstring>{L"1", L"2", L"4", L"5", L"6", L"7", L"8"}));
    g.TextOutside(canvas.dc, 150, 0, L"N");
    EXPECT_GT(g.lastTextRect.left, 350);
    g.TextInside(canvas.dc, 150, 0, L"N");
    EXPECT_LT(g.lastTextRect.right, 350);
    canvas.dc.SelectObject(old);

    // The arrow's box holds its tip at the radius and its base further out.
    const RECT box = g.DrawRadialArrow(canvas.dc, 100, 20, 0);
    EXPECT_EQ(CRect(box), CRect(300, 190, 320, 210));
}

TEST_F(PolarGeometryTest, VectorsAndHalfTransparentHistory) {
    Paper();
    g.Layout(CRect(100, 100, 500, 500), 10.0, 0, 0, 0, 0, 0, false);
    g.PlotVector(canvas.dc, DBL_MAX, 30.0);
    g.PlotVector(canvas.dc, 5.0, DBL_MAX);
    EXPECT_TRUE(canvas.Records().empty());
    g.PlotVector(canvas.dc, 5.0, 0.0);  // 100 pixels right of the centre
    ASSERT_EQ(canvas.Records().size(), 1u);
    EXPECT_EQ(CRect(canvas.Records()[0].rect), CRect(395, 295, 405, 305));

    g.PlotHistory(canvas.dc, {10.0, DBL_MAX, 10.0, 4.0}, {90.0, 0.0, 180.0});
    host::ui::Image shot;
    CBitmap* bits = canvas.dc.GetCurrentBitmap();
    ASSERT_NE(bits, nullptr);
    ASSERT_TRUE(bits->ToImage(shot));
    // Half of the history green over white paper, at the top and the left of the circle.
    for (const POINT p : {POINT{300, 100}, POINT{100, 300}}) {
        const COLORREF c = shot.pixel(p.x, p.y);
        EXPECT_NEAR(GetRValue(c), 127, 3) << p.x << "," << p.y;
        EXPECT_NEAR(GetGValue(c), 191, 3);
        EXPECT_NEAR(GetBValue(c), 127, 3);
    }
    EXPECT_EQ(shot.pixel(500 - 1, 300), RGB(255, 255, 255));  // the skipped pair (at 0°) left nothing
    EXPECT_EQ(shot.pixel(300, 500 - 1), RGB(255, 255, 255));  // nor the one without an angle
}

}  // namespace
