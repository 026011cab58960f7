// The analyser screen's editing of projects (project list) and tree items
// (tree level): new, copy, clear, clear checks and delete, with their
// questions, name dialogs and messages.
#include <memory>
#include <string>
#include <vector>

#include "core/files/filesystem.h"
#include "core/files/long_process.h"
#include "core/files/paths.h"
#include "core/ret.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/selection_panel.h"
#include "gui/framework/text_entry_dialog.h"
#include "host/codepage.h"
#include "modules/analyser_screen/screen_modul_analyser.h"
#include "modules/screens/screen_profiles.h"
#include "platform/files/data_disk.h"
#include "platform/format/module_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"
#include "project/analyser/project_analyser.h"
#include "services/ui/user_dialogs.h"

using k2210::CellRecord;

namespace {

// The characters no project or item name may hold: they would reach the file system.
const CString kNameRefused = L"./\\|?*<>:\"";
constexpr int kItemNameLength = 49;
constexpr int kProjectNameLength = 100;

// A name dialog that runs until a valid name is confirmed (true) or it is left (false). The
// instrument keys do not offer the refused characters; a name typed otherwise is refused here.
bool ask_name(const CString& title, CString& name, int maxLength) {
    for (;;) {
        CTextEditDlg dlg(title, name, maxLength, &kNameRefused, CTextEditDlg::kText);
        if (dlg.RunModal() != 1) return false;
        name = dlg.GetText();
        if (k2210::is_valid_path_name(name.str()) && name.GetLength() <= maxLength) return true;
        message_box(k2210::messages_texts().InvalidName, CString());
    }
}

// "Clear Line A?" for one name, "Clear (3 items)?" for several; true for Yes.
bool ask_for_items(const CString& verb, const CString& severalFormat, const std::vector<std::wstring>& names) {
    CString question;
    if (names.size() == 1) question.Format(L"%s %s?", verb.GetString(), names.front().c_str());
    else question.Format(severalFormat.GetString(), static_cast<int>(names.size()));
    return question_box(question, CString()) == msg_flags::kYes;
}

void show_result_box(k2210::Ret code) { message_box(k2210::ret_text(code), CString()); }

// "<name> exists" for a name the level already holds.
void show_exists(const CString& name) {
    CString exists;
    exists.Format(k2210::common_texts().Exists.GetString(), name.GetString());
    message_box(exists, CString());
}

// A new project's name, proposed from `base` as a free name in `dataDir`, asked until `make`
// (which gets the name and returns its result) succeeds (true) or the dialog is left (false);
// each failure is shown and the name asked again.
template <class Make>
bool name_new_project(const std::wstring& dataDir, const std::wstring& base, const CString& prompt, int maxLength,
                      CString& name, Make make) {
    std::wstring proposal;
    make_unique_name(proposal, dataDir, base);
    name = proposal.c_str();
    while (ask_name(prompt, name, maxLength)) {
        // The project layer would write into an existing folder: a project there is never replaced.
        const k2210::Ret r =
            k2210::file_exists(k2210::join_path(dataDir, name.str())) ? k2210::ItemExists : make(name);
        if (r == k2210::NoError) return true;
        show_result_box(r);
    }
    return false;
}

// The checked rows' names (or ids) and the first checked row; false when none is checked.
bool checked_rows(const MySelectDlg& list, std::vector<std::wstring>& names, int& first) {
    list.GetCheckedTexts(names, first);
    return !names.empty();
}
bool checked_rows(const MySelectDlg& list, std::vector<unsigned>& ids, int& first) {
    list.GetCheckedIds(ids, first);
    return !ids.empty();
}

// `step` on each id in turn (it fills `errors` and returns false on failure); the first
// failure stops the loop and its errors are shown under `caption`.
template <class Step>
void until_first_failure(const std::vector<unsigned>& ids, const CString& caption, Step step) {
    k2210::AnalyzerWorkspace::ErrorList errors;
    for (unsigned id : ids) {
        if (!step(id, errors)) {
            message_box_lines(caption, errors);
            break;
        }
    }
}

// "<base>NN" with the first two-digit counter from 01 that `taken` refuses.
template <class Taken>
CString first_free(const CString& base, Taken taken) {
    for (int n = 1;; ++n) {
        CString candidate;
        candidate.Format(L"%s%02d", base.GetString(), n);
        if (!taken(candidate)) return candidate;
    }
}

}  // namespace

bool ScreenModulAnalyser::LevelInfo(std::uint8_t kind, CellRecord*& prototype, const CString*& label,
                                    const CString*& prompt) {
    const k2210::MenuTexts& menu = k2210::menu_texts();
    const k2210::MessagesTexts& m = k2210::messages_texts();
    switch (kind) {
        case 0:
            prototype = &m_rootTemplate;
            label = m_isRoute ? &menu.Route : &menu.Level2;
            prompt = m_isRoute ? &m.EnterRouteName : &m.EnterL2Name;
            return true;
        case 1:
            prototype = &m_level1Template;
            label = m_isRoute ? &menu.Machine : &menu.Level1;
            prompt = m_isRoute ? &m.EnterMachineName : &m.EnterL1Name;
            return true;
        case 2:
            // A new point or set takes the channels and sensors in use.
            instrument().CopyBoardConfig(m_level2Template.payload.place);
            prototype = &m_level2Template;
            label = m_isRoute ? &menu.Point : &menu.Set;
            prompt = m_isRoute ? &m.EnterPointName : &m.EnterSetName;
            return true;
        case 3:
            prototype = &m_measTemplate;
            label = &menu.Meas;
            prompt = &m.EnterMeasName;
            return true;
        default: return false;
    }
}

bool ScreenModulAnalyser::AskUniqueItemName(CString& name, const CString& prompt, const CString& initial) {
    name = initial;
    for (;;) {
        if (!ask_name(prompt, name, kItemNameLength)) return false;
        if (!m_workspace.NameExistsInCurrent(name.str())) return true;
        show_exists(name);
    }
}

bool ScreenModulAnalyser::AskMeasName(CString& name, const CString& initial) {
    name = initial;
    const CellRecord* current = m_workspace.GetCurrentItem();
    const bool inSet = m_workspace.GetActualSet() != nullptr;
    const bool inLevel = !inSet && ListShows(kTreeLevel) && current && current->GetKind() == k2210::MeasPlace;
    for (;;) {
        if (!ask_name(k2210::messages_texts().EnterMeasName, name, kItemNameLength)) return false;
        const bool taken = inSet ? m_workspace.CellNameExists(name.str())
                                 : inLevel && m_workspace.NameExistsInCurrent(name.str());
        if (!taken) return true;
        show_exists(name);
    }
}

// ------------------------------------------------------------------ project list

void ScreenModulAnalyser::NewProject(std::uint8_t kind) {
    if (!ListShows(kProjectList)) return;
    CellRecord* prototype = nullptr;
    const CString *label = nullptr, *prompt = nullptr;
    if (!LevelInfo(kind, prototype, label, prompt)) return;
    CString name;
    const auto create = [&](const CString& n) {
        const CellRecord root(*prototype);
        return k2210::create_analyser_project(m_dataDir, n.str(), root);
    };
    if (!name_new_project(m_dataDir, m_newProjectName ? m_newProjectName->str() : std::wstring(), *prompt,
                          kProjectNameLength, name, create))
        return;
    MarkProjectOnDisk(name);
    ShowProjectList();
    if (listPanel) listPanel->SelectByText(name);
}

void ScreenModulAnalyser::CopyProject() {
    if (!ListShows(kProjectList) || listPanel->GetCount() == 0 || listPanel->HasCheckedCells()) return;
    const CString source = listPanel->GetSelectedText();
    if (source.IsEmpty()) return;
    CellRecord root;
    const std::uint8_t kind =
        k2210::read_project_root(m_dataDir, source.str(), root) ? static_cast<std::uint8_t>(root.GetKind()) : 3;
    CellRecord* prototype = nullptr;
    const CString *label = nullptr, *prompt = nullptr;
    if (!LevelInfo(kind, prototype, label, prompt)) return;
    CString name;
    const auto copy = [&](const CString& n) { return k2210::copy_analyser_project(m_dataDir, n.str(), source.str()); };
    if (!name_new_project(m_dataDir, k2210::make_copy_name(source.str()), *prompt, kItemNameLength, name, copy))
        return;
    MarkProjectOnDisk(name);
    ShowProjectList();
    if (listPanel) listPanel->SelectByText(name);
}

void ScreenModulAnalyser::ClearProjects() {
    std::vector<std::wstring> names;
    int first = -1;
    if (!ListShows(kProjectList) || !checked_rows(*listPanel, names, first)) return;
    const k2210::MessagesTexts& m = k2210::messages_texts();
    if (!ask_for_items(m.Clear, m.ClearItems, names)) return;
    {
        NotifyWndScope busy(m.Clearing);
        for (const std::wstring& name : names) {
            const k2210::Ret r = k2210::clear_analyser_project_data(m_dataDir, name);
            if (r != k2210::NoError) message_box_lines(m.CannotClearItem, {k2210::ret_text(r)});
            MarkProjectOnDisk(name.c_str());
        }
    }
    ShowProjectList();
    if (listPanel) listPanel->SelectClamped(first);
}

void ScreenModulAnalyser::ClearProjectChecks() {
    std::vector<std::wstring> names;
    int first = -1;
    if (!ListShows(kProjectList) || !checked_rows(*listPanel, names, first)) return;
    // Every project is tried; the failures are shown together once the loop is done.
    std::vector<CString> errors;
    {
        NotifyWndScope busy(k2210::messages_texts().ClearingChecks);
        for (const std::wstring& name : names) {
            const k2210::Ret r = k2210::clear_project_checks(m_dataDir, name);
            if (r != k2210::NoError) errors.push_back(CString(name.c_str()) + L": " + k2210::ret_text(r));
            MarkProjectOnDisk(name.c_str());
        }
    }
    ShowProjectList();
    if (listPanel) listPanel->SelectClamped(first);
    if (!errors.empty()) message_box_lines(k2210::messages_texts().CannotClearItem, errors);
}

void ScreenModulAnalyser::DeleteProjects() {
    std::vector<std::wstring> names;
    int first = -1;
    if (!ListShows(kProjectList) || !checked_rows(*listPanel, names, first)) return;
    const k2210::MessagesTexts& m = k2210::messages_texts();
    if (!ask_for_items(m.Delete, m.DeleteItems, names)) return;
    const int position = listPanel->GetSelectedIndex();
    const std::wstring diskRoot = k2210::data_disk_path();
    std::wstring diskFolder;
    if (!diskRoot.empty() && !m_diskFolder.empty()) {
        diskFolder = k2210::join_path(diskRoot, m_diskFolder);
        if (!k2210::is_directory(diskFolder)) diskFolder.clear();
    }
    LongProcessProgress progress;
    k2210::Deleter deleter(&m_dataDir, diskFolder.empty() ? nullptr : &diskFolder, &names, &progress);
    user_dialogs().RunLongProcess(m.Deleting, deleter, progress);
    ShowProjectList();
    if (listPanel) listPanel->SelectClamped(position);
}

// ------------------------------------------------------------------ tree level

void ScreenModulAnalyser::NewTreeItem() {
    CellRecord* current = m_workspace.GetCurrentItem();
    if (!ListShows(kTreeLevel) || current == nullptr) return;
    const std::uint8_t kind = static_cast<std::uint8_t>(current->GetKind() + 1);
    CellRecord* prototype = nullptr;
    const CString *label = nullptr, *prompt = nullptr;
    if (!LevelInfo(kind, prototype, label, prompt)) return;
    const CString initial = first_free(*label, [this](const CString& n) { return m_workspace.NameExistsInCurrent(n.str()); });
    CString name;
    if (!AskUniqueItemName(name, *prompt, initial)) return;
    k2210::MeasRecord record;
    if (kind == k2210::Measurement) {
        record = m_measTemplate.payload.measurement;
        if (!EditMeasParams(record, nullptr)) return;
    }
    const unsigned after = listPanel->GetCount() > 0 ? listPanel->GetSelectedId() : 0;
    k2210::AnalyzerWorkspace::ErrorList errors;
    CellRecord* added = m_workspace.AddItem(after, name.str(), &record, errors);
    if (added == nullptr) {
        message_box_lines(k2210::messages_texts().CannotAddItem, errors);
        return;
    }
    const unsigned id = added->id;
    ShowTreeLevel();
    if (listPanel) listPanel->SelectById(id);
}

void ScreenModulAnalyser::CopyTreeItem() {
    if (!ListShows(kTreeLevel) || listPanel->GetCount() == 0 || listPanel->HasCheckedCells()) return;
    const CellRecord* source = m_workspace.GetChild(listPanel->GetSelectedId());
    if (source == nullptr) return;
    CellRecord* prototype = nullptr;
    const CString *label = nullptr, *prompt = nullptr;
    if (!LevelInfo(static_cast<std::uint8_t>(source->GetKind()), prototype, label, prompt)) return;
    const CString base = k2210::make_copy_name(format_codepage_name(source).str()).c_str();
    const CString initial = first_free(base, [this](const CString& n) { return m_workspace.NameExistsInCurrent(n.str()); });
    const std::uint32_t sourceId = source->id;
    CString name;
    if (!AskUniqueItemName(name, *prompt, initial)) return;
    std::unique_ptr<k2210::MeasRecord> record;
    if (source->GetKind() == k2210::Measurement) {
        // A copy carries no stored data.
        record = std::make_unique<k2210::MeasRecord>(source->payload.measurement);
        record->preferredReference.reset();
        record->fallbackReference.reset();
        if (!EditMeasParams(*record, nullptr)) return;
    }
    k2210::AnalyzerWorkspace::ErrorList errors;
    CellRecord* copy = m_workspace.CopyItem(sourceId, name.str(), record.get(), errors);
    if (copy == nullptr) {
        message_box_lines(k2210::messages_texts().CannotCopyItem, errors);
        return;
    }
    const unsigned id = copy->id;
    ShowTreeLevel();
    if (listPanel) listPanel->SelectById(id);
}

void ScreenModulAnalyser::ClearItems() {
    std::vector<unsigned> ids;
    int first = -1;
    if (!ListShows(kTreeLevel) || !checked_rows(*listPanel, ids, first)) return;
    const k2210::MessagesTexts& m = k2210::messages_texts();
    std::vector<std::wstring> names;
    for (unsigned id : ids) {
        const CellRecord* item = m_workspace.GetChild(id);
        names.push_back(item ? format_codepage_name(item).str() : std::wstring());
    }
    if (!ask_for_items(m.Clear, m.ClearItems, names)) return;
    until_first_failure(ids, m.CannotClearItem, [this](unsigned id, k2210::AnalyzerWorkspace::ErrorList& errors) {
        return m_workspace.ClearItem(id, errors);
    });
    ShowTreeLevel();
    if (listPanel) listPanel->SelectClamped(first);
}

void ScreenModulAnalyser::ClearItemChecks() {
    std::vector<unsigned> ids;
    int first = -1;
    if (!ListShows(kTreeLevel) || !checked_rows(*listPanel, ids, first)) return;
    // Every item is tried; the failures are shown together once the loop is done.
    k2210::AnalyzerWorkspace::ErrorList errors;
    for (unsigned id : ids) m_workspace.ClearChecks(id, errors);
    ShowTreeLevel();
    if (listPanel) listPanel->SelectClamped(first);
    if (!errors.empty()) message_box_lines(k2210::messages_texts().CannotClearItem, errors);
}

void ScreenModulAnalyser::DeleteTreeItems() {
    std::vector<unsigned> ids;
    int first = -1;
    if (!ListShows(kTreeLevel) || !checked_rows(*listPanel, ids, first)) return;
    const k2210::MessagesTexts& m = k2210::messages_texts();
    std::vector<unsigned> free;
    for (unsigned id : ids) {
        const CellRecord* item = m_workspace.GetChild(id);
        if (item == nullptr) continue;
        if (m_isRoute && IsDatabaseItem(*item)) continue;
        free.push_back(id);
    }
    CString question;
    if (ids.size() == 1) {
        if (free.empty()) {
            message_box(m.CannotDeleteItem, m.CannotDeleteKvrItems);
            return;
        }
        question.Format(L"%s %s?", m.Delete.GetString(), format_codepage_name(m_workspace.GetChild(ids.front())).GetString());
    } else if (free.empty()) {
        message_box(m.CannotDeleteItems, m.CannotDeleteKvrItems);
        return;
    } else {
        question.Format(m.DeleteItems.GetString(), static_cast<int>(free.size()));
        if (free.size() < ids.size()) question = m.CannotDeleteKvrItems + L"\n" + question;
    }
    if (question_box(question, CString()) != msg_flags::kYes) return;
    const int position = listPanel->GetSelectedIndex();
    until_first_failure(free, m.CannotDeleteItem, [this](unsigned id, k2210::AnalyzerWorkspace::ErrorList& errors) {
        return m_workspace.DeleteItem(id, errors);
    });
    ShowTreeLevel();
    if (listPanel) listPanel->SelectClamped(position);
}
