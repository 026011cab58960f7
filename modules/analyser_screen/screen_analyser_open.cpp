// The analyser screen's activation, opening of projects and sets, the actual
// and trend views, renaming and the notices.
#include <filesystem>
#include <limits>

#include "core/files/long_process.h"
#include "core/files/paths.h"
#include "core/records/cell_names.h"
#include "core/ret.h"
#include "gui/framework/gui_long_process_dlg.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/text_entry_dialog.h"
#include "gui/graphs/graph_wnd.h"
#include "host/codepage.h"
#include "host/time.h"
#include "modules/analyser_screen/screen_modul_analyser.h"
#include "modules/screens/screen_profiles.h"
#include "platform/base/logger.h"
#include "platform/format/module_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "project/analyser/project_analyser.h"
#include "project/analyser/script_converter.h"
#include "project/base/project_base.h"
#include "services/datadisk/data_disk_exchange.h"

namespace {

// Names of projects, tree items and folders refuse these.
const CString& refused_name_chars() {
    static const CString refused(L"./\\|?*<>:\"");
    return refused;
}

void wait_ms(DWORD ms) { Sleep(ms); }

}  // namespace

// ------------------------------------------------------------ activation

void ScreenModulAnalyser::SetUpMode(int moduleId) {
    m_isAnalyzer = moduleId == 1;
    m_isRoute = moduleId == 2;
    m_isRunup = moduleId == 3;
    m_isOctave = moduleId == 9;
    if (!m_isRoute && !m_isRunup && !m_isOctave) m_isAnalyzer = true;
    const AppPaths& p = app_paths();
    const auto& a = k2210::analyzer_texts();
    const auto& m = k2210::menu_texts();
    const auto& mo = k2210::moduls_texts();
    const auto& mp = k2210::menu_project_texts();
    if (m_isRoute) {
        m_dataDir = p.route_projects_dir;
        m_diskFolder = datadisk::kRouteFolder;
        m_listTitle = &a.RouteList;
        m_itemLabel = &m.Route;
        m_newProjectName = &mo.Route;
    } else if (m_isRunup) {
        m_dataDir = p.runup_projects_dir;
        m_diskFolder = datadisk::kRunupFolder;
        m_listTitle = &a.SetList;
        m_itemLabel = &m.Set;
        m_newProjectName = &mo.Runup;
    } else if (m_isOctave) {
        m_dataDir = p.octave_projects_dir;
        m_diskFolder = datadisk::kOctaveFolder;
        m_listTitle = &a.SetList;
        m_itemLabel = &m.Set;
        m_newProjectName = &mo.Octave;
    } else {
        m_dataDir = p.analyser_projects_dir;
        m_diskFolder = datadisk::kAnalyserFolder;
        m_listTitle = &mp.ProjectList;
        m_itemLabel = &m.Project;
        m_newProjectName = &mo.Analyzer;
    }
    // The prototypes of new items: a root, a first level, a second level with the default
    // measuring place and a measurement with the default definition.
    m_rootTemplate = k2210::CellRecord::Default();
    m_rootTemplate.payload.kind = k2210::Root;
    m_level1Template = k2210::CellRecord::Default();
    m_level1Template.payload.kind = k2210::Machine;
    m_level2Template = k2210::CellRecord::Default();
    k2210::MakeDefaultPlaceCell(m_level2Template);
    m_measTemplate = k2210::CellRecord::Default();
    k2210::MakeDefaultMeasCell(m_measTemplate);
    // Single-value measurements show as trends in the run-up module.
    m_workspace.SetRunupContext(m_isRunup);
}

void ScreenModulAnalyser::Activate() {
    ScreenModul::Activate();
    SetUpMode(instrument().currentModuleId);
    if (k2210::flash_copy_enabled()) {
        main_log().Log(0, L"importing from flash...");
        k2210::import_projects_from_data_disk(m_diskFolder, m_dataDir);
        main_log().Log(0, L"imported");
    }
    if (GetSafeHwnd()) SetFocus();
    m_activated = true;
    // Activation runs while the window is being made: the panels, which are placed over the
    // screen's rectangle, follow in AfterCreate.
}

void ScreenModulAnalyser::AfterCreate() {
    if (!m_activated) return;
    m_activated = false;
    bool opened = false;
    if (!openArgument.IsEmpty() && OpenProject(openArgument)) {
        ShowOpenedProject();
        opened = true;
    }
    if (!opened) {
        main_log().Log(0, L"creating project list...");
        ShowProjectList();
        main_log().Log(0, L"created");
    }
    RefreshKeys();
    UpdateStatusLine();
}

// ------------------------------------------------------------ opening

bool ScreenModulAnalyser::OpenProject(const CString& name) {
    k2210::Ret code = k2210::NoError;
    k2210::AnalyzerWorkspace::ErrorList errors;
    bool opened = false;
    {
        NotifyWndScope busy(k2210::messages_texts().Loading, false, false, 0, 100);
        opened = m_workspace.OpenProject(m_dataDir.c_str(), name.GetString(), code, errors);
    }
    if (opened) {
        main_log().Log(0, L"project \"%s\" opened", name);
        return true;
    }
    const auto& m = k2210::messages_texts();
    if (code == 4) {
        CMsgDlg ask(CString(), msg_flags::kYes | msg_flags::kNo, 0, m.Convert);
        if (ask.RunModal() == static_cast<int>(msg_flags::kYes)) {
            LongProcessProgress progress;
            k2210::ScriptConverter converter(m_dataDir, name.GetString(), &progress);
            run_long_process_dialog(m.Converting, converter, progress);
            if (ShowProjectList() && listPanel) listPanel->SelectByTextIfFound(name);
        }
        return false;
    }
    CString caption;
    caption.Format(L"%s (%s)", m.CannotOpen.GetString(), name.GetString());
    message_box_lines(caption, errors);
    return false;
}

void ScreenModulAnalyser::ShowOpenedProject() {
    if (!LeaveSetForTree()) return;
    CloseAllPanels();
    if (m_workspace.IsMultiLevel()) {
        ShowTreeLevel();
        return;
    }
    k2210::CellRecord* current = m_workspace.GetCurrentItem();
    if (current == nullptr || !OpenSetById(current->id)) return;
    bool stop = false;
    ShowGraphs(stop);
}

bool ScreenModulAnalyser::LeaveSetForTree() {
    if (AsksSaveSet() && !m_workspace.AskSaveSet(true)) return false;
    if (m_graphWnd && m_graphWnd->GetSafeHwnd()) m_graphWnd->DestroyWindow();
    m_graphWnd.reset();
    return true;
}

bool ScreenModulAnalyser::OpenSetById(std::uint32_t itemId) {
    if (!LeaveSetForTree()) return false;
    m_sensorCheckDone = false;
    return m_workspace.OpenSet(itemId);
}

bool ScreenModulAnalyser::OpenPointSetAt(std::uint32_t measurementId) {
    if (!LeaveSetForTree()) return false;
    m_sensorCheckDone = false;
    k2210::CellRecord* current = m_workspace.GetCurrentItem();
    if (current == nullptr) return false;
    return m_workspace.OpenSetCell(current->id, measurementId);
}

// ------------------------------------------------------------ views

bool ScreenModulAnalyser::ShowGraphs(bool& stop) {
    stop = false;
    if (!RequireSetLoaded()) return false;
    if (!m_graphWnd) {
        RECT work;
        GetWorkRect(work);
        m_graphWnd = MakeWorkspaceGraphs(m_workspace, work);
        if (!m_graphWnd) return false;
    }
    m_graphWnd->SetEmptyHint(EmptySetHint());
    const std::uint32_t active = m_graphWnd->GetActiveCtrlId();
    const bool single = m_graphWnd->IsSingleView();
    m_graphWnd->RemoveAllGraphs();
    m_workspace.CloseHistory();
    m_graphWnd->ShowActual(active, single);
    if (!m_sensorCheckDone) {
        bool shown = false;
        ShowUsedSensors(shown);
    }
    return m_graphWnd != nullptr && !m_graphWnd->ShownGraphs().empty();
}

void ScreenModulAnalyser::ShowTrendGraphs() {
    if (!m_graphWnd) {
        RECT work;
        GetWorkRect(work);
        m_graphWnd = MakeWorkspaceGraphs(m_workspace, work);
        if (!m_graphWnd) return;
    }
    m_graphWnd->SetEmptyHint(CString());  // the trend adds no measurement
    m_graphWnd->ShowHistory(m_graphWnd->GetActiveCtrlId(), m_graphWnd->IsSingleView());
}

bool ScreenModulAnalyser::LoadHistory(const CString& trendName) {
    if (trendName.IsEmpty()) return false;
    if (m_workspace.OpenHistory(trendName.GetString())) return true;
    message_box(k2210::messages_texts().Error, k2210::ret_text(22));
    return false;
}

void ScreenModulAnalyser::OpenTrendView() {
    if (m_isRunup) {
        m_workspace.ListHistory();
        ShowTrendList();
        return;
    }
    // From the graphs, the reading on screen goes into the trend: saved first, as the user answers.
    if (m_graphWnd && !ListShows(kTreeLevel) && AsksSaveSet() && !m_workspace.AskSaveSet(true)) return;
    {
        NotifyWndScope busy(k2210::messages_texts().Loading);
        wait_ms(500);
        if (ListShows(kTreeLevel) && listPanel->GetCount() > 0 && m_workspace.GetTreeProject() != nullptr) {
            if (!ReleaseSetView(1, true)) return;
            k2210::CellRecord* current = m_workspace.GetCurrentItem();
            const unsigned selected = listPanel->GetSelectedId();
            bool opened = false;
            if (current != nullptr && current->GetKind() == k2210::Machine) opened = OpenSetById(selected);
            else if (current != nullptr && current->GetKind() == k2210::MeasPlace) opened = OpenPointSetAt(selected);
            if (opened) m_workspace.OpenPointHistory();
        } else if (m_graphWnd) {
            m_workspace.OpenPointHistory();
        }
    }
    if (m_workspace.GetActualSet() != nullptr) {
        CloseAllPanels();
        ShowTrendGraphs();
    }
}

void ScreenModulAnalyser::ReloadView() {
    if (!m_isRunup) {
        OpenTrendView();
        return;
    }
    // From the graphs, the reading on screen goes into the trend: saved first, as the user answers.
    if (m_graphWnd && !ListShows(kTreeLevel) && AsksSaveSet() && !m_workspace.AskSaveSet(true)) return;
    {
        NotifyWndScope busy(k2210::messages_texts().Loading);
        m_workspace.ListHistory();
        wait_ms(500);
    }
    // A trend that does not open leaves the set's graphs as they were, not an empty trend view.
    if (LoadHistory(CString(m_workspace.GetNewestHistory().c_str()))) ShowTrendGraphs();
}

void ScreenModulAnalyser::OpenChosenTrend(const CString& trendName) {
    bool loaded = false;
    {
        NotifyWndScope busy(k2210::messages_texts().Loading);
        if (GetSafeHwnd()) UpdateWindow();
        wait_ms(500);
        loaded = LoadHistory(trendName);
    }
    if (loaded) ShowTrendGraphs();
    m_workspace.ClearHistoryList();
}

// ------------------------------------------------------------ renaming

void ScreenModulAnalyser::RenameProject() {
    if (!ListShows(kProjectList) || listPanel->HasCheckedCells() || listPanel->GetSelectedIndex() < 0) return;
    const CString old = listPanel->GetSelectedText();
    if (k2210::file_exists(k2210::join_path3(m_dataDir, old.GetString(), L"lock"))) return;
    k2210::CellRecord root;
    const CString* label = m_itemLabel;
    if (k2210::read_project_root(m_dataDir, old.GetString(), root)) {
        const auto& m = k2210::menu_texts();
        switch (root.GetKind()) {
        case k2210::Root: label = m_isRoute ? &m.Route : &m.Level2; break;
        case k2210::Machine: label = m_isRoute ? &m.Machine : &m.Level1; break;
        case k2210::MeasPlace: label = m_isRoute ? &m.Point : &m.Set; break;
        default: break;
        }
    }
    CString name = old;
    for (;;) {
        CTextEditDlg entry(label != nullptr ? *label : CString(), name, 49, &refused_name_chars(), CTextEditDlg::kText);
        if (entry.RunModal() != 1) return;
        name = entry.GetText();
        if (name.CompareNoCase(old) == 0) return;
        // A keyboard types what the entry's keys leave out: such a name would be a path here and
        // on the data disk.
        const k2210::Ret code = k2210::is_valid_path_name(name.GetString())
                                    ? k2210::rename_project(m_dataDir, name.GetString(), old.GetString())
                                    : k2210::InvalidName;
        if (code != k2210::NoError) {
            message_box(k2210::messages_texts().Error, k2210::ret_text(code));
            continue;
        }
        if (k2210::rename_on_data_disk(m_diskFolder, old.GetString(), name.GetString())) {
            if (ShowProjectList() && listPanel) listPanel->SelectByTextIfFound(name);
            return;
        }
        // The disk copy kept its name: so does the instrument's.
        k2210::rename_project(m_dataDir, old.GetString(), name.GetString());
    }
}

void ScreenModulAnalyser::RenameTreeItem() {
    if (!ListShows(kTreeLevel) || listPanel->HasCheckedCells() || listPanel->GetSelectedIndex() < 0) return;
    const auto& m = k2210::messages_texts();
    const unsigned id = listPanel->GetSelectedId();
    k2210::CellRecord* item = m_workspace.GetChild(id);
    if (item == nullptr) return;
    if (IsDatabaseItem(*item)) {
        CMsgDlg box(m.CannotRenameItem, msg_flags::kOk, 0, m.CannotRenameKvrItems);
        box.RunModal();
        return;
    }
    // The prompt names the item's level ("Enter the machine name." …).
    k2210::CellRecord* prototype = nullptr;
    const CString* label = nullptr;
    const CString* prompt = &m.EnterName;
    if (!LevelInfo(static_cast<std::uint8_t>(item->GetKind()), prototype, label, prompt)) prompt = &m.EnterName;
    const CString old(host::from_utf8(item->name).c_str());
    CString name = old;
    for (;;) {
        CTextEditDlg entry(*prompt, name, 49, &refused_name_chars(), CTextEditDlg::kText);
        if (entry.RunModal() != 1) return;
        name = entry.GetText();
        if (name.CompareNoCase(old) == 0) return;
        k2210::AnalyzerWorkspace::ErrorList errors;
        if (m_workspace.RenameItem(id, name.GetString(), errors)) {
            if (ShowTreeLevel() && listPanel) listPanel->SelectById(id);
            return;
        }
        message_box_lines(m.CannotRenameItem, errors);
    }
}

// ------------------------------------------------------------ notices

void ScreenModulAnalyser::EditProjectNotices() {
    if (!ListShows(kProjectList) || listPanel->HasCheckedCells() || listPanel->GetSelectedIndex() < 0) return;
    const CString name = listPanel->GetSelectedText();
    if (k2210::file_exists(k2210::join_path3(m_dataDir, name.GetString(), L"lock"))) return;
    k2210::CellRecord root;
    if (!k2210::read_project_root(m_dataDir, name.GetString(), root)) return;
    const int row = listPanel->GetSelectedIndex();
    bool changed = false;
    EditRecordNotes(k2210::join_path(m_dataDir, name.GetString()), root.id, name, changed, 0, 0);
    if (ShowProjectList() && listPanel) listPanel->SelectClamped(row);
    if (changed) AskExportProjectToDisk(name);
}

void ScreenModulAnalyser::EditItemNotices() {
    if (!ListShows(kTreeLevel) || listPanel->HasCheckedCells() || listPanel->GetSelectedIndex() < 0) return;
    k2210::ProjectAnalyser* project = m_workspace.GetTreeProject();
    const unsigned id = listPanel->GetSelectedId();
    k2210::CellRecord* item = m_workspace.GetChild(id);
    if (project == nullptr || item == nullptr) return;
    CString title = m_workspace.GetActualTitle();
    title += L"/";
    title += format_codepage_name(item);
    const int row = listPanel->GetSelectedIndex();
    bool changed = false;
    EditRecordNotes(project->ProjectFolder(), id, title, changed, 0, 0);
    if (ShowTreeLevel() && listPanel) listPanel->SelectClamped(row);
    if (changed) m_workspace.SetChanged(true);
}

void ScreenModulAnalyser::EditPointNotices() {
    k2210::ProjectAnalyser* project = m_workspace.GetTreeProject();
    if (project == nullptr) return;
    const k2210::CellRecord* item = nullptr;
    CString title;
    if (m_workspace.IsMultiLevel()) {
        item = m_workspace.GetActualPoint();
        if (item == nullptr) {
            message_box(CString(), k2210::analyzer_texts().NoSetLoaded);
            return;
        }
        title = m_workspace.GetActualTitle();
    } else {
        item = project->Root();
        title = CString(m_workspace.GetTreeName().c_str());
    }
    if (item == nullptr) return;
    const FILETIME stamp = PointNoticesTime();
    bool changed = false;
    EditRecordNotes(project->ProjectFolder(), item->id, title, changed, stamp.dwLowDateTime, stamp.dwHighDateTime);
    if (changed) m_workspace.SetChanged(true);
}

FILETIME ScreenModulAnalyser::PointNoticesTime() const {
    // The notes editor takes the two halves of one time; a history without records has none.
    FILETIME stamp{};
    std::uint64_t first = std::numeric_limits<std::uint64_t>::max(), last = 0;
    m_workspace.GetHistoryTimes(first, last);
    if (first <= last && last != 0) {
        stamp.dwLowDateTime = static_cast<DWORD>(last & 0xffffffffull);
        stamp.dwHighDateTime = static_cast<DWORD>(last >> 32);
    }
    return stamp;
}
