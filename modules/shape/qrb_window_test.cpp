#include "modules/shape/qrb_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cwctype>
#include <limits>

#include "core/json/json_helpers.h"
#include "gui/framework/ui_theme_test_util.h"
#include "host/codepage.h"
#include "host/ui/testing.h"
#include "modules/shape/shape_fixture_test_util.h"

namespace {

using host::ui::DrawRecord;
using qrb::QrbWindow;
namespace ht = host::ui::testing;

constexpr double kPi = 3.14159265358979323846;

class QrbWindowTest : public ui_theme_testing::ThemedWindowTest<> {
protected:
    void SetUp() override {
        ThemedWindowTest::SetUp();
        PlaceMainWindow(2, 1280, 800, false, nullptr);
        colours = qrb::SceneColours::FromTheme();
    }
    void TearDown() override {
        wnd.reset();
        ThemedWindowTest::TearDown();
    }
    QrbWindow& Make(const ShapeModel& model = shape_fixture::MachineModel(), CRect rect = CRect(0, 0, 800, 600)) {
        wnd = std::make_unique<QrbWindow>(main_.get(), rect);
        wnd->SetModel(model);
        wnd->SetShowDirectionLabels(true);
        wnd->SetAmplitude(0.5);
        wnd->FitView();
        ht::run_until_idle();
        return *wnd;
    }
    // The screen point of a model point through the window's view.
    qrb::Vec4 Screen(double x, double y, double z) const { return qrb::Transform({x, y, z}, wnd->ViewMatrix()); }
    const ModelVertex& Vertex(const std::string& id) const {
        for (const ModelVertex& v : wnd->Vertices())
            if (v.id == id) return v;
        throw std::runtime_error("no vertex " + id);
    }
    // The discs (filled ellipses) drawn in a colour, centred within `tol` pixels of (x, y).
    static std::vector<DrawRecord> DiscsAt(const std::vector<DrawRecord>& recs, COLORREF fill, double x, double y,
                                           double tol = 1.0) {
        std::vector<DrawRecord> out;
        for (const DrawRecord& r : recs)
            if (r.kind == DrawRecord::Ellipse && r.filled && r.fill == fill &&
                std::fabs((r.rect.left + r.rect.right) / 2.0 - x) <= tol &&
                std::fabs((r.rect.top + r.rect.bottom) / 2.0 - y) <= tol)
                out.push_back(r);
        return out;
    }
    static int Circles(const std::vector<DrawRecord>& recs, COLORREF pen) {
        int n = 0;
        for (const DrawRecord& r : recs)
            if (r.kind == DrawRecord::Ellipse && !r.filled && r.color == pen) ++n;
        return n;
    }
    static bool Finite(const qrb::ViewState& v) {
        return std::isfinite(v.azimuth) && std::isfinite(v.elevation) && std::isfinite(v.scale) &&
               std::isfinite(v.shiftX) && std::isfinite(v.shiftY);
    }

    std::unique_ptr<QrbWindow> wnd;
    qrb::SceneColours colours;
};

TEST_F(QrbWindowTest, FixtureShowsLabelsColoursAxesAndTheSelectedVertex) {
    QrbWindow& w = Make();
    w.SetReferenceDirection(3);
    w.SetMeasuredDirections({4, 5});
    ht::run_until_idle();
    ASSERT_EQ(w.SelectedDirection(), 1);
    const auto recs = ht::drawing(&w);
    const auto texts = ht::texts(&w);
    const DrawRecord* one = ht::find_text(texts, L"1");
    const DrawRecord* two = ht::find_text(texts, L"2");
    const DrawRecord* three = ht::find_text(texts, L"3R");
    const DrawRecord* four = ht::find_text(texts, L"4");
    ASSERT_TRUE(one && two && three && four);
    EXPECT_EQ(ht::find_text(texts, L"3"), nullptr);
    EXPECT_EQ(one->color, colours.selectedDirs);
    EXPECT_EQ(two->color, colours.dirs);
    EXPECT_EQ(four->color, colours.measuredDirs);

    // The selected direction's vertex is drawn again, larger and red.
    const ModelVertex& mb1 = Vertex("MB1");
    const qrb::Vec4 s = Screen(mb1.x, mb1.y, mb1.z);
    const auto big = DiscsAt(recs, colours.selectedVertices, s.x, s.y);
    ASSERT_EQ(big.size(), 1u);
    EXPECT_EQ(big[0].rect.Width(), 8);
    EXPECT_EQ(DiscsAt(recs, colours.vertices, s.x, s.y).size(), 1u);

    // The axes start at (right - 50, top + 50), each 30 pixels long or shortened by its tilt.
    int axes = 0;
    for (const DrawRecord& r : recs)
        if (r.kind == DrawRecord::Line && r.color == colours.axes && r.points.size() == 2 && r.points[0].x == 750 &&
            r.points[0].y == 50) {
            const double len = std::hypot(r.points[1].x - 750.0, r.points[1].y - 50.0);
            EXPECT_LE(len, 31.0);
            ++axes;
        }
    EXPECT_EQ(axes, 3);
    for (const wchar_t* name : {L"x", L"y", L"z"}) {
        const DrawRecord* t = ht::find_text(texts, name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->color, colours.axes);
        // Just beyond its axis's tip: at most the axis and the letter's own size from the origin.
        EXPECT_NEAR((t->rect.left + t->rect.right) / 2.0, 750, 42);
        EXPECT_NEAR((t->rect.top + t->rect.bottom) / 2.0, 50, 42);
    }
}

// Names and numbers never print over each other nor have an edge or arrow run through them: each
// takes a clear place inside the window or is left out, the selected direction's number always shown. A model of a few metres seen from far
// away crowds every label onto a few pixels.
TEST_F(QrbWindowTest, LabelsStayApartAndInsideTheWindow) {
    for (const double zoom : {1.0, 0.15}) {
        QrbWindow& w = Make();
        w.SetShowVertexLabels(true);
        w.SetReferenceDirection(3);
        w.Zoom(zoom);
        ht::run_until_idle();
        std::vector<DrawRecord> labels;
        for (const DrawRecord& t : ht::texts(&w))
            if (t.text != L"x" && t.text != L"y" && t.text != L"z") labels.push_back(t);
        ASSERT_GT(labels.size(), zoom == 1.0 ? 50u : 3u) << zoom;
        const DrawRecord* selected = ht::find_text(labels, L"1");
        ASSERT_NE(selected, nullptr) << zoom;
        EXPECT_EQ(selected->color, colours.selectedDirs);
        // The model's edges and the arrows' shafts, drawn before the labels.
        const std::vector<DrawRecord> drawn = ht::drawing(&w);
        std::vector<const DrawRecord*> lines;
        for (const DrawRecord& r : drawn)
            if (r.kind == DrawRecord::Line && r.points.size() == 2 && r.color != colours.axes) lines.push_back(&r);
        ASSERT_GT(lines.size(), 50u) << zoom;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const CRect& a = labels[i].rect;
            EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= 800 && a.bottom <= 600) << zoom;
            const bool name = !labels[i].text.empty() && !std::iswdigit(labels[i].text[0]);
            for (const DrawRecord* l : lines)
                if (name) EXPECT_FALSE(qrb::LabelBoxes::LineCrosses(a, l->points[0], l->points[1]))
                    << zoom << ": a line from (" << l->points[0].x << ", " << l->points[0].y << ") to ("
                    << l->points[1].x << ", " << l->points[1].y << ") through \"" << host::to_utf8(labels[i].text)
                    << "\" at " << a.left << ", " << a.top;
            for (std::size_t j = i + 1; j < labels.size(); ++j) {
                if (labels[i].text == labels[j].text) continue;  // the selected number drawn again on top
                CRect both;
                EXPECT_FALSE(both.IntersectRect(&a, &labels[j].rect))
                    << zoom << ": \"" << host::to_utf8(labels[i].text) << "\" over \"" << host::to_utf8(labels[j].text) << "\"";
            }
        }
    }
}

// The small view above the result (the screen's mode 1): the model crowded into a strip, still
// every direction's number and every vertex name shown, those with no free place beside their
// arrow or disc set apart with a dotted leader; and the axis letters stand beyond their lines' tips.
TEST_F(QrbWindowTest, TheSmallViewShowsEveryDirectionNumberAndVertexName) {
    QrbWindow& w = Make(shape_fixture::MachineModel(), CRect(0, 0, 1020, 340));
    w.SetShowVertexLabels(true);
    ht::run_until_idle();
    const std::vector<DrawRecord> texts = ht::texts(&w);
    std::vector<DrawRecord> axes, edges;
    for (const DrawRecord& r : ht::drawing(&w))
        if (r.kind == DrawRecord::Line && r.points.size() == 2) {
            if (r.color == colours.axes) axes.push_back(r);
            else if (r.color == colours.edges) edges.push_back(r);
        }
    ASSERT_FALSE(edges.empty());
    // Every number shown, and no edge through it.
    for (const ModelDirection& d : w.Dirs()) {
        const DrawRecord* t = ht::find_text(texts, std::to_wstring(d.id));
        ASSERT_NE(t, nullptr) << "direction " << d.id;
        for (const DrawRecord& e : edges)
            EXPECT_FALSE(qrb::LabelBoxes::LineCrosses(t->rect, e.points[0], e.points[1])) << "direction " << d.id;
    }
    // Every vertex name shown too, beside its disc or set apart on a leader, no edge through it.
    for (const ModelVertex& v : w.Vertices()) {
        const DrawRecord* t = ht::find_text(texts, host::from_utf8(v.id));
        ASSERT_NE(t, nullptr) << "vertex " << v.id;
        for (const DrawRecord& e : edges)
            EXPECT_FALSE(qrb::LabelBoxes::LineCrosses(t->rect, e.points[0], e.points[1])) << "vertex " << v.id;
        // Side by side two names keep a gap ("F8" against "A4" read "F8A4").
        CRect wider = t->rect;
        wider.InflateRect(2, 0);
        for (const DrawRecord& o : texts) {
            CRect both;
            if (&o != t && o.text != L"x" && o.text != L"y" && o.text != L"z")
                EXPECT_FALSE(both.IntersectRect(&wider, &o.rect))
                    << "\"" << v.id << "\" against \"" << host::to_utf8(o.text) << "\"";
        }
    }
    // Each axis letter's box clear of the triad's three lines (all from one origin).
    ASSERT_EQ(axes.size(), 3u);
    for (const wchar_t* name : {L"x", L"y", L"z"}) {
        const DrawRecord* t = ht::find_text(texts, name);
        ASSERT_NE(t, nullptr);
        for (const DrawRecord& a : axes)
            EXPECT_FALSE(qrb::LabelBoxes::LineCrosses(t->rect, a.points[0], a.points[1])) << host::to_utf8(name);
    }
}

TEST_F(QrbWindowTest, FitViewCentresTheModelAndTheWheelZoomsAboutThePointer) {
    QrbWindow& w = Make();
    const qrb::Vec3 c = w.Centroid();
    qrb::Vec4 p = Screen(c.x, c.y, c.z);
    EXPECT_NEAR(p.x, 400.0, 1e-9);
    EXPECT_NEAR(p.y, 300.0, 1e-9);
    // The margin follows the amplitude (0.1 here), at most 0.2 even with the creation value 0.5.
    EXPECT_NEAR(w.View().scale, 0.9 * 600 / (2 * w.Radius(c)), 1e-9);
    QrbWindow fresh(main_.get(), CRect(0, 0, 800, 600));
    fresh.SetModel(shape_fixture::MachineModel());
    fresh.FitView();
    EXPECT_NEAR(fresh.View().scale, 0.8 * 600 / (2 * w.Radius(c)), 1e-9);

    const ModelVertex& v = Vertex("PB2");
    const qrb::Vec4 before = Screen(v.x, v.y, v.z);
    CPoint at(static_cast<int>(std::lround(before.x)), static_cast<int>(std::lround(before.y)));
    for (int delta : {120, -120, 0}) {
        const double scale = w.View().scale;
        // The pointer's model point is where the vertex was (to within the rounding of the pointer).
        const qrb::Vec4 was = Screen(v.x, v.y, v.z);
        ht::wheel(&w, at, delta);
        ht::run_until_idle();
        const double f = delta > 0 ? 1.2 : 1 / 1.2;
        EXPECT_NEAR(w.View().scale, scale * f, 1e-9);
        const qrb::Vec4 now = Screen(v.x, v.y, v.z);
        EXPECT_NEAR(now.x - at.x, (was.x - at.x) * f, 1e-6);
        EXPECT_NEAR(now.y - at.y, (was.y - at.y) * f, 1e-6);
    }
}

TEST_F(QrbWindowTest, DragShiftsThePicture) {
    QrbWindow& w = Make();
    const double x = w.View().shiftX, y = w.View().shiftY;
    ht::mouse_down(&w, CPoint(100, 100));
    ht::mouse_move(&w, CPoint(110, 95), MK_LBUTTON);
    ht::mouse_up(&w, CPoint(110, 95));
    ht::mouse_move(&w, CPoint(200, 200));
    ht::run_until_idle();
    EXPECT_DOUBLE_EQ(w.View().shiftX, x + 10);
    EXPECT_DOUBLE_EQ(w.View().shiftY, y - 5);
}

TEST_F(QrbWindowTest, VertexSteppingWalksTheCandidatesOfTheSelectedVertex) {
    QrbWindow& w = Make();
    // MB1 is joined to MB2, S1 and M6; only MB1 and MB2 carry directions.
    ASSERT_EQ(w.SelectedVertex(), "MB1");
    ASSERT_TRUE(w.SetSuggestedVertex("F1"));
    EXPECT_TRUE(w.NextVertex());
    EXPECT_EQ(w.SuggestedVertex(), "MB1");
    EXPECT_TRUE(w.NextVertex());
    EXPECT_EQ(w.SuggestedVertex(), "MB2");
    EXPECT_TRUE(w.NextVertex());
    EXPECT_EQ(w.SuggestedVertex(), "MB1");
    ASSERT_TRUE(w.SetSuggestedVertex("F1"));
    EXPECT_TRUE(w.PreviousVertex());
    EXPECT_EQ(w.SuggestedVertex(), "MB2");
    EXPECT_TRUE(w.SuggestedVertexDiffers());
    EXPECT_TRUE(w.SelectDirectionAtSuggestedVertex());
    EXPECT_EQ(w.SelectedDirection(), 4);
    EXPECT_FALSE(w.SuggestedVertexDiffers());
    EXPECT_FALSE(w.SetSuggestedVertex("S1"));  // no direction there
    EXPECT_EQ(w.SuggestedVertex(), "MB2");

    // Directions at a vertex wrap both ways.
    EXPECT_TRUE(w.PreviousDirection());
    EXPECT_EQ(w.SelectedDirection(), 6);
    EXPECT_TRUE(w.NextDirection());
    EXPECT_EQ(w.SelectedDirection(), 4);
}

TEST_F(QrbWindowTest, HideKeepsMeasuredDirectionsFromSelectionButDrawsTheSelectedOne) {
    QrbWindow& w = Make();
    w.SetMeasuredDirections({2});
    w.SetHideMeasured(true);
    EXPECT_FALSE(w.SelectDirection(2));
    EXPECT_EQ(w.SelectedDirection(), 1);
    EXPECT_TRUE(w.NextDirection());
    EXPECT_EQ(w.SelectedDirection(), 3);
    EXPECT_TRUE(w.NextDirection());
    EXPECT_EQ(w.SelectedDirection(), 1);
    // Measured afterwards: still drawn, in the selected colour; the other measured one is not.
    w.SetMeasuredDirections({1, 2});
    ht::run_until_idle();
    const auto texts = ht::texts(&w);
    const DrawRecord* one = ht::find_text(texts, L"1");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->color, colours.selectedDirs);
    EXPECT_EQ(ht::find_text(texts, L"2"), nullptr);
    // Hidden directions leave MB2's vertex as no candidate when all its directions are measured.
    w.SetMeasuredDirections({4, 5, 6});
    ASSERT_TRUE(w.SetSuggestedVertex("F1"));
    EXPECT_TRUE(w.NextVertex());
    EXPECT_EQ(w.SuggestedVertex(), "MB1");
    EXPECT_TRUE(w.NextVertex());
    EXPECT_EQ(w.SuggestedVertex(), "MB1");
}

TEST_F(QrbWindowTest, SelectNextUnmeasuredPrefersTheVertexThenItsNeighbours) {
    QrbWindow& w = Make();
    EXPECT_TRUE(w.SelectNextUnmeasured());  // the selected one is not measured
    EXPECT_EQ(w.SelectedDirection(), 1);
    w.SetMeasuredDirections({1});
    EXPECT_TRUE(w.SelectNextUnmeasured());
    EXPECT_EQ(w.SelectedDirection(), 2);
    w.SelectDirection(1);
    w.SetMeasuredDirections({1, 2, 3});
    EXPECT_TRUE(w.SelectNextUnmeasured());
    EXPECT_EQ(w.SelectedDirection(), 4);  // MB2, an edge neighbour
    w.SelectDirection(1);
    std::set<std::int32_t> bearings;
    for (int n = 1; n <= 12; ++n) bearings.insert(n);
    w.SetMeasuredDirections(bearings);
    EXPECT_TRUE(w.SelectNextUnmeasured());
    EXPECT_EQ(w.SelectedDirection(), 13);  // the first unmeasured one overall
    std::set<std::int32_t> all;
    for (int n = 1; n <= 30; ++n) all.insert(n);
    w.SetMeasuredDirections(all);
    EXPECT_FALSE(w.SelectNextUnmeasured());
    EXPECT_EQ(w.SelectedDirection(), 13);
}

TEST_F(QrbWindowTest, SuggestedVertexCircleBlinksAndHidesWhileAnimating) {
    QrbWindow& w = Make();
    ASSERT_TRUE(w.SetSuggestedVertex("F2"));
    w.Repaint();
    EXPECT_TRUE(w.BlinkPhase());
    EXPECT_EQ(Circles(ht::drawing(&w), colours.suggestedVertices), 0);
    ht::advance(250);
    EXPECT_FALSE(w.BlinkPhase());
    auto recs = ht::drawing(&w);
    ASSERT_EQ(Circles(recs, colours.suggestedVertices), 1);
    const ModelVertex& f2 = Vertex("F2");
    const qrb::Vec4 s = Screen(f2.x, f2.y, f2.z);
    for (const DrawRecord& r : recs)
        if (r.kind == DrawRecord::Ellipse && !r.filled && r.color == colours.suggestedVertices) {
            EXPECT_NEAR((r.rect.left + r.rect.right) / 2.0, s.x, 1.5);
            EXPECT_NEAR((r.rect.top + r.rect.bottom) / 2.0, s.y, 1.5);
            EXPECT_NEAR(r.rect.Width(), 16, 2);
        }
    ht::advance(250);
    EXPECT_EQ(Circles(ht::drawing(&w), colours.suggestedVertices), 0);
    // Blinking unmeasured directions vanish in the other phase.
    w.SetBlinkUnmeasured(true);
    w.SetMeasuredDirections({2});
    EXPECT_EQ(ht::find_text(ht::texts(&w), L"5"), nullptr);
    EXPECT_NE(ht::find_text(ht::texts(&w), L"2"), nullptr);
    w.StartAnimation();
    ht::advance(250);
    EXPECT_FALSE(w.BlinkPhase());
    recs = ht::drawing(&w);
    EXPECT_EQ(Circles(recs, colours.suggestedVertices), 0);
    EXPECT_NE(ht::find_text(ht::texts(&w), L"5"), nullptr);
    EXPECT_TRUE(DiscsAt(recs, colours.selectedVertices, 0, 0, 1e9).empty());
}

TEST_F(QrbWindowTest, AnimationMovesTheVertexAlongItsDirection) {
    QrbWindow& w = Make();
    const double amplitude = 2.0, phase = 0.5;
    w.SetDirectionMotion({{1u, {AnimationPoint{amplitude, phase, 10.0}}}});
    EXPECT_NEAR(w.AnimationStep(), 0.002, 1e-12);
    const double g = 0.1 * w.Radius(w.Centroid()) / amplitude;
    EXPECT_NEAR(w.AmplitudeScale(), g, 1e-12);
    const ModelVertex& mb1 = Vertex("MB1");
    const qrb::Vec4 rest = Screen(mb1.x, mb1.y, mb1.z);
    w.StartAnimation();
    EXPECT_TRUE(w.IsAnimating());
    for (int tick = 1; tick <= 12; ++tick) {
        ht::advance(50);
        ASSERT_NEAR(w.Time(), 0.002 * tick, 1e-12);
        // Direction 1 points along x.
        const double dx = g * amplitude * std::sin(2 * kPi * 10 * w.Time() + phase);
        const qrb::Vec4 s = Screen(mb1.x + dx, mb1.y, mb1.z);
        const auto discs = DiscsAt(ht::drawing(&w), colours.vertices, s.x, s.y);
        ASSERT_FALSE(discs.empty()) << "tick " << tick;
        EXPECT_EQ(discs[0].rect.Width(), 4);
    }
    // The neighbouring bearing has no motion and stays at rest.
    const ModelVertex& mb2 = Vertex("MB2");
    const qrb::Vec4 mb2s = Screen(mb2.x, mb2.y, mb2.z);
    EXPECT_FALSE(DiscsAt(ht::drawing(&w), colours.vertices, mb2s.x, mb2s.y).empty());

    w.PauseAnimation();
    EXPECT_FALSE(w.IsAnimating());
    EXPECT_NEAR(w.Time(), 0.024, 1e-12);
    w.StopAnimation();
    EXPECT_EQ(w.Time(), 0.0);
    const auto recs = ht::drawing(&w);
    EXPECT_FALSE(DiscsAt(recs, colours.vertices, rest.x, rest.y).empty());
    EXPECT_FALSE(DiscsAt(recs, colours.selectedVertices, rest.x, rest.y).empty());
}

TEST_F(QrbWindowTest, AnimationStepAndAmplitudeScaleEdgeCases) {
    QrbWindow& w = Make();
    EXPECT_DOUBLE_EQ(w.AnimationStep(), 0.05);  // no motion
    EXPECT_EQ(w.AmplitudeScale(), 0.0);
    w.SetDirectionMotion({{1u, {AnimationPoint{0.0, 0, 10}}}, {2u, {AnimationPoint{-3.0, 0, 40}}}});
    EXPECT_EQ(w.AmplitudeScale(), 0.0);
    EXPECT_NEAR(w.AnimationStep(), 1.0 / (2.5 * 20.0) / 20.0, 1e-12);  // geometric mean of 10 and 40
    // Entries of numbers that no direction has do not count.
    w.SetDirectionMotion({{999u, {AnimationPoint{5.0, 0, 1}}}});
    EXPECT_DOUBLE_EQ(w.AnimationStep(), 0.05);
    EXPECT_EQ(w.AmplitudeScale(), 0.0);

    // Two directions at one vertex add vectorially.
    w.SetDirectionMotion({{1u, {AnimationPoint{1.0, kPi / 2, 10}}}, {2u, {AnimationPoint{2.0, kPi / 2, 10}}}});
    w.StartAnimation();
    ht::advance(50);
    w.PauseAnimation();
    const qrb::Vec3 d = w.Displacement(Vertex("MB1"));
    const double s = std::sin(2 * kPi * 10 * w.Time() + kPi / 2);
    EXPECT_NEAR(d.x, 1.0 * s, 1e-9);
    EXPECT_NEAR(d.y, 2.0 * s, 1e-9);
    EXPECT_NEAR(d.z, 0.0, 1e-9);
    const qrb::Vec3 none = w.Displacement(Vertex("S1"));
    EXPECT_EQ(none.x, 0.0);
    // SetDirectionMotion puts the time back to 0 without touching the timer.
    w.StartAnimation();
    w.SetDirectionMotion({});
    EXPECT_EQ(w.Time(), 0.0);
    EXPECT_TRUE(w.IsAnimating());
    ht::advance(50);
    EXPECT_DOUBLE_EQ(w.Time(), 0.05);

    w.SetAmplitude(5);
    EXPECT_DOUBLE_EQ(w.AmplitudeFactor(), 0.2);
    w.SetAmplitude(-1);
    EXPECT_DOUBLE_EQ(w.AmplitudeFactor(), 0.0);
}

TEST_F(QrbWindowTest, NonFiniteOrOutOfRangeDeflectionIsDrawnAtRest) {
    QrbWindow& w = Make();
    const double inf = std::numeric_limits<double>::infinity();
    // Direction 4 (MB2) sets the amplitude scale; 1 (MB1) flies off the pixel range,
    // 7 (PB1) has an unbounded frequency, 10 (PB2) an undefined amplitude.
    w.SetDirectionMotion({{4u, {AnimationPoint{1.0, 0.3, 10}}},
                          {1u, {AnimationPoint{-1e300, 0.3, 10}}},
                          {7u, {AnimationPoint{1.0, 0.3, inf}}},
                          {10u, {AnimationPoint{std::nan(""), 0.3, 10}}}});
    w.StartAnimation();
    ht::advance(50);
    ht::advance(50);
    EXPECT_TRUE(std::isfinite(w.Time()));
    EXPECT_GT(w.Time(), 0.0);
    const auto recs = ht::drawing(&w);
    for (const char* id : {"MB1", "PB1", "PB2"}) {
        const ModelVertex& v = Vertex(id);
        const qrb::Vec4 s = Screen(v.x, v.y, v.z);
        EXPECT_FALSE(DiscsAt(recs, colours.vertices, s.x, s.y).empty()) << id;
    }
    // MB2 moves along x as its table says.
    const ModelVertex& mb2 = Vertex("MB2");
    const double dx = w.AmplitudeScale() * std::sin(2 * kPi * 10 * w.Time() + 0.3);
    const qrb::Vec4 rest = Screen(mb2.x, mb2.y, mb2.z);
    const qrb::Vec4 moved = Screen(mb2.x + dx, mb2.y, mb2.z);
    ASSERT_GT(std::hypot(moved.x - rest.x, moved.y - rest.y), 3.0);
    EXPECT_FALSE(DiscsAt(recs, colours.vertices, moved.x, moved.y).empty());
    // A view zoomed beyond the pixel range still paints; beyond the range of doubles it stays.
    w.Zoom(1e150);
    ht::run_until_idle();
    EXPECT_FALSE(ht::drawing(&w).empty());
    const double scale = w.View().scale;
    w.Zoom(1e300);
    EXPECT_EQ(w.View().scale, scale);
    EXPECT_TRUE(Finite(w.View()));
}

TEST_F(QrbWindowTest, ResizeKeepsTheSelectedVertexInPlaceOnlyWhenBothSidesChange) {
    QrbWindow& w = Make();
    const ModelVertex& mb1 = Vertex("MB1");
    const qrb::Vec4 before = Screen(mb1.x, mb1.y, mb1.z);
    const qrb::ViewState view = w.View();
    w.MoveWindow(0, 0, 1000, 600);
    EXPECT_EQ(w.View().width, 800);
    EXPECT_EQ(w.View().shiftX, view.shiftX);
    w.MoveWindow(0, 0, 800, 500);
    EXPECT_EQ(w.View().height, 600);
    w.MoveWindow(0, 0, 400, 300);
    EXPECT_EQ(w.View().width, 400);
    EXPECT_EQ(w.View().height, 300);
    const qrb::Vec4 after = Screen(mb1.x, mb1.y, mb1.z);
    EXPECT_NEAR(after.x / 400.0, before.x / 800.0, 1e-9);
    EXPECT_NEAR(after.y / 300.0, before.y / 600.0, 1e-9);
}

TEST_F(QrbWindowTest, EmptyModelKeepsEveryViewFieldFinite) {
    QrbWindow& w = Make(ShapeModel());
    const qrb::Vec3 c = w.Centroid();
    EXPECT_EQ(c.x, 0.0);
    EXPECT_EQ(c.y, 0.0);
    EXPECT_EQ(c.z, 0.0);
    EXPECT_EQ(w.Radius(c), 0.0);
    EXPECT_EQ(w.SelectedDirection(), 0);
    EXPECT_EQ(w.SuggestedVertex(), "");
    w.MoveWindow(0, 0, 400, 300);
    w.FitView();
    w.StartAnimation();
    ht::advance(100);
    EXPECT_TRUE(Finite(w.View()));
    EXPECT_FALSE(w.NextVertex());
    EXPECT_FALSE(w.NextDirection());
    EXPECT_FALSE(w.SelectDirectionAtSuggestedVertex());
    EXPECT_FALSE(w.SelectNextUnmeasured() && w.SelectedDirection() != 0);
    // A window made without a size, sized later, stays finite as well.
    QrbWindow sizeless(main_.get(), CRect(0, 0, 0, 0));
    sizeless.SetModel(shape_fixture::MachineModel());
    sizeless.MoveWindow(0, 0, 300, 200);
    EXPECT_TRUE(Finite(sizeless.View()));
    EXPECT_EQ(sizeless.View().width, 300);
}

TEST_F(QrbWindowTest, LoadModelFileTakesTheCameraOrGivesAnEmptyModel) {
    ShapeModel m = shape_fixture::MachineModel();
    m.hasCamera = true;
    m.camera = {0.5, 1.2, 80.0, 10.0, -20.0};
    ASSERT_EQ(k2210::write_json_file(P(L"m.model"), WriteModelJson(m)), k2210::NoError);
    QrbWindow& w = Make(ShapeModel());
    w.LoadModelFile(P(L"m.model"));
    EXPECT_EQ(w.Vertices().size(), 40u);
    EXPECT_EQ(w.Dirs().size(), 30u);
    EXPECT_DOUBLE_EQ(w.View().azimuth, -0.5);
    EXPECT_DOUBLE_EQ(w.View().elevation, 1.2);
    EXPECT_DOUBLE_EQ(w.View().scale, 80.0);
    EXPECT_DOUBLE_EQ(w.View().shiftX, 10.0);
    EXPECT_DOUBLE_EQ(w.View().shiftY, -20.0);
    EXPECT_EQ(w.SelectedDirection(), 1);
    EXPECT_EQ(w.SuggestedVertex(), "MB1");
    w.LoadModelFile(P(L"missing.model"));
    EXPECT_TRUE(w.Vertices().empty());
    EXPECT_EQ(w.SelectedDirection(), 0);
}

TEST_F(QrbWindowTest, ArrowPointingAtTheViewerHasNoLength) {
    ShapeModel m;
    m.vertices = {{"A", 0, 0, 0}, {"B", 1, 0, 0}};
    m.edges = {{"A", "B"}, {"A", "nowhere"}};
    m.dirs = {{1, "A", 0.0, shape_fixture::kHalfPi}};
    QrbWindow& w = Make(m);
    // Looking straight down z: elevation 0 puts z toward the viewer.
    w.Rotate(0.0, -w.View().elevation);
    ht::run_until_idle();
    const qrb::Vec4 a = Screen(0, 0, 0);
    bool found = false;
    int toOrigin = 0;
    for (const DrawRecord& r : ht::drawing(&w)) {
        if (r.kind != DrawRecord::Line || r.points.size() != 2) continue;
        if (r.color == colours.selectedDirs) {
            EXPECT_LE(std::abs(r.points[1].x - r.points[0].x) + std::abs(r.points[1].y - r.points[0].y), 1);
            EXPECT_NEAR(r.points[0].x, a.x, 1);
            found = true;
        }
        // An edge to an unknown vertex ends at the client origin.
        if (r.color == colours.edges && r.points[1].x == 0 && r.points[1].y == 0) ++toOrigin;
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(toOrigin, 1);
}

}  // namespace
