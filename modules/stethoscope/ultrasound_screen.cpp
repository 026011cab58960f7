#include "modules/stethoscope/ultrasound_screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/buffers/data_buffer.h"
#include "core/buffers/time_buffers.h"
#include "core/defs/definition_builders.h"
#include "core/units/unit.h"
#include "gui/dialogs/ultrasound_dlg.h"
#include "gui/engine/meas_engine_gui_utils.h"
#include "gui/framework/keyboard_panel.h"
#include "gui/framework/notify_wnd.h"
#include "gui/framework/text_fitting.h"
#include "gui/framework/soft_button_bar.h"
#include "gui/framework/soft_key_images.h"
#include "gui/framework/status_bar.h"
#include "gui/framework/ui_theme.h"
#include "gui/framework/wnd_double_buffer.h"
#include "gui/graphs/graph_time.h"
#include "gui/graphs/graph_ultrasound.h"
#include "gui/graphs/record_preview_wnd.h"
#include "measure/engine/meas_engine_stethoscope.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"

ScreenModulUltrasound::ScreenModulUltrasound()
    : ScreenModulListening(true),
      startUltrasoundCmd_(this, &ScreenModulUltrasound::StartUltrasoundCmd),
      autoScaleCmd_(this, &ScreenModulUltrasound::AutoScaleCmd),
      settingsCmd_(this, &ScreenModulUltrasound::SettingsCmd) {
    timeBuffer.Create(MakeTimeDefinition(), 1);
    if (k2210::DataBuffer* b = timeBuffer.Get()) {
        // Each block is shown at the screen's own range: the graph's user scale.
        k2210::GraphProperties& p = b->GetMeasRecord().graphProperties;
        p.scaleMode = 2;
        p.scaleValue = 1.0;
    }
    values.reference = 0.001;
}

ScreenModulUltrasound::~ScreenModulUltrasound() {
    levelDisplay.reset();
    timeGraph.reset();
}

UltrasoundSettings& ScreenModulUltrasound::Settings() { return settings_records().ultrasound; }

k2210::DataCellTypeParam ScreenModulUltrasound::MakeTimeDefinition() {
    k2210::DataCellTypeParam d =
        k2210::make_waveform_definition(static_cast<std::uint32_t>(UltrasoundBlockProcessor::kStoreSamples), 90000.0f, 0);
    d.params.time.fmin = 10000.0f;
    d.params.time.unit = Settings().sensor.unit;
    return d;
}

bool ScreenModulUltrasound::TimeBufferHasData() const {
    k2210::DataBuffer* b = timeBuffer.Get();
    if (b == nullptr) return false;
    std::lock_guard g(b->GetLock());
    return b->HasValue();
}

double ScreenModulUltrasound::DisplayHalfRange() const {
    k2210::DataBuffer* b = timeBuffer.Get();
    if (b == nullptr) return 0.0;
    std::lock_guard g(b->GetLock());
    return b->HasValue() ? b->GetMeasRecord().graphProperties.scaleValue : 0.0;
}

// ------------------------------------------------------------ Screen

void ScreenModulUltrasound::Activate() {
    ScreenModul::Activate();
    levelDisplay = std::make_unique<CGraphUltrasound>();
    if (GetSafeHwnd()) {
        RECT work;
        GetWorkRect(work);
        create_child_window(*levelDisplay, this, work, 0);
    }
    levelDisplay->SetLevelRange(Settings().dbMin, Settings().dbMax);
    levelDisplay->showDelayWarning = true;
    timeGraph = std::make_unique<CGraphTime>();
    timeGraph->AttachBuffer(this, timeBuffer.Get());
    timeGraph->SetActiveSelected(true, true);
    Layout();
    // Channel 1 measures with the module's sensor while the module is open.
    SaveBoardRecords(&Settings().sensor, 1);
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulUltrasound::Close(bool) {
    RestoreBoardRecords(&Settings().sensor, 1);
    app_settings().SaveUltrasound();
    DestroyProgressBar();
    MeasEngineGuiUtils::Delete();
    StopRefreshTimer();
    listener.reset();
    bufferingPopup.reset();
    levelDisplay.reset();
    DestroyGraphWnd();
}

void ScreenModulUltrasound::Layout() {
    if (!levelDisplay || GetSafeHwnd() == nullptr) {
        DestroyGraphWnd();
        return;
    }
    RECT rest;
    PlaceWithRecordPreview(rest, CRect());
    CRect area(rest);
    const int h = std::min(levelDisplay->GetPreferredHeight(), area.Height());
    CRect bars(area.left, area.top, area.right, area.top + h);
    levelDisplay->MoveWindow(&bars, TRUE);
    levelDisplay->Redraw();
    if (timeGraph) {
        timeGraph->SetGraphNumber(0, CRect(area.left, bars.bottom, area.right, area.bottom));
        timeGraph->Refresh();
    }
}

void ScreenModulUltrasound::OnSize(UINT type, int cx, int cy) {
    ScreenModulListening::OnSize(type, cx, cy);
    Layout();
}

void ScreenModulUltrasound::OnGlobalSettingsChanged() {
    if (levelDisplay) levelDisplay->Redraw();
    Layout();
}

void ScreenModulUltrasound::OnSensorSettingsChanged() {
    if (recordPreview) recordPreview->Rebuild();
    // The user's edit of channel 1 is the module's sensor from now on.
    if (instrument().HasHardwareBoard().first)
        if (const k2210::Sensor* s = instrument().GetSensor(0)) Settings().sensor = *s;
}

void ScreenModulUltrasound::UpdateStatusLine() {
    if (!statusBar.GetSafeHwnd()) return;
    const int taken = UpdateStatusText();
    if (taken != 0) statusBar.SetItemText(k2210::moduls_texts().Ultrasound, 0, CMyStatusBar::kLeft);
    if (taken == 1) return;
    statusBar.SetLastRight(CString());
}

// ------------------------------------------------------------ runs

void ScreenModulUltrasound::Start() {
    if (listener) return;
    if (levelDisplay) {
        levelDisplay->ResetReading();
        levelDisplay->Redraw();
    }
    if (k2210::DataBuffer* b = timeBuffer.Get()) {
        std::lock_guard g(b->GetLock());
        b->Clear();
    }
    if (timeGraph) timeGraph->Refresh();
    StartListening();
}

void ScreenModulUltrasound::OnRefresh() {
    if (levelDisplay && listener) {
        listener->GetUltrasoundValues(values);
        levelDisplay->SetReading(values);
        levelDisplay->Redraw();
        ShowBandBlock(values.band);
    }
    k2210::DataBuffer* b = timeBuffer.Get();
    if (b == nullptr || !timeGraph) return;
    std::lock_guard g(b->GetLock());
    if (b->IsChanged()) {
        timeGraph->UpdateKindState();
        if (timeGraph->GetSafeHwnd()) timeGraph->Redraw();
        b->ClearChanged();
    } else if (b->HasProgressValue() && timeGraph->InfoText().Accept(b->GetProgressValue()) &&
               timeGraph->GetSafeHwnd()) {
        timeGraph->RedrawTitle();
    }
}

namespace {

k2210::Unit band_display_unit(const k2210::Unit& sensorUnit, double peak) {
    // The sensor's unit while the block's peak reaches a hundredth of it; a weaker
    // band in milli, micro or nano of the unprefixed unit, so that the graph's
    // read-outs (three decimals) show its digits and not 0.000.
    const double base = peak * sensorUnit.GetPrefixFactor();
    if (!(peak > 0.0) || !std::isfinite(base) || peak >= 0.01) return sensorUnit;
    for (std::int32_t p : {5, 6, 7})  // m, µ, n
        if (base >= k2210::prefix_factor(p)) return k2210::Unit(sensorUnit.id, p);
    return k2210::Unit(sensorUnit.id, 7);
}

}  // namespace

void ScreenModulUltrasound::ShowBandBlock(const std::vector<double>& samples) {
    k2210::DataBuffer* b = timeBuffer.Get();
    const auto n = static_cast<std::uint32_t>(samples.size());
    if (b == nullptr || n == 0) return;
    const bool zeros = std::all_of(samples.begin(), samples.end(), [](double v) { return v == 0.0; });
    if (zeros && b->HasValue()) return;  // the block shows nothing: the last one and its range stay
    double peak = 0.0;
    for (double v : samples) peak = std::max(peak, std::fabs(v));
    const k2210::Unit& sensorUnit = Settings().sensor.unit;
    const k2210::Unit unit = band_display_unit(sensorUnit, peak);
    const double scale = sensorUnit.GetPrefixFactor() / unit.GetPrefixFactor();
    bool unitChanged = false;
    {
        std::lock_guard g(b->GetLock());
        if (k2210::Unit* u = b->GetMeasRecord().definition.UnitField(); u != nullptr && !(*u == unit)) {
            *u = unit;
            unitChanged = true;
        }
        b->Resize(n);
        if (auto* time = dynamic_cast<k2210::DataBufferTime*>(b)) {
            std::memset(time->GetFlags(), 0, n);
            double* out = time->GetData();
            for (std::uint32_t i = 0; i < n; ++i) out[i] = samples[i] * scale;
        }
        k2210::RecordHeader header;
        header.Reset();
        header.SetValueCount(static_cast<std::int32_t>(n));
        b->BeginRecord(header, false, false);
        b->Refresh();
    }
    // A new unit is a new axis: the graph takes its texts afresh.
    if (unitChanged && timeGraph) timeGraph->Refresh();
    ApplyScale();
}

void ScreenModulUltrasound::ApplyScale() {
    k2210::DataBuffer* b = timeBuffer.Get();
    if (b == nullptr) return;
    std::lock_guard g(b->GetLock());
    if (!b->HasValue()) return;
    double c = std::max(std::fabs(b->GetMin()), std::fabs(b->GetMax()));
    if (!(c > 0.0) || !std::isfinite(c)) return;  // nothing to scale by: the range shown stays
    if (!firstBlockScaled) {
        c *= kFirstBlockHeadroom;
        firstBlockScaled = true;
    }
    b->GetMeasRecord().graphProperties.scaleValue = c;
    b->MarkChanged();
}

void ScreenModulUltrasound::AutoScale() {
    if (timeGraph) timeGraph->ResetYRange();
    firstBlockScaled = false;
    ApplyScale();
    if (timeGraph) timeGraph->Refresh();
}

std::vector<CRect> ScreenModulUltrasound::ReadingRects() const {
    std::vector<CRect> avoid;
    if (levelDisplay) CNotifyWnd::AddAvoided(*levelDisplay, levelDisplay->ReadingRects(), avoid);
    // The delay warning along the display's top edge must stay readable as well.
    if (levelDisplay && levelDisplay->GetSafeHwnd() && levelDisplay->showDelayWarning) {
        CRect line;
        levelDisplay->GetClientRect(&line);
        line.bottom = line.top + font_height(&theme::fontSmall) + 2;
        CNotifyWnd::AddAvoided(*levelDisplay, {line}, avoid);
    }
    // The band signal below the bars is a reading too.
    if (timeGraph && timeGraph->GetSafeHwnd()) {
        CRect all;
        timeGraph->GetClientRect(&all);
        CNotifyWnd::AddAvoided(*timeGraph, {all}, avoid);
    }
    return avoid;
}

void ScreenModulUltrasound::AfterStop() {
    if (levelDisplay) levelDisplay->Redraw();
}

void ScreenModulUltrasound::OpenUltrasoundSettings() {
    CString title = k2210::ultrasound_texts().UltrasoundSettings;
    title.Replace(L"\n", L" ");
    show_status_message(title);
    UltrasoundSettings copy = Settings();
    bool ok = false;
    if (settingsDialog) {
        ok = settingsDialog(copy);
    } else {
        UltrasoundDlg dialog;
        dialog.SetData(copy);
        ok = dialog.RunModal();
        if (ok) copy = dialog.GetData();
    }
    if (ok) {
        const bool rangeChanged = copy.dbMin != Settings().dbMin || copy.dbMax != Settings().dbMax;
        Settings() = copy;
        if (rangeChanged && levelDisplay) {
            levelDisplay->SetLevelRange(copy.dbMin, copy.dbMax);
            levelDisplay->Redraw();
        }
    }
    RefreshKeys();
    UpdateStatusLine();
    hide_status_message();
}

// ------------------------------------------------------------ keys

bool ScreenModulUltrasound::OpenSidePanel3() {
    if (!IsMeasuring()) OpenUltrasoundSettings();
    return true;
}

bool ScreenModulUltrasound::OnOkKey() {
    if (CloseMeasPopup()) return true;
    if (IsMeasuring()) RequestStop();
    else Start();
    return true;
}

bool ScreenModulUltrasound::OnBackKey() {
    if (StopCountDown()) return true;
    return TryClose();
}

bool ScreenModulUltrasound::OnF2Key() {
    if (TimeBufferHasData() || IsMeasuring()) AutoScale();
    return true;
}

void ScreenModulUltrasound::FillSoftButtons() {
    if (FillKeysForMeasPopup()) return;
    SoftButtonBar& bar = screen_bar();
    const auto& menu = k2210::menu_texts();
    const bool measuring = IsMeasuring();
    bar.SetCurrentPage(0);
    bar.SetButtonText(5, nullptr, CString(), false);
    if (measuring) {
        for (int i = 6; i <= 9; ++i) bar.SetButton(i, nullptr, &empty_text(), false);
    } else {
        bar.SetButton(6, nullptr, &menu.Sensors, true);
        bar.SetButton(7, nullptr, &k2210::ultrasound_texts().UltrasoundSettings, true);
        bar.SetButton(8, nullptr, &menu.Global, true);
        bar.SetButton(9, nullptr, &menu.MainScreen, true);
    }
    // A panel's arrows move in the panel: the volume hint beside them would name what they no
    // longer do. The screen's own keys show it again when the panel closes.
    if (sideDialog || listPanel || secondListPanel) show_arrow_hints(false);
    if (sideDialog) {
        FillSoftButtonsForSideDialog();
        return;
    }
    if (listPanel || secondListPanel) {
        FillSoftButtonsForList();
        return;
    }
    bar.SetButtonText(0, nullptr, CString(), false);
    bar.SetButtonText(1, nullptr, CString(), false);
    // Leaving the module has the Escape key's face.
    bar.SetButton(2, &soft_key_images().stop, &menu.MainScreen, !measuring);
    const bool scale = TimeBufferHasData() || measuring;
    if (scale) bar.SetButton(3, nullptr, &k2210::ultrasound_texts().AutoScaleBtn, true);
    else bar.SetButtonText(3, nullptr, CString(), false);
    if (rec_preview_height() > 0) bar.SetButton(4, nullptr, &menu.Record, recordPreview != nullptr);
    else bar.SetButtonText(4, nullptr, CString(), false);
    FillStartStopButton();
    FillVolumeButtons();
}

void ScreenModulUltrasound::FillKeyPanel() {
    if (FillKeysForMeasPopup()) return;
    KeyboardPanelKeys& keys = keyboard_panel_keys();
    const auto& menu = k2210::menu_texts();
    const bool measuring = IsMeasuring();
    auto bottomKeys = [&](bool withMute) {
        if (withMute) keys.SetKey(6, &mute_caption(), true, nullptr, &muteCmd);
        keys.SetKeyText(7, GetShortcutCaption(7), IsShortcutAvailable(7) && !measuring, nullptr, &ftShortcut[7]);
        keys.SetKey(8, &k2210::ultrasound_texts().UltrasoundSettings, !measuring, nullptr, &settingsCmd_);
        keys.SetKey(9, &k2210::menu_globals_texts().MENU, !measuring, nullptr, &ftOpenSidePanel[3]);
    };
    if (sideDialog) {
        FillKeyPanelForSideDialog();
        bottomKeys(true);
        return;
    }
    if (listPanel || secondListPanel) {
        FillKeyPanelForList(false);
        bottomKeys(false);
        return;
    }
    if (FillPreviewPage() || keyPage != 0) return;
    const auto& b = k2210::buttons_texts();
    if (recordPreview && rec_preview_height() > 0) keys.SetKey(0, &menu.Record, true, nullptr, &ftSelectKeyPage[1]);
    else keys.SetKey(0, measuring ? &b.Stop : &b.Start, true, nullptr, &okCmd);
    // The volume's two-way key takes keys 2 and 3.
    volumeKeyText_ = VolumeText();
    keys.SetKeyPair(1, volumeKeyText_, CanVolumeUp(), &volumeUpCmd, CanVolumeDown(), &volumeDownCmd);
    keys.SetKey(1, &k2210::ultrasound_texts().AutoScaleBtn, TimeBufferHasData() || measuring, nullptr, &autoScaleCmd_);
    bottomKeys(true);
    keys.SetKey(10, nullptr, true, nullptr, measuring ? static_cast<Ftion*>(&stopCmd) : &ftTryClose);
    for (int k = 11; k <= 14; ++k) keys.DisableKey(k);
    keys.SetKey(15, nullptr, !measuring, nullptr, &startUltrasoundCmd_);
}
