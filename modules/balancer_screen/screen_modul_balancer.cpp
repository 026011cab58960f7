// The balancer screen: construction, activation and closing, the keys and
// menus in each state, the status line, the measurement of a run (start,
// refresh, end), the settings dialogs and the reports and pictures.
#include "modules/balancer_screen/screen_modul_balancer.h"

#include <algorithm>
#include <vector>

#include "core/ret.h"
#include "gui/dialogs/dlg_image.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/list_box.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/selection_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/status_bar.h"
#include "gui/graphs/balance_result_table.h"
#include "gui/graphs/balance_run_plot.h"
#include "gui/graphs/record_preview_wnd.h"
#include "host/ui/dc.h"
#include "measure/engine/meas_engine.h"
#include "modules/balancing/bal_basic_dialog.h"
#include "modules/balancing/bal_report.h"
#include "modules/balancing/bal_rotor_dialog.h"
#include "modules/balancing/bal_units_dialog.h"
#include "modules/balancing/balancing_protocol_csv.h"
#include "platform/base/logger.h"
#include "platform/files/data_disk.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/file_names.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"
#include "services/datadisk/data_disk_exchange.h"

namespace {

CString one_line(const CString& text) {
    CString line = text;
    line.Replace(L"\n", L" ");
    return line;
}

void add(MyListBox& menu, const CString& text, std::int32_t id, bool enabled = true) {
    menu.AddItem(one_line(text), static_cast<unsigned>(id), enabled);
}

// " (Plane 2)" after a per-plane item with two planes, else nothing.
CString plane_suffix(int planes, int plane) {
    if (planes < 2) return CString();
    CString s;
    s.Format(L" (%s %d)", k2210::balancer_texts().Plane.GetString(), plane + 1);
    return s;
}

CString joined(const std::vector<CString>& lines) {
    CString text;
    for (const CString& l : lines) {
        if (!text.IsEmpty()) text += L"\n";
        text += l;
    }
    return text;
}

}  // namespace

ScreenModulBalancer::ScreenModulBalancer() : m_dataDir(app_paths().balancer_projects_dir) {}

ScreenModulBalancer::~ScreenModulBalancer() {
    m_measWnd.reset();
    m_run.CloseProject();
}

// ------------------------------------------------------------ states

int ScreenModulBalancer::Page() const {
    if (!m_measWnd) return -1;
    return m_measWnd->ViewMode() == BalancerMeasWnd::kUnbalanceView ? 1 : 0;
}

bool ScreenModulBalancer::IsTrialRunNow() const {
    return ProjectOpen() && m_run.Project().IsTrialRun(RunIndex());
}

bool ScreenModulBalancer::RunComplete() const {
    return ProjectOpen() && m_run.Project().IsRunComplete(RunIndex());
}

bool ScreenModulBalancer::SlidingBlocks() const {
    return ProjectOpen() && m_run.Project().settings.correctionWeights == 2;
}

bool ScreenModulBalancer::ListShowsProjects() const {
    return listPanel && listPanel->GetDlgCtrlID() == kProjectList;
}

CString ScreenModulBalancer::RunTitle() const {
    const auto& t = k2210::balancer_texts();
    const int r = RunIndex();
    const int planes = m_run.Project().PlaneCount();
    CString title;
    if (r == 0) title = t.InitialRunx;
    else if (r <= planes && planes == 1) title = t.TrialRunx;
    else if (r <= planes) title.Format(L"%s %d", t.TrialRunx.GetString(), r);
    else title.Format(L"%s %d", t.CorrectionRunx.GetString(), r - planes);
    return title;
}

// ------------------------------------------------------------ Screen

void ScreenModulBalancer::Activate() {
    ScreenModul::Activate();
    if (k2210::flash_copy_enabled()) {
        main_log().Log(0, L"importing from flash...");
        k2210::import_files_from_data_disk(L"QM7balancer", m_dataDir);
        main_log().Log(0, L"imported");
    }
    m_activated = true;
    // The panels are placed over the screen's rectangle: they follow in AfterCreate.
}

void ScreenModulBalancer::AfterCreate() {
    if (!m_activated) return;
    m_activated = false;
    if (!openArgument.IsEmpty() && OpenProject(openArgument)) {
        SetUpOpenedProject();
    } else {
        ShowProjectList();
        if (GetSafeHwnd()) SetFocus();
    }
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulBalancer::Close(bool) {
    CloseProject();
    DestroyGraphWnd();
}

CString ScreenModulBalancer::GetCaption() {
    return ProjectOpen() ? CString(m_run.Project().name.c_str()) : CString();
}

CWnd* ScreenModulBalancer::GetGraphWnd() {
    if (m_measWnd) return m_measWnd.get();
    return ScreenModul::GetGraphWnd();
}

bool ScreenModulBalancer::OnExitKey() {
    if (ProjectOpen()) {
        CloseProjectToList();
        return true;
    }
    return Screen::OnExitKey();
}

bool ScreenModulBalancer::OnOkKey() {
    CloseMeasPopup();
    if (!m_measWnd) return false;
    if (Page() == 0) StartRunMeasurement();
    return true;
}

bool ScreenModulBalancer::OnBackKey() {
    if (IsMeasuring()) RequestStop();
    else CloseProjectToList();
    return true;
}

bool ScreenModulBalancer::OnTabKey() {
    if (Page() == 0 && !IsMeasuring()) EnterDynamicFactor();
    return true;
}

bool ScreenModulBalancer::OnF2Key() {
    if (Page() == 0 && !IsMeasuring()) EditRunValues();
    return true;
}

bool ScreenModulBalancer::OnF3Key() {
    if (recordPreview) recordPreview->SetActive(!recordPreview->IsActive(), true);
    return true;
}

bool ScreenModulBalancer::OnF10Key() {
    if (Page() != 0 || IsMeasuring()) return true;
    if (SlidingBlocks()) EnterSlidingBlockAngles();
    else if (IsTrialRunNow()) EnterTrialWeight();
    return true;
}

bool ScreenModulBalancer::OnArrowKey(std::int32_t vk) {
    if (recordPreview && recordPreview->IsActive()) {
        if (vk == VK_DOWN) recordPreview->NextChannel();
        else if (vk == VK_UP) recordPreview->PreviousChannel();
        else if (vk == VK_RIGHT) recordPreview->ScrollForward(1);
        else if (vk == VK_LEFT) recordPreview->ScrollBack(1);
        return true;
    }
    if (!m_measWnd || IsMeasuring()) return true;
    if (vk == VK_DOWN) {
        if (!RunComplete()) return true;
        if (m_measWnd->NextRun()) {
            CheckRun(true);
        } else {
            CMsgDlg box(k2210::balancer_error_texts().NoMoreRuns, msg_flags::kOk, 0, CString());
            box.RunModal();
        }
    } else if (vk == VK_UP) {
        if (m_measWnd->PreviousRun()) RefreshRun();
    } else if (vk == VK_RIGHT || vk == VK_LEFT) {
        // Sliding blocks (one plane, no point to choose): the arrows page through the blocks'
        // rows when they are more than fit.
        if (SlidingBlocks() && (Page() != 0 || m_run.SharedPoint() < 0)) {
            if (m_measWnd->PageBlocks(vk == VK_RIGHT ? 1 : -1)) RefreshKeys();
            return true;
        }
        if (m_run.SharedPoint() < 0 || Page() != 0) return true;
        if (vk == VK_RIGHT && m_run.SharedPoint() == 0) m_measWnd->SelectPointB();
        else if (vk == VK_LEFT && m_run.SharedPoint() == 1) m_measWnd->SelectPointA();
    }
    return true;
}

void ScreenModulBalancer::OnFileSelected(std::int32_t code, std::int32_t controlId, std::int32_t rowId,
                                         std::int32_t rowIndex, const CString* text) {
    if (controlId != kProjectList) {
        Screen::OnFileSelected(code, controlId, rowId, rowIndex, text);
        return;
    }
    if (code == 1 || code == 4) {
        const CString name = listPanel ? listPanel->GetSelectedText() : CString();
        if (name.IsEmpty()) return;
        CloseProject();
        if (OpenProject(name)) {
            CloseListPanel(false);
            SetUpOpenedProject();
        } else if (!ListShowsProjects()) {
            ShowProjectList();
            if (listPanel) listPanel->SelectByTextIfFound(name);
        }
        RefreshKeys();
        UpdateStatusLine();
    } else if (code == 2) {
        TryClose();
    }
}

void ScreenModulBalancer::AfterSettingsChanged() {
    if (!ProjectOpen()) return;
    if (!m_run.Project().AnyRunHasData()) m_run.Project().SetAngleDirection(instrument_globals().AnglesCounting() ? 1 : 0);
    if (m_measWnd) RecreateMeasWnd();
}

// ------------------------------------------------------------ status line

void ScreenModulBalancer::UpdateStatusLine() {
    const int used = UpdateStatusText();
    if (used != 0) statusBar.SetItemText(GetCaption(), 0, CMyStatusBar::kLeft);
    if (used != 1 && statusBar.GetLastIndex() >= 1) {
        CString second;
        if (Page() == 0) second = RunTitle();
        else if (Page() == 1) second = k2210::balancer_texts().Result;
        statusBar.SetItemText(second, 1, CMyStatusBar::kLeft);
    }
}

// ------------------------------------------------------------ soft keys and key panel

void ScreenModulBalancer::FillSoftButtons() {
    SoftButtonBar& bar = screen_bar();
    if (IsMeasuring() && FillKeysForMeasPopup()) return;
    const auto& b = k2210::buttons_texts();
    const auto& m = k2210::menu_texts();
    const bool running = IsMeasuring();
    const bool project = ProjectOpen();
    const auto menuKeys = [&] {
        if (running) {
            for (int i = 5; i <= 9; ++i) bar.SetButtonState(i, false);
            return;
        }
        if (sideDialog || listPanel) bar.SetButtonText(5, nullptr, panelCaption, !secondListPanel);
        else if (m_measWnd) bar.SetButton(5, nullptr, &k2210::moduls_texts().Balancer, !secondListPanel);
        else bar.SetButtonText(5, nullptr, CString(), false);
        bar.SetButton(6, nullptr, &m.Sensors, true);
        bar.SetButton(7, nullptr, &m.BalancerSettings, project);
        bar.SetButton(8, nullptr, &m.Global, true);
        bar.SetButton(9, nullptr, project ? &m.CloseProject : &m.MainScreen, true);
    };
    if (!running && sideDialog) {
        menuKeys();
        FillSoftButtonsForSideDialog();
        return;
    }
    if (!running && (listPanel || secondListPanel)) {
        menuKeys();
        FillSoftButtonsForList();
        return;
    }
    // The arrows with their pictures, every other key cleared; then this screen's keys.
    bar.SetDefaultButtons(false, false, false, false);
    menuKeys();
    const bool recordBoards = instrument().HasRecordBoard();
    const bool sliding = SlidingBlocks();
    bar.SetButton(0, nullptr, sliding ? &b.EnterSlidingBlocksAngles : &b.EnterTrialWeight, false);
    bar.SetButton(1, nullptr, &b.EnterDF, false);
    bar.SetButton(3, nullptr, &b.Edit, false);
    if (recordBoards) bar.SetButton(4, nullptr, &k2210::signal_source_texts().Record, false);
    else bar.SetButtonText(4, nullptr, CString(), false);
    bar.SetButtonLabel(12, m_measWnd ? &b.Start : &b.Ok);
    bar.SetButtonState(12, false);
    const bool preview = recordPreview != nullptr;
    if (preview && recordPreview->IsActive()) {
        recordPreview->UpdateSoftButtons();
        for (int i : {0, 1, 2, 3}) bar.SetButtonState(i, false);
        bar.SetButtonState(4, true);
        bar.SetButtonState(12, true);
        return;
    }
    if (running) {
        bar.SetButtonLabel(2, &b.Stop);
        bar.SetButtonState(2, true);
        bar.SetButtonState(4, preview);
        return;
    }
    if (m_measWnd) {
        // The back key: "Close", beside the exit key's "Close Project".
        bar.SetButtonLabel(2, &b.Close);
        bar.SetButtonState(2, true);
        bar.SetButtonState(14, Page() == 1 || RunIndex() > 0);
        bar.SetButtonState(13, RunComplete());
        bar.SetButtonState(4, preview);
        if (Page() == 0) {
            const bool trial = IsTrialRunNow();
            bar.SetButtonState(0, trial || sliding);
            bar.SetButtonState(1, trial);
            bar.SetButtonState(11, m_run.SharedPoint() == 1);
            bar.SetButtonState(10, m_run.SharedPoint() == 0);
            bar.SetButtonState(12, true);
            bar.SetButtonState(3, true);
        }
        if (sliding) {
            bar.SetButtonState(10, m_measWnd->CanPageBlocks(1));
            bar.SetButtonState(11, m_measWnd->CanPageBlocks(-1));
        }
        return;
    }
    bar.SetButtonState(2, true);
}

void ScreenModulBalancer::FillKeyPanel() {
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    if (IsMeasuring() && FillKeysForMeasPopup()) return;
    if (sideDialog) {
        FillKeyPanelForSideDialog();
        return;
    }
    if (listPanel || secondListPanel) {
        FillKeyPanelForList(false);
        return;
    }
    if (!ProjectOpen()) previewKeysShown = false;
    const bool running = IsMeasuring();
    const auto& b = k2210::buttons_texts();
    const bool window = m_measWnd != nullptr;
    if (window && !running) keys.SetKey(6, &k2210::moduls_texts().Balancer, true, nullptr, &ftOpenSidePanel[0]);
    else keys.DisableKey(6);
    keys.SetKeyText(7, GetShortcutCaption(7), IsShortcutAvailable(7) && !running, nullptr, &ftShortcut[7]);
    if (window && !running) keys.SetKey(8, &k2210::menu_texts().BalancerSettings, true, nullptr, &ftOpenSidePanel[2]);
    else keys.DisableKey(8);
    if (!running) keys.SetKey(9, &k2210::menu_globals_texts().MENU, true, nullptr, &ftOpenSidePanel[3]);
    else keys.DisableKey(9);
    const bool recordKey = instrument().HasRecordBoard() && recordPreview != nullptr;
    if (running) {
        if (recordKey) keys.SetKey(0, &k2210::signal_source_texts().Record, true, nullptr, &ftF3Key);
        else keys.SetKey(0, &b.Stop, true, nullptr, &ftBackKey);
        for (int i : {1, 2, 3, 4, 5, 15, 11, 12, 13, 14}) keys.DisableKey(i);
    } else if (window && Page() == 0) {
        if (recordKey) keys.SetKey(0, &k2210::signal_source_texts().Record, true, nullptr, &ftF3Key);
        else keys.SetKey(0, &b.Start, true, nullptr, &ftOkKey);
        if (SlidingBlocks()) keys.SetKey(1, &b.EnterSlidingBlocksAngles, true, nullptr, &ftF10Key);
        else keys.SetKey(1, &b.EnterTrialWeight, IsTrialRunNow(), nullptr, &ftF10Key);
        keys.SetKey(2, &b.EnterDF, IsTrialRunNow(), nullptr, &ftTabKey);
        keys.SetKey(3, &b.Edit, true, nullptr, &ftF2Key);
        keys.DisableKey(4);
        keys.DisableKey(5);
        keys.SetKey(15, nullptr, true, nullptr, &ftOkKey);
        keys.SetKey(11, nullptr, RunIndex() > 0, nullptr, &ftUpKey);
        const bool sliding = SlidingBlocks();
        keys.SetKey(12, nullptr, m_run.SharedPoint() == 1 || (sliding && m_measWnd->CanPageBlocks(-1)), nullptr,
                    &ftLeftKey);
        keys.SetKey(13, nullptr, m_run.SharedPoint() == 0 || (sliding && m_measWnd->CanPageBlocks(1)), nullptr,
                    &ftRightKey);
        keys.SetKey(14, nullptr, RunComplete(), nullptr, &ftDownKey);
    } else if (window) {
        for (int i : {0, 1, 2, 3, 4, 5, 15, 12, 13}) keys.DisableKey(i);
        if (SlidingBlocks()) {
            keys.SetKey(12, nullptr, m_measWnd->CanPageBlocks(-1), nullptr, &ftLeftKey);
            keys.SetKey(13, nullptr, m_measWnd->CanPageBlocks(1), nullptr, &ftRightKey);
        }
        keys.SetKey(11, nullptr, true, nullptr, &ftUpKey);
        keys.SetKey(14, nullptr, RunComplete(), nullptr, &ftDownKey);
    } else {
        keys.ClearSideKeys();
        for (int i : {11, 12, 13, 14, 15}) keys.DisableKey(i);
    }
    keys.SetKey(10, nullptr, true, nullptr, &ftBackKey);
}

// ------------------------------------------------------------ menus

void ScreenModulBalancer::FillSidePanel1(MyListBox& menu) {
    const auto& p = k2210::menu_project_texts();
    if (ListShowsProjects()) {
        const bool rows = listPanel->GetCount() > 0;
        const bool one = rows && listPanel->GetSelectedIndex() >= 0 && !listPanel->HasCheckedCells();
        add(menu, p.New, MenuId::kNew);
        add(menu, p.Copy, MenuId::kCopy, one);
        add(menu, p.Rename, MenuId::kRename, one);
        add(menu, p.Delete, MenuId::kDelete, rows);
        add(menu, p.ClearData, MenuId::kClearData, rows && AnyProjectHasData());
        if (k2210::flash_copy_enabled()) add(menu, p.Export, MenuId::kExport, rows);
        return;
    }
    if (!ProjectOpen()) return;
    const auto& mb = k2210::menu_balancer_texts();
    const auto& t = k2210::balancer_texts();
    add(menu, mb.BalancingReport, MenuId::kRtfReport);
    add(menu, mb.BalancingReport + L" (csv)", MenuId::kCsvReport);
    add(menu, mb.BalancingVectors, MenuId::kVectors);
    add(menu, mb.TotalMass, MenuId::kTotalMass);
    if (Page() != 1) return;
    const k2210::ProjectBalancer& project = m_run.Project();
    const int planes = project.PlaneCount();
    for (int i = 0; i < planes; ++i) {
        const CString suffix = plane_suffix(planes, i);
        if (project.ComponentCount(i) <= 2) {
            if (project.HasSplitAngles(RunIndex(), i)) add(menu, t.SetDefaultAngle + suffix, MenuId::kDefaultAngle + i);
            else add(menu, t.SplitCorrectionWeight + suffix, MenuId::kSplitAngles + i);
        } else {
            if (project.HasSplitComponents(RunIndex(), i))
                add(menu, t.SetDefaultComponents + suffix, MenuId::kDefaultComponents + i);
            else add(menu, t.ChangeComponents + suffix, MenuId::kChangeComponents + i);
        }
    }
}

void ScreenModulBalancer::RunSidePanel1Item(std::int32_t, std::int32_t id, const CString*) {
    if (ListShowsProjects()) {
        switch (id) {
            case MenuId::kNew: NewProject(); return;
            case MenuId::kCopy: CopyProject(); return;
            case MenuId::kRename: RenameProject(); return;
            case MenuId::kDelete: DeleteProjects(); return;
            case MenuId::kClearData: ClearProjects(); return;
            case MenuId::kExport: ExportCheckedProjects(); return;
            default: return;
        }
    }
    if (!ProjectOpen()) return;
    switch (id) {
        case MenuId::kRtfReport: SaveRtfReport(); return;
        case MenuId::kCsvReport: SaveCsvReport(); return;
        case MenuId::kVectors: ShowBalancingVectors(); return;
        case MenuId::kTotalMass: ShowTotalMass(); return;
        default: break;
    }
    if (Page() != 1) return;
    const int planes = m_run.Project().PlaneCount();
    for (int i = 0; i < planes; ++i) {
        if (id == MenuId::kSplitAngles + i) {
            EnterSplitAngles(i);
        } else if (id == MenuId::kChangeComponents + i) {
            EnterSplitComponents(i);
        } else if (id == MenuId::kDefaultAngle + i) {
            m_run.SetSplitAngles(i, 1.7976931348623157e308, 1.7976931348623157e308);
            RefreshRun();
        } else if (id == MenuId::kDefaultComponents + i) {
            m_run.SetSplitComponents(i, 0, 0);
            RefreshRun();
        }
    }
}

void ScreenModulBalancer::FillSidePanel3(MyListBox& menu) {
    if (!ProjectOpen()) return;
    const auto& s = k2210::menu_balancer_settings_texts();
    add(menu, s.BasicSettings, SettingsId::kBasic);
    add(menu, s.UnitsSettings, SettingsId::kUnits);
    add(menu, s.RotorSettings, SettingsId::kRotor);
}

void ScreenModulBalancer::RunSidePanel3Item(std::int32_t, std::int32_t id, const CString*) {
    if (!ProjectOpen()) return;
    if (id == SettingsId::kBasic) OpenBasicSettings();
    else if (id == SettingsId::kUnits) OpenUnitsSettings();
    else if (id == SettingsId::kRotor) OpenRotorSettings();
}

// ------------------------------------------------------------ the window

void ScreenModulBalancer::SetUpOpenedProject() {
    if (!ProjectOpen()) return;
    k2210::ProjectBalancer& project = m_run.Project();
    if (!project.AnyRunHasData()) project.SetAngleDirection(instrument_globals().AnglesCounting() ? 1 : 0);
    if (project.GetRunCount() == 0) {
        OpenBasicSettings();
        return;
    }
    m_run.ResetRun();
    m_run.UpdateSharedPoint();
    CreateMeasWnd();
    CheckRun(false);
}

void ScreenModulBalancer::CreateMeasWnd() {
    if (GetSafeHwnd()) UpdateWindow();
    {
        NotifyWndScope busy(k2210::messages_texts().LoadingBitmaps);
        m_measWnd.reset();
        if (ProjectOpen() && m_run.Project().GetRunCount() == 0) m_run.Project().AddRun();
        RECT work;
        GetWorkRect(work);
        auto wnd = std::make_unique<BalancerMeasWnd>();
        if (!wnd->Create(this, &m_run, work, BalancerMeasWnd::kRunView)) return;
        m_measWnd = std::move(wnd);
        RecreateGraphWnd(m_measWnd.get(), work);
        m_measWnd->Refresh();
    }
    ShowTrialWeightNotice();
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulBalancer::RecreateMeasWnd() {
    const int page = Page();
    CreateMeasWnd();
    if (m_measWnd && page == 1 && m_run.Project().IsRunMeasured(RunIndex())) {
        m_measWnd->SetViewMode(BalancerMeasWnd::kUnbalanceView);
        RefreshRun();
    }
}

void ScreenModulBalancer::RefreshRun() {
    if (m_measWnd) m_measWnd->Refresh();
    ShowTrialWeightNotice();
}

void ScreenModulBalancer::CloseProject() {
    DestroyProgressBar();
    MeasEngineGuiUtils::Delete();
    StopRefreshTimer();
    if (engine) {
        engine->Stop(0, true);
        engine->Close();
        engine.reset();
        m_run.DiscardMeasurement();
    }
    LeaveMeasKeys();
    CloseAllPanels();
    m_measWnd.reset();
    DestroyGraphWnd();
    if (!ProjectOpen()) return;
    const CString name(m_run.Project().name.c_str());
    const bool modified = m_run.IsModified();
    m_run.CloseProject();
    m_run.ClearModified();
    if (modified && k2210::flash_copy_enabled()) ExportProjectToDataDisk(name);
}

void ScreenModulBalancer::ShowSaveFailure(k2210::Ret code) const {
    if (code == k2210::NoError) return;
    message_box(k2210::ret_text(code), CString());
}

// ------------------------------------------------------------ the measurement of a run

void ScreenModulBalancer::StartRunMeasurement() {
    if (IsMeasuring() || !m_measWnd) return;
    UpdateStatusLine();
    if (check_battery(true) || !MeasEngineGuiUtils::CheckHardware()) return;
    main_log().Log(0, L"Starting meas");
    if (!PrepareRunEdit(true)) return;
    const auto& m = k2210::messages_texts();
    std::vector<CString> errors;
    m_runStarted = false;
    engine = MakeEngine();
    if (!engine || !engine->Open(errors, CString(m_run.Project().name.c_str()))) {
        message_box_lines(m.Error, errors);
        StopMeasurement();
        return;
    }
    ConfigureBoards();
    if (!CheckBoardsReady()) {
        StopMeasurement();
        return;
    }
    std::vector<k2210::DataBuffer*> buffers;
    m_run.BuildRunRecords(buffers);
    RefreshRun();
    for (k2210::DataBuffer* buffer : buffers) {
        std::vector<CString> warnings;
        errors.clear();
        std::int32_t status = 0;
        const bool added = engine->AddMeas(buffer, &status, errors, warnings, nullptr);
        if (added && warnings.empty()) continue;
        const CString& caption = added ? m.Warning : m.Error;
        CMsgDlg box(caption, msg_flags::kRunMeas | msg_flags::kStopMeas, 0, joined(added ? warnings : errors));
        if (static_cast<unsigned>(box.RunModal()) == msg_flags::kStopMeas) {
            StopMeasurement();
            return;
        }
    }
    if (!engine->HasModulProcessors()) {
        CMsgDlg box(CString(), msg_flags::kOk, 0, m.NoMeasurableGraph);
        box.RunModal();
        StopMeasurement();
        return;
    }
    errors.clear();
    if (!EndRunInitialisation(*engine, errors, m_run.Project().name, false)) {
        message_box_lines(m.Error, errors);
        StopMeasurement();
        return;
    }
    CheckBoardsBeforeStart(false);
    m_measWnd->ResetPolarScale();
    m_measWnd->EnableInput(false);
    if (!StartEngineRun(errors)) return;
    m_runStarted = true;
    EnterMeasKeys();
    RefreshKeys();
}

void ScreenModulBalancer::RequestStop() {
    if (engine) engine->Stop(0, true);
}

void ScreenModulBalancer::StopMeasurement() {
    RefreshRecordPreview();
    bool shown = false;
    if (MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current()) shown = utils->Close();
    MeasEngineGuiUtils::Delete();
    StopRefreshTimer();
    if (engine) {
        engine->Close();
        engine.reset();
    }
    LeaveMeasKeys();
    if (m_measWnd) m_measWnd->EnableInput(true);
    const bool started = m_runStarted;
    m_runStarted = false;
    if (!started) {
        // A refused start: the run keeps what it held before.
        m_run.DiscardMeasurement();
        RefreshRun();
    } else {
        if (!shown && m_run.HasMeasurementStatus()) {
            CMsgDlg box(m_run.GetMeasurementStatusText(), msg_flags::kOk, 0, CString());
            box.RunModal();
        }
        m_run.StoreMeasurement();
        ShowSaveFailure(SaveProjectChecked());
        CheckRun(false);
        if (IsTrialRunNow()) {
            m_trialNoticePending = true;
            ShowTrialWeightNotice();
        }
    }
    RefreshKeys();
    UpdateStatusLine();
    main_log().Log(0, L"Meas stopped");
}

void ScreenModulBalancer::OnTimer(UINT_PTR id) {
    if (id != kRefreshTimer) return;
    if (m_measWnd && engine) m_measWnd->OnTimerStep();
    RefreshRecordPreview();
    if (MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current()) {
        utils->Update();
        if (utils->stop_requested() && engine) engine->Stop(0, true);
    }
    if (engine && !engine->IsRunning()) StopMeasurement();
}

void ScreenModulBalancer::ConfigureBoards() {
    // The run controller sets the run mode, pretrigger and the per-run trigger mode, so that
    // a place's external trigger does not refuse the amplitude-and-phase measurement.
    if (ProjectOpen()) m_run.ConfigureBoards(instrument());
    else ScreenModul::ConfigureBoards();
}

// ------------------------------------------------------------ settings

void ScreenModulBalancer::OpenBasicSettings() { OpenSettingsDialog(0); }
void ScreenModulBalancer::OpenUnitsSettings() { OpenSettingsDialog(1); }
void ScreenModulBalancer::OpenRotorSettings() { OpenSettingsDialog(2); }

void ScreenModulBalancer::OpenSettingsDialog(int which) {
    if (!ProjectOpen()) return;
    RefreshKeys();
    UpdateStatusLine();
    if (m_measWnd) m_measWnd->StopPictures();
    const auto& s = k2210::menu_balancer_settings_texts();
    k2210::ProjectBalancer& project = m_run.Project();
    if (which == 0) {
        BalBasicDialog dlg;
        dlg.SetData(project.settings, project.GetPlaneMap());
        show_status_message(s.BasicSettings);
        const bool ok = dlg.RunModal() == 1;
        hide_status_message();
        if (ok) {
            const std::vector<k2210::BalancerPlane> points = dlg.GetPoints();
            ApplySettings(dlg.GetSettings(), &points);
        }
    } else if (which == 1) {
        BalUnitsDialog dlg;
        dlg.SetData(project.settings);
        show_status_message(s.UnitsSettings);
        const bool ok = dlg.RunModal() == 1;
        hide_status_message();
        if (ok) ApplySettings(dlg.GetSettings(), nullptr);
    } else {
        BalRotorDialog dlg;
        dlg.SetProject(project);
        show_status_message(s.RotorSettings);
        const bool ok = dlg.RunModal() == 1;
        hide_status_message();
        if (ok) ApplySettings(dlg.GetSettings(), nullptr);
    }
    if (m_measWnd) m_measWnd->ShowPictures();
    else if (which == 0 && ProjectOpen()) {
        m_run.SetCurrentRun(0);
        CreateMeasWnd();
    }
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulBalancer::ApplySettings(const k2210::BalancerSettings& setup,
                                        const std::vector<k2210::BalancerPlane>* points) {
    if (!ProjectOpen()) return;
    k2210::ProjectBalancer& project = m_run.Project();
    if (setup != project.settings) {
        settings_records().balancer = setup;
        app_settings().SaveBalancer();
    }
    std::vector<k2210::BalancerPlane> table = points != nullptr ? *points : project.GetPlaneMap();
    table.resize(std::max<std::size_t>(table.size(), 2));
    const auto& t = k2210::balancer_texts();
    // The window has one row per sliding block: another number of blocks makes it again.
    const bool rowsChange = setup.correctionWeights != project.settings.correctionWeights ||
                            setup.slidingBlocksNumber != project.settings.slidingBlocksNumber;
    if (project.GetRunCount() > 0 && project.SettingsChangeClearsRuns(setup)) {
        if (project.RunHasData(0) && question_box(CString(), t.DeleteAll) != msg_flags::kYes) return;
        m_measWnd.reset();
        DestroyGraphWnd();
        m_run.ApplySettings(setup, table.data());
    } else {
        const int b = project.FirstRunAffectedBy(setup);
        if (b >= 0 && project.RunHasData(b)) {
            if (project.RunHasData(b + 1) && question_box(CString(), t.DeleteRunsAfterTrialRunQuestion) != msg_flags::kYes)
                return;
            m_trialNoticePending = true;
        }
        m_run.ApplySettings(setup, table.data());
        if (b >= 0 && b < RunIndex()) {
            m_run.SetCurrentRun(b);
            if (m_measWnd)
                m_measWnd->SetViewMode(m_run.Project().IsRunMeasured(b) ? BalancerMeasWnd::kUnbalanceView
                                                                          : BalancerMeasWnd::kRunView);
        }
    }
    m_run.UpdateSharedPoint();
    ShowSaveFailure(SaveProjectChecked());
    if (m_measWnd && rowsChange) {
        RecreateMeasWnd();
    } else if (m_measWnd) {
        RefreshRun();
    } else {
        m_run.SetCurrentRun(0);
        CreateMeasWnd();
    }
}

// ------------------------------------------------------------ reports and pictures

void ScreenModulBalancer::SaveRtfReport() {
    if (!ProjectOpen()) return;
    std::wstring folder;
    if (k2210::flash_copy_enabled()) {
        const std::wstring disk = k2210::wait_for_data_disk();
        if (disk.empty()) return;
        folder = k2210::join_path(disk, names::files::kBalancerProtocolFolder);
    } else {
        folder = app_paths().balancer_protocol_dir;
    }
    const CString text = balancing::write_balancing_report(folder, m_run.Project());
    if (!text.IsEmpty()) message_box(CString(), text);
}

void ScreenModulBalancer::SaveCsvReport() {
    if (!ProjectOpen()) return;
    std::wstring disk;
    if (k2210::flash_copy_enabled()) {
        disk = k2210::wait_for_data_disk();
        if (disk.empty()) return;
    } else {
        disk = app_paths().data_dir;
    }
    const CString text = balancing::save_balancing_protocol_csv(m_run.Project(), disk);
    if (!text.IsEmpty()) message_box(CString(), text);
}

namespace {

// The picture dialog over the main window less 25 pixels left and right and 15 at the top and
// bottom, its picture drawn once by `draw`.
template <class Draw>
void show_picture(const CString& title, Draw draw) {
    CWnd* main = AfxGetMainWnd();
    CRect r(0, 0, 1280, 800);
    if (main != nullptr) main->GetWindowRect(&r);
    DlgImage dlg;
    dlg.SetRect(r.left + 25, r.top + 15, r.right - 25, r.bottom - 15);
    dlg.SetTitle(title);
    dlg.Layout();
    if (CDC* dc = dlg.PrepareImage()) {
        const CRect area(0, 0, dlg.PictureArea().Width(), dlg.PictureArea().Height());
        draw(dc, area);
    }
    dlg.RunModal();
}

}  // namespace

void ScreenModulBalancer::ShowBalancingVectors() {
    if (!ProjectOpen()) return;
    const k2210::ProjectBalancer& project = m_run.Project();
    show_picture(k2210::menu_balancer_texts().BalancingVectors, [&](CDC* dc, const CRect& area) {
        BalanceRunPlot plot(dc, project);
        plot.DrawAll(area);
    });
}

void ScreenModulBalancer::ShowTotalMass() {
    if (!ProjectOpen()) return;
    const k2210::ProjectBalancer& project = m_run.Project();
    show_picture(k2210::menu_balancer_texts().TotalMass, [&](CDC* dc, const CRect& area) {
        BalanceResultTable table(dc);
        table.Draw(area, project);
    });
}

k2210::Ret ScreenModulBalancer::SaveProjectChecked() {
    if (!ProjectOpen()) return k2210::NoError;
    return m_run.Project().Save();
}
