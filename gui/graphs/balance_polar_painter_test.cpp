#include "gui/graphs/balance_polar_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/units/angle_wrap.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/graph_test_util.h"
#include "host/codepage.h"
#include "platform/localisation/text_sections.h"
#include "host/file_io.h"
#include "host/ui/image.h"
#include "testsupport/temp_dir_test.h"

namespace {

using host::ui::DrawRecord;

std::wstring trial_legend() { return std::wstring(L": ") + k2210::balancer_texts().TrialPosition.GetString(); }

class BalancePolarPainterTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        painter.saver.SaveFromDc(&canvas.dc);
        // No mass picture unless a test writes one.
        painter.SetPictureFolder(P(L"balancer"));
        canvas.dc.target()->clear_records();
    }
    void WriteMassPicture() {
        host::ui::Image img(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) img.set_pixel(x, y, RGB(10, 20, 30));
        std::filesystem::create_directories(host::native_path(P(L"balancer")));
        ASSERT_TRUE(host::ui::save_png(img, host::native_path(P(L"balancer/mass.png"))));
    }
    std::vector<DrawRecord> Records(DrawRecord::Kind kind) const {
        std::vector<DrawRecord> out;
        for (const DrawRecord& r : canvas.Records())
            if (r.kind == kind) out.push_back(r);
        return out;
    }
    std::vector<std::wstring> Texts() const {
        std::vector<std::wstring> out;
        for (const DrawRecord& r : Records(DrawRecord::Text)) out.push_back(r.text);
        return out;
    }
    bool HasText(const std::wstring& t) const {
        const std::vector<std::wstring> all = Texts();
        return std::find(all.begin(), all.end(), t) != all.end();
    }
    // The filled circles standing in for a missing mass picture: the squares of half-size text height / 2.
    std::vector<CPoint> MassCircles() const {
        std::vector<CPoint> out;
        const int h = painter.MassHalfSize();
        for (const DrawRecord& r : Records(DrawRecord::Ellipse))
            if (r.filled && r.fill == theme::ink && CRect(r.rect).Width() <= 2 * h + 1)
                out.push_back(CRect(r.rect).CenterPoint());
        return out;
    }

    graph_testing::ThemedCanvas canvas;
    BalancePolarPainter painter;
    const CRect area{0, 0, 400, 420};
};

TEST_F(BalancePolarPainterTest, SetupPlacesThePlotAndCountsAnglesWithOrAgainstTheRotation) {
    painter.Setup(area, 0, false);
    const int lw = painter.LabelWidth(), th = painter.TextHeight();
    EXPECT_GT(lw, th);
    const PolarGeometry& g = painter.Plot();
    EXPECT_EQ(CRect(g.plot), CRect(lw, 2 * th, 400 - lw, 420 - th - lw));
    EXPECT_EQ(painter.HubRadius(), g.radius / 10);
    EXPECT_EQ(painter.LabelRadius(), g.radius + lw / 2);
    EXPECT_EQ(painter.OuterLabelRadius(), g.radius + lw);
    const int half = th / 2;
    EXPECT_EQ(painter.MassRadius(), g.radius - static_cast<int>(std::ceil(std::sqrt(2.0 * half * half))) - 2);
    EXPECT_FALSE(painter.MassPictureLoaded());

    // 0° at the top always; 90° to the right when angles run clockwise.
    struct Case {
        int mode;
        bool against;
        bool clockwise;
    };
    for (const Case c : {Case{0, false, true}, Case{1, false, false}, Case{0, true, false}, Case{1, true, true},
                         Case{2, false, false}, Case{2, true, false}}) {
        SCOPED_TRACE(c.mode * 10 + c.against);
        painter.Setup(area, c.mode, c.against);
        const PolarGeometry& p = painter.Plot();
        const CPoint top = p.PolarToPointDeg(p.radius, 0.0), right = p.PolarToPointDeg(p.radius, 90.0);
        EXPECT_EQ(top, CPoint(p.centre.x, p.centre.y - p.radius));
        EXPECT_EQ(right.x > p.centre.x, c.clockwise);
    }
}

TEST_F(BalancePolarPainterTest, MassesWithoutTheirPictureAreFilledCirclesAtTheMassRadius) {
    painter.DrawMasses(area, {0.0, 90.0, 200.0}, 0, false);
    const PolarGeometry& g = painter.Plot();
    const std::vector<CPoint> masses = MassCircles();
    ASSERT_EQ(masses.size(), 3u);
    for (double a : {0.0, 90.0, 200.0}) {
        const CPoint want = g.PolarToPointDeg(painter.MassRadius(), a);
        EXPECT_TRUE(std::any_of(masses.begin(), masses.end(),
                                [&](CPoint p) { return std::abs(p.x - want.x) <= 1 && std::abs(p.y - want.y) <= 1; }))
            << a;
    }
    // Every 30°, by the phase range; no trial position here; the rotation caption below the circle.
    for (const wchar_t* t : {L"0°", L"30°", L"90°", L"180°", L"-150°", L"-30°"}) EXPECT_TRUE(HasText(t)) << t;
    EXPECT_FALSE(HasText(trial_legend()));
    EXPECT_TRUE(HasText(L"Rotation"));
    // An unknown rotation has no arrow.
    canvas.Clear();
    painter.DrawMasses(area, {}, 2, false);
    EXPECT_FALSE(HasText(L"Rotation"));
}

TEST_F(BalancePolarPainterTest, TheMassPictureIsPlayedWhenItLoads) {
    WriteMassPicture();
    painter.DrawMasses(area, {45.0}, 1, false);
    EXPECT_TRUE(painter.MassPictureLoaded());
    EXPECT_TRUE(MassCircles().empty());
    const CPoint at = painter.Plot().PolarToPointDeg(painter.MassRadius(), 45.0);
    EXPECT_EQ(canvas.dc.GetPixel(at.x, at.y), RGB(10, 20, 30));
}

TEST_F(BalancePolarPainterTest, TheAngleLabelAtTheTrialMarkerStandsBeyondIt) {
    // 0° at the top, 90° at the left (counted against the drawing's turn), 180° at the bottom.
    for (double trial : {0.0, 90.0, 180.0}) {
        SCOPED_TRACE(trial);
        canvas.dc.target()->clear_records();
        painter.DrawTwoMasses(area, 30.0, -100.0, 0, false, trial);
        ASSERT_EQ(painter.Occupied().size(), 2u);
        const CRect triangle(painter.Occupied()[0]);
        const CRect legend(painter.Occupied()[1]);
        const std::wstring label = trial == 0.0 ? L"0°" : trial == 90.0 ? L"90°" : L"180°";
        const std::vector<DrawRecord> texts = Records(DrawRecord::Text);
        const auto found = std::find_if(texts.begin(), texts.end(), [&](const DrawRecord& r) { return r.text == label; });
        ASSERT_NE(found, texts.end()) << "no label at the trial position";
        const DrawRecord* at = &*found;
        CRect overlap;
        EXPECT_FALSE(overlap.IntersectRect(at->rect, triangle));
        EXPECT_FALSE(overlap.IntersectRect(at->rect, legend));
        EXPECT_TRUE(CRect(area).PtInRect(at->rect.TopLeft()));
        // Beyond the triangle or beside it, outside the ring.
        const PolarGeometry& g = painter.Plot();
        const CPoint c = at->rect.CenterPoint();
        EXPECT_GE(std::hypot(c.x - g.centre.x, c.y - g.centre.y), painter.LabelRadius() - 1);
        EXPECT_TRUE(HasText(L"30°"));
        EXPECT_TRUE(HasText(L"-30°"));
    }
}

TEST_F(BalancePolarPainterTest, TrialMarkerSitsOnTheRingWithItsLegend) {
    painter.DrawTwoMasses(area, 30.0, -100.0, 0, false, 0.0);
    EXPECT_TRUE(HasText(trial_legend()));
    ASSERT_EQ(painter.Occupied().size(), 2u);
    const CRect triangle(painter.Occupied()[0]);
    const PolarGeometry& g = painter.Plot();
    EXPECT_EQ(triangle.bottom - 1, g.centre.y - (g.radius + 2));  // its tip on the ring of radius R + 2
    EXPECT_NEAR(triangle.Height(), painter.TextHeight(), 1);
    // Two filled triangles in ink: the marker and the legend's.
    int inked = 0;
    for (const DrawRecord& r : Records(DrawRecord::Polygon))
        if (r.filled && r.fill == theme::ink) ++inked;
    EXPECT_EQ(inked, 2);
    EXPECT_EQ(MassCircles().size(), 2u);
}

// The legend keeps half a line of air under the picture's top edge, whether the ring leaves
// room above it or not, and no angle label runs into it.
TEST_F(BalancePolarPainterTest, TheTrialLegendStandsClearOfThePicturesTopEdge) {
    for (const CRect rect : {CRect(0, 0, 400, 420), CRect(0, 0, 420, 300), CRect(30, 50, 330, 350)}) {
        canvas.dc.target()->clear_records();
        painter.DrawTwoMasses(rect, 30.0, -100.0, 0, false, 120.0);
        std::vector<DrawRecord> texts = Records(DrawRecord::Text);
        const auto legend = std::find_if(texts.begin(), texts.end(), [](const DrawRecord& r) { return r.text == trial_legend(); });
        ASSERT_NE(legend, texts.end());
        const CRect box(legend->rect);
        EXPECT_GE(box.top - rect.top, painter.TextHeight() / 2) << rect.top << " " << rect.Height();
        for (const DrawRecord& t : texts) {
            if (&t == &*legend) continue;
            CRect overlap;
            EXPECT_FALSE(overlap.IntersectRect(&box, &t.rect)) << host::to_utf8(t.text);
        }
    }
}

TEST_F(BalancePolarPainterTest, ComponentsAreSegmentsUpToSixtyWithEveryNthPositionNumbered) {
    struct Case {
        int count;
        int pies;
        int every;
    };
    // The trial marker stands at 180°, where no number of these counts is.
    for (const Case c : {Case{19, 19, 1}, Case{60, 60, 4}, Case{61, 0, 0}}) {
        SCOPED_TRACE(c.count);
        canvas.Clear();
        painter.DrawComponents(area, c.count, 2, 3, 0, false, 183.0);
        EXPECT_EQ(static_cast<int>(Records(DrawRecord::Pie).size()), c.pies);
        std::vector<std::wstring> numbers;
        for (const std::wstring& t : Texts())
            if (!t.empty() && std::iswdigit(t[0]) && t.find(L'°') == std::wstring::npos) numbers.push_back(t);
        std::vector<std::wstring> want;
        for (int k = 0; c.every > 0 && k * 360.0 / c.count <= 350.0; k += c.every) want.push_back(std::to_wstring(k + 1));
        EXPECT_EQ(numbers, want);
        // The masses on positions 2 and 3.
        const std::vector<CPoint> masses = MassCircles();
        ASSERT_EQ(masses.size(), 2u);
        const CPoint p2 = painter.Plot().PolarToPointDeg(painter.MassRadius(), 360.0 / c.count);
        EXPECT_NEAR(masses[0].x, p2.x, 1);
        EXPECT_NEAR(masses[0].y, p2.y, 1);
    }
    // 60 positions: 1, 5, 9 ... 57.
    painter.DrawComponents(area, 60, 1, 2, 0, false, 183.0);
    EXPECT_TRUE(HasText(L"57"));
    EXPECT_FALSE(HasText(L"4"));
}

TEST_F(BalancePolarPainterTest, VectorArcRunsTheShorterWayFromZeroInRed) {
    painter.DrawVectorArc(area, 250.0, 0, false, 30.0, true);
    const PolarGeometry& g = painter.Plot();
    // 250° is drawn as -110°: the mass left of the top, clockwise angles.
    const std::vector<CPoint> masses = MassCircles();
    ASSERT_EQ(masses.size(), 1u);
    const CPoint want = g.PolarToPointDeg(painter.MassRadius(), -110.0);
    EXPECT_NEAR(masses[0].x, want.x, 1);
    EXPECT_NEAR(masses[0].y, want.y, 1);
    EXPECT_LT(masses[0].x, g.centre.x);

    const std::vector<DrawRecord> arcs = Records(DrawRecord::Arc);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0].color, RGB(255, 0, 0));
    EXPECT_EQ(CRect(arcs[0].rect), CRect(g.centre.x - g.radius, g.centre.y - g.radius, g.centre.x + g.radius,
                                         g.centre.y + g.radius));
    // Ticks across the ring at 0° and at the angle, one tick half-length either side.
    int ticks = 0;
    for (const DrawRecord& r : Records(DrawRecord::Line))
        if (r.color == RGB(255, 0, 0) && r.points.size() == 2) {
            ++ticks;
            const double len = std::hypot(r.points[1].x - r.points[0].x, r.points[1].y - r.points[0].y);
            EXPECT_NEAR(len, 2.0 * painter.TickHalf(), 1.5);
        }
    EXPECT_EQ(ticks, 2);
    bool arcText = false;
    for (const DrawRecord& r : Records(DrawRecord::Text))
        if (r.text == L"Arc") {
            arcText = true;
            EXPECT_EQ(r.color, theme::polarAccent);  // the arc red is too light for text on paper
            EXPECT_LT(CRect(r.rect).CenterPoint().x, g.centre.x);  // on the arc's side
        }
    EXPECT_TRUE(arcText);

    // Without the arc: the mass only.
    canvas.Clear();
    painter.DrawVectorArc(area, 250.0, 0, false, 30.0, false);
    EXPECT_TRUE(Records(DrawRecord::Arc).empty());
    EXPECT_FALSE(HasText(L"Arc"));
    // No angle yet: no mass, no arc.
    canvas.Clear();
    painter.DrawVectorArc(area, 1.7976931348623157e308, 0, false, 30.0, true);
    EXPECT_TRUE(MassCircles().empty());
    EXPECT_TRUE(Records(DrawRecord::Arc).empty());
}

TEST_F(BalancePolarPainterTest, TheRotationArrowShowsTheRotorsTurnWhicheverWayTheAnglesAreCounted) {
    // The arrow runs along the bottom of the outer label ring, 30° either side of 180°; its head
    // is the end with the most ink. Clockwise rotation (mode 0) moves right to left down there.
    const auto head_left = [this](int mode, bool against) {
        canvas.Clear();
        painter.DrawMasses(area, {}, mode, against);
        const PolarGeometry& g = painter.Plot();
        const int r = painter.OuterLabelRadius();
        const auto ink = [&](POINT p) {
            int sum = 0;
            for (int y = p.y - 3; y <= p.y + 3; ++y)
                for (int x = p.x - 3; x <= p.x + 3; ++x) {
                    const COLORREF c = canvas.dc.GetPixel(x, y);
                    sum += 765 - GetRValue(c) - GetGValue(c) - GetBValue(c);
                }
            return sum;
        };
        const double s = std::sin(30.0 * 3.14159265358979323846 / 180.0), c = std::cos(30.0 * 3.14159265358979323846 / 180.0);
        const POINT left{g.centre.x - static_cast<int>(std::lround(r * s)), g.centre.y + static_cast<int>(std::lround(r * c))};
        const POINT right{g.centre.x + static_cast<int>(std::lround(r * s)), g.centre.y + static_cast<int>(std::lround(r * c))};
        EXPECT_NE(ink(left), ink(right));
        return ink(left) > ink(right);
    };
    // Counting against the rotation turns the scale, not the rotor.
    EXPECT_TRUE(head_left(0, false));
    EXPECT_TRUE(head_left(0, true));
    EXPECT_FALSE(head_left(1, false));
    EXPECT_FALSE(head_left(1, true));
}

TEST_F(BalancePolarPainterTest, TheArcCaptionStaysInsideTheArc) {
    // Long arcs and short ones, whose caption stands near the weight, on the large and a small picture.
    for (const CRect picture : {area, CRect(0, 0, 250, 280)})
    for (double angle : {250.0, 100.0, -40.0, 170.0, 60.0, 45.0, 40.0, 35.0, 30.0, -30.0, 10.0, -5.0}) {
        SCOPED_TRACE(angle);
        canvas.Clear();
        canvas.dc.target()->clear_records();
        painter.DrawVectorArc(picture, angle, 1, false, 200.0, true);
        const PolarGeometry& g = painter.Plot();
        const DrawRecord* caption = nullptr;
        const std::vector<DrawRecord> texts = Records(DrawRecord::Text);
        for (const DrawRecord& r : texts)
            if (r.text == L"Arc") caption = &r;
        ASSERT_NE(caption, nullptr);
        // Every corner clear of the 2-pixel arc's inner edge.
        const CRect box(caption->rect);
        for (const CPoint corner : {box.TopLeft(), box.BottomRight(), CPoint(box.left, box.bottom),
                                    CPoint(box.right, box.top)})
            EXPECT_LT(std::hypot(corner.x - g.centre.x, corner.y - g.centre.y), g.radius - 1.0);
        // On the arc's side of the circle: between 0° and the angle.
        const CPoint mid = g.PolarToPointDeg(g.radius / 2, k2210::normalize_angle_180(angle) / 2);
        EXPECT_LT(std::hypot(box.CenterPoint().x - mid.x, box.CenterPoint().y - mid.y), g.radius);
        // and a few pixels of air from the weight's disc
        const std::vector<CPoint> masses = MassCircles();
        ASSERT_EQ(masses.size(), 1u);
        const int h = painter.MassHalfSize();
        CRect both, grown(box), disc(masses[0].x - h, masses[0].y - h, masses[0].x + h, masses[0].y + h);
        grown.InflateRect(2, 2);
        EXPECT_FALSE(both.IntersectRect(grown, disc));
    }
}

TEST_F(BalancePolarPainterTest, TheDcGetsItsObjectsBack) {
    BalancePolarPainter local;
    CFont* font = canvas.dc.SelectObject(&theme::fontLarge);
    const HGDIOBJ pen = canvas.dc.GetCurrentPen()->GetSafeHandle();
    const HGDIOBJ brush = canvas.dc.GetCurrentBrush()->GetSafeHandle();
    {
        BalancePolarPainter p(&canvas.dc);
        p.SetPictureFolder(P(L"balancer"));
        p.DrawComponents(area, 12, 1, 2, 1, false, 0.0);
        p.DrawVectorArc(area, 40.0, 1, false, 0.0, true);
    }
    EXPECT_EQ(canvas.dc.GetCurrentFont()->GetSafeHandle(), theme::fontLarge.GetSafeHandle());
    EXPECT_EQ(canvas.dc.GetCurrentPen()->GetSafeHandle(), pen);
    EXPECT_EQ(canvas.dc.GetCurrentBrush()->GetSafeHandle(), brush);
    canvas.dc.SelectObject(font);
    // Drawing without a DC does nothing.
    local.DrawMasses(area, {0.0}, 0, false);
}

}  // namespace

// Every angle label stands a gap outside the ring, the slanted ones (±60°, ±120°) too, whose
// corner reached back onto the circle; with and without a trial marker.
TEST_F(BalancePolarPainterTest, TheAngleLabelsKeepClearOfTheRing) {
    for (const bool trial : {false, true}) {
        SCOPED_TRACE(trial);
        canvas.Clear();
        canvas.dc.target()->clear_records();
        if (trial) painter.DrawTwoMasses(area, 30.0, -100.0, 0, false, 90.0);
        else painter.DrawMasses(area, {0.0, 90.0}, 0, false);
        const PolarGeometry& g = painter.Plot();
        int angles = 0;
        for (const DrawRecord& t : Records(DrawRecord::Text)) {
            if (t.text.empty() || t.text.back() != L'\u00B0') continue;
            ++angles;
            const double nx = std::clamp<double>(g.centre.x, t.rect.left, t.rect.right);
            const double ny = std::clamp<double>(g.centre.y, t.rect.top, t.rect.bottom);
            EXPECT_GE(std::hypot(nx - g.centre.x, ny - g.centre.y), g.radius + 2.0) << host::to_utf8(t.text);
        }
        EXPECT_GE(angles, 11);
    }
}

// An angle label keeps air from the trial triangle and from the arc's red ticks: "90°" stood
// against the triangle's corner, "30°" and "60°" on the tick at the mass's angle.
TEST_F(BalancePolarPainterTest, TheAngleLabelsKeepAirFromTheTrialMarkerAndTheArcTicks) {
    struct Case {
        double mass, trial;
    };
    for (const Case k : {Case{56.7, 0.0}, Case{91.1, 90.0}, Case{26.6, 0.0}, Case{31.8, 0.0}, Case{-60.0, 60.0}}) {
        SCOPED_TRACE(k.mass);
        canvas.Clear();
        canvas.dc.target()->clear_records();
        painter.DrawVectorArc(area, k.mass, 0, false, k.trial, true);
        const PolarGeometry& g = painter.Plot();
        std::vector<CRect> keep{CRect(painter.Occupied()[0])};
        for (const double a : {0.0, k.mass}) {
            const CPoint p = g.PolarToPointDeg(g.radius + painter.TickHalf(), a);
            const CPoint q = g.PolarToPointDeg(g.radius - painter.TickHalf(), a);
            keep.emplace_back(std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x) + 1, std::max(p.y, q.y) + 1);
        }
        int angles = 0;
        for (const DrawRecord& t : Records(DrawRecord::Text)) {
            if (t.text.empty() || t.text.back() != L'\u00B0') continue;
            ++angles;
            CRect grown(t.rect);
            grown.InflateRect(2, 2);
            for (const CRect& m : keep) {
                CRect both;
                EXPECT_FALSE(both.IntersectRect(grown, m)) << host::to_utf8(t.text);
            }
        }
        EXPECT_EQ(angles, 12);
    }
}

// The trial triangle on a blade leaves that blade's number beside it: "1" and "3" were left out.
TEST_F(BalancePolarPainterTest, TheBladeUnderTheTrialMarkerKeepsItsNumber) {
    for (const double trial : {0.0, 180.0, 270.0}) {
        SCOPED_TRACE(trial);
        canvas.Clear();
        canvas.dc.target()->clear_records();
        painter.DrawComponents(area, 4, 2, 3, 0, false, trial);
        const CRect triangle(painter.Occupied()[0]);
        for (const wchar_t* n : {L"1", L"2", L"3", L"4"}) {
            const std::vector<DrawRecord> texts = Records(DrawRecord::Text);
            const auto found = std::find_if(texts.begin(), texts.end(), [&](const DrawRecord& r) { return r.text == n; });
            ASSERT_NE(found, texts.end()) << host::to_utf8(n);
            CRect both, grown(found->rect);
            grown.InflateRect(2, 2);
            EXPECT_FALSE(both.IntersectRect(grown, triangle)) << host::to_utf8(n);
        }
    }
}

// Masses that would lie on one another each show as a disc of their own: two sliding blocks at
// one angle were drawn as one, the masses on neighbouring positions of a 60-position rotor overlapped.
TEST_F(BalancePolarPainterTest, MassesOnOneAnotherStandApart) {
    const auto apart = [&](std::size_t count) {
        const std::vector<CPoint> masses = MassCircles();
        ASSERT_EQ(masses.size(), count);
        for (std::size_t i = 0; i < masses.size(); ++i)
            for (std::size_t j = i + 1; j < masses.size(); ++j)
                EXPECT_GE(std::hypot(masses[i].x - masses[j].x, masses[i].y - masses[j].y), 2.0 * painter.MassHalfSize())
                    << i << " " << j;
    };
    painter.DrawMasses(area, {157.2, 157.2, -20.0, 60.0}, 0, false);
    apart(4);
    for (const int count : {60, 61}) {
        SCOPED_TRACE(count);
        canvas.Clear();
        canvas.dc.target()->clear_records();
        painter.DrawComponents(area, count, 10, 11, 1, true, 90.0);
        apart(2);
    }
}
