// The measuring half of the QRB screen: the binder that holds the current
// direction's result, the stored results shown in it, the sensor check, the
// measurement of one direction on the fast refresh timer, its stop, and the
// save of a result (optionally with its phase turned by 180 degrees).
#include "modules/qrb_screen/screen_modul_qrb.h"

#include <cstdint>
#include <exception>
#include <vector>

#include "core/records/meas_place_record.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/status_bar.h"
#include "gui/graphs/graph.h"
#include "gui/graphs/graph_wnd.h"
#include "measure/engine/meas_engine.h"
#include "modules/qrb_screen/qrb_sensor_check.h"
#include "modules/shape/qrb_window.h"
#include "platform/base/logger.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"

// ------------------------------------------------------------ the binder and its graph

void ScreenModulQRB::CreateBinder() {
    keepTriggers = true;
    std::unique_ptr<qrb::Binder> made = qrb::make_binder(project.measCell);
    // The project admits only the three types the binders serve.
    if (!made) throw qrb::Exception(k2210::InvalidItem, 0);
    // The graph keeps its view settings over the new buffer.
    if (binder) made->Buffer().CopyViewFrom(&binder->Buffer());
    binder = std::move(made);
}

void ScreenModulQRB::CreateGraphWindow() {
    graphWnd.reset();
    CreateBinder();
    RECT work;
    GetWorkRect(work);
    graphWnd = MakeBufferGraphs({&binder->Buffer()}, work);
}

void ScreenModulQRB::ReleaseBinder() {
    // The engine's threads write into the binder's buffer: a run still going (the screen
    // closed under it) ends before the buffer goes.
    if (engine) {
        MeasEngineGuiUtils::Delete();
        StopRefreshTimer();
        engine->Close();
        engine.reset();
    }
    graphWnd.reset();
    binder.reset();
    show_arrow_hints(false);
}

// ------------------------------------------------------------ stored results

namespace {

std::int32_t current_direction(const qrb::QrbWindow* window, const qrb::QrbProject& project) {
    if (window != nullptr && window->SelectedDirection() > 0) return window->SelectedDirection();
    return static_cast<std::int32_t>(project.header.currentDirection);
}

}  // namespace

void ScreenModulQRB::PrepareBinder() {
    // The running measurement's threads fill the binder: it is left to them.
    if (IsMeasuring()) return;
    SaveTriggers();
    keepTriggers = true;
    if (!binder) return;
    binder->ClearResultFlags();
    binder->ClearData();
    phaseShift180 = false;
    if (graphWnd) {
        if (CGraph* g = graphWnd->GetActiveGraph()) {
            g->noDataDetail.Empty();
            CString title;
            title.Format(L"%d ", current_direction(modelWindow.get(), project));
            g->SetFixedTitle(title.GetString());
        }
    }
    binder->Buffer().GetMeasRecord() = project.Measurement();
    if (graphWnd) graphWnd->RefreshAll(false);
}

void ScreenModulQRB::ShowDirection(std::int32_t direction) {
    if (IsMeasuring()) return;
    if (direction == -1) direction = current_direction(modelWindow.get(), project);
    PrepareBinder();
    keepTriggers = false;
    if (!binder) return;
    CGraph* graph = graphWnd ? graphWnd->GetActiveGraph() : nullptr;
    const bool reference = project.Measurement().definition.type == kTypeFrequencyResponse &&
                           direction == static_cast<std::int32_t>(project.header.referenceDirection);
    if (graph != nullptr && !reference) graph->UpdateProgressText();
    if (direction > 0) {
        try {
            const auto d = static_cast<std::uint32_t>(direction);
            if (project.IsMeasured(d)) {
                project.LoadRecord(d, *binder);
                binder->MarkStoredResult();
                binder->Buffer().Refresh();
            }
        } catch (...) {
            // A record that cannot be read is told in the graph, not in a box; what was read
            // of it is no result.
            binder->ClearResultFlags();
            binder->ClearData();
            const QrbErrorTexts t = describe_exception(std::current_exception());
            if (graph != nullptr) graph->noDataDetail = t.message.IsEmpty() ? t.code : t.message;
        }
    }
    if (graphWnd) graphWnd->RefreshAll(false);
}

// A run's intermediate results are not offered: the save waits for its end.
bool ScreenModulQRB::CanSave() const { return binder && !engine && binder->HasNewResult(); }

void ScreenModulQRB::SaveTriggers() {
    if (!keepTriggers || !binder) return;
    try {
        const k2210::DataCellTypeParam& d = binder->Buffer().GetOwnDefinition();
        project.SetTriggers(d.GetTrigger(), d.GetSecondTrigger());
    } catch (...) {
        ReportError();
    }
}

void ScreenModulQRB::SaveMeasurement() {
    // The engine writes the buffer while it measures: only a finished result is stored.
    if (!binder || IsMeasuring() || !CanSave()) return;
    const std::int32_t direction = current_direction(modelWindow.get(), project);
    if (direction <= 0) return;
    bool shifted = false;
    try {
        if (phaseShift180) {
            binder->ShiftPhase180();
            shifted = true;
        }
        // The windows the user moved on the graph are part of the definition the result was
        // measured with; the project takes them first, or it would refuse the result as foreign.
        if (keepTriggers) {
            const k2210::DataCellTypeParam& d = binder->Buffer().GetOwnDefinition();
            project.SetTriggers(d.GetTrigger(), d.GetSecondTrigger());
        }
        k2210::MeasPlaceRecord boards;
        instrument().CopyBoardConfig(boards);
        project.StoreRecord(static_cast<std::uint32_t>(direction), *binder, binder->GetReferenceSpectrum(), boards);
    } catch (...) {
        // Nothing was stored: the result goes back to what was measured, so that a second
        // try does not turn it twice.
        if (shifted) binder->ShiftPhase180();
        ReportError();
        return;
    }
    binder->ClearNewResult();
    phaseShift180 = false;
    UpdateMeasuredSet();
    SetDisplayMode(displayMode == 1 || displayMode == 2 ? 1 : 0);
    // The key panel's save comes here directly: the keys and the stored value are shown now.
    RefreshKeys();
    UpdateStatusLine();
}

// ------------------------------------------------------------ the measurement

bool ScreenModulQRB::CheckSensors() {
    if (!binder) return false;
    std::vector<k2210::Sensor> stored;
    try {
        stored = project.GetSensors();
    } catch (...) {
        ReportError();
        return false;
    }
    const QrbSensorCheck check = check_qrb_sensors(stored, binder->Buffer().GetOwnDefinition(), instrument());
    const auto& m = k2210::messages_texts();
    if (!check.errors.empty()) {
        message_box_lines(m.Error, check.errors);
        ConfigureBoards();
        return false;
    }
    if (!check.warnings.empty()) {
        CMsgDlg box(m.Warning, msg_flags::kCancel | msg_flags::kContinue, 0, CString());
        box.SetTextLines(check.warnings);
        if (static_cast<unsigned>(box.RunModal()) != msg_flags::kContinue) {
            ConfigureBoards();
            return false;
        }
    }
    return true;
}

void ScreenModulQRB::MeasureDirection() {
    if (IsMeasuring() || !binder) return;
    if (check_battery(true)) return;
    main_log().Log(0, L"Starting meas");
    UpdateStatusLine();
    const auto& m = k2210::messages_texts();
    // Every refusal leaves the screen as before the start; StopMeasurement releases the engine.
    const auto start = [&]() -> bool {
        if (!CheckSensors()) return false;
        if (!MeasEngineGuiUtils::CheckHardware()) {
            ConfigureBoards();
            return false;
        }
        std::vector<CString> errors;
        engine = MakeEngine();
        if (!engine || !engine->Open(errors, currentProject)) {
            message_box_lines(m.Error, errors);
            ConfigureBoards();
            return false;
        }
        ConfigureBoards();
        std::int32_t status = 0;
        if (!engine->AddMeas(&binder->Buffer(), &status, errors)) {
            message_box_lines(m.Error, errors);
            return false;
        }
        if (!EndRunInitialisation(*engine, errors, currentProject.str(), false)) {
            message_box_lines(m.Error, errors);
            return false;
        }
        CheckBoardsBeforeStart(false);
        MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Create(&statusBar, engine->GetModulStatuses(), false, false);
        ShowMeasCountDown();
        if (!engine->Start()) {
            message_box_lines(m.Error, errors);
            return false;
        }
        if (utils != nullptr) utils->StartRefreshTimer(this, true);
        else if (GetSafeHwnd()) SetTimer(kRefreshTimer, kFastRefreshMs);
        if (statusBar.GetSafeHwnd()) statusBar.SetItemText(CString(), 1, CMyStatusBar::kLeft);
        return true;
    };
    const bool started = start();
    SelectDirection(current_direction(modelWindow.get(), project));
    animationWasRunning = AnimationRunning();
    if (!started) {
        StopMeasurement();
        return;
    }
    StopAnimation();
    if (graphWnd) {
        graphWnd->RefreshAll(false);
        graphWnd->SetAllModesOffered(true);
    }
}

void ScreenModulQRB::RequestStop() {
    if (engine) engine->Stop(0, true);
}

// The measurement popup's keys are the engine's; nothing is left to do here when it closes.
void ScreenModulQRB::ContinueMeasurement() {}

void ScreenModulQRB::StopMeasurement() {
    Invalidate();
    DestroyProgressBar();
    if (MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current()) utils->Close();
    MeasEngineGuiUtils::Delete();
    StopRefreshTimer();
    if (engine) {
        engine->Close();
        engine.reset();
    }
    if (graphWnd) graphWnd->RefreshAll(true);
    const bool restart = animationWasRunning && !AnimationRunning();
    animationWasRunning = false;
    if (restart) StartAnimation();
    RefreshKeys();
    UpdateStatusLine();
    main_log().Log(0, L"Meas stopped");
}

void ScreenModulQRB::OnTimer(UINT_PTR) {
    if (graphWnd) graphWnd->UpdateVisibleGraphs();
    if (MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current()) {
        utils->Update();
        // A source's ICP error with "stop if icp error" on ends the run.
        if (utils->stop_requested() && engine) engine->Stop(0, true);
    }
    if (engine && !engine->IsRunning()) {
        StopRefreshTimer();
        StopMeasurement();
    }
}
