#include "modules/shape/animation_wnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "gui/framework/instrument_keys_test_util.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "host/ui/testing.h"
#include "modules/shape/animation_test_util.h"
#include "platform/localisation/text_sections.h"

namespace {

namespace ht = host::ui::testing;
using animation_testing::SineAnimation;
using qrb::AnimationWnd;
using host::ui::DrawRecord;

// A square of four vertices in the x-y plane with an upright direction at
// "a" and a sideways one at "c".
ShapeModel square_model() {
    ShapeModel m;
    m.vertices = {{"a", 0.0, 0.0, 0.0}, {"b", 1.0, 0.0, 0.0}, {"c", 1.0, 1.0, 0.0}, {"d", 0.0, 1.0, 0.0}};
    m.edges = {{"a", "b"}, {"b", "c"}, {"c", "d"}, {"d", "a"}};
    m.dirs = {{1, "a", 0.0, std::numbers::pi / 2}, {2, "c", 0.0, 0.0}};
    return m;
}

class AnimationWndTest : public instrument_keys_testing::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        Start(2, 1280, 800, false);
    }
    void TearDown() override {
        wnd.reset();
        KeysTest::TearDown();
    }
    AnimationWnd& Make(const ShapeModel& model = square_model(), CRect rect = CRect(0, 0, 800, 600)) {
        animation.SetContent(L"square", model, {});
        wnd = std::make_unique<AnimationWnd>(main_.get(), rect, animation);
        animation.Refresh();
        ht::run_until_idle();
        return *wnd;
    }
    // The vertex discs in model order (the "vertices" brush).
    std::vector<CPoint> VertexDiscs() {
        std::vector<CPoint> centres;
        for (const DrawRecord& r : ht::drawing(wnd.get()))
            if (r.kind == DrawRecord::Ellipse && r.filled && r.fill == graph_colors().qrbVertices)
                centres.push_back(r.rect.CenterPoint());
        return centres;
    }
    std::vector<DrawRecord> Texts() { return ht::texts(wnd.get()); }
    static const SoftKeyRecord& Key(int i) { return screen_bar().record(i); }
    static CString Hint(int i) {
        const MyStaticDisplay& h = arrow_hints()[static_cast<std::size_t>(i)];
        return h.GetSafeHwnd() && h.IsWindowVisible() ? h.text() : CString();
    }

    SineAnimation animation;
    std::unique_ptr<AnimationWnd> wnd;
};

TEST_F(AnimationWndTest, BindsToItsAnimationAndStartsWithTheTopView) {
    AnimationWnd& w = Make();
    EXPECT_EQ(animation.Window(), &w);
    EXPECT_EQ(w.Time(), 0.0);
    EXPECT_EQ(w.ArrowMode(), 0);
    EXPECT_TRUE(w.ShowDirectionLabels());
    EXPECT_FALSE(w.ShowParameters());
    EXPECT_FALSE(w.HasExtraCommand());
    EXPECT_EQ(w.ProjectionWidth(), 800);
    EXPECT_EQ(w.Azimuth(), 0.0);
    EXPECT_DOUBLE_EQ(w.Elevation(), std::numbers::pi / 2);
    wnd.reset();
    EXPECT_EQ(animation.Window(), nullptr);

    // A stored camera is taken over, its azimuth negated, and fitting is the
    // animation's to ask for.
    ShapeModel withCamera = square_model();
    withCamera.hasCamera = true;
    withCamera.camera = {0.5, 1.0, 30.0, 4.0, -6.0};
    animation.SetContent(L"c", withCamera, {});
    wnd = std::make_unique<AnimationWnd>(main_.get(), CRect(0, 0, 400, 300), animation);
    EXPECT_EQ(wnd->Azimuth(), -0.5);
    EXPECT_EQ(wnd->Elevation(), 1.0);
    EXPECT_EQ(wnd->Scale(), 30.0);
    EXPECT_EQ(wnd->ShiftX(), 4.0);
    EXPECT_EQ(wnd->ShiftY(), -6.0);
}

TEST_F(AnimationWndTest, TheLegendShowsBothParametersAtTheTopRight) {
    AnimationWnd& w = Make();
    EXPECT_EQ(ht::find_text(Texts(), L"Playback Speed: "), nullptr);
    w.SetShowParameters(true);
    w.Invalidate();
    const std::vector<DrawRecord> texts = Texts();
    const DrawRecord* speed = ht::find_text(texts, L"Playback Speed: ");
    const DrawRecord* scale = ht::find_text(texts, L"Vibration Scale: ");
    ASSERT_NE(speed, nullptr);
    ASSERT_NE(scale, nullptr);
    EXPECT_LT(speed->rect.top, scale->rect.top);
    EXPECT_LT(speed->rect.top, 40);
    EXPECT_GE(speed->rect.top, 4) << "the first row stands off the window's top edge";
    // The texts of one legend row, left to right, and the row's right edge.
    auto row_of = [](const std::vector<DrawRecord>& all, const DrawRecord* label) {
        std::vector<const DrawRecord*> row;
        for (const DrawRecord& t : all)
            if (t.rect.top == label->rect.top && t.rect.left >= label->rect.left) row.push_back(&t);
        std::sort(row.begin(), row.end(), [](auto* a, auto* b) { return a->rect.left < b->rect.left; });
        std::wstring line;
        for (const DrawRecord* t : row) line += t->text;
        return std::make_pair(line, row.back()->rect.right);
    };
    const auto [speedLine, speedRight] = row_of(texts, speed);
    const auto [scaleLine, scaleRight] = row_of(texts, scale);
    EXPECT_EQ(speedLine, L"Playback Speed: 10 % ");
    EXPECT_EQ(scaleLine, L"Vibration Scale: 50 % ");
    EXPECT_GE(speedRight, 800 - 2);
    EXPECT_LE(speedRight, 800);
    // The larger, bold label font.
    EXPECT_GT(speed->font_weight, 400);

    animation.Parameters() = {0.0, 123.456};
    w.Invalidate();
    const std::vector<DrawRecord> changed = Texts();
    EXPECT_EQ(row_of(changed, ht::find_text(changed, L"Playback Speed: ")).first, L"Playback Speed: 123 % ");
    EXPECT_EQ(row_of(changed, ht::find_text(changed, L"Vibration Scale: ")).first, L"Vibration Scale: 0 % ");
}

TEST_F(AnimationWndTest, TimeFollowsTheVirtualClockScaledByThePlaybackSpeed) {
    AnimationWnd& w = Make();
    std::vector<double> reported;
    w.SetTimeCallback([&](double t) { reported.push_back(t); });
    animation.Parameters().playbackSpeed = 100.0;
    w.StartAnimation();
    EXPECT_TRUE(w.IsAnimating());
    ht::advance(1000);
    EXPECT_NEAR(w.Time(), 1.0, 1e-9);
    ASSERT_EQ(reported.size(), 20u);
    EXPECT_NEAR(reported.back(), 1.0, 1e-9);

    // Paused, the timer is gone and the time stays; a late step advances by
    // the real elapsed ticks, not by one period.
    w.PauseAnimation();
    EXPECT_FALSE(w.IsAnimating());
    ht::advance(300);
    EXPECT_NEAR(w.Time(), 1.0, 1e-9);
    w.AdvanceTime();
    EXPECT_NEAR(w.Time(), 1.3, 1e-9);

    // The default speed runs at a tenth; 0 stands still; a negative speed runs backwards.
    w.StopAnimation();
    animation.Parameters().playbackSpeed = 10.0;
    w.StartAnimation();
    ht::advance(1000);
    EXPECT_NEAR(w.Time(), 0.1, 1e-9);
    animation.Parameters().playbackSpeed = 0.0;
    ht::advance(500);
    EXPECT_NEAR(w.Time(), 0.1, 1e-9);
    animation.Parameters().playbackSpeed = -20.0;
    ht::advance(500);
    EXPECT_NEAR(w.Time(), 0.0, 1e-9);
}

TEST_F(AnimationWndTest, StopAndSetTimeCallBackOnlyOnAChange) {
    AnimationWnd& w = Make();
    std::vector<double> reported;
    w.SetTimeCallback([&](double t) { reported.push_back(t); });
    w.StopAnimation();
    EXPECT_TRUE(reported.empty());
    w.SetTime(0.0);
    EXPECT_TRUE(reported.empty());
    w.SetTime(2.5);
    ASSERT_EQ(reported, std::vector<double>{2.5});
    w.SetTime(2.5);
    EXPECT_EQ(reported.size(), 1u);
    w.NotifyTime();
    EXPECT_EQ(reported.size(), 2u);
    w.StartAnimation();
    w.StopAnimation();
    EXPECT_FALSE(w.IsAnimating());
    EXPECT_EQ(w.Time(), 0.0);
    EXPECT_EQ(reported.back(), 0.0);
    EXPECT_EQ(reported.size(), 3u);
    EXPECT_TRUE(w.ToggleAnimation());
    EXPECT_TRUE(w.IsAnimating());
    EXPECT_TRUE(w.ToggleAnimation());
    EXPECT_FALSE(w.IsAnimating());
    // A new model stops the timer but keeps the time until the view resets.
    w.SetTime(1.0);
    w.StartAnimation();
    animation.SetContent(L"again", square_model(), {});
    EXPECT_FALSE(w.IsAnimating());
    EXPECT_EQ(w.Time(), 0.0);
}

TEST_F(AnimationWndTest, ArrowKeysActByMode) {
    AnimationWnd& w = Make();
    const double scale = w.Scale();
    // Mode 0: zoom; Left and Right do nothing.
    EXPECT_FALSE(w.KeyLeft());
    EXPECT_FALSE(w.KeyRight());
    EXPECT_EQ(w.Scale(), scale);
    EXPECT_EQ(w.Azimuth(), 0.0);
    EXPECT_TRUE(w.KeyUp());
    EXPECT_DOUBLE_EQ(w.Scale(), scale * 1.5);
    EXPECT_TRUE(w.KeyDown());
    EXPECT_DOUBLE_EQ(w.Scale(), scale);

    w.NextArrowMode();  // move
    const double x = w.ShiftX(), y = w.ShiftY();
    key_repeat_count() = 0;
    EXPECT_TRUE(w.KeyLeft());
    EXPECT_DOUBLE_EQ(w.ShiftX(), x - 10);
    key_repeat_count() = 10;  // held: 10 + 20 * 2
    EXPECT_TRUE(w.KeyUp());
    EXPECT_DOUBLE_EQ(w.ShiftY(), y - 50);
    key_repeat_count() = 0;
    EXPECT_TRUE(w.KeyRight());
    EXPECT_TRUE(w.KeyDown());
    EXPECT_DOUBLE_EQ(w.ShiftX(), x);
    EXPECT_DOUBLE_EQ(w.ShiftY(), y - 40);

    w.NextArrowMode();  // rotate
    const double elevation = w.Elevation();
    EXPECT_TRUE(w.KeyLeft());
    EXPECT_DOUBLE_EQ(w.Azimuth(), 0.1);
    EXPECT_TRUE(w.KeyRight());
    EXPECT_DOUBLE_EQ(w.Azimuth(), 0.0);
    EXPECT_TRUE(w.KeyUp());
    EXPECT_DOUBLE_EQ(w.Elevation(), elevation - 0.1);
    EXPECT_TRUE(w.KeyDown());
    EXPECT_DOUBLE_EQ(w.Elevation(), elevation);

    w.NextArrowMode();  // parameters
    animation.Parameters().playbackSpeed = -10.0;
    EXPECT_TRUE(w.KeyLeft());
    EXPECT_DOUBLE_EQ(animation.Parameters().playbackSpeed, -11.0);
    EXPECT_TRUE(w.KeyRight());
    EXPECT_NEAR(animation.Parameters().playbackSpeed, -9.9, 1e-12);
    EXPECT_TRUE(w.KeyUp());
    EXPECT_DOUBLE_EQ(animation.Parameters().vibrationScale, 55.0);
    EXPECT_TRUE(w.KeyDown());
    EXPECT_DOUBLE_EQ(animation.Parameters().vibrationScale, 49.5);

    EXPECT_TRUE(w.NextArrowMode());
    EXPECT_EQ(w.ArrowMode(), 0);
}

TEST_F(AnimationWndTest, TheKeyPanelCommands) {
    AnimationWnd& w = Make();
    const bool repeatable[] = {true, true, true, true, true, true, true, true, true,
                               true, true, true, true, true, false, false, false};
    for (int i = 0; i < AnimationWnd::kCommandCount; ++i) {
        ASSERT_NE(w.Command(i), nullptr);
        EXPECT_EQ(w.Command(i)->repeatable, repeatable[i]) << i;
    }
    EXPECT_EQ(w.Command(17), nullptr);
    EXPECT_TRUE(w.Command(14)->CallBool());
    EXPECT_TRUE(w.IsAnimating());
    EXPECT_TRUE(w.Command(15)->CallBool());
    EXPECT_FALSE(w.IsAnimating());
    w.Command(8)->Call();  // turn left
    EXPECT_DOUBLE_EQ(w.Azimuth(), 0.1);
    w.Command(12)->Call();
    EXPECT_DOUBLE_EQ(animation.Parameters().playbackSpeed, 11.0);
    w.Command(0)->Call();
    const double zoomed = w.Scale();
    w.Command(16)->Call();  // fit
    EXPECT_NE(w.Scale(), zoomed);
    EXPECT_TRUE(w.FitViewCommand());
}

TEST_F(AnimationWndTest, SoftKeysByMode) {
    AnimationWnd& w = Make();
    const k2210::QRBTexts& q = k2210::qrb_texts();
    w.UpdateSoftKeys();
    EXPECT_EQ(Key(0).catalogueText, &q.ButtonFit);
    EXPECT_EQ(Key(1).catalogueText, &k2210::buttons_texts().ArrowSwitch);
    EXPECT_EQ(Key(3).catalogueText, &q.ButtonStartAnimation);
    EXPECT_FALSE(Key(4).enabled);
    EXPECT_TRUE(Key(14).enabled);
    EXPECT_TRUE(Key(13).enabled);
    EXPECT_FALSE(Key(11).enabled);
    EXPECT_FALSE(Key(10).enabled);
    EXPECT_EQ(Hint(3), q.Zoom);
    EXPECT_EQ(Hint(0), CString());

    w.StartAnimation();
    w.NextArrowMode();
    w.UpdateSoftKeys();
    EXPECT_EQ(Key(3).catalogueText, &q.ButtonStopAnimation);
    EXPECT_TRUE(Key(11).enabled);
    EXPECT_EQ(Key(11).picture, &soft_key_images().left);
    EXPECT_EQ(Hint(3), q.Move);
    EXPECT_EQ(Hint(0), q.Move);
    w.NextArrowMode();
    w.UpdateSoftKeys();
    EXPECT_EQ(Hint(0), q.Rotate);
    w.NextArrowMode();
    w.UpdateSoftKeys();
    EXPECT_EQ(Hint(3), q.Scale);
    EXPECT_EQ(Hint(0), q.Speed);
    EXPECT_EQ(Key(11).picture, &soft_key_images().up);
    EXPECT_EQ(Key(10).picture, &soft_key_images().down);
    w.StopAnimation();
}

TEST_F(AnimationWndTest, VerticesMoveByTheAnimationsValues) {
    AnimationWnd& w = Make();
    animation.motion[1] = {2.0, 10.0, 0.3};
    animation.motion[2] = {-1.0, 10.0, 0.0};
    const double g = animation.AmplitudeScale();
    // The largest deflection is half the radius (sqrt(0.5)).
    EXPECT_NEAR(g * 2.0, 0.5 * std::sqrt(0.5), 1e-12);
    auto expected = [&](const ModelVertex& v, const qrb::Vec3& u, double value) {
        double x = 0.0, y = 0.0;
        w.Project({v.x + g * u.x * value, v.y + g * u.y * value, v.z + g * u.z * value}, x, y);
        return std::make_pair(x, y);
    };
    // Tilt the view so that the upright direction shows on the screen.
    w.Rotate(0.3, -0.6);
    const double times[] = {0.0, 0.0125, 0.02, 0.0371};
    for (double t : times) {
        w.SetTime(t);
        const std::vector<CPoint> discs = VertexDiscs();
        ASSERT_EQ(discs.size(), 4u);
        const auto a = expected(animation.Model().vertices[0], {0, 0, 1},
                                2.0 * std::sin(2 * std::numbers::pi * 10 * t + 0.3));
        const auto c = expected(animation.Model().vertices[2], {1, 0, 0},
                                -1.0 * std::sin(2 * std::numbers::pi * 10 * t));
        const auto b = expected(animation.Model().vertices[1], {0, 0, 0}, 0.0);
        EXPECT_LE(std::fabs(discs[0].x - a.first), 1.0) << t;
        EXPECT_LE(std::fabs(discs[0].y - a.second), 1.0) << t;
        EXPECT_LE(std::fabs(discs[2].x - c.first), 1.0) << t;
        EXPECT_LE(std::fabs(discs[2].y - c.second), 1.0) << t;
        EXPECT_LE(std::fabs(discs[1].x - b.first), 1.0) << t;
    }

    // The source snaps the time to its grid and the window keeps the snapped time.
    animation.snap = 0.01;
    w.SetTime(0.0372);
    VertexDiscs();
    EXPECT_NEAR(w.Time(), 0.04, 1e-12);
}

TEST_F(AnimationWndTest, AValueThatIsNotFiniteDrawsTheVertexAtRest) {
    AnimationWnd& w = Make();
    animation.motion[1] = {1.0, 10.0, 0.0};
    animation.motion[2] = {1.0, 10.0, 0.0};
    w.Rotate(0.0, -0.5);
    const std::vector<CPoint> rest = VertexDiscs();
    ASSERT_EQ(rest.size(), 4u);
    w.SetTime(0.025);
    ASSERT_NE(VertexDiscs()[2], rest[2]);  // a finite value moves its vertex

    animation.motion[1].amplitude = std::numeric_limits<double>::quiet_NaN();
    w.SetTime(0.02);
    std::vector<CPoint> discs = VertexDiscs();
    ASSERT_EQ(discs.size(), 4u);
    EXPECT_EQ(discs[0], rest[0]);
    EXPECT_NE(discs[2], rest[2]);

    // A source whose values far exceed the largest one it claims: the
    // deflection leaves the pixel range and the vertex stays at rest.
    animation.motion[1].amplitude = 1e300;
    animation.reportedMax[1] = 1.0;
    w.SetTime(0.0125);
    discs = VertexDiscs();
    ASSERT_EQ(discs.size(), 4u);
    EXPECT_EQ(discs[0], rest[0]);
    EXPECT_EQ(discs[1], rest[1]);
}

TEST_F(AnimationWndTest, FitViewCentresTheModelAndTheAxesSitBottomRight) {
    AnimationWnd& w = Make();
    w.FitView();
    double x = 0.0, y = 0.0;
    w.Project(animation.Centroid(), x, y);
    EXPECT_NEAR(x, 400.0, 1e-9);
    EXPECT_NEAR(y, 300.0, 1e-9);
    // The margin holds the largest deflection (vibration scale 50 %) and the labels.
    const double radius = animation.Radius(animation.Centroid());
    const int f = font_height(&theme::fontSmall);
    EXPECT_NEAR(w.Scale(), (600 - (2.0 * f + 60)) / (2 * radius * 1.5), 1e-9);

    const std::vector<DrawRecord> texts = Texts();
    const DrawRecord* xAxis = ht::find_text(texts, L"x");
    ASSERT_NE(xAxis, nullptr);
    EXPECT_GT(xAxis->rect.left, 800 - 80);
    EXPECT_GT(xAxis->rect.top, 600 - 80);
    EXPECT_NE(ht::find_text(texts, L"1"), nullptr);
    EXPECT_NE(ht::find_text(texts, L"2"), nullptr);

    // A vibration scale change through the animation refits; the speed alone does not.
    w.Zoom(2.0);
    const double zoomed = w.Scale();
    animation.SetNameAndParameters(L"square", {50.0, 30.0});
    EXPECT_EQ(w.Scale(), zoomed);
    animation.SetNameAndParameters(L"square", {100.0, 30.0});
    EXPECT_LT(w.Scale(), zoomed);
}

TEST_F(AnimationWndTest, EmptyModelAndResizes) {
    AnimationWnd& w = Make(ShapeModel());
    const double scale = w.Scale();
    w.FitView();
    EXPECT_EQ(w.Scale(), scale);
    EXPECT_TRUE(VertexDiscs().empty());
    double x = 0.0, y = 0.0;
    w.Project(animation.Centroid(), x, y);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));

    // Only a change of both dimensions moves the projection centre.
    w.MoveWindow(0, 0, 700, 600);
    EXPECT_EQ(w.ProjectionWidth(), 800);
    w.MoveWindow(0, 0, 640, 480);
    EXPECT_EQ(w.ProjectionWidth(), 640);
    EXPECT_EQ(w.ProjectionHeight(), 480);
}

TEST_F(AnimationWndTest, SelectionFollowsTheModelViewsRules) {
    AnimationWnd& w = Make();
    EXPECT_EQ(w.SelectedDirection(), 0);
    EXPECT_TRUE(w.SelectDirection(2));
    EXPECT_EQ(w.SelectedVertex(), "c");
    EXPECT_EQ(w.VertexOfDirection(1), "a");
    w.SetMeasuredDirections({1});
    EXPECT_TRUE(w.IsMeasured(1));
    w.SetHideMeasured(true);
    EXPECT_FALSE(w.SelectDirection(1));
    EXPECT_TRUE(w.SetSuggestedVertex("a"));
    EXPECT_FALSE(w.SetSuggestedVertex("b"));
    EXPECT_TRUE(w.SuggestedVertexDiffers());
    EXPECT_TRUE(w.NextVertex());
    EXPECT_EQ(w.SuggestedVertex(), "c");
    EXPECT_DOUBLE_EQ(w.VertexPosition().x, 1.0);
    w.SetReferenceDirection(2);
    EXPECT_NE(ht::find_text(Texts(), L"2R"), nullptr);
    // Without a blink timer, Blink leaves the unmeasured directions shown.
    w.SetHideMeasured(false);
    w.SetBlinkUnmeasured(true);
    w.Invalidate();
    EXPECT_NE(ht::find_text(Texts(), L"2R"), nullptr);
    EXPECT_NE(ht::find_text(Texts(), L"1"), nullptr);
}

TEST_F(AnimationWndTest, TheMouseDragsAndZoomsAboutItsPoint) {
    AnimationWnd& w = Make();
    const double x0 = w.ShiftX(), y0 = w.ShiftY();
    ht::mouse_down(&w, CPoint(100, 100));
    ht::mouse_move(&w, CPoint(130, 90), MK_LBUTTON);
    ht::mouse_up(&w, CPoint(130, 90));
    ht::run_until_idle();
    EXPECT_DOUBLE_EQ(w.ShiftX(), x0 + 30);
    EXPECT_DOUBLE_EQ(w.ShiftY(), y0 - 10);

    // The model point under the mouse stays where it is.
    const CPoint at(600, 150);
    const double s = w.Scale();
    const double mx = at.x - 400, my = at.y - 300;
    const double sx = w.ShiftX(), sy = w.ShiftY();
    ht::wheel(&w, at, 120);
    ht::run_until_idle();
    EXPECT_DOUBLE_EQ(w.Scale(), s * 1.2);
    EXPECT_DOUBLE_EQ(w.ShiftX(), (sx - mx) * 1.2 + mx);
    EXPECT_DOUBLE_EQ(w.ShiftY(), (sy - my) * 1.2 + my);
}

}  // namespace
