// The calibration screen: idle, connecting to the calibration station, and
// with the results of a five-measurement run of a 100 mV-peak, 100 Hz sine in
// both view modes (RMS and frequency as the main row).
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "host/codepage.h"
#include "modules/calibration/kp_engine.h"
#include "modules/calibration/kp_wnd.h"
#include "modules/calibration_screen/screen_modul_calib.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"

namespace {

const std::vector<shots::ScreenSize>& pc_window() { return shots::pc_window_size(); }

// A work folder of this process, so that "calib.cfg" is the shots' own.
std::wstring work_folder() { return shots::process_work_folder("calib"); }

ScreenModulCalib& start(shots::ShotContext& c, std::int32_t view) {
    init_paths(work_folder());
    shots::start_main_window(c);
    if (instrument().boards.empty()) instrument().InitCnt(1, 1);
    auto made = std::make_unique<ScreenModulCalib>();
    made->settingsPath = work_folder() + L"/calib.cfg";
    made->settingsDialog = [view](KpSettings& edited) {
        edited.qm7.view = view;
        return true;
    };
    ScreenModulCalib& s = c.Keep(std::move(made));
    s.CreateWindowIn(&c.main);
    s.AfterCreate();
    return s;
}

void finish(ScreenModulCalib& s, shots::ShotContext& c) {
    s.RefreshKeys();
    s.UpdateStatusLine();
    c.main.UpdateWindow();
}

void idle(shots::ShotContext& c) { finish(start(c, 0), c); }

void connecting(shots::ShotContext& c) {
    ScreenModulCalib& s = start(c, 0);
    s.linkState = ScreenModulCalib::kConnecting;
    finish(s, c);
}

void with_results(shots::ShotContext& c, std::int32_t view) {
    ScreenModulCalib& s = start(c, view);
    KpResult r;
    r.stamp = 1;
    r.rms = {70.7091, 70.7112, 70.7104, 70.7125, 70.7098};
    r.freq = {99.9987, 100.0004, 100.0011, 99.9996, 100.0002};
    // Four periods of the last block, as the engine keeps it.
    const double pi = std::acos(-1.0);
    for (int i = 0; i < 2621; ++i) r.view.push_back(100.0 * std::sin(2.0 * pi * 4.0 * i / 2621.0));
    // The spectrum of the same sine, as a run that fills it gives: the Hann window's three lines
    // round 100 Hz (half the level on either side), small harmonics and the converter's noise
    // floor; the order levels from it as the engine takes them.
    const double f0 = 100.0;
    if (s.resultWnd) {
        if (k2210::DataBuffer* b = s.resultWnd->Buffer(KpWnd::kSpectrumCell)) {
            const std::uint32_t lines = b->GetNode().payload.measurement.definition.params.spec.lines;
            const double step = b->GetAbscissaStep();
            for (std::uint32_t i = 0; i < lines && step > 0.0; ++i) {
                double v = 0.002 + 0.001 * std::fabs(std::sin(0.37 * i));
                for (int k = 1; k <= 4; ++k) {
                    const long d = static_cast<long>(i) - std::lround(k * f0 / step);
                    const double level = k == 1 ? 70.71 : 0.08 / k;
                    if (d == 0) v += level;
                    else if (d == 1 || d == -1) v += level / 2.0;
                }
                r.series4.push_back(v);
            }
            r.series5 = kp_order_levels(r.series4, step, f0, kKpOrders);
        }
    }
    s.results = r;
    if (s.resultWnd) s.resultWnd->ShowResults(s.results);
    finish(s, c);
}

}  // namespace

K2_SHOT("calibration_screen_idle", pc_window(), idle);
K2_SHOT("calibration_screen_connecting", pc_window(), connecting);
K2_SHOT("calibration_screen_results_rms", pc_window(), [](shots::ShotContext& c) { with_results(c, 0); });
K2_SHOT("calibration_screen_results_frequency", pc_window(), [](shots::ShotContext& c) { with_results(c, 1); });
