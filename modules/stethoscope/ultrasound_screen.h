// ScreenModulUltrasound: the ultrasound listener, module 14. The stethoscope
// engine in its ultrasound mode limits channel 1 to the 30-50 kHz band, plays
// it shifted into the audible range and keeps the band's level and shock
// factor; the screen shows both as bars (CGraphUltrasound) over the latest
// band signal (a time graph over a buffer the screen fills itself). The
// first block after a start, or after "Auto Scale", is shown at three times
// its peak, every later block at its own peak; a block of all zeros keeps
// the range shown. While the module is open channel 1 measures with the
// ultrasound sensor of the settings; leaving keeps what the user made of it
// there and gives channel 1 its own sensor back. User-interface thread only.
#pragma once

#include <functional>
#include <memory>

#include "core/buffers/buffer_factory.h"
#include "measure/engine/ultrasound_block_processor.h"
#include "modules/stethoscope/listening_screen.h"
#include "platform/settings/module_settings.h"

class CGraphTime;
class CGraphUltrasound;

class ScreenModulUltrasound : public ScreenModulListening {
public:
    // The first block's headroom over its peak.
    static constexpr double kFirstBlockHeadroom = 3.0;

    ScreenModulUltrasound();
    ~ScreenModulUltrasound() override;

    // --- state (the tests read it)
    UltrasoundValues values;
    k2210::DataBufferHolder timeBuffer;
    std::unique_ptr<CGraphTime> timeGraph;
    std::unique_ptr<CGraphUltrasound> levelDisplay;
    // Set once the first block after a start (or after "Auto Scale") has set the scale.
    bool firstBlockScaled = false;

    // --- what the tests replace
    // Edits the copy; true after OK (null: UltrasoundDlg).
    std::function<bool(UltrasoundSettings&)> settingsDialog;

    static UltrasoundSettings& Settings();
    // The definition of the band signal's buffer.
    static k2210::DataCellTypeParam MakeTimeDefinition();
    // The half range the band signal is shown at now (0 before any block).
    double DisplayHalfRange() const;
    bool TimeBufferHasData() const;

    // --- Screen
    void Activate() override;
    void Close(bool forced) override;
    CString GetCaption() override { return CString(); }
    void FillKeyPanel() override;
    void FillSoftButtons() override;
    CWnd* GetGraphWnd() override { return ScreenModul::GetGraphWnd(); }
    void UpdateStatusLine() override;
    bool OpenSidePanel3() override;
    bool OnOkKey() override;
    bool OnBackKey() override;
    bool OnTabKey() override { return true; }
    bool OnF2Key() override;
    bool OnF10Key() override { return true; }
    void OnGlobalSettingsChanged() override;
    void OnSensorSettingsChanged() override;

    // --- own operations
    std::vector<std::uint8_t> EarMap() const override { return {0}; }
    // Starts a run with the level display and the band signal cleared.
    void Start();
    void AutoScale();
    void OpenUltrasoundSettings();
    void Layout();
    // A block of samples into the time buffer and its scale (the refresh's second step).
    void ShowBandBlock(const std::vector<double>& samples);

protected:
    void AfterStart() override { firstBlockScaled = false; }
    void OnRefresh() override;
    void AfterStop() override;
    std::vector<CRect> ReadingRects() const override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    // The scale rule over the samples now in the buffer; a block of all zeros keeps the range.
    void ApplyScale();
    void StartUltrasoundCmd() { Start(); }
    void AutoScaleCmd() { AutoScale(); }
    void SettingsCmd() { OpenUltrasoundSettings(); }

    FtionVoid<ScreenModulUltrasound> startUltrasoundCmd_, autoScaleCmd_, settingsCmd_;
    CString volumeKeyText_;
};
