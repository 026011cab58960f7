// The animation window on our machine fixture (frame, motor and pump), its
// directions moving as sines, at a moment of the deflected shape, with the
// parameter legend and the soft keys of each arrow mode (on the instrument's
// screen; the PC window's key panel is the screen's to fill), after the arrows
// acted in that mode: zoomed out a step, moved, turned, the swing enlarged.
#include <memory>
#include <vector>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "gui/framework/ui_theme.h"
#include "modules/shape/animation_test_util.h"
#include "modules/shape/animation_wnd.h"
#include "modules/shape/shape_fixture_test_util.h"

namespace {

std::vector<shots::ScreenSize> pc_window() {
    for (const shots::ScreenSize& s : shots::all_sizes())
        if (s.width == 1280 && s.height == 800) return {s};
    return {shots::all_sizes().front()};
}

// Also the instrument's own screen, where the soft keys show what the arrows do.
std::vector<shots::ScreenSize> with_soft_keys() {
    std::vector<shots::ScreenSize> sizes = pc_window();
    for (const shots::ScreenSize& s : shots::all_sizes())
        if (s.layoutType == 0) sizes.push_back(s);
    return sizes;
}

// The animation and its window, kept together until the picture is taken.
struct Holder : CWnd {
    animation_testing::SineAnimation animation;
    std::unique_ptr<qrb::AnimationWnd> window;
};

void animation_window(shots::ShotContext& c, int mode) {
    shots::paint_background_with_keys(c);
    Holder& h = c.Keep(std::make_unique<Holder>());
    for (const auto& [direction, points] : shape_fixture::MachineMotion())
        for (const AnimationPoint& p : points)
            h.animation.motion[static_cast<std::int32_t>(direction)] = {p.amplitude, p.frequency, p.phase};
    // A tenth of the model's size for the largest swing: the machine stays recognisable.
    AnimationParameters parameters;
    parameters.vibrationScale = 10.0;
    h.animation.SetContent(L"machine", shape_fixture::MachineModel(), parameters);
    h.window = std::make_unique<qrb::AnimationWnd>(&c.main, CRect(theme::workArea), h.animation);
    qrb::AnimationWnd& w = *h.window;
    w.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    w.SetShowParameters(true);
    // A view from the front, a little from the left and above, fitted.
    h.animation.Refresh();
    w.Rotate(-0.4, 0.48);
    w.FitView();
    // Closer, as far as the long frame still fits the window's width.
    w.Zoom(CRect(theme::workArea).Width() > 900 ? 1.2 : 1.4);
    w.SetTime(0.009);
    for (int i = 0; i < mode; ++i) w.NextArrowMode();
    switch (mode) {
        case 0: w.KeyDown(); break;
        case 1: w.KeyLeft(), w.KeyLeft(), w.KeyUp(); break;
        case 2: w.KeyLeft(), w.KeyLeft(); break;
        default: w.KeyUp(), w.KeyUp(); break;
    }
    w.UpdateSoftKeys();
}

}  // namespace

K2_SHOT("shape_animation_zoom", with_soft_keys(), [](shots::ShotContext& c) { animation_window(c, 0); });
K2_SHOT("shape_animation_move", with_soft_keys(), [](shots::ShotContext& c) { animation_window(c, 1); });
K2_SHOT("shape_animation_rotate", with_soft_keys(), [](shots::ShotContext& c) { animation_window(c, 2); });
K2_SHOT("shape_animation_parameters", with_soft_keys(), [](shots::ShotContext& c) { animation_window(c, 3); });
