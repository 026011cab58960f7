// What a module screen shows while a math run measures: the board
// information windows over the input-buffer popup, the status line and the
// count-down bar; the ICP popup with its Continue and Stop keys (on the
// soft keys; the PC layout's key panel lays out its own) and the free disk
// space on the status line; and the sensor-angle picture of the sensor dialogs.
#include <memory>

#include "app/shots/shot_registry.h"
#include "core/files/safe_file.h"
#include "gui/engine/meas_count_down_wnd.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/instrument_keys.h"
#include "gui/framework/key_theme.h"
#include "gui/framework/status_bar.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/sensor_helper_window.h"
#include "host/codepage.h"
#include "measure/engine/meas_count_down.h"
#include "measure/instrument/instrument_status.h"
#include "platform/settings/board_table.h"

namespace {

const std::vector<shots::ScreenSize>& pc_size() {
    static const std::vector<shots::ScreenSize> sizes = {{1280, 800, 2, true}};
    return sizes;
}

// The main window with the graph area of a screen and its status bar.
CMyStatusBar& start_screen(shots::ShotContext& c) {
    CRect client;
    c.main.GetClientRect(&client);
    CWnd& background = c.Paint(client, [](CDC& dc, const CRect& r) {
        dc.FillSolidRect(&r, theme::screenColor);
        const CRect work(theme::workArea);
        dc.FillRect(&work, &graph_colors().backgroundBrush);
    });
    install_instrument_keys(&c.main, false);
    background.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    const CRect w(theme::workArea);
    auto& bar = c.Keep(std::make_unique<CMyStatusBar>());
    bar.Create(&c.main, key_theme::status_first_row_font(), key_theme::status_row_font(), 2, w.left, w.top, w.Width());
    bar.SetItemText(L"Analyser", 0, CMyStatusBar::kCentre);
    bar.SetItemText(L"plant/line 2/pump/motor", 1, CMyStatusBar::kLeft);
    bar.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return bar;
}

// The two boards of a math run, as their modules report them.
std::vector<std::shared_ptr<InstrumentStatus>> math_boards(int count) {
    std::vector<std::shared_ptr<InstrumentStatus>> s;
    for (int i = 0; i < count; ++i) {
        auto status = std::make_shared<InstrumentStatus>();
        CString serial;
        serial.Format(L"MATH %d", i + 1);
        status->Reset(false, i, serial, serial);
        s.push_back(status);
    }
    return s;
}

// Keeps the run's helpers until the picture is taken.
class GuiHolder : public CWnd {
public:
    std::unique_ptr<MeasEngineGuiUtils> gui;
};

class FixedProgress : public CountDownProgress {
public:
    double ReadingDuration() override { return 10; }
    void Arm() override {}
    double FirstDuration() override { return 10; }
    double RepeatDuration() override { return 10; }
    int CompletedParts() override { return 0; }
    double Elapsed() override { return 4.2; }
};

void run_windows(shots::ShotContext& c) {
    CMyStatusBar& bar = start_screen(c);
    const auto boards = math_boards(3);
    static MeasSettingsBlock tacho;
    static std::int32_t runMode = 0;
    tacho.trig = 4;
    boards[0]->SetDisplayReferences(&tacho, &runMode, nullptr);
    boards[0]->SetStatusBit(true);
    boards[1]->StartCountdown(3 * 10000000LL);
    // The third board has stopped and reads out what its input buffer still holds.
    boards[2]->SetFilling(1000);
    boards[2]->SetFilling(700);
    auto& holder = c.Keep(std::make_unique<GuiHolder>());
    holder.gui = std::make_unique<MeasEngineGuiUtils>(&bar, boards, false, false);
    holder.gui->Update();

    static MeasCountDownState state;
    state.Reset();
    state.Consider(std::make_shared<FixedProgress>());
    state.Prepare();
    state.Update();
    const CRect w(theme::workArea);
    auto& countDown = c.Keep(std::make_unique<MeasCountDownWnd>(state));
    const int top = w.top + 3 * theme::textHeight;
    countDown.Create(&c.main, w.left + 20, top, w.left + 20 + w.Width() / 3, top + theme::textHeight,
                     &theme::progressBrush);
    countDown.Start();
    countDown.OnTick();
    countDown.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void run_popups(shots::ShotContext& c) {
    CMyStatusBar& bar = start_screen(c);
    const auto boards = math_boards(2);
    static MeasSettingsBlock amplitude;
    static std::int32_t runMode = 0;
    static k2210::Sensor sensor;
    amplitude.trig = 3;
    amplitude.thresholdLevel = 2.5f;
    amplitude.thresholdChannel = 1;
    boards[0]->SetDisplayReferences(&amplitude, &runMode, &sensor);
    boards[0]->SetStatusBit(true);
    boards[1]->ReportIcp(0, true);
    boards[1]->SetProcessorsBusy(true);
    auto& holder = c.Keep(std::make_unique<GuiHolder>());
    holder.gui = std::make_unique<MeasEngineGuiUtils>(&bar, boards, true, false);
    k2210::set_free_space_query([](const std::wstring&, std::uint64_t& bytes) {
        bytes = 12ull * 1073741824ull + 300ull * 1048576ull;
        return true;
    });
    holder.gui->Update();
    k2210::set_free_space_query({});
}

void sensor_angles(shots::ShotContext& c) {
    start_screen(c);
    auto& w = c.Keep(std::make_unique<SensorHelperWindow>(host::from_utf8(K2_SHIPPED_SKIN_DIR)));
    w.Create();
    w.ShowWindow(SW_SHOW);
}

K2_SHOT("engine_run_windows", pc_size(), run_windows);
K2_SHOT("engine_run_popups", (std::vector<shots::ScreenSize>{{1280, 800, 2, true}, {800, 600, 0, false}}), run_popups);
K2_SHOT("sensor_angles", pc_size(), sensor_angles);

}  // namespace
