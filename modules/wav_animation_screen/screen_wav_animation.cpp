#include "modules/wav_animation_screen/screen_wav_animation.h"

#include <cwctype>

#include "core/records/cell_record.h"
#include "measure/engine/meas_engine.h"
#include "modules/screens/project2_stand_in_wnd.h"
#include "modules/wav_animation_screen/wav_animation_wnd.h"
#include "platform/base/utils_error.h"
#include "platform/format/module_text.h"
#include "platform/settings/board_table.h"
#include "project/analyser/project_analyser.h"
#include "project/base/project_base.h"

namespace {
constexpr int kModuleId = 20;
}

ScreenModulWavAnimation::ScreenModulWavAnimation() = default;

ScreenModulWavAnimation::~ScreenModulWavAnimation() {
    // The window works on the workspace: it goes first.
    engine.reset();
    if (projectWnd && projectWnd->GetSafeHwnd()) projectWnd->DestroyWindow();
    projectWnd.reset();
}

CString ScreenModulWavAnimation::NewProjectBaseName() {
    CString base;
    const CString& caption = module_caption(kModuleId);
    for (int i = 0; i < caption.GetLength(); ++i)
        if (!std::iswspace(static_cast<wint_t>(caption[i]))) base += caption[i];
    return base;
}

void ScreenModulWavAnimation::CreateProjectFiles(const CString& name) {
    k2210::CellRecord cell;
    k2210::MakeDefaultPlaceCell(cell);
    instrument().CopyBoardConfig(cell.payload.place);
    utils::check_ret(k2210::create_analyser_project(ProjectPath(), name.GetString(), cell));
}

void ScreenModulWavAnimation::CopyProjectFiles(const CString& source, const CString& target) {
    utils::check_ret(k2210::copy_analyser_project(ProjectPath(), target.GetString(), source.GetString()));
}

void ScreenModulWavAnimation::RenameProjectFiles(const CString& oldName, const CString& newName) {
    utils::check_ret(k2210::rename_project(ProjectPath(), newName.GetString(), oldName.GetString()));
}

void ScreenModulWavAnimation::ClearProjectData(const CString& name) {
    utils::check_ret(k2210::clear_analyser_project_data(ProjectPath(), name.GetString()));
}

std::unique_ptr<Project2Wnd> ScreenModulWavAnimation::CreateProjectWindow(const CString& name) {
    k2210::Ret code = k2210::NoError;
    k2210::AnalyzerWorkspace::ErrorList errors;
    const std::wstring folder = ProjectPath();
    if (!workspace.OpenProject(folder.c_str(), name.GetString(), code, errors))
        utils::check_ret(code != k2210::NoError ? code : k2210::Unknown);
    return windowMaker ? windowMaker(*this, name, workspace) : make_wav_animation_window(*this, name, workspace);
}

void ScreenModulWavAnimation::OnProjectWindowClosed(bool) {
    workspace.SaveHistory();
    workspace.CloseProject();
}

bool ScreenModulWavAnimation::HasProjectData(const CString& name) {
    return k2210::project_folder_has_data(ProjectPath(), name.GetString());
}

std::unique_ptr<Project2Wnd> make_wav_animation_stand_in(ScreenModulWavAnimation& screen, const CString& name,
                                                         k2210::AnalyzerWorkspace& workspace) {
    auto window = std::make_unique<Project2StandInWnd>(&screen, name, CString(workspace.GetTreePath().c_str()));
    RECT work;
    screen.GetWorkRect(work);
    if (!window->CreateIn(work)) return nullptr;
    return window;
}
