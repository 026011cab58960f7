// ScreenModul: the base of every screen that measures (analyser, balancer,
// recorder, stethoscope, bump test, calibration, the project screens ...).
// Beside what `Screen` gives it owns the engine of the running measurement
// with its progress bar, runs the speed and line-frequency detection before a
// measurement whose definitions need them, places the screen's window below
// the record preview strip while a recording plays, switches the keys to the
// measuring layout, and offers what the module screens share: the board
// records they swap in, the checks before a start, the sensors of an opened
// project, the export of one data buffer and the audio level.
//
// The module screens supply the measurement itself: StartMeasurement,
// ContinueMeasurement, StopMeasurement (the main dialog calls it when the
// engine's thread reports the end of a run; it calls FinishSpeedCheck, which ends
// a pre-run), ConfigureBoards and StoreRunSpeed.
// User-interface thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/units/unit_value.h"
#include "gui/engine/speed_detection.h"
#include "gui/framework/ftion.h"
#include "gui/framework/soft_button_bar.h"
#include "host/cstring.h"
#include "modules/screens/screen.h"
#include "platform/settings/board_table.h"

class CGraphWnd;
class MeasCountDownState;
class MeasEngine;
class OnlineInterface;
namespace k2210 {
class AnalyzerWorkspace;
class DataBuffer;
struct DataCellTypeParam;
}  // namespace k2210

// The sensors of an opened project that a module screen takes over
// (ScreenModul::CheckProjectSensors): the project's board records, the AC
// channels and DC inputs its measurements use (global indexes, board * 4 +
// input) and whether anything differed from the instrument.
struct ProjectSensors {
    std::vector<k2210::MeasPlaceRecord> boards;
    std::set<int> acChannels;
    std::set<int> dcInputs;
    bool changed = false;
};

class ScreenModul : public Screen {
public:
    // The refresh timer of a run (and of a pre-run): id and period.
    static constexpr UINT_PTR kRefreshTimer = 2;
    static constexpr UINT kRefreshMs = 125;

    ScreenModul();
    ~ScreenModul() override;

    // --- state (the module screens and the tests read it)
    // What the module launcher handed over (a project or record name).
    CString openArgument;
    std::unique_ptr<MeasEngine> engine;
    // A ProgresBar (or a count-down window) while a run shows one.
    std::unique_ptr<CWnd> progressBar;
    // Set while a pre-run measures.
    std::unique_ptr<SpeedDetection> speedPreRun;
    // The results of the last pre-run; valid when the value has a unit.
    DetectedValue detectedSpeed, detectedLineFrequency;
    // The strip over the screen's window while a recording plays.
    std::unique_ptr<LayerWndRecPreview> recordPreview;
    // Screens that never show the strip (the bump test).
    bool noRecordPreview = false;
    // While a run's keys show (EnterMeasKeys): the key panel's layout pushed, or the soft keys
    // cleared for the screen to fill.
    bool measKeysActive = false;
    FtionBool<ScreenModul> closePopupCommand;
    // The online side of the running measurement (null when online monitoring is off).
    std::unique_ptr<OnlineInterface> online;
    // Makes the engines of the runs and pre-runs (null: one on the instrument's boards
    // with the program's filter coefficients); tests give their own.
    std::function<std::unique_ptr<MeasEngine>()> engineMaker;
    // How long a pre-run's detection may take (seconds of real time).
    double preRunLimitSeconds = 10.0;

    // --- operations of Screen
    // Soft button 9 "Main Screen" and the focus.
    void Activate() override;
    CWnd* GetGraphWnd() override;
    // Pauses or resumes the engine; the key counts as not handled.
    bool TogglePause() override;
    bool IsIdle() override { return !IsMeasuring(); }

    // --- what the module screens supply
    // afterPreRun: the call comes from the end of a successful pre-run.
    virtual void StartMeasurement(bool /*afterPreRun*/) {}
    // Goes on after the measurement popup was closed.
    virtual void ContinueMeasurement() = 0;
    // The end of a run (the engine's thread reported it, or the stop key).
    virtual void StopMeasurement() = 0;
    virtual void ConfigureBoards();
    // Takes the speed check's results (detectedSpeed, detectedLineFrequency) for the run;
    // afterPreRun: they were measured by a pre-run (false when nothing had to run).
    virtual void StoreRunSpeed(bool /*afterPreRun*/) {}

    // --- runs
    // A new engine (engineMaker's, else the program's).
    std::unique_ptr<MeasEngine> MakeEngine() const;
    // The end of a run's initialisation, with the online side when "online.cfg" asks for it
    // (the interface is kept in `online` until the next run or the screen's end).
    bool EndRunInitialisation(MeasEngine& run, std::vector<CString>& errors, const std::wstring& projectName,
                              bool dataLogger);
    // Starts the refresh timer of a run.
    void StartRefreshTimer();
    void StopRefreshTimer();
    // Starts the initialised engine with the progress of its modules' statuses and both
    // refresh timers; a start that fails shows `errors` under "Error" and ends the run (false).
    bool StartEngineRun(const std::vector<CString>& errors);

    // --- speed and line-frequency pre-run
    // Detects what the measurements need before they start. The detection measures on
    // `engine` while the refresh timer polls it (PollPreRun), so the screen keeps drawing
    // and answering keys, and a stop ends it early; its end is a StopMeasurement whose
    // FinishSpeedCheck starts the run. Either way StoreRunSpeed gets the results. False: nothing had to be measured (the results stored,
    // the caller starts at once). True: the caller must not start now (a pre-run measures,
    // or it could not start, its box shown, or a value is missing).
    bool StartSpeedCheck(const std::vector<const k2210::DataCellTypeParam*>& measurements, bool force,
                         bool askManually, bool linearSpeed, const k2210::UnitValue& presetSpeed);
    // The pre-run's engine closed, its results taken over and, when every needed value was
    // found, the measurement started (StartMeasurement(true)); nothing without a pre-run.
    // The module screens call it from their StopMeasurement.
    void FinishSpeedCheck();
    bool HasPreRun() const { return speedPreRun != nullptr; }
    // On a refresh tick: a pre-run whose detections have their results, whose engine's
    // thread ended or whose time ran out has its engine stopped; the screen's tick then
    // sees the engine stopped and calls StopMeasurement.
    void PollPreRun();

    void DestroyProgressBar();
    // The count-down bar in place of the progress bar when the run's count-down
    // follows a reading of known duration; else no bar. TickMeasCountDown moves
    // it on a refresh tick.
    void ShowMeasCountDown();
    void ShowMeasCountDown(MeasCountDownState& state);
    void TickMeasCountDown();

    // --- measuring keys (each entered and left at most once)
    void EnterMeasKeys();
    void LeaveMeasKeys();

    // --- the engine's measurement popup
    bool CloseMeasPopup();
    bool CloseMeasPopupAndContinue();
    void HideMeasPopup();
    void SetMeasPopupText(const CString& text);
    // The popup's keys when it is shown (true), else false.
    bool FillKeysForMeasPopup();

    // --- record preview
    // The strip re-made over `rect` (empty: the work rectangle) while a recording plays,
    // and `window` moved below it (over all of it without a strip). Null window: no strip.
    // A graph host keeps its own strip (see MakeWorkspaceGraphs).
    void RecreateGraphWnd(CWnd* window, const RECT& rect);
    // The same, answering the rectangle left for the caller's window.
    void PlaceWithRecordPreview(RECT& out, const RECT& rect);
    void RecreateGraphWndAndRedraw(CWnd* window, const RECT& rect);
    void DestroyGraphWnd();
    LayerWndRecPreview* GraphWnd() const { return recordPreview.get(); }
    bool HasRecordPreview() const;
    void RefreshRecordPreview();

    // The graph host of a screen over `rect` (empty: the work rectangle): over the
    // workspace's actual set, or over the screen's own buffers. A host shows the preview
    // strip of a playing recording above its graphs itself, so the screen keeps none.
    std::unique_ptr<CGraphWnd> MakeWorkspaceGraphs(k2210::AnalyzerWorkspace& workspace, const RECT& rect,
                                                   std::uint32_t activeCellId = 0);
    std::unique_ptr<CGraphWnd> MakeBufferGraphs(const std::vector<k2210::DataBuffer*>& buffers, const RECT& rect);

    // --- shared helpers
    void CheckProjectSensors(ProjectSensors& sensors);
    // One buffer exported as a one-place analyser project into `folder` under a name asked for.
    void ExportProcessorData(const std::wstring& folder, const CString& title, k2210::DataBuffer* buffer,
                             const CString& prefix);
    // The same into the data disk's "QM7analyser".
    void ExportBumpTestData(k2210::DataBuffer* buffer, const CString& prefix);
    bool CanVolumeDown() const;
    bool CanVolumeUp() const;

    // --- board records and checks
    // The first `count` boards' records kept and replaced by the module's own.
    void SaveBoardRecords(const k2210::Sensor* records, int count);
    // The current records into `buffer` (count), the kept ones back.
    void RestoreBoardRecords(k2210::Sensor* buffer, int count);
    // The start mode of a record played part way (continueRun: go on).
    void CheckBoardsBeforeStart(bool continueRun);
    bool CheckBoardsReady();
    // The audio level for the stethoscope-type screens: the sound symbol and "50", or
    // "overload". The symbol is the eighth note: no installed face holds the loudspeaker
    // (U+1F508), which drew as a box, while the note is in the fonts the keys use.
    static constexpr const wchar_t* kSoundSymbol = L"\u266A";
    CString VolumeText() const;

protected:
    // The refresh timer of a run: the run's display and the preview strip; the pre-run
    // polled and, once its engine stopped, ended through StopMeasurement. Module screens
    // that draw on it too call this first, or PollPreRun on their own tick.
    void OnTimer(UINT_PTR id) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    // A panel or a list dialog over the screen disables it: the children drawn anew, as what
    // they show may depend on it (an empty graph window's hint).
    void OnEnable(BOOL enable) override;
    void OnDestroy() override;

private:
    // When a pre-run gives up waiting for its results (real time: the engine's clock).
    std::chrono::steady_clock::time_point preRunEnd_;
    // Steps 2 to 4 of the placement: the strip in `target`, `out` the rest.
    void MakeRecordPreview(RECT& out, const RECT& rect);
    RECT GraphHostRect(const RECT& rect);
};

// Refreshes the battery and, when it is low, asks (ask: Continue or Stop) or tells; true
// when the measurement must not start.
bool check_battery(bool ask);
