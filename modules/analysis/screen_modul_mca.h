// ScreenModulMca: the motor current signature analysis (module 18). One
// motor-current measurement on one or three channels, shown in WndMca with
// its rotor, power-quality and eccentricity views. While the module is open
// the first four channels carry the module's own sensors ("MCA SENSOR 1" to
// 4), which go back on leaving; the settings are kept in [MCA]. The run
// sequence and keys are those of ScreenModulAnalysis; the settings dialog is
// a CGraphDialog. The detected speed and line frequency are handed to the run
// (the line frequency also into the measurement when its definition names
// none, since the boards carry it in whole hertz); the count-down bar follows
// the run and a status box tells its end.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "gui/framework/ftion.h"
#include "modules/analysis/analysis_screen.h"

struct McaSettings;
class WndMca;
namespace k2210 {
class DataBufferHolder;
class DataBufferMca;
}  // namespace k2210

class ScreenModulMca : public ScreenModulAnalysis {
public:
    ScreenModulMca();
    ~ScreenModulMca() override;

    // --- state (the tests read it)
    std::unique_ptr<k2210::DataBufferHolder> holder;
    std::unique_ptr<WndMca> resultWnd;
    FtionVoid<ScreenModulMca> toggleCursorCmd, showRotorCmd, showEccentricityCmd, showPowerQualityCmd;
    FtionVoid<ScreenModulMca> cursorLeftCmd, cursorRightCmd;
    // Runs the settings dialog on the copy; true after OK (null: CGraphDialog).
    std::function<bool(McaSettings&)> settingsDialog;
    // The status box of a run's end (caption): tests take it (null: a message box).
    std::function<void(const CString&)> statusBox;

    k2210::DataBufferMca* Buffer() const;

    // --- Screen
    void AfterCreate() override;
    void Activate() override;
    void Close(bool forced) override;
    // No trigger settings: the module measures free-running.
    bool AllowsTriggerSettings() override { return false; }
    void UpdateStatusLine() override;
    bool OnF10Key() override;
    bool OnTabKey() override;
    bool OnF2Key() override;
    // F2 shows the eccentricity view even while "Ecc." is off (no rotor bars given).
    bool ActsWithButtonOff(UINT vk) override;
    void OnGlobalSettingsChanged() override;

    // --- ScreenModulAnalysis
    void OpenSettingsDialog() override;
    void CreateResultWindow() override;
    void DestroyResultWindow() override;
    CWnd* ResultWindow() const override;
    std::vector<k2210::DataBuffer*> MeasurementBuffers() const override;
    const CString& SettingsCaption() const override;

    void ToggleCursor();
    void ShowRotor();
    void ShowEccentricity();
    void ShowPowerQuality();

protected:
    void AfterHardwareCheck() override { CreateResultWindow(); }
    void PrepareBoards() override;
    void BeforeAddingMeasurements() override;
    void AfterAddingMeasurements() override;
    void BeforeEngineStart() override { ShowMeasCountDown(); }
    void RefreshTick() override;
    // The count-down bar, when the run shows one, follows the seconds measured.
    void ProgressTick() override;
    void FinalRefresh() override;
    void AfterRunEnd() override;
    void FillViewKeys(KeyboardPanelKeys& keys) override;
    void FillViewButtons(SoftButtonBar& bar) override;

private:
    void MakeWindow();
    void CursorLeft();
    void CursorRight();
    bool sensorsInstalled_ = false;
};

// Whether two motor-current settings differ in a field the dialog edits.
bool mca_settings_differ(const McaSettings& a, const McaSettings& b);
