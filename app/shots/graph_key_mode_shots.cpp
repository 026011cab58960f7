// The key modes of a screen with one graph (the bump-test screen's
// stand-alone form): the soft keys of the zoom mode on the y option and of
// the move mode over a zoomed-in spectrum; the popup of the speed and
// line-frequency detection and its typed speed.
#include <memory>
#include <vector>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "gui/engine/speed_detection.h"
#include "gui/framework/my_dialog.h"
#include "gui/framework/instrument_keys.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/graph_demo_data.h"
#include "gui/graphs/graph_key_modes.h"
#include "gui/graphs/graph_spectrum.h"
#include "platform/localisation/text_sections.h"

namespace {

// The layouts whose soft keys sit around the content (the large ones bring the key panel,
// which the screen fills from the mode).
std::vector<shots::ScreenSize> with_soft_keys() {
    std::vector<shots::ScreenSize> sizes;
    for (const auto& s : shots::all_sizes())
        if (s.layoutType < 2) sizes.push_back(s);
    return sizes;
}

std::vector<shots::ScreenSize> pc_window() {
    for (const auto& s : shots::all_sizes())
        if (s.width == 1280 && s.height == 800) return {s};
    return {shots::all_sizes().front()};
}

std::vector<std::unique_ptr<k2210::DataBuffer>>& buffers() {
    static std::vector<std::unique_ptr<k2210::DataBuffer>> all;
    return all;
}

// One zoomed-in spectrum over the work area, its key modes stepped to `mode`
// and `option`; the soft keys are shown on every layout, as the bump-test screen has them.
void one_graph(shots::ShotContext& c, int mode, int option) {
    CWnd& back = shots::paint_screen_background(c);
    install_instrument_keys(&c.main, false);
    DemoBufferSpec s;
    s.span = 800.0;
    buffers().push_back(make_demo_buffer(s));
    CGraphSpectrum& g = c.Keep(std::make_unique<CGraphSpectrum>());
    g.SetPending();
    g.AttachBuffer(&c.main, buffers().back().get());
    g.SetGraphNumber(0, CRect(theme::workArea));
    // Children made later go below the older ones: the background under all, the graph on top.
    back.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    g.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    g.SetActiveSelected(true, true);
    g.Refresh();
    g.CmdZoomXIn();
    g.CmdZoomYIn();
    GraphKeyModes keys;
    keys.UpdateKeys(&g, nullptr, 0, 1);
    for (int i = 0; i < 9 && keys.Mode() != mode; ++i) keys.NextMode(&g, nullptr, 0, 1);
    for (int i = 0; i < 3 && keys.Option() != option; ++i) keys.NextModeOption(&g, nullptr, 0, 1);
    keys.UpdateKeys(&g, nullptr, 0, 1);
}

// Takes the picture once the dialog of a modal run has opened, then closes it.
class CaptureOpenDialog : public CWnd {
public:
    explicit CaptureOpenDialog(shots::ShotContext& c) : context_(c) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 80);
    }

protected:
    void OnTimer(UINT_PTR) override {
        KillTimer(1);
        MyDialog* dialog = nullptr;
        for (CWnd* w = CWnd::GetFocus(); w && !dialog; w = w->GetParent()) dialog = dynamic_cast<MyDialog*>(w);
        if (dialog) dialog->UpdateWindow();
        context_.Capture();
        if (dialog) dialog->EndModal(2);
    }

private:
    shots::ShotContext& context_;
};

// The typed speed after a failed detection, with the tacho warning under the edit.
void speed_entry(shots::ShotContext& c) {
    shots::start_main_window(c);
    CaptureOpenDialog capture(c);
    k2210::UnitValue value;
    ask_speed_value(true, false, value, true);
}

// The popup a module screen shows while the detection measurements run.
void detection_popup(shots::ShotContext& c) {
    shots::start_main_window(c);
    c.Keep(std::make_unique<CNotifyWnd>(k2210::speed_detection_texts().LineFreqAndSpeedDetection, false, false))
        .Paint();
}

}  // namespace

K2_SHOT("graph_key_modes_zoom_y", with_soft_keys(), [](shots::ShotContext& c) { one_graph(c, 2, 1); });
K2_SHOT("graph_key_modes_move_x", with_soft_keys(), [](shots::ShotContext& c) { one_graph(c, 3, 0); });
K2_SHOT("speed_detection_popup", pc_window(), [](shots::ShotContext& c) { detection_popup(c); });
K2_SHOT("speed_detection_entry", pc_window(), [](shots::ShotContext& c) { speed_entry(c); });
