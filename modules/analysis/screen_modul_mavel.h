// ScreenModulMavel: the greasing module (id 7). While a bearing is greased
// the instrument measures an overall acceleration level and its spectrum on
// one channel; the first level after the start is the reference and the
// window tells the operator to grease on until the level has fallen to a
// third of it. The run sequence and keys are those of ScreenModulAnalysis;
// the channel is kept in [MAVEL] of the settings.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "modules/analysis/analysis_screen.h"

class MavelMeasPair;
class WndMavel;

class ScreenModulMavel : public ScreenModulAnalysis {
public:
    ScreenModulMavel();
    ~ScreenModulMavel() override;

    // --- state (the tests read it)
    std::unique_ptr<MavelMeasPair> model;
    std::unique_ptr<WndMavel> resultWnd;
    // Runs the channel dialog on the copy; true after OK (null: MavelDialog).
    std::function<bool(std::uint8_t&)> settingsDialog;

    // --- Screen
    void UpdateStatusLine() override;
    void OnGlobalSettingsChanged() override;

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
    bool ReadyToStart() const override;
    void BeforeEngineStart() override;
    void RefreshTick() override;
    void AfterRunEnd() override;
    void SaveModuleSettings() override;
};
