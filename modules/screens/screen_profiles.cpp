#include "modules/screens/screen_profiles.h"

#include <cstdio>
#include <vector>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/notes/notes_file.h"
#include "core/records/cell_names.h"
#include "core/ret.h"
#include "gui/dialogs/my_dialog_notes.h"
#include "gui/dialogs/my_dialog_notices.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/text_entry_dialog.h"
#include "host/codepage.h"
#include "modules/screens/screen.h"
#include "platform/base/error_texts.h"
#include "platform/base/stream_file_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"

namespace {

constexpr int kProfileNameChars = 49;

CString wide(const std::string& utf8) { return CString(host::from_utf8(utf8).c_str()); }

// A profile file's name up to its first ".".
CString profile_title(const std::wstring& fileName) {
    const std::size_t dot = fileName.find(L'.');
    return CString(fileName.substr(0, dot).c_str());
}

}  // namespace

// ---------------------------------------------------------------------------
// Profiles

void OpenProfilesPanel(Screen& screen) {
    screen.OpenSecondSelectPanel(kProfilesPanel);
    if (!screen.secondListPanel) return;
    const auto& buttons = k2210::buttons_texts();
    MySelectDlg::Options& o = screen.secondListPanel->options;
    o.title = k2210::profiles_texts().SelectProfile;
    o.okCaption = buttons.Ok;
    o.cancelCaption = buttons.Cancel;
    o.secondAction = buttons.Delete;
    FillProfileList(screen);
    screen.RelayoutPanels();
    screen.ShowTopPanel();
}

void FillProfileList(Screen& screen) {
    MySelectDlg* panel = screen.secondListPanel.get();
    if (!panel) return;
    const auto& t = k2210::profiles_texts();
    const std::wstring& current = app_settings().ProfileName();
    panel->RemoveAllCells();
    if (!current.empty()) {
        CString row;
        row.Format(t.SaveSettingsTo, current.c_str());
        panel->AddItem(row, kSaveProfileRow);
    }
    panel->AddItem(t.SaveSettingsAsNew, kSaveProfileAsRow);
    panel->AddItem(t.Factory, kFactoryRow);
    std::vector<k2210::FindData> entries;
    const std::wstring& folder = app_settings().ProfilesFolder();
    if (!folder.empty()) k2210::list_dir(entries, folder, L"*");
    k2210::sort_dir_list(entries);
    for (const k2210::FindData& e : entries) {
        if (e.cFileName == L"." || e.cFileName == L"..") continue;
        if (k2210::is_directory(k2210::join_path(folder, e.cFileName))) continue;
        // Only the profiles themselves: the settings file's backups beside them are no profiles.
        if (!k2210::path_ends_with(e.cFileName, L".cfg")) continue;
        panel->AddItem(profile_title(e.cFileName), kProfileRow);
    }
    if (current.empty() || !panel->SelectByTextAndId(CString(current.c_str()), kProfileRow))
        panel->SelectById(kFactoryRow);
}

std::wstring SaveProfileAs() {
    const auto& t = k2210::profiles_texts();
    AppSettings& settings = app_settings();
    const std::wstring& folder = settings.ProfilesFolder();
    if (folder.empty()) return {};
    if (!k2210::ensure_dir(folder)) {
        message_box(t.ProfileCouldNotBeCreated, t.ProfileDirectoryCouldNotBeCreated);
        return {};
    }
    const CString refused(L"./\\|?*<>:\"");
    for (;;) {
        CTextEditDlg ask(t.EnterProfileName, CString(), kProfileNameChars, &refused, CTextEditDlg::kText);
        if (ask.RunModal() != 1) return {};
        const std::wstring name = ask.GetText().Trim().GetString();
        if (!k2210::is_valid_path_name(name)) {
            message_box(t.ProfileCouldNotBeCreated, k2210::messages_texts().WrongName);
            continue;
        }
        const std::wstring file = settings.ProfileFile(name);
        if (file.empty()) {
            message_box(t.ProfileCouldNotBeCreated, k2210::messages_texts().WrongName);
            continue;
        }
        if (k2210::file_exists(file)) {
            message_box(t.ProfileCouldNotBeCreated, t.ProfileAlreadyExists);
            continue;
        }
        if (!settings.SaveProfileAs(name)) {
            message_box(t.ProfileCouldNotBeCreated, k2210::ret_text(24));
            return {};
        }
        message_box(CString(), t.SettingsSaved);
        return name;
    }
}

bool DeleteProfile(const std::wstring& name) {
    if (!ask_yes_no(CString(name.c_str()))) return false;
    AppSettings& settings = app_settings();
    if (settings.ProfileName() == name) {
        settings.SetProfileName(std::wstring());
        if (Screen* s = current_screen(); s && s->GetSafeHwnd()) s->RedrawWindow();
    }
    const std::wstring file = settings.ProfileFile(name);
    // A profile in use elsewhere or gone already: the panel shows what the folder holds.
    if (!file.empty()) {
        k2210::delete_file(nullptr, file);
        if (k2210::file_exists(file + L".bck")) k2210::delete_file(nullptr, file + L".bck");
    }
    return true;
}

bool Screen::OnSecondListF3Key() {
    if (!secondListPanel || secondListPanel->GetDlgCtrlID() != kProfilesPanel) return false;
    if (secondListPanel->GetSelectedId() != kProfileRow) return true;
    const int index = secondListPanel->GetSelectedIndex();
    const std::wstring name = secondListPanel->GetSelectedText().GetString();
    if (!DeleteProfile(name)) return true;
    if (!secondListPanel) return true;
    FillProfileList(*this);
    RelayoutPanels();
    secondListPanel->SelectClamped(index);
    return true;
}

// ---------------------------------------------------------------------------
// Notes

void EditUserNotes() {
    const std::wstring folder = app_paths().data_template_dir;
    if (!k2210::is_directory(folder) && k2210::create_dir_tree(folder) != k2210::NoError) {
        message_box(k2210::messages_texts().Error, CString(L"Could not create QM7Template directory"));
        return;
    }
    EditTextNotes(k2210::join_path(folder, L"user_notices.txt"), k2210::notes_dlg_texts().UserNotesList);
}

bool EditTextNotes(const std::wstring& path, const CString& title) {
    const auto& m = k2210::messages_texts();
    if (path.empty()) {
        message_box(CString(), m.NoticesNotOpened);
        return false;
    }
    const int codePage = static_cast<int>(GetACP());
    std::wstring text;
    {
        StreamFileText file;
        if (file.OpenRead(path.c_str(), codePage) && !file.ReadAll(text)) text.clear();
    }
    MyDialogNotices dlg(CString(text.c_str()), k2210::menu_project_texts().Notices, title, false);
    if (dlg.RunModal() != 1) return true;
    const CString edited = dlg.GetText();
    if (edited.IsEmpty()) {
        if (k2210::file_exists(path)) k2210::delete_file(nullptr, path);
        return true;
    }
    StreamFileText out;
    if (!out.Create(path.c_str(), codePage) || !out.WriteAll(edited.GetString()) || !out.Commit()) {
        message_box(CString(), m.NoticesNotSaved);
        return false;
    }
    return true;
}

bool EditRecordNotes(const std::wstring& recordFolder, std::uint32_t recordId, const CString& title, bool& changed,
                     std::uint32_t first, std::uint32_t second) {
    const std::wstring notesFolder = k2210::join_path(recordFolder, L"notices");
    return EditNotesFile(recordFolder, notesFolder, k2210::NoticesFileIn(notesFolder, recordId), title, changed, first,
                         second);
}

bool EditNotesFile(const std::wstring& recordFolder, const std::wstring& notesFolder, const std::wstring& notesFile,
                   const CString& title, bool& changed, std::uint32_t first, std::uint32_t second) {
    const auto& m = k2210::messages_texts();
    changed = false;
    k2210::NoteList loaded;
    if (k2210::file_exists(notesFile) || !k2210::is_directory(recordFolder)) {
        k2210::NotesReader reader;
        if (!k2210::load_notes(reader, notesFile, loaded)) {
            loaded.clear();
            CMsgDlg box(m.NoticesNotOpened, msg_flags::kOk | msg_flags::kCancel, 0, wide(reader.GetErrorText()));
            if (box.RunModal() == static_cast<int>(msg_flags::kCancel)) return false;
        }
    }
    FILETIME stamp{};
    stamp.dwLowDateTime = first;
    stamp.dwHighDateTime = second;
    MyDialogNotes dlg(k2210::menu_project_texts().Notices, title, &loaded, stamp);
    if (dlg.RunModal() != 1) return true;
    const k2210::NoteList& edited = dlg.Notes();
    if (edited == loaded) return true;
    if (!edited.empty()) {
        if (!notesFolder.empty() && !k2210::ensure_dir(notesFolder)) {
            show_last_error_box(m.ErrCreatDir);
            return false;
        }
        k2210::NotesWriter writer;
        if (!k2210::save_notes(writer, notesFile, edited)) {
            message_box(m.NoticesNotSaved, wide(writer.GetErrorText()));
            return false;
        }
        changed = true;
        return true;
    }
    if (!k2210::file_exists(notesFile)) {
        changed = true;
        return true;
    }
    if (k2210::delete_file_counted(notesFile, nullptr) != k2210::NoError) {
        show_last_error_box(m.NoticesNotSaved);
        return false;
    }
    changed = true;
    return true;
}

// ---------------------------------------------------------------------------
// Names

void make_unique_name(std::wstring& out, const std::wstring& folder, const std::wstring& prefix) {
    for (unsigned n = 1;; ++n) {
        wchar_t digits[16];
        std::swprintf(digits, 16, L"%02u", n);
        out = prefix + digits;
        if (!k2210::file_exists(k2210::join_path(folder, out))) return;
    }
}
