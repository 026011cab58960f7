// The field-balancing screen: its project list, the run page of a trial run
// with its trial weight and the result page with the correction weight, for
// one plane, two planes and two planes measured at one shared point; the
// "Balancing Vectors" and "Total Mass" pictures its menu opens.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/shots/shot_main_window.h"
#include "app/shots/shot_registry.h"
#include "core/units/unit.h"
#include "gui/dialogs/dlg_image.h"
#include "host/codepage.h"
#include "modules/balancer_screen/screen_modul_balancer.h"
#include "platform/files/data_disk.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "project/balancer/project_balancer.h"

namespace {

const std::vector<shots::ScreenSize>& pc_window() {
    static const std::vector<shots::ScreenSize> sizes = {{1280, 800, 2, true}};
    return sizes;
}

// A work folder of this process, so that "QM7balancer" holds the shots' projects only.
std::wstring work_folder() {
    namespace fs = std::filesystem;
    static std::wstring folder;
    if (folder.empty()) {
        std::error_code ec;
        const fs::path work = fs::temp_directory_path(ec) / ("k2_shots_balancer_" + std::to_string(::getpid()));
        fs::remove_all(work, ec);
        fs::create_directories(work, ec);
        folder = host::from_utf8(work.string());
    }
    return folder;
}

// One plane (rotor 4) or two (rotor 2) in mm/s RMS, Hz and g; `sharedPoint`: both planes
// measured at point A.
k2210::BalancerSettings setup(int planes) {
    k2210::BalancerSettings s;
    s.image = planes == 1 ? 4 : 2;
    s.rotation = 0;
    s.detection = 3;
    s.amplitudeUnit = k2210::units::MmPerS;
    s.speedUnit = k2210::units::Hz;
    s.massUnit = k2210::units::Gram;
    // A 5 kg rotor: its permissible unbalance at G 6.3 and 25 Hz (0.2 g·m) lies below the 1 to 2 g·m
    // the runs find, and the recommended trial weight (8 g, 4 g a plane) near the 5 g and 4 g
    // fitted; at 100 kg the rotor was within tolerance before balancing and 160 g were recommended.
    s.valueB = 5.0;
    s.valueC = 200.0;
    s.valueE = 200.0;
    s.valueD = 6.3;
    s.valueF = 25.0;
    return s;
}

// The project "name": the initial run, the trial runs with their weights (5 g at 0°) and
// measured vectors, so that the last trial run has its correction weight.
void make_project(const std::wstring& name, int planes, bool sharedPoint) {
    const std::wstring dir = app_paths().balancer_projects_dir;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(host::to_utf8(dir)), ec);
    std::filesystem::remove(std::filesystem::path(host::to_utf8(dir + L"/" + name)), ec);
    if (k2210::ProjectBalancer::CreateProjectFile(dir, name, setup(planes)) != 0) return;
    k2210::ProjectBalancer p;
    if (p.Open(dir, name) != 0) return;
    std::vector<k2210::BalancerPlane> table(static_cast<std::size_t>(planes));
    for (int i = 0; i < planes; ++i) table[static_cast<std::size_t>(i)].pointChannel = sharedPoint ? 0 : i;
    p.SetPlaneMap(table.data());
    p.AddRun();
    const FILETIME when{0x5A6B7C00u, 0x01DC4F20u};
    p.StoreMeasurement(0, 0, when, false, 10.0, 0.0, 25.0);
    if (planes == 2) p.StoreMeasurement(0, 1, when, false, 8.0, 45.0, 25.0);
    p.SetTrialWeight(0, 5.0, 0.0);
    p.StoreMeasurement(1, 0, when, false, 5.0, 90.0, 25.0);
    if (planes == 2) {
        p.StoreMeasurement(1, 1, when, false, 7.0, 80.0, 25.0);
        p.SetTrialWeight(1, 4.0, 90.0);
        p.StoreMeasurement(2, 0, when, false, 9.0, 20.0, 25.0);
        p.StoreMeasurement(2, 1, when, false, 4.0, 120.0, 25.0);
    }
    p.Save();
}

ScreenModulBalancer& start(shots::ShotContext& c, const CString& project) {
    init_paths(work_folder());
    k2210::set_data_disk_wait_window(nullptr);
    shots::start_main_window(c);
    if (instrument().boards.empty()) instrument().InitCnt(1, 1);
    auto made = std::make_unique<ScreenModulBalancer>();
    made->openArgument = project;
    ScreenModulBalancer& s = c.Keep(std::move(made));
    s.CreateWindowIn(&c.main);
    s.AfterCreate();
    return s;
}

void finish(ScreenModulBalancer& s, shots::ShotContext& c) {
    s.RefreshKeys();
    s.UpdateStatusLine();
    c.main.UpdateWindow();
}

void list(shots::ShotContext& c) {
    init_paths(work_folder());
    make_project(L"Fan", 1, false);
    make_project(L"Pump", 2, false);
    make_project(L"Rotor", 2, true);
    finish(start(c, CString()), c);
}

// The last trial run's page, or its result page with the correction weight.
void run(shots::ShotContext& c, int planes, bool shared, bool result) {
    init_paths(work_folder());
    const std::wstring name = planes == 1 ? L"Fan" : shared ? L"Rotor" : L"Pump";
    make_project(name, planes, shared);
    ScreenModulBalancer& s = start(c, CString(name.c_str()));
    if (!s.m_measWnd) return finish(s, c);
    s.m_run.SetCurrentRun(planes);
    s.CreateMeasWnd();
    if (!s.m_measWnd) return finish(s, c);
    if (result) {
        s.m_measWnd->SetViewMode(BalancerMeasWnd::kUnbalanceView);
        s.m_measWnd->Refresh();
    }
    finish(s, c);
}

// Takes the picture once the dialog the menu opened is up, then closes it.
class CaptureImageDialog : public CWnd {
public:
    explicit CaptureImageDialog(shots::ShotContext& c) : context_(c) {
        Create(nullptr, L"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        SetTimer(1, 60);
    }

protected:
    void OnTimer(UINT_PTR) override {
        for (CWnd* w = CWnd::GetFocus(); w != nullptr; w = w->GetParent())
            if (auto* dlg = dynamic_cast<DlgImage*>(w)) {
                KillTimer(1);
                dlg->UpdateWindow();
                context_.Capture();
                dlg->EndModal(2);
                return;
            }
    }

private:
    shots::ShotContext& context_;
};

// The two-plane project's balancing vectors, or its total masses, as the menu shows them.
void menu_picture(shots::ShotContext& c, bool vectors) {
    init_paths(work_folder());
    make_project(L"Pump", 2, false);
    ScreenModulBalancer& s = start(c, CString(L"Pump"));
    finish(s, c);
    CaptureImageDialog capture(c);
    if (vectors) s.ShowBalancingVectors();
    else s.ShowTotalMass();
}

}  // namespace

K2_SHOT("balancer_vectors", pc_window(), [](shots::ShotContext& c) { menu_picture(c, true); });
K2_SHOT("balancer_total_mass", pc_window(), [](shots::ShotContext& c) { menu_picture(c, false); });
K2_SHOT("balancer_list", pc_window(), list);
K2_SHOT("balancer_run_1plane", pc_window(), [](shots::ShotContext& c) { run(c, 1, false, false); });
K2_SHOT("balancer_result_1plane", pc_window(), [](shots::ShotContext& c) { run(c, 1, false, true); });
K2_SHOT("balancer_run_2planes", pc_window(), [](shots::ShotContext& c) { run(c, 2, false, false); });
K2_SHOT("balancer_result_2planes", pc_window(), [](shots::ShotContext& c) { run(c, 2, false, true); });
K2_SHOT("balancer_run_shared_point", pc_window(), [](shots::ShotContext& c) { run(c, 2, true, false); });
K2_SHOT("balancer_result_shared_point", pc_window(), [](shots::ShotContext& c) { run(c, 2, true, true); });
