#include "modules/bumptest/bump_test_screen.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/buffers/data_buffer.h"
#include "core/defs/definition_builders.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/status_bar.h"
#include "gui/framework/ui_theme.h"
#include "gui/graphs/graph_display.h"
#include "gui/graphs/graph_spectrum.h"
#include "gui/graphs/graph_values.h"
#include "gui/graphs/graph_views.h"
#include "gui/graphs/record_preview_wnd.h"
#include "measure/engine/meas_engine.h"
#include "measure/engine/meas_engine_value.h"
#include "measure/instrument/run_preparation.h"
#include "modules/bumptest/bump_test_dialog.h"
#include "modules/screens/screen_key_layouts.h"
#include "platform/base/logger.h"
#include "platform/base/product_identity.h"
#include "platform/localisation/text_sections.h"
#include "platform/paths/app_paths.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"

namespace {

CString joined(const std::vector<CString>& lines) {
    CString text;
    for (const CString& line : lines) {
        if (!text.IsEmpty()) text += L"\n";
        text += line;
    }
    return text;
}

// "Error (Bump Test)": the caption of a measurement's refusal or warnings.
CString caption_with_name(const CString& caption, const CString& name) {
    CString text;
    text.Format(L"%s (%s)", caption.GetString(), name.GetString());
    return text;
}

}  // namespace

// The spectrum graph's commands for the key panel's graph pages: the view steps and the
// pairs act on the graph, "Zoom" and "Control" open the zoom-and-move and the cursor pages,
// the properties go through the graph key helper. Every command ends with the keys rebuilt,
// since what the graph can do next changes with it.
class ScreenModulBumpTest::SpectrumKeys : public GraphKeySource {
public:
    explicit SpectrumKeys(ScreenModulBumpTest& screen) : screen_(screen) {
        auto bind = [this](Key key, std::function<void(CGraph&, int)> act, std::function<bool(CGraph&)> can) {
            commands_[key] = Ftion(
                [this, act] {
                    CGraph* g = screen_.graph.get();
                    if (g == nullptr) return false;
                    act(*g, std::max(1, screen_.arrowRepeatCount));
                    screen_.RefreshKeys();
                    return true;
                },
                true);
            enabled_[key] = std::move(can);
        };
        bind(kViewPrevious, [](CGraph& g, int n) { g.CmdCursorLeft(n); }, [](CGraph& g) { return g.CanCursorLeft(); });
        bind(kViewNext, [](CGraph& g, int n) { g.CmdCursorRight(n); }, [](CGraph& g) { return g.CanCursorRight(); });
        bind(kDeltaXDown, [](CGraph& g, int n) { g.CmdCursorLeft(n); }, [](CGraph& g) { return g.CanCursorLeft(); });
        bind(kDeltaXUp, [](CGraph& g, int n) { g.CmdCursorRight(n); }, [](CGraph& g) { return g.CanCursorRight(); });
        bind(kZoomXDown, [](CGraph& g, int) { g.CmdZoomXOut(); }, [](CGraph& g) { return g.CanZoomXOut(); });
        bind(kZoomXUp, [](CGraph& g, int) { g.CmdZoomXIn(); }, [](CGraph& g) { return g.CanZoomXIn(); });
        bind(kZoomYDown, [](CGraph& g, int) { g.CmdZoomYOut(); }, [](CGraph& g) { return g.CanZoomYOut(); });
        bind(kZoomYUp, [](CGraph& g, int) { g.CmdZoomYIn(); }, [](CGraph& g) { return g.CanZoomYIn(); });
        bind(kMoveYDown, [](CGraph& g, int n) { g.CmdShiftYDown(n); }, [](CGraph& g) { return g.CanShiftYDown(); });
        bind(kMoveYUp, [](CGraph& g, int n) { g.CmdShiftYUp(n); }, [](CGraph& g) { return g.CanShiftYUp(); });
        bind(kMoveXDown, [](CGraph& g, int n) { g.CmdScrollLeft(n); }, [](CGraph& g) { return g.CanScrollLeft(); });
        bind(kMoveXUp, [](CGraph& g, int n) { g.CmdScrollRight(n); }, [](CGraph& g) { return g.CanScrollRight(); });
        commands_[kGraphProperties] = Ftion([this] {
            if (CGraph* g = screen_.graph.get()) screen_.graphKeys.ShowProperties(g, nullptr, 0, 1);
            screen_.RefreshKeys();
            return true;
        });
        enabled_[kGraphProperties] = [](CGraph& g) { return g.HasProperties(); };
    }

    Ftion* GraphCommand(Key key) override {
        if (key == kZoom) return &screen_.ftSelectKeyPage[2];
        if (key == kControl) return &screen_.ftSelectKeyPage[3];
        return commands_[key].IsEmpty() ? nullptr : &commands_[key];
    }
    bool GraphKeyEnabled(Key key) override {
        CGraph* g = screen_.graph.get();
        if (g == nullptr) return false;
        if (key == kZoom) return g->CanZoomX() || g->CanZoomY() || g->CanScroll() || g->CanShiftY();
        if (key == kControl) return g->CanPickCursor();
        return enabled_[key] && enabled_[key](*g);
    }

private:
    ScreenModulBumpTest& screen_;
    std::array<Ftion, kKeyCount> commands_{};
    std::array<std::function<bool(CGraph&)>, kKeyCount> enabled_{};
};

ScreenModulBumpTest::ScreenModulBumpTest()
    : startCmd_(this, &ScreenModulBumpTest::StartCmd),
      backCmd_(this, &ScreenModulBumpTest::BackCmd),
      spectrumKeys_(std::make_unique<SpectrumKeys>(*this)) {
    // The module measures its own trigger: a playing recording has no preview strip here.
    noRecordPreview = true;
}

ScreenModulBumpTest::~ScreenModulBumpTest() {
    if (IsMeasuring()) MeasEngineGuiUtils::Delete();
    DeleteEngines();
    DeleteViews();
}

BumpTestSettings& ScreenModulBumpTest::Settings() { return settings_records().bumpTest; }

std::uint16_t ScreenModulBumpTest::ReferenceStatus() const {
    return static_cast<std::uint16_t>((reference.icpFault != 0 ? 1 : 0) | (reference.acOverload != 0 ? 2 : 0));
}

k2210::DataCellTypeParam ScreenModulBumpTest::MakeDefinition(const BumpTestSettings& s) {
    const float range = s.rangeHz > 0.0f ? s.rangeHz : 400.0f;
    const auto lines = static_cast<std::uint32_t>(std::max(1.0f, range) * 2.0f);
    k2210::DataCellTypeParam d = k2210::make_spectrum_definition(lines, range, s.channel);
    k2210::SpecParams& spec = d.params.spec;
    spec.fmin = 10.0f;
    spec.overlap = 0;
    // The hit's response starts shortly before the trigger and dies out within a second.
    spec.window.type = k2210::WindowExponential;
    spec.window.shift_ms = -20.0f;
    spec.window.length_ms = 1000.0f;
    spec.unit = s.EffectiveUnit();
    spec.avgnum = std::max<std::uint32_t>(1, s.hits);
    return d;
}

// ------------------------------------------------------------ Screen

void ScreenModulBumpTest::AfterCreate() { OpenSettings(); }

void ScreenModulBumpTest::Activate() {
    ScreenModul::Activate();
    // The spectrum shows the live result, never a stored reading.
    history_time().mode = 0;
    app_settings().LoadBumpTest(true);
    BuildDefinition();
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulBumpTest::Close(bool) {
    DestroyProgressBar();
    MeasEngineGuiUtils::Delete();
    StopRefreshTimer();
    DeleteEngines();
    app_settings().SaveBumpTest();
    DeleteViews();
    DestroyGraphWnd();
}

CWnd* ScreenModulBumpTest::GetGraphWnd() {
    if (graph) return graph.get();
    return ScreenModul::GetGraphWnd();
}

bool ScreenModulBumpTest::ResultHasData() const {
    k2210::DataBuffer* b = result.Get();
    if (b == nullptr) return false;
    std::lock_guard g(b->GetLock());
    return b->HasValue();
}

int ScreenModulBumpTest::AveragesTaken() const {
    k2210::DataBuffer* b = result.Get();
    if (b == nullptr) return 0;
    std::lock_guard g(b->GetLock());
    return b->HasValue() ? std::max(0, b->GetHeader().GetAverages()) : 0;
}

CString ScreenModulBumpTest::InfoText() const {
    if (infoLine) return infoLine->text;
    return CString();
}

// ------------------------------------------------------------ settings and views

void ScreenModulBumpTest::OpenSettings() {
    const auto& t = k2210::bump_test_texts();
    show_status_message(t.Settings);
    BumpTestSettings copy = Settings();
    bool ok = false;
    if (settingsDialog) {
        ok = settingsDialog(copy);
    } else {
        BumpTestDialog dialog;
        dialog.SetData(copy);
        ok = dialog.RunModal();
        if (ok) copy = dialog.GetData();
    }
    if (ok) {
        if (IsMeasuring()) {
            MeasEngineGuiUtils::Delete();
            StopRefreshTimer();
        }
        DeleteEngines();
        DeleteViews();
        DestroyGraphWnd();
        const bool changed = copy != Settings();
        Settings() = copy;
        if (changed) BuildDefinition();
    }
    if (!InValuesView() && !InSpectrumView()) ShowValuesView();
    RefreshKeys();
    UpdateStatusLine();
    hide_status_message();
}

void ScreenModulBumpTest::BuildDefinition() {
    result.Create(MakeDefinition(Settings()), 1);
    if (graph && result.Get() != nullptr) graph->AttachBuffer(this, result.Get());
}

void ScreenModulBumpTest::DeleteEngines() {
    valueEngine.reset();
    if (engine) {
        engine->Close();
        engine.reset();
    }
}

void ScreenModulBumpTest::DeleteViews() {
    infoLine.reset();
    valuesView.reset();
    graph.reset();
}

void ScreenModulBumpTest::ShowValuesView() {
    if (k2210::DataBuffer* b = result.Get()) {
        std::lock_guard g(b->GetLock());
        b->Clear();
    }
    DeleteViews();
    DeleteEngines();
    DestroyGraphWnd();
    reference = ChannelValue{};
    valuesView = std::make_unique<CGraphValues>();
    if (GetSafeHwnd()) create_child_window(*valuesView, this, CRect(0, 0, 0, 0), 0);
    valuesView->SetMeterCount(1);
    valuesView->SetMeterIndex(0, Settings().channel);
    MakeInfoLine();
    Layout();
}

void ScreenModulBumpTest::ShowSpectrumView() {
    valueEngine.reset();
    DeleteViews();
    DestroyGraphWnd();
    if (engine) {
        engine->Close();
        engine.reset();
    }
    graph = std::make_unique<CGraphSpectrum>();
    if (result.Get() == nullptr) BuildDefinition();
    graph->AttachBuffer(this, result.Get());
    graph->SetActiveSelected(true, true);
    MakeInfoLine();
    Layout();
}

void ScreenModulBumpTest::MakeInfoLine() {
    if (infoLine || GetSafeHwnd() == nullptr) return;
    infoLine = std::make_unique<CGraphDisplay>();
    infoLine->framed = false;
    infoLine->format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    CFont* font = theme::fontTable.fonts[11];
    infoLine->font = font != nullptr ? font : &theme::fontText;
    if (InValuesView()) {
        infoLine->background = &theme::paperBrush;
        infoLine->textColour = RGB(0, 0, 0);
    } else {
        infoLine->background = &graph_colors().backgroundBrush;
        infoLine->textColour = theme::screenTextColor;
    }
    create_child_window(*infoLine, this, CRect(0, 0, 0, 0), 0);
    infoLine->text = infoText_;
}

void ScreenModulBumpTest::Layout() {
    if (GetSafeHwnd() == nullptr) return;
    if (!infoLine && (InValuesView() || InSpectrumView())) MakeInfoLine();
    RECT work;
    GetWorkRect(work);
    CRect area(work);
    if (infoLine) {
        const int h = infoLine->GetHeightForLines(1);
        CRect line(area.left, std::max(area.top, area.bottom - h), area.right, area.bottom);
        infoLine->MoveWindow(&line, TRUE);
        infoLine->Redraw();
        area.bottom = line.top;
    }
    if (valuesView) {
        RecreateGraphWnd(valuesView.get(), area);
        valuesView->Redraw();
    } else if (graph) {
        graph->SetGraphNumber(0, area);
        graph->Refresh();
    } else {
        DestroyGraphWnd();
    }
}

void ScreenModulBumpTest::RebuildView() {
    if (InSpectrumView()) ShowSpectrumView();
    else if (InValuesView()) ShowValuesView();
}

void ScreenModulBumpTest::OnGlobalSettingsChanged() {
    infoLine.reset();
    RebuildView();
}

void ScreenModulBumpTest::OnSize(UINT type, int cx, int cy) {
    ScreenModul::OnSize(type, cx, cy);
    Layout();
}

void ScreenModulBumpTest::SetInfo(const CString& text) {
    infoText_ = text;
    if (infoLine) infoLine->SetTextIfChanged(text);
}

// ------------------------------------------------------------ runs

void ScreenModulBumpTest::Start() {
    if (IsMeasuring()) return;
    main_log().Log(0, L"Starting meas");
    if (InValuesView()) StartTriggerSetting();
    else if (InSpectrumView()) StartSpectrum();
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulBumpTest::StartTriggerSetting() {
    if (valueEngine) return;
    if (check_battery(true) || !MeasEngineGuiUtils::CheckHardware()) return;
    reference = ChannelValue{};
    std::unique_ptr<MeasEngineValue> made = valueEngineMaker ? valueEngineMaker() : std::make_unique<MeasEngineValue>();
    std::vector<CString> errors;
    if (!made || !made->Init(Settings().channel, errors)) {
        if (!errors.empty()) message_box_lines(k2210::messages_texts().Error, errors);
        return;
    }
    CheckBoardsBeforeStart(false);
    MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Create(&statusBar, {made->Status()}, false, false);
    if (!made->Start()) {
        MeasEngineGuiUtils::Delete();
        return;
    }
    valueEngine = std::move(made);
    phase1StopAsked_ = false;
    if (utils != nullptr) utils->StartRefreshTimer(this, true);
    else if (GetSafeHwnd()) SetTimer(kRefreshTimer, MeasEngineGuiUtils::kFastMs);
    SetInfo(k2210::bump_test_texts().MakeHits);
}

void ScreenModulBumpTest::ConfigureBoards() {
    RunPreparation prep(instrument());
    prep.UpdateBoards();
    if (!InSpectrumView()) return;
    const BumpTestSettings& s = Settings();
    prep.SetLevelTrigger(s.trigLevelPercent * reference.value / 100.0, s.channel);
    prep.SetPretrigger(s.pretrigPercent);
    prep.SetRunMode(BoardEntry::kRunSingle);
    prep.SetNegAveraging(s.negAveraging);
}

bool ScreenModulBumpTest::AddResultMeasurement() {
    const auto& m = k2210::messages_texts();
    std::vector<CString> errors, warnings;
    std::int32_t status = 0;
    const bool added = engine->AddMeas(result.Get(), &status, errors, warnings, nullptr);
    const CString name = k2210::moduls_texts().BumpTest;
    if (!added) {
        message_box_lines(caption_with_name(m.Error, name), errors);
        return false;
    }
    if (warnings.empty()) return true;
    CMsgDlg box(caption_with_name(m.Warning, name), msg_flags::kRunMeas | msg_flags::kStopMeas, 0, joined(warnings));
    return static_cast<unsigned>(box.RunModal()) != msg_flags::kStopMeas;
}

void ScreenModulBumpTest::StartSpectrum() {
    if (engine) return;
    UpdateStatusLine();
    if (check_battery(true) || !MeasEngineGuiUtils::CheckHardware()) return;
    const auto& m = k2210::messages_texts();
    engine = MakeEngine();
    std::vector<CString> errors;
    if (!engine || !engine->Open(errors, CString())) {
        message_box_lines(m.Error, errors);
        StopMeasurement();
        return;
    }
    BumpTestSettings& s = Settings();
    s.trigLevelPercent = std::clamp(s.trigLevelPercent, kMinTrigPercent, kMaxTrigPercent);
    ConfigureBoards();
    if (!CheckBoardsReady() || !AddResultMeasurement()) {
        StopMeasurement();
        return;
    }
    waitFirstResult = true;
    if (k2210::DataBuffer* b = result.Get()) {
        std::lock_guard g(b->GetLock());
        b->Clear();
    }
    if (graph) graph->Refresh();
    errors.clear();
    if (!EndRunInitialisation(*engine, errors, std::wstring(), false)) {
        message_box_lines(m.Error, errors);
        StopMeasurement();
        return;
    }
    CheckBoardsBeforeStart(false);
    MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Create(&statusBar, engine->GetModulStatuses(), false, false);
    ShowMeasCountDown();
    if (!engine->Start()) {
        message_box_lines(m.Error, {m.Error});
        StopMeasurement();
        return;
    }
    if (utils != nullptr) utils->StartRefreshTimer(this, false);
    else StartRefreshTimer();
    CString hits;
    hits.Format(k2210::bump_test_texts().Mesg3.GetString(), static_cast<int>(s.hits));
    SetInfo(hits);
}

void ScreenModulBumpTest::RequestStop() {
    if (valueEngine) {
        valueEngine->Stop();
        phase1StopAsked_ = true;
    } else if (engine) {
        engine->Stop(0, false);
    }
}

void ScreenModulBumpTest::OnTimer(UINT_PTR id) {
    if (id != kRefreshTimer) return;
    if (valuesView && valueEngine) {
        valueEngine->GetPeak(reference);
        valuesView->SetReadings(&reference, 1);
        valuesView->Redraw();
    }
    if (graph && result.Get() != nullptr) {
        k2210::DataBuffer* b = result.Get();
        {
            std::lock_guard g(b->GetLock());
            if (b->IsChanged()) {
                graph->UpdateKindState();
                graph->Redraw();
                b->ClearChanged();
            } else if (b->HasProgressValue() && graph->InfoText().Accept(b->GetProgressValue())) {
                // Waiting for the next hit: only the title's count is new.
                graph->RedrawTitle();
            }
        }
        if (waitFirstResult && ResultHasData()) {
            waitFirstResult = false;
            RefreshKeys();
        }
        const int hits = Settings().hits;
        const int taken = AveragesTaken();
        if (engine && taken < hits) {
            CString text;
            text.Format(k2210::bump_test_texts().Mesg3.GetString(), hits - taken);
            SetInfo(text);
        }
    }
    RefreshRecordPreview();
    if (MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current()) {
        utils->Update();
        if (utils->stop_requested()) RequestStop();
    }
    if (engine && !engine->IsRunning()) {
        KillTimer(kRefreshTimer);
        StopMeasurement();
    }
}

void ScreenModulBumpTest::StopMeasurement() {
    DestroyProgressBar();
    RefreshRecordPreview();
    bool messageShown = false;
    if (MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current()) messageShown = utils->Close();
    MeasEngineGuiUtils::Delete();
    StopRefreshTimer();
    bool phase1Ran = false;
    if (valueEngine) {
        valueEngine->GetOverall(reference);
        valueEngine.reset();
        phase1Ran = true;
    }
    const bool phase2Ran = engine != nullptr;
    if (engine) {
        engine->Close();
        engine.reset();
    }
    if (valuesView) {
        valuesView->ResetAll();
        valuesView->Redraw();
    }
    // The test looks for the resonance: a finished spectrum's read-out stands on its strongest line.
    if (phase2Ran) CursorToPeak();
    if (graph) graph->Refresh();
    // Only the user's stop of the trigger setting goes on to the spectrum: a phase 1 ended from
    // outside (the program closing) starts no new run.
    const bool proceed =
        phase1Ran && phase1StopAsked_ && !messageShown && ReferenceStatus() == 0 && reference.value > 0.0;
    phase1StopAsked_ = false;
    phase1Failed_ = phase1Ran && !proceed;
    if (phase1Ran || phase2Ran) main_log().Log(0, L"Meas stopped");
    if (InValuesView() && proceed) {
        ShowSpectrumView();
        Start();
        return;
    }
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulBumpTest::CursorToPeak() {
    k2210::DataBuffer* b = result.Get();
    if (b == nullptr) return;
    std::lock_guard g(b->GetLock());
    const double* v = b->HasValue() ? b->GetData() : nullptr;
    const int n = b->GetValueCount();
    const double step = b->GetAbscissaStep();
    if (v == nullptr || n <= 0 || !(step > 0.0)) return;
    // The lines below the spectrum's lowest frequency are not the structure's.
    const double fmin = b->GetDefinition().params.spec.fmin;
    int peak = std::clamp(static_cast<int>(std::ceil((fmin - b->GetAbscissaStart()) / step)), 0, n - 1);
    for (int i = peak + 1; i < n; ++i)
        if (v[i] > v[peak]) peak = i;
    k2210::ViewBuffer& view = b->GetView();
    view.cursor = peak;
    view.Recenter();
}

// ------------------------------------------------------------ keys

bool ScreenModulBumpTest::OnOkKey() {
    if (CloseMeasPopup() || IsMeasuring()) return true;
    Start();
    return true;
}

bool ScreenModulBumpTest::OnBackKey() {
    if (IsMeasuring()) RequestStop();
    else OpenSettings();
    return true;
}

bool ScreenModulBumpTest::OnTabKey() {
    if (graph) graphKeys.NextModeOption(graph.get(), nullptr, 0, 1);
    return true;
}

bool ScreenModulBumpTest::OnF10Key() {
    if (graph) graphKeys.NextMode(graph.get(), nullptr, 0, 1);
    return true;
}

bool ScreenModulBumpTest::OnF3Key() {
    if (valuesView) {
        if (recordPreview) recordPreview->SetActive(!recordPreview->IsActive(), true);
    } else if (graph) {
        graphKeys.ShowProperties(graph.get(), nullptr, 0, 1);
    }
    return true;
}

bool ScreenModulBumpTest::OnArrowKey(std::int32_t vk) {
    const int n = std::max(1, arrowRepeatCount);
    if (valuesView) {
        if (!recordPreview || !recordPreview->IsActive()) return true;
        switch (vk) {
        case VK_LEFT: recordPreview->ScrollBack(n); break;
        case VK_UP: recordPreview->PreviousChannel(); break;
        case VK_RIGHT: recordPreview->ScrollForward(n); break;
        case VK_DOWN: recordPreview->NextChannel(); break;
        default: break;
        }
        return true;
    }
    if (graph) {
        CGraph* g = graph.get();
        switch (vk) {
        case VK_LEFT: graphKeys.CursorLeft(g, nullptr, 0, 1, n); break;
        case VK_UP: graphKeys.KeyNext(g, nullptr, 0, 1, n); break;
        case VK_RIGHT: graphKeys.CursorRight(g, nullptr, 0, 1, n); break;
        case VK_DOWN: graphKeys.KeyPrevious(g, nullptr, 0, 1, n); break;
        default: break;
        }
    }
    return true;
}

void ScreenModulBumpTest::FillSidePanel1(MyListBox& dialog) {
    dialog.AddItem(k2210::menu_analyzer_texts().ExportToAnalyzer, kExportToAnalyser);
    dialog.AddItem(replace_product_word(k2210::menu_meas_texts().ExportToQM7_DISC), kExportToDisk);
}

void ScreenModulBumpTest::RunSidePanel1Item(std::int32_t, std::int32_t id, const CString*) {
    if (IsMeasuring() || !ResultHasData()) return;
    const CString prefix = k2210::moduls_texts().BumpTest;
    if (id == kExportToAnalyser) {
        ExportProcessorData(app_paths().analyser_projects_dir, k2210::menu_analyzer_texts().ExportToAnalyzer,
                            result.Get(), prefix);
    } else if (id == kExportToDisk) {
        ExportBumpTestData(result.Get(), prefix);
    }
}

void ScreenModulBumpTest::UpdateStatusLine() {
    const int taken = UpdateStatusText();
    CString channel;
    channel.Format(L"%s %d", k2210::menu_sensors_texts().Ac.GetString(), Settings().channel + 1);
    if (statusBar.GetSafeHwnd()) {
        if (taken != 0) statusBar.SetItemText(k2210::moduls_texts().BumpTest, 0, CMyStatusBar::kLeft);
        if (taken != 1) {
            // A status message of a small layout (the settings' "Settings") was written there.
            statusBar.SetItemText(CString(), statusBar.GetLastIndex(), CMyStatusBar::kLeft);
            statusBar.SetLastRight(channel);
        }
    }
    const auto& t = k2210::bump_test_texts();
    if (valueEngine) {
        SetInfo(t.MakeHits);
    } else if (!engine) {
        SetInfo(ResultHasData() ? t.PressStartForMeasurementRepeating : t.PressStartForMeasuring);
    }
}

void ScreenModulBumpTest::FillSoftButtons() {
    if (FillKeysForMeasPopup()) return;
    SoftButtonBar& bar = screen_bar();
    const auto& menu = k2210::menu_texts();
    const auto& b = k2210::buttons_texts();
    const bool measuring = IsMeasuring();
    bar.SetCurrentPage(0);
    if (measuring) {
        for (int i = 5; i <= 9; ++i) bar.SetButtonState(i, false);
    } else {
        bar.SetButton(5, nullptr, &k2210::menu_project_texts().Export, ResultHasData());
        bar.SetButton(6, nullptr, &menu.Sensors, true);
        bar.SetButton(7, nullptr, &empty_text(), false);
        bar.SetButton(8, nullptr, &menu.Global, true);
        bar.SetButton(9, nullptr, &menu.MainScreen, true);
    }
    if (sideDialog) {
        FillSoftButtonsForSideDialog();
        return;
    }
    if (listPanel || secondListPanel) {
        FillSoftButtonsForList();
        return;
    }
    if (!InValuesView() && !InSpectrumView()) {
        for (int i : {0, 1, 3, 4, 10, 11, 12, 13, 14}) bar.SetButtonText(i, nullptr, CString(), false);
        bar.SetButton(2, nullptr, &b.NewTest, true);
        show_arrow_hints(false);
        return;
    }
    if (InSpectrumView()) {
        graphKeys.UpdateKeys(graph.get(), nullptr, 0, 1);
    } else {
        for (int i : {0, 1, 3, 10, 11, 13, 14}) bar.SetButtonText(i, nullptr, CString(), false);
        const bool preview = recordPreview != nullptr;
        bar.SetButton(4, nullptr, &k2210::menu_texts().Record, preview);
        if (recordPreview && recordPreview->IsActive()) recordPreview->UpdateSoftButtons();
        else show_arrow_hints(false);
    }
    bar.SetButton(12, nullptr, &b.Start, !measuring);
    bar.SetButton(2, nullptr, measuring ? &b.Stop : &b.NewTest, true);
}

void ScreenModulBumpTest::FillKeyPanel() {
    if (FillKeysForMeasPopup()) return;
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    const bool measuring = IsMeasuring();
    if (!InValuesView() && !InSpectrumView()) {
        keys.ClearAll();
        keys.SetKey(10, nullptr, true, nullptr, &backCmd_);
        return;
    }
    // The graph pages first: their START/STOP key and pairs, then the screen's own keys.
    if (InSpectrumView()) {
        fill_graph_keys(*this, spectrumKeys_.get(), recordPreview.get(), keyPage, 0);
    } else if (measuring) {
        // The trigger setting's "press Stop" needs its key, as the info line says.
        keys.SetKey(0, &k2210::buttons_texts().Stop, true, nullptr, &backCmd_);
    } else {
        keys.SetKey(0, &k2210::buttons_texts().Start, true, nullptr, &startCmd_);
    }
    keys.SetKey(15, nullptr, !measuring, nullptr, &startCmd_);
    keys.SetKey(10, nullptr, true, nullptr, measuring ? static_cast<Ftion*>(&backCmd_) : &ftTryClose);
    if (keyPage == 0) {
        keys.SetKey(6, &k2210::menu_project_texts().Export, !measuring && ResultHasData(), nullptr,
                    &ftOpenSidePanel[0]);
        keys.SetKeyText(7, GetShortcutCaption(7), IsShortcutAvailable(7) && !measuring, nullptr, &ftShortcut[7]);
        keys.SetKey(8, &k2210::buttons_texts().NewTest, !measuring, nullptr, &backCmd_);
        keys.SetKey(9, &k2210::menu_globals_texts().MENU, !measuring, nullptr, &ftOpenSidePanel[3]);
    }
}
