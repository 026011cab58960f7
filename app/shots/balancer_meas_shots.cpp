// The field balancer's measurement window on math-board runs filled through
// the run controller: the initial run while measuring (with the history
// trail of its vector), a trial run with its trial weight, the correction of
// one plane (one weight with its arc), two planes with their own points and
// with a shared point, the correction kinds two angles, two components and
// sliding blocks, and a trim run's residual unbalance.
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/shots/shot_registry.h"
#include "core/files/file_time.h"
#include "host/codepage.h"
#include "modules/balancing/balancer_meas_wnd.h"
#include "modules/balancing/balancer_run.h"
#include "modules/balancing/balancer_run_test_util.h"

namespace {

namespace br = balancer_run_testing;

// The PC display and the instrument's smallest one, where the columns are tightest.
const std::vector<shots::ScreenSize>& pc_size() {
    static const std::vector<shots::ScreenSize> sizes{shots::all_sizes()[0], shots::all_sizes()[1]};
    return sizes;
}

std::wstring work_folder(const std::string& tag) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path work = fs::temp_directory_path(ec) / ("k2_shots_balancer_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(work, ec);
    fs::create_directories(work, ec);
    return host::from_utf8(work.string());
}

// The controller and its window, kept together until the picture is taken.
struct Holder : CWnd {
    BalancerRun run;
    BalancerMeasWnd window;
};

Holder& start(shots::ShotContext& c, const std::string& tag, k2210::BalancerSettings setup,
              const std::vector<std::uint8_t>& channels = {}) {
    Holder& h = c.Keep(std::make_unique<Holder>());
    // A 5 kg rotor, as the balancing screen's pictures have: the recommended trial weight (8 g
    // for one plane) lies near the 5 g fitted, and the runs' unbalance above the permissible.
    setup.valueB = 5.0;
    br::open_new(h.run, work_folder(tag), L"job.bal", setup, channels);
    return h;
}

void show(shots::ShotContext& c, Holder& h, int view = BalancerMeasWnd::kRunView) {
    // The part of the main window's client area that lies on the desktop.
    CRect client, desktop;
    c.main.GetClientRect(&client);
    CWnd::FromHandle(GetDesktopWindow())->GetClientRect(&desktop);
    c.main.ScreenToClient(&desktop);
    client &= desktop;
    h.window.Create(&c.main, &h.run, client, view);
    h.window.Refresh();
    h.window.StopPictures();
    c.main.UpdateWindow();
}

FILETIME now() { return k2210::local_filetime_now(); }

// Initial run 10 mm/s at 30°, 5 g at 0° in each plane, trial runs typed.
void trial_runs(BalancerRun& run, int planes) {
    if (planes == 1) {
        br::measure(run, {{10.0, 30.0}}, 25.0);
        run.NextRun();
        run.SetPlannedTrialWeight(0, 5.0, 0.0);
        run.SetManualValues(0, now(), 5.0, 90.0, 25.0);
        return;
    }
    br::measure(run, {{10.0, 30.0}, {6.0, -20.0}}, 25.0);
    run.NextRun();
    run.SetPlannedTrialWeight(0, 5.0, 0.0);
    run.SetManualValues(0, now(), 5.0, 90.0, 25.0);
    run.SetManualValues(1, now(), 7.0, 10.0, 25.0);
    run.NextRun();
    run.SetPlannedTrialWeight(1, 4.0, 90.0);
    run.SetManualValues(0, now(), 8.0, 60.0, 25.0);
    run.SetManualValues(1, now(), 3.0, -60.0, 25.0);
}

void live_initial(shots::ShotContext& c) {
    k2210::BalancerSettings s = br::make_setup(1);
    s.image = 0;
    s.averages = 8;
    Holder& h = start(c, "live", s);
    show(c, h);
    std::vector<k2210::DataBuffer*> engine;
    h.run.BuildRunRecords(engine);
    h.window.ResetPolarScale();
    // A vector that wanders while the averages come in: the trail behind the dot.
    for (int i = 0; i < 12 && !engine.empty(); ++i) {
        br::feed(engine[0], 9.0 + 0.1 * i, 20.0 + i, 25.0, 0, 1 + i % 8);
        h.window.OnTimerStep();
    }
    c.main.UpdateWindow();
}

void trial_run(shots::ShotContext& c) {
    k2210::BalancerSettings s = br::make_setup(1);
    s.image = 0;
    Holder& h = start(c, "trial", s);
    br::measure(h.run, {{10.0, 30.0}}, 25.0);
    h.run.NextRun();
    h.run.SetPlannedTrialWeight(0, 5.0, 0.0);
    h.run.SetDynamicFactor(0, now(), 1.2, 75.0);
    show(c, h);
}

void one_plane_result(shots::ShotContext& c) {
    k2210::BalancerSettings s = br::make_setup(1);
    s.image = 1;
    Holder& h = start(c, "one", s);
    trial_runs(h.run, 1);
    h.run.SetCurrentRun(1);
    show(c, h, BalancerMeasWnd::kUnbalanceView);
}

void two_planes(shots::ShotContext& c, bool result) {
    Holder& h = start(c, result ? "two_result" : "two", br::make_setup(2), {0, 1});
    trial_runs(h.run, 2);
    h.run.SetCurrentRun(2);
    show(c, h, result ? BalancerMeasWnd::kUnbalanceView : BalancerMeasWnd::kRunView);
}

void shared_point(shots::ShotContext& c) {
    Holder& h = start(c, "shared", br::make_setup(2), {0, 0});
    br::measure(h.run, {{10.0, 30.0}}, 25.0);
    h.run.SetSharedPoint(1);
    show(c, h);
}

void correction_kind(shots::ShotContext& c, const std::string& kind) {
    k2210::BalancerSettings s = br::make_setup(2);
    if (kind == "components") s.flagA = 12;
    if (kind == "blocks") {
        s.correctionWeights = 2;
        s.slidingBlocksNumber = 4;
    }
    Holder& h = start(c, kind, s, {0, 1});
    if (kind == "blocks") {
        br::measure(h.run, {{10.0, 30.0}, {6.0, -20.0}}, 25.0);
        h.run.SetSlidingBlockAngles(0, {0.0, 90.0, 180.0, 270.0});
        h.run.SetSlidingBlockAngles(1, {0.0, 90.0, 180.0, 270.0});
        h.run.NextRun();
        h.run.SetSlidingBlockAngles(0, {10.0, 90.0, 180.0, 270.0});
        h.run.SetManualValues(0, now(), 5.0, 90.0, 25.0);
        h.run.SetManualValues(1, now(), 7.0, 10.0, 25.0);
        h.run.NextRun();
        h.run.SetSlidingBlockAngles(1, {0.0, 100.0, 180.0, 270.0});
        h.run.SetManualValues(0, now(), 8.0, 60.0, 25.0);
        h.run.SetManualValues(1, now(), 3.0, -60.0, 25.0);
    } else {
        trial_runs(h.run, 2);
    }
    h.run.SetCurrentRun(2);
    if (kind == "angles") {
        h.run.SetSplitAngles(0, 0.0, 90.0);
        h.run.SetSplitAngles(1, 45.0, 135.0);  // either side of the correction at +91°: both masses positive
    }
    show(c, h, BalancerMeasWnd::kUnbalanceView);
}

// A trim run after the first correction: its effect and the residual unbalance.
void trim_run(shots::ShotContext& c, bool result) {
    k2210::BalancerSettings s = br::make_setup(1);
    s.image = 0;
    Holder& h = start(c, result ? "trim_result" : "trim", s);
    trial_runs(h.run, 1);
    h.run.NextRun();
    h.run.SetManualValues(0, now(), 1.5, 40.0, 25.0);
    h.run.NextRun();
    h.run.SetManualValues(0, now(), 0.4, 10.0, 25.0);
    h.run.SetCurrentRun(result ? 3 : 2);
    show(c, h, result ? BalancerMeasWnd::kUnbalanceView : BalancerMeasWnd::kRunView);
}

}  // namespace

K2_SHOT("balancer_meas_live_initial", pc_size(), live_initial);
K2_SHOT("balancer_meas_trial_run", pc_size(), trial_run);
K2_SHOT("balancer_meas_one_plane_result", pc_size(), one_plane_result);
K2_SHOT("balancer_meas_two_planes", pc_size(), [](shots::ShotContext& c) { two_planes(c, false); });
K2_SHOT("balancer_meas_two_planes_result", pc_size(), [](shots::ShotContext& c) { two_planes(c, true); });
K2_SHOT("balancer_meas_shared_point", pc_size(), shared_point);
K2_SHOT("balancer_meas_two_angles", pc_size(), [](shots::ShotContext& c) { correction_kind(c, "angles"); });
K2_SHOT("balancer_meas_components", pc_size(), [](shots::ShotContext& c) { correction_kind(c, "components"); });
K2_SHOT("balancer_meas_sliding_blocks", pc_size(), [](shots::ShotContext& c) { correction_kind(c, "blocks"); });
K2_SHOT("balancer_meas_correction_run", pc_size(), [](shots::ShotContext& c) { trim_run(c, false); });
K2_SHOT("balancer_meas_residual_unbalance", pc_size(), [](shots::ShotContext& c) { trim_run(c, true); });
