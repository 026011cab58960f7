#include "core/buffers/data_buffer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "core/buffers/interval_timer.h"
#include "core/datafile/data_file_log.h"
#include "core/files/filesystem.h"
#include "core/io/block.h"
#include "core/params/variable.h"
#include "core/records/cell_names.h"
#include "core/units/unit_conversion.h"

namespace k2210 {

namespace {
constexpr std::size_t kChunkValues = 4096;  // doubles per transfer
}  // namespace

bool ValueLimits::Check(double value) const {
    const bool valid = markers::is_valid_value(value);
    switch (kind) {
        case 0: return true;
        case 1: return valid && value <= first;
        case 2: return valid && value >= first;
        case 4: return valid && value >= first && value <= second;
        default: return false;
    }
}

bool ValueLimits::CheckState(std::uint8_t state) const {
    switch (kind) {
        case 0: return true;
        case 1: return state == 0;
        case 2: return state != 0;
        case 4: return state >= first && state <= second;
        default: return false;
    }
}

// --- construction

DataBuffer::DataBuffer() {
    records_.Clear();
    header_.Reset();
    MakeDefaultMeasCell(node_);
    PointAtOwn();
    view_ = ViewBuffer{};
    header_.SetValueCount(GetOwnDefinition().GetValueCount());
    InitSensors();
}

DataBuffer::~DataBuffer() {
    // The concrete class has run CloseOnDestroy; here only the file closes.
    stream_ = nullptr;
    file_.Close();
}

void DataBuffer::CloseOnDestroy() {
    if (streamBorrowed_) stream_ = nullptr;  // the other buffer's file stays open
    // A pending write is carried out and an open write sequence closed.
    if (stream_ != nullptr) {
        if (writePending_) SaveRecord(true);
        if (writeSequenceOpen_) {
            UpdateNodeSummary();
            ReportNode(0);
            writeSequenceOpen_ = 0;
        }
    }
    stream_ = nullptr;
    streamBorrowed_ = false;
}

void DataBuffer::PointAtOwn() {
    curHeader_ = &header_;
    curDefinition_ = &node_.payload.measurement.definition;
    curSensors_ = &sensors_;
    curDcSensors_ = &dcSensors_;
}

void DataBuffer::AttachNode(const CellRecord& node, BufferProject* project) {
    node_ = node;
    project_ = project;
    PointAtOwn();
    header_.SetValueCount(GetOwnDefinition().GetValueCount());
    Clear();
    InitSensors();
}

// --- base virtual behaviour

const Unit* DataBuffer::GetUnit(int) const { return GetDefinition().GetUnit(); }

std::vector<double> DataBuffer::FitToLines(const std::vector<double>& v) const {
    std::vector<double> out = v;
    if (!out.empty())
        while (out.size() < lines_.size()) out.push_back(out.back());
    return out;
}

void DataBuffer::CopyViewFrom(const DataBuffer* other) {
    if (other != nullptr && other->GetDefinition().type == GetDefinition().type) view_ = other->view_;
}

bool DataBuffer::CheckAlarms(bool, bool, std::uint32_t*) { return true; }

void DataBuffer::InitSummaryFromRecord(RecordSummary& entry, const RecordInfo& record) const {
    entry.Set(record.header.GetTime(), record.header.GetSpeed(), DBL_MAX, DBL_MAX, DBL_MAX, record.header.GetStatus());
}

void DataBuffer::InitSummary(RecordSummary& entry) const {
    entry.Set(curHeader_->GetTime(), curHeader_->GetSpeed(), DBL_MAX, DBL_MAX, DBL_MAX, curHeader_->GetStatus());
}

double DataBuffer::GetAbscissaStep() const { return GetDefinition().GetAbscissaStep(); }
double DataBuffer::GetMeasurementTime() const { return GetDefinition().GetMeasurementTime(); }
double DataBuffer::GetTotalTimeOf(const Variable& item) const {
    const auto* mode = dynamic_cast<const VariableTemplate<std::int32_t>*>(&item);
    return mode != nullptr ? GetTotalTime(mode->value) : 0.0;
}
double DataBuffer::GetTotalTime(int mode) const { return GetDefinition().GetTotalTime(mode); }
double DataBuffer::GetAverageStep(int mode) const { return GetDefinition().GetAverageStep(mode); }

// --- live state

void DataBuffer::Clear() {
    hasValue_ = exportPending_ = writePending_ = saveRequested_ = 0;
    changed_ = 1;
    header_.SetAverages(0);
    header_.SetStatus(0);
    header_.Set<std::int32_t>(RecordHeader::kElapsed, 0);
    // The trigger marker belongs to the result that goes
    // (the caller holds the lock, as for the rest of the live state).
    marker_ = Marker{};
    if (statistics_ && statisticsMode_ != 0) statistics_->Clear();
    liveTrend_.reset();  // a new run starts its trend afresh
    Reset();
}

LiveTrendWindow& live_trend_window() {
    static LiveTrendWindow window;
    return window;
}

namespace {
// Two hours at one reading a second (about 250 kB a buffer, every scalar
// buffer of a route has one); when full the oldest tenth goes. The live
// window drops what it has passed long before.
constexpr std::uint32_t kLiveTrendCapacity = 7200;
constexpr std::uint32_t kLiveTrendKeep = 6480;
}  // namespace

std::uint32_t DataBuffer::GetTrendRows() const { return std::min<std::uint32_t>(GetScalarCount(), 3); }

void DataBuffer::TrendRowsOfReading(double* out) const {
    RecordSummary entry;
    InitSummary(entry);
    for (std::uint32_t i = 0; i < GetTrendRows() && i < 3; ++i) out[i] = entry.values[i];
}

bool DataBuffer::TrendRowsOfRecord(const RecordInfo& record, double* out) {
    RecordSummary entry;
    InitSummaryFromRecord(entry, record);
    for (std::uint32_t i = 0; i < GetTrendRows() && i < 3; ++i) out[i] = entry.values[i];
    return true;
}

void DataBuffer::FeedLiveTrend() {
    const std::uint32_t rows = GetTrendRows();
    if (rows == 0) return;
    const FILETIME time = curHeader_->GetTimeFt();
    if (!liveTrend_) {
        // The run's start is the origin; a reading without a run (a free
        // buffer) starts its own.
        TimeLatch& start = run_start_time();
        liveTrend_ = std::make_unique<ValueHistory>();
        liveTrend_->Init(kLiveTrendKeep, kLiveTrendCapacity, rows, start.IsSet() ? start.Get() : time);
    }
    std::vector<double> values(rows, DBL_MAX);
    TrendRowsOfReading(values.data());
    liveTrend_->Add(time, curHeader_->GetSpeed());
    for (std::uint32_t i = 0; i < rows; ++i) liveTrend_->SetRow(i, values[i]);
}

bool DataBuffer::BuildHistoryTrend(const FILETIME& origin) {
    historyTrend_.reset();
    const std::uint32_t rows = GetTrendRows();
    if (rows == 0) return false;
    const auto n = static_cast<std::uint32_t>(records_.records.size());
    historyTrend_ = std::make_unique<ValueHistory>();
    historyTrend_->Init(n, n + 1, rows, origin);
    std::vector<double> values(rows);
    for (const RecordInfo& r : records_.records) {
        std::fill(values.begin(), values.end(), DBL_MAX);
        // An unreadable record keeps its place with no values.
        TrendRowsOfRecord(r, values.data());
        historyTrend_->Add(r.header);
        for (std::uint32_t i = 0; i < rows; ++i) historyTrend_->SetRow(i, values[i]);
    }
    return true;
}

void DataBuffer::MarkSavedReading(std::uint64_t time) {
    std::lock_guard g(LockOf());
    if (!liveTrend_) return;
    if (!liveTrend_->HasMarks()) liveTrend_->EnableMarks();
    liveTrend_->Mark(host::u64_to_filetime(time));
}

void DataBuffer::SetSavingText(const std::string& text) {
    std::lock_guard g(LockOf());
    if (liveTrend_) liveTrend_->SetText(std::wstring(text.begin(), text.end()));
}

void DataBuffer::LiveTrendWindowOf(LiveTrendWindow& w) {
    if (liveTrend_) liveTrend_->DisplayWindow(w.duration, w.from, w.to, w.fromSeconds, w.toSeconds);
}

DataBuffer::Marker DataBuffer::GetMarker() const {
    std::lock_guard g(LockOf());
    return marker_;
}

void DataBuffer::SetMarker(const Marker& marker) {
    std::lock_guard g(LockOf());
    marker_ = marker;
}

std::vector<std::int32_t> DataBuffer::GetMarkedIndexes() const {
    std::lock_guard g(LockOf());
    return markedIndexes_;
}

void DataBuffer::SetMarkedIndexes(std::vector<std::int32_t> indexes) {
    std::lock_guard g(LockOf());
    markedIndexes_ = std::move(indexes);
}

std::map<int, ItemList> DataBuffer::GetLabelledMarks() const {
    std::lock_guard g(LockOf());
    return labelledMarks_;
}

void DataBuffer::SetLabelledMarks(std::map<int, ItemList> marks) {
    std::lock_guard g(LockOf());
    labelledMarks_ = std::move(marks);
}

std::int32_t DataBuffer::GetSpeedCorrectedCount() const {
    if (!hasValue_) return 0;
    const double speed = curHeader_->GetSpeed();
    const std::int32_t fallback = (view_.maximum - view_.minimum) / 20;
    if (!(speed > 0.0) || !(view_.step > 0.0)) return fallback;
    double steps;
    if (kind_ == AxisFrequency || kind_ == AxisOrder || kind_ == AxisOctave) steps = speed / view_.step;
    else if (kind_ == AxisTime || kind_ == AxisQuefrency) steps = (1.0 / speed) / view_.step;
    else return fallback;
    if (!std::isfinite(steps) || std::fabs(steps) > 2e9) return fallback;
    return static_cast<std::int32_t>(std::lround(steps));
}

const GraphMarkerItem& DataBuffer::GetMapItem(int key, std::int32_t kind) const {
    const auto it = itemMap_.find(key);
    if (it == itemMap_.end()) throw std::out_of_range("invalid map<K, T> key");
    return it->second.FindByKind(kind);
}

// --- sensors

void DataBuffer::InitSensors() {
    sensors_.resize(GetOwnDefinition().GetAcChannels().size());
    dcSensors_.resize(GetOwnDefinition().GetDcChannels().size());
}

const Sensor& DataBuffer::GetSensor(std::size_t i) const {
    static const Sensor fallback;
    return i < curSensors_->size() ? (*curSensors_)[i] : fallback;
}

const DcSensor& DataBuffer::GetAuxSensor(std::size_t i) const {
    static const DcSensor fallback;
    return i < curDcSensors_->size() ? (*curDcSensors_)[i] : fallback;
}

const Unit& DataBuffer::GetSensorUnit(std::size_t i) const {
    static const Unit empty;
    return i < curSensors_->size() ? (*curSensors_)[i].GetUnit() : empty;
}

void DataBuffer::SetSensor(std::size_t i, const Sensor& sensor) {
    if (i < sensors_.size()) sensors_[i] = sensor;
}

void DataBuffer::SetAuxSensor(std::size_t i, const DcSensor& sensor) {
    if (i < dcSensors_.size()) dcSensors_[i] = sensor;
}

bool is_force_sensor_pair(const Sensor& a, const Sensor& b) {
    static const Unit g{8, 4};
    auto acceleration = [](const Sensor& s) { return units_compatible(&s.GetUnit(), &g, true, true); };
    auto force = [](const Sensor& s) { return s.GetUnit().GetQuantity() == QuantityForce; };
    return (acceleration(a) && force(b)) || (force(a) && acceleration(b));
}

bool DataBuffer::HasForceSensorPair() const {
    return curSensors_->size() >= 2 && is_force_sensor_pair((*curSensors_)[0], (*curSensors_)[1]);
}

// --- arrays

std::size_t DataBuffer::GetArrayCount(bool arraysOnly) const {
    if (arraysOnly) return arrays_.size() + secondArrays_.size();
    if (!summary_) return 0;
    return CountScalars() + (IsApsLike() ? 1 : 0);
}

double* DataBuffer::GetArray(std::size_t i) const {
    SettleArrays();
    double* p = nullptr;
    if (i < arrays_.size()) p = arrays_[i];
    else if (i - arrays_.size() < secondArrays_.size()) p = secondArrays_[i - arrays_.size()];
    return p == nullptr ? nullptr : p + arrayOffset_;
}

std::vector<double> DataBuffer::GetSummaryColumn(std::size_t i) const {
    if (!summary_) return {};
    if (IsApsLike()) {
        const std::size_t speedColumn = arrays_.size();
        if (i == speedColumn) {
            std::vector<double> speeds;
            for (std::uint32_t r = 0; r < summary_->GetCount(); ++r) speeds.push_back(summary_->GetRow(r)->speed);
            return speeds;
        }
        if (i > speedColumn) --i;
    }
    return summary_->GetColumn(static_cast<std::uint32_t>(i));
}

// --- statistics, summary, alarms

void DataBuffer::ResetStatistics(std::uint32_t first, std::uint32_t second, std::uint8_t mode) {
    statistics_.reset();
    statisticsMode_ = mode;
    if (GetScalarCount() != 0) {
        statistics_ = std::make_unique<StatAccumulator>();
        statistics_->Size(first, second, GetScalarCount());
    }
}

void DataBuffer::ResetSummary(std::uint32_t) {
    summary_.reset();
    if (CountScalars() == 0) return;
    summary_ = std::make_unique<StatAccumulator>();
    const std::uint64_t start = records_.Empty() ? 0 : records_.records.front().GetTime();
    summary_->Size(1, static_cast<std::uint32_t>(records_.Count()), CountScalars(), start);
    UpdateSummary();
}

bool DataBuffer::LinkSource(DataBuffer* other) {
    linked_ = (other != nullptr && other->alarmLimits_ != nullptr) ? other : nullptr;
    return linked_ != nullptr;
}

bool DataBuffer::CheckLinkedAlarms(bool ignoreIcp, bool ignoreOverload, std::uint32_t* status) {
    if (linked_ == nullptr) return false;
    return !linked_->CheckAlarms(ignoreIcp, ignoreOverload, status);
}

bool scalar_alarm_verdict(bool hasValue, std::uint32_t readingStatus, bool inside, bool ignoreIcp, bool ignoreOverload,
                          std::uint32_t* status) {
    std::uint32_t dummy = 0;
    std::uint32_t& out = status != nullptr ? *status : dummy;
    if (!hasValue) {
        out |= status_bits::kNoValidValue;
        return false;
    }
    if (status_has_alarm(ignoreIcp, ignoreOverload, true, readingStatus)) {
        out |= status_bits::kHoldsErrors;
        return false;
    }
    if (inside) return true;
    out |= status_bits::kOutsideLimits;
    return false;
}

namespace {
bool check_status(const RecordHeader& h, bool ignoreIcp, bool ignoreOverload, std::uint32_t* status) {
    const std::uint32_t s = h.GetStatus();
    std::uint32_t dummy = 0;
    std::uint32_t& out = status != nullptr ? *status : dummy;
    if (status_has_alarm(ignoreIcp, ignoreOverload, true, s)) {
        out |= status_bits::kHoldsErrors;
        return false;
    }
    out |= s & status_bits::kStateBits;
    return (s & status_bits::kStateBits) != 0;
}
}  // namespace

bool DataBuffer::CheckAlarmSetLimits(bool ignoreIcp, bool ignoreOverload, std::uint32_t* status) {
    if (alarmSet_ == nullptr) return false;
    std::lock_guard g(alarmSet_->lock_);
    return check_status(alarmSet_->GetHeader(), ignoreIcp, ignoreOverload, status);
}

bool DataBuffer::CheckStatusAlarms(bool ignoreIcp, bool ignoreOverload, std::uint32_t* status) {
    std::lock_guard g(lock_);
    return check_status(GetHeader(), ignoreIcp, ignoreOverload, status);
}

// --- value streams

bool DataBuffer::WriteDoubles(Stream& stream, const double* values, std::size_t n) {
    std::uint8_t chunk[kChunkValues * 8];
    for (std::size_t done = 0; done < n;) {
        const std::size_t k = std::min(kChunkValues, n - done);
        for (std::size_t i = 0; i < k; ++i) block_detail::Encode(values[done + i], chunk + 8 * i);
        if (!stream.Write(chunk, static_cast<std::uint32_t>(8 * k))) return false;
        done += k;
    }
    return true;
}

bool DataBuffer::ReadDoubles(Stream& stream, double* values, std::size_t n) {
    std::uint8_t chunk[kChunkValues * 8];
    for (std::size_t done = 0; done < n;) {
        const std::size_t k = std::min(kChunkValues, n - done);
        if (!stream.Read(chunk, static_cast<std::uint32_t>(8 * k))) return false;
        for (std::size_t i = 0; i < k; ++i) values[done + i] = block_detail::Decode<double>(chunk + 8 * i);
        done += k;
    }
    return true;
}

const RecordInfo* DataBuffer::SeekRecord(int index, std::int64_t need) {
    const RecordInfo* r = records_.At(index);
    if (r == nullptr || stream_ == nullptr) return nullptr;
    if (need < 0 || need > r->header.GetDataSize()) {
        stream_->error = countDamage_;
        return nullptr;
    }
    return stream_->Seek(r->dataPos) ? r : nullptr;
}

// --- record file and record list

bool DataBuffer::OpenDataFile(const std::wstring& dataFolder, const std::wstring& projectFolder) {
    CloseDataFile();
    fileError_ = NoError;
    folder_ = projectFolder;
    const std::wstring path = DataFileIn(dataFolder, GetCellNumber());
    if (!file_exists(path)) return true;  // no records yet
    if (!file_.OpenReadWrite(path.c_str())) {
        fileError_ = file_.error != NoError ? file_.error : Read;
        return false;
    }
    stream_ = &file_;
    streamBorrowed_ = false;
    const bool whole =
        records_.Load(file_, GetOwnDefinition(), sensors_, dcSensors_, static_cast<std::int32_t>(GetCellNumber()));
    if (!whole && !records_.cutShort) {
        fileError_ = file_.error != NoError ? file_.error : CorruptedData;
        return false;
    }
    if (records_.cutShort) {
        // The end of a write cut short: the whole records before it read.
        file_.error = NoError;
        if (!whole) records_.SortAndSeparate();
        tornPath_ = path;
        CString line;
        line.Format(L"Data file %s: a record cut short at byte %I64d is left out (%I64d bytes)", path,
                    records_.wholeEnd, file_.GetSize() - records_.wholeEnd);
        data_file_log(line);
    }
    return true;
}

bool DataBuffer::OpenDataFileForAppend(const std::wstring& dataFolder) {
    tornPath_.clear();
    writePending_ = 0;
    writeSequenceOpen_ = 0;
    const std::wstring path = DataFileIn(dataFolder, GetCellNumber());
    if (!file_.OpenAppend(path.c_str())) {
        fileError_ = file_.error;
        stream_ = nullptr;
        return false;
    }
    if (!CutTornTail(file_, path)) {
        fileError_ = Write;
        file_.Close();
        stream_ = nullptr;
        return false;
    }
    stream_ = &file_;
    streamBorrowed_ = false;
    return true;
}

bool DataBuffer::CutTornTail(Stream& stream, const std::wstring& path) {
    // The scan's failures say nothing about the writes that follow.
    const Ret error = stream.error;
    RecordInfoList list;
    const bool whole = stream.Seek(0) && list.Load(stream, GetOwnDefinition(), sensors_, dcSensors_,
                                                   static_cast<std::int32_t>(GetCellNumber()));
    const std::int64_t size = stream.GetSize();
    bool ok = true;
    if (list.cutShort && list.wholeEnd < size) {
        ok = stream.Truncate(list.wholeEnd);
        CString line;
        line.Format(ok ? L"Data file %s: a record cut short at byte %I64d removed (%I64d bytes)"
                       : L"Data file %s: a record cut short at byte %I64d could not be removed (%I64d bytes)",
                    path, list.wholeEnd, size - list.wholeEnd);
        data_file_log(line);
    } else if (!whole) {
        // Damage inside the file is no torn write: it stays for a closer look.
        CString line;
        line.Format(L"Data file %s: damaged after byte %I64d; records behind it cannot be read", path,
                    list.wholeEnd);
        data_file_log(line);
    }
    stream.error = error;
    return ok && stream.SeekFromEnd(0);
}

bool DataBuffer::AttachStream(Stream* stream, bool index) {
    stream_ = stream;
    streamBorrowed_ = stream != nullptr && stream != &file_;
    writeSequenceOpen_ = 0;
    PointAtOwn();
    records_.Clear();
    if (!index || stream == nullptr) return true;
    if (!stream->Seek(0)) return false;
    return records_.Load(*stream, GetOwnDefinition(), sensors_, dcSensors_, static_cast<std::int32_t>(GetCellNumber()));
}

void DataBuffer::CloseDataFile() {
    PointAtOwn();  // nothing may point into the entries about to go
    records_.Clear();
    FlushPending();
    PointAtOwn();
    header_.SetValueCount(GetOwnDefinition().GetValueCount());
}

void DataBuffer::FlushPending() {
    if (writePending_ && stream_ != nullptr) SaveRecord(true);
    if (writeSequenceOpen_) {
        UpdateNodeSummary();
        ReportNode(0);
        writeSequenceOpen_ = 0;
    }
    if (!streamBorrowed_) file_.Close();
    stream_ = nullptr;
    streamBorrowed_ = false;
    tornPath_.clear();
}

bool DataBuffer::SelectRecord(int index) {
    RecordInfo* r = records_.At(index);
    if (r == nullptr) {
        hasValue_ = 0;
        return false;
    }
    curHeader_ = &r->header;
    curDefinition_ = &r->definition;
    curSensors_ = &r->sensors;
    curDcSensors_ = &r->dcSensors;
    const std::int32_t n = r->header.GetValueCount();
    // The count comes from the file: it must fit the record's stored bytes
    // before anything is sized by it.
    if (n < 0 || GetMinStoredSize(n) > r->header.GetDataSize()) {
        if (stream_ != nullptr) stream_->error = countDamage_;
        fileError_ = countDamage_;
        // The damaged header must not stay current: every later write or
        // export would be sized by its count.
        PointAtOwn();
        Reset();
        hasValue_ = 0;
        return false;
    }
    Resize(static_cast<std::uint32_t>(n));
    const bool ok = ReadRecord(index);
    Refresh();
    hasValue_ = ok ? 1 : 0;
    return ok;
}

bool DataBuffer::SelectRecordAt(std::uint64_t time) {
    records_.Find(time);
    if (records_.found) {
        if (records_.At(records_.index) == nullptr) {
            hasValue_ = 0;
            return false;
        }
        return SelectRecord(records_.index);
    }
    hasValue_ = 0;
    PointAtOwn();
    header_.SetValueCount(GetOwnDefinition().GetValueCount());
    Clear();
    return false;
}

bool DataBuffer::ReadRawRecord(int index, RecordDataReader& reader) {
    const RecordInfo* r = records_.At(index);
    if (r == nullptr || stream_ == nullptr) return false;
    return reader.Read(r, *stream_);
}

bool DataBuffer::FindRecordRange(std::uint64_t from, std::uint64_t to, int& first, int& last) const {
    first = records_.IndexAfter(from);
    last = records_.IndexBefore(to);
    return first >= 0 && last >= first;
}

bool DataBuffer::GetCurrentRecord(int& index, int& before, int& after) const {
    if (records_.found) {
        index = records_.index;
        return true;
    }
    index = -1;
    before = records_.before;
    after = records_.after;
    return false;
}

std::uint64_t DataBuffer::NextRecordTime(std::uint64_t time) const {
    if (records_.Empty()) return time;
    const int i = records_.IndexAfter(time);
    return i >= 0 ? records_.At(i)->GetTime() : records_.records.back().GetTime();
}

std::uint64_t DataBuffer::PreviousRecordTime(std::uint64_t time) const {
    if (records_.Empty()) return time;
    const int i = records_.IndexBefore(time);
    return i >= 0 ? records_.At(i)->GetTime() : records_.records.front().GetTime();
}

bool DataBuffer::IsNewerThan(std::uint64_t& time) {
    std::lock_guard g(lock_);
    if (!hasValue_) return false;
    const std::uint64_t t = curHeader_->GetSecondTime();
    if (t == time) return false;
    time = t;
    return true;
}

// --- records of a running measurement

bool DataBuffer::BeginRecord(const RecordHeader& source, bool save, bool countAverage) {
    PointAtOwn();  // a stored record may be shown; the new one is live
    header_ = source;
    if (countAverage && header_.GetAverages() == 0) header_.SetAverages(1);
    const std::int32_t averages = header_.GetAverages();
    header_.bytes[RecordHeader::kAveragesByte] = static_cast<std::uint8_t>(averages >= 0 && averages < 256 ? averages : 255);
    ++recordCounter_;
    hasValue_ = 1;
    changed_ = 1;
    saveRequested_ = save ? 1 : 0;
    if (save) FeedLiveTrend();  // finished readings only, not the averages on the way
    if (statistics_ && save) {
        if (statisticsMode_ != 0 && header_.GetStatus() != 0) statistics_->Clear();
        else UpdateStatistics();
    }
    if (stream_ == nullptr) {
        exportPending_ = 1;
        return true;
    }
    return SaveRecord(save);
}

void DataBuffer::MarkNewRecord() {
    ++recordCounter_;
    hasValue_ = 1;
    changed_ = 1;
    saveRequested_ = 1;
}

bool DataBuffer::ValuesWritten(std::int64_t result, std::int64_t size) const {
    return valuesBesideFile_ ? result != 0 : result == size;
}

bool DataBuffer::FinishFailedWrite(std::int64_t position) {
    // Leave the file as it was before the record and raise the global flag.
    // `position` is the end of the file before the write, so nothing stored
    // is cut.
    if (position >= 0 && stream_ != nullptr) {
        stream_->Truncate(position);
        stream_->Seek(position);
    }
    save_trigger().SetWriteError(true);
    return false;
}

bool DataBuffer::SaveRecord(bool now) {
    if (!IsStorable()) {  // its results go to files of their own
        writePending_ = 0;
        return true;
    }
    if (!now) {
        writePending_ = 1;
        return true;
    }
    if (stream_ == nullptr) return false;
    if (!tornPath_.empty() && stream_ == &file_) {
        // A record must never follow a torn one: it would be read as its end.
        if (!CutTornTail(file_, tornPath_)) return FinishFailedWrite(-1);
        tornPath_.clear();
    }
    // Records only ever go after the last one, wherever browsing left the
    // stream.
    if (!stream_->SeekFromEnd(0)) return FinishFailedWrite(-1);
    const std::int64_t start = stream_->GetPosition();
    const std::int64_t size = GetByteSize(header_.GetValueCount());
    if (size < 0 || size > INT32_MAX) return FinishFailedWrite(start);
    header_.SetDataSize(static_cast<std::int32_t>(size));
    std::int64_t bytes = 0;
    if (writeSequenceOpen_) {
        // A header alone announces no blocks, whatever its source held there.
        header_.bytes[RecordHeader::kDefinitionFollows] = 0;
        header_.bytes[RecordHeader::kSensorFollows1] = 0;
        header_.bytes[RecordHeader::kSensorFollows2] = 0;
        if (!header_.Write(*stream_)) return FinishFailedWrite(start);
        bytes = RecordHeader::kSize;
    } else {
        bytes = write_record_head(*stream_, header_, GetOwnDefinition(), sensors_, dcSensors_, nullptr);
        if (bytes == 0) return FinishFailedWrite(start);
    }
    if (!ValuesWritten(WriteValues(*stream_), size)) return FinishFailedWrite(start);
    const std::int64_t values = size;
    writeSequenceOpen_ = 1;
    save_trigger().AddBytes(static_cast<std::uint64_t>(bytes + values));
    writePending_ = 0;
    return true;
}

bool DataBuffer::ExportToFile(const std::wstring& dataFolder, std::uint64_t recordTime,
                              const std::wstring& projectFolder) {
    folder_ = projectFolder;
    if (!IsStorable()) exportPending_ = 0;  // its results go to files of their own
    if (!(node_.payload.measurement.valid && exportPending_ && hasValue_)) return true;
    // Unbuffered, so that cutting a failed record off really restores the file.
    StreamFile file;
    const std::wstring path = DataFileIn(dataFolder, GetCellNumber());
    if (!file.OpenAppend(path.c_str())) {
        fileError_ = file.error;
        return false;  // the export stays pending
    }
    if (!CutTornTail(file, path)) {
        fileError_ = Write;
        return false;
    }
    const std::int64_t size = GetByteSize(header_.GetValueCount());
    const std::int64_t length = file.GetSize();
    bool ok = size >= 0 && size <= INT32_MAX && length >= 0;
    if (ok) {
        header_.SetDataSize(static_cast<std::int32_t>(size));
        header_.SetTime(recordTime);
        if (header_.GetSecondTime() == 0) header_.SetSecondTime(recordTime);
        ok = write_record_head(file, header_, GetOwnDefinition(), sensors_, dcSensors_, nullptr) != 0 &&
             ValuesWritten(WriteValues(file), size);
    }
    if (ok) {
        UpdateNodeSummary();
        exportPending_ = 0;
    } else {
        fileError_ = file.error != NoError ? file.error : Write;
        if (length >= 0) file.Truncate(length);
        save_trigger().SetWriteError(true);
    }
    ReportNode(0);
    file.Close();
    return ok;
}

bool DataBuffer::DeleteLastRecord(std::uint64_t recordTime, const std::wstring& projectFolder) {
    if (records_.Empty() || records_.records.back().GetTime() != recordTime) return true;
    const RecordInfo& last = records_.records.back();
    if (stream_ == nullptr || !stream_->Truncate(last.headerPos)) return false;
    const FILETIME ft = host::u64_to_filetime(last.GetTime());
    delete_dir_ret(ImagePath(projectFolder, GetCellNumber(), ft), nullptr);
    delete_dir_ret(RecordPath(projectFolder, GetCellNumber(), ft), nullptr);
    nodeState_ = 0;
    lastReading_ = RecordSummary{};
    lastReading_.complete = 1;
    records_.records.pop_back();
    records_.ResetSearch();
    PointAtOwn();
    const int n = records_.Count();
    if (n >= 2) {
        InitSummaryFromRecord(previousReading_, records_.records[static_cast<std::size_t>(n - 2)]);
        hasPreviousReading_ = true;
    }
    if (n >= 1) InitSummaryFromRecord(lastReading_, records_.records.back());
    ReportNode(0);
    return true;
}

// --- references

bool DataBuffer::TakeReference(std::unique_ptr<Reference> reference, bool loaded) {
    if (loaded) reference_ = std::move(reference);
    else reference_.reset();
    return loaded;
}

bool DataBuffer::ReadReference(Stream& stream, bool) {
    auto reference = std::make_unique<ReferenceValue>();
    const bool loaded = reference->Load(stream, &GetOwnDefinition());
    return TakeReference(std::move(reference), loaded);
}

bool DataBuffer::LoadReference(const std::wstring& folder) {
    reference_.reset();
    Stream* stream = nullptr;
    if (project_ != nullptr && project_->FindReference(GetCellNumber(), stream) && stream != nullptr &&
        ReadReference(*stream, true))
        return true;
    StreamFileBuffered file;
    if (file.OpenRead(RefFileIn(folder, GetCellNumber()).c_str())) {
        ReadReference(file, false);
        file.Close();
    }
    return true;
}

void DataBuffer::LoadReferenceRecords() {
    const SignalPacket* signal = GetReferenceSignal();
    if (project_ == nullptr || signal == nullptr) return;
    std::vector<std::shared_ptr<const Reference>> list = project_->GetReferenceList(GetCellNumber());
    if (list.empty()) return;
    auto set = std::make_unique<ReferenceSet>();
    set->references = std::move(list);
    set->signal = signal;
    set->step = GetOwnDefinition().GetAbscissaStep();
    set->count = GetOwnDefinition().GetValueCount();
    referenceSet_ = std::move(set);
}

// --- node and definition

void DataBuffer::ReportNode(int flag) {
    if (project_ != nullptr) project_->UpdateNode(node_, flag);
}

void DataBuffer::SetDefinition(const DataCellTypeParam& definition, bool force) {
    const DataCellTypeParam current = GetOwnDefinition();
    if (!DataCellTypeParam::IsSameForBuffer(definition, current)) return;
    const bool mustClear = !force && !current.IsSameMeasurement(definition);
    node_.payload.measurement.definition = definition;
    const std::int32_t n = definition.GetValueCount();
    if (mustClear || n != header_.GetValueCount()) {
        header_.SetValueCount(n);
        Clear();
    }
    ReportNode(1);
}

void DataBuffer::SetNode(const char* name, std::uint32_t codePage) {
    node_.SetName(name, codePage);
    ReportNode(1);
}

void DataBuffer::SetNodeExtras(const GraphProperties& extras) {
    node_.payload.measurement.graphProperties = extras;
    ReportNode(0);
}

void DataBuffer::MarkNodeMeasured() {
    nodeState_ = 1;
    ReportNode(0);
}

void DataBuffer::RefreshNodeFromProject() {
    if (project_ == nullptr) return;
    const CellRecord* other = project_->FindNode(GetCellNumber());
    if (other != nullptr && other->GetKind() == Measurement &&
        other->payload.measurement.definition.type == GetOwnDefinition().type)
        node_ = *other;
}

void DataBuffer::UpdateNodeSummary() {
    if (!hasValue_) return;
    nodeState_ = curHeader_->GetStatus() != 0 ? 3 : 1;
    hasPreviousReading_ = lastReading_.IsComplete() && markers::is_valid_value(lastReading_.values[0]);
    if (hasPreviousReading_) previousReading_ = lastReading_;
    InitSummary(lastReading_);
}

bool DataBuffer::NeedsLiveSummary() const {
    if (!lastReading_.IsComplete()) return true;
    return hasValue_ && curHeader_->GetTime() == lastReading_.time;
}

bool DataBuffer::StoreNode() {
    if (project_ == nullptr) return false;
    return project_->SaveNode(node_, !NeedsLiveSummary());
}

bool DataBuffer::HasSameAverageCount() const {
    if (!hasValue_) return true;
    const std::uint32_t* numAvg = GetOwnDefinition().NumAvgField();
    if (numAvg != nullptr && static_cast<std::int64_t>(*numAvg) == curHeader_->GetAverages()) return true;
    return saveRequested_ != 0;
}

}  // namespace k2210

namespace k2210 {

const ProjectCellData* DataBuffer::GetProjectCellData() const {
    return project_ != nullptr ? project_->GetCellData(GetCellNumber()) : nullptr;
}

void DataBuffer::TakeAlarmSettings(const DataBuffer& other, const AlarmSettings* settings) {
    if (project_ != nullptr) project_->TakeCellAlarmSettings(GetCellNumber(), other.GetProjectCellData(), settings);
}

}  // namespace k2210
