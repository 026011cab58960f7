// ScreenModulBumpTest: the bump (impact) test, module 11. The user strikes
// the machine while one accelerometer channel is measured, to find its
// natural frequencies. Two phases:
//  1. trigger setting: a single-value engine (MeasEngineValue) shows the
//     channel's peaks in one meter while the user makes a few hits; the
//     largest peak of the run, taken when the user stops, is the reference;
//  2. spectrum: the measurement engine measures a triggered spectrum averaged
//     over the configured number of hits, each hit firing the board's level
//     trigger at a percentage of the reference; the spectrum can then be
//     exported as an analyser project.
// Stopping phase 1 starts phase 2 by itself. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/buffers/buffer_factory.h"
#include "gui/framework/ftion.h"
#include "gui/graphs/graph_key_modes.h"
#include "measure/engine/channel_value.h"
#include "modules/screens/screen_modul.h"
#include "platform/settings/module_settings.h"

class CGraphDisplay;
class CGraphSpectrum;
class CGraphValues;
class MeasEngineValue;

class ScreenModulBumpTest : public ScreenModul {
public:
    // Rows of side panel 1.
    static constexpr std::int32_t kExportToDisk = 11, kExportToAnalyser = 14;
    // The trigger level is kept within these percentages of the reference.
    static constexpr std::int32_t kMinTrigPercent = 10, kMaxTrigPercent = 90;

    ScreenModulBumpTest();
    ~ScreenModulBumpTest() override;

    // --- state (the tests read it)
    std::unique_ptr<MeasEngineValue> valueEngine;
    // The phase-1 value: shown while it runs, the reference amplitude after it.
    ChannelValue reference;
    k2210::DataBufferHolder result;
    std::unique_ptr<CGraphDisplay> infoLine;
    std::unique_ptr<CGraphValues> valuesView;
    std::unique_ptr<CGraphSpectrum> graph;
    GraphKeyModes graphKeys;
    bool waitFirstResult = false;

    // --- what the tests replace
    // Edits the copy; true after OK (null: BumpTestDialog).
    std::function<bool(BumpTestSettings&)> settingsDialog;
    // Makes the phase-1 engine (null: one on the instrument's boards).
    std::function<std::unique_ptr<MeasEngineValue>()> valueEngineMaker;

    static BumpTestSettings& Settings();
    // The reference's status: bit 0 an ICP fault, bit 1 an overload during phase 1.
    std::uint16_t ReferenceStatus() const;
    // The definition of the result buffer for the settings.
    static k2210::DataCellTypeParam MakeDefinition(const BumpTestSettings& settings);

    // --- Screen
    void AfterCreate() override;
    void Activate() override;
    void Close(bool forced) override;
    CString GetCaption() override { return CString(); }
    bool IsMeasuring() override { return valueEngine != nullptr || engine != nullptr; }
    bool AllowsSignalSourceChange() override { return !IsMeasuring(); }
    void FillKeyPanel() override;
    void FillSoftButtons() override;
    CWnd* GetGraphWnd() override;
    void UpdateStatusLine() override;
    void FillSidePanel1(MyListBox& dialog) override;
    // The module has no settings panel.
    bool OpenSidePanel3() override { return true; }
    bool OnOkKey() override;
    bool OnBackKey() override;
    bool OnTabKey() override;
    bool OnF2Key() override { return true; }
    bool OnF3Key() override;
    bool OnF10Key() override;
    bool OnArrowKey(std::int32_t vk) override;
    void RunSidePanel1Item(std::int32_t index, std::int32_t id, const CString* text) override;
    void OnGlobalSettingsChanged() override;
    void OnSensorSettingsChanged() override { RebuildView(); }

    // --- ScreenModul
    void ContinueMeasurement() override {}
    void StopMeasurement() override;
    void ConfigureBoards() override;
    void RequestStop();

    // --- own operations
    void OpenSettings();
    void BuildDefinition();
    void ShowValuesView();
    void ShowSpectrumView();
    void Layout();
    void Start();
    bool InValuesView() const { return valuesView != nullptr; }
    bool InSpectrumView() const { return graph != nullptr; }
    bool ResultHasData() const;
    // The averages the result buffer has taken.
    int AveragesTaken() const;
    // The text the info line shows now.
    CString InfoText() const;

protected:
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void StartTriggerSetting();
    void StartSpectrum();
    void RebuildView();
    void DeleteViews();
    void MakeInfoLine();
    void SetInfo(const CString& text);
    void DeleteEngines();
    void StartCmd() { OnOkKey(); }
    void BackCmd() { OnBackKey(); }
    // The cursor of the result on its strongest line above the spectrum's lowest frequency.
    void CursorToPeak();
    // With a message box of its own when AddMeas refused or warned; false: abandon the start.
    bool AddResultMeasurement();

    FtionVoid<ScreenModulBumpTest> startCmd_, backCmd_;
    // The spectrum's commands on the key panel's graph pages.
    class SpectrumKeys;
    std::unique_ptr<SpectrumKeys> spectrumKeys_;
    bool phase1Failed_ = false;
    // The user stopped the trigger setting (its end then starts the spectrum).
    bool phase1StopAsked_ = false;
    CString infoText_;
};
