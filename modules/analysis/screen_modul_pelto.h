// ScreenModulPelto: the Pelto analysis module (id 8), a machine-condition
// check on one vibration channel: one Pelto measurement, shown in WndPelto
// with the verdict in words. The speed pre-run finds the running speed first
// when the definition needs it; the run sequence and keys are those of
// ScreenModulAnalysis; the settings are kept in [PELTO], edited through
// MeasParamsDlg. The pre-run's speed is handed to the boards for the Pelto
// measurements only and cleared on leaving; a channel measuring acceleration
// gives no Pelto analysis, and the run goes on without it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "modules/analysis/analysis_screen.h"
#include "modules/analysis/wnd_pelto.h"

struct PeltoSettings;

class ScreenModulPelto : public ScreenModulAnalysis {
public:
    ScreenModulPelto();
    ~ScreenModulPelto() override;

    // --- state (the tests read it)
    PeltoRecord pelto;
    std::unique_ptr<WndPelto> resultWnd;
    // Runs the settings dialog on the copy; true after OK (null: MeasParamsDlg).
    std::function<bool(PeltoSettings&)> settingsDialog;
    // The graph's icons (null: the program's).
    PeltoIconStore* icons = nullptr;

    // --- Screen
    void UpdateStatusLine() override;
    void OnGlobalSettingsChanged() override;
    void Close(bool forced) override;

    // --- ScreenModul
    void StoreRunSpeed(bool finished) override;

    // --- ScreenModulAnalysis
    void OpenSettingsDialog() override;
    void CreateResultWindow() override;
    void DestroyResultWindow() override;
    CWnd* ResultWindow() const override;
    std::vector<k2210::DataBuffer*> MeasurementBuffers() const override;
    const CString& SettingsCaption() const override;

protected:
    // The screen keeps the focus it gets: its windows take no keys.
    void OnSetFocus(CWnd*) override {}
    void PrepareBoards() override;
    bool AcceptRefused(k2210::DataBuffer* buffer) override;
    void BeforeEngineStart() override;
    void RefreshTick() override;
    void FinalRefresh() override;
};

// The spectrum and order parts shown in mm/s, or in ips with imperial units.
void apply_pelto_display_unit(k2210::DataBufferPelto& buffer);
// Whether two Pelto settings differ in a field the dialog edits.
bool pelto_settings_differ(const PeltoSettings& a, const PeltoSettings& b);
