// The result container of one measurement. The processor writes the newest
// result into it under its lock; graphs, exports and online cells read it
// under the same lock; it stores its results as records in the cell's data
// file and reads them back. Each data type has its own subclass, which owns
// the typed value storage; the base owns the node copy, the current record
// header, the lock, the data file with its record index, the statistics and
// summary accumulators, the alarm links and the view window.
//
// Lock order: a buffer's lock before the save trigger's lock.
#pragma once

#include <atomic>
#include <cfloat>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/buffers/compact_buffer.h"
#include "core/buffers/item_list.h"
#include "core/buffers/stat_accumulator.h"
#include "core/buffers/view_buffer.h"
#include "core/datafile/record_header.h"
#include "core/datafile/record_info.h"
#include "core/defs/value_history.h"
#include "core/io/stream.h"
#include "core/records/cell_record.h"
#include "core/refs/reference.h"
#include "core/signal/signal.h"
#include "host/sync.h"

namespace k2210 {

class Variable;
// Types of the project layer that the buffers only pass through: the data a
// project keeps for one cell, and a project's alarm settings.
class ProjectCellData;
class AlarmSettings;

// Abscissa kinds.
enum BufferAxis : std::int32_t { AxisNone = 0, AxisTime = 1, AxisFrequency = 2, AxisOrder = 3, AxisOctave = 4,
                                 AxisQuefrency = 5 };

// The alarm setting of one value: kind 0 none, 1 upper, 2 lower, 4 window.
struct ValueLimits {
    std::int32_t kind = 0;
    double first = 0.0;
    double second = 0.0;
    bool Check(double value) const;
    // For a binary state: 1 passes a clear state, 2 a set one, 4 a state
    // between the two limits.
    bool CheckState(std::uint8_t state) const;
};

// The alarm verdict of a buffer that holds one value and has limits: no live
// value fails with kNoValidValue, an alarm in the reading's status word (after
// the ignore flags; state bits never count) with kHoldsErrors, a value outside
// the limits with kOutsideLimits; the failing bit is added to `status` when
// given. `inside`: whether the value lies inside the limits.
bool scalar_alarm_verdict(bool hasValue, std::uint32_t readingStatus, bool inside, bool ignoreIcp, bool ignoreOverload,
                          std::uint32_t* status);

// The summary of one reading kept with the node: time, speed, three values
// and the status; `complete` holds the completeness flags 1 and 2.
struct RecordSummary {
    std::uint64_t time = 0;
    double speed = 0.0;
    double values[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
    std::uint32_t status = 0;
    std::uint8_t kind = 0;
    std::uint8_t complete = 0;
    void Set(std::uint64_t t, double s, double v0, double v1, double v2, std::uint32_t st) {
        time = t;
        speed = s;
        values[0] = v0;
        values[1] = v1;
        values[2] = v2;
        status = st;
        kind = 3;
        complete = 3;
    }
    bool IsComplete() const { return (complete & 3) == 3; }
};

// The sliding window of the live trends, one for the whole program: every
// live trend scrolls with it. `duration` in 100-ns units (0: the window
// spans the readings); the host zeroes the rest when it takes the settings.
struct LiveTrendWindow {
    FILETIME from{};
    FILETIME to{};
    double fromSeconds = 0.0;
    double toSeconds = 0.0;
    std::int64_t duration = 0;
    // Back to the first use, with the duration of `minutes` of trend.
    void Reset(std::int64_t minutes) {
        *this = LiveTrendWindow{};
        duration = minutes > 0 ? minutes * 600000000LL : 0;
    }
};
LiveTrendWindow& live_trend_window();

// What a buffer reports to the project it belongs to; set from the project
// layer, absent for free buffers.
class BufferProject {
public:
    virtual ~BufferProject() = default;
    virtual void UpdateNode(const CellRecord& node, int flag) = 0;
    virtual bool SaveNode(const CellRecord& node, bool complete) = 0;
    // The project's copy of a cell, or null.
    virtual const CellRecord* FindNode(std::uint32_t cellNumber) = 0;
    // The project's references file positioned at the cell's reference
    // record; false when the project holds none for the cell.
    virtual bool FindReference(std::uint32_t, Stream*&) { return false; }
    // The references the project keeps for a cell (frequency responses).
    virtual std::vector<std::shared_ptr<const Reference>> GetReferenceList(std::uint32_t) { return {}; }
    // The cells the project lists under a node, in project order.
    virtual std::vector<const CellRecord*> ListCells(std::uint32_t) { return {}; }
    // The project folder.
    virtual std::wstring GetFolder() const { return {}; }
    // The data the project keeps for a cell; null when it keeps none.
    virtual const ProjectCellData* GetCellData(std::uint32_t) { return nullptr; }
    // Takes over the alarm settings another project's data of the same cell
    // refers to.
    virtual void TakeCellAlarmSettings(std::uint32_t, const ProjectCellData*, const AlarmSettings*) {}
};

// The references of a cell drawn against one signal of its buffer.
struct ReferenceSet {
    std::vector<std::shared_ptr<const Reference>> references;
    const SignalPacket* signal = nullptr;
    double step = 0.0;
    std::int32_t count = 0;
};

class DataBuffer {
public:
    DataBuffer(const DataBuffer&) = delete;
    DataBuffer& operator=(const DataBuffer&) = delete;

    // --- virtual operations, in their fixed order
    virtual bool IsFresp() const { return false; }
    // The signals of a buffer that keeps its result as a signal network.
    virtual std::vector<Signal*> GetSignals() { return {}; }
    virtual std::vector<Signal*> GetViewSignals() { return {}; }
    virtual ~DataBuffer();
    virtual bool IsBinary() const { return false; }
    virtual std::vector<double*> GetArrays() const {
        SettleArrays();
        return arrays_;
    }
    virtual std::int32_t GetExtraSize() const { return 0; }
    virtual bool WriteExtra(Stream&) { return true; }
    virtual const Unit* GetUnit(int channel) const;
    virtual std::vector<double> FitToLines(const std::vector<double>& v) const;
    virtual void Resize(std::uint32_t n) = 0;
    // Bytes `n` values take in the data file (64-bit, so no count wraps).
    virtual std::int64_t GetByteSize(std::int64_t n) const = 0;
    virtual void ExportValues(DataBufferOld& compact) = 0;
    virtual void ImportValues(DataBufferOld& compact) = 0;
    virtual std::uint32_t GetExportSize(const DataBufferOld& compact) const { return compact.GetByteSize(); }
    virtual double* GetData() { return nullptr; }
    virtual void Refresh() {}
    virtual void Reset() {}
    // Bytes written, 0 on failure.
    virtual std::int64_t WriteValues(Stream& stream) = 0;
    // False when the record cannot be read; the values then hold no value.
    virtual bool ReadRecord(int index) = 0;
    virtual void CopyViewFrom(const DataBuffer* other);
    virtual bool IsStorable() const { return true; }
    virtual std::uint32_t GetScalarCount() const { return 0; }
    virtual void UpdateStatistics() {}
    std::uint32_t CountScalars() const { return GetScalarCount(); }
    virtual void UpdateSummary() {}
    // Drops the reference, then reads the cell's reference from the project
    // or else from its file "Ref_%05d.bin" in `folder`; true in every case
    // (a reference that cannot be read leaves the buffer without one).
    virtual bool LoadReference(const std::wstring& folder);
    // Reads a reference record at the stream's position against the
    // buffer's definition; false (and no reference) when it fails.
    virtual bool ReadReference(Stream& stream, bool fromProject);
    virtual const SignalPacket* GetReferenceSignal() const { return nullptr; }
    // The border-curve files of the cell (full paths, in the project's
    // order); the graph that compares with them loads the current one.
    void SetBorderFiles(std::vector<std::wstring> files) { borderFiles_ = std::move(files); }
    const std::vector<std::wstring>& GetBorderFiles() const { return borderFiles_; }
    virtual bool SetAlarmLimits(const ValueLimits*) { return false; }
    virtual bool CheckAlarms(bool ignoreIcp, bool ignoreOverload, std::uint32_t* status);
    virtual void InitSummaryFromRecord(RecordSummary& entry, const RecordInfo& record) const;
    virtual void InitSummary(RecordSummary& entry) const;
    virtual const double* GetDisplayData() const { return nullptr; }
    virtual std::int32_t GetDisplayCount() const { return 0; }
    virtual bool HasAxis() const { return false; }
    virtual std::int32_t GetAxisLength() const { return 0; }
    virtual double GetAbscissaStep() const;
    virtual double GetAbscissaStart() const { return 0.0; }
    virtual bool IsDensity() const { return false; }
    // Lines of text describing the current result; nothing in the base.
    virtual void GetDescription(std::ostream&) const {}
    // Text files of results as records of this cell (record_text_import.cpp):
    // every regular file of `sourceFolder`, in name order.
    virtual void ImportTextFolder(const std::wstring& projectFolder, const std::wstring& sourceFolder);
    // One file as one record appended to the cell's data file in the
    // project. A file that cannot be read or has no valid date line adds no
    // record and is logged; nothing is reported to the caller.
    virtual void ImportTextFile(const std::wstring& projectFolder, const std::wstring& sourceFolder,
                                const std::wstring& fileName);
    virtual bool HasSingleValue() const { return false; }
    virtual std::uint32_t GetSummaryCount() const { return summary_ ? summary_->GetCount() : 0; }
    virtual const StatAccumulator::Row* GetSummary() const { return summary_ ? summary_->GetRow(0) : nullptr; }
    virtual bool HasMinMax() const { return false; }
    virtual double GetMin() const { return 0.0; }
    virtual double GetMax() const { return 0.0; }
    virtual double GetMeasurementTime() const;
    // The total time for the averaging mode a choice-list item holds (an
    // int32); 0 for an item that holds none.
    virtual double GetTotalTimeOf(const Variable& item) const;
    virtual double GetTotalTime(int averagingMode) const;
    virtual double GetAverageStep(int averagingMode) const;
    virtual bool IsApsLike() const { return false; }

    // --- lock
    void Lock() { lock_.Lock(); }
    void Unlock() { lock_.Unlock(); }
    CCriticalSection& GetLock() { return lock_; }

    // --- live state
    void Clear();
    bool HasValue() const { return hasValue_ != 0; }
    bool IsChanged() const { return changed_ != 0; }
    void ClearChanged() { changed_ = 0; }
    void MarkChanged() { changed_ = 1; }
    // Whether the running measurement fills the buffer (set by the engine).
    bool IsActive() const { return active_ != 0; }
    void SetActive(bool on) { active_ = on ? 1 : 0; }
    // The running count of a long measurement (whole seconds done), which its
    // graph shows in its title; set by the measuring thread under the lock.
    // Without the flag the buffer has no count.
    bool HasProgressValue() const { return progressShown_ != 0; }
    std::int32_t GetProgressValue() const { return progressValue_; }
    void SetProgress(bool shown, std::int32_t value) {
        progressShown_ = shown ? 1 : 0;
        progressValue_ = value;
    }
    bool IsExportPending() const { return exportPending_ != 0; }
    bool IsWritePending() const { return writePending_ != 0; }
    bool IsSaveRequested() const { return saveRequested_ != 0; }
    std::int32_t GetRecordCounter() const { return recordCounter_; }
    std::int32_t GetKind() const { return kind_; }
    std::uint32_t GetComponentId(std::size_t i) const { return i < componentIds_.size() ? componentIds_[i] : 0; }
    const std::vector<std::uint32_t>& GetComponentIds() const { return componentIds_; }
    std::int32_t GetSpeedCorrectedCount() const;
    // The first item of `kind` in the list of `key`; std::out_of_range for
    // an unknown key or a kind the list lacks.
    const GraphMarkerItem& GetMapItem(int key, std::int32_t kind) const;
    std::map<int, ItemList>& GetItemMap() { return itemMap_; }
    const std::map<int, ItemList>& GetItemMap() const { return itemMap_; }
    std::map<int, std::vector<LevelLine>>& GetLevelMap() { return levelMap_; }
    const std::map<int, std::vector<LevelLine>>& GetLevelMap() const { return levelMap_; }

    // --- what a graph draws besides the values; the producer sets it, the
    // graph reads it. Each accessor takes the buffer's lock and copies.
    // The trigger position of a time record: a marker line at `index` while `on`.
    struct Marker {
        bool on = false;
        std::int32_t index = 0;
    };
    Marker GetMarker() const;
    void SetMarker(const Marker& marker);
    // The indexes of a frequency response the user marked, in marking order.
    std::vector<std::int32_t> GetMarkedIndexes() const;
    void SetMarkedIndexes(std::vector<std::int32_t> indexes);
    // The labelled marks of a spectrum by list key: each mark's `position` is
    // its abscissa value, `kind` the identifier of its fixed label (0: its
    // own `label`), `flag` passed to the drawing.
    std::map<int, ItemList> GetLabelledMarks() const;
    void SetLabelledMarks(std::map<int, ItemList> marks);

    // --- trends (under the lock). The live store takes every reading of
    // the running measurement; the history store holds the project's records
    // from a time origin. Both have one row per value of a reading (up to
    // three; a kind may keep more through the trend-row hooks) and are null
    // for kinds without scalar values.
    ValueHistory* GetLiveTrend() { return liveTrend_.get(); }
    ValueHistory* GetHistoryTrend() { return historyTrend_.get(); }
    // Replaces the history store by one built from the records; false (and
    // no store) when the kind has no scalar values.
    bool BuildHistoryTrend(const FILETIME& origin);
    void FreeHistoryTrend() { historyTrend_.reset(); }
    // The live window moved on to the newest reading; readings older than
    // its start leave the live store. Nothing without a live store.
    void LiveTrendWindowOf(LiveTrendWindow& window);
    // The saving regulator's word on the live trend: the reading of `time`
    // was saved (the trend marks it), and the saved/checked count it shows.
    void MarkSavedReading(std::uint64_t time);
    void SetSavingText(const std::string& text);
    virtual std::uint32_t GetTrendRows() const;
    // The trend rows of the current reading, and of a stored record (false
    // when the record cannot be read); `out` holds GetTrendRows() values.
    virtual void TrendRowsOfReading(double* out) const;
    virtual bool TrendRowsOfRecord(const RecordInfo& record, double* out);

    // --- header, definition, node
    RecordHeader& GetHeader() { return *curHeader_; }
    const RecordHeader& GetHeader() const { return *curHeader_; }
    RecordHeader& GetOwnHeader() { return header_; }
    const DataCellTypeParam& GetDefinition() const { return *curDefinition_; }
    const DataCellTypeParam& GetOwnDefinition() const { return node_.payload.measurement.definition; }
    CellRecord& GetNode() { return node_; }
    const CellRecord& GetNode() const { return node_; }
    MeasRecord& GetMeasRecord() { return node_.payload.measurement; }
    std::uint32_t GetCellNumber() const { return node_.id; }
    std::int32_t GetValueCount() const { return curHeader_->GetValueCount(); }
    void SetProject(BufferProject* project) { project_ = project; }
    BufferProject* GetProject() const { return project_; }
    const std::wstring& GetFolderName() const { return folder_; }
    ViewBuffer& GetView() { return view_; }
    std::uint8_t GetNodeState() const { return nodeState_; }
    RecordSummary& GetLastReading() { return lastReading_; }
    RecordSummary& GetPreviousReading() { return previousReading_; }
    bool HasPreviousReading() const { return hasPreviousReading_; }

    // --- sensors
    void InitSensors();
    const Sensor& GetSensor(std::size_t i) const;
    const DcSensor& GetAuxSensor(std::size_t i) const;
    const Unit& GetSensorUnit(std::size_t i) const;
    void SetSensor(std::size_t i, const Sensor& sensor);
    void SetAuxSensor(std::size_t i, const DcSensor& sensor);
    bool HasForceSensorPair() const;

    // --- arrays
    std::size_t GetArrayCount(bool arraysOnly) const;
    double* GetArray(std::size_t i) const;
    std::uint8_t* GetFirstArray() const { return flagArrays_.empty() ? nullptr : flagArrays_[0]; }
    // The byte arrays (flags per value) in their order; each holds a byte per value.
    const std::vector<std::uint8_t*>& GetFlagArrays() const { return flagArrays_; }
    std::vector<double> GetSummaryColumn(std::size_t i) const;
    std::vector<std::pair<double, double>>& GetLines() { return lines_; }
    const std::vector<std::pair<double, double>>& GetLines() const { return lines_; }
    // The online arrays: 0 the amplitudes, 1 the phases in degrees, each a
    // pointer with its count; spectra set only the amplitudes, the order
    // buffer both, every other kind neither. Read under the lock.
    std::pair<double*, std::int32_t> GetAuxPair(int i) const { return auxPairs_[i & 1]; }
    // Result blocks of 79 and 56 bytes that some classes publish (not owned).
    const std::vector<const std::uint8_t*>& GetResultBlocks() const { return resultBlocks_; }
    const std::vector<const std::uint8_t*>& GetSmallResultBlocks() const { return smallResultBlocks_; }

    // --- statistics, summary, alarms
    void ResetStatistics(std::uint32_t first, std::uint32_t second, std::uint8_t mode);
    void ResetSummary(std::uint32_t parameter);
    const StatAccumulator* GetStatistics() const { return statistics_.get(); }
    // The running statistics as the reading history the online layer marks;
    // null when there is none. Under the lock: ResetStatistics replaces it.
    StatAccumulator* GetReadingHistory() { return statistics_.get(); }
    bool LinkSource(DataBuffer* other);
    void SetAlarmSet(DataBuffer* buffer) { alarmSet_ = buffer; }
    bool CheckLinkedAlarms(bool ignoreIcp, bool ignoreOverload, std::uint32_t* status);
    bool CheckAlarmSetLimits(bool ignoreIcp, bool ignoreOverload, std::uint32_t* status);
    bool CheckStatusAlarms(bool ignoreIcp, bool ignoreOverload, std::uint32_t* status);
    bool HasAlarmLimits() const { return alarmLimits_ != nullptr && alarmLimits_->kind != 0; }
    const ValueLimits* GetAlarmLimits() const { return alarmLimits_; }
    void SetFixedSpeed(bool on, double speed) {
        fixedSpeedFlag_ = on ? 1 : 0;
        fixedSpeed_ = speed;
    }
    double GetSpeed() const { return fixedSpeedFlag_ ? fixedSpeed_ : curHeader_->GetSpeed(); }

    // --- record file and record list
    // Opens the cell's data file and indexes it. A missing file means no
    // records yet (true); a file that exists but cannot be opened or read is
    // reported (false, the reason in GetFileError). A record that a killed
    // write left half-written at the end is no damage: every whole record is
    // listed, nothing is written on open, and the first record saved through
    // this file cuts the torn one off before it goes on.
    bool OpenDataFile(const std::wstring& dataFolder, const std::wstring& projectFolder);
    // Opens the cell's data file for appending. A record that a killed write
    // left half-written at its end is cut off first (and logged), so that the
    // next record follows the last whole one.
    bool OpenDataFileForAppend(const std::wstring& dataFolder);
    // Works on a stream the caller keeps open (not owned); with `index` the
    // record list is rebuilt from the stream's start (false when it fails).
    bool AttachStream(Stream* stream, bool index = false);
    void CloseDataFile();
    void FlushPending();
    bool IsFileOpen() const { return stream_ != nullptr; }
    Ret GetFileError() const { return fileError_; }
    const RecordInfoList& GetRecords() const { return records_; }
    int GetRecordCount() const { return records_.Count(); }
    bool SelectRecord(int index);
    bool SelectRecordAt(std::uint64_t time);
    bool ReadRawRecord(int index, RecordDataReader& reader);
    void GetRecordTimes(std::uint64_t& first, std::uint64_t& last) const { records_.GetTimeRange(first, last); }
    void FindRecordByTime(std::uint64_t time) { records_.Find(time); }
    // The records strictly between two times: first and last index, false when none.
    bool FindRecordRange(std::uint64_t from, std::uint64_t to, int& first, int& last) const;
    bool GetCurrentRecord(int& index, int& before, int& after) const;
    // The time of the first record after `time`, else of the newest record;
    // of the last record before `time`, else of the oldest. `time` itself
    // when the buffer has no records.
    std::uint64_t NextRecordTime(std::uint64_t time) const;
    std::uint64_t PreviousRecordTime(std::uint64_t time) const;
    bool IsNewerThan(std::uint64_t& time);

    // --- records of a running measurement
    bool BeginRecord(const RecordHeader& source, bool save, bool countAverage);
    void MarkNewRecord();
    bool SaveRecord(bool now);
    bool ExportToFile(const std::wstring& dataFolder, std::uint64_t recordTime, const std::wstring& projectFolder);
    bool DeleteLastRecord(std::uint64_t recordTime, const std::wstring& projectFolder);
    std::unique_ptr<DataBuffer> CopyWithRecords() const;

    // --- node and definition
    void SetDefinition(const DataCellTypeParam& definition, bool force);
    void SetNode(const char* name, std::uint32_t codePage);
    // Takes over the node's graph settings and reports the node (flag 0).
    void SetNodeExtras(const GraphProperties& extras);
    void MarkNodeMeasured();
    void RefreshNodeFromProject();
    void UpdateNodeSummary();
    bool NeedsLiveSummary() const;
    bool StoreNode();
    bool HasSameAverageCount() const;
    // The project's data of this cell; null without a project.
    const ProjectCellData* GetProjectCellData() const;
    // Hands the other buffer's cell data and its project's alarm settings to
    // this project; nothing without a project.
    void TakeAlarmSettings(const DataBuffer& other, const AlarmSettings* settings);

    // --- references
    // The buffer's stored state kept beside the project: its reference.
    bool LoadFromFolder(const std::wstring& folder) { return LoadReference(folder); }
    const Reference* GetReference() const { return reference_.get(); }
    const ReferenceSet* GetReferenceSet() const { return referenceSet_.get(); }
    void DropReference() { reference_.reset(); }
    void LoadReferenceRecords();

    // Fills the node, header and sensors of a buffer built for a node.
    void AttachNode(const CellRecord& node, BufferProject* project);

protected:
    DataBuffer();
    // Carries out a pending write and closes an open write sequence; every
    // concrete class calls it first in its destructor, while its values and
    // overrides still exist.
    void CloseOnDestroy();

    // Little-endian double arrays on the data stream, in bounded chunks.
    static bool WriteDoubles(Stream& stream, const double* values, std::size_t n);
    static bool ReadDoubles(Stream& stream, double* values, std::size_t n);
    // The record `index` with its data position checked: the stream placed
    // at its data and `need` bytes inside its stored size; null otherwise.
    const RecordInfo* SeekRecord(int index, std::int64_t need);
    Stream* GetStream() { return stream_; }
    // CheckAlarms of a buffer with one value: true without limits (or with
    // kind 0), else scalar_alarm_verdict under the buffer's lock, where
    // `inside(limits)` tells whether the value lies inside the limits.
    template <class Inside>
    bool CheckScalarAlarms(bool ignoreIcp, bool ignoreOverload, std::uint32_t* status, Inside inside) {
        if (!HasAlarmLimits()) return true;
        std::lock_guard g(GetLock());
        return scalar_alarm_verdict(HasValue(), GetHeader().GetStatus(), inside(*alarmLimits_), ignoreIcp,
                                    ignoreOverload, status);
    }
    // Bytes a stored record of `n` values holds at least; checked against
    // its stored size before `n` sizes anything.
    virtual std::int64_t GetMinStoredSize(std::int64_t n) const { return GetByteSize(n); }
    void ReportNode(int flag);
    // The live result is gone (changed, no value), nothing else reset.
    void MarkNoLiveValue() {
        hasValue_ = 0;
        changed_ = 1;
    }
    // Keeps `reference` when `loaded`, else drops it; returns `loaded`.
    bool TakeReference(std::unique_ptr<Reference> reference, bool loaded);

    // Completes arrays whose values a kind leaves to their first reader
    // (a spectrum's phase): called before the arrays are handed out. A
    // function, not a virtual operation, so that the operations keep their order.
    void (*settleArrays_)(const DataBuffer&) = nullptr;
    void SettleArrays() const {
        if (settleArrays_ != nullptr) settleArrays_(*this);
    }

    std::int32_t kind_ = AxisNone;
    std::vector<std::uint32_t> componentIds_;
    std::vector<double*> arrays_;
    std::vector<double*> secondArrays_;
    std::vector<std::uint8_t*> flagArrays_;
    std::vector<const std::uint8_t*> resultBlocks_;
    std::vector<const std::uint8_t*> smallResultBlocks_;
    std::int32_t arrayOffset_ = 0;
    // The error a stored record gets when its value count does not fit its
    // stored bytes (SeekRecord, SelectRecord).
    Ret countDamage_ = CorruptedData;
    // The record's values are files kept beside the data file (pictures):
    // WriteValues writes no bytes and reports success as 1, failure as 0.
    bool valuesBesideFile_ = false;
    std::map<int, ItemList> itemMap_;
    std::map<int, std::vector<LevelLine>> levelMap_;
    std::pair<double*, std::int32_t> auxPairs_[2] = {{nullptr, 0}, {nullptr, 0}};
    const ValueLimits* alarmLimits_ = nullptr;
    std::unique_ptr<StatAccumulator> statistics_;
    std::unique_ptr<StatAccumulator> summary_;
    std::vector<Sensor> sensors_;
    std::vector<DcSensor> dcSensors_;
    const std::vector<Sensor>* curSensors_ = &sensors_;
    const std::vector<DcSensor>* curDcSensors_ = &dcSensors_;
    RecordInfoList records_;
    std::unique_ptr<Reference> reference_;
    std::unique_ptr<ReferenceSet> referenceSet_;

private:
    std::vector<std::wstring> borderFiles_;
    CCriticalSection& LockOf() const { return const_cast<CCriticalSection&>(lock_); }
    Marker marker_;
    std::vector<std::int32_t> markedIndexes_;
    std::map<int, ItemList> labelledMarks_;
    void PointAtOwn();
    bool FinishFailedWrite(std::int64_t position);
    // Whether WriteValues' result means the record's `size` value bytes went out.
    bool ValuesWritten(std::int64_t result, std::int64_t size) const;
    // Cuts a half-written record off the end of a data file opened for
    // appending and leaves the stream at the end; false when the cut fails.
    bool CutTornTail(Stream& stream, const std::wstring& path);

    // The live state: set by the measuring thread, read by the screens and
    // the online service without the buffer's lock.
    std::atomic<std::uint8_t> hasValue_{0};
    std::atomic<std::uint8_t> exportPending_{0};
    std::atomic<std::uint8_t> writePending_{0};
    std::atomic<std::uint8_t> changed_{1};
    std::atomic<std::uint8_t> active_{1};
    std::atomic<std::uint8_t> saveRequested_{0};
    std::atomic<std::int32_t> recordCounter_{0};
    std::atomic<std::uint8_t> progressShown_{0};
    std::atomic<std::int32_t> progressValue_{0};
    std::vector<std::pair<double, double>> lines_;
    std::uint8_t fixedSpeedFlag_ = 0;
    double fixedSpeed_ = 0.0;
    CCriticalSection lock_;
    DataBuffer* linked_ = nullptr;
    DataBuffer* alarmSet_ = nullptr;
    std::uint8_t writeSequenceOpen_ = 0;
    StreamFile file_;
    Stream* stream_ = nullptr;
    bool streamBorrowed_ = false;
    // The data file opened with a torn record at its end (empty: none); the
    // next save cuts it off first.
    std::wstring tornPath_;
    Ret fileError_ = NoError;
    std::uint8_t statisticsMode_ = 0;
    BufferProject* project_ = nullptr;
    RecordHeader header_;
    CellRecord node_;
    RecordHeader* curHeader_ = &header_;
    const DataCellTypeParam* curDefinition_ = nullptr;
    std::wstring folder_;
    ViewBuffer view_;
    std::uint8_t nodeState_ = 0;
    RecordSummary lastReading_;
    RecordSummary previousReading_;
    bool hasPreviousReading_ = false;
    std::unique_ptr<ValueHistory> liveTrend_;
    std::unique_ptr<ValueHistory> historyTrend_;
    void FeedLiveTrend();
};

// Whether two sensors are an acceleration sensor and a force sensor.
bool is_force_sensor_pair(const Sensor& a, const Sensor& b);

}  // namespace k2210
