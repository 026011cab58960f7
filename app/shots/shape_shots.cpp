// The shape animation's model view over the machine fixture (a frame with a
// motor and a pump): with measured directions, with the vertex names, with the
// measured directions hidden, with the unmeasured ones in their blink-off
// phase, and during an animation; and the
// module's settings dialog for the three data types it animates.
#include <memory>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "core/defs/definition_builders.h"
#include "gui/framework/instrument_keys.h"
#include "gui/framework/ui_theme.h"
#include "gui/framework/wnd_double_buffer.h"
#include "host/ui/testing.h"
#include "platform/settings/board_table.h"
#include "modules/shape/qrb_dialog.h"
#include "modules/shape/qrb_window.h"
#include "modules/shape/shape_fixture_test_util.h"

namespace {

const std::vector<shots::ScreenSize>& pc_window() {
    static const std::vector<shots::ScreenSize> sizes = {{1280, 800, 2, true}};
    return sizes;
}

enum class View { Measured, VertexLabels, Hidden, Blinking, Animating };

void model_view(shots::ShotContext& c, View mode) {
    shots::start_main_window(c);
    CRect work(theme::workArea);
    work.DeflateRect(4, 4);
    auto& frame = c.Keep(std::make_unique<CWndFramed>(&c.main, work));
    frame.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The model view paints at once on every change; the panel's own later paint must not cover it.
    frame.ModifyStyle(0, WS_CLIPCHILDREN);
    RECT inner;
    frame.GetInnerRect(inner);
    auto& w = c.Keep(std::make_unique<qrb::QrbWindow>(&frame, inner));
    w.SetModel(shape_fixture::MachineModel());
    // The vertex names and the direction numbers each in a picture of their own: together they
    // crowd the bearings, where three arrows and the housing's corners meet.
    w.SetShowDirectionLabels(mode != View::VertexLabels);
    w.SetShowVertexLabels(mode == View::VertexLabels);
    w.SetAmplitude(0.5);
    // From the front, a little from the left and above: the shaft line runs across the picture.
    w.Rotate(-2.4, -0.05);
    w.FitView();
    w.Zoom(1.45);
    w.SetReferenceDirection(3);
    w.SetMeasuredDirections({1, 2, 3, 4, 5, 6, 13, 14, 15, 16, 21, 22});
    w.SelectDirection(7);
    switch (mode) {
        case View::VertexLabels:
            // The names without the arrows, which would cross the bearings' names.
            w.SetShowDirections(false);
            break;
        case View::Measured:
            w.SetSuggestedVertex("PB2");
            // The suggested vertex's circle shows in the blink's other phase.
            host::ui::testing::advance(250);
            break;
        case View::Hidden: w.SetHideMeasured(true); break;
        case View::Blinking:
            w.SetBlinkUnmeasured(true);
            w.Repaint();
            break;
        case View::Animating:
            w.SetDirectionMotion(shape_fixture::MachineMotion());
            w.StartAnimation();
            host::ui::testing::advance(50 * 3);
            w.PauseAnimation();
            break;
    }
    host::ui::testing::run_until_idle();
}

class ShotDialog : public qrb::QrbDialog {
public:
    explicit ShotDialog(shots::ShotContext& c) : context_(c) {}

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_CREATE) SetTimer(7, 40);
        if (msg == WM_TIMER && wp == 7) {
            KillTimer(7);
            UpdateWindow();
            context_.Capture();
            EndModalLoop(2);
            return 0;
        }
        return qrb::QrbDialog::WindowProc(msg, wp, lp);
    }

private:
    shots::ShotContext& context_;
};

void settings(shots::ShotContext& c, std::int32_t type) {
    shots::start_main_window(c);
    if (instrument().boardCount == 0) instrument().InitCnt(1, 1);
    k2210::MeasRecord r;
    r.definition = k2210::make_definition(type);
    QrbHeader h;
    h.referenceDirection = 3;
    h.frequency = 24.5;
    h.vibrationScale = 0.5;
    ShotDialog dlg(c);
    dlg.Init(h, r, &k2210::meas_limits(), true);
    dlg.RunModal(false);
    remove_instrument_keys();
}

}  // namespace

K2_SHOT("shape_model_view_measured", pc_window(), [](shots::ShotContext& c) { model_view(c, View::Measured); });
K2_SHOT("shape_model_view_vertex_labels", pc_window(), [](shots::ShotContext& c) { model_view(c, View::VertexLabels); });
K2_SHOT("shape_model_view_hidden", pc_window(), [](shots::ShotContext& c) { model_view(c, View::Hidden); });
K2_SHOT("shape_model_view_blinking", pc_window(), [](shots::ShotContext& c) { model_view(c, View::Blinking); });
K2_SHOT("shape_model_view_animating", pc_window(), [](shots::ShotContext& c) { model_view(c, View::Animating); });
K2_SHOT("shape_settings_type_9", pc_window(), [](shots::ShotContext& c) { settings(c, 9); });
K2_SHOT("shape_settings_type_10", pc_window(), [](shots::ShotContext& c) { settings(c, 10); });
K2_SHOT("shape_settings_type_11", pc_window(), [](shots::ShotContext& c) { settings(c, 11); });
