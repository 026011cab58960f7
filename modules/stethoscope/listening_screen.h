// ScreenModulListening: what the stethoscope and ultrasound screens share.
// While listening the screen owns one MeasEngineStethoscope (in its
// stethoscope or ultrasound mode), which reads the first board and plays on
// the sound card; the screen sets the volume and the speakers' mute, pages a
// playing recording's preview, shows the output's buffering in a popup and,
// when a run ends with an audio error, says so. The light engine's end reaches
// the screen as StopMeasurement, from the main dialog's end message.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gui/framework/ftion.h"
#include "modules/screens/screen_modul.h"

class CNotifyWnd;
class MeasEngineStethoscope;

class ScreenModulListening : public ScreenModul {
public:
    explicit ScreenModulListening(bool ultrasound);
    ~ScreenModulListening() override;

    // --- state (the tests read it)
    std::unique_ptr<MeasEngineStethoscope> listener;
    std::unique_ptr<CNotifyWnd> bufferingPopup;

    // --- what the tests replace
    // Makes the engine of a run (null: the program's, with the installation's filters).
    std::function<std::unique_ptr<MeasEngineStethoscope>(bool ultrasound)> listenerMaker;

    // --- Screen
    bool IsMeasuring() override { return listener != nullptr; }
    bool AllowsSignalSourceChange() override { return !IsMeasuring(); }
    bool OnOkKey() override;
    bool OnF3Key() override;
    // With the preview active its four steps; else Left raises, Right lowers the volume and
    // Up toggles the speakers' mute.
    bool OnArrowKey(std::int32_t vk) override;

    // --- ScreenModul
    void ContinueMeasurement() override {}
    void StopMeasurement() override;
    void RequestStop();

    // --- runs
    // Nothing when a run exists or the hardware is not ready; false when it did not start.
    bool StartListening();
    // The ear map the run plays (entry 0 left, or both ears in mono; entry 1 right).
    virtual std::vector<std::uint8_t> EarMap() const = 0;

protected:
    // After the engine was made and before it starts (the stethoscope's playback speed).
    virtual void BeforeStart(MeasEngineStethoscope&) {}
    virtual void AfterStart() {}
    // The results of a tick, before the shared steps.
    virtual void OnRefresh() {}
    // After the run was ended and the engine deleted.
    virtual void AfterStop() {}
    // What the buffering popup must leave visible, in the main window's client coordinates.
    virtual std::vector<CRect> ReadingRects() const = 0;
    void OnTimer(UINT_PTR id) override;

    // The arrow keys of the bar: the preview's while it is active, else the volume hint and
    // the volume and mute keys.
    void FillVolumeButtons();
    // Button 12: "START" on the start key's face, "STOP" on the stop key's.
    void FillStartStopButton();
    // The volume page of the key panel (page 6) and the shared keys 10, 11, 14 and 15.
    void FillVolumeKeys();
    void FillRunKeys();
    // Page 1 of the key panel, the playing recording's preview keys; false on another page.
    bool FillPreviewPage();
    // The escape key during a count-down: the count-down closed and the run stopped.
    bool StopCountDown();
    void StartCmd() { StartListening(); }
    void StopCmd() { RequestStop(); }
    void OkCmd() { OnOkKey(); }
    void VolumeUpCmd();
    void VolumeDownCmd();
    void MuteCmd();

    FtionVoid<ScreenModulListening> startCmd, stopCmd, okCmd, volumeUpCmd, volumeDownCmd, muteCmd;
    CString volumeText_;
    const bool ultrasound_;
};

// The caption of the mute key: "Unmute" while the speakers are muted, else "Mute".
const CString& mute_caption();
