// The analyser screen's engine set-up, its key handlers and the measurement run.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "core/buffers/data_buffer.h"
#include "core/buffers/interval_timer.h"
#include "core/buffers/single_buffers.h"
#include "core/files/paths.h"
#include "core/ret.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/status_bar.h"
#include "gui/framework/text_entry_dialog.h"
#include "gui/graphs/graph.h"
#include "gui/graphs/graph_wnd.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/time.h"
#include "measure/engine/meas_engine.h"
#include "measure/engine/multi_record_list.h"
#include "measure/instrument/run_preparation.h"
#include "measure/processors/data_processor.h"
#include "modules/analyser_screen/meas_template_list.h"
#include "modules/screens/params_new_dlg.h"
#include "modules/analyser_screen/screen_modul_analyser.h"
#include "platform/base/logger.h"
#include "platform/format/module_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"

namespace fs = std::filesystem;

namespace {

// A message box with the lines as its text and the "Run Meas" and "Stop Meas" buttons; true
// when the answer was "Stop Meas".
bool ask_stop_meas(const CString& caption, const std::vector<CString>& lines) {
    CMsgDlg box(caption, msg_flags::kRunMeas | msg_flags::kStopMeas, 0, CString());
    box.SetTextLines(lines);
    return static_cast<unsigned>(box.RunModal()) == msg_flags::kStopMeas;
}

bool is_manual_entry(const k2210::DataBuffer& b) { return b.GetDefinition().IsManualEntry(); }

bool is_image(const k2210::DataBuffer& b) {
    const std::int32_t type = b.GetDefinition().type;
    return type == 30 || type == 31;
}

std::uint64_t filetime_now() {
    FILETIME ft{};
    GetSystemTimeAsFileTime(&ft);
    return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

}  // namespace

// ------------------------------------------------------------ engine set-up

bool ScreenModulAnalyser::AddSetCellsToEngine() {
    if (!engine) return false;
    std::vector<k2210::DataBuffer*> cells;
    m_workspace.GetSavingCells(cells);
    const auto& m = k2210::messages_texts();
    for (k2210::DataBuffer* b : cells) {
        std::int32_t status = 0;
        std::vector<CString> errors, warnings;
        const bool added = engine->AddMeas(b, &status, errors, warnings, nullptr);
        if (added && warnings.empty()) continue;
        CString caption;
        caption.Format(L"%s (%s)", (added ? m.Warning : m.Error).GetString(),
                       format_codepage_name(&b->GetNode()).GetString());
        if (ask_stop_meas(caption, added ? warnings : errors)) return false;
    }
    return true;
}

bool ScreenModulAnalyser::AddGraphsToEngine() {
    if (!engine || !m_graphWnd) return false;
    std::vector<CGraph*> graphs;
    m_graphWnd->CollectSavingGraphs(graphs);
    const auto& m = k2210::messages_texts();
    const CString& graphText = k2210::analyzer_texts().Graph;
    // Every graph starts over: a failure of an earlier start is not this one's.
    for (CGraph* g : graphs) g->noDataDetail.Empty();
    bool go = true;
    for (std::size_t i = 0; i < graphs.size() && go; ++i) {
        k2210::DataBuffer* b = graphs[i]->GetBuffer();
        if (b == nullptr) continue;
        if (m_measureEmptyOnly && b->HasValue()) continue;
        std::int32_t status = 0;
        std::vector<CString> errors, warnings;
        const bool added = engine->AddMeas(b, &status, errors, warnings, nullptr);
        if (added && warnings.empty()) continue;
        // The empty graph names its set-up failure ("No Data - <reason>"), so the user sees why it stays empty.
        const bool coded = !added && status >= 1 && status <= 12;
        if (coded) graphs[i]->noDataDetail = k2210::format_settings_check_error(&status);
        if (!added && status == 3 && instrument().boards.size() > 1) {
            graphs[i]->Refresh();
            continue;
        }
        if (coded && errors.empty()) errors.push_back(k2210::format_settings_check_error(&status));
        CString caption;
        caption.Format(L"%s (%s %d)", (added ? m.Warning : m.Error).GetString(), graphText.GetString(),
                       static_cast<int>(i) + 1);
        m_graphWnd->SelectGraphById(b->GetCellNumber());
        if (ask_stop_meas(caption, added ? warnings : errors)) go = false;
        // The window closed while the box asked takes the graphs with it.
        if (!m_graphWnd) return false;
    }
    // A graph that failed is no place to stay on: the first one that will measure takes over.
    const CGraph* active = m_graphWnd->PeekActiveGraph();
    if (active != nullptr && !active->noDataDetail.IsEmpty())
        for (const CGraph* g : graphs)
            if (g->noDataDetail.IsEmpty() && g->GetBuffer() != nullptr) {
                m_graphWnd->SelectGraphById(g->GetBuffer()->GetCellNumber());
                break;
            }
    // The live trends of this run start empty, as long as the settings' trend length says.
    m_graphWnd->RestartTrendStatistics();
    m_graphWnd->RefreshAll(false);
    m_graphWnd->SetAllModesOffered(true);
    return go;
}

void ScreenModulAnalyser::AddMeasurement(k2210::MeasRecord& definition, const CString& name,
                                         const k2210::GraphProperties* extra) {
    if (m_graphWnd) {
        m_graphWnd->AddMeasurement(definition, name.GetString(), extra);
        return;
    }
    k2210::CellRecord* current = m_workspace.GetCurrentItem();
    if (!ListShows(kTreeLevel) || current == nullptr || current->GetKind() != k2210::MeasPlace) return;
    k2210::AnalyzerWorkspace::ErrorList errors;
    k2210::CellRecord* added = m_workspace.AddItem(listPanel->GetSelectedId(), name.GetString(), &definition, errors);
    if (added == nullptr) {
        message_box_lines(k2210::messages_texts().CannotAddItem, errors);
        return;
    }
    const std::uint32_t id = added->id;
    if (ShowTreeLevel() && listPanel) listPanel->SelectById(id);
}

void ScreenModulAnalyser::DefaultMeasName(CString& name, const CString& base) {
    name.Empty();
    if (m_workspace.GetActualSet() != nullptr) {
        name = m_workspace.MakeFreeCellName(base.GetString()).c_str();
        return;
    }
    k2210::CellRecord* current = m_workspace.GetCurrentItem();
    if (ListShows(kTreeLevel) && current != nullptr && current->GetKind() == k2210::MeasPlace)
        name = m_workspace.MakeFreeItemName(base.GetString()).c_str();
}

bool ScreenModulAnalyser::MeasContext(std::uint32_t& currentId, std::uint32_t& measurementId, bool& setLevel) {
    k2210::CellRecord* current = m_workspace.GetCurrentItem();
    if (current == nullptr) return false;
    currentId = current->id;
    setLevel = current->GetKind() == k2210::MeasPlace;
    if (setLevel) {
        if (!m_graphWnd) return false;
        measurementId = m_graphWnd->GetActiveCtrlId();
        return true;
    }
    k2210::CellRecord* point = m_workspace.GetActualPoint();
    if (point == nullptr) return false;
    measurementId = point->id;
    return true;
}

bool ScreenModulAnalyser::AnyProjectHasData() {
    if (!ListShows(kProjectList)) return false;
    std::vector<std::wstring> names;
    int first = 0;
    listPanel->GetCheckedTexts(names, first);
    for (const std::wstring& name : names)
        if (k2210::project_folder_has_data(m_dataDir, name)) return true;
    return false;
}

bool ScreenModulAnalyser::HasDataOrTrends(bool withRecords) {
    k2210::ProjectAnalyser* project = m_workspace.GetTreeProject();
    if (project == nullptr && m_workspace.GetActualSet() == nullptr) return false;
    if (project != nullptr) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(fs::path(host::native_path(project->ProjectFolder())), ec))
            if (entry.is_directory(ec) && k2210::is_date_folder_name(host::wide_path(entry.path().filename().string())))
                return true;
    }
    return m_workspace.SetHasData(withRecords);
}

// ------------------------------------------------------------ key handlers

bool ScreenModulAnalyser::OnOkKey() {
    if (CloseMeasPopup()) return true;
    if (IsMeasuring()) {
        engine->RequestReadings();
        return true;
    }
    if (m_workspace.GetTreeProject() == nullptr) return false;
    if (!m_graphWnd || m_graphWnd->Workspace() == nullptr || m_workspace.GetHistorySet() != nullptr) {
        bool stop = false;
        CloseAllPanels();
        ShowGraphs(stop);
    }
    StartMeasurement(false);
    return true;
}

bool ScreenModulAnalyser::OnBackKey() {
    if (IsMeasuring()) {
        RequestStop();
        return true;
    }
    if (m_workspace.GetTreeProject() == nullptr) return false;
    if (m_graphWnd && m_workspace.GetHistorySet() != nullptr) {
        bool stop = false;
        ShowGraphs(stop);
        return true;
    }
    if (m_graphWnd && m_workspace.IsMultiLevel()) {
        std::uint32_t currentId = 0, measurementId = 0;
        bool setLevel = false;
        MeasContext(currentId, measurementId, setLevel);
        if (!ReleaseSetView(1, true)) return true;
        m_workspace.SaveTree();
        if (ShowTreeLevel() && listPanel) listPanel->SelectAfterId(measurementId);
        return true;
    }
    ReturnToProjectList();
    return true;
}

bool ScreenModulAnalyser::OnF3Key() { return m_graphWnd ? m_graphWnd->ShowActiveGraphProperties() : true; }

bool ScreenModulAnalyser::OnArrowKey(std::int32_t vk) {
    if (ScreenModul::OnArrowKey(vk)) return true;
    if (!m_graphWnd) return false;
    // Up and down do what the key mode the soft keys name does (select, zoom, move, the trend's
    // time, a band), held keys by their repeat count.
    GraphKeyModeMachine& modes = m_graphWnd->KeyModes();
    bool acted = false;
    switch (vk) {
    case VK_LEFT: acted = modes.CursorLeft(arrowRepeatCount); break;
    case VK_UP: acted = modes.KeyPrevious(arrowRepeatCount); break;
    case VK_RIGHT: acted = modes.CursorRight(arrowRepeatCount); break;
    case VK_DOWN: acted = modes.KeyNext(arrowRepeatCount); break;
    default: break;
    }
    // A step may end what the keys could do (the oldest reading, the widest zoom).
    if (acted) RefreshKeys();
    return true;
}

bool ScreenModulAnalyser::OnListAction0() {
    if (ListShows(kTreeLevel)) {
        // The same as Enter on the selected row.
        const CString text = listPanel->GetSelectedText();
        OnFileSelected(static_cast<std::int32_t>(cellbox::kEnter), kTreeLevel,
                       static_cast<std::int32_t>(listPanel->GetSelectedId()), listPanel->GetSelectedIndex(), &text);
        return true;
    }
    return ScreenModul::OnListAction0();
}

bool ScreenModulAnalyser::OnSecondListF2Key() {
    if (SecondListShows(kTemplateList)) {
        NewMeasurementFromTemplate(secondListPanel->GetSelectedIndex());
        return true;
    }
    return ScreenModul::OnSecondListF2Key();
}

bool ScreenModulAnalyser::OnSecondListF3Key() {
    if (SecondListShows(kTemplateList)) {
        DeleteTemplate();
        return true;
    }
    return Screen::OnSecondListF3Key();
}

bool ScreenModulAnalyser::OnSecondListRightKey() {
    if (!SecondListShows(kTemplateList)) return Screen::OnSecondListRightKey();
    MeasTemplateList& list = meas_template_list();
    const int index = secondListPanel->GetSelectedIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= list.Count()) return true;
    // Only a look at the template as this instrument would measure it: nothing is kept.
    try {
        const CString name = list.DisplayName(static_cast<std::size_t>(index));
        k2210::MeasRecord record = m_measTemplate.payload.measurement;
        record.definition = list.MakeDefinition(static_cast<std::size_t>(index));
        ConfigureBoards();
        show_status_message(name);
        MeasParamsDlg dlg;
        dlg.Init(record, true, false, m_isOctave, false);
        dlg.RunModal();
    } catch (const std::exception&) {
    }
    show_status_message(CString());
    return true;
}

// ------------------------------------------------------------ the run

bool& ScreenModulAnalyser::AlwaysContinue() {
    static bool always = false;
    return always;
}

std::wstring& ScreenModulAnalyser::CurrentProjectPath() {
    static std::wstring path;
    return path;
}

void ScreenModulAnalyser::StartMeasurement(bool continueRun) {
    if (IsMeasuring()) return;
    const bool testing = m_autoTest.Get() != nullptr;
    if (!testing && check_battery(true)) return;
    main_log().Log(0, L"Starting meas");
    // A roller point's diameter turns its surface speed into a rotational speed on every board.
    if (const k2210::CellRecord* point = m_workspace.GetActualPoint())
        RunPreparation(instrument()).SetDiameter(point->payload.place.diameter);
    UpdateStatusLine();
    const auto& m = k2210::messages_texts();
    bool stopped = false;
    m_finishedWithoutEngine = false;
    if (!continueRun && !MeasEngineGuiUtils::CheckHardware()) stopped = true;
    if (!stopped && !continueRun && !RequireSetLoaded()) stopped = true;
    CurrentProjectPath() = m_workspace.GetTreePath();
    if (!stopped && !continueRun) {
        // The measurements switched on for measuring: the ones this run clears and measures.
        std::vector<k2210::DataBuffer*> saving;
        m_workspace.GetSavingCells(saving);
        // A route point measured before: go on, stop, or never ask again.
        bool holdsData = m_workspace.SetHasData(false);
        for (k2210::DataBuffer* b : saving) holdsData = holdsData || b->HasValue();
        if (m_isRoute && !testing && !AlwaysContinue() && holdsData) {
            const k2210::AnalyzerSet* set = m_workspace.GetActualSet();
            CMsgDlg box(CString(), msg_flags::kContinue | msg_flags::kStopMeas | msg_flags::kAlwaysContinue, 0,
                        set != nullptr && set->IsSingleCell() ? m.MeasContainsData : m.MeasPlaceContainsData);
            const auto answer = static_cast<unsigned>(box.RunModal());
            if (answer == msg_flags::kStopMeas) stopped = true;
            else if (answer == msg_flags::kAlwaysContinue) AlwaysContinue() = true;
        }
        if (!stopped && AsksSaveSet() && !m_workspace.AskSaveSet(true)) stopped = true;
        if (!stopped) {
            // Asked anew: a discarded change may have reloaded the set.
            saving.clear();
            m_workspace.GetSavingCells(saving);
            m_measureEmptyOnly = false;
            if (m_graphWnd) {
                std::vector<CGraph*> graphs;
                m_graphWnd->CollectSavingGraphs(graphs);
                bool filled = false, empty = false;
                for (CGraph* g : graphs)
                    if (g->GetBuffer() != nullptr) (g->GetBuffer()->HasValue() ? filled : empty) = true;
                if (m_isRoute && filled && empty) {
                    CMsgDlg box(CString(), msg_flags::kMeasureEmpty | msg_flags::kMeasureAll, 0,
                                m.MeasureAllEmptyQuestion);
                    box.AddKey(VK_RETURN, msg_flags::kMeasureEmpty);
                    box.AddKey(VK_ESCAPE, msg_flags::kMeasureAll);
                    m_measureEmptyOnly = static_cast<unsigned>(box.RunModal()) == msg_flags::kMeasureEmpty;
                }
            }
            for (k2210::DataBuffer* b : saving) {
                if (m_measureEmptyOnly && b->HasValue()) continue;
                std::lock_guard lock(b->GetLock());
                b->Clear();
            }
            if (m_graphWnd) m_graphWnd->RefreshAll(false);
            bool allManual = true;
            AskManualValues(allManual);
            if (allManual) {
                m_finishedWithoutEngine = true;
                stopped = true;
            } else {
                std::vector<const k2210::DataCellTypeParam*> definitions;
                for (k2210::DataBuffer* b : saving) definitions.push_back(&b->GetDefinition());
                // The set's own speed (typed, or held from a pre-run) spares measuring it again.
                k2210::PointSpeedReference& speed = m_workspace.GetSpeedReference();
                if (StartSpeedCheck(definitions, false, false, speed.EntersLinearSpeed(), speed.GetActive()))
                    return;
            }
        }
    }
    std::vector<CString> errors;
    if (!stopped) {
        engine = MakeEngine();
        if (!engine || !engine->Open(errors, CString(m_workspace.GetTreeName().c_str()))) {
            message_box_lines(m.Error, errors);
            stopped = true;
        }
    }
    PassRunSpeeds();
    ConfigureBoards();
    if (!stopped) {
        // Boards that are not ready ask nothing about the measurements.
        if (!CheckBoardsReady() || !(m_graphWnd ? AddGraphsToEngine() : AddSetCellsToEngine()) || !ExportTxt()) {
            stopped = true;
        } else if (engine->Processors().empty()) {
            CMsgDlg box(CString(), msg_flags::kOk, 0, m.NoMeasurableGraph);
            box.RunModal();
            stopped = true;
        }
    }
    if (!stopped) {
        errors.clear();
        if (!EndRunInitialisation(*engine, errors, m_workspace.GetTreeName(), false)) {
            message_box_lines(m.Error, errors);
            stopped = true;
        }
    }
    if (!stopped) {
        // The point keeps the configuration of every board it was measured with.
        k2210::MeasPlaceRecord measured;
        instrument().CopyBoardConfig(measured);
        if (!instrument().boards.empty()) m_workspace.UpdateActualPoint(measured);
        CheckBoardsBeforeStart(continueRun);
        const k2210::CellRecord* point = m_workspace.GetActualPoint();
        const bool continuous = m_isRunup || (point != nullptr && point->payload.place.routeTrigMode == 1);
        if (continuous) SetUpRollover();
        MeasEngineGuiUtils* utils =
            MeasEngineGuiUtils::Create(&statusBar, engine->GetModulStatuses(), continuous, continuous);
        ShowMeasCountDown();
        if (engine->Start()) {
            if (utils != nullptr) utils->StartRefreshTimer(this, false);
            StartRefreshTimer();
            EnterMeasKeys();
            RefreshKeys();
            return;
        }
        message_box_lines(m.Error, errors);
    }
    OnMeasurementEnd(m_finishedWithoutEngine && m_workspace.IsSetModified());
}

void ScreenModulAnalyser::SetUpRollover() {
    if (m_rollover == nullptr) return;
    const RunupGlobals& r = settings_records().runup;
    const std::int64_t mib = std::clamp<std::int64_t>(r.maxMemorySize <= 0 ? 1 : r.maxMemorySize, 1, 10000);
    std::int64_t unit = 864000000000LL;
    if (r.timeUnit == 1) unit = 36000000000LL;
    else if (r.timeUnit == 2) unit = 600000000LL;
    m_rollover->Setup(true, static_cast<std::uint64_t>(mib) * 1048576ull, static_cast<std::int64_t>(r.length) * unit,
                      true);
    m_rollover->Start(filetime_now());
}

void ScreenModulAnalyser::ContinueMeasurement() {}

void ScreenModulAnalyser::StopMeasurement() {
    OnMeasurementEnd(true);
    main_log().Log(0, L"Meas stopped");
}

void ScreenModulAnalyser::RequestStop() {
    if (!IsMeasuring()) return;
    if (HasPreRun()) {
        engine->Stop(0, true);
    } else if (m_multiRecords) {
        m_multiRecords->Cancel();
        engine->Stop(0, true);
    } else {
        engine->Stop(1, true);
    }
}

void ScreenModulAnalyser::ConfigureBoards() {
    Instrument& table = instrument();
    RunPreparation prep(table);
    prep.UpdateBoards();
    const k2210::CellRecord* point = m_workspace.GetActualPoint();
    // A continuous route point measures reading after reading; a run-up follows the boards'
    // run-up setting; the analyser and octave modes the boards' own trigger mode.
    if (m_isRoute)
        for (BoardEntry& board : table.boards)
            board.runMode = point != nullptr && point->payload.place.routeTrigMode != 0 ? BoardEntry::kRunRetrigger
                                                                                     : BoardEntry::kRunSingle;
    else if (m_isRunup)
        prep.RunModeFromRunup();
    else
        prep.RunModeFromTrigMode();
    // The readings' trigger is the place's trigger source (free run by default). Its "TrigMode"
    // (single or retriggered, "retrig" by default) is no trigger source: read as one, a fresh
    // place refused every measurement that follows the speed as externally triggered.
    if (!m_isRoute)
        for (BoardEntry& board : table.boards) board.modeValue = board.working.trig;
}

void ScreenModulAnalyser::PassRunSpeeds() {
    // Readings without a tacho speed take the set's speed; a place's stored speed serves
    // only its Pelto analyses.
    double setHz = 0.0;
    bool fromPlace = false;
    if (m_workspace.GetActualSet() != nullptr) setHz = m_workspace.GetSpeedReference().GetSpeed(fromPlace);
    if (!(setHz > 0.0)) fromPlace = false;
    double screenHz = 0.0;
    if (detectedSpeed.value.HasUnit()) {
        try {
            screenHz = detectedSpeed.value
                           .ConvertToWithDiameter(k2210::units::Hz, m_workspace.GetSpeedReference().GetDiameter())
                           .GetValue();
        } catch (const std::exception&) {
            screenHz = 0.0;
        }
    }
    RunPreparation(instrument()).SetRunSpeeds(setHz > 0.0 ? setHz : 0.0, fromPlace, screenHz > 0.0 ? screenHz : 0.0);
}

void ScreenModulAnalyser::StoreRunSpeed(bool afterPreRun) {
    // The speed found becomes the set's entered speed; one measured by a pre-run is
    // temporary and goes with the end of the run.
    if (detectedSpeed.value.HasUnit() && m_workspace.GetActualSet() != nullptr)
        m_workspace.GetSpeedReference().SetValue(detectedSpeed.value, afterPreRun);
}

void ScreenModulAnalyser::OnMeasurementEnd(bool advance) {
    if (GetSafeHwnd()) UpdateWindow();
    DestroyProgressBar();
    if (MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current()) utils->Close();
    MeasEngineGuiUtils::Delete();
    StopRefreshTimer();
    if (engine) {
        engine->Close();
        engine.reset();
    }
    LeaveMeasKeys();
    m_workspace.StopContinuousSaving();
    if (m_rollover != nullptr) m_rollover->Disable();
    if (m_graphWnd) m_graphWnd->RefreshAll(true);
    if (HasPreRun()) {
        // The speed pre-run ended: its results taken over and, when they were all found,
        // the run started with them (nothing of a fresh start is asked again).
        FinishSpeedCheck();
        RefreshKeys();
        UpdateStatusLine();
        return;
    }
    // A speed that a pre-run measured held for this run only.
    m_workspace.GetSpeedReference().ClearEntered();
    if (m_multiRecords) {
        SaveSetData();
        if (m_multiRecords->Next()) {
            StartMeasurement(true);
            return;
        }
        m_multiRecords.reset();
        CMsgDlg box(CString(), msg_flags::kOk, 0, k2210::analyzer_texts().MultirecordDone);
        box.RunModal();
    } else {
        if (advance && m_isRoute && instrument_globals().routeSave) CheckRouteResults();
        if (ListShows(kTreeLevel)) {
            m_workspace.SaveTree();
            const unsigned selected = listPanel->GetSelectedId();
            if (ShowTreeLevel() && listPanel) {
                if (advance) listPanel->SelectAfterId(selected);
                else listPanel->SelectById(selected);
            }
        }
    }
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulAnalyser::OnTimer(UINT_PTR id) {
    if (id == kAutoTestTimer) {
        if (AutoTest* test = m_autoTest.Get()) {
            test->OnTimer();
            UpdateStatusLine();
        }
        return;
    }
    if (id != kRefreshTimer) return;
    if (!HasPreRun() && engine && m_rollover != nullptr && m_rollover->IsEnabled() && m_rollover->IsFired()) {
        engine->LockModuls();
        m_workspace.StopContinuousSaving();
        m_workspace.StartContinuousSaving(true);
        m_rollover->Reset();
        engine->UnlockModuls();
    }
    if (m_graphWnd) m_graphWnd->UpdateVisibleGraphs();
    if (MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current()) {
        utils->Update();
        if (utils->stop_requested() && engine) engine->Stop(0, true);
    }
    TickMeasCountDown();
    RefreshRecordPreview();
    PollPreRun();
    if (engine && !engine->IsRunning()) {
        StopRefreshTimer();
        StopMeasurement();
    }
}

bool ScreenModulAnalyser::ExportTxt() {
    const std::wstring folder = k2210::join_path(app_paths().data_dir, L"txt");
    std::error_code ec;
    fs::remove_all(fs::path(host::native_path(folder)), ec);
    if (!instrument_globals().txtExport) return true;
    fs::create_directories(fs::path(host::native_path(folder)), ec);
    if (ec) {
        message_box(k2210::messages_texts().Error, k2210::messages_texts().ErrCreatDir);
        return false;
    }
    if (engine && !engine->OpenTextOutputs(folder)) {
        CMsgDlg box(CString(), msg_flags::kOk, 0, k2210::analyzer_texts().TxtExportError);
        box.RunModal();
        return false;
    }
    return true;
}

void ScreenModulAnalyser::AskManualValues(bool& allManual) {
    allManual = true;
    if (m_graphWnd) {
        std::vector<CGraph*> graphs;
        m_graphWnd->CollectSavingGraphs(graphs);
        const std::uint32_t active = m_graphWnd->GetActiveCtrlId();
        for (std::size_t i = 0; i < graphs.size(); ++i) {
            k2210::DataBuffer* b = graphs[i]->GetBuffer();
            if (b == nullptr) continue;
            if (!is_manual_entry(*b) && !is_image(*b)) {
                allManual = false;
                continue;
            }
            if (m_measureEmptyOnly && b->HasValue()) continue;
            m_graphWnd->SelectGraphById(b->GetCellNumber());
            if (is_manual_entry(*b)) {
                CString caption;
                caption.Format(L"%s (%s%d)", format_codepage_name(&b->GetNode()).GetString(),
                               k2210::analyzer_texts().Graph.GetString(), static_cast<int>(i) + 1);
                EnterManualValue(caption, *b);
            }
        }
        if (active != 0) m_graphWnd->SelectGraphById(active);
        return;
    }
    std::vector<k2210::DataBuffer*> saving;
    m_workspace.GetSavingCells(saving);
    for (k2210::DataBuffer* b : saving) {
        if (!is_manual_entry(*b) && !is_image(*b)) {
            allManual = false;
            continue;
        }
        if (is_manual_entry(*b)) EnterManualValue(format_codepage_name(&b->GetNode()), *b);
    }
}

void ScreenModulAnalyser::EnterManualValue(const CString& caption, k2210::DataBuffer& buffer) {
    const auto& m = k2210::messages_texts();
    const k2210::Unit* unit = buffer.GetUnit(0);
    CString prompt;
    prompt.Format(L"%s [%s]", m.EnterValue.GetString(), unit != nullptr ? unit->ToText().c_str() : L"");
    CString text;
    for (;;) {
        CTextEditDlg entry(caption, text, 0, nullptr, CTextEditDlg::kNumber, prompt);
        if (entry.RunModal() != 1) return;
        text = entry.GetText();
        double value = 0.0;
        char rest = 0;
        const std::string narrow = host::to_utf8(text.GetString());
        // The whole text must be one finite number.
        if (std::sscanf(narrow.c_str(), "%lf %c", &value, &rest) == 1 && std::isfinite(value)) {
            auto* single = dynamic_cast<k2210::DataBufferStatic*>(&buffer);
            std::lock_guard lock(buffer.GetLock());
            if (single != nullptr) single->SetValue(0, value);
            k2210::RecordHeader header;
            header.SetCellId(buffer.GetCellNumber());
            header.SetTime(filetime_now());
            header.SetValueCount(std::max<std::int32_t>(1, buffer.GetDefinition().GetValueCount()));
            buffer.BeginRecord(header, true, false);
            return;
        }
        CMsgDlg box(CString(), msg_flags::kOk, 0, m.InvalidValue);
        box.RunModal();
    }
}

void ScreenModulAnalyser::CheckRouteResults() {
    bool streamError = false, overload = false, lowSpeed = false, noSpeed = false, highSpeed = false;
    std::vector<k2210::DataBuffer*> saving;
    m_workspace.GetSavingCells(saving);
    for (k2210::DataBuffer* b : saving) {
        if (!b->HasValue()) continue;
        const std::uint32_t status = b->GetHeader().GetStatus();
        if (status & 0x8000) streamError = true;
        if (status & (0x1 | 0x2 | 0x10)) overload = true;
        if (status & 0x80) (b->GetHeader().GetSpeed() > 0 ? lowSpeed : noSpeed) = true;
        if (status & 0x100) highSpeed = true;
    }
    const auto& e = k2210::error_texts();
    const auto tell = [](const CString& text) {
        CMsgDlg box(CString(), msg_flags::kOk | msg_flags::kCancel, 0, text);
        box.RunModal();
    };
    if (streamError) tell(e.Stream);
    if (overload) tell(e.Overload);
    if (noSpeed) tell(e.NoSpeed);
    else if (lowSpeed) tell(e.LoSpeed);
    else if (highSpeed) tell(e.HiSpeed);
    SaveSetData();
}

void ScreenModulAnalyser::SaveSetData() {
    NotifyWndScope busy(k2210::messages_texts().Saving);
    if (m_workspace.IsSetModified()) {
        Sleep(500);
        if (!m_workspace.SaveSet()) {
            CMsgDlg box(CString(), msg_flags::kOk | msg_flags::kCancel, 0, k2210::ret_text(24));
            box.RunModal();
        }
    }
    if (m_graphWnd && m_workspace.GetHistorySet() != nullptr) {
        m_workspace.LoadHistoryData();
        ShowTrendGraphs();
        return;
    }
    if (m_isRoute && instrument_globals().routeForward && m_graphWnd && m_workspace.IsMultiLevel() &&
        !m_workspace.IsSetModified()) {
        bool allFilled = true;
        if (k2210::AnalyzerSet::Cells* cells = m_workspace.GetSetCells())
            for (k2210::DataBuffer* b : *cells)
                if (b != nullptr && !b->HasValue()) allFilled = false;
        busy.Close();
        if (allFilled) OnBackKey();
    }
}

void ScreenModulAnalyser::OpenPointAndMeasure(bool fromActivation) {
    if (!m_isRoute || instrument_globals().routeGraphVisibility) {
        CloseListPanel(true);  // the screen under it takes the keys again
        bool stop = false;
        const bool shown = ShowGraphs(stop);
        if (!m_isRoute || !shown || stop || !fromActivation) return;
    } else {
        bool shown = false;
        ShowUsedSensors(shown);
        if (shown) {
            m_workspace.SaveTree();
            return;
        }
    }
    StartMeasurement(false);
}
