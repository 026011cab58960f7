// The recorder screen's project list: listing "QM7recorder" (the leftovers
// of failed conversions removed on the way), the project menu with its
// rules, and new, copy, rename, delete, clear, notices, the exports to the
// data disk (folders, WAV and CSV files) and the WAV export settings.
#include <memory>
#include <string>
#include <vector>

#include "core/files/filesystem.h"
#include "core/files/long_process.h"
#include "core/files/paths.h"
#include "core/ret.h"
#include "gui/framework/gui_long_process_dlg.h"
#include "gui/framework/list_box.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/selection_panel.h"
#include "gui/framework/status_bar.h"
#include "gui/framework/text_entry_dialog.h"
#include "modules/exports/encoder_csv.h"
#include "modules/exports/record_encoder_converter.h"
#include "modules/exports/record_wav_converter.h"
#include "modules/exports/wav_export_dlg.h"
#include "modules/screens/project_list_panel.h"
#include "modules/recorder_screen/screen_modul_recorder.h"
#include "modules/screens/screen_profiles.h"
#include "platform/base/text_fragments.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "project/base/project_base.h"
#include "project/recorder/project_recorder.h"
#include "services/datadisk/data_disk_exchange.h"

namespace {

constexpr const wchar_t* kDiskFolder = L"QM7recorder";
constexpr int kNameLength = 100;

void add(MyListBox& menu, const CString& text, std::int32_t id, bool enabled) {
    CString line = text;
    line.Replace(L"\n", L" ");
    menu.AddItem(line, static_cast<unsigned>(id), enabled);
}

// The name entry until `step` succeeds with the entered name (true) or the entry is left
// (false); a failing step shows its code's text and the entry opens again on the entered text.
// The entry's keys leave out the refused characters, a keyboard does not: a name holding one
// (a path of its own) is refused before `step` sees it.
template <class Step>
bool enter_name(CString& name, Step step) {
    for (;;) {
        CTextEditDlg dlg(k2210::messages_texts().EnterNewName, name, kNameLength, &project_name_refused(),
                         CTextEditDlg::kText);
        if (dlg.RunModal() != 1) return false;
        name = dlg.GetText();
        const k2210::Ret r = k2210::is_valid_path_name(name.str()) ? step(name) : k2210::InvalidName;
        if (r == k2210::NoError) return true;
        message_box(k2210::ret_text(r), CString());
    }
}

}  // namespace

std::vector<std::wstring> ScreenModulRecorder::ChosenProjects(int& first) const {
    std::vector<std::wstring> names;
    first = -1;
    if (!ListShowsProjects()) return names;
    listPanel->GetCheckedTexts(names, first);
    return names;
}

bool ScreenModulRecorder::AnyChosenHasData() const {
    int first = -1;
    for (const std::wstring& name : ChosenProjects(first))
        if (k2210::has_recording_data(m_dataDir, name)) return true;
    return false;
}

void ScreenModulRecorder::FillProjectList() {
    NotifyWndScope busy(k2210::messages_texts().Loading);
    OpenSelectPanel(kProjectList);
    if (!listPanel) return;
    MySelectDlg& panel = *listPanel;
    set_project_list_options(panel, k2210::menu_project_texts().ProjectList, k2210::menu_texts().Project);
    panel.options.fileTime = true;

    // Converted when it is opened: an old-format record is listed beside the recordings.
    std::vector<CString> names;
    for (const std::wstring& n : k2210::list_recordings(m_dataDir)) names.push_back(CString(n.c_str()));
    sort_cstrings(names);
    const CString mark = notices_mark();
    panel.SetRedraw(false);
    unsigned id = 0;
    for (const CString& name : names) {
        const std::wstring folder = k2210::join_path(m_dataDir, name.str());
        std::wstring timed = k2210::join_path(folder, k2210::recorder_files::kData);
        if (!k2210::file_exists(timed)) timed = k2210::join_path(folder, k2210::recorder_files::kHeader);
        if (!k2210::file_exists(timed)) timed = folder;
        const FILETIME written = file_mtime_filetime(timed);
        const CString suffix = k2210::has_notices(m_dataDir, name.str()) ? mark : CString();
        panel.AddRow(name, CString(), ++id, nullptr, nullptr, 0, CString(), CString(), 0, true, CString(), suffix,
                     file_time_tag(written));
    }
    panel.SetRedraw(true);
    if (panel.GetCount() > 0) panel.Select(0, true);
    RelayoutPanels();
}

// ------------------------------------------------------------ the project menu

void ScreenModulRecorder::FillSidePanel1(MyListBox& menu) {
    if (!ListShowsProjects()) return;
    const auto& p = k2210::menu_project_texts();
    const auto& r = k2210::recorder_texts();
    const bool rows = listPanel->GetCount() > 0;
    const bool one = rows && !listPanel->HasCheckedCells();
    const bool data = rows && AnyChosenHasData();
    add(menu, p.New, MenuId::kNew, true);
    add(menu, p.Copy, MenuId::kCopy, one);
    add(menu, p.Rename, MenuId::kRename, one);
    add(menu, p.Delete, MenuId::kDelete, rows);
    add(menu, p.ClearData, MenuId::kClearData, data);
    add(menu, p.Notices, MenuId::kNotices, one);
    add(menu, p.Export, MenuId::kExport, rows);
    add(menu, r.ExportToWav, MenuId::kExportToWav, data);
    add(menu, r.ExportToWavSettings, MenuId::kWavSettings, true);
    add(menu, k2210::menu_meas_texts().ExportToCsv, MenuId::kExportToCsv, data);
    if (instrument_globals().enableChangeSpeed) add(menu, r.ChangeSpeed, MenuId::kChangeSpeed, true);
}

void ScreenModulRecorder::RunSidePanel1Item(std::int32_t, std::int32_t id, const CString*) {
    if (!ListShowsProjects()) return;
    switch (id) {
        case MenuId::kNew: NewProject(); break;
        case MenuId::kCopy: CopyProject(); break;
        case MenuId::kRename: RenameProject(); break;
        case MenuId::kDelete: DeleteProjects(); break;
        case MenuId::kClearData: ClearProjects(); break;
        case MenuId::kNotices: EditNotices(); break;
        case MenuId::kExport: ExportProjects(); break;
        case MenuId::kExportToWav: ExportProjectsToWav(); break;
        case MenuId::kWavSettings: EditWavExportSettings(); break;
        case MenuId::kExportToCsv: ExportProjectsToCsv(); break;
        case MenuId::kChangeSpeed: ChangeSpeed(); break;
        default: break;
    }
}

void ScreenModulRecorder::NewProject() {
    std::wstring proposal;
    make_unique_name(proposal, m_dataDir, k2210::moduls_texts().Recorder.str());
    CString name = proposal.c_str();
    if (!enter_name(name, [this](const CString& n) { return k2210::create_recording(m_dataDir, n.str()); })) return;
    FillProjectList();
    if (listPanel) listPanel->SelectByTextIfFound(name);
}

void ScreenModulRecorder::CopyProject() {
    if (!ListShowsProjects() || listPanel->GetCount() == 0 || listPanel->HasCheckedCells()) return;
    const CString source = listPanel->GetSelectedText();
    if (source.IsEmpty()) return;
    std::wstring proposal;
    make_unique_name(proposal, m_dataDir, k2210::make_copy_name(source.str()));
    CString name = proposal.c_str();
    if (!enter_name(name, [&](const CString& n) {
            return k2210::copy_recording_format(m_dataDir, source.str(), n.str());
        }))
        return;
    FillProjectList();
    if (listPanel) listPanel->SelectByTextIfFound(name);
}

void ScreenModulRecorder::RenameProject() {
    if (!ListShowsProjects() || listPanel->GetCount() == 0 || listPanel->HasCheckedCells()) return;
    const CString old = listPanel->GetSelectedText();
    if (old.IsEmpty()) return;
    CString name = old;
    bool unchanged = false;
    if (!enter_name(name, [&](const CString& n) {
            unchanged = n == old;
            return unchanged ? k2210::NoError : k2210::rename_project(m_dataDir, n.str(), old.str());
        }))
        return;
    if (unchanged) return;
    FillProjectList();
    if (listPanel) listPanel->SelectByTextIfFound(name);
}

void ScreenModulRecorder::DeleteProjects() {
    int first = -1;
    std::vector<std::wstring> names = ChosenProjects(first);
    if (names.empty()) return;
    const auto& m = k2210::messages_texts();
    if (!ask_for_items(m.Delete, m.DeleteItems, names)) return;
    LongProcessProgress progress;
    k2210::Deleter deleter(&m_dataDir, nullptr, &names, &progress);
    run_long_process_dialog(m.Deleting, deleter, progress);
    FillProjectList();
    if (listPanel) listPanel->SelectClamped(first);
}

void ScreenModulRecorder::ClearProjects() {
    int first = -1;
    std::vector<std::wstring> names = ChosenProjects(first);
    if (names.empty()) return;
    const auto& m = k2210::messages_texts();
    if (!ask_for_items(m.Clear, m.ClearItems, names)) return;
    clear_each(names, [this](const std::wstring& name) { return k2210::clear_recording(m_dataDir, name); });
    FillProjectList();
    if (listPanel) listPanel->SelectClamped(first);
}

void ScreenModulRecorder::EditNotices() {
    if (!ListShowsProjects() || listPanel->GetCount() == 0 || listPanel->HasCheckedCells()) return;
    const CString name = listPanel->GetSelectedText();
    const int row = listPanel->GetSelectedIndex();
    if (name.IsEmpty()) return;
    EditTextNotes(k2210::notices_path(m_dataDir, name.str()), k2210::menu_project_texts().Notices);
    FillProjectList();
    if (listPanel) listPanel->SelectClamped(row);
}

void ScreenModulRecorder::ExportProjects() {
    int first = -1;
    const std::vector<std::wstring> names = ChosenProjects(first);
    if (!names.empty()) k2210::export_to_data_disk(kDiskFolder, m_dataDir, names);
}

void ScreenModulRecorder::ExportProjectsToWav() {
    int first = -1;
    const std::vector<std::wstring> names = ChosenProjects(first);
    RefreshKeys();
    UpdateStatusLine();
    if (names.empty()) return;
    // Without a disk (the wait cancelled) nothing happens; a folder that cannot be made is
    // reported by the disk layer and nothing is exported.
    const std::wstring target = k2210::data_disk_child_path(L"wav", true);
    if (target.empty()) return;
    LongProcessProgress progress;
    RecordWavConverter converter(m_dataDir, target, names, settings_records().wavExport, instrument_globals().wavEncoding,
                                 &progress);
    run_long_process_dialog(k2210::messages_texts().SavingToKVr, converter, progress);
    if (converter.overload) message_box(k2210::messages_texts().Warning, k2210::recorder_texts().WavOverload);
}

void ScreenModulRecorder::ExportProjectsToCsv() {
    int first = -1;
    const std::vector<std::wstring> names = ChosenProjects(first);
    RefreshKeys();
    UpdateStatusLine();
    if (names.empty()) return;
    auto creator = std::make_shared<Tools::RecordConverterCreator>(std::make_shared<Tools::EcoderCsvCreator>());
    k2210::convert_to_data_disk(m_dataDir, L"csv", names, creator);
}

void ScreenModulRecorder::EditWavExportSettings() {
    show_status_message(k2210::recorder_texts().ExportToWavSettings);
    run_wav_export_dialog();
    // The message goes first: the list's status puts its row's time back there.
    hide_status_message();
    RefreshKeys();
    UpdateStatusLine();
}
