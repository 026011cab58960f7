// The recorder screen: construction, activation and closing, the keys in each
// state, the status line, the preview of the open recording, the recording
// itself (start, refresh, end), the record settings, the selection saved as a
// new recording and the speed change of a recording's tacho track.
#include "modules/recorder_screen/screen_modul_recorder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/defs/data_type.h"
#include "core/defs/definition_builders.h"
#include "core/defs/param_set.h"
#include "core/files/paths.h"
#include "core/ret.h"
#include "gui/dialogs/rec_properties_dlg.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/gui_long_process_dlg.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/list_box.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/selection_panel.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/status_bar.h"
#include "gui/framework/text_entry_dialog.h"
#include "gui/graphs/graph_rec_actual.h"
#include "gui/graphs/record_overview_wnd.h"
#include "measure/engine/meas_engine.h"
#include "measure/instrument/meas_setup.h"
#include "modules/exports/rec_converter.h"
#include "modules/screens/params_new_dlg.h"
#include "modules/screens/project_list_panel.h"
#include "modules/screens/validated_number_entry.h"
#include "platform/base/logger.h"
#include "platform/format/date_format.h"
#include "platform/format/duration_text.h"
#include "platform/format/format_settings.h"
#include "platform/format/frequency_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"

namespace {

constexpr UINT kPreviewId = 0x5101;
constexpr UINT kLiveGraphId = 0x5102;
constexpr int kNameLength = 100;

using MeasConditions = k2210::DataCellTypeParam::ParamsConditions;

// Whether an arrow key would act on the preview in its current arrow mode: the key panel's
// arrow keys are on exactly then, as the soft buttons are.
bool preview_arrow_acts(const LayerWndRecPreviewAll& p, UINT vk) {
    switch (p.ArrowMode()) {
        case 0:
            return vk == VK_LEFT    ? p.CanScrollSelectionLeft()
                   : vk == VK_RIGHT ? p.CanScrollSelectionRight()
                   : vk == VK_UP    ? p.CanShrinkSelection()
                                    : p.CanGrowSelection();
        case 1:
            return vk == VK_LEFT    ? p.CanZoomIn()
                   : vk == VK_RIGHT ? p.CanZoomOut()
                   : vk == VK_UP    ? p.CanZoomYOut()
                                    : p.CanZoomYIn();
        default:
            return vk == VK_LEFT    ? p.CanPageBack()
                   : vk == VK_RIGHT ? p.CanPageForward()
                   : vk == VK_UP    ? p.CanShiftYUp()
                                    : p.CanShiftYDown();
    }
}

}  // namespace

ScreenModulRecorder::ScreenModulRecorder() : m_dataDir(app_paths().recorder_projects_dir) {
    Instrument& in = instrument();
    if (in.HasRecordBoard()) m_rememberedRecord = in.FirstRecordBoardName().c_str();
    // Recordings are made from the measuring hardware, never from a record played back; the
    // user's source comes back when the screen closes.
    m_heldSources.Take(in);
    in.SetAllHardware();
}

ScreenModulRecorder::~ScreenModulRecorder() {
    // The engine's threads write into the record buffer and the project: they end first,
    // and the run's display goes with them.
    if (engine) {
        MeasEngineGuiUtils::Delete();
        engine->Close();
        engine.reset();
    }
    DestroyViews();
    m_recordFile.Close();
    m_recordBuffer.Release();
    m_link.Close();
}

// ------------------------------------------------------------ states

bool ScreenModulRecorder::ListShowsProjects() const {
    return listPanel && listPanel->GetDlgCtrlID() == kProjectList;
}

k2210::DataBufferRecord* ScreenModulRecorder::RecordBuffer() const {
    return dynamic_cast<k2210::DataBufferRecord*>(m_recordBuffer.Get());
}

void ScreenModulRecorder::DestroyViews() {
    if (m_preview) {
        m_preview->DestroyWindow();
        m_preview.reset();
    }
    if (m_liveGraph) {
        m_liveGraph->DestroyWindow();
        m_liveGraph.reset();
    }
}

// ------------------------------------------------------------ Screen

void ScreenModulRecorder::Activate() {
    ScreenModul::Activate();
    m_activated = true;
    // The preview and the panels are placed over the screen's rectangle: they follow in AfterCreate.
}

void ScreenModulRecorder::AfterCreate() {
    if (!m_activated) return;
    m_activated = false;
    if (!openArgument.IsEmpty() && OpenProjectByName(openArgument)) {
        ShowOpenedProject();
    } else {
        FillProjectList();
        if (listPanel && !m_rememberedRecord.IsEmpty()) listPanel->SelectByTextIfFound(m_rememberedRecord);
        if (GetSafeHwnd()) SetFocus();
    }
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulRecorder::ShowOpenedProject() {
    if (!ProjectOpen()) return;
    ShowPreview();
    if (!m_preview) {
        EditRecordSettings();
        UpdateStatusLine();
        RefreshKeys();
    }
}

void ScreenModulRecorder::Close(bool forced) {
    DestroyProgressBar();
    MeasEngineGuiUtils::Delete();
    StopRefreshTimer();
    if (engine) {
        engine->Close();
        engine.reset();
    }
    DestroyViews();
    m_recordFile.Close();
    m_recordBuffer.Release();
    m_link.Close();
    // Also when the program ends: the settings it saves name the user's source, not the hardware.
    m_heldSources.GiveBack(instrument(), !forced);
}

CString ScreenModulRecorder::GetCaption() {
    return ProjectOpen() ? CString(m_project.name.c_str()) : CString();
}

bool ScreenModulRecorder::OpenSidePanel3() {
    if (ProjectOpen()) {
        EditRecordSettings();
        return true;
    }
    return Screen::OpenSidePanel3();
}

bool ScreenModulRecorder::OnExitKey() {
    if (ProjectOpen()) {
        if (!IsMeasuring()) CloseProject();
        return true;
    }
    return Screen::OnExitKey();
}

bool ScreenModulRecorder::OnOkKey() {
    if (CloseMeasPopup()) return true;
    if (!ProjectOpen()) return false;
    StartRecording();
    return true;
}

bool ScreenModulRecorder::OnBackKey() {
    if (IsMeasuring()) engine->Stop(0, false);
    else CloseProject();
    return true;
}

bool ScreenModulRecorder::OnTabKey() {
    if (m_preview) {
        m_preview->NextArrowMode();
        RefreshKeys();
    }
    return true;
}

bool ScreenModulRecorder::OnF2Key() {
    if (m_preview) SaveSelectionAs();
    return true;
}

bool ScreenModulRecorder::OnF3Key() {
    if (ProjectOpen() && !IsMeasuring()) ShowRecordProperties();
    return true;
}

bool ScreenModulRecorder::CanShowProperties() {
    // The project list's properties key shows the chosen recording's properties; the Right
    // key keeps opening it, so the list does not take the key for properties.
    if (!secondListPanel && ListShowsProjects()) return listPanel->GetCount() > 0;
    return ScreenModul::CanShowProperties();
}

bool ScreenModulRecorder::OnListRightKey() {
    ShowSelectedProperties();
    return true;
}

bool ScreenModulRecorder::OnArrowKey(std::int32_t vk) {
    if (!m_preview) return false;
    const int n = std::max(1, arrowRepeatCount);
    if (vk == VK_LEFT) m_preview->KeyLeft(n);
    else if (vk == VK_UP) m_preview->KeyUp(n);
    else if (vk == VK_RIGHT) m_preview->KeyRight(n);
    else if (vk == VK_DOWN) m_preview->KeyDown(n);
    RefreshKeys();
    return true;
}

void ScreenModulRecorder::OnFileSelected(std::int32_t code, std::int32_t controlId, std::int32_t rowId,
                                         std::int32_t rowIndex, const CString* text) {
    if (controlId != kProjectList) {
        Screen::OnFileSelected(code, controlId, rowId, rowIndex, text);
        return;
    }
    if (code == 1 || code == 4) {
        const CString name = listPanel ? listPanel->GetSelectedText() : CString();
        if (name.IsEmpty()) return;
        ReleaseRecording();
        if (OpenProjectByName(name)) {
            // The list disabled the screen while it was on top: the screen takes the keys again.
            CloseListPanel(true);
            ShowOpenedProject();
        }
        RefreshKeys();
        UpdateStatusLine();
    } else if (code == 2) {
        TryClose();
    }
}

void ScreenModulRecorder::ShowRecordProperties() {
    if (!ProjectOpen()) return;
    RecPropertiesDlg dlg;
    dlg.SetData(&m_project.format.setup, m_project.GetTotalDuration(), 0);
    dlg.RunModal(true);
}

void ScreenModulRecorder::ShowSelectedProperties() {
    if (!ListShowsProjects() || listPanel->GetCount() == 0) return;
    const CString name = listPanel->GetSelectedText();
    if (!name.IsEmpty()) show_recorder_properties(m_dataDir, name.str());
}

// ------------------------------------------------------------ opening and closing

bool ScreenModulRecorder::OpenProjectByName(const CString& name) {
    k2210::Ret r = k2210::NoError;
    {
        NotifyWndScope busy(k2210::messages_texts().Loading);
        m_link.Close();
        r = m_project.Open(m_dataDir, name.str());
    }
    const auto& m = k2210::messages_texts();
    if (r == k2210::NoError) {
        main_log().Log(0, L"project \"%s\" opened", name.GetString());
        return true;
    }
    m_link.Close();
    if (r == k2210::BadVersionConvertable) {
        if (question_box(CString(), m.Convert) == msg_flags::kYes) {
            LongProcessProgress progress;
            RecConverter converter(m_dataDir, name.str(), &progress);
            run_long_process_dialog(m.Converting, converter, progress);
            FillProjectList();
            if (listPanel) listPanel->SelectByTextIfFound(name);
        }
        return false;
    }
    message_box(m.CannotOpen, k2210::ret_text(r));
    return false;
}

void ScreenModulRecorder::ReleaseRecording() {
    if (engine) {
        engine->Close();
        engine.reset();
    }
    DestroyViews();
    m_recordFile.Close();
    m_recordBuffer.Release();
    m_link.Close();
}

void ScreenModulRecorder::CloseProject() {
    if (!ProjectOpen()) return;
    const CString name(m_project.name.c_str());
    ReleaseRecording();
    FillProjectList();
    if (listPanel) listPanel->SelectByTextIfFound(name);
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulRecorder::ShowPreview() {
    if (!ProjectOpen() || !m_project.HasData() || m_project.GetBlockCount() == 0) return;
    m_recordFile.Close();
    if (!m_recordFile.Open(m_dataDir, m_project.name, true)) return;
    DestroyViews();
    CRect work;
    GetWorkRect(work);
    m_preview = std::make_unique<LayerWndRecPreviewAll>();
    if (!m_preview->Attach(&m_recordFile, this, work, kPreviewId)) {
        m_preview.reset();
        m_recordFile.Close();
    }
}

// ------------------------------------------------------------ record settings

void ScreenModulRecorder::EditRecordSettings() {
    if (!ProjectOpen()) return;
    show_status_message(k2210::record_dlg_texts().EditRecord);
    RecordParamsDlg dlg;
    dlg.Init(m_project.format.settings, m_project.format.format);
    if (dlg.RunModal()) {
        m_project.format.settings = dlg.GetRecordSettings();
        m_project.format.format = dlg.GetChannelSettings();
        const k2210::Ret r = m_project.SaveHeader();
        if (r != k2210::NoError) message_box(k2210::ret_text(r), CString());
    }
    hide_status_message();
}

// ------------------------------------------------------------ status line

CString ScreenModulRecorder::RecordingStatusText(std::int64_t recorded, std::int64_t required, bool waiting) {
    CString text;
    if (required <= 0) text = format_duration(recorded);
    else text.Format(L"%s (%s)", format_duration(recorded).GetString(), format_duration(required).GetString());
    if (waiting) text += L" " + k2210::device_msg_texts().WaitingTrig;
    return text;
}

void ScreenModulRecorder::UpdateStatusLine() {
    const int used = UpdateStatusText();
    if (used != 0) {
        CString first;
        if (ProjectOpen() && m_preview) {
            const std::uint64_t blocks = m_recordFile.GetBlockCount();
            first.Format(L"%s - %s (%s)", m_project.name.c_str(),
                         FormatFileTime(m_recordFile.GetStartTime()).GetString(),
                         format_duration(static_cast<std::int64_t>(blocks * m_recordFile.GetBlockDuration()))
                             .GetString());
        } else if (ProjectOpen()) {
            first = m_project.name.c_str();
        }
        statusBar.SetItemText(first, 0, CMyStatusBar::kLeft);
    }
    if (used != 1 && statusBar.GetLastIndex() >= 1) statusBar.SetItemText(CString(), 1, CMyStatusBar::kLeft);
    // A key pressed while recording refreshes the status line: the running duration stays.
    if (IsMeasuring() && !m_runningText.IsEmpty())
        statusBar.SetItemText(m_runningText, statusBar.GetLastIndex(), CMyStatusBar::kLeft);
}

// ------------------------------------------------------------ soft keys and key panel

void ScreenModulRecorder::FillSoftButtons() {
    SoftButtonBar& bar = screen_bar();
    if (FillKeysForMeasPopup()) return;
    const auto& b = k2210::buttons_texts();
    const auto& m = k2210::menu_texts();
    const bool running = IsMeasuring();
    const bool project = ProjectOpen();
    const auto menuKeys = [&] {
        // While recording the same keys stay in place, disabled.
        const bool on = !running;
        if (listPanel || secondListPanel) bar.SetButtonText(5, nullptr, panelCaption, on && !secondListPanel);
        else bar.SetButtonText(5, nullptr, CString(), false);
        bar.SetButton(6, nullptr, &m.Sensors, on);
        bar.SetButton(7, nullptr, &k2210::moduls_texts().Recorder, on && project);
        bar.SetButton(8, nullptr, &m.Global, on);
        bar.SetButton(9, nullptr, project ? &m.CloseProject : &m.MainScreen, on);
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
    bar.SetDefaultButtons(false, false, false, false);
    menuKeys();
    if (m_preview && !running) {
        m_preview->UpdateSoftButtons();
        // The back key closes the project as the exit key (9) does; it says "Close", as in the
        // other module screens, so that "Close Project" shows once.
        bar.SetButton(2, nullptr, &b.Close, true);
        bar.SetButton(12, nullptr, &b.Start, true);
        bar.SetButton(4, nullptr, &b.Properties, true);
        return;
    }
    show_arrow_hints(false);
    for (int i : {0, 1, 3, 4, 10, 11, 13, 14}) bar.SetButtonState(i, false);
    if (running) {
        bar.SetButton(2, nullptr, &b.Stop, true);
        bar.SetButton(12, nullptr, &b.Start, false);
    } else {
        bar.SetButton(2, nullptr, &b.Close, true);
        bar.SetButton(12, nullptr, &b.Start, true);
    }
}

void ScreenModulRecorder::FillKeyPanel() {
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    if (FillKeysForMeasPopup()) return;
    if (sideDialog) {
        FillKeyPanelForSideDialog();
        return;
    }
    if (listPanel || secondListPanel) {
        FillKeyPanelForList(false);
        return;
    }
    const bool running = IsMeasuring();
    const auto& b = k2210::buttons_texts();
    const auto bottomKeys = [&] {
        keys.DisableKey(6);
        keys.SetKeyText(7, GetShortcutCaption(7), IsShortcutAvailable(7) && !running, nullptr, &ftShortcut[7]);
        keys.SetKey(8, &k2210::moduls_texts().Recorder, !running && ProjectOpen(), nullptr, &ftOpenSidePanel[2]);
        keys.SetKey(9, &k2210::menu_globals_texts().MENU, !running, nullptr, &ftOpenSidePanel[3]);
    };
    keys.SetKey(10, nullptr, true, nullptr, &ftBackKey);
    if (!m_preview) {
        hasKeyPages = false;
        if (running) keys.SetKey(0, &b.Stop, true, nullptr, &ftBackKey);
        else keys.SetKey(0, &b.Start, true, nullptr, &ftOkKey);
        for (int i : {1, 2, 3, 4, 5, 11, 12, 13, 14}) keys.DisableKey(i);
        keys.SetKey(15, nullptr, !running, nullptr, &ftOkKey);
        bottomKeys();
        return;
    }
    using C = LayerWndRecPreviewAll;
    LayerWndRecPreviewAll& p = *m_preview;
    hasKeyPages = true;
    keyPageAvailable.fill(false);
    keyPageAvailable[0] = keyPageAvailable[1] = true;
    keys.SetKey(15, nullptr, true, nullptr, &ftOkKey);
    keys.SetKey(11, nullptr, preview_arrow_acts(p, VK_UP), nullptr, p.GetCommand(C::kKeyUp));
    keys.SetKey(12, nullptr, preview_arrow_acts(p, VK_LEFT), nullptr, p.GetCommand(C::kKeyLeft));
    keys.SetKey(13, nullptr, preview_arrow_acts(p, VK_RIGHT), nullptr, p.GetCommand(C::kKeyRight));
    keys.SetKey(14, nullptr, preview_arrow_acts(p, VK_DOWN), nullptr, p.GetCommand(C::kKeyDown));
    const auto& g = k2210::graph_texts();
    if (keyPage == 1) {
        keys.SetKeyPair(0, g.ZoomX, p.CanZoomIn(), p.GetCommand(C::kZoomIn), p.CanZoomOut(),
                        p.GetCommand(C::kZoomOut));
        keys.SetKeyPair(1, g.ZoomY, p.CanZoomYOut(), p.GetCommand(C::kZoomYOut), p.CanZoomYIn(),
                        p.GetCommand(C::kZoomYIn));
        keys.SetKeyPair(2, g.MoveY, p.CanShiftYUp(), p.GetCommand(C::kShiftYUp), p.CanShiftYDown(),
                        p.GetCommand(C::kShiftYDown));
        keys.SetKeyPair(3, g.MoveX, p.CanPageBack(), p.GetCommand(C::kPageBack), p.CanPageForward(),
                        p.GetCommand(C::kPageForward));
        keys.DisableKey(8);
        keys.DisableKey(9);
        return;
    }
    keys.SetKeyPair(0, g.Length, p.CanShrinkSelection(), p.GetCommand(C::kShrinkSelection), p.CanGrowSelection(),
                    p.GetCommand(C::kGrowSelection));
    keys.SetKey(2, &g.Zoom, true, nullptr, &ftSelectKeyPage[1]);
    keys.DisableKey(3);
    keys.SetKey(4, &b.SaveSelectionAs, p.SelStart() != 0 || p.SelEnd() != p.FullEnd(), nullptr, &ftF2Key);
    keys.SetKey(5, &b.Properties, true, nullptr, &ftF3Key);
    bottomKeys();
}

// ------------------------------------------------------------ the recording

void ScreenModulRecorder::StartRecording() {
    if (!ProjectOpen() || IsMeasuring()) return;
    m_runningText.Empty();
    UpdateStatusLine();
    if (check_battery(true) || !MeasEngineGuiUtils::CheckHardware()) return;
    main_log().Log(0, L"Starting meas");
    const auto& m = k2210::messages_texts();

    // The project's parameters checked as the instrument is set up now.
    std::vector<CString> errors;
    const std::shared_ptr<MeasConditions> conditions =
        fill_meas_setup<MeasConditions>(instrument(), instrument_globals(), false);
    k2210::RecordParams params;
    params.format = m_project.format.format;
    params.tacho = m_project.format.settings;
    if (!k2210::check_recording_setup_copy(params, *conditions, true, &errors)) {
        message_box_lines(m.RecordError, errors);
        return;
    }
    if (m_project.HasData() && question_box(CString(), m.RecordContainsDataRewrite) != msg_flags::kYes) return;

    DestroyViews();
    m_recordFile.Close();

    k2210::DataCellTypeParam definition = k2210::make_definition(k2210::DataTypeRecord);
    definition.params.record.format = params.format;
    definition.params.record.tacho = params.tacho;
    m_recordBuffer.Create(definition, 0);
    k2210::DataBufferRecord* record = RecordBuffer();
    if (!record) {
        m_recordBuffer.Release();
        return;
    }
    record->project = &m_link;

    CRect work;
    GetWorkRect(work);
    m_liveGraph = std::make_unique<CGraphRecActual>(record, this, work, kLiveGraphId);

    engine = MakeEngine();
    if (!engine || !engine->Open(errors, CString())) {
        message_box_lines(m.Error, errors);
        StopMeasurement();
        return;
    }
    // No run mode or trigger mode of another module's run carries over into the recording.
    for (BoardEntry& board : instrument().boards) {
        board.runMode = BoardEntry::kRunSingle;
        board.modeValue = -1;
        board.nominalSpeedPeltoOnly = false;
    }
    std::int32_t status = 0;
    if (!engine->AddMeas(record, &status, errors) || !EndRunInitialisation(*engine, errors, m_project.name, false)) {
        message_box_lines(m.Error, errors);
        StopMeasurement();
        return;
    }
    CheckBoardsBeforeStart(false);
    if (!StartEngineRun(errors)) return;
    RefreshKeys();
}

void ScreenModulRecorder::ContinueMeasurement() {
    if (engine) engine->Stop(0, false);
}

void ScreenModulRecorder::OnTimer(UINT_PTR id) {
    if (id != kRefreshTimer) return;
    if (MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current()) {
        utils->Update();
        if (utils->stop_requested() && engine) engine->Stop(0, false);
    }
    if (k2210::DataBufferRecord* record = RecordBuffer()) {
        record->Lock();
        if (record->IsChanged()) {
            m_runningText = RecordingStatusText(record->recordedAmount, record->maxDuration, record->startByte != 0);
            statusBar.SetItemText(m_runningText, statusBar.GetLastIndex(), CMyStatusBar::kLeft);
            if (m_liveGraph) m_liveGraph->Redraw();
            record->ClearChanged();
        }
        record->Unlock();
    }
    if (engine && !engine->IsRunning()) {
        StopRefreshTimer();
        StopMeasurement();
    }
}

void ScreenModulRecorder::StopMeasurement() {
    m_runningText.Empty();
    DestroyProgressBar();
    // Closed first: its "Measuring" leaves the status bar with the run.
    if (MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current()) utils->Close();
    MeasEngineGuiUtils::Delete();
    StopRefreshTimer();
    if (statusBar.GetLastIndex() >= 1) statusBar.SetItemText(CString(), statusBar.GetLastIndex(), CMyStatusBar::kLeft);
    if (engine) {
        engine->Close();
        engine.reset();
    }
    // The live graph reads the record buffer: it goes first.
    DestroyViews();
    m_recordBuffer.Release();
    ShowPreview();
    UpdateStatusLine();
    RefreshKeys();
    main_log().Log(0, L"Meas stopped");
}

// ------------------------------------------------------------ save selection as

bool ScreenModulRecorder::CopySelection(k2210::ProjectRecorder& target, std::uint64_t first, std::uint64_t last) {
    if (!target.SetFormat(&m_project.format)) return false;
    if (target.Create(m_project.format.setup, m_project.GetBlockTime(first), m_project.format.setup.timeZoneBias) !=
        k2210::NoError)
        return false;
    if (m_project.OpenData() != k2210::NoError || m_project.OpenPreview() != k2210::NoError) {
        m_project.CloseData();
        m_project.ClosePreview();
        return false;
    }
    const std::uint64_t blockBytes = m_project.GetBlockBytes();
    const std::uint32_t previewBytes = m_project.GetPreviewBytes();
    bool ok = blockBytes > 0 && blockBytes <= 0xFFFFFFFFu && m_project.SeekBlock(first) &&
              m_project.SeekPreview(first);
    {
        NotifyWndScope busy(k2210::recorder_texts().RecSavingSelection, false, true, static_cast<int>(first),
                            static_cast<int>(last + 1));
        std::vector<std::uint8_t> block(ok ? static_cast<std::size_t>(blockBytes) : 0), preview(previewBytes);
        for (std::uint64_t k = first; ok && k <= last; ++k) {
            ok = m_project.ReadData(block.data(), static_cast<std::uint32_t>(blockBytes)) == k2210::NoError &&
                 (previewBytes == 0 || m_project.ReadPreview(preview.data(), previewBytes)) &&
                 target.WriteData(block.data(), static_cast<std::uint32_t>(blockBytes)) &&
                 (previewBytes == 0 || target.WritePreview(preview.data(), previewBytes));
            busy.Step();
        }
    }
    m_project.CloseData();
    m_project.ClosePreview();
    // Writing the tail closes the target's data and preview.
    target.WriteTail(m_project.tail);
    return ok;
}

void ScreenModulRecorder::SaveSelectionAs() {
    if (!m_preview || !ProjectOpen()) return;
    std::int64_t from = 0, to = 0;
    m_preview->GetSelection(from, to);
    const std::int64_t blocks = static_cast<std::int64_t>(m_project.GetBlockCount());
    from = std::clamp<std::int64_t>(from, 0, std::max<std::int64_t>(0, blocks - 1));
    to = std::clamp<std::int64_t>(to, from, std::max<std::int64_t>(0, blocks - 1));
    const auto& m = k2210::messages_texts();
    CString name = CString(m_project.name.c_str()) + L"_";
    for (;;) {
        CTextEditDlg dlg(m.EnterNewName, name, kNameLength, &project_name_refused(), CTextEditDlg::kText);
        if (dlg.RunModal() != 1) return;
        name = dlg.GetText();
        // A name holding a refused character (typed on a keyboard) is a path of its own.
        if (k2210::is_valid_path_name(name.str()) && k2210::create_recording(m_dataDir, name.str()) == k2210::NoError)
            break;
        message_box(m.InvalidName, CString());
    }
    bool saved = false;
    {
        k2210::ProjectRecorder target;
        if (target.Open(m_dataDir, name.str()) == k2210::NoError && ProjectOpen())
            saved = CopySelection(target, static_cast<std::uint64_t>(from), static_cast<std::uint64_t>(to));
        target.Close();
    }
    if (!saved) k2210::delete_recording(m_dataDir, name.str());
    CMsgDlg box(saved ? m.RecSelSaved : m.RecSelNotSaved, msg_flags::kOk, 0, CString());
    box.RunModal();
}

// ------------------------------------------------------------ change speed

void ScreenModulRecorder::ChangeSpeed() {
    if (!ListShowsProjects() || listPanel->GetCount() == 0) return;
    const CString name = listPanel->GetSelectedText();
    if (name.IsEmpty()) return;
    const auto& r = k2210::recorder_texts();
    const CString caption = r.EnterSpeedOpen + format_settings::frequency_symbol() + r.EnterSpeedFor + name;
    CString text;
    double hertz = 0.0;
    for (;;) {
        CTextEditDlg dlg(caption, text, 0, nullptr, CTextEditDlg::kNumber);
        if (dlg.RunModal() != 1) return;
        text = dlg.GetText();
        double value = 0.0;
        const double factor = format_settings::frequency_factor();
        // A speed that is no number above 0 would write no marks at all: asked again.
        if (read_entry_double(text, value) && value > 0.0 && factor > 0.0) {
            hertz = std::fabs(value / factor);
            if (std::isfinite(hertz) && hertz > 0.0) break;
        }
        message_box(limit_refusal_text(0, CString(), CString()), CString());
    }
    CString error;
    double actual = 0.0;
    {
        NotifyWndScope busy(k2210::common_texts().Wait);
        k2210::ProjectRecorder project;
        const k2210::Ret opened = project.Open(m_dataDir, name.str());
        if (opened != k2210::NoError) {
            error = k2210::messages_texts().ErrOpeningProject;
            error += L"\n" + k2210::ret_text(opened);
        } else {
            const k2210::Ret changed = project.SetConstantSpeed(hertz, actual);
            if (changed != k2210::NoError) {
                error = r.ErrChangingSpeed;
                error += L"\n" + k2210::ret_text(changed);
            }
        }
    }
    if (!error.IsEmpty()) {
        message_box(k2210::messages_texts().Error, error);
        return;
    }
    CString done;
    done.Format(r.SpeedApplied.GetString(), format_frequency_value(actual, 6, true).GetString(),
                format_settings::frequency_symbol().GetString());
    message_box(r.Done, done);
}
