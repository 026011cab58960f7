// The analyser screen's exports: the graph window's buffers to CSV, UFF and
// WAV files (screen_analyser_buffer_exports.cpp does the asking and the
// converting), the projects to the data disk and into the other module
// folders, the sets of a tree into the run-up folder, and a set project as
// the online measurement script.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/files/paths.h"
#include "core/notes/notes_file.h"
#include "core/records/cell_names.h"
#include "core/script/script_data.h"
#include "gui/framework/msg_dlg.h"
#include "gui/graphs/graph_views.h"
#include "gui/graphs/graph_wnd.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/time.h"
#include "modules/analyser_screen/screen_analyser_buffer_exports.h"
#include "modules/analyser_screen/screen_modul_analyser.h"
#include "platform/base/logger.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "project/analyser/analyzer_copier.h"
#include "project/analyser/project_analyser.h"
#include "project/analyser/set_copier.h"
#include "services/datadisk/data_disk_exchange.h"
#include "services/jobs/processors_dlg.h"

namespace {

bool project_locked(const std::wstring& dataDir, const std::wstring& name) {
    std::error_code ec;
    return std::filesystem::exists(host::native_path(k2210::join_path3(dataDir, name, L"lock")), ec);
}

// The checked rows of a list panel in list order, or the selected row alone.
std::vector<std::wstring> checked_names(MyCellBox& list) {
    std::vector<std::wstring> names;
    int first = 0;
    list.GetCheckedTexts(names, first);
    return names;
}

}  // namespace

// ------------------------------------------------------------ the graph window's buffers

namespace {

analyser_exports::GraphExport graph_export(ScreenModulAnalyser& screen) {
    analyser_exports::GraphExport what;
    what.graphs = screen.m_graphWnd.get();
    what.trendView = screen.InTrendView();
    CString note;
    screen.ExportNoteText(note);
    what.note = host::to_utf8(note.GetString());
    k2210::AnalyzerWorkspace& w = screen.m_workspace;
    if (w.GetTreeProject() != nullptr)
        what.folderProposal = w.IsMultiLevel() ? w.GetSetTitle() : CString(w.GetTreeName().c_str());
    return what;
}

}  // namespace

void ScreenModulAnalyser::ExportCsv() {
    if (m_graphWnd) analyser_exports::export_csv(graph_export(*this));
}

void ScreenModulAnalyser::ExportCsvAll() {
    if (m_graphWnd) analyser_exports::export_csv_all(graph_export(*this));
}

void ScreenModulAnalyser::ExportUff() {
    if (m_graphWnd) analyser_exports::export_uff(graph_export(*this));
}

void ScreenModulAnalyser::ExportWav() {
    if (m_graphWnd) analyser_exports::export_wav(graph_export(*this));
}

void ScreenModulAnalyser::ExportNoteText(CString& note) {
    note.Empty();
    if (InTrendView()) return;
    const k2210::CellRecord* point = m_workspace.GetActualPoint();
    k2210::ProjectAnalyser* project = m_workspace.GetTreeProject();
    const std::uint64_t measured = m_workspace.GetFirstCellTime(false);
    if (point == nullptr || project == nullptr || measured == 0) return;
    SYSTEMTIME st{};
    const FILETIME ft = host::u64_to_filetime(measured);
    if (!FileTimeToSystemTime(&ft, &st)) return;
    const k2210::DateTime at{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
    k2210::NotesReader reader;
    k2210::NoteList notes;
    k2210::load_notes(reader, k2210::NoticesFileInNoticesDir(project->ProjectFolder(), point->id), notes);
    std::string joined;
    for (const k2210::Note& n : notes) {
        if (!(n.time == at)) continue;
        std::string text = n.text;
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
        if (!joined.empty()) joined += ' ';
        joined += text;
    }
    CString wide(host::from_utf8(joined).c_str());
    wide.Replace(L"\r\n", L" ");
    wide.Replace(L"\n", L" ");
    note = wide;
}

// ------------------------------------------------------------ projects and sets

void ScreenModulAnalyser::ExportProjectsToDisk() {
    if (!ListShows(kProjectList) || listPanel->GetCount() == 0) return;
    const std::vector<std::wstring> names = checked_names(*listPanel);
    if (names.empty()) return;
    for (const std::wstring& name : names)
        if (project_locked(m_dataDir, name)) return;
    k2210::export_to_data_disk(m_diskFolder, m_dataDir, names);
    for (const std::wstring& name : names) RefreshDiskMark(CString(name.c_str()));
}

namespace {

void copy_projects(ScreenModulAnalyser& screen, const wchar_t* folder, const CString& title) {
    if (!screen.ListShows(ScreenModulAnalyser::kProjectList)) return;
    const std::vector<std::wstring> names = checked_names(*screen.listPanel);
    if (names.empty()) return;
    AnalyzerCopier copier;
    copier.Setup(names, screen.m_dataDir, k2210::join_path(app_paths().data_dir, folder));
    ProcessorsDlg dialog(title, &copier);
    dialog.RunModal();
}

}  // namespace

void ScreenModulAnalyser::CopyProjectsToAnalyzer() {
    copy_projects(*this, datadisk::kAnalyserFolder, k2210::menu_analyzer_texts().ExportToAnalyzer);
}

void ScreenModulAnalyser::CopyProjectsToRunup() {
    copy_projects(*this, datadisk::kRunupFolder, k2210::menu_analyzer_texts().ExportToRunup);
}

void ScreenModulAnalyser::CopySetsToRunup() {
    k2210::ProjectAnalyser* project = m_workspace.GetTreeProject();
    if (!ListShows(kTreeLevel) || project == nullptr) return;
    std::vector<unsigned> ids;
    int first = 0;
    listPanel->GetCheckedIds(ids, first);
    if (ids.empty()) return;
    SetCopier copier;
    copier.Setup(std::vector<std::uint32_t>(ids.begin(), ids.end()), project,
                 k2210::join_path(app_paths().data_dir, datadisk::kRunupFolder));
    ProcessorsDlg dialog(k2210::menu_analyzer_texts().ExportToRunup, &copier);
    dialog.RunModal();
}

void ScreenModulAnalyser::ExportOnlineScript() {
    if (!ListShows(kProjectList)) return;
    const CString name = listPanel->GetSelectedText();
    if (name.IsEmpty()) return;
    const auto& m = k2210::messages_texts();
    k2210::ProjectAnalyser project;
    const k2210::Ret opened = project.Open(m_dataDir, name.GetString(), false);
    if (opened != k2210::NoError) {
        message_box(m.CannotOpen, k2210::ret_text(opened));
        return;
    }
    const k2210::CellRecord* root = project.Root();
    if (root == nullptr) {
        message_box(m.ErrReadingProject, m.EmptyProject);
        return;
    }
    if (root->GetKind() != k2210::MeasPlace) {
        message_box(m.ErrReadingProject, m.WrongLevel);
        return;
    }
    const k2210::ProjectAnalyser::ItemList cells = project.Children(root->id);
    if (cells.empty()) {
        message_box(m.ErrReadingProject, m.EmptyProject);
        return;
    }
    Instrument& table = instrument();
    const int boards = static_cast<int>(table.boards.size());
    k2210::ScriptData script;
    script.Resize(boards, static_cast<int>(cells.size()));
    for (int i = 0; i < boards; ++i) {
        k2210::ScriptBoard board = k2210::ScriptBoard::Default();
        std::fill(std::begin(board.sensorFlags), std::end(board.sensorFlags), std::uint8_t{1});
        std::fill(std::begin(board.extraFlags), std::end(board.extraFlags), std::uint8_t{1});
        board.tachoFlag = 1;
        board.place = table.MeasPlaceOf(i);
        script.SetItem(i, board);
    }
    for (std::size_t i = 0; i < cells.size(); ++i) script.SetCell(static_cast<int>(i), *cells[i]);
    script.name = name.GetString();
    const k2210::Ret written =
        script.WriteFile(k2210::join_path(app_paths().data_dir, k2210::kScriptFileName));
    if (written != k2210::NoError) message_box(m.ErrReadingProject, k2210::ret_text(written));
}
