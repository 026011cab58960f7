#include "modules/analysis/analysis_screen.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/buffers/data_buffer.h"
#include "core/units/unit_conversion.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/status_bar.h"
#include "gui/graphs/graph.h"
#include "gui/graphs/record_preview_wnd.h"
#include "measure/engine/meas_engine.h"
#include "measure/instrument/run_preparation.h"
#include "modules/screens/screen_key_layouts.h"
#include "platform/base/logger.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"

double detected_value_hz(const DetectedValue& value) {
    if (!value.value.HasUnit()) return 0.0;
    double hz = 0.0;
    if (!convert_value_ex(value.value.GetValue(), hz, &value.value.GetUnit(), &k2210::units::Hz)) return 0.0;
    return std::isfinite(hz) ? hz : 0.0;
}

void refresh_graph_if_changed(CGraph& graph) {
    k2210::DataBuffer* b = graph.GetBuffer();
    if (b == nullptr) return;
    std::lock_guard lock(b->GetLock());
    if (!b->IsChanged()) return;
    graph.UpdateKindState();
    if (graph.GetSafeHwnd() == nullptr) return;
    if (graph.IsShown()) graph.Redraw();
    b->ClearChanged();
}

std::int32_t strongest_shown_line(k2210::DataBuffer& b) {
    const k2210::ViewBuffer& v = b.GetView();
    const double* y = b.GetArray(0);
    std::int32_t first = std::max(v.first, 0);
    const std::int32_t last = std::min(v.last, b.GetValueCount() - 1);
    if (first == 0 && last > 0) first = 1;
    std::int32_t best = first;
    for (std::int32_t i = first; y != nullptr && i <= last; ++i)
        if (y[i] > y[best]) best = i;
    return best;
}

void place_unmoved_cursor(k2210::DataBuffer& b, std::int32_t preferred) {
    std::lock_guard lock(b.GetLock());
    k2210::ViewBuffer& v = b.GetView();
    const std::int32_t n = b.GetValueCount();
    if (v.cursor != 0 || n <= 1) return;
    std::int32_t at = preferred;
    if (at <= 0 || at < v.first || at > v.last || at >= n) at = strongest_shown_line(b);
    const double* y = b.GetArray(0);
    if (y == nullptr || at <= 0 || at >= n || !(y[at] > 0.0)) return;
    v.cursor = at;
}

ScreenModulAnalysis::ScreenModulAnalysis(const Traits& traits)
    : traits_(traits),
      previewKeysCommand_(this, &ScreenModulAnalysis::EnterPreviewKeys),
      previewBackCommand_(this, &ScreenModulAnalysis::LeavePreviewKeys),
      stopCommand_(this, &ScreenModulAnalysis::StopKey),
      startCommand_(this, &ScreenModulAnalysis::StartKey) {}

ScreenModulAnalysis::~ScreenModulAnalysis() {
    // A run's status object writes into this screen's status bar: it goes with the run.
    if (engine) MeasEngineGuiUtils::Delete();
    engine.reset();
}

// ------------------------------------------------------------ Screen

void ScreenModulAnalysis::Activate() {
    ScreenModul::Activate();
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulAnalysis::Close(bool) {
    DestroyProgressBar();
    if (MeasEngineGuiUtils::Current() != nullptr) MeasEngineGuiUtils::Delete();
    if (engine) {
        engine->Close();
        engine.reset();
    }
    // A pre-run closed with the screen takes its notice along, and starts nothing.
    speedPreRun.reset();
    StopRefreshTimer();
    DestroyResultWindow();
    SaveModuleSettings();
}

bool ScreenModulAnalysis::PreviewHasRows() const { return recordPreview != nullptr && recordPreview->LastPoint() > 0; }

void ScreenModulAnalysis::FillCommonKeys() {
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    const bool idle = !IsMeasuring();
    if (!listPanel && !secondListPanel) keys.DisableKey(6);
    keys.SetKeyText(7, GetShortcutCaption(7), IsShortcutAvailable(7) && idle, nullptr, &ftShortcut[7]);
    keys.SetKey(8, &SettingsCaption(), idle, nullptr, &ftOpenSidePanel[2]);
    keys.SetKey(9, &k2210::menu_globals_texts().MENU, idle, nullptr, &ftOpenSidePanel[3]);
}

void ScreenModulAnalysis::FillViewKeys(KeyboardPanelKeys& keys) {
    for (int k = 1; k <= 5; ++k) keys.DisableKey(k);
    keys.DisableKey(12);
    keys.DisableKey(13);
}

void ScreenModulAnalysis::FillViewButtons(SoftButtonBar& bar) {
    for (int i : {0, 1, 3}) bar.SetButton(i, nullptr, &empty_text(), false);
}

void ScreenModulAnalysis::FillKeyPanel() {
    if (FillKeysForMeasPopup()) return;
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    if (sideDialog || listPanel || secondListPanel) {
        FillCommonKeys();
        return;
    }
    if (ResultWindow() == nullptr) {
        keys.ClearAll();
        keys.SetKey(10, nullptr, true, nullptr, &ftBackKey);
        return;
    }
    const bool measuring = IsMeasuring();
    if (previewKeyMode && recordPreview) {
        fill_preview_keys(*this, recordPreview.get());
        keys.SetKey(10, nullptr, true, nullptr, &previewBackCommand_);
    } else {
        previewKeyMode = false;
        const auto& b = k2210::buttons_texts();
        if (PreviewHasRows()) keys.SetKey(0, &k2210::signal_source_texts().Record, true, nullptr, &previewKeysCommand_);
        else if (measuring) keys.SetKey(0, &b.Stop, true, nullptr, &stopCommand_);
        else keys.SetKey(0, &b.Start, true, nullptr, &startCommand_);
        FillViewKeys(keys);
        FillCommonKeys();
        keys.SetKey(10, nullptr, true, nullptr, &ftBackKey);
    }
    keys.DisableKey(11);
    keys.DisableKey(14);
    if (previewKeyMode) {
        keys.DisableKey(12);
        keys.DisableKey(13);
    }
    keys.SetKey(15, nullptr, !measuring, nullptr, &ftOkKey);
}

void ScreenModulAnalysis::FillSoftButtons() {
    if (FillKeysForMeasPopup()) return;
    SoftButtonBar& bar = screen_bar();
    SoftKeyImages& img = soft_key_images();
    const auto& menu = k2210::menu_texts();
    const auto& b = k2210::buttons_texts();
    const bool measuring = IsMeasuring();
    bar.SetCurrentPage(0);
    if (measuring) {
        for (int i = 5; i <= 9; ++i) bar.SetButtonState(i, false);
    } else {
        if (traits_.button5OnlyDisabled) bar.SetButtonState(5, false);
        else bar.SetButton(5, nullptr, &empty_text(), false);
        bar.SetButton(6, nullptr, &menu.Sensors, true);
        bar.SetButton(7, nullptr, &SettingsCaption(), true);
        bar.SetButton(8, nullptr, &menu.Global, true);
        bar.SetButton(9, nullptr, &menu.MainScreen, true);
    }
    if (sideDialog || listPanel || secondListPanel) {
        // The panel's arrows move in the panel: the preview's hints ("Cursor", "Select Ch.")
        // beside them would name what the keys no longer do. Its keys show them again after.
        show_arrow_hints(false);
        return;  // the panel's own bar follows
    }
    update_arrow_buttons();
    const auto hide_arrows = [&bar] {
        show_arrow_hints(false);
        for (int i : {10, 11, 13, 14}) bar.SetButton(i, nullptr, &empty_text(), false);
    };
    if (ResultWindow() == nullptr) {
        hide_arrows();
        for (int i : {0, 1, 2, 3, 4, 12}) bar.SetButton(i, nullptr, &empty_text(), false);
        return;
    }
    bar.SetButton(12, &img.start, &b.Start, !measuring);
    if (measuring) bar.SetButton(2, &img.stop, &b.Stop, true);
    else bar.SetButton(2, &img.stop, &menu.MainScreen, true);
    if (recordPreview && recordPreview->IsActive()) recordPreview->UpdateSoftButtons();
    else hide_arrows();
    bar.SetButton(4, nullptr, PreviewHasRows() ? &k2210::signal_source_texts().Record : &empty_text(),
                  recordPreview != nullptr);
    FillViewButtons(bar);
}

void ScreenModulAnalysis::SetStatusFields(const CString& left, const CString& right) {
    if (!statusBar.GetSafeHwnd()) return;
    const int used = UpdateStatusText();
    if (used != 0) statusBar.SetItemText(left, 0, CMyStatusBar::kLeft);
    if (used != 1) statusBar.SetLastRight(right);
}

bool ScreenModulAnalysis::OpenSidePanel1() {
    if (traits_.swallowSidePanel1) return true;
    return Screen::OpenSidePanel1();
}

bool ScreenModulAnalysis::OpenSidePanel3() {
    // The run reads the measurements the dialog would make afresh.
    if (!IsMeasuring()) OpenSettingsDialog();
    return true;
}

bool ScreenModulAnalysis::OnOkKey() {
    if (CloseMeasPopup()) return true;
    if (ResultWindow() == nullptr) return false;
    StartMeasurement(false);
    return true;
}

bool ScreenModulAnalysis::OnBackKey() {
    if (IsMeasuring()) {
        RequestStop();
        return true;
    }
    TryClose();
    return false;
}

bool ScreenModulAnalysis::OnF3Key() {
    if (recordPreview) recordPreview->SetActive(!recordPreview->IsActive(), true);
    RefreshKeys();
    return true;
}

bool ScreenModulAnalysis::OnArrowKey(std::int32_t vk) {
    if (recordPreview && recordPreview->IsActive()) {
        switch (vk) {
        case VK_LEFT: recordPreview->ScrollBack(1); break;
        case VK_RIGHT: recordPreview->ScrollForward(1); break;
        case VK_UP: recordPreview->PreviousChannel(); break;
        case VK_DOWN: recordPreview->NextChannel(); break;
        default: break;
        }
    }
    return traits_.arrowsHandled;
}

void ScreenModulAnalysis::OnGlobalSettingsChanged() {
    if (CWnd* w = ResultWindow()) RecreateGraphWnd(w, CRect());
}

void ScreenModulAnalysis::OnSensorSettingsChanged() {
    if (recordPreview) recordPreview->Rebuild();
}

void ScreenModulAnalysis::OnSignalSourceChanged() {
    if (CWnd* w = ResultWindow()) RecreateGraphWnd(w, CRect());
}

void ScreenModulAnalysis::EnterPreviewKeys() {
    previewKeyMode = recordPreview != nullptr;
    RefreshKeys();
}

bool ScreenModulAnalysis::LeavePreviewKeys() {
    previewKeyMode = false;
    RefreshKeys();
    return true;
}

// ------------------------------------------------------------ runs

void ScreenModulAnalysis::ConfigureBoards() {
    RunPreparation prep(instrument());
    prep.UpdateBoards();
    prep.SetRunMode(traits_.boardRunMode);
    // The modules measure free-running, without a pretrigger, whatever trigger the place keeps
    // (its external trigger would refuse the speed and the measurements that follow it).
    prep.SetTriggerKind(0);
    prep.SetModeValue(0);
    prep.SetPretrigger(0);
}

void ScreenModulAnalysis::StartMeasurement(bool resume) {
    if (IsMeasuring() || !ReadyToStart()) return;
    if (check_battery(true)) return;
    main_log().Log(0, L"Starting meas");
    UpdateStatusLine();
    bool ready = true;
    if (!(traits_.speedPreRun && resume)) ready = hardwareCheck ? hardwareCheck() : MeasEngineGuiUtils::CheckHardware();
    if (ready) AfterHardwareCheck();
    if (!ready) {
        StopMeasurement();
        return;
    }
    if (traits_.speedPreRun && !resume) {
        std::vector<const k2210::DataCellTypeParam*> definitions;
        for (k2210::DataBuffer* b : MeasurementBuffers()) definitions.push_back(&b->GetDefinition());
        // True: the pre-run measures (its end starts the measurement) or could not run.
        if (StartSpeedCheck(definitions, false, false, false, k2210::UnitValue())) return;
    }
    PrepareBoards();
    // Taken only now: the module's preparation may have made its buffers afresh.
    const std::vector<k2210::DataBuffer*> buffers = MeasurementBuffers();
    const auto& m = k2210::messages_texts();
    std::vector<CString> errors;
    engine = MakeEngine();
    if (!engine || !engine->Open(errors, CString())) {
        message_box_lines(m.Error, errors);
        ConfigureBoards();
        StopMeasurement();
        return;
    }
    ConfigureBoards();
    BeforeAddingMeasurements();
    bool failed = false;
    for (k2210::DataBuffer* b : buffers) {
        std::int32_t status = -1;
        std::vector<CString> refused;
        if (engine->AddMeas(b, &status, refused)) continue;
        if (AcceptRefused(b)) continue;
        errors.insert(errors.end(), refused.begin(), refused.end());
        message_box_lines(m.Error, errors);
        failed = true;
        break;
    }
    if (!failed) {
        AfterAddingMeasurements();
        errors.clear();
        if (EndRunInitialisation(*engine, errors, std::wstring(), false)) {
            CheckBoardsBeforeStart(traits_.resumeRecordStart ? resume : false);
            MeasEngineGuiUtils* utils =
                MeasEngineGuiUtils::Create(&statusBar, engine->GetModulStatuses(), false, false);
            BeforeEngineStart();
            if (engine->Start()) {
                if (utils != nullptr) utils->StartRefreshTimer(this, false);
                RefreshKeys();
                UpdateStatusLine();
                return;
            }
        }
        message_box_lines(m.Error, errors);
    }
    StopMeasurement();
}

void ScreenModulAnalysis::RequestStop() {
    if (engine) engine->Stop(0, false);
}

void ScreenModulAnalysis::StopMeasurement() {
    FinalRefresh();
    RefreshRecordPreview();
    if (MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current()) {
        utils->Close();
        MeasEngineGuiUtils::Delete();
    }
    StopRefreshTimer();
    if (engine) {
        engine->Close();
        engine.reset();
    }
    AfterRunEnd();
    FinishSpeedCheck();
    RefreshKeys();
    UpdateStatusLine();
    main_log().Log(0, L"Meas stopped");
}

void ScreenModulAnalysis::OnTimer(UINT_PTR) {
    RefreshTick();
    RefreshRecordPreview();
    if (MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current()) {
        utils->Update();
        if (utils->stop_requested() && engine) engine->Stop(0, false);
    }
    ProgressTick();
    // A pre-run's engine is stopped once it is over; the run itself ends by itself or by a stop.
    PollPreRun();
    if (engine && !engine->IsRunning()) {
        StopRefreshTimer();
        StopMeasurement();
    }
}
