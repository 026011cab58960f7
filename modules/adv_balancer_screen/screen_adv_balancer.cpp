#include "modules/adv_balancer_screen/screen_adv_balancer.h"

#include "core/files/paths.h"
#include "measure/engine/meas_engine.h"
#include "modules/screens/project2_stand_in_wnd.h"
#include "platform/base/utils_error.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "project/balancer/project_balancer.h"
#include "project/base/project_base.h"

ScreenModulAdvBalancer::ScreenModulAdvBalancer() = default;

ScreenModulAdvBalancer::~ScreenModulAdvBalancer() {
    // The window works on the project: it goes first.
    engine.reset();
    if (projectWnd && projectWnd->GetSafeHwnd()) projectWnd->DestroyWindow();
    projectWnd.reset();
}

std::wstring ScreenModulAdvBalancer::ProjectDir(const CString& name) {
    return k2210::join_path3(app_paths().data_dir, kFolderName, name.GetString());
}

CString ScreenModulAdvBalancer::NewProjectBaseName() { return k2210::moduls_texts().Balancer; }

CString ScreenModulAdvBalancer::ProjectKeyCaption() { return k2210::moduls_texts().Balancer; }

void ScreenModulAdvBalancer::CreateProjectFiles(const CString& name) {
    // One plane, one point on channel 1, the units and options of the instrument's balancing
    // settings (its empty units those of the unit system).
    balancing::AdvBalancerSettings settings;
    settings.FromBalancerSettings(
        k2210::setup_with_default_units(settings_records().balancer, instrument_globals().unitsType == 1));
    settings.planeCount = 1;
    settings.pointCount = 1;
    settings.pointChannels = {0};
    settings.Normalize();
    balancing::AdvBalancerProject fresh;
    fresh.AssignSettings(settings);
    utils::check_ret(fresh.SaveAs(ProjectDir(name)));
}

void ScreenModulAdvBalancer::CopyProjectFiles(const CString& source, const CString& target) {
    // Only the settings go over: the copy has no measured runs.
    balancing::AdvBalancerProject original;
    utils::check_ret(original.Load(ProjectDir(source)));
    balancing::AdvBalancerProject copy;
    copy.AssignSettings(original.GetSettings());
    utils::check_ret(copy.SaveAs(ProjectDir(target)));
}

void ScreenModulAdvBalancer::RenameProjectFiles(const CString& oldName, const CString& newName) {
    utils::check_ret(k2210::rename_project(ProjectPath(), newName.GetString(), oldName.GetString()));
}

void ScreenModulAdvBalancer::ClearProjectData(const CString& name) {
    balancing::AdvBalancerProject loaded;
    utils::check_ret(loaded.Load(ProjectDir(name)));
    loaded.ClearRuns();
    utils::check_ret(loaded.Save());
}

std::unique_ptr<Project2Wnd> ScreenModulAdvBalancer::CreateProjectWindow(const CString& name) {
    project = balancing::AdvBalancerProject();
    utils::check_ret(project.Load(ProjectDir(name)));
    return windowMaker ? windowMaker(*this, name, project) : make_adv_balancer_stand_in(*this, name, project);
}

void ScreenModulAdvBalancer::OnProjectWindowClosed(bool) { project.ClearPath(); }

bool ScreenModulAdvBalancer::CanClose() { return !projectWnd || !projectWnd->IsBusy(); }

bool ScreenModulAdvBalancer::HasProjectData(const CString& name) {
    try {
        balancing::AdvBalancerProject loaded;
        return loaded.Load(ProjectDir(name)) == k2210::NoError && loaded.HasRuns();
    } catch (...) {
        // An unreadable project counts as one without data.
        return false;
    }
}

std::unique_ptr<Project2Wnd> make_adv_balancer_stand_in(ScreenModulAdvBalancer& screen, const CString& name,
                                                        balancing::AdvBalancerProject& project) {
    CString line;
    line.Format(L"%u plane(s), %u point(s), %u run(s)", project.GetPlaneCount(), project.GetPointCount(), project.GetRunCount());
    auto window = std::make_unique<Project2StandInWnd>(&screen, name, line);
    RECT work;
    screen.GetWorkRect(work);
    if (!window->CreateIn(work)) return nullptr;
    return window;
}
