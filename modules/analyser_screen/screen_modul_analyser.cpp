#include "modules/analyser_screen/screen_modul_analyser.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "core/buffers/interval_timer.h"
#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "core/records/cell_names.h"
#include "core/ret.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/text_entry_dialog.h"
#include "gui/graphs/graph.h"
#include "gui/graphs/graph_wnd.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "measure/engine/meas_engine.h"
#include "measure/engine/multi_record_list.h"
#include "modules/screens/project_list_panel.h"
#include "modules/analyser_screen/route_galery.h"
#include "modules/analyser_screen/route_preview_wnd.h"
#include "platform/base/text_fragments.h"
#include "platform/files/data_disk.h"
#include "platform/format/module_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/base/logger.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "project/analyser/project_analyser.h"
#include "services/datadisk/data_disk_exchange.h"
#include "core/files/long_process.h"
#include "gui/framework/gui_long_process_dlg.h"

namespace fs = std::filesystem;

namespace {

bool exists_path(const std::wstring& path) {
    std::error_code ec;
    return fs::exists(fs::path(host::native_path(path)), ec);
}

// The disk note of a route project: "✗" while its copy on the data disk is
// missing or marked changed.
bool needs_disk_export(const std::wstring& diskFolder, const std::wstring& name) {
    if (!k2210::flash_copy_enabled()) return false;
    const std::wstring disk = k2210::data_disk_path();
    if (disk.empty()) return false;
    const std::wstring project = k2210::join_path3(disk, diskFolder, name);
    return !exists_path(project) || exists_path(k2210::join_path(project, datadisk::kExportMarker));
}

// The modification time of a file (zero when it cannot be read).
FILETIME script_time(const std::wstring& path) {
    std::vector<k2210::FindData> found;
    FILETIME none{};
    const std::wstring::size_type slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return none;
    k2210::list_dir(found, path.substr(0, slash), path.substr(slash + 1));
    return found.empty() ? none : found.front().ftLastWriteTime;
}

const CString& disk_note_text() {
    static const CString cross(L"\u2717");
    return cross;
}

// The row of a trend folder: its date and time, or both of a folder cut from a
// recording ("<start> (<cut>)"). The folders carry their milliseconds as a
// seventh number ("yyyy_mm_dd_hh_mm_ss_mmm", twice for two times); names of
// six or twelve numbers read the same. Any other name gives no row.
CString trend_row_text(const std::wstring& name) {
    std::vector<int> v;
    const std::string narrow = host::to_utf8(name);
    const char* at = narrow.c_str();
    while (*at != '\0' && v.size() < 15) {
        char* end = nullptr;
        const long n = std::strtol(at, &end, 10);
        if (end == at || n < 0 || n > 99999) return CString();
        v.push_back(static_cast<int>(n));
        at = end;
        if (*at == '_') ++at;
        else if (*at != '\0') return CString();
    }
    const auto stamp = [&v](std::size_t first) {
        CString s;
        s.Format(L"%04d-%02d-%02d %02d:%02d:%02d", v[first], v[first + 1], v[first + 2], v[first + 3],
                 v[first + 4], v[first + 5]);
        return s;
    };
    CString text;
    if (v.size() == 6 || v.size() == 7) text = stamp(0);
    else if (v.size() == 12 || v.size() == 14)
        text.Format(L"%s (%s)", stamp(0).GetString(), stamp(v.size() / 2).GetString());
    return text;
}

}  // namespace

// ------------------------------------------------------------ construction

ScreenModulAnalyser::ScreenModulAnalyser() {
    m_rootTemplate = k2210::CellRecord::Default();
    m_level1Template = k2210::CellRecord::Default();
    m_level2Template = k2210::CellRecord::Default();
    m_measTemplate = k2210::CellRecord::Default();
    m_reloadCallback.Set(this, &ScreenModulAnalyser::ReloadView);
    m_rollover = &k2210::save_trigger();
}

ScreenModulAnalyser::~ScreenModulAnalyser() {
    // The run reads the set's buffers: it ends before the workspace closes them.
    engine.reset();
    m_multiRecords.reset();
    m_galery.reset();
    if (m_routePreview && m_routePreview->GetSafeHwnd()) m_routePreview->DestroyWindow();
    m_routePreview.reset();
    m_autoTest.Stop();
    if (m_graphWnd && m_graphWnd->GetSafeHwnd()) m_graphWnd->DestroyWindow();
    m_graphWnd.reset();
    CloseAllPanels();
    m_workspace.CloseAll();
}

CWnd* ScreenModulAnalyser::GetGraphWnd() {
    if (m_graphWnd) return m_graphWnd.get();
    return ScreenModul::GetGraphWnd();
}

void ScreenModulAnalyser::Close(bool forced) { CloseProject(false, 0, forced); }

bool ScreenModulAnalyser::ListShows(std::int32_t controlId) const {
    return listPanel && listPanel->GetSafeHwnd() && listPanel->GetDlgCtrlID() == controlId;
}

bool ScreenModulAnalyser::SecondListShows(std::int32_t controlId) const {
    return secondListPanel && secondListPanel->GetSafeHwnd() && secondListPanel->GetDlgCtrlID() == controlId;
}

CString ScreenModulAnalyser::LevelShortcut(std::uint8_t kind) {
    const auto& t = k2210::menu_analyzer_texts();
    switch (kind) {
    case 0: return t.Level2Shortcut;
    case 1: return t.Level1Shortcut;
    case 2: return t.SetShortcut;
    default: return CString();
    }
}

CString ScreenModulAnalyser::StatusMark(std::uint8_t flags) {
    const bool all = (flags & 0x01) != 0, alarm = (flags & 0x02) != 0, some = (flags & 0x04) != 0;
    if ((all || some) && alarm) return L"!";
    if (all) return L"\u2713";
    if (some) return L"\u2022";
    return CString();
}

bool ScreenModulAnalyser::IsDatabaseItem(const k2210::CellRecord& item) { return item.tagA != 0 || item.cellId != 0; }

// ------------------------------------------------------------ closing

bool ScreenModulAnalyser::CloseProject(bool askExport, int askMode, bool forced) {
    DestroyProgressBar();
    MeasEngineGuiUtils::Delete();
    StopRefreshTimer();
    if (engine) {
        engine.reset();
        LeaveMeasKeys();
    }
    // A pre-run closed with the project takes its notice along, and starts nothing.
    speedPreRun.reset();
    m_multiRecords.reset();
    if (!forced && AsksSaveSet() && !m_workspace.AskSaveSet(askMode != 0)) return false;
    if (m_graphWnd && m_graphWnd->GetSafeHwnd()) m_graphWnd->DestroyWindow();
    m_graphWnd.reset();
    CloseAllPanels();
    if (m_workspace.GetTreeProject() != nullptr) {
        const CString name(m_workspace.GetTreeName().c_str());
        main_log().Log(0, L"ScreenModulAnalyser::CloseProject begin (%s)", name);
        {
            NotifyWndScope busy(k2210::messages_texts().Saving);
            m_workspace.CloseProject();
        }
        if (m_workspace.IsChanged()) {
            if (askExport) AskExportProjectToDisk(name);
            else MarkProjectOnDisk(name);
        }
        main_log().Log(0, L"ScreenModulAnalyser::CloseProject end (%s)", name);
    } else {
        m_workspace.CloseAll();
    }
    m_galeryPicture = 1;
    return true;
}

void ScreenModulAnalyser::ReturnToProjectList() {
    if (m_workspace.GetTreeProject() == nullptr) return;
    const CString name(m_workspace.GetTreeName().c_str());
    if (!CloseProject(instrument_globals().exportQuestion, 1, false)) return;
    if (ShowProjectList() && listPanel) listPanel->SelectByTextIfFound(name);
}

bool ScreenModulAnalyser::ReleaseSetView(int askMode, bool ask) {
    if (ask && AsksSaveSet() && !m_workspace.AskSaveSet(askMode != 0)) return false;
    if (m_graphWnd && m_graphWnd->GetSafeHwnd()) m_graphWnd->DestroyWindow();
    m_graphWnd.reset();
    return true;
}

// ------------------------------------------------------------ data disk

void ScreenModulAnalyser::AskExportProjectToDisk(const CString& name) {
    CString text;
    text.Format(k2210::messages_texts().LoadToKvrQuestion.GetString(), name.GetString());
    CMsgDlg box(CString(), msg_flags::kYes | msg_flags::kNo, 0, text);
    if (box.RunModal() == static_cast<int>(msg_flags::kYes)) ExportProjectToDisk(name);
    else MarkProjectOnDisk(name);
}

void ScreenModulAnalyser::ExportProjectToDisk(const CString& name) {
    if (!k2210::flash_copy_enabled()) return;
    k2210::export_to_data_disk(m_diskFolder, m_dataDir, {std::wstring(name.GetString())});
    RefreshDiskMark(name);
}

void ScreenModulAnalyser::MarkProjectOnDisk(const CString& name) {
    if (!k2210::flash_copy_enabled()) return;
    if (!k2210::data_disk_path().empty()) k2210::mark_exported_on_data_disk(m_diskFolder, name.GetString());
    RefreshDiskMark(name);
}

void ScreenModulAnalyser::RefreshDiskMark(const CString& name) {
    if (!m_isRoute || !ListShows(kProjectList) || instrument_globals().virtualUseWindow) return;
    const int index = listPanel->IndexOfText(name);
    MyListBoxCell* row = listPanel->Row(index);
    if (row == nullptr) return;
    const bool locked = row->note.Find(k2210::menu_analyzer_texts().locked) >= 0;
    CString note = needs_disk_export(m_diskFolder, name.GetString()) ? disk_note_text() : CString();
    if (locked) {
        if (!note.IsEmpty()) note += L", ";
        note += k2210::menu_analyzer_texts().locked;
    }
    row->note = note;
    listPanel->Invalidate();
}

// ------------------------------------------------------------ project list

CString ScreenModulAnalyser::ProjectListFile() const {
    const wchar_t* file = m_isAnalyzer ? L"analyzer.txt"
                          : m_isRoute  ? L"route.txt"
                          : m_isRunup  ? L"runup.txt"
                          : m_isOctave ? L"sound.txt"
                                       : nullptr;
    if (file == nullptr) return CString();
    return CString(k2210::join_path3(app_paths().data_dir, L"Sort", file).c_str());
}

bool ScreenModulAnalyser::ShowProjectList() {
    if (!CanClose()) return false;
    NotifyWndScope busy(k2210::messages_texts().Loading);
    OpenSelectPanel(kProjectList);
    if (!listPanel) return false;
    MySelectDlg& panel = *listPanel;
    set_project_list_options(panel, m_listTitle != nullptr ? *m_listTitle : CString(),
                             m_itemLabel != nullptr ? *m_itemLabel : CString());
    FillProjectRows(panel);
    // The user's moves of rows are kept when the list goes.
    panel.AddDestroyListener([this](MyCellBox&) { m_projectOrder.Save(m_projectRows); });
    RelayoutPanels();
    return true;
}

void ScreenModulAnalyser::SortProjectsAlphabetically() {
    const CString selected = ListShows(kProjectList) ? listPanel->GetSelectedText() : CString();
    m_projectOrder.Clear();
    m_projectRows.clear();
    if (ShowProjectList() && listPanel && !selected.IsEmpty()) listPanel->SelectByTextIfFound(selected);
}

void ScreenModulAnalyser::FillProjectRows(MySelectDlg& panel) {
    std::vector<k2210::FindData> found;
    k2210::list_valid_subdirs(found, m_dataDir, nullptr, L"*");
    std::vector<CString> names;
    for (const k2210::FindData& f : found) {
        const std::wstring folder = k2210::join_path(m_dataDir, f.cFileName);
        std::error_code ec;
        fs::remove(fs::path(host::native_path(k2210::join_path(folder, datadisk::kImportMarker))), ec);
        names.push_back(CString(f.cFileName.c_str()));
    }
    sort_cstrings(names);
    m_projectRows = m_projectOrder.Load(names, ProjectListFile());
    panel.SetReorderStore(&m_projectRows);
    const bool diskNotes = m_isRoute && !instrument_globals().virtualUseWindow;
    const CString notices = notices_mark();
    panel.SetRedraw(false);
    unsigned id = 0;
    for (const CString& name : m_projectRows) {
        const std::wstring n = name.GetString();
        CString note;
        if (diskNotes && needs_disk_export(m_diskFolder, n)) note = disk_note_text();
        if (m_isAnalyzer) {
            k2210::CellRecord root;
            if (k2210::read_project_root(m_dataDir, n, root) && root.GetKind() <= k2210::MeasPlace)
                note = LevelShortcut(static_cast<std::uint8_t>(root.GetKind()));
        }
        if (exists_path(k2210::join_path3(m_dataDir, n, L"lock"))) {
            if (!note.IsEmpty()) note += L", ";
            note += k2210::menu_analyzer_texts().locked;
        }
        CString mark;
        if (m_isRoute) {
            k2210::ProjectSummary summary;
            k2210::read_project_summary(m_dataDir, n, summary);
            mark = StatusMark(summary.flags);
        }
        const CString suffix = k2210::project_root_has_notices(m_dataDir, n) ? notices : CString();
        const FILETIME written = script_time(k2210::join_path3(m_dataDir, n, k2210::analyser_files::kScript));
        panel.AddRow(name, CString(), ++id, nullptr, nullptr, 0, mark, note, 0, true, CString(), suffix,
                     file_time_tag(written));
    }
    panel.SetRedraw(true);
    if (panel.GetCount() > 0) panel.Select(0, true);
}

// ------------------------------------------------------------ tree level

bool ScreenModulAnalyser::ShowTreeLevel() {
    if (AsksSaveSet() && !m_workspace.AskSaveSet(true)) return false;
    if (m_graphWnd && m_graphWnd->GetSafeHwnd()) m_graphWnd->DestroyWindow();
    m_graphWnd.reset();
    CloseAllPanels();
    k2210::CellRecord* current = m_workspace.GetCurrentItem();
    if (current == nullptr || current->GetKind() == k2210::Measurement) return false;
    const auto level = static_cast<std::uint8_t>(current->GetKind());
    OpenSelectPanel(kTreeLevel);
    if (!listPanel) return false;
    MySelectDlg& panel = *listPanel;
    const auto& a = k2210::analyzer_texts();
    const auto& m = k2210::menu_texts();
    const auto& b = k2210::buttons_texts();
    panel.options = MySelectDlg::Options{};
    panel.options.multiSelect = true;
    panel.SetToggleOnMove(true);
    if (level == 0) {
        panel.options.title = m_isRoute ? a.MachineList : a.Level1List;
        panel.options.key6Caption = m_isRoute ? m.Machine : m.Level1;
        panel.options.okCaption = b.Ok;
    } else if (level == 1) {
        panel.options.title = m_isRoute ? a.PointList : a.SetList;
        panel.options.key6Caption = m_isRoute ? m.Point : m.Set;
        panel.options.okCaption = m_isRoute ? b.Start : b.Ok;
    } else {
        panel.options.title = a.MeasList;
        panel.options.key6Caption = m.Meas;
        panel.options.okCaption = m_isRoute ? b.Start : b.Ok;
    }
    if (m_isRoute && level >= 1) panel.options.customFirstCaption = b.Start;
    panel.options.cancelCaption = m_workspace.IsAtRoot() ? m.CloseProject : b.Back;
    FillTreeRows(panel, level);
    RelayoutPanels();
    if (level != 0 && m_workspace.GetTreeProject() != nullptr) {
        ReleaseRoutePreview();
        m_routePreview = std::make_unique<RoutePreviewWnd>(panel, *m_workspace.GetTreeProject());
        panel.AddDestroyListener([this](MyCellBox&) { ReleaseRoutePreview(); });
    }
    ToggleGalery();
    return true;
}

void ScreenModulAnalyser::FillTreeRows(MySelectDlg& panel, std::uint8_t level) {
    const CString notices = notices_mark();
    const std::wstring folder = m_workspace.GetTreeProject() ? m_workspace.GetTreeProject()->ProjectFolder() : L"";
    const Instrument& table = instrument();
    const int boards = static_cast<int>(table.boards.size());
    const int channelsPerBoard = BoardEntry::kInputs;
    panel.SetRedraw(false);
    for (k2210::CellRecord* child : m_workspace.GetCurrentChildren()) {
        if (child == nullptr) continue;
        const CString mark = m_isRoute ? StatusMark(m_workspace.GetSubtreeStatus(child->id)) : CString();
        const CString suffix =
            !folder.empty() && exists_path(k2210::NoticesFileInNoticesDir(folder, child->id)) ? notices : CString();
        CString right;
        CString text = format_codepage_name(child);
        if (level == 1) {
            std::set<int> used;
            for (k2210::CellRecord* meas : m_workspace.GetChildren(child->id)) {
                if (meas == nullptr || meas->GetKind() != k2210::Measurement) continue;
                for (std::uint8_t c : meas->payload.measurement.definition.GetAcChannels())
                    if (c < boards * channelsPerBoard) used.insert(c);
            }
            if (!used.empty()) right.Format(L"%dch", static_cast<int>(used.size()));
        } else if (level == 2 && child->GetKind() == k2210::Measurement) {
            const k2210::DataCellTypeParam& d = child->payload.measurement.definition;
            const std::vector<std::uint8_t> channels = d.GetAcChannels();
            if (d.IsAcType() && channels.size() == 1) {
                CString number;
                number.Format(L"%0*d.", 1, instrument_globals().modulOffset * 4 + channels.front() + 1);
                text = number + text;
            }
        }
        panel.AddRow(text, CString(), child->id, nullptr, nullptr, 0, mark, CString(), 0, true, right, suffix,
                     MyListBoxTag{});
    }
    panel.SetRedraw(true);
    if (panel.GetCount() > 0) panel.Select(0, true);
}

void ScreenModulAnalyser::ToggleGalery() {
    if (listPanel && listPanel->GetSafeHwnd()) {
        // A new gallery replaces the old one without taking its state over.
        m_galery.reset();
        k2210::CellRecord* current = m_workspace.GetCurrentItem();
        if (m_workspace.GetTreeProject() == nullptr || current == nullptr) return;
        const std::wstring pictures =
            k2210::join_path3(m_workspace.GetTreeProject()->ProjectFolder(), L"notices", L"images");
        m_galery = std::make_unique<RouteGalery>(CString(pictures.c_str()), *listPanel, m_galeryPicture != 0,
                                                 static_cast<int>(current->id));
        listPanel->AddDestroyListener([this](MyCellBox&) { ReleaseGalery(); });
        return;
    }
    ReleaseGalery();
}

void ScreenModulAnalyser::ReleaseGalery() {
    if (!m_galery) return;
    m_galeryPicture = m_galery->IsVisible() ? 1 : 0;
    m_galery.reset();
}

void ScreenModulAnalyser::ReleaseRoutePreview() {
    if (!m_routePreview) return;
    if (m_routePreview->GetSafeHwnd()) m_routePreview->DestroyWindow();
    m_routePreview.reset();
}

// ------------------------------------------------------------ small helpers

std::wstring ScreenModulAnalyser::RecordsFolder() const {
    const k2210::DataBuffer* buffer = m_graphWnd ? m_graphWnd->GetActiveBuffer() : nullptr;
    k2210::ProjectAnalyser* project = m_workspace.GetTreeProject();
    if (project == nullptr || buffer == nullptr) return std::wstring();
    return k2210::RecordsDir(project->ProjectFolder(), buffer->GetCellNumber());
}

bool ScreenModulAnalyser::RequireSetLoaded() {
    if (m_workspace.GetActualSet() != nullptr) return true;
    CMsgDlg box(CString(), msg_flags::kOk, 0, k2210::analyzer_texts().MeasNotLoaded);
    box.RunModal();
    return false;
}

int ScreenModulAnalyser::ShowUsedSensors(bool& shown) {
    shown = false;
    if (m_sensorCheckDone) return 0;
    m_sensorCheckDone = true;
    k2210::CellRecord* point = m_workspace.GetActualPoint();
    if (m_workspace.GetActualSet() == nullptr || point == nullptr) return 0;
    const bool database = IsDatabaseItem(*point);
    const bool check = database ? instrument_globals().checkRouteSettings : instrument_globals().checkOffRouteSettings;
    if (!check) return 0;
    ProjectSensors sensors;
    sensors.boards.assign(1, point->payload.place);
    std::set<std::uint8_t> ac, dc, acGrouped, dcGrouped;
    m_workspace.CollectChannels(ac, dc, acGrouped, dcGrouped);
    for (std::uint8_t c : ac) sensors.acChannels.insert(c);
    for (std::uint8_t c : dc) sensors.dcInputs.insert(c);
    CheckProjectSensors(sensors);
    shown = sensors.changed;
    return 0;
}

// ------------------------------------------------------------ trends

void ScreenModulAnalyser::ShowTrendList() {
    if (m_workspace.GetTreeProject() == nullptr) return;
    OpenSecondSelectPanel(kTrendList);
    if (!secondListPanel) return;
    MySelectDlg& panel = *secondListPanel;
    panel.options = MySelectDlg::Options{};
    panel.options.title = k2210::analyzer_texts().TrendList;
    panel.options.key6Caption = k2210::menu_texts().Trend;
    panel.options.okCaption = k2210::buttons_texts().Ok;
    panel.options.cancelCaption = k2210::buttons_texts().Cancel;
    panel.options.multiSelect = true;
    panel.SetToggleOnMove(true);
    const std::vector<std::wstring>& trends = m_workspace.GetHistoryList();
    int selected = -1;
    for (std::size_t i = 0; i < trends.size(); ++i) {
        const CString text = trend_row_text(trends[i]);
        if (text.IsEmpty()) continue;
        panel.AddItem(text, static_cast<unsigned>(i));
        if (m_workspace.IsHistoryOpen(trends[i])) selected = panel.GetCount() - 1;
    }
    if (selected >= 0) panel.Select(selected, true);
    else panel.SelectLast();
    RelayoutPanels();
}

void ScreenModulAnalyser::DeleteTrends() {
    if (!SecondListShows(kTrendList) || secondListPanel->GetCount() == 0) return;
    std::vector<unsigned> ids;
    int first = 0;
    secondListPanel->GetCheckedIds(ids, first);
    CString question;
    question.Format(k2210::messages_texts().DeleteItems.GetString(), static_cast<int>(ids.size()));
    CMsgDlg box(CString(), msg_flags::kYes | msg_flags::kNo, 0, question);
    if (box.RunModal() != static_cast<int>(msg_flags::kYes)) return;
    const int position = secondListPanel->GetSelectedIndex();
    for (unsigned id : ids) {
        const std::wstring name = m_workspace.GetHistoryName(id);
        if (m_workspace.IsHistoryOpen(name)) {
            bool stop = false;
            ShowGraphs(stop);
        }
        k2210::AnalyzerWorkspace::ErrorList errors;
        if (!m_workspace.DeleteHistory(name, errors)) {
            message_box_lines(k2210::messages_texts().Error, errors);
            break;
        }
    }
    CloseSecondPanel(false);
    m_workspace.ListHistory();
    ShowTrendList();
    if (secondListPanel) secondListPanel->SelectClamped(position);
}

void ScreenModulAnalyser::ExportTrendsToDisk() {
    if (!SecondListShows(kTrendList) || secondListPanel->GetCount() == 0 || !k2210::flash_copy_enabled()) return;
    if (!k2210::ensure_data_disk_folder(m_diskFolder)) return;
    std::vector<unsigned> ids;
    int first = 0;
    secondListPanel->GetCheckedIds(ids, first);
    const std::wstring tree = m_workspace.GetTreeName();
    const std::wstring local = m_workspace.GetTreeProject() ? m_workspace.GetTreeProject()->ProjectFolder() : L"";
    for (unsigned id : ids) {
        const std::wstring name = m_workspace.GetHistoryName(id);
        if (!k2210::export_to_data_disk(k2210::join_path(m_diskFolder, tree), local, {name})) break;
        secondListPanel->UncheckById(id);
    }
}

// ------------------------------------------------------------ records

void ScreenModulAnalyser::ShowRecordList(std::int32_t controlId) {
    const std::wstring folder = RecordsFolder();
    std::vector<k2210::FindData> entries;
    if (!folder.empty()) k2210::list_dir_cleanup(entries, folder, L"*");
    const auto is_folder = [](const k2210::FindData& f) { return k2210::find_data_is_dir(f); };
    if (entries.size() == 1) {
        if (is_folder(entries.front())) ExportRecords(controlId == kDiskRecordList, {entries.front().cFileName});
        return;
    }
    OpenSecondSelectPanel(controlId);
    if (!secondListPanel) return;
    MySelectDlg& panel = *secondListPanel;
    panel.options = MySelectDlg::Options{};
    panel.options.title = k2210::analyzer_texts().RecordList;
    panel.options.okCaption = k2210::buttons_texts().Ok;
    panel.options.cancelCaption = k2210::buttons_texts().Cancel;
    panel.options.multiSelect = true;
    panel.SetToggleOnMove(true);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (is_folder(entries[i])) panel.AddItem(CString(entries[i].cFileName.c_str()), static_cast<unsigned>(i));
    panel.SelectLast();
    RelayoutPanels();
}

void ScreenModulAnalyser::ExportRecordsFromList(bool toDisk) {
    if (!secondListPanel) return;
    std::vector<std::wstring> names;
    int first = 0;
    secondListPanel->GetCheckedTexts(names, first);
    ExportRecords(toDisk, names);
}

void ScreenModulAnalyser::ExportRecords(bool toDisk, const std::vector<std::wstring>& names) {
    if (names.empty()) return;
    const std::wstring source = RecordsFolder();
    if (source.empty()) return;
    std::wstring target;
    if (toDisk) {
        if (!k2210::flash_copy_enabled()) return;
        const std::wstring disk = k2210::wait_for_data_disk();
        if (disk.empty()) return;
        target = k2210::join_path(disk, L"QM7recorder");
        std::error_code ec;
        fs::create_directories(fs::path(host::native_path(target)), ec);
        if (ec) {
            message_box(CString(), k2210::ret_text(14));
            return;
        }
    } else {
        target = app_paths().recorder_projects_dir;
    }
    // Each copy's name is one folder name, whatever the title holds.
    CString base = m_workspace.GetActualTitle();
    base.Replace(L'/', L'_');
    base.Replace(L'\\', L'_');
    const k2210::DataBuffer* active = m_graphWnd ? m_graphWnd->GetActiveBuffer() : nullptr;
    if (instrument().boards.size() > 1 && active != nullptr && active->GetDefinition().type == 25) {
        const std::vector<std::uint8_t> channels = active->GetDefinition().GetAcChannels();
        const int board = channels.empty() ? 0 : channels.front() / BoardEntry::kInputs;
        CString letter;
        letter.Format(L"_%c", static_cast<wchar_t>(L'A' + board));
        base += letter;
    }
    std::vector<std::pair<std::wstring, std::wstring>> copies;
    for (const std::wstring& name : names) copies.push_back({name, std::wstring(base.GetString()) + L"_" + name});
    if (copies.size() == 1) {
        static const CString refused(L"./\\|?*<>:\"");
        CString proposed(copies.front().second.c_str());
        for (;;) {
            CTextEditDlg entry(k2210::messages_texts().EnterName, proposed, 49, &refused, CTextEditDlg::kText);
            if (entry.RunModal() != 1) return;
            proposed = entry.GetText();
            // A keyboard types what the entry's keys leave out: such a name would be a path.
            if (!k2210::is_valid_path_name(proposed.GetString())) {
                message_box(CString(), k2210::ret_text(k2210::InvalidName));
                continue;
            }
            if (!exists_path(k2210::join_path(target, proposed.GetString()))) break;
            message_box(CString(), k2210::ret_text(9));
        }
        copies.front().second = proposed.GetString();
    }
    const CString title = toDisk ? k2210::menu_meas_texts().ExportToQM7_DISC : k2210::menu_meas_texts().ExportToRecords;
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    for (const auto& [from, to] : copies) pairs.emplace_back(k2210::join_path(source, from), k2210::join_path(target, to));
    LongProcessProgress progress;
    k2210::CopierEx copier(std::move(pairs), toDisk, &progress);
    run_long_process_dialog(title, copier, progress);
}


void ScreenModulAnalyser::ClearSet() {
    if (!m_graphWnd || IsMeasuring() || m_workspace.GetActualSet() == nullptr) return;
    const CString title = m_workspace.GetActualTitle();
    if (title.IsEmpty()) return;
    const auto& m = k2210::messages_texts();
    CString question;
    question.Format(L"%s %s?", m.Clear.GetString(), title.GetString());
    if (question_box(question, CString()) != msg_flags::kYes) return;
    if (InTrendView()) {
        bool stop = false;
        ShowGraphs(stop);
    }
    k2210::AnalyzerWorkspace::ErrorList errors;
    {
        NotifyWndScope busy(m.Clearing);
        // Run-up and continuously measured points keep their reference values.
        m_workspace.ClearSetData(!m_isRunup && !IsContinuousPoint(), errors);
    }
    if (m_graphWnd) m_graphWnd->RefreshAll(false);
    if (!errors.empty()) message_box_lines(m.CannotClearItem, errors);
}
