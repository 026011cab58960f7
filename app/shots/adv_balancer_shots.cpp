// The advanced balancer's window over a two-plane, three-point project: the
// measurement view of the first trial run with its trial weight and the
// typed readings, the result view of the last trial run with both solutions
// and the tolerance bands, and the basic settings dialog with its point
// channel list open; at 1280 x 800.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "core/files/paths.h"
#include "gui/framework/instrument_keys.h"
#include "host/codepage.h"
#include "modules/balancing/adv_balancer_algorithm.h"
#include "modules/balancing/adv_balancer_dlg.h"
#include "modules/adv_balancer_screen/adv_balancer_wnd.h"
#include "modules/adv_balancer_screen/screen_adv_balancer.h"
#include "platform/files/data_disk.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"

namespace {

const std::vector<shots::ScreenSize>& pc_window() {
    static const std::vector<shots::ScreenSize> sizes = {{1280, 800, 2, true}};
    return sizes;
}

balancing::RunReading reading(double amplitude, double phase) { return {0, amplitude, phase, 25.0}; }

// "Fan rotor": runs 0..2 measured and run 2 solved, saved in a work folder of this process.
void prepare_project() {
    static bool done = false;
    if (done) return;
    done = true;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path work = fs::temp_directory_path(ec) / ("k2_shots_advbal_" + std::to_string(::getpid()));
    fs::remove_all(work, ec);
    fs::create_directories(work, ec);
    init_paths(host::from_utf8(work.string()));
    k2210::set_mount_table_source([] { return k2210::MountTable(); });
    balancing::AdvBalancerSettings s;
    s.planeCount = 2;
    s.pointCount = 3;
    s.Normalize();
    s.pointChannels = {0, 1, 2};
    balancing::AdvBalancerProject p(s);
    const double values[3][6] = {{10, 20, 8, 100, 6, -30}, {14, 40, 9, 130, 7, -10}, {12, 10, 13, 80, 9, -60}};
    for (unsigned run = 0; run < 3; ++run)
        for (unsigned i = 0; i < 3; ++i) p.SetReading(run, i, reading(values[run][2 * i], values[run][2 * i + 1]));
    p.SetTrialWeight(1, 10.0, 0.0);
    p.SetTrialWeight(2, 12.0, 90.0);
    balancing::AdvBalancerAlgorithm solver(nullptr);
    if (solver.Start(p, 2)) {
        for (int i = 0; i < 30000 && solver.IsRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!solver.IsRunning()) p = solver.GetProject();
    }
    p.SaveAs(k2210::join_path(k2210::join_path(app_paths().data_dir, ScreenModulAdvBalancer::kFolderName),
                              L"Fan rotor"));
}

ScreenModulAdvBalancer* g_screen = nullptr;

balancing::AdvBalancerWnd* open_window(shots::ShotContext& c) {
    prepare_project();
    shots::start_main_window(c);
    if (instrument().boards.empty()) instrument().InitCnt(1, 1);
    auto made = std::make_unique<ScreenModulAdvBalancer>();
    made->openArgument = L"Fan rotor";
    made->windowMaker = balancing::make_adv_balancer_window;
    ScreenModulAdvBalancer& s = c.Keep(std::move(made));
    g_screen = &s;
    s.CreateWindowIn(&c.main);
    return dynamic_cast<balancing::AdvBalancerWnd*>(s.projectWnd.get());
}

void finish(shots::ShotContext& c) {
    if (g_screen != nullptr) {
        g_screen->RefreshKeys();
        g_screen->UpdateStatusLine();
    }
    c.main.UpdateWindow();
}

void measurement_view(shots::ShotContext& c) {
    if (auto* w = open_window(c)) w->SelectRun(1, false);
    finish(c);
}

void result_view(shots::ShotContext& c) {
    if (auto* w = open_window(c)) w->SelectRun(2, true);
    finish(c);
}

// The dialog with the channel list of point B open, taken while it runs.
class ShotDlg : public balancing::AdvBalancerDlg {
public:
    ShotDlg(shots::ShotContext& c, balancing::AdvBalancerSettings s) : AdvBalancerDlg(std::move(s)), context_(c) {}

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_CREATE) SetTimer(7, 40);
        if (msg == WM_TIMER && wp == 7) {
            if (step_++ == 0) {
                Select(IndexOfId(kFirstChannelRow + 1), true);
                OnKeyRight();
                return 0;
            }
            KillTimer(7);
            UpdateWindow();
            context_.Capture();
            EndModalLoop(2);
            return 0;
        }
        return AdvBalancerDlg::WindowProc(msg, wp, lp);
    }

private:
    shots::ShotContext& context_;
    int step_ = 0;
};

void settings_dialog(shots::ShotContext& c) {
    shots::start_main_window(c);
    if (instrument().boards.empty()) instrument().InitCnt(1, 1);
    balancing::AdvBalancerSettings s;
    s.planeCount = 2;
    s.pointCount = 3;
    s.averages = 4;
    s.resolution = 8;
    s.Normalize();
    s.pointChannels = {0, 1, -1};
    ShotDlg dlg(c, s);
    dlg.SetChannelCount(8);
    dlg.RunModal(false);
    remove_instrument_keys();
}

}  // namespace

K2_SHOT("adv_balancer_measurement_view", pc_window(), measurement_view);
K2_SHOT("adv_balancer_result_view", pc_window(), result_view);
K2_SHOT("adv_balancer_settings_dialog", pc_window(), settings_dialog);
