#include "modules/analysis/screen_modul_mavel.h"

#include "gui/dialogs/mavel_dialog.h"
#include "measure/engine/meas_engine.h"
#include "gui/framework/status_bar.h"
#include "measure/engine/mavel_meas_pair.h"
#include "modules/analysis/wnd_mavel.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/module_settings.h"

namespace {

ScreenModulAnalysis::Traits mavel_traits() {
    ScreenModulAnalysis::Traits t;
    t.speedPreRun = false;
    t.arrowsHandled = false;
    t.swallowSidePanel1 = false;
    t.button5OnlyDisabled = true;
    t.boardRunMode = 1;
    t.resumeRecordStart = false;
    return t;
}

}  // namespace

ScreenModulMavel::ScreenModulMavel() : ScreenModulAnalysis(mavel_traits()) {}

ScreenModulMavel::~ScreenModulMavel() {
    // The run reads the model's buffers: it ends before they go.
    engine.reset();
    resultWnd.reset();
    model.reset();
}

void ScreenModulMavel::SaveModuleSettings() { app_settings().SaveMavel(); }

const CString& ScreenModulMavel::SettingsCaption() const { return k2210::menu_texts().MavelSettings; }

CWnd* ScreenModulMavel::ResultWindow() const { return resultWnd.get(); }

std::vector<k2210::DataBuffer*> ScreenModulMavel::MeasurementBuffers() const {
    std::vector<k2210::DataBuffer*> buffers;
    if (model) model->GetBuffers(buffers);
    return buffers;
}

void ScreenModulMavel::UpdateStatusLine() {
    CString right;
    right.Format(L"%s %d", k2210::menu_sensors_texts().Ac.GetString(),
                 static_cast<int>(settings_records().mavel.channel) + 1);
    SetStatusFields(k2210::moduls_texts().Mavel, right);
}

void ScreenModulMavel::OnGlobalSettingsChanged() {
    if (resultWnd) resultWnd->Refresh();
    ScreenModulAnalysis::OnGlobalSettingsChanged();
}

void ScreenModulMavel::OpenSettingsDialog() {
    show_status_message(k2210::mavel_texts().Settings);
    MavelSettings& settings = settings_records().mavel;
    std::uint8_t channel = settings.channel;
    bool ok = false;
    if (settingsDialog) {
        ok = settingsDialog(channel);
    } else {
        MavelDialog dialog;
        dialog.SetData(channel);
        ok = dialog.RunModal();
        if (ok) channel = dialog.GetData();
    }
    if (ok) {
        const bool changed = channel != settings.channel;
        settings.channel = channel;
        if (changed) DestroyResultWindow();
    }
    if (!resultWnd) CreateResultWindow();
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulMavel::CreateResultWindow() {
    DestroyResultWindow();
    if (!GetSafeHwnd()) return;
    model = std::make_unique<MavelMeasPair>();
    model->Build(settings_records().mavel.channel);
    auto made = std::make_unique<WndMavel>(model.get());
    RECT work;
    GetWorkRect(work);
    if (!made->CreateIn(this, work)) return;
    resultWnd = std::move(made);
    RecreateGraphWnd(resultWnd.get(), CRect());
}

void ScreenModulMavel::DestroyResultWindow() {
    if (resultWnd && resultWnd->GetSafeHwnd()) resultWnd->DestroyWindow();
    resultWnd.reset();
    model.reset();
    DestroyPreviewStrip();
}

bool ScreenModulMavel::ReadyToStart() const { return resultWnd != nullptr && model != nullptr; }

void ScreenModulMavel::BeforeEngineStart() {
    model->Restart();
    resultWnd->Refresh();
}

void ScreenModulMavel::RefreshTick() {
    if (!model || !engine || !resultWnd) return;
    resultWnd->RefreshTick();
}

void ScreenModulMavel::AfterRunEnd() {
    if (resultWnd) resultWnd->Refresh();
}
