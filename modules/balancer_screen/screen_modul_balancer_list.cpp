// The balancer screen's project list: listing "QM7balancer" (the leftovers
// of failed saves and conversions removed on the way), opening a project
// with the conversion of an old file, and new, copy, rename, delete, clear
// and export with their questions, name dialogs and data-disk steps.
#include <string>
#include <vector>

#include "core/files/filesystem.h"
#include "core/files/long_process.h"
#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "core/records/balancer_converter.h"
#include "core/ret.h"
#include "gui/framework/gui_long_process_dlg.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/selection_panel.h"
#include "gui/framework/text_entry_dialog.h"
#include "modules/screens/project_list_panel.h"
#include "modules/balancer_screen/screen_modul_balancer.h"
#include "modules/screens/screen_profiles.h"
#include "platform/base/logger.h"
#include "platform/base/text_fragments.h"
#include "platform/files/data_disk.h"
#include "platform/format/date_format.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "project/balancer/project_balancer.h"
#include "project/base/project_base.h"
#include "services/datadisk/data_disk_exchange.h"
#include "services/ui/user_dialogs.h"

namespace {

constexpr const wchar_t* kDiskFolder = L"QM7balancer";
constexpr int kProjectNameLength = 100;

// The name dialog until a valid name is confirmed (true) or left (false).
bool ask_name(CString& name) {
    for (;;) {
        CTextEditDlg dlg(k2210::messages_texts().EnterNewName, name, kProjectNameLength, &project_name_refused(),
                         CTextEditDlg::kText);
        if (dlg.RunModal() != 1) return false;
        name = dlg.GetText();
        if (k2210::is_valid_path_name(name.str()) && name.GetLength() <= kProjectNameLength) return true;
        message_box(k2210::messages_texts().InvalidName, CString());
    }
}

void show_code(k2210::Ret code) { message_box(k2210::ret_text(code), CString()); }

// The name dialog until `make` succeeds with a valid entered name (true) or the dialog is
// left (false); a failing `make` shows its code's text and the dialog opens again.
template <class Make>
bool ask_name_until(CString& name, Make make) {
    while (ask_name(name)) {
        const k2210::Ret r = make(name);
        if (r == k2210::NoError) return true;
        show_code(r);
    }
    return false;
}

}  // namespace

std::vector<std::wstring> ScreenModulBalancer::ChosenProjects(int& first) const {
    std::vector<std::wstring> names;
    first = -1;
    if (!ListShowsProjects()) return names;
    listPanel->GetCheckedTexts(names, first);
    return names;
}

void ScreenModulBalancer::ShowProjectList() {
    Close(false);
    NotifyWndScope busy(k2210::messages_texts().Loading);
    OpenSelectPanel(kProjectList);
    if (!listPanel) return;
    MySelectDlg& panel = *listPanel;
    // Each row shows its file's time itself: as the panel's status text the time would take
    // the title's place on a large display.
    set_project_list_options(panel, k2210::menu_project_texts().ProjectList, k2210::menu_texts().Project);

    // Only the leftovers of an interrupted save or conversion go: a failed conversion's
    // temporary file ends in ".err". A subfolder or any other file is no project's and
    // is left alone (it is not listed either).
    std::vector<k2210::FindData> found;
    k2210::list_dir(found, m_dataDir, L"*");
    std::vector<CString> names;
    for (const k2210::FindData& f : found) {
        if (k2210::find_data_is_dir(f)) continue;
        const std::wstring& n = f.cFileName;
        if (ends_with_nocase(n, L".err")) {
            k2210::delete_file(nullptr, k2210::join_path(m_dataDir, n));
            continue;
        }
        if (ends_with_nocase(n, L".tmp")) continue;
        names.push_back(CString(n.c_str()));
    }
    sort_cstrings(names);
    panel.SetRedraw(false);
    unsigned id = 0;
    for (const CString& name : names) {
        const FILETIME written = file_mtime_filetime(k2210::join_path(m_dataDir, name.str()));
        const CString when = format_filetime_date(written) + L" " + format_filetime_time(written);
        panel.AddRow(name, CString(), ++id, nullptr, nullptr, 0, CString(), when, 0, true, CString(), CString(),
                     file_time_tag(written));
    }
    panel.SetRedraw(true);
    if (panel.GetCount() > 0) panel.Select(0, true);
    RelayoutPanels();
    RefreshKeys();
    UpdateStatusLine();
}

bool ScreenModulBalancer::OpenProject(const CString& name) {
    std::vector<CString> errors;
    bool oldFormat = false;
    bool opened = false;
    {
        NotifyWndScope busy(k2210::messages_texts().Loading);
        opened = m_run.OpenProject(m_dataDir, name.str(), &oldFormat, &errors);
    }
    if (opened) {
        main_log().Log(0, L"project \"%s\" opened", name.GetString());
        return true;
    }
    const auto& m = k2210::messages_texts();
    if (oldFormat) {
        if (question_box(CString(), m.Convert) == msg_flags::kYes) {
            LongProcessProgress progress;
            k2210::BalancerConverter converter(m_dataDir, name.str(), &progress);
            run_long_process_dialog(m.Converting, converter, progress);
            ShowProjectList();
            if (listPanel) listPanel->SelectByTextIfFound(name);
        }
        return false;
    }
    message_box_lines(m.CannotOpen, errors);
    return false;
}

void ScreenModulBalancer::CloseProjectToList() {
    if (!ProjectOpen()) return;
    const CString name(m_run.Project().name.c_str());
    CloseProject();
    ShowProjectList();
    if (listPanel) listPanel->SelectByTextIfFound(name);
}

void ScreenModulBalancer::NewProject() {
    if (!ListShowsProjects()) return;
    std::wstring proposal;
    make_unique_name(proposal, m_dataDir, k2210::moduls_texts().Balancer.str());
    CString name = proposal.c_str();
    const bool made = ask_name_until(name, [this](const CString& n) {
        const k2210::BalancerSettings setup =
            k2210::setup_with_default_units(settings_records().balancer, instrument_globals().unitsType == 1);
        return k2210::ProjectBalancer::CreateProjectFile(m_dataDir, n.str(), setup);
    });
    if (!made) return;
    ExportProjectToDataDisk(name);
    ShowProjectList();
    if (listPanel) listPanel->SelectByTextIfFound(name);
}

void ScreenModulBalancer::CopyProject() {
    if (!ListShowsProjects() || listPanel->GetCount() == 0 || listPanel->HasCheckedCells()) return;
    const CString source = listPanel->GetSelectedText();
    if (source.IsEmpty()) return;
    std::wstring proposal;
    make_unique_name(proposal, m_dataDir, k2210::make_copy_name(source.str()));
    CString name = proposal.c_str();
    const bool made = ask_name_until(name, [&](const CString& n) {
        return k2210::ProjectBalancer::CopyProjectFile(m_dataDir, n.str(), source.str());
    });
    if (!made) return;
    ExportProjectToDataDisk(name);
    ShowProjectList();
    if (listPanel) listPanel->SelectByTextIfFound(name);
}

void ScreenModulBalancer::RenameProject() {
    if (!ListShowsProjects() || listPanel->GetCount() == 0 || listPanel->HasCheckedCells()) return;
    const CString old = listPanel->GetSelectedText();
    if (old.IsEmpty()) return;
    CString name = old;
    while (ask_name(name)) {
        if (name == old) continue;
        const k2210::Ret r = k2210::rename_project(m_dataDir, name.str(), old.str());
        if (r != k2210::NoError) {
            show_code(r);
            continue;
        }
        if (k2210::rename_on_data_disk(kDiskFolder, old.str(), name.str())) {
            ShowProjectList();
            if (listPanel) listPanel->SelectByTextIfFound(name);
            return;
        }
        // The disk copy keeps its name: the local one goes back to match it.
        (void)k2210::rename_project(m_dataDir, old.str(), name.str());
    }
}

void ScreenModulBalancer::DeleteProjects() {
    int first = -1;
    std::vector<std::wstring> names = ChosenProjects(first);
    if (names.empty()) return;
    const auto& m = k2210::messages_texts();
    if (!ask_for_items(m.Delete, m.DeleteItems, names)) return;
    const int position = listPanel->GetSelectedIndex();
    std::wstring diskFolder;
    if (k2210::flash_copy_enabled()) {
        const std::wstring root = k2210::data_disk_path();
        if (!root.empty() && k2210::is_directory(k2210::join_path(root, kDiskFolder)))
            diskFolder = k2210::join_path(root, kDiskFolder);
    }
    LongProcessProgress progress;
    k2210::Deleter deleter(&m_dataDir, diskFolder.empty() ? nullptr : &diskFolder, &names, &progress);
    run_long_process_dialog(m.Deleting, deleter, progress);
    ShowProjectList();
    if (listPanel) listPanel->SelectClamped(position);
}

void ScreenModulBalancer::ClearProjects() {
    int first = -1;
    std::vector<std::wstring> names = ChosenProjects(first);
    if (names.empty()) return;
    const auto& m = k2210::messages_texts();
    if (!ask_for_items(m.Clear, m.ClearItems, names)) return;
    clear_each(names,
               [this](const std::wstring& name) { return k2210::ProjectBalancer::ClearProjectFile(m_dataDir, name); });
    ShowProjectList();
    if (listPanel) listPanel->SelectClamped(first);
}

void ScreenModulBalancer::ExportCheckedProjects() {
    if (!ListShowsProjects() || listPanel->GetCount() == 0 || !k2210::flash_copy_enabled()) return;
    int first = -1;
    const std::vector<std::wstring> names = ChosenProjects(first);
    if (!names.empty()) k2210::export_to_data_disk(kDiskFolder, m_dataDir, names);
}

void ScreenModulBalancer::ExportProjectToDataDisk(const CString& name) {
    if (!k2210::flash_copy_enabled()) return;
    k2210::export_to_data_disk(kDiskFolder, m_dataDir, {name.str()});
}

bool ScreenModulBalancer::AnyProjectHasData() const {
    int first = -1;
    for (const std::wstring& name : ChosenProjects(first))
        if (k2210::ProjectBalancer::ProjectFileHasData(m_dataDir, name)) return true;
    return false;
}
