#include "modules/analysis/screen_modul_pelto.h"

#include <mutex>

#include "core/buffers/pelto_buffer.h"
#include "core/defs/data_type.h"
#include "core/units/unit_conversion.h"
#include "gui/framework/status_bar.h"
#include "measure/engine/meas_engine.h"
#include "measure/instrument/run_preparation.h"
#include "modules/screens/params_new_dlg.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/app_settings.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"

namespace {

ScreenModulAnalysis::Traits pelto_traits() {
    ScreenModulAnalysis::Traits t;
    t.speedPreRun = true;
    t.arrowsHandled = true;
    t.swallowSidePanel1 = true;
    t.boardRunMode = 1;
    return t;
}

k2210::MeasRecord pelto_record(const PeltoSettings& s) {
    k2210::MeasRecord r;
    r.definition = k2210::default_definition;
    r.definition.type = k2210::DataTypePelto;
    k2210::PeltoParams& p = r.definition.params.pelto;
    p = k2210::PeltoParams{};
    p.channel = s.channel;
    p.vel_fmin = s.fmin;
    p.vel_multiplier = s.velCoef;
    p.acc_fmin = s.accFmin;
    p.acc_multiplier = s.accCoef;
    return r;
}

void take_pelto_record(const k2210::MeasRecord& r, PeltoSettings& s) {
    const k2210::PeltoParams& p = r.definition.params.pelto;
    s.channel = p.channel;
    s.fmin = p.vel_fmin;
    s.velCoef = p.vel_multiplier;
    s.accFmin = p.acc_fmin;
    s.accCoef = p.acc_multiplier;
}

}  // namespace

void apply_pelto_display_unit(k2210::DataBufferPelto& buffer) {
    const k2210::Unit& unit = instrument_globals().unitsType == 1 ? k2210::units::Ips : k2210::units::MmPerS;
    for (int part : {k2210::DataBufferPelto::PartSpectrum, k2210::DataBufferPelto::PartAps}) {
        k2210::DataBuffer* b = buffer.GetPart(part);
        if (b == nullptr) continue;
        std::lock_guard lock(b->GetLock());
        if (k2210::Unit* u = b->GetMeasRecord().definition.UnitField()) *u = unit;
    }
}

bool pelto_settings_differ(const PeltoSettings& a, const PeltoSettings& b) {
    return a.channel != b.channel || a.fmin != b.fmin || a.velCoef != b.velCoef || a.accFmin != b.accFmin ||
           a.accCoef != b.accCoef;
}

ScreenModulPelto::ScreenModulPelto() : ScreenModulAnalysis(pelto_traits()) {}

ScreenModulPelto::~ScreenModulPelto() {
    // The run reads the buffer: it ends before the buffer goes.
    engine.reset();
    resultWnd.reset();
}

void ScreenModulPelto::Close(bool forced) {
    ScreenModulAnalysis::Close(forced);
    // The speed handed to the boards is this module's: the others measure without it.
    RunPreparation(instrument()).SetNominalSpeed(0.0);
    for (BoardEntry& b : instrument().boards) b.nominalSpeedPeltoOnly = false;
}

const CString& ScreenModulPelto::SettingsCaption() const { return k2210::menu_texts().PeltoSettings; }

CWnd* ScreenModulPelto::ResultWindow() const { return resultWnd.get(); }

std::vector<k2210::DataBuffer*> ScreenModulPelto::MeasurementBuffers() const {
    std::vector<k2210::DataBuffer*> out;
    pelto.holder.Buffers(out);
    return out;
}

void ScreenModulPelto::UpdateStatusLine() {
    CString right;
    right.Format(L"%s %d", k2210::menu_sensors_texts().Ac.GetString(),
                 static_cast<int>(settings_records().pelto.channel) + 1);
    SetStatusFields(k2210::moduls_texts().PELTO, right);
}

void ScreenModulPelto::OnGlobalSettingsChanged() {
    // The units system may have changed; a run keeps the unit it started with.
    if (k2210::DataBufferPelto* b = pelto.holder.Get(); b != nullptr && !IsMeasuring()) apply_pelto_display_unit(*b);
    if (resultWnd) resultWnd->Reset();
    ScreenModulAnalysis::OnGlobalSettingsChanged();
}

void ScreenModulPelto::StoreRunSpeed(bool) {
    pelto.speedKnown = detectedSpeed.value.HasUnit();
    pelto.speedHz = detected_value_hz(detectedSpeed);
    if (!(pelto.speedHz > 0.0)) pelto.speedKnown = false;
}

void ScreenModulPelto::OpenSettingsDialog() {
    show_status_message(k2210::pelto_texts().Settings);
    ConfigureBoards();
    PeltoSettings& settings = settings_records().pelto;
    PeltoSettings edited = settings;
    bool ok = false;
    if (settingsDialog) {
        ok = settingsDialog(edited);
    } else {
        MeasParamsDlg dialog;
        dialog.Init(pelto_record(settings), false, false, false, true);
        dialog.SetConditionFlag0();
        ok = dialog.RunModal();
        if (ok) {
            k2210::MeasRecord result;
            dialog.GetResult(result, nullptr);
            take_pelto_record(result, edited);
        }
    }
    if (ok && pelto_settings_differ(edited, settings)) {
        settings = edited;
        app_settings().SavePelto();
        DestroyResultWindow();
    }
    if (!resultWnd) CreateResultWindow();
    RefreshKeys();
    UpdateStatusLine();
}

void ScreenModulPelto::CreateResultWindow() {
    if (resultWnd && resultWnd->GetSafeHwnd()) resultWnd->DestroyWindow();
    resultWnd.reset();
    if (!GetSafeHwnd()) return;
    pelto.holder.Setup(settings_records().pelto);
    if (k2210::DataBufferPelto* b = pelto.holder.Get()) apply_pelto_display_unit(*b);
    auto made = std::make_unique<WndPelto>(&pelto, icons);
    RECT work;
    GetWorkRect(work);
    if (!made->CreateIn(this, work)) return;
    resultWnd = std::move(made);
    RecreateGraphWnd(resultWnd.get(), CRect());
}

void ScreenModulPelto::DestroyResultWindow() {
    if (resultWnd && resultWnd->GetSafeHwnd()) resultWnd->DestroyWindow();
    resultWnd.reset();
    DestroyPreviewStrip();
}

void ScreenModulPelto::PrepareBoards() {
    // The window is made again for the speed now known (its order line).
    CreateResultWindow();
    RunPreparation(instrument()).SetNominalSpeed(pelto.speedKnown ? pelto.speedHz : 0.0);
    for (BoardEntry& b : instrument().boards) b.nominalSpeedPeltoOnly = true;
}

bool ScreenModulPelto::AcceptRefused(k2210::DataBuffer* buffer) {
    // A channel measuring acceleration gives no Pelto analysis: the run goes on without it.
    if (buffer == nullptr) return false;
    const std::uint8_t* channel = buffer->GetDefinition().GetChannel(0);
    const k2210::Sensor* sensor = channel != nullptr ? instrument().GetSensor(*channel) : nullptr;
    return sensor != nullptr && units_compatible(&sensor->unit, &k2210::units::G, false, false);
}

void ScreenModulPelto::BeforeEngineStart() {
    pelto.holder.Clear();
    if (resultWnd) resultWnd->Reset();
}

void ScreenModulPelto::RefreshTick() {
    if (resultWnd) resultWnd->RefreshTick();
}

void ScreenModulPelto::FinalRefresh() {
    if (resultWnd) resultWnd->Reset();
}
