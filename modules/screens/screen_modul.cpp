#include "modules/screens/screen_modul.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "core/buffers/data_buffer.h"
#include "core/files/paths.h"
#include "core/ret.h"
#include "gui/engine/meas_count_down_wnd.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/battery_bar.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/text_entry_dialog.h"
#include "gui/framework/ui_theme.h"
#include "gui/framework/wnd_double_buffer.h"
#include "gui/graphs/graph_wnd.h"
#include "gui/graphs/record_preview_wnd.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "measure/engine/meas_count_down.h"
#include "measure/engine/meas_engine.h"
#include "measure/instrument/run_preparation.h"
#include "measure/online/online_interface.h"
#include "measure/online/online_run.h"
#include "measure/sources/sound/audio_out.h"
#include "modules/screens/screen_profiles.h"
#include "platform/base/product_identity.h"
#include "platform/files/data_disk.h"
#include "platform/files/item_order_file.h"
#include "platform/format/channel_text.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/instrument_globals.h"
#include "project/analyser/analyzer_buf_exporter.h"
#include "project/recorder/record_file.h"
#include "services/jobs/processors_dlg.h"
#include "services/ui/angle_draw.h"

namespace {

// The record of the first record board that plays a recorder's record, or null.
RecordFile* playing_record() {
    BoardEntry* board = instrument().FindPreviewSource();
    return board != nullptr ? dynamic_cast<RecordFile*>(board->recordReader.get()) : nullptr;
}

bool is_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

ScreenModul::ScreenModul() { closePopupCommand.Set(this, &ScreenModul::CloseMeasPopup); }

ScreenModul::~ScreenModul() {
    progressBar.reset();
    // The engine's destruction ends its run; the online side goes after it.
    engine.reset();
    online.reset();
    for (MyStaticDisplay& hint : arrow_hints())
        if (hint.GetSafeHwnd()) hint.ShowWindow(SW_HIDE);
    if (measKeysActive) LeaveMeasKeys();
    DestroyGraphWnd();
    speedPreRun.reset();
}

// ------------------------------------------------------------ Screen

void ScreenModul::Activate() {
    screen_bar().SetButton(9, nullptr, &k2210::menu_texts().MainScreen, true);
    if (GetSafeHwnd()) SetFocus();
}

CWnd* ScreenModul::GetGraphWnd() { return recordPreview.get(); }

bool ScreenModul::TogglePause() {
    if (engine) {
        if (engine->IsPaused()) engine->Resume();
        else engine->Pause();
    }
    return false;
}

void ScreenModul::ConfigureBoards() { RunPreparation(instrument()).UpdateBoards(); }

// ------------------------------------------------------------ runs

std::unique_ptr<MeasEngine> ScreenModul::MakeEngine() const {
    if (engineMaker) return engineMaker();
    auto made = std::make_unique<MeasEngine>();
    made->SetCoefFolder(app_paths().filter_coef_dir);
    return made;
}

bool ScreenModul::EndRunInitialisation(MeasEngine& run, std::vector<CString>& errors,
                                       const std::wstring& projectName, bool dataLogger) {
    // The previous run's interface ends before a new one listens on the same ports.
    online.reset();
    return end_initialisation_online(run, errors, projectName, dataLogger, online);
}

void ScreenModul::StartRefreshTimer() {
    if (GetSafeHwnd()) SetTimer(kRefreshTimer, kRefreshMs);
}

bool ScreenModul::StartEngineRun(const std::vector<CString>& errors) {
    MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Create(&statusBar, engine->GetModulStatuses(), false, false);
    if (!engine->Start()) {
        message_box_lines(k2210::messages_texts().Error, errors);
        StopMeasurement();
        return false;
    }
    if (utils != nullptr) utils->StartRefreshTimer(this, false);
    StartRefreshTimer();
    return true;
}

void ScreenModul::StopRefreshTimer() {
    if (GetSafeHwnd()) KillTimer(kRefreshTimer);
}

// ------------------------------------------------------------ pre-run

bool ScreenModul::StartSpeedCheck(const std::vector<const k2210::DataCellTypeParam*>& measurements, bool force,
                                  bool askManually, bool linearSpeed, const k2210::UnitValue& presetSpeed) {
    detectedSpeed = DetectedValue{};
    detectedLineFrequency = DetectedValue{};
    auto preRun = std::make_unique<SpeedDetection>();
    preRun->Prepare(measurements, force, askManually, linearSpeed, presetSpeed);
    // Boxes and entries of the preparation had the keys: the screen takes them back.
    if (GetSafeHwnd()) SetFocus();
    if (preRun->GetDetectionBuffers().empty()) {
        // Nothing to measure: what was typed or preset is taken over; a value still
        // missing (a detection that could not be set up, its box shown) keeps the
        // measurement from starting.
        preRun->Apply(detectedSpeed, detectedLineFrequency);
        StoreRunSpeed(false);
        UpdateStatusLine();
        return !preRun->AllPresent();
    }
    // The detection runs on an engine of its own while its notice shows; the
    // board table's working copy is made for it first.
    RunPreparation prep(instrument());
    prep.UpdateBoards();
    prep.SetTriggerKind(0);
    CheckBoardsBeforeStart(false);
    std::unique_ptr<MeasEngine> detection = MakeEngine();
    if (!detection || !start_detection_measurements(*preRun, *detection)) {
        // The failure box was shown; nothing runs and the caller does not start.
        UpdateStatusLine();
        return true;
    }
    preRunEnd_ = std::chrono::steady_clock::now() +
                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                     std::chrono::duration<double>(preRunLimitSeconds));
    // The detection's engine replaces any engine left; it goes before the buffers it reads.
    engine = std::move(detection);
    speedPreRun = std::move(preRun);
    StartRefreshTimer();
    RefreshKeys();
    UpdateStatusLine();
    return true;
}

void ScreenModul::PollPreRun() {
    if (!HasPreRun() || !engine || !engine->IsRunning()) return;
    if (detection_results_present(*speedPreRun) || !engine->IsThreadAlive() ||
        std::chrono::steady_clock::now() >= preRunEnd_)
        engine->Stop(0, false);
}

void ScreenModul::FinishSpeedCheck() {
    if (!speedPreRun) return;
    StopRefreshTimer();
    // Closed first: nothing of the run points into the detection's buffers while its
    // dialogs ask for the values.
    if (engine) {
        engine->Close();
        engine.reset();
    }
    // Held here while its dialogs ask: the program's window closed meanwhile closes this
    // screen, which must not delete the detection under its own dialog.
    const std::unique_ptr<SpeedDetection> preRun = std::move(speedPreRun);
    preRun->Apply(detectedSpeed, detectedLineFrequency);
    if (!GetSafeHwnd()) return;  // closed while asking: nothing more starts
    StoreRunSpeed(true);
    const bool present = preRun->AllPresent();
    // The detection's dialogs had the keys.
    if (GetSafeHwnd()) SetFocus();
    UpdateStatusLine();
    if (present) StartMeasurement(true);
}

void ScreenModul::DestroyProgressBar() {
    if (progressBar && progressBar->GetSafeHwnd()) progressBar->DestroyWindow();
    progressBar.reset();
}

void ScreenModul::ShowMeasCountDown() { ShowMeasCountDown(meas_count_down()); }

void ScreenModul::ShowMeasCountDown(MeasCountDownState& state) {
    DestroyProgressBar();
    // A run that follows a reading of known duration counts its seconds in
    // place of the progress bar, bottom left above the status bar.
    if (!state.HasChosen() || !GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    int bottom = client.bottom;
    if (statusBar.GetSafeHwnd() && statusBar.IsWindowVisible()) {
        CRect bar;
        statusBar.GetWindowRect(&bar);
        ScreenToClient(&bar);
        bottom = std::min(bottom, static_cast<int>(bar.top));
    }
    const int h = theme::textHeight + 6;
    auto countDown = std::make_unique<MeasCountDownWnd>(state);
    if (!countDown->Create(this, client.left + 4, bottom - h - 4, client.left + client.Width() / 3, bottom - 4,
                           &theme::progressBrush))
        return;
    countDown->Start();
    progressBar = std::move(countDown);
}

void ScreenModul::TickMeasCountDown() {
    if (auto* countDown = dynamic_cast<MeasCountDownWnd*>(progressBar.get()); countDown && countDown->GetSafeHwnd())
        countDown->OnTick();
}

// ------------------------------------------------------------ measuring keys

void ScreenModul::EnterMeasKeys() {
    if (measKeysActive) return;
    if (key_panel_shown()) {
        keyboard_panel_keys().Push();
        keyboard_panel_keys().ClearAll();
    } else {
        // The screen's own bar, emptied to one page, stays the one shown: the screen fills its
        // measuring keys there (STOP, the trigger, the graphs' keys, the popup's Continue) on
        // every refresh. A bar of its own in front would hide them and refuse their keys.
        screen_bar().SetPageCount(1);
        screen_bar().SetCurrentPage(0);
        screen_bar().ClearPage(0, 0, false);
    }
    measKeysActive = true;
    // The run's keys at once, whatever started it (a key, or the end of a speed pre-run).
    RefreshKeys();
}

void ScreenModul::LeaveMeasKeys() {
    if (!measKeysActive) return;
    // The soft keys are the screen's own again at its next refresh.
    if (key_panel_shown()) keyboard_panel_keys().Pop();
    measKeysActive = false;
}

// ------------------------------------------------------------ measurement popup

bool ScreenModul::CloseMeasPopup() {
    MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current();
    if (utils == nullptr || !utils->HasPopup()) return false;
    utils->ClosePopups();
    return true;
}

bool ScreenModul::CloseMeasPopupAndContinue() {
    if (!CloseMeasPopup()) return false;
    ContinueMeasurement();
    return true;
}

void ScreenModul::HideMeasPopup() {
    if (MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current()) utils->ClosePopups();
}

void ScreenModul::SetMeasPopupText(const CString& text) {
    if (MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current()) utils->ShowNotice(text);
}

bool ScreenModul::FillKeysForMeasPopup() {
    MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current();
    if (utils == nullptr || !utils->HasPopup()) return false;
    if (!key_panel_shown()) {
        utils->ShowContinueKeys();
        return true;
    }
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    const auto& b = k2210::buttons_texts();
    keys.SetKey(0, &b.Continue, true, nullptr, &closePopupCommand);
    keys.SetKey(1, &b.StopMeas, true, nullptr, &ftBackKey);
    keys.SetKey(15, nullptr, true, nullptr, &closePopupCommand);
    keys.SetKey(10, nullptr, true, nullptr, &ftBackKey);
    for (int k : {2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 16, 17, 18}) keys.DisableKey(k);
    return true;
}

// ------------------------------------------------------------ record preview

void ScreenModul::MakeRecordPreview(RECT& out, const RECT& rect) {
    const bool wasActive = recordPreview && recordPreview->IsActive();
    DestroyGraphWnd();
    RECT target = rect;
    if (is_empty(target)) GetWorkRect(target);
    out = target;
    RecordFile* record = noRecordPreview ? nullptr : playing_record();
    if (record == nullptr || GetSafeHwnd() == nullptr) return;
    const int stripBottom = std::min<int>(target.bottom, target.top + rec_preview_height());
    auto preview = std::make_unique<LayerWndRecPreview>();
    if (!preview->Attach(record, this, CRect(target.left, target.top, target.right, stripBottom), 0)) return;
    preview->SetActive(wasActive, wasActive);
    recordPreview = std::move(preview);
    out.top = stripBottom;
}

void ScreenModul::RecreateGraphWnd(CWnd* window, const RECT& rect) {
    if (window == nullptr) {
        DestroyGraphWnd();
        return;
    }
    RECT rest;
    if (auto* graphs = dynamic_cast<CGraphWnd*>(window)) {
        rest = GraphHostRect(rect);
        if (graphs->GetSafeHwnd()) graphs->MoveWindow(&rest, TRUE);
        graphs->RelayoutWithPreview();
        return;
    }
    MakeRecordPreview(rest, rect);
    if (window->GetSafeHwnd()) window->MoveWindow(&rest, TRUE);
}

void ScreenModul::PlaceWithRecordPreview(RECT& out, const RECT& rect) { MakeRecordPreview(out, rect); }

void ScreenModul::RecreateGraphWndAndRedraw(CWnd* window, const RECT& rect) {
    RecreateGraphWnd(window, rect);
    if (auto* buffered = dynamic_cast<CWndDoubleBuffer*>(window)) buffered->Redraw();
    else if (window != nullptr && window->GetSafeHwnd()) window->Invalidate();
}

void ScreenModul::DestroyGraphWnd() {
    if (!recordPreview) return;
    if (recordPreview->GetSafeHwnd()) recordPreview->DestroyWindow();
    recordPreview.reset();
}

bool ScreenModul::HasRecordPreview() const { return recordPreview && recordPreview->IsActive(); }

void ScreenModul::RefreshRecordPreview() {
    if (recordPreview) recordPreview->Refresh();
}

RECT ScreenModul::GraphHostRect(const RECT& rect) {
    // A graph host draws the preview strip over its own graphs: the screen shows none beside it.
    DestroyGraphWnd();
    RECT target = rect;
    if (is_empty(target)) GetWorkRect(target);
    return target;
}

std::unique_ptr<CGraphWnd> ScreenModul::MakeWorkspaceGraphs(k2210::AnalyzerWorkspace& workspace, const RECT& rect,
                                                            std::uint32_t activeCellId) {
    return CGraphWnd::ForWorkspace(this, GraphHostRect(rect), &statusBar, workspace, activeCellId);
}

std::unique_ptr<CGraphWnd> ScreenModul::MakeBufferGraphs(const std::vector<k2210::DataBuffer*>& buffers,
                                                         const RECT& rect) {
    return CGraphWnd::ForBuffers(this, GraphHostRect(rect), &statusBar, buffers);
}

// ------------------------------------------------------------ shared helpers

namespace {

CString sensor_name(const char* name) { return CString(host::from_utf8(name).c_str()); }

// "<name> on <channel>: <sensor>", a line of the used-sensors box.
CString used_sensor_line(const char* name, const CString& channel, const std::wstring& text) {
    CString line;
    line.Format(L"%s %s %s: %s", sensor_name(name).GetString(), k2210::common_texts().PrepositionOn_OnChannel.GetString(),
                channel.GetString(), text.c_str());
    return line;
}

bool same_ac(const k2210::Sensor& project, const k2210::Sensor& own) {
    return project.name[0] != '\0' ? project.IsSameNameAndPart(own) : project == own;
}

bool same_dc(const k2210::DcSensor& project, const k2210::DcSensor& own) {
    // Without a name the values are compared within their tolerance.
    return project.name[0] != '\0' ? project.IsSameNameAndPart(own) : project.IsSimilar(own);
}

}  // namespace

void ScreenModul::CheckProjectSensors(ProjectSensors& sensors) {
    sensors.changed = false;
    Instrument& table = instrument();
    constexpr int kInputs = BoardEntry::kInputs;
    const int boards = std::min<int>(static_cast<int>(sensors.boards.size()), static_cast<int>(table.boards.size()));
    const auto ac_of = [&](int g) -> const k2210::Sensor& { return sensors.boards[g / kInputs].sensors[g % kInputs]; };
    const auto dc_of = [&](int g) -> const k2210::DcSensor& {
        return sensors.boards[g / kInputs].dcSensors[g % kInputs];
    };
    const auto in_range = [&](int g) { return g >= 0 && g / kInputs < boards; };
    // A proximity probe needs its gap input as well.
    for (int g : sensors.acChannels) {
        if (!in_range(g)) continue;
        const k2210::Sensor& s = ac_of(g);
        if (s.unit.GetQuantity() == k2210::QuantityLength && s.gapChannel < kInputs)
            sensors.dcInputs.insert((g / kInputs) * kInputs + s.gapChannel);
    }
    // A channel no project used before counts as different: its sensor is announced once.
    const auto mark_in_use = [&](std::array<bool, kInputs> BoardEntry::*flags, int g) {
        bool& used = (table.boards[static_cast<std::size_t>(g / kInputs)].*flags)[static_cast<std::size_t>(g % kInputs)];
        const bool was = used;
        used = true;
        return was;
    };
    bool equal = true;
    for (int g : sensors.acChannels) {
        if (!in_range(g) || ac_of(g).unit.IsEmpty()) continue;
        const k2210::Sensor* own = table.GetSensor(g);
        if (!mark_in_use(&BoardEntry::acInUse, g) || own == nullptr || !same_ac(ac_of(g), *own)) equal = false;
    }
    for (int g : sensors.dcInputs) {
        if (!in_range(g) || dc_of(g).unit.IsEmpty()) continue;
        const k2210::DcSensor* own = table.GetDcSensor(g);
        if (!mark_in_use(&BoardEntry::dcInUse, g) || own == nullptr || !same_dc(dc_of(g), *own)) equal = false;
    }
    if (equal) return;
    sensors.changed = true;
    std::vector<CString> lines;
    for (int g : sensors.acChannels)
        if (in_range(g) && !ac_of(g).unit.IsEmpty())
            lines.push_back(used_sensor_line(ac_of(g).name, format_channel_name(g), ac_of(g).GetText()));
    for (int g : sensors.dcInputs)
        if (in_range(g) && !dc_of(g).unit.IsEmpty())
            lines.push_back(used_sensor_line(dc_of(g).name, format_dc_channel_name(g), dc_of(g).GetText()));
    if (!SuppressSensorNotice()) {
        UpdateStatusLine();
        const auto& c = k2210::common_texts();
        CMsgDlg box(lines.size() == 1 ? c.UsedSensor : c.UsedSensors, msg_flags::kOk, 0, CString());
        box.SetTextLines(lines);
        box.RunModal();
    }
    // The boards remember their channels' state, so that only a unit whose channels changed is told.
    RunPreparation(table).TakeIcpSnapshots();
    for (int g : sensors.acChannels) {
        if (!in_range(g) || ac_of(g).unit.IsEmpty()) continue;
        const k2210::Sensor* own = table.GetSensor(g);
        if (ac_of(g).name[0] == '\0' || own == nullptr || !ac_of(g).IsSameNameAndPart(*own)) table.SetSensor(g, &ac_of(g));
    }
    for (int g : sensors.dcInputs) {
        if (!in_range(g) || dc_of(g).unit.IsEmpty()) continue;
        const k2210::DcSensor* own = table.GetDcSensor(g);
        if (dc_of(g).name[0] == '\0' || own == nullptr || !dc_of(g).IsSameNameAndPart(*own))
            table.SetDcSensor(g, &dc_of(g));
    }
    SendChannelsToUnits();
    RunPreparation(table).DropIcpSnapshots();
}

void ScreenModul::ExportProcessorData(const std::wstring& folder, const CString& title, k2210::DataBuffer* buffer,
                                      const CString& prefix) {
    if (buffer == nullptr) return;
    if (!ensure_dir_or_report(CString(folder.c_str()))) return;
    const auto& m = k2210::messages_texts();
    static const CString refused(L"./\\|?*<>:\"");
    std::wstring proposed;
    make_unique_name(proposed, folder, prefix.GetString());
    CString name(proposed.c_str());
    for (;;) {
        CTextEditDlg entry(m.EnterNewName, name, 0, &refused, CTextEditDlg::kText);
        if (entry.RunModal() != 1) return;
        name = entry.GetText();
        std::error_code ec;
        if (!k2210::is_valid_file_name(name.GetString())) {
            message_box(m.Error, m.InvalidName);
        } else if (std::filesystem::exists(std::filesystem::path(host::native_path(k2210::join_path(folder, name.GetString()))), ec)) {
            message_box(m.Error, k2210::ret_text(9));
        } else {
            break;
        }
    }
    buffer->SetNode(host::to_utf8(name.GetString()).c_str(), 65001);
    AnalyzerBufExporter exporter;
    exporter.Setup(folder, name.GetString(), buffer);
    ProcessorsDlg dialog(title, &exporter);
    dialog.RunModal();
}

void ScreenModul::ExportBumpTestData(k2210::DataBuffer* buffer, const CString& prefix) {
    if (buffer == nullptr) return;
    const std::wstring disk = k2210::wait_for_data_disk();
    if (disk.empty()) return;
    const std::wstring folder = k2210::join_path(disk, L"QM7analyser");
    ExportProcessorData(folder, replace_product_word(k2210::messages_texts().SavingToKVr), buffer, prefix);
}

bool ScreenModul::CanVolumeDown() const { return audio_volume().Level() >= AudioVolume::kMinLevel + 1; }

bool ScreenModul::CanVolumeUp() const { return audio_volume().Level() < AudioVolume::kMaxLevel; }

// ------------------------------------------------------------ board records and checks

void ScreenModul::SaveBoardRecords(const k2210::Sensor* records, int count) {
    if (records == nullptr) return;
    Instrument& table = instrument();
    RunPreparation(table).UpdateBoards();
    for (int i = 0; i < count; ++i) {
        const k2210::Sensor* current = table.GetSensor(i);
        if (current == nullptr) break;
        savedSensors.push_back(*current);
        table.SetSensor(i, &records[i]);
    }
    table.BoardsChanged();
}

void ScreenModul::RestoreBoardRecords(k2210::Sensor* buffer, int count) {
    if (savedSensors.empty()) return;
    Instrument& table = instrument();
    for (int i = 0; buffer != nullptr && i < count; ++i)
        if (const k2210::Sensor* current = table.GetSensor(i)) buffer[i] = *current;
    // Only a unit whose channels the restore changes is told.
    RunPreparation(table).TakeIcpSnapshots();
    for (std::size_t i = 0; i < savedSensors.size(); ++i) {
        if (table.GetSensor(static_cast<int>(i)) == nullptr) break;
        table.SetSensor(static_cast<int>(i), &savedSensors[i]);
    }
    SendChannelsToUnits();
    RunPreparation(table).DropIcpSnapshots();
    table.BoardsChanged();
    savedSensors.clear();
}

void ScreenModul::CheckBoardsBeforeStart(bool continueRun) {
    RecordFile* record = playing_record();
    if (record == nullptr || record->IsAtStart()) return;
    int mode = RecordFile::kContinue;
    if (!continueRun) {
        mode = instrument_globals().recPlayStart;
        if (mode == 3) {
            const auto& g = k2210::global_dlg_texts();
            CMsgDlg box(g.RecAnalysisStart, msg_flags::kCustomLeft | msg_flags::kCustomRight | msg_flags::kCustomFifth,
                        0, CString());
            box.leftLabel = &g.RecAnalysisStartAgain;
            box.rightLabel = &g.RecAnalysisStartBegin;
            box.fifthLabel = &g.RecAnalysisStartContinue;
            switch (static_cast<unsigned>(box.RunModal())) {
            case msg_flags::kCustomLeft: mode = RecordFile::kFromLastStart; break;
            case msg_flags::kCustomRight: mode = RecordFile::kFromBeginning; break;
            default: mode = RecordFile::kContinue; break;
            }
        }
        if (mode < 0 || mode > 2) mode = RecordFile::kContinue;
    }
    for (BoardEntry& board : instrument().boards)
        if (auto* file = dynamic_cast<RecordFile*>(board.recordReader.get())) file->SetStartMode(mode);
}

bool ScreenModul::CheckBoardsReady() {
    if (!instrument().AnyTachoPprInvalid()) return true;
    CMsgDlg box(k2210::messages_texts().Error, msg_flags::kOk, 0,
                k2210::messages_texts().TachoPulsesPerRotationInvalidValue);
    box.AddKey(VK_ESCAPE, msg_flags::kOk);
    box.RunModal();
    return false;
}

CString ScreenModul::VolumeText() const {
    static const CString speaker(kSoundSymbol);
    CString text;
    if (audio_volume().IsClipping()) text.Format(L"%s %s", speaker.GetString(), k2210::error_texts().Overload.GetString());
    else text.Format(L"%s %d", speaker.GetString(), audio_volume().Level() + 50);
    return text;
}

// ------------------------------------------------------------ window

void ScreenModul::OnTimer(UINT_PTR id) {
    if (id != kRefreshTimer) return;
    if (MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current()) utils->Update();
    TickMeasCountDown();
    RefreshRecordPreview();
    PollPreRun();
    // Only a pre-run ends here: a run's end is the module screen's own.
    if (HasPreRun() && engine && !engine->IsRunning()) {
        StopRefreshTimer();
        StopMeasurement();
    }
}

BOOL ScreenModul::OnEraseBkgnd(CDC* dc) {
    // A list screen shows its own ground where a large display's menu hides the list beside it.
    const bool listScreen = listPanel != nullptr || secondListPanel != nullptr;
    utils::fill_clip_box(*dc, listScreen ? &theme::listBrushes[0] : &graph_colors().backgroundBrush);
    return TRUE;
}

void ScreenModul::OnEnable(BOOL enable) {
    Screen::OnEnable(enable);
    if (GetSafeHwnd()) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void ScreenModul::OnDestroy() {
    DestroyProgressBar();
    Screen::OnDestroy();
}

bool check_battery(bool ask) { return battery_checker().ConfirmLowBattery(ask); }
