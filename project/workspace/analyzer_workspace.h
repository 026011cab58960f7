// The analyser's holder of open documents: the open tree project, the actual
// set (the measuring place measured or viewed), the history (a trend folder
// opened as a project of its own, or the stored data of the actual place),
// the trend project of continuous saving, the list of trend folders, the
// current item of the tree browser and the speed reference of the actual
// place. Every screen operation on analyser projects goes through it. Tree
// edits report failures as catalogue texts appended to the caller's list;
// the close operations never fail towards the caller: save errors are shown
// in a message box (user_dialogs()) and the documents are closed anyway.
// User-interface thread only.
//
// analyzer_workspace.cpp: project, tree, names, the actual set;
// analyzer_workspace_trend.cpp: continuous trend saving;
// analyzer_workspace_history.cpp: the history (its reading times, the steps
// between them).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <json/json.h>

#include "core/buffers/data_buffer.h"
#include "core/buffers/interval_timer.h"
#include "core/records/cell_record.h"
#include "host/cstring.h"
#include "host/time.h"
#include "project/analyser/project_analyser.h"
#include "project/workspace/analyzer_set.h"
#include "project/workspace/point_speed_reference.h"

namespace k2210 {

class AnalyzerWorkspace {
public:
    using ErrorList = std::vector<CString>;
    using Items = ProjectAnalyser::ItemList;

    AnalyzerWorkspace();
    ~AnalyzerWorkspace();
    AnalyzerWorkspace(const AnalyzerWorkspace&) = delete;
    AnalyzerWorkspace& operator=(const AnalyzerWorkspace&) = delete;

    // The timer of continuous saving (the program's save trigger by default)
    // and the local clock of trend names; tests give their own.
    void SetTimer(IntervalTimer& timer) { timer_ = &timer; }
    void SetLocalClock(std::function<SYSTEMTIME()> clock) { localClock_ = std::move(clock); }

    // --- lifecycle and project
    bool OpenProject(const wchar_t* parentFolder, const wchar_t* name, Ret& code, ErrorList& errors);
    void CloseProject();
    void CloseAll();
    bool IsChanged() const { return changed_; }
    void SetChanged(bool on) { changed_ = on; }
    ProjectAnalyser* GetTreeProject() const { return tree_.get(); }
    // Saves what changed of the open tree project (its script and extras) and notes the change
    // as closing would; false when a save failed.
    bool SaveTree();
    bool IsMultiLevel() const { return multiLevel_; }

    // --- tree browser
    void ResetToRoot();
    bool IsAtRoot() const;
    CellRecord* EnterItem(std::uint32_t childId);
    CellRecord* LeaveItem();
    void SetCurrentItem(CellRecord* item) { current_ = item; }
    CellRecord* GetCurrentItem() const { return current_; }
    CellRecord* GetChild(std::uint32_t id) const;
    Items GetCurrentChildren() const;
    Items GetChildren(std::uint32_t id) const;
    CellRecord* NextSibling(std::uint32_t id) const;
    CellRecord* GetMachine() const;
    std::uint8_t GetSubtreeStatus(std::uint32_t id) const;
    bool SubtreeHasData(std::uint32_t id, bool withRecords) const;
    CellRecord* AddItem(std::uint32_t afterId, const std::wstring& name, const MeasRecord* record, ErrorList& errors);
    CellRecord* CopyItem(std::uint32_t sourceId, const std::wstring& name, const MeasRecord* record, ErrorList& errors);
    bool ClearItem(std::uint32_t id, ErrorList& errors);
    bool DeleteItem(std::uint32_t id, ErrorList& errors);
    bool ClearChecks(std::uint32_t id, ErrorList& errors);
    bool RenameItem(std::uint32_t id, const std::wstring& name, ErrorList& errors);
    bool NameExistsInCurrent(const std::wstring& name) const;
    std::wstring MakeFreeItemName(const std::wstring& base) const;
    Json::Value GetAlarms() const;
    Json::Value GetLimits(std::uint32_t id) const;
    void SetLimits(std::uint32_t id, const Json::Value& limits, const Json::Value& alarms);
    Json::Value GetExtra(const std::string& key) const;
    void SetExtra(const std::string& key, const Json::Value& value);

    // --- names and titles
    std::wstring GetTreeName() const;
    std::wstring GetTreePath() const;
    CString GetSetTitle() const;
    CString GetTitle() const;
    CString GetItemPath(const CellRecord* item) const;
    CString GetActualTitle() const;
    std::wstring GetHistoryTitle() const;

    // --- the actual set
    bool OpenSet(std::uint32_t placeId);
    bool OpenSetCell(std::uint32_t placeId, std::uint32_t cellId);
    void CloseSet();
    bool SaveSet();
    bool AskSaveSet(bool withCancel);
    bool IsSetModified() const;
    // Empties every measurement of the actual set: the buffers in place (a graph
    // keeps its pointer), the project's flags and own reference and the data
    // files. A plain set also drops its preferred reference values, as clearing
    // the item in the tree does; false without a set or when the project refused.
    bool ClearSetData(bool plainSet, ErrorList& errors);
    AnalyzerSet::Cells* GetSetCells() const;
    AnalyzerSet* GetActualSet() const { return set_.get(); }
    // Appends the actual set's measurements whose valid flag is set, in the set's order.
    // That flag is the measurement's measure (and saving) flag: a measurement dropped from
    // the set while it holds data stays with the flag cleared, to be neither measured nor
    // saved again; the buffers keep no flag of their own. The three names are the three
    // questions the callers ask of the same flag.
    void GetValidCells(std::vector<DataBuffer*>& out) const;
    // The measurements a run clears, measures and saves (the analyser's and the waveform
    // animation's start).
    void GetSavingCells(std::vector<DataBuffer*>& out) const { GetValidCells(out); }
    // The permanent measurements (the speed reference's and the engine runner's).
    void GetPermanentCells(std::vector<DataBuffer*>& out) const { GetValidCells(out); }
    CellRecord* GetActualPoint() const;
    void UpdateActualPoint(const MeasPlaceRecord& place);
    DataBuffer* AddCell(MeasRecord& payload, std::uint32_t afterId, const std::wstring& name,
                        const GraphProperties* settings);
    void RemoveCell(std::uint32_t id);
    void RemoveAllCells();
    DataBuffer* ChangeCellDefinition(const MeasRecord& record, std::uint32_t id, bool rename);
    void UpdateCellRecord(std::uint32_t id, const MeasRecord& payload);
    void MoveCell(std::uint32_t id, std::uint32_t otherId);
    void MarkChangedAt(std::uint64_t time);
    void DeleteTemporaryCells(bool markAll);
    bool CellNameExists(const std::wstring& name) const;
    std::wstring MakeFreeCellName(const std::wstring& base) const;
    bool AnyCellChecked() const;
    bool AllCellsActive() const;
    bool SetHasData(bool withRecords) const;
    bool CollectChannels(std::set<std::uint8_t>& ac, std::set<std::uint8_t>& dc, std::set<std::uint8_t>& acGrouped,
                         std::set<std::uint8_t>& dcGrouped) const;
    std::uint64_t GetFirstCellTime(bool onlyChanged) const;
    bool IsPlaceMode() const;

    // --- continuous trend saving (analyzer_workspace_trend.cpp)
    void StartContinuousSaving(bool newFolder);
    void StopContinuousSaving();
    ProjectAnalyser* GetTrendProject() const { return trend_.get(); }
    bool GetTrendMode() const { return trendMode_; }

    // --- history (analyzer_workspace_history.cpp)
    void ListHistory();
    void ClearHistoryList() { historyList_.clear(); }
    const std::vector<std::wstring>& GetHistoryList() const { return historyList_; }
    bool HasHistory() const;
    std::wstring GetNewestHistory() const;
    std::wstring GetHistoryName(std::size_t index) const;
    bool OpenPointHistory();
    bool OpenHistory(const std::wstring& name);
    void CloseHistory();
    // When a project's window closes: continuous saving stopped, the actual set saved and
    // closed, the tree project saved when modified (a failure shown, never thrown), under
    // the busy text "Saving...". True when anything was saved.
    bool SaveHistory();
    bool DeleteHistory(const std::wstring& name, ErrorList& errors);
    bool IsHistoryOpen(const std::wstring& name) const;
    AnalyzerSet::Cells* GetHistoryCells() const;
    ProjectAnalyser* GetHistoryProject() const { return historyProject_.get(); }
    AnalyzerSet* GetHistorySet() const { return historySet_.get(); }
    bool LoadHistoryData();
    void GetHistoryTimes(std::uint64_t& first, std::uint64_t& last) const;
    // The earliest reading of any history buffer after `time`, else the
    // newest reading; the latest before `time`, else the oldest. `time`
    // itself when the history holds no reading.
    std::uint64_t NextRecordTime(std::uint64_t time) const;
    std::uint64_t PreviousRecordTime(std::uint64_t time) const;
    void FindHistoryRecord(std::uint64_t time);
    void FindHistoryRange(std::uint64_t from, std::uint64_t to);

    // --- the module's kind of measuring: a run-up measurement (the run-up
    // module, or a route with its trend option) lets one-value measurements
    // be shown as trends. Set by the module that owns the workspace.
    void SetRunupContext(bool on) { runupContext_ = on; }
    bool IsRunupContext() const { return runupContext_; }

    // --- speed reference
    PointSpeedReference& GetSpeedReference();

private:
    // Releases and deletes the actual set, noting a save it made.
    void DropSet();
    bool OpenSetWith(std::uint32_t placeId, const std::function<bool(AnalyzerSet&, CellRecord*)>& open);
    bool AppendError(Ret code, ErrorList& errors) const;
    SYSTEMTIME LocalNow() const;

    CellRecord* current_ = nullptr;
    std::unique_ptr<ProjectAnalyser> tree_;
    std::unique_ptr<AnalyzerSet> set_;
    std::unique_ptr<ProjectAnalyser> historyProject_;
    std::unique_ptr<AnalyzerSet> historySet_;
    std::unique_ptr<ProjectAnalyser> trend_;
    std::vector<std::wstring> historyList_;
    bool multiLevel_ = false;
    bool changed_ = false;
    PointSpeedReference speed_;
    bool trendMode_ = false;
    bool runupContext_ = false;

    IntervalTimer* timer_;
    std::function<SYSTEMTIME()> localClock_;
};

}  // namespace k2210
