#include "modules/analysis/screen_modul_mca.h"

#include <cmath>
#include <mutex>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/current_analysis_buffer.h"
#include "core/defs/data_type.h"
#include "core/defs/definition_builders.h"
#include "core/params/meas_limits.h"
#include "gui/engine/meas_count_down_wnd.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/dialogs/graph_dialog.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/msg_dlg.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/status_bar.h"
#include "gui/graphs/graph.h"
#include "measure/engine/meas_engine.h"
#include "measure/instrument/run_preparation.h"
#include "modules/analysis/wnd_mca.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/module_settings.h"

namespace {

ScreenModulAnalysis::Traits mca_traits() {
    ScreenModulAnalysis::Traits t;
    t.speedPreRun = true;
    t.arrowsHandled = true;
    t.swallowSidePanel1 = true;
    t.boardRunMode = 0;
    return t;
}

k2210::DataCellTypeParam mca_definition(const McaSettings& s) {
    k2210::DataCellTypeParam d = k2210::make_definition(k2210::DataTypeMcsa);
    k2210::McsaParams& p = d.params.mcsa;
    p.three_phase = s.threeChannels;
    p.channel = s.channels[0];
    p.channel2 = s.channels[1];
    p.channel3 = s.channels[2];
    p.word_a = s.polePairs;
    p.word_b = s.rotorBars;
    p.value_a = s.lineFreq;
    p.value_b = s.speedFreq;
    return d;
}

void take_mca_definition(const k2210::DataCellTypeParam& d, McaSettings& s) {
    const k2210::McsaParams& p = d.params.mcsa;
    s.threeChannels = p.three_phase;
    s.channels[0] = p.channel;
    s.channels[1] = p.channel2;
    s.channels[2] = p.channel3;
    s.polePairs = p.word_a;
    s.rotorBars = p.word_b;
    s.lineFreq = p.value_a;
    s.speedFreq = p.value_b;
}

// The status bits a run of the module leaves set without them being faults.
constexpr std::uint32_t kQuietStatusBits = 0x04 | 0x08 | 0x20;

}  // namespace

bool mca_settings_differ(const McaSettings& a, const McaSettings& b) {
    return a.threeChannels != b.threeChannels || a.channels[0] != b.channels[0] || a.channels[1] != b.channels[1] ||
           a.channels[2] != b.channels[2] || a.polePairs != b.polePairs || a.rotorBars != b.rotorBars ||
           a.lineFreq != b.lineFreq || a.speedFreq != b.speedFreq;
}

ScreenModulMca::ScreenModulMca()
    : ScreenModulAnalysis(mca_traits()),
      holder(std::make_unique<k2210::DataBufferHolder>()),
      toggleCursorCmd(this, &ScreenModulMca::ToggleCursor),
      showRotorCmd(this, &ScreenModulMca::ShowRotor),
      showEccentricityCmd(this, &ScreenModulMca::ShowEccentricity),
      showPowerQualityCmd(this, &ScreenModulMca::ShowPowerQuality),
      cursorLeftCmd(this, &ScreenModulMca::CursorLeft, true),
      cursorRightCmd(this, &ScreenModulMca::CursorRight, true) {}

ScreenModulMca::~ScreenModulMca() {
    // The run reads the buffer: it ends before the buffer goes.
    engine.reset();
    resultWnd.reset();
}

k2210::DataBufferMca* ScreenModulMca::Buffer() const { return dynamic_cast<k2210::DataBufferMca*>(holder->Get()); }

const CString& ScreenModulMca::SettingsCaption() const { return k2210::menu_texts().MCSASettings; }

CWnd* ScreenModulMca::ResultWindow() const { return resultWnd.get(); }

std::vector<k2210::DataBuffer*> ScreenModulMca::MeasurementBuffers() const {
    std::vector<k2210::DataBuffer*> out;
    if (k2210::DataBuffer* b = holder->Get()) out.push_back(b);
    return out;
}

void ScreenModulMca::AfterCreate() {
    // Three phases need three channels on a board.
    if (instrument().acChannelsPerBoard < 3) settings_records().mca.threeChannels = false;
    OpenSettingsDialog();
}

void ScreenModulMca::Activate() {
    app_settings().LoadMca(true);
    if (!sensorsInstalled_) {
        SaveBoardRecords(instrument().mcaSensors, 4);
        sensorsInstalled_ = true;
    }
    ScreenModulAnalysis::Activate();
}

void ScreenModulMca::Close(bool forced) {
    ScreenModulAnalysis::Close(forced);
    if (sensorsInstalled_) {
        // The channels' sensors as edited go into the module's records; the others' come back.
        RestoreBoardRecords(instrument().mcaSensors, 4);
        sensorsInstalled_ = false;
    }
    app_settings().SaveMca();
    // The speed and line frequency handed to the boards were this module's.
    RunPreparation(instrument()).SetNominalSpeed(0.0);
    for (BoardEntry& b : instrument().boards) b.linkValue = 0;
}

void ScreenModulMca::UpdateStatusLine() {
    const auto& t = k2210::mca_texts();
    CString left = k2210::moduls_texts().MCSA;
    if (resultWnd) {
        if (resultWnd->IsRotorView()) left += L" " + t.Rotor;
        else if (resultWnd->IsEccentricityView()) left += L" " + t.Eccentricity;
        else if (resultWnd->IsPowerQualityView()) left += L" " + t.PowerQuality;
    }
    SetStatusFields(left, CString());
}

void ScreenModulMca::ShowRotor() {
    if (resultWnd) resultWnd->ShowRotor();
    UpdateStatusLine();
    RefreshKeys();
}

void ScreenModulMca::ShowEccentricity() {
    if (resultWnd) resultWnd->ShowEccentricity();
    UpdateStatusLine();
    RefreshKeys();
}

void ScreenModulMca::ShowPowerQuality() {
    if (resultWnd) resultWnd->ShowPowerQuality();
    UpdateStatusLine();
    RefreshKeys();
}

void ScreenModulMca::ToggleCursor() {
    if (resultWnd) resultWnd->ToggleCursor();
}

// The panel's arrow keys step by the key's own repeat count (one point on a press, more while
// held), as every graph's key-bound cursor does.
void ScreenModulMca::CursorLeft() {
    if (resultWnd && resultWnd->GetActiveView()) resultWnd->GetActiveView()->CmdCursorLeft(key_repeat_count());
}

void ScreenModulMca::CursorRight() {
    if (resultWnd && resultWnd->GetActiveView()) resultWnd->GetActiveView()->CmdCursorRight(key_repeat_count());
}

bool ScreenModulMca::OnF10Key() {
    ShowRotor();
    return false;
}

bool ScreenModulMca::OnTabKey() {
    ShowPowerQuality();
    return false;
}

bool ScreenModulMca::OnF2Key() {
    ShowEccentricity();
    return false;
}

bool ScreenModulMca::ActsWithButtonOff(UINT vk) {
    // Only where the key reaches the screen's own handler: no panel, no measurement popup.
    if (vk != VK_F2 || !resultWnd || sideDialog || listPanel || secondListPanel) return false;
    const MeasEngineGuiUtils* utils = MeasEngineGuiUtils::Current();
    return utils == nullptr || !utils->HasPopup();
}

void ScreenModulMca::OnGlobalSettingsChanged() {
    if (resultWnd) resultWnd->Refresh();
    ScreenModulAnalysis::OnGlobalSettingsChanged();
}

void ScreenModulMca::FillViewKeys(KeyboardPanelKeys& keys) {
    const auto& t = k2210::mca_texts();
    if (!resultWnd) {
        ScreenModulAnalysis::FillViewKeys(keys);
        return;
    }
    keys.SetKey(1, &t.Rotor, true, nullptr, &showRotorCmd);
    // The key's face is narrow: the two words go on two lines.
    CString powerQuality = t.PowerQuality;
    powerQuality.Replace(L" ", L"\n");
    keys.SetKeyText(2, powerQuality, true, nullptr, &showPowerQualityCmd);
    keys.SetKey(3, &t.Ecc, resultWnd->HasEccentricity(), nullptr, &showEccentricityCmd);
    keys.DisableKey(4);
    keys.SetKey(5, &k2210::graph_texts().Cursor, true, nullptr, &toggleCursorCmd);
    CGraphSpectrum* view = resultWnd->GetActiveView();
    keys.SetKey(12, nullptr, view != nullptr && view->CanCursorLeft(), nullptr, &cursorLeftCmd);
    keys.SetKey(13, nullptr, view != nullptr && view->CanCursorRight(), nullptr, &cursorRightCmd);
}

void ScreenModulMca::FillViewButtons(SoftButtonBar& bar) {
    const auto& t = k2210::mca_texts();
    bar.SetButton(0, nullptr, &t.Rotor, true);
    bar.SetButton(1, nullptr, &t.PowerQuality, true);
    bar.SetButton(3, nullptr, &t.Ecc, resultWnd && resultWnd->HasEccentricity());
}

void ScreenModulMca::OpenSettingsDialog() {
    CString caption = k2210::menu_texts().MCSASettings;
    caption.Replace(L"\n", L" ");
    show_status_message(caption);
    ConfigureBoards();
    McaSettings& settings = settings_records().mca;
    McaSettings edited = settings;
    bool ok = false;
    if (settingsDialog) {
        ok = settingsDialog(edited);
    } else {
        k2210::MeasRecord record;
        record.definition = mca_definition(settings);
        CGraphDialog dialog;
        // The global limits check each changed motor value; the type is the module's own.
        dialog.Init(record, &k2210::meas_limits(), false, false, false, true);
        dialog.hideTypeRow = true;
        ok = dialog.RunModal();
        if (ok) {
            k2210::MeasRecord result;
            dialog.GetResult(result);
            take_mca_definition(result.definition, edited);
        }
    }
    if (ok && mca_settings_differ(edited, settings)) {
        settings = edited;
        app_settings().SaveMca();
        DestroyResultWindow();
    }
    if (!resultWnd) CreateResultWindow();
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulMca::MakeWindow() {
    if (resultWnd && resultWnd->GetSafeHwnd()) resultWnd->DestroyWindow();
    resultWnd.reset();
    if (!GetSafeHwnd() || Buffer() == nullptr) return;
    auto made = std::make_unique<WndMca>(Buffer());
    RECT work;
    GetWorkRect(work);
    if (!made->CreateIn(this, work)) return;
    resultWnd = std::move(made);
    resultWnd->Refresh();
    RecreateGraphWnd(resultWnd.get(), CRect());
}

void ScreenModulMca::CreateResultWindow() {
    DestroyResultWindow();
    holder->Create(mca_definition(settings_records().mca), 1);
    MakeWindow();
}

void ScreenModulMca::DestroyResultWindow() {
    if (resultWnd && resultWnd->GetSafeHwnd()) resultWnd->DestroyWindow();
    resultWnd.reset();
    DestroyPreviewStrip();
}

void ScreenModulMca::PrepareBoards() {
    const double speed = detected_value_hz(detectedSpeed);
    const double line = detected_value_hz(detectedLineFrequency);
    RunPreparation(instrument()).SetNominalSpeed(speed);
    for (BoardEntry& b : instrument().boards) b.linkValue = line > 0.0 ? static_cast<std::uint64_t>(std::llround(line)) : 0;
    // The boards carry the line frequency in whole hertz: the measurement takes the detected
    // value itself when its definition names none.
    if (k2210::DataBufferMca* b = Buffer()) {
        k2210::McsaParams& p = b->GetMeasRecord().definition.params.mcsa;
        if (!(p.value_a > 0.0f) && line > 0.0) p.value_a = static_cast<float>(line);
    }
}

void ScreenModulMca::BeforeAddingMeasurements() {
    if (resultWnd && resultWnd->GetSafeHwnd()) resultWnd->DestroyWindow();
    resultWnd.reset();
}

void ScreenModulMca::AfterAddingMeasurements() { MakeWindow(); }

void ScreenModulMca::RefreshTick() {
    if (resultWnd) resultWnd->RefreshTick();
}

void ScreenModulMca::ProgressTick() { TickMeasCountDown(); }

void ScreenModulMca::FinalRefresh() {
    DestroyProgressBar();
    if (resultWnd) resultWnd->Refresh();
}

void ScreenModulMca::AfterRunEnd() {
    if (HasPreRun()) return;
    k2210::DataBufferMca* b = Buffer();
    if (b == nullptr) return;
    std::uint32_t status = 0;
    double speed = 0.0;
    std::vector<std::uint8_t> channels;
    {
        std::lock_guard lock(b->GetLock());
        if (!b->HasValue()) return;
        status = b->GetHeader().GetStatus() & ~kQuietStatusBits;
        speed = b->GetHeader().GetSpeed();
        const k2210::McsaParams& p = b->GetDefinition().params.mcsa;
        channels = {p.channel, p.channel2, p.channel3};
    }
    if (status == 0) return;
    const CString caption = CGraph::StatusWordText(status, channels, speed);
    if (statusBox) statusBox(caption);
    else message_box(caption, CString());
}
