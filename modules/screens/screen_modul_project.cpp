#include "modules/screens/screen_modul_project.h"

#include <algorithm>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/ret.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/selection_panel.h"
#include "modules/screens/screen_profiles.h"
#include "platform/base/logger.h"
#include "platform/base/product_identity.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/instrument_globals.h"
#include "services/datadisk/data_disk_exchange.h"
#include "services/projects/project_manager.h"
#include "services/ui/user_dialogs.h"

namespace {

// The list panel as the rows a manager fills.
class ListPanelRows : public ProjectListRows {
public:
    explicit ListPanelRows(MySelectDlg& panel) : panel_(panel) {}
    void AddButtonRow(const CString& name, const CString& value, const std::vector<CString>&) override {
        panel_.AddRow(name, value, 0, nullptr, nullptr, 0, CString(), CString(), 0, true, CString(), CString(),
                      MyListBoxTag{});
    }

private:
    MySelectDlg& panel_;
};

bool yes(int answer) { return answer == msg_buttons::kYes; }

// "Delete Pump?" for one name, "Delete (3 items)?" for several; true on Yes.
bool ask_for_names(const std::vector<std::wstring>& names, const CString& word, const CString& several) {
    CString question;
    if (names.size() == 1) question.Format(L"%s %s?", word.GetString(), names.front().c_str());
    else question.Format(several.GetString(), static_cast<int>(names.size()));
    return yes(user_dialogs().MessageBox(question, msg_buttons::kYes | msg_buttons::kNo));
}

}  // namespace

const CString& ScreenModulProject::RefusedNameCharacters() {
    static const CString refused(L"./\\|?*<>:\"");
    return refused;
}

ScreenModulProject::ScreenModulProject()
    : listCaption(k2210::menu_project_texts().ProjectList), itemWord(k2210::menu_texts().Project) {}

ScreenModulProject::~ScreenModulProject() = default;

// ------------------------------------------------------------ the project list

bool ScreenModulProject::ProjectListShown() const {
    return listPanel != nullptr && listPanel->GetDlgCtrlID() == kProjectList;
}

void ScreenModulProject::FillProjectList() {
    NotifyWndScope busy(k2210::messages_texts().Loading);
    if (!OpenSelectPanel(kProjectList) || !listPanel) return;
    MySelectDlg::Options& o = listPanel->options;
    o.title = listCaption;
    // Right opens the selected project as Enter does.
    o.ok = o.cancel = o.paging = o.find = o.right = true;
    o.properties = false;
    o.multiSelect = true;
    o.okCaption = k2210::buttons_texts().Ok;
    o.cancelCaption = k2210::menu_texts().MainScreen;
    o.key6Caption = itemWord;
    listPanel->SetToggleOnMove(true);
    if (projectManager) {
        ListPanelRows rows(*listPanel);
        projectManager->FillList(rows);
    }
    if (listPanel->GetCount() > 0) listPanel->SelectClamped(0);
    RelayoutPanels();
}

void ScreenModulProject::RelistSelecting(const CString& name, int row) {
    FillProjectList();
    if (!listPanel || listPanel->GetCount() == 0) return;
    if (row >= 0) listPanel->SelectClamped(row);
    else if (!name.IsEmpty()) listPanel->SelectByTextIfFound(name);
}

std::vector<std::wstring> ScreenModulProject::ChosenProjects(int& first) const {
    std::vector<std::wstring> names;
    first = -1;
    if (ProjectListShown()) listPanel->GetCheckedTexts(names, first);
    return names;
}

// ------------------------------------------------------------ opening and closing

bool ScreenModulProject::OpenProject(const CString& name) {
    main_log().Log(0, L"project \"%s\" opening...", name.GetString());
    bool loaded = false;
    {
        NotifyWndScope busy(k2210::messages_texts().Loading);
        loaded = LoadProject(name);
    }
    if (!loaded) {
        main_log().Log(0, L"project not opened");
        return false;
    }
    currentProject = name;
    main_log().Log(0, L"project opened");
    return true;
}

void ScreenModulProject::CloseProject(bool forced) {
    CloseAllPanels();
    if (ProjectOpen()) {
        const CString name = currentProject;
        main_log().Log(0, L"project \"%s\" closing...", name.GetString());
        UnloadProject(forced);
        if (HasChanges() && projectManager) {
            if (instrument_globals().exportQuestion && !forced) AskExport(name);
            else projectManager->MarkExported(name.str());
        }
        main_log().Log(0, L"project closed");
    }
    currentProject.Empty();
}

void ScreenModulProject::CloseAndList() {
    const CString name = currentProject;
    CloseProject(false);
    RelistSelecting(name);
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulProject::AskExport(const CString& name) {
    if (!projectManager) return;
    CString question;
    question.Format(replace_product_word(k2210::messages_texts().LoadToKvrQuestion).GetString(), name.GetString());
    if (!yes(user_dialogs().MessageBox(question, msg_buttons::kYes | msg_buttons::kNo))) {
        projectManager->MarkExported(name.str());
        return;
    }
    if (!projectManager->HasOwnExporter()) {
        projectManager->ExportToDataDisk({name.str()});
        return;
    }
    projectManager->ExportSelected({name.str()});
    projectManager->MarkExported(name.str());
}

// ------------------------------------------------------------ the project menu

bool ScreenModulProject::NameEntry(const CString& proposal, CString& name,
                                   const std::function<std::int32_t(const CString&)>& operation) {
    CString text = proposal;
    for (;;) {
        CString entered = text;
        if (user_dialogs().EditText(k2210::messages_texts().EnterNewName, entered, kMaxNameLength,
                                    RefusedNameCharacters()) != 1)
            return false;
        text = entered;
        // A name the file system would change (a trailing blank, "..") is asked again.
        if (!k2210::is_valid_path_name(entered.str())) {
            user_dialogs().MessageBox(k2210::messages_texts().InvalidName, msg_buttons::kOk);
            continue;
        }
        const std::int32_t code = operation(entered);
        if (code == k2210::NoError) {
            name = entered;
            return true;
        }
        user_dialogs().MessageBox(k2210::ret_text(code), msg_buttons::kOk);
    }
}

void ScreenModulProject::NewProject() {
    if (!ProjectListShown() || !projectManager) return;
    std::wstring proposal;
    make_unique_name(proposal, projectManager->root_folder, NewProjectPrefix().str());
    CString name;
    if (!NameEntry(CString(proposal.c_str()), name, [this](const CString& entered) {
            return static_cast<std::int32_t>(projectManager->Create(entered.str()));
        }))
        return;
    OnProjectCreated(name);
    RelistSelecting(name);
}

void ScreenModulProject::CopyProject() {
    if (!ProjectListShown() || !projectManager || listPanel->GetCount() == 0 || listPanel->HasCheckedCells()) return;
    const CString source = listPanel->GetSelectedText();
    if (source.IsEmpty()) return;
    std::wstring proposal;
    make_unique_name(proposal, projectManager->root_folder, k2210::make_copy_name(source.str()));
    CString name;
    if (!NameEntry(CString(proposal.c_str()), name, [this, &source](const CString& entered) {
            return static_cast<std::int32_t>(projectManager->Copy(source.str(), entered.str()));
        }))
        return;
    projectManager->MarkExported(name.str());
    RelistSelecting(name);
}

void ScreenModulProject::RenameProject() {
    if (!ProjectListShown() || !projectManager || listPanel->GetCount() == 0 || listPanel->HasCheckedCells()) return;
    const CString oldName = listPanel->GetSelectedText();
    if (oldName.IsEmpty()) return;
    CString name;
    if (!NameEntry(oldName, name, [this, &oldName](const CString& entered) {
            return static_cast<std::int32_t>(projectManager->Rename(oldName.str(), entered.str()));
        }))
        return;
    if (k2210::flash_copy_enabled())
        k2210::rename_on_data_disk(projectManager->data_disk_folder, oldName.str(), name.str());
    RelistSelecting(name);
}

void ScreenModulProject::DeleteProjects() {
    if (!projectManager) return;
    int first = -1;
    const std::vector<std::wstring> names = ChosenProjects(first);
    if (names.empty()) return;
    const auto& m = k2210::messages_texts();
    if (!ask_for_names(names, m.Delete, m.DeleteItems)) return;
    k2210::delete_projects(&projectManager->data_disk_folder, projectManager->root_folder, names);
    RelistSelecting(CString(), std::max(first, 0));
}

void ScreenModulProject::ClearProjects() {
    if (!projectManager) return;
    int first = -1;
    const std::vector<std::wstring> names = ChosenProjects(first);
    if (names.empty()) return;
    const auto& m = k2210::messages_texts();
    if (!ask_for_names(names, m.Clear, m.ClearItems)) return;
    {
        NotifyWndScope busy(m.Clearing);
        for (const std::wstring& name : names) {
            const k2210::Ret r = projectManager->Clear(name);
            if (r != k2210::NoError) {
                // The later projects stay as they are.
                user_dialogs().MessageBox(m.CannotClearItem, msg_buttons::kOk, k2210::ret_text(r), CString());
                break;
            }
            projectManager->MarkExported(name);
        }
    }
    RelistSelecting(CString(), std::max(first, 0));
}

// ------------------------------------------------------------ Screen

void ScreenModulProject::Activate() {
    ScreenModul::Activate();
    if (projectManager) {
        if (!k2210::is_directory(projectManager->root_folder)) k2210::create_dir_tree(projectManager->root_folder);
        main_log().Log(0, L"importing from flash...");
        if (k2210::flash_copy_enabled()) projectManager->ImportFromDataDisk();
        main_log().Log(0, L"imported");
    }
    if (GetSafeHwnd()) SetFocus();
    PrepareProjects();
    if (!openArgument.IsEmpty() && OpenProject(openArgument)) {
        OnProjectOpened();
    } else {
        main_log().Log(0, L"creating project list...");
        FillProjectList();
        main_log().Log(0, L"created");
    }
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulProject::Close(bool forced) { CloseProject(forced); }

CString ScreenModulProject::GetCaption() { return currentProject; }

void ScreenModulProject::FillSidePanel1(MyListBox& dialog) {
    if (!ProjectListShown() || !projectManager) return;
    const auto& t = k2210::menu_project_texts();
    const int rows = listPanel->GetCount();
    const bool checked = listPanel->HasCheckedCells();
    int first = -1;
    const std::vector<std::wstring> chosen = ChosenProjects(first);
    const auto any = [&chosen](const std::function<bool(const std::wstring&)>& test) {
        return std::any_of(chosen.begin(), chosen.end(), test);
    };
    ProjectManager& pm = *projectManager;
    // An empty list begins here: without it no project could ever be made on the instrument.
    dialog.AddItem(t.New, kNew, true);
    dialog.AddItem(t.Copy, kCopy, rows > 0 && !checked);
    dialog.AddItem(t.Rename, kRename, rows > 0 && !checked);
    dialog.AddItem(t.Delete, kDelete, rows > 0);
    dialog.AddItem(t.ClearData, kClearData, any([&pm](const std::wstring& n) { return pm.HasData(n); }));
    const bool ownExporter = pm.HasOwnExporter();
    if (ownExporter)
        dialog.AddItem(t.ExportData, kExportData, any([&pm](const std::wstring& n) { return pm.CanExportData(n); }));
    if (pm.SupportsTransfer())
        dialog.AddItem(ownExporter ? t.ExportProject : t.Export, kExportProject,
                       any([&pm](const std::wstring& n) { return pm.CanExport(n); }));
}

void ScreenModulProject::RunSidePanel1Item(std::int32_t, std::int32_t id, const CString*) {
    if (!ProjectListShown() || !projectManager) return;
    int first = -1;
    switch (id) {
        case kNew: NewProject(); break;
        case kCopy: CopyProject(); break;
        case kRename: RenameProject(); break;
        case kDelete: DeleteProjects(); break;
        case kClearData: ClearProjects(); break;
        case kExportData: projectManager->ExportSelected(ChosenProjects(first)); break;
        case kExportProject: projectManager->ExportToDataDisk(ChosenProjects(first)); break;
        default: break;
    }
}

void ScreenModulProject::OnFileSelected(std::int32_t code, std::int32_t controlId, std::int32_t rowId,
                                        std::int32_t rowIndex, const CString* text) {
    if (controlId != kProjectList) {
        ScreenModul::OnFileSelected(code, controlId, rowId, rowIndex, text);
        return;
    }
    if (code == 1 || code == 4) {
        const CString name = text != nullptr && !text->IsEmpty()
                                 ? *text
                                 : (listPanel ? listPanel->GetSelectedText() : CString());
        if (name.IsEmpty()) return;
        if (OpenProject(name)) {
            CloseListPanel(true);
            OnProjectOpened();
        }
    } else if (code == 2) {
        TryClose();
    }
}

bool ScreenModulProject::OnExitKey() {
    if (!ProjectOpen()) return ScreenModul::OnExitKey();
    CloseAndList();
    return true;
}
