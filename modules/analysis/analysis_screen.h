// ScreenModulAnalysis: what the Pelto, greasing and motor-current screens
// share. Each measures a small fixed set of measurements on one MeasEngine,
// shows them in one result window over the work area and edits its module
// settings in one dialog. The base runs the start (battery, hardware, the
// speed pre-run where the module needs one, engine, measurements, status
// object), the refresh tick, the end of a run, the common keys and soft
// buttons and the record preview; the screens fill in the hooks below and the
// differences of the Traits. User-interface thread only.
//
// The speed pre-run (ScreenModul::StartSpeedCheck) detects on the screen's
// engine and is polled by the refresh tick (timer 2) while the screen draws and takes
// keys; STOP ends it early, and its end starts the run. The common keys are
// keys 0 to 15 of the key panel and the soft buttons; the record preview has
// F3, the arrows and "Record". Every board's run mode is set here.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "gui/framework/ftion.h"
#include "host/cstring.h"
#include "modules/screens/screen_modul.h"

class KeyboardPanelKeys;
class SoftButtonBar;
namespace k2210 {
class DataBuffer;
}  // namespace k2210

// The speed values of a run as hertz: 0 for a value without a unit or one that
// does not convert (the boards then run without it).
double detected_value_hz(const DetectedValue& value);

// The one refresh of a graph on the run's tick: under the buffer's lock, new data
// updates and redraws it (the flag cleared); without new data nothing is drawn.
class CGraph;
void refresh_graph_if_changed(CGraph& graph);

// The strongest line a spectrum's view shows, the DC line left out when the view holds more;
// the first line shown where nothing stands out. Under the buffer's lock.
std::int32_t strongest_shown_line(k2210::DataBuffer& b);

// A cursor the user has not moved stays at 0 Hz, where the read-out says nothing: once the
// spectrum is in, it is put on `preferred` where that line is shown, else on the strongest line
// shown. Before any value (an empty or zero spectrum) it stays. Takes the buffer's lock.
void place_unmoved_cursor(k2210::DataBuffer& b, std::int32_t preferred);

class ScreenModulAnalysis : public ScreenModul {
public:
    // What the three screens do differently in the shared sequence.
    struct Traits {
        // A speed (and line-frequency) pre-run before the first start; a resumed start
        // skips the hardware check.
        bool speedPreRun = true;
        // The arrow keys count as handled (the greasing screen lets them through).
        bool arrowsHandled = true;
        // Side panel 1 answers "handled" and does nothing.
        bool swallowSidePanel1 = true;
        // Soft button 5 keeps its text and is only disabled.
        bool button5OnlyDisabled = false;
        // Every board's run mode (1: reading after reading).
        std::int32_t boardRunMode = 1;
        // The start mode handed to the record check is the resume flag (else 0).
        bool resumeRecordStart = true;
    };

    explicit ScreenModulAnalysis(const Traits& traits);
    ~ScreenModulAnalysis() override;

    // --- what the tests replace
    // The hardware check of a start (null: MeasEngineGuiUtils::CheckHardware).
    std::function<bool()> hardwareCheck;
    // While set, keys 0 to 9 of the key panel are the record preview's.
    bool previewKeyMode = false;

    // --- Screen
    void AfterCreate() override { OpenSettingsDialog(); }
    void Activate() override;
    void Close(bool forced) override;
    CString GetCaption() override { return CString(); }
    bool IsMeasuring() override { return engine != nullptr; }
    void FillKeyPanel() override;
    void FillSoftButtons() override;
    bool OpenSidePanel1() override;
    bool OpenSidePanel3() override;
    bool OnOkKey() override;
    bool OnBackKey() override;
    bool OnF3Key() override;
    bool OnArrowKey(std::int32_t vk) override;
    // A settings item, the language or the look changed: the result window again.
    void OnGlobalSettingsChanged() override;
    // Sensors or channels changed: the preview strip is built again.
    void OnSensorSettingsChanged() override;
    // The signal source changed (a board may now play a record): laid out again.
    void OnSignalSourceChanged() override;

    // --- ScreenModul
    void StartMeasurement(bool resume) override;
    void ContinueMeasurement() override {}
    void StopMeasurement() override;
    void ConfigureBoards() override;
    // While measuring (the pre-run too) the engine is asked to stop; the end arrives on the
    // refresh tick as StopMeasurement.
    void RequestStop();

    // --- what each screen supplies
    virtual void OpenSettingsDialog() = 0;
    virtual void CreateResultWindow() = 0;
    // The window destroyed and deleted (with the module's own data), then the preview strip.
    virtual void DestroyResultWindow() = 0;
    virtual CWnd* ResultWindow() const = 0;
    virtual std::vector<k2210::DataBuffer*> MeasurementBuffers() const = 0;
    virtual const CString& SettingsCaption() const = 0;

protected:
    void OnTimer(UINT_PTR id) override;

    // --- the module's steps of the sequence (defaults: nothing)
    // False: the start returns at once (the greasing screen without window or model).
    virtual bool ReadyToStart() const { return true; }
    // After the hardware check said ready.
    virtual void AfterHardwareCheck() {}
    // Before the engine opens: the speed values handed to the boards.
    virtual void PrepareBoards() {}
    // After the boards are configured, before the measurements are added.
    virtual void BeforeAddingMeasurements() {}
    // A measurement the engine refused; true: the start goes on without it.
    virtual bool AcceptRefused(k2210::DataBuffer* /*buffer*/) { return false; }
    // Every measurement was added.
    virtual void AfterAddingMeasurements() {}
    // Just before the engine starts (buffers cleared, window reset, count-down).
    virtual void BeforeEngineStart() {}
    virtual void RefreshTick() = 0;
    // After the status object's update on a tick: the module's progress display.
    virtual void ProgressTick() {}
    // The end of a run: the window's final refresh (before the engine goes) and what follows it.
    virtual void FinalRefresh() {}
    virtual void AfterRunEnd() {}
    // The settings the module stores when the screen closes.
    virtual void SaveModuleSettings() {}
    // The module's keys 1 to 5 and 12, 13 of the key panel, and soft buttons 0, 1 and 3.
    virtual void FillViewKeys(KeyboardPanelKeys& keys);
    virtual void FillViewButtons(SoftButtonBar& bar);

    // Keys 6 to 9.
    void FillCommonKeys();
    // The status line: field 0 and field 1 unless an open panel holds them.
    void SetStatusFields(const CString& left, const CString& right);
    bool PreviewHasRows() const;
    void DestroyPreviewStrip() { DestroyGraphWnd(); }

    Traits traits_;

private:
    void EnterPreviewKeys();
    bool LeavePreviewKeys();
    bool StopKey() { return OnBackKey(); }
    bool StartKey() { return OnOkKey(); }

    FtionVoid<ScreenModulAnalysis> previewKeysCommand_;
    FtionBool<ScreenModulAnalysis> previewBackCommand_, stopCommand_, startCommand_;
};
