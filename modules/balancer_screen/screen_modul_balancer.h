// ScreenModulBalancer: the screen of the field-balancing module (module id 4
// "balancer"). It keeps its projects as files in "QM7balancer" of the data
// folder, mirrored on the data disk, lists and manages them, opens one into
// its run controller and shows the measurement window over it; it decides
// when a run may be measured, edited or left, what the user is asked and told
// on the way (errors and warnings of a run, the trial-weight notices), starts
// and ends the measurement of a run, applies the three settings dialogs and
// writes the two reports.
//
// The operations live in one file per topic:
//   screen_modul_balancer.cpp       the class, keys, menus, status line, the
//                                   measurement of a run, settings, reports;
//   screen_modul_balancer_list.cpp  the project list and its operations;
//   screen_modul_balancer_runs.cpp  the run procedure: checks, entries, notices.
// User-interface thread only.
//
// The listing removes only ".err" leftovers (a failed conversion's "_tmp"
// file among them) and lists no subfolder and no ".tmp"; new proposes
// "Balancer01" and on; rename and delete reach the data disk's copy too; old
// files are converted on request. A run's errors and warnings read
// "Point A: ..." and "Plane 1: ..." (with the trial effect's percentage);
// the run is reset only once a trial mass was typed; a failed save after an
// edit or a stored run is shown by its code's text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/records/balancer_records.h"
#include "core/ret.h"
#include "host/cstring.h"
#include "modules/balancing/balancer_meas_wnd.h"
#include "modules/balancing/balancer_run.h"
#include "modules/screens/screen_modul.h"

class ScreenModulBalancer : public ScreenModul {
public:
    // The project list's control id.
    static constexpr std::int32_t kProjectList = 2;
    // The module menu's identifiers (side panel 1); the per-plane items add the plane index.
    struct MenuId {
        static constexpr std::int32_t kNew = 1, kCopy = 5, kRename = 6, kDelete = 7, kClearData = 8, kExport = 11,
                                      kRtfReport = 35, kVectors = 36, kTotalMass = 37, kSplitAngles = 40,
                                      kChangeComponents = 42, kDefaultAngle = 44, kDefaultComponents = 46,
                                      kCsvReport = 53;
    };
    // The settings menu's identifiers (side panel 3).
    struct SettingsId {
        static constexpr std::int32_t kBasic = 11, kUnits = 12, kRotor = 13;
    };

    ScreenModulBalancer();
    ~ScreenModulBalancer() override;
    ScreenModulBalancer(const ScreenModulBalancer&) = delete;
    ScreenModulBalancer& operator=(const ScreenModulBalancer&) = delete;

    // --- members
    BalancerRun m_run;
    std::unique_ptr<BalancerMeasWnd> m_measWnd;
    bool m_trialNoticePending = false;
    // The project folder ("QM7balancer" of the data folder).
    std::wstring m_dataDir;

    // --- derived states
    bool ProjectOpen() const { return m_run.Project().IsOpen(); }
    // 0 run page, 1 result page; -1 without a window.
    int Page() const;
    int RunIndex() const { return m_run.CurrentRun(); }
    bool IsTrialRunNow() const;
    bool RunComplete() const;
    bool SlidingBlocks() const;
    bool ListShowsProjects() const;
    // The run title of the current run ("Initial Run", "Trial Run 2", "Correction Run 1").
    CString RunTitle() const;

    // --- Screen
    void Activate() override;
    // The project or the list once the window is placed.
    void AfterCreate() override;
    void Close(bool forced) override;
    CString GetCaption() override;
    bool IsMeasuring() override { return engine != nullptr; }
    CWnd* GetGraphWnd() override;
    void FillKeyPanel() override;
    void FillSoftButtons() override;
    void UpdateStatusLine() override;
    void FillSidePanel1(MyListBox& menu) override;
    void FillSidePanel3(MyListBox& menu) override;
    void RunSidePanel1Item(std::int32_t index, std::int32_t id, const CString* text) override;
    void RunSidePanel3Item(std::int32_t index, std::int32_t id, const CString* text) override;
    bool OnExitKey() override;
    bool OnOkKey() override;
    bool OnBackKey() override;
    bool OnTabKey() override;
    bool OnF2Key() override;
    bool OnF3Key() override;
    bool OnF10Key() override;
    bool OnArrowKey(std::int32_t vk) override;
    void OnFileSelected(std::int32_t code, std::int32_t controlId, std::int32_t rowId, std::int32_t rowIndex,
                        const CString* text) override;
    void OnGlobalSettingsChanged() override { AfterSettingsChanged(); }
    void OnSensorSettingsChanged() override { AfterSettingsChanged(); }

    // --- ScreenModul
    void ContinueMeasurement() override {}
    void StopMeasurement() override;
    void ConfigureBoards() override;
    void RequestStop();

    // --- the screen's own operations
    void SetUpOpenedProject();
    void CreateMeasWnd();
    void RefreshRun();
    void CloseProject();
    void StartRunMeasurement();
    void AfterSettingsChanged();
    void OpenBasicSettings();
    void OpenUnitsSettings();
    void OpenRotorSettings();
    // `points`: the point table of the basic dialog (null: the project's stays).
    void ApplySettings(const k2210::BalancerSettings& setup, const std::vector<k2210::BalancerPlane>* points);
    void SaveRtfReport();
    void SaveCsvReport();
    void ShowBalancingVectors();
    void ShowTotalMass();

    // --- the run procedure (screen_modul_balancer_runs.cpp)
    void CheckRun(bool errorsOnly);
    bool PrepareRunEdit(bool checkTrialWeight);
    void EnterTrialWeight();
    void EnterSlidingBlockAngles();
    void EnterDynamicFactor();
    void EditRunValues();
    void EnterSplitAngles(int plane);
    void EnterSplitComponents(int plane);
    void ShowTrialWeightNotice();
    // True when `flags` is 0 (nothing appended).
    bool AppendRunMessages(std::uint8_t flags, int plane, std::vector<CString>& lines, bool warning) const;

    // --- the project list (screen_modul_balancer_list.cpp)
    void ShowProjectList();
    bool OpenProject(const CString& name);
    void CloseProjectToList();
    void NewProject();
    void CopyProject();
    void RenameProject();
    void DeleteProjects();
    void ClearProjects();
    void ExportCheckedProjects();
    void ExportProjectToDataDisk(const CString& name);
    bool AnyProjectHasData() const;
    // The checked rows in list order, else the selected row; `first` the first chosen index.
    std::vector<std::wstring> ChosenProjects(int& first) const;

protected:
    // The refresh tick of a run: the window's live values, the preview, the end of the run.
    void OnTimer(UINT_PTR id) override;

private:
    // A failed save of the project shows its code's text (0: nothing).
    void ShowSaveFailure(k2210::Ret code) const;
    // Saves the open project again and answers the save's code: the run controller's own
    // saves after an edit report nothing, so the screen learns of a failure here.
    k2210::Ret SaveProjectChecked();
    void OpenSettingsDialog(int which);
    // The window re-made on the same page (settings changed).
    void RecreateMeasWnd();
    // Activate ran and AfterCreate has not yet shown the project or the list.
    bool m_activated = false;
    // The engine of the current run started: only then does its end store results.
    bool m_runStarted = false;
};
