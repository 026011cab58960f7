#include "modules/screens/screen_modul_project2.h"

#include <algorithm>
#include <cmath>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/selection_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/ui_theme.h"
#include "gui/framework/ui_helpers.h"
#include "gui/graphs/record_preview_wnd.h"
#include "gui/widgets/smart_display.h"
#include "measure/engine/meas_engine.h"
#include "modules/screens/screen_key_layouts.h"
#include "modules/screens/screen_profiles.h"
#include "platform/base/logger.h"
#include "platform/base/utils_error.h"
#include "platform/files/item_order_file.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "project/workspace/busy_popup.h"
#include "services/datadisk/data_disk_exchange.h"
#include "services/ui/user_dialogs.h"

namespace {

// A project is one folder of the module's folder: a name with a separator, or one that starts
// with a full stop (".."), would reach outside it. Such names come only from outside (a start
// setting, a scripted entry); they fail like any other refused name.
void check_project_name(const CString& name) {
    if (!k2210::is_valid_file_name(name.GetString()))
        throw utils::UtilsError(k2210::messages_texts().InvalidName, L"invalid project name");
}

CString joined(const std::vector<CString>& lines) {
    CString text;
    for (const CString& line : lines) {
        if (!text.IsEmpty()) text += L"\n";
        text += line;
    }
    return text;
}

}  // namespace

// ------------------------------------------------------------ placements

void apply_placements(const std::map<CWnd*, RelativePlacement>& placements, const RECT& client) {
    const double w = client.right - client.left, h = client.bottom - client.top;
    for (const auto& [window, p] : placements) {
        if (window == nullptr || !window->GetSafeHwnd()) continue;
        const CRect r(client.left + static_cast<int>(std::lround(w * p.left / 100.0)),
                      client.top + static_cast<int>(std::lround(h * p.top / 100.0)),
                      client.left + static_cast<int>(std::lround(w * p.right / 100.0)),
                      client.top + static_cast<int>(std::lround(h * p.bottom / 100.0)));
        window->MoveWindow(&r, TRUE);
    }
}

// ------------------------------------------------------------ Project2Wnd

Project2Wnd::Project2Wnd(CWnd* parent, const CString& name) : parent_(parent), name_(name) {}

Project2Wnd::~Project2Wnd() { placements.clear(); }

BOOL Project2Wnd::CreateIn(const RECT& rect, UINT id) {
    return Create(nullptr, L"", WS_CHILD | WS_VISIBLE, rect, parent_, id);
}

ScreenModulProject2* Project2Wnd::GetProjectScreen() const { return dynamic_cast<ScreenModulProject2*>(parent_); }

namespace {

// The text displays among a window's descendants, depth first.
void collect_displays(CWnd& window, std::vector<smart::Display*>& out) {
    DescendantWindowIterator walk(&window);
    for (CWnd* w = walk.Next(); w != nullptr; w = walk.Next())
        if (auto* display = dynamic_cast<smart::Display*>(w)) out.push_back(display);
}

}  // namespace

void Project2Wnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    CRect client;
    GetClientRect(&client);
    apply_placements(placements, client);
    // One common font over the displays: the largest at which every text fits its display in
    // bold, so that the bold and the plain displays share one size.
    std::vector<smart::Display*> displays;
    collect_displays(*this, displays);
    if (displays.empty()) return;
    CClientDC dc(this);
    int size = 29;
    for (smart::Display* d : displays)
        if (d->GetSafeHwnd()) d->ShrinkFontToFit(dc, theme::fontTableBold, size);
    for (smart::Display* d : displays) {
        if (d->style.fixedFont) continue;
        d->style.font = font_from_table(d->style.bold ? theme::fontTableBold : theme::fontTable, size);
        if (d->GetSafeHwnd()) d->Invalidate(FALSE);
    }
}

// ------------------------------------------------------------ ScreenModulProject2

const CString& ScreenModulProject2::RefusedNameCharacters() {
    static const CString refused(L"./\\|?*<>:\"");
    return refused;
}

ScreenModulProject2::ScreenModulProject2() = default;

ScreenModulProject2::~ScreenModulProject2() {
    // The window goes before the module base, and the run that may measure into it first.
    engine.reset();
    MeasEngineGuiUtils::Delete();
    DestroyProjectWindow();
}

std::wstring ScreenModulProject2::ProjectPath() {
    return k2210::join_path(app_paths().data_dir, ProjectFolderName());
}

void ScreenModulProject2::Guarded(const CString& heading, const wchar_t* detail,
                                  const std::function<void()>& operation) {
    try {
        operation();
    } catch (const utils::UtilsErrorUserAbort&) {
        throw;
    } catch (const utils::UtilsError& e) {
        throw utils::UtilsError(heading, detail, e);
    }
}

void ScreenModulProject2::DestroyProjectWindow() {
    if (!projectWnd) return;
    if (projectWnd->GetSafeHwnd()) projectWnd->DestroyWindow();
    projectWnd.reset();
}

void ScreenModulProject2::ShowErrorLines(const CString& title, const std::vector<CString>& lines) {
    user_dialogs().MessageBox(title, msg_buttons::kOk, joined(lines), CString());
}

// ------------------------------------------------------------ the project list

bool ScreenModulProject2::ProjectListShown() const {
    return listPanel != nullptr && listPanel->GetDlgCtrlID() == kProjectList;
}

void ScreenModulProject2::ShowProjectList(const CString& select) {
    Close(false);
    k2210::BusyPopup popup(k2210::messages_texts().Loading, 0, 100);
    OpenSelectPanel(kProjectList);
    if (!listPanel) return;
    const auto& b = k2210::buttons_texts();
    MySelectDlg::Options& o = listPanel->options;
    o.title = k2210::menu_project_texts().ProjectList;
    o.ok = o.cancel = o.paging = o.find = true;
    o.multiSelect = true;
    o.okCaption = b.Ok;
    o.cancelCaption = k2210::menu_texts().MainScreen;
    o.key6Caption = k2210::menu_texts().Project;
    listPanel->SetToggleOnMove(true);
    listPanel->fillBoundsWidth = true;
    std::vector<k2210::FindData> entries;
    k2210::list_valid_subdirs(entries, ProjectPath(), nullptr, L"*");
    std::sort(entries.begin(), entries.end(),
              [](const k2210::FindData& a, const k2210::FindData& c) { return a.cFileName < c.cFileName; });
    for (const k2210::FindData& e : entries) {
        MyListBoxTag tag;
        tag.first = static_cast<std::int32_t>(e.ftLastWriteTime.dwLowDateTime);
        tag.second = static_cast<std::int32_t>(e.ftLastWriteTime.dwHighDateTime);
        listPanel->AddRow(CString(e.cFileName.c_str()), CString(), 0, nullptr, nullptr, 0, CString(), CString(), 0,
                          true, CString(), CString(), tag);
    }
    if (!select.IsEmpty()) listPanel->SelectByTextIfFound(select);
    RelayoutPanels();
}

std::vector<std::wstring> ScreenModulProject2::ChosenNames(int& firstIndex) const {
    std::vector<std::wstring> names;
    firstIndex = -1;
    if (listPanel) listPanel->GetCheckedTexts(names, firstIndex);
    return names;
}

// ------------------------------------------------------------ project operations

bool ScreenModulProject2::NameEntry(const CString& proposal, const CString& heading, const wchar_t* detail,
                                    CString& name, const std::function<bool(const CString&)>& operation) {
    CString text = proposal;
    for (;;) {
        CString entered = text;
        if (user_dialogs().EditText(k2210::messages_texts().EnterNewName, entered, kMaxNameLength,
                                    RefusedNameCharacters()) != 1)
            return false;
        text = entered;
        try {
            bool done = false;
            Guarded(heading, detail, [&] {
                check_project_name(entered);
                done = operation(entered);
            });
            if (!done) return false;
            name = entered;
            return true;
        } catch (const utils::UtilsErrorUserAbort&) {
            return false;
        } catch (const utils::UtilsError& e) {
            e.Show();
        }
    }
}

void ScreenModulProject2::CreateProject() {
    if (!ensure_dir_or_report(CString(ProjectPath().c_str()))) return;
    std::wstring proposal;
    make_unique_name(proposal, ProjectPath(), NewProjectBaseName().GetString());
    CString name;
    if (!NameEntry(CString(proposal.c_str()), k2210::messages_texts().ErrCreatingProject,
                   L"Error while creating project", name, [this](const CString& entered) {
                       CreateProjectFiles(entered);
                       return true;
                   }))
        return;
    ShowProjectList(name);
}

void ScreenModulProject2::CopyProject() {
    if (!listPanel || listPanel->GetCount() == 0 || listPanel->HasCheckedCells()) return;
    const CString source = listPanel->GetSelectedText();
    std::wstring proposal;
    make_unique_name(proposal, ProjectPath(), k2210::make_copy_name(source.GetString()));
    CString name;
    if (!NameEntry(CString(proposal.c_str()), k2210::messages_texts().ErrCopyingProject,
                   L"Error while copying project", name, [this, &source](const CString& entered) {
                       CopyProjectFiles(source, entered);
                       return true;
                   }))
        return;
    ShowProjectList(name);
}

void ScreenModulProject2::RenameProject() {
    if (!listPanel || listPanel->GetCount() == 0 || listPanel->HasCheckedCells()) return;
    const CString oldName = listPanel->GetSelectedText();
    CString name;
    if (!NameEntry(oldName, k2210::messages_texts().ErrRenamingProject, L"Error while renaming project", name,
                   [this, &oldName](const CString& entered) {
                       if (entered == oldName) return false;
                       RenameProjectFiles(oldName, entered);
                       return true;
                   }))
        return;
    ShowProjectList(name);
}

bool ScreenModulProject2::AskForNames(const std::vector<std::wstring>& names, const CString& word,
                                      const CString& several) {
    CString question;
    if (names.size() == 1) question.Format(L"%s %s?", word.GetString(), names.front().c_str());
    else question.Format(several.GetString(), static_cast<int>(names.size()));
    return user_dialogs().MessageBox(question, msg_buttons::kYes | msg_buttons::kNo) == msg_buttons::kYes;
}

void ScreenModulProject2::DeleteProjects() {
    if (!listPanel || listPanel->GetCount() == 0) return;
    int first = -1;
    const std::vector<std::wstring> names = ChosenNames(first);
    if (names.empty()) return;
    const auto& m = k2210::messages_texts();
    if (!AskForNames(names, m.Delete, m.DeleteItems)) return;
    k2210::delete_projects(nullptr, ProjectPath(), names);
    ShowProjectList();
    if (listPanel && listPanel->GetCount() > 0) listPanel->SelectClamped(first);
}

void ScreenModulProject2::ClearProject() {
    if (!listPanel || listPanel->GetCount() == 0) return;
    int first = -1;
    const std::vector<std::wstring> names = ChosenNames(first);
    if (names.empty()) return;
    const auto& m = k2210::messages_texts();
    if (!AskForNames(names, m.Clear, m.ClearItems)) return;
    k2210::BusyPopup popup(m.Clearing, 0, 100);
    for (const std::wstring& name : names) {
        try {
            Guarded(m.ErrClearingProject, L"Error while clearing project",
                    [&] { ClearProjectData(CString(name.c_str())); });
        } catch (const utils::UtilsErrorUserAbort&) {
            break;
        } catch (const utils::UtilsError& e) {
            // Shown; the next project is still cleared.
            e.Show();
        }
    }
    ShowProjectList();
    if (listPanel && listPanel->GetCount() > 0) {
        listPanel->SelectClamped(first);
        listPanel->EnsureSelectionVisible();
    }
}

void ScreenModulProject2::ExportProjects() {
    if (!listPanel || listPanel->GetCount() == 0) return;
    int first = -1;
    const std::vector<std::wstring> names = ChosenNames(first);
    if (names.empty()) return;
    k2210::export_to_data_disk(ProjectFolderName(), ProjectPath(), names);
}

bool ScreenModulProject2::OpenProject(const CString& name) {
    std::unique_ptr<Project2Wnd> made;
    try {
        Guarded(k2210::messages_texts().ErrOpeningProject, L"Error while opening project",
                [&] {
                    check_project_name(name);
                    made = CreateProjectWindow(name);
                });
    } catch (const utils::UtilsError& e) {
        e.Show();
        made.reset();
        DestroyProjectWindow();
        main_log().Log(0, L"error while opening project \"%s\"", name.GetString());
        return false;
    }
    DestroyProjectWindow();
    projectWnd = std::move(made);
    LayoutProjectWindow();
    if (!projectWnd) {
        main_log().Log(0, L"error while opening project \"%s\"", name.GetString());
        return false;
    }
    UpdateStatusLine();
    // The window may ask at once (a new project's settings), and the program may close this
    // screen meanwhile.
    const HWND self = GetSafeHwnd();
    projectWnd->OnProjectOpened();
    main_log().Log(0, L"project \"%s\" opened", name.GetString());
    if (self != nullptr && CWnd::FromHandle(self) != this) return false;
    return true;
}

void ScreenModulProject2::CloseProject(bool keep) {
    DestroyProgressBar();
    StopRefreshTimer();
    MeasEngineGuiUtils::Delete();
    if (engine) {
        engine->Close();
        engine.reset();
    }
    CloseAllPanels();
    LeaveMeasKeys();
    if (projectWnd) {
        DestroyProjectWindow();
        OnProjectWindowClosed(keep);
    }
}

void ScreenModulProject2::CloseProjectAndShowList() {
    if (!projectWnd || projectWnd->IsBusy()) return;
    const CString name = GetCaption();
    CloseProject(false);
    ShowProjectList(name);
}

void ScreenModulProject2::LayoutProjectWindow() {
    if (ShowsRecordPreview()) {
        RecreateGraphWnd(projectWnd.get(), CRect());
        return;
    }
    if (!projectWnd || !projectWnd->GetSafeHwnd()) return;
    RECT work;
    GetWorkRect(work);
    projectWnd->MoveWindow(&work, TRUE);
    projectWnd->Invalidate();
}

void ScreenModulProject2::StartProjectMeasurement() {
    if (IsMeasuring() || !projectWnd) return;
    if (check_battery(true) || !MeasEngineGuiUtils::CheckHardware()) return;
    if (!projectWnd->PrepareMeasurement()) return;
    UpdateStatusLine();
    main_log().Log(0, L"Starting meas");
    const auto& m = k2210::messages_texts();
    engine = MakeEngine();
    std::vector<CString> errors;
    if (!engine || !engine->Open(errors, GetCaption())) {
        ShowErrorLines(m.Error, errors);
        StopMeasurement();
        return;
    }
    ConfigureBoards();
    projectWnd->ConfigureInstrument();
    if (!CheckBoardsReady()) {
        StopMeasurement();
        return;
    }
    std::vector<k2210::DataBuffer*> measurements;
    projectWnd->GetMeasurements(measurements);
    for (k2210::DataBuffer* buffer : measurements) {
        std::vector<CString> addErrors, warnings;
        std::int32_t status = 0;
        const bool added = engine->AddMeas(buffer, &status, addErrors, warnings, nullptr);
        if (added && warnings.empty()) continue;
        const int answer = user_dialogs().MessageBox(added ? m.Warning : m.Error,
                                                     static_cast<int>(msg_flags::kRunMeas | msg_flags::kStopMeas),
                                                     joined(added ? warnings : addErrors), CString());
        if (answer == static_cast<int>(msg_flags::kStopMeas)) {
            StopMeasurement();
            return;
        }
    }
    if (!engine->HasModulProcessors()) {
        user_dialogs().MessageBox(m.NoMeasurableGraph, msg_buttons::kOk);
        StopMeasurement();
        return;
    }
    errors.clear();
    if (!EndRunInitialisation(*engine, errors, GetCaption().GetString(), false)) {
        ShowErrorLines(m.Error, errors);
        StopMeasurement();
        return;
    }
    CheckBoardsBeforeStart(false);
    MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Create(&statusBar, engine->GetModulStatuses(), false, false);
    if (!engine->Start()) {
        user_dialogs().MessageBox(m.Error, msg_buttons::kOk);
        StopMeasurement();
        return;
    }
    if (utils != nullptr) utils->StartRefreshTimer(this, false);
    else StartRefreshTimer();
    RefreshKeys();
    UpdateStatusLine();
}

// ------------------------------------------------------------ ScreenModul

void ScreenModulProject2::ContinueMeasurement() {
    if (!engine) return;
    engine->Stop(0, true);
    // The engine's end is seen by the timer; a stop that ended it at once ends the run now.
    if (!engine->IsRunning()) StopMeasurement();
}

void ScreenModulProject2::StopMeasurement() {
    RefreshRecordPreview();
    StopRefreshTimer();
    if (MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current()) utils->Close();
    MeasEngineGuiUtils::Delete();
    if (engine) {
        engine->Close();
        engine.reset();
    }
    if (projectWnd) projectWnd->OnMeasurementStopped();
    RefreshKeys();
    UpdateStatusLine();
    main_log().Log(0, L"Meas stopped");
}

void ScreenModulProject2::OnTimer(UINT_PTR) {
    if (projectWnd) projectWnd->OnRefreshTimer();
    RefreshRecordPreview();
    if (MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current()) {
        utils->Update();
        if (utils->stop_requested() && engine && engine->IsRunning()) engine->Stop(0, true);
    }
    if (engine && !engine->IsRunning()) {
        KillTimer(kRefreshTimer);
        StopMeasurement();
    }
}

void ScreenModulProject2::OnSize(UINT type, int cx, int cy) {
    ScreenModul::OnSize(type, cx, cy);
    if (projectWnd) LayoutProjectWindow();
}

void ScreenModulProject2::OnDestroy() {
    engine.reset();
    MeasEngineGuiUtils::Delete();
    DestroyProjectWindow();
    ScreenModul::OnDestroy();
}

// ------------------------------------------------------------ Screen

void ScreenModulProject2::Activate() {
    ScreenModul::Activate();
    if (k2210::flash_copy_enabled()) {
        main_log().Log(0, L"importing from flash...");
        k2210::import_projects_from_data_disk(ProjectFolderName(), ProjectPath());
        main_log().Log(0, L"imported");
    }
    if (openArgument.IsEmpty() || !OpenProject(openArgument)) {
        ShowProjectList();
        if (!listPanel && GetSafeHwnd()) SetFocus();
    }
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulProject2::Close(bool keep) {
    CloseProject(keep);
    DestroyGraphWnd();
}

CString ScreenModulProject2::GetCaption() { return projectWnd ? projectWnd->GetName() : CString(); }

CWnd* ScreenModulProject2::GetGraphWnd() {
    if (ShowsRecordPreview()) return recordPreview.get();
    return projectWnd ? projectWnd->GetGraphWnd() : nullptr;
}

void ScreenModulProject2::FillSoftButtons() {
    if (FillKeysForMeasPopup()) return;
    SoftButtonBar& bar = screen_bar();
    SoftKeyImages& img = soft_key_images();
    const auto& menu = k2210::menu_texts();
    const auto& b = k2210::buttons_texts();
    const bool measuring = IsMeasuring();
    if (measuring) {
        for (int i = 5; i <= 9; ++i) bar.SetButtonState(i, false);
    } else {
        if (listPanel) bar.SetButtonText(5, nullptr, listPanel->options.key6Caption, true);
        else if (projectWnd) bar.SetButtonText(5, nullptr, projectWnd->GetMenuKeyCaption(), true);
        else bar.SetButton(5, nullptr, &empty_text(), false);
        bar.SetButton(6, nullptr, &menu.Sensors, true);
        if (projectWnd) bar.SetButtonText(7, nullptr, projectWnd->GetThirdKeyCaption(), true);
        else bar.SetButton(7, nullptr, &empty_text(), false);
        bar.SetButton(8, nullptr, &menu.Global, true);
        bar.SetButton(9, nullptr, projectWnd ? &menu.CloseProject : &menu.MainScreen, true);
    }
    // An open panel's keys are the screen base's.
    if (sideDialog || listPanel || secondListPanel || !projectWnd) return;
    for (MyStaticDisplay& hint : arrow_hints())
        if (hint.GetSafeHwnd()) hint.ShowWindow(SW_HIDE);
    projectWnd->FillSoftButtons();
    bar.SetButton(12, &img.start, &b.Start, !measuring && projectWnd->CanStartMeasurement());
    bar.SetButton(2, &img.stop, measuring ? &b.Stop : &b.Close, true);
    if (!ShowsRecordPreview()) return;
    bar.SetButton(4, nullptr, &k2210::signal_source_texts().Record, recordPreview != nullptr);
    // An active strip takes the arrow buttons and their hints over.
    if (recordPreview && recordPreview->IsActive()) recordPreview->UpdateSoftButtons();
}

void ScreenModulProject2::FillProjectKeys() {
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    const bool idle = !IsMeasuring();
    if (!listPanel && !secondListPanel)
        keys.SetKeyText(6, projectWnd ? projectWnd->GetMenuKeyCaption() : ProjectKeyCaption(), idle, nullptr,
                        &ftOpenSidePanel[0]);
    keys.SetKeyText(7, GetShortcutCaption(7), IsShortcutAvailable(7) && idle, nullptr, &ftShortcut[7]);
    if (projectWnd) keys.SetKeyText(8, projectWnd->GetThirdKeyCaption(), idle, nullptr, &ftOpenSidePanel[2]);
    else keys.DisableKey(8);
    keys.SetKey(9, &k2210::menu_globals_texts().MENU, idle, nullptr, &ftOpenSidePanel[3]);
}

void ScreenModulProject2::FillKeyPanel() {
    if (FillKeysForMeasPopup()) return;
    if (!projectWnd) keyPage = 0;
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    if (sideDialog) {
        FillKeyPanelForSideDialog();
        FillProjectKeys();
        return;
    }
    if (listPanel || secondListPanel) {
        FillKeyPanelForList(false);
        FillProjectKeys();
        return;
    }
    if (keyPage == 1 && recordPreview) {
        keys.SetKey(10, nullptr, true, nullptr, &ftBackKey);
        keys.SetKey(15, nullptr, true, nullptr, &ftOkKey);
        fill_preview_keys(*this, recordPreview.get());
        return;
    }
    if (!projectWnd) {
        keys.ClearAll();
        keys.SetKey(10, nullptr, true, nullptr, &ftBackKey);
        return;
    }
    projectWnd->FillKeyPanel();
    if (keyPage != 0) return;
    const auto& b = k2210::buttons_texts();
    const bool measuring = IsMeasuring();
    if (projectWnd->OwnsFirstPanelKey() && !measuring) {
        // The window's own key 0 stays.
    } else if (GetGraphWnd() != nullptr && recordPreview) keys.SetKey(0, &k2210::menu_texts().Record, true, nullptr, &ftSelectKeyPage[1]);
    else if (measuring) keys.SetKey(0, &b.Stop, true, nullptr, &ftBackKey);
    else if (projectWnd->CanStartMeasurement() && !QueryState3()) keys.SetKey(0, &b.Start, true, nullptr, &ftOkKey);
    else keys.DisableKey(0);
    keys.SetKeyText(7, GetShortcutCaption(7), IsShortcutAvailable(7) && !measuring, nullptr, &ftShortcut[7]);
    keys.SetKey(9, &k2210::menu_globals_texts().MENU, !measuring, nullptr, &ftOpenSidePanel[3]);
    keys.SetKey(10, nullptr, true, nullptr, &ftBackKey);
    keys.SetKey(15, nullptr, true, nullptr, &ftOkKey);
}

void ScreenModulProject2::UpdateStatusLine() {
    if (!statusBar.GetSafeHwnd()) return;
    const int used = UpdateStatusText();
    const CString left = projectWnd ? projectWnd->GetProjectName() : CString();
    const CString right = projectWnd ? projectWnd->GetStatusText() : CString();
    if (used != 0) statusBar.SetItemText(left, 0, CMyStatusBar::kLeft);
    statusBar.SetLastRight(right);
}

void ScreenModulProject2::FillSidePanel1(MyListBox& dialog) {
    if (projectWnd) {
        projectWnd->FillMenu(dialog);
        return;
    }
    if (!ProjectListShown()) return;
    const auto& t = k2210::menu_project_texts();
    const int rows = listPanel->GetCount();
    const bool marked = listPanel->HasCheckedCells();
    int first = -1;
    bool data = false;
    for (const std::wstring& name : ChosenNames(first))
        if (HasProjectData(CString(name.c_str()))) {
            data = true;
            break;
        }
    dialog.AddItem(t.New, kNew, true);
    dialog.AddItem(t.Copy, kCopy, rows > 0 && !marked);
    dialog.AddItem(t.Rename, kRename, rows > 0 && !marked);
    dialog.AddItem(t.Delete, kDelete, rows > 0);
    dialog.AddItem(t.ClearData, kClearData, rows > 0 && data);
    dialog.AddItem(t.Export, kExport, rows > 0);
}

void ScreenModulProject2::FillSidePanel3(MyListBox& dialog) {
    if (projectWnd) projectWnd->FillThirdPanel(dialog);
}

bool ScreenModulProject2::OpenSidePanel1() {
    if (projectWnd && projectWnd->OpenMenuPanel()) return true;
    return ScreenModul::OpenSidePanel1();
}

bool ScreenModulProject2::OpenSidePanel3() {
    if (projectWnd && projectWnd->OpenThirdPanel()) return true;
    return ScreenModul::OpenSidePanel3();
}

bool ScreenModulProject2::OnExitKey() {
    if (!projectWnd) return ScreenModul::OnExitKey();
    CloseProjectAndShowList();
    return true;
}

bool ScreenModulProject2::OnOkKey() {
    if (CloseMeasPopup()) return true;
    if (projectWnd && !IsMeasuring()) StartProjectMeasurement();
    return false;
}

bool ScreenModulProject2::OnBackKey() {
    if (IsMeasuring()) ContinueMeasurement();
    else if (!(projectWnd && projectWnd->OnBackKey())) CloseProjectAndShowList();
    return true;
}

bool ScreenModulProject2::OnTabKey() { return projectWnd && projectWnd->OnTabKey(); }
bool ScreenModulProject2::OnF2Key() { return projectWnd && projectWnd->OnF2Key(); }
bool ScreenModulProject2::OnF10Key() { return projectWnd && projectWnd->OnF10Key(); }

bool ScreenModulProject2::OnF3Key() {
    if (recordPreview) recordPreview->SetActive(!recordPreview->IsActive(), !recordPreview->IsActive());
    return projectWnd ? projectWnd->OnF3Key() : true;
}

bool ScreenModulProject2::OnArrowKey(std::int32_t vk) {
    if (ScreenModul::OnArrowKey(vk)) return true;
    if (recordPreview && recordPreview->IsActive()) {
        // The strip steps through the recording's channels (its records) and scrolls in time.
        using C = LayerWndRecPreview;
        C::Command command = C::kScrollBack;
        switch (vk) {
            case VK_DOWN: command = C::kNextChannel; break;
            case VK_UP: command = C::kPreviousChannel; break;
            case VK_RIGHT: command = C::kScrollForward; break;
            default: command = C::kScrollBack; break;
        }
        for (std::int32_t i = 0; i < std::max<std::int32_t>(previewStep, 1); ++i)
            if (Ftion* f = recordPreview->GetCommand(command)) f->Call();
        return true;
    }
    return projectWnd && projectWnd->OnArrowKey(vk);
}

void ScreenModulProject2::RunSidePanel1Item(std::int32_t, std::int32_t id, const CString*) {
    if (projectWnd) {
        projectWnd->OnMenuItem(id);
        return;
    }
    if (!ProjectListShown()) return;
    switch (id) {
        case kNew: CreateProject(); break;
        case kCopy: CopyProject(); break;
        case kRename: RenameProject(); break;
        case kDelete: DeleteProjects(); break;
        case kClearData: ClearProject(); break;
        case kExport: ExportProjects(); break;
        default: break;
    }
}

void ScreenModulProject2::RunSidePanel3Item(std::int32_t, std::int32_t id, const CString*) {
    if (projectWnd) projectWnd->OnThirdPanelItem(id);
}

void ScreenModulProject2::OnFileSelected(std::int32_t code, std::int32_t controlId, std::int32_t rowId,
                                         std::int32_t rowIndex, const CString* text) {
    if (controlId != kProjectList) {
        ScreenModul::OnFileSelected(code, controlId, rowId, rowIndex, text);
        return;
    }
    if (code == 1 || code == 4) {
        if (text == nullptr || text->IsEmpty()) return;
        const CString name = *text;
        CloseProject(false);
        const HWND self = GetSafeHwnd();
        const bool opened = OpenProject(name);
        if (self != nullptr && CWnd::FromHandle(self) != this) return;  // the screen went meanwhile
        if (opened) CloseListPanel(true);
        else ShowProjectList(name);
    } else if (code == 2) {
        TryClose();
    }
}

void ScreenModulProject2::OnSensorSettingsChanged() {
    if (recordPreview) LayoutProjectWindow();
    if (projectWnd) projectWnd->OnInputsChanged();
}

void ScreenModulProject2::OnGlobalSettingsChanged() {
    if (projectWnd) projectWnd->OnSettingsChanged();
}

void ScreenModulProject2::OnGraphPropertiesChanged() { OnGlobalSettingsChanged(); }

void ScreenModulProject2::OnSignalSourceChanged() {
    LayoutProjectWindow();
    if (projectWnd) projectWnd->OnInputsChanged();
}
