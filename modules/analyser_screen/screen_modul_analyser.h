// ScreenModulAnalyser: the one screen of the four analyser modules, module id
// 1 "analyzer" (analyser projects), 2 "route" (machines, points,
// measurements), 3 "runup" and 9 "octave". It owns the analyser's open
// documents through one `AnalyzerWorkspace`, the graph host of the opened set,
// the route preview and picture gallery beside the tree list, four prototype
// items for new tree items and the user's order of the project folders; its
// list panel shows either the project folders of the module's data folder
// (control id 2) or one level of the open project's tree (control id 3); the
// second list panel carries the trend list (4), the measurement templates (7)
// and the record lists (8, 9).
//
// The operations live in one file per topic:
//   screen_modul_analyser.cpp  the class, closing, project and tree lists,
//                              trends and records, the data-disk steps;
//   screen_analyser_open.cpp   activation, opening projects, the views,
//                              renaming, notices;
//   screen_analyser_run.cpp    engine set-up, the key handlers, the run;
//   screen_analyser_edit.cpp, screen_analyser_defs.cpp, screen_analyser_exports.cpp,
//   screen_analyser_menus.cpp, screen_analyser_autotest.cpp: editing,
//                              definitions and limits, exports, keys and
//                              menus, the automatic test.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/records/cell_record.h"
#include "core/records/meas_record.h"
#include "gui/framework/ftion.h"
#include "host/cstring.h"
#include "modules/calibration/autotest.h"
#include "modules/screens/screen_modul.h"
#include "platform/files/item_order_file.h"
#include "project/workspace/analyzer_workspace.h"

class CGraph;
class CGraphWnd;
class MultiRecordList;
class MyCellBox;
class RouteGalery;
class RoutePreviewWnd;

// The user's order of the project folders, kept in the mode's list file.
using ProjectOrderList = ItemOrderFile;

class ScreenModulAnalyser : public ScreenModul, public AutoTestScreen {
public:
    // Control ids of the list panels.
    static constexpr std::int32_t kProjectList = 2, kTreeLevel = 3, kTrendList = 4, kTemplateList = 7,
                                  kRecordList = 8, kDiskRecordList = 9;
    static constexpr UINT_PTR kAutoTestTimer = AutoTest::kTimerId;

    ScreenModulAnalyser();
    ~ScreenModulAnalyser() override;
    ScreenModulAnalyser(const ScreenModulAnalyser&) = delete;
    ScreenModulAnalyser& operator=(const ScreenModulAnalyser&) = delete;

    // --- members (the analyser's operations in every file and the tests use them)
    k2210::AnalyzerWorkspace m_workspace;
    AutoTestHolder m_autoTest;
    std::unique_ptr<CGraphWnd> m_graphWnd;
    std::unique_ptr<RoutePreviewWnd> m_routePreview;
    std::unique_ptr<RouteGalery> m_galery;
    // Whether the gallery shows when it is made again (1 after construction and closing).
    std::uint8_t m_galeryPicture = 1;
    k2210::CellRecord m_rootTemplate, m_level1Template, m_level2Template, m_measTemplate;
    bool m_isOctave = false, m_isRoute = false, m_isAnalyzer = false, m_isRunup = false;
    std::wstring m_dataDir;
    std::wstring m_diskFolder;
    const CString* m_listTitle = nullptr;
    const CString* m_itemLabel = nullptr;
    const CString* m_newProjectName = nullptr;
    bool m_sensorCheckDone = false;
    bool m_measureEmptyOnly = false;
    ProjectOrderList m_projectOrder;
    // The project list's rows in the user's order (the panel's reorder store).
    std::vector<CString> m_projectRows;
    FtionVoid<ScreenModulAnalyser> m_reloadCallback;
    // The graph window's commands for the key panel's graph pages (screen_analyser_menus.cpp).
    class GraphKeys;
    struct GraphKeysDeleter {
        void operator()(GraphKeys* keys) const;
    };
    std::unique_ptr<GraphKeys, GraphKeysDeleter> m_graphKeys;
    // The multirecord run's list of records (null: one record or live).
    std::unique_ptr<MultiRecordList> m_multiRecords;
    // The continuous-saving rollover of the runs (the program's by default; tests give their own).
    k2210::IntervalTimer* m_rollover = nullptr;

    // --- Screen
    void Activate() override;
    // The rest of the activation once the window is placed: the opened project or the list.
    void AfterCreate() override;
    void Close(bool forced) override;
    bool IsMeasuring() override { return engine != nullptr; }
    CWnd* GetGraphWnd() override;

    // --- closing and the project list
    bool CloseProject(bool askExport, int askMode, bool forced);
    void ReturnToProjectList();
    bool ReleaseSetView(int askMode, bool ask);
    bool ShowProjectList();
    bool ShowTreeLevel();
    CString ProjectListFile() const;
    // "Sort Alphabetically": offered while the user's order differs from the sorted one; it
    // forgets that order and lists the projects sorted.
    bool CanSortProjects() const { return !m_projectOrder.Stored().empty(); }
    void SortProjectsAlphabetically();
    void ToggleGalery();
    void ReleaseGalery();
    void ReleaseRoutePreview();
    std::wstring RecordsFolder() const;
    bool RequireSetLoaded();
    int ShowUsedSensors(bool& shown);
    void AskExportProjectToDisk(const CString& name);
    void ExportProjectToDisk(const CString& name);
    void MarkProjectOnDisk(const CString& name);
    void ShowTrendList();
    void DeleteTrends();
    void ExportTrendsToDisk();
    void ShowRecordList(std::int32_t controlId);
    void ExportRecordsFromList(bool toDisk);
    void ExportRecords(bool toDisk, const std::vector<std::wstring>& names);
    // Whether the list panel is open with that control id.
    bool ListShows(std::int32_t controlId) const;
    bool SecondListShows(std::int32_t controlId) const;
    // Whether the mode asks to save the actual set (analyzer, route, octave).
    bool AsksSaveSet() const { return !m_isRunup; }
    // The project's "L2", "L1" or "S" from its root's kind; empty for other kinds.
    static CString LevelShortcut(std::uint8_t kind);
    // The project-row mark of the summary flags (Data model's table).
    static CString StatusMark(std::uint8_t flags);

    // --- activation, opening and views
    bool OpenProject(const CString& name);
    void ShowOpenedProject();
    bool ShowGraphs(bool& stop);
    void ShowTrendGraphs();
    void OpenTrendView();
    // The trend `trendName` opened as the history; false (after an error box) when it does not open.
    bool LoadHistory(const CString& trendName);
    void RenameProject();
    void RenameTreeItem();
    void EditProjectNotices();
    void EditItemNotices();
    void EditPointNotices();
    // New point notes are stamped with the newest record of the shown history; zero (the
    // current time) without one.
    FILETIME PointNoticesTime() const;
    void ReloadView();
    void RefreshDiskMark(const CString& name);
    // Opening a set: the save question (third button), the graph window gone, the sensor check
    // due again; false when refused or when the set cannot be opened.
    bool OpenSetById(std::uint32_t itemId);
    bool OpenPointSetAt(std::uint32_t measurementId);
    // The set's graphs left for the tree's movements: false when the save question refused.
    bool LeaveSetForTree();
    // The chosen trend of the "Trend List".
    void OpenChosenTrend(const CString& trendName);

    // --- engine set-up and key handlers
    bool AddSetCellsToEngine();
    bool AddGraphsToEngine();
    void AddMeasurement(k2210::MeasRecord& definition, const CString& name, const k2210::GraphProperties* extra);
    void DefaultMeasName(CString& name, const CString& base);
    bool MeasContext(std::uint32_t& currentId, std::uint32_t& measurementId, bool& setLevel);
    bool AnyProjectHasData();
    bool HasDataOrTrends(bool withRecords);
    bool OnOkKey() override;
    bool OnBackKey() override;
    bool OnF3Key() override;
    bool OnArrowKey(std::int32_t vk) override;
    bool OnListAction0() override;
    bool OnSecondListF2Key() override;
    bool OnSecondListF3Key() override;
    bool OnSecondListRightKey() override;

    // --- the measurement run
    void StartMeasurement(bool continueRun) override;
    void ContinueMeasurement() override;
    void StopMeasurement() override;
    void ConfigureBoards() override;
    void RequestStop();
    void StoreRunSpeed(bool afterPreRun) override;
    // Every board entry gets the set's speed (Hz, with the flag of a place's stored Pelto
    // speed) and the speed the screen's speed check found.
    void PassRunSpeeds();
    void OnMeasurementEnd(bool advance);
    bool ExportTxt();
    void AskManualValues(bool& allManual);
    void EnterManualValue(const CString& caption, k2210::DataBuffer& buffer);
    void CheckRouteResults();
    void SaveSetData();
    void OpenPointAndMeasure(bool fromActivation);
    // Program-wide: set by "Always Continue", never stored.
    static bool& AlwaysContinue();
    // Program-wide: the open tree project's path at each start (the record processor reads it).
    static std::wstring& CurrentProjectPath();

    // --- project and tree editing
    void NewProject(std::uint8_t kind);
    void CopyProject();
    void ClearProjects();
    void ClearProjectChecks();
    void DeleteProjects();
    void NewTreeItem();
    void CopyTreeItem();
    void ClearItems();
    void ClearItemChecks();
    void DeleteTreeItems();
    void ClearSet();
    bool LevelInfo(std::uint8_t kind, k2210::CellRecord*& prototype, const CString*& label, const CString*& prompt);
    bool AskUniqueItemName(CString& name, const CString& prompt, const CString& initial);
    bool AskMeasName(CString& name, const CString& initial);
    bool IsContinuousPoint();
    // PC-database items (either origin id set) cannot be renamed, edited or deleted.
    static bool IsDatabaseItem(const k2210::CellRecord& item);

    // --- measurement definitions and limits
    bool EditMeasParams(k2210::MeasRecord& definition, bool* allChannels);
    void CreateMeasurements(k2210::MeasRecord& definition, bool askNames, const CString& baseName,
                            const k2210::GraphProperties* extra);
    void NewMeasurement();
    void NewMeasurementFromTemplate(int templateIndex);
    void CopyMeasurement();
    void EditMeasurement();
    void ShowMeasInfo();
    void EditLimits();
    void ShowTemplateList(int rowToSelect);
    void NewTemplate();
    // The template list's Delete: the selected template after the question, the list saved.
    void DeleteTemplate();
    // The channels (0-based) of each measurement of an all-channel series.
    static std::vector<std::vector<std::uint8_t>> ChannelSeries(int perMeasurement, int channelCount);

    // --- exports
    void ExportCsv();
    void ExportCsvAll();
    void ExportUff();
    void ExportWav();
    void ExportNoteText(CString& note);
    void ExportProjectsToDisk();
    void CopyProjectsToAnalyzer();
    void CopyProjectsToRunup();
    void CopySetsToRunup();
    void ExportOnlineScript();

    // --- the automatic test (screen_analyser_autotest.cpp): settings item 31
    bool AllowsTest() override;
    void RunTest() override;
    // The clock the test is made with (empty: local time); tests give their own.
    AutoTest::Clock m_autoTestClock;
    // Set while a test step runs: a tick that comes during the step's questions waits.
    bool m_autoTestStepping = false;
    // --- AutoTestScreen (the automatic test)
    void StartTimer(UINT id, UINT periodMs) override;
    void OpenMeasuringView() override;
    void NextTestPoint(AutoTest& test) override;
    void NextTestStep(AutoTest& test) override;
    int BatteryLevel() const override;

    // The screen's timers: the run's refresh (2) and the automatic test (1111).
    void OnTimer(UINT_PTR id) override;

    // --- keys, menus and status line (screen_analyser_menus.cpp)
    CString GetCaption() override;
    void FillKeyPanel() override;
    void FillSoftButtons() override;
    void UpdateStatusLine() override;
    void FillSidePanel1(MyListBox& menu) override;
    void FillSidePanel3(MyListBox& menu) override;
    void RunSidePanel1Item(std::int32_t index, std::int32_t id, const CString* text) override;
    void RunSidePanel3Item(std::int32_t index, std::int32_t id, const CString* text) override;
    void OnFileSelected(std::int32_t code, std::int32_t controlId, std::int32_t rowId, std::int32_t rowIndex,
                        const CString* text) override;
    void OnSecondListSelected(std::int32_t code, std::int32_t controlId, std::int32_t rowId, std::int32_t rowIndex,
                              const CString* text) override;
    bool CanClose() override;
    bool OnExitKey() override;
    bool OnTabKey() override;
    bool OnF2Key() override;
    bool OnF10Key() override;
    bool OnBKey() override;
    // A change of the global settings or of the graph properties: every graph refreshed.
    void OnGlobalSettingsChanged() override;
    void OnGraphPropertiesChanged() override;
    // Another signal source: the graph window's record-preview strip and layout made again.
    void OnSignalSourceChanged() override;
    // The graph window shows the stored records (trend view).
    bool InTrendView() const;
    // What an empty set's graph window says: the key and menu item that add a measurement
    // ("Meas → New Basic", an octave set's "Meas → New"); empty where the set takes none.
    CString EmptySetHint() const;
    // The project list stands in alphabetical order ("Sort Alphabetically" is then not offered).
    bool IsProjectListSorted() const;
    // Lock (true) or Unlock of the selected (or first checked) project after the code dialog.
    void LockSelectedProject(bool lock);
    void DeleteActiveMeasurement();
    // The actual set's "LS: ", "D: " and "Speed: " readouts, joined by "; ".
    CString SpeedReadouts();
    // The module menu's "Enter speed" (linear when the place turns a surface speed) and, with
    // a typed speed, "Cancel speed".
    void AddSpeedItems(MyListBox& menu);
    bool AllowsEnteredSpeed();
    // The set's typed speed: entered from its current speed, kept over runs until cancelled.
    void EnterSetSpeed();
    void CancelSetSpeed();

private:
    // The rows of the project list and of the tree level.
    void FillProjectRows(MySelectDlg& panel);
    void FillTreeRows(MySelectDlg& panel, std::uint8_t level);
    // The per-mode settings of activation.
    void SetUpMode(int moduleId);
    // The rollover set-up of a run's continuous saving.
    void SetUpRollover();
    // Whether the run ended without an engine (every measurement typed in).
    bool m_finishedWithoutEngine = false;
    // Activate ran and AfterCreate has not yet shown the project or the list.
    bool m_activated = false;
};
