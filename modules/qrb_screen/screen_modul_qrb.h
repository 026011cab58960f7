// ScreenModulQRB: the screen of the shape-animation module (module 12,
// "QRB"). A project holds a 3-D model whose points carry numbered measuring
// directions; the user measures one direction at a time (amplitude and phase,
// orders or frequency response), stores each result in the project and then
// animates the measured directions on the model.
//
// The screen shows the model window (in a frame) and the graph window of the
// current direction's result in four arrangements (the display mode), moves
// through points and directions or zooms, moves and rotates the view (the
// navigation mode), starts and stops measurements and the animation and runs
// the project's settings dialog. The project list, opening and closing are
// ScreenModulProject's. screen_modul_qrb.cpp holds the screen, its keys,
// menus, status line and settings; screen_modul_qrb_meas.cpp the binder, the
// stored results, the sensor check and the measurement of a direction.
// User-interface thread only.
//
// Its projects are "QM7qrb" through qrb::Manager. The display modes 0 to 3
// change with View (F5); Tab steps the navigation modes (point and
// direction, zoom, move, rotate, Blink and Hide), skipping 0 and 4 while the
// animation (F2) runs. The settings dialog (F7) opens at once for a new
// project and warns "Parameters was changed. All measurements will be
// deleted." before stored directions go. A failure of the project layer is
// logged as "QRB ERROR: %s" and shown in one box (describe_exception). A run
// is polled on the 25 ms timer; F2 saves its result (optionally turned by
// 180 degrees), a refused save keeping the result new.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "gui/framework/ftion.h"
#include "host/cstring.h"
#include "modules/screens/screen_modul_project.h"
#include "modules/shape/qrb_binders.h"
#include "modules/shape/qrb_manager.h"
#include "modules/shape/qrb_project.h"

class CGraphWnd;
class CWndFramed;
namespace qrb {
class QrbDialog;
class QrbWindow;
}  // namespace qrb

// The three texts of a failure on the QRB screen's paths: the heading of its box (the code's
// text, or "System Error"), the box's text and the detail the log line gets.
struct QrbErrorTexts {
    CString code;
    CString message;
    CString detail;
};
// The texts of a caught exception (null: an unknown one). The project's `qrb::Exception`
// gives its code's text and a detail with code, text, source and step; the UI layer's
// `utils::UtilsError` is a "System Error"; any other std::exception is code 13 with its text.
QrbErrorTexts describe_exception(std::exception_ptr error);

class ScreenModulQRB : public ScreenModulProject {
public:
    // The module's folder in the data folder and on the data disk.
    static constexpr const wchar_t* kFolder = L"QM7qrb";
    // The measurement types a project may hold.
    static constexpr std::int32_t kTypeOrders = 9, kTypeAmplitudePhase = 10, kTypeFrequencyResponse = 11;
    // The fast refresh of a running measurement (ms).
    static constexpr UINT kFastRefreshMs = 25;
    // The actions of the key panel's keys, by index into keyCallbacks.
    enum KeyAction : int {
        kKeyFit,
        kKeyAnimation,
        kKeyEnterDirection,
        kKeyBlink,
        kKeyHide,
        kKeyNextPoint,
        kKeyPreviousPoint,
        kKeyPreviousDirection,
        kKeyNextDirection,
        kKeyZoomIn,
        kKeyZoomOut,
        kKeyMoveUp,
        kKeyMoveDown,
        kKeyRotateUp,
        kKeyRotateDown,
        kKeyMoveLeft,
        kKeyMoveRight,
        kKeyRotateLeft,
        kKeyRotateRight,
        kKeyPhase180,
        kKeySave,
        kKeyCallbacks
    };
    // The navigation modes of the model window's arrow keys.
    enum Navigation : int { kNavPoint = 0, kNavZoom = 1, kNavMove = 2, kNavRotate = 3, kNavOptions = 4 };

    ScreenModulQRB();
    ~ScreenModulQRB() override;

    // --- state (declared in the order the destructor releases it: graph and binder, the
    // project, the model window and frame, the manager)
    qrb::Manager manager;
    std::unique_ptr<CWndFramed> modelFrame;
    std::unique_ptr<qrb::QrbWindow> modelWindow;
    qrb::QrbProject project;
    std::unique_ptr<qrb::Binder> binder;
    std::unique_ptr<CGraphWnd> graphWnd;
    // 0 model, 1 model over graph (model keys), 2 the same (graph keys), 3 graph.
    int displayMode = 0;
    int navigationMode = kNavPoint;
    // Remembered while the settings dialog or a measurement stopped the animation.
    bool animationWasRunning = false;
    // The binder's triggers are the user's and go back to the project.
    bool keepTriggers = false;
    // The next save stores the result with its phase turned by 180 degrees.
    bool phaseShift180 = false;
    // The actions of the key panel's keys.
    std::array<FtionVoid<ScreenModulQRB>, kKeyCallbacks> keyCallbacks;
    // Runs the settings dialog over the copies of the measurement record and view block and
    // leaves the edited ones in them (true: OK); null runs it modally. Tests answer it.
    std::function<bool(qrb::QrbDialog&, k2210::MeasRecord&, QrbHeader&)> settingsDialogRunner;

    // --- the project's windows
    void CreateModelWindow();
    // Binder and graph window over the work rectangle (a former graph window replaced).
    void CreateGraphWindow();
    // Graph window, binder, model window and frame destroyed, the arrow hints hidden, the
    // project's data closed.
    void ReleaseProjectWindows();
    void SetDisplayMode(int mode);
    // True while the model window has the keys (display modes 0 and 1, model shown).
    bool ModelHasKeys() const;
    // True while the graph window has the keys (display modes 2 and 3).
    bool GraphHasKeys() const;
    bool ModelUsable() const;
    void SelectDirection(std::int32_t direction);
    void StartAnimation();
    // Stops the animation and shows labels and directions again.
    void StopAnimation();
    bool AnimationRunning() const;
    void OpenSettings();
    void SaveViewState();
    void RestoreViewOptions();
    void UpdateMeasuredSet();
    void UpdateReferenceMark();
    // Reports the exception being handled: the log line "QRB ERROR: %s" and one message box.
    void ReportError();
    // The next navigation mode (modes 0 and 4 skipped while the animation runs).
    void NextNavigationMode();
    // A point is chosen whose direction is not selected yet.
    bool PointChosen() const;
    // The view step of a move key: 10 + 20 * floor(repeat / 5) pixels.
    double ShiftStep() const;

    // --- the measurement of a direction (screen_modul_qrb_meas.cpp)
    // The binder for the project's measurement type; a former binder's buffer header kept.
    void CreateBinder();
    // Graph window and binder destroyed, the arrow hints hidden.
    void ReleaseBinder();
    // The stored result of `direction` (-1: the model window's current one) in the binder.
    void ShowDirection(std::int32_t direction = -1);
    // The binder emptied for a new measurement of the current direction.
    void PrepareBinder();
    // Starts the measurement of the current direction (the Enter key's start).
    void MeasureDirection();
    // Stores a new result for the current direction (F2 or key 4 while the graph has the keys).
    void SaveMeasurement();
    // The binder's triggers into the project while keepTriggers is set.
    void SaveTriggers();
    // A binder exists and its buffer holds a new result, no run going.
    bool CanSave() const;
    // The project's sensors against the channels' current settings: errors refuse the start
    // ("Error" box), warnings ask ("Warning" box). True when the start may go on.
    bool CheckSensors();
    // Escape while measuring.
    void RequestStop();
    // Flips the phase shift of the next save.
    void TogglePhaseShift180();

    // --- ScreenModulProject
    bool HasChanges() override;
    // "QRB01", "QRB02"...
    CString NewProjectPrefix() override;
    // The new project's model: one of the models folder's, chosen from a list (none without a
    // model file there: the project then takes "<name>.qrb" from the data disk).
    void OnProjectCreated(const CString& name) override;
    bool LoadProject(const CString& name) override;
    void OnProjectOpened() override;
    void UnloadProject(bool forced) override;

    // --- Screen
    bool IsMeasuring() override { return engine != nullptr; }
    void FillKeyPanel() override;
    void FillSoftButtons() override;
    CWnd* GetGraphWnd() override;
    void UpdateStatusLine() override;
    bool OpenSidePanel1() override;
    bool OpenSidePanel3() override;
    bool OnOkKey() override;
    bool OnBackKey() override;
    bool OnTabKey() override;
    bool OnF2Key() override;
    bool OnF3Key() override;
    bool OnF10Key() override;
    bool OnArrowKey(std::int32_t vk) override;
    void OnGraphPropertiesChanged() override;
    void OnSensorSettingsChanged() override;
    void OnGlobalSettingsChanged() override;
    void OnSignalSourceChanged() override;

    // --- ScreenModul
    void ContinueMeasurement() override;
    void StopMeasurement() override;
    void ConfigureBoards() override;

    // The status line's main text of item 1 (the current direction's stored value).
    CString DirectionValueText();

protected:
    // The refresh of a running measurement (any timer id).
    void OnTimer(UINT_PTR id) override;

    // The next direction of the current point (shown), the previous one, the next and previous
    // point: the arrows of navigation mode 0 and the key panel's keys 11 to 14.
    void NextDirectionShown();
    void PreviousDirectionShown();
    // The model's next or previous direction chosen and its stored result shown.
    void StepDirectionShown(bool forward);
    void NextPoint();
    void PreviousPoint();
    void ToggleBlink();
    void ToggleHide();
    // F2 with the model's keys: stops a running animation, else starts it.
    void ToggleAnimation();
    // The numeric entry "Direction number" and the selection of the typed direction.
    void EnterDirection();

private:
    // The graph window's commands for the key panel's graph pages.
    class GraphKeys;
    std::unique_ptr<GraphKeys> graphKeys_;
    // Labels (point names and direction numbers) on or off.
    void SetLabels(bool on);

    // The key panel's model keys (first and second page) and the keys 6 to 9 every page shares.
    void FillModelKeys();
    void FillGraphKeys();
    void FillCommonKeys();
    // The arrow actions of the model window by navigation mode.
    bool ModelArrow(std::int32_t vk, int repeat);
    void FitView();
    void ZoomIn();
    void ZoomOut();
    void MoveUp();
    void MoveDown();
    void MoveLeft();
    void MoveRight();
    void RotateUp();
    void RotateDown();
    void RotateLeft();
    void RotateRight();
    // Runs a key's action; an exception it lets out is reported (ReportError), never passed on.
    bool Guarded(const std::function<bool()>& action);
};
