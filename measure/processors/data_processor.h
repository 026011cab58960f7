// The base of every measurement processor. One processor exists per
// measurement of a run: Init binds it to the measurement's buffer and board,
// the module drives it step by step (BeginReading, SetModulContext,
// ProcessSpan once per step, AfterBlocks), and each finished reading is
// stored as one record in the buffer under the buffer's lock. The kinds
// override the computational slots (Prepare, ProcessBlock, Reset,
// StoreResult, SetDataBuffer, FreeBuffers). ProcessBlock takes the sample of
// one module tick; ProcessSpan takes the whole step, and unless a kind
// overrides it, walks the step tick by tick through ProcessBlock. A kind that
// reads its window's span hands the walk to the base (WalkSpan), which asks
// the kind's Work for each run of samples. What only some kinds have is not
// a slot of the base but a small interface a kind adds: ReadingProgress
// (its count toward the reading, its waiting for history),
// ProcessorGroupMember (the machine's threshold and speed-detection groups)
// and AttachObserver (told of the buffer before the checks); a kind that
// writes a result text file says so by a flag its constructor sets.
//
// The base's state sits in named groups (Binding: what it is bound to;
// InputChannels; ReadingState; Progress: the count-down; Outputs: what its
// readings feed), with the reading control (`ReadingControl`) as a member.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "core/buffers/data_buffer.h"
#include "dsp/channel/channel_hub.h"
#include "dsp/channel/spectrum_view.h"
#include "dsp/time_windows.h"
#include "host/cstring.h"
#include "measure/processors/reading_control.h"
#include "platform/numeric/integer_positions.h"
#include "platform/numeric/processor_block_state.h"

class AlarmLevels;
class Logger;
class Instrument;
struct InstrumentGlobals;
struct BoardEntry;

namespace SignalAnalysis {
class SpeedSource;
class TresholdGroup;
class SpeedDetectionGroup;
}  // namespace SignalAnalysis

// Initialisation status codes.
enum BufferError : std::int32_t {
    BUFFER_ERROR_OK = 0,
    BUFFER_ERROR_UNKNOWN_DATA_TYPE = 1,
    BUFFER_ERROR_MEAS_SETTINGS = 2,
    BUFFER_ERROR_CHANNELS_SETTINGS = 3,
    BUFFER_ERROR_SENSOR_SETTINGS = 4,
    BUFFER_ERROR_SENSOR_ANGLES = 5,
    BUFFER_ERROR_TRIGGER_SETTINGS = 6,
    BUFFER_ERROR_IMPROPER_FREQ_RANGES = 7,
    BUFFER_ERROR_MORE_CHANNELS_OR_IMPROPER_FREQ_RANGES = 8,
    BUFFER_ERROR_SIGNAL_SOURCE = 9,
    BUFFER_ERROR_SENSOR_SN = 10,
    BUFFER_ERROR_SENSOR_TYPE = 11,
    BUFFER_ERROR_UNKNOWN = 12,
};

// The record folder the record processors of the run write into; the
// engine empties it when it closes.
CString& shared_record_folder();

// Channel faults of the module's current step, by local channel.
struct ModulContext {
    std::uint8_t icpError[4] = {};
    std::uint8_t acOverload[4] = {};
    std::uint8_t dcOverload[4] = {};
};

class DataProcessor;
namespace k2210 {
class MeasRecord;
}

// What a processor reads of the hardware module that drives it.
class ProcessorModul {
public:
    virtual ~ProcessorModul() = default;
    // Local FILETIME of the current sample position.
    virtual std::uint64_t CurrentTime() const = 0;
    virtual std::int32_t TimeStatus() const = 0;
    // One DC value per local channel; null when none.
    virtual const double* DcValues() const = 0;
    // The module's per-sample speed table of the step; null when none.
    virtual const double* Speeds() const = 0;
    virtual int CurrentSampleIndex() const = 0;
    virtual const ModulContext& Context() const = 0;
    // An auxiliary measurement of a processor of this module: the buffer of a
    // running measurement with an equal definition, else of a new hidden one
    // the module keeps; null (status and texts set) when none can be made.
    virtual k2210::DataBuffer* AddAuxMeasurement(const k2210::MeasRecord&, std::int32_t&, std::vector<CString>&) {
        return nullptr;
    }
    // The processor of this module writing the buffer; null when none.
    virtual DataProcessor* ProcessorOf(const k2210::DataBuffer*) const { return nullptr; }
};

// The online cell of a measurement (online operation only).
class OnlineCellLink {
public:
    virtual ~OnlineCellLink() = default;
    virtual Logger* GetLogger() = 0;
    // Decides and performs the cell's saving after a finished reading.
    virtual void CheckSaving() = 0;
};

class DataProcessor;
class OnlineInterfaceLink {
public:
    virtual ~OnlineInterfaceLink() = default;
    // The cell stays owned by the interface.
    virtual OnlineCellLink* CreateCell(k2210::DataBuffer* buffer, DataProcessor* processor, const CString& name) = 0;
};

// The run's shared context: display names of the cells by id.
struct RunContext {
    std::map<std::uint32_t, CString> names;
    CString defaultName;
    CString NameOf(std::uint32_t id) const;
};

// Settings of the measurement's cell that the reading control uses; the
// engine fills them from the cell before Init.
struct CellReadingSettings {
    std::uint32_t conditionId = 0;   // cell id of the condition measurement; 0 none
    std::uint32_t thresholdId = 0;   // cell id of the threshold measurement; 0 none
    std::uint32_t readingCount = 1;  // readings of one run
    bool detectionFlag = false;
    std::int32_t detectionMode = 0;  // 1 = peak
    std::uint32_t controlButtons = 0;
    bool isCondition = false;        // this measurement gates others
    std::int32_t sequenceNumber = -1;
    std::int32_t retrigGroup = 0;    // retrigger group number; 0 none
};

// A retrigger group shared by the processors of one module.
struct RetrigGroup {
    std::uint8_t free = 1;
    std::int32_t groupId = 0;
    std::int32_t measId = 0;
};

// One 16-byte result value.
struct ResultValue {
    double re = 0.0;
    double im = 0.0;
};

// The samples of a step from sample `at` to the step's end, as the base's
// span walk hands them to a kind's Work: the window's output, the reference
// channel beside it (same stride; null when the window has none).
struct SampleRun {
    const SignalAnalysis::WindowSpan& span;
    const double* reference;
    int at;
    SignalAnalysis::ChannelHub* hub;

    int Count() const { return span.count - at; }
    double Sample(int k = 0) const { return span.Sample(at + k); }
    const double* Samples() const { return span.samples + static_cast<std::ptrdiff_t>(at) * span.stride; }
    double Reference(int k = 0) const {
        return reference ? reference[static_cast<std::ptrdiff_t>(at + k) * span.stride] : 0.0;
    }
    // The module's time and speed read at sample k of the run from now on.
    void Seek(int k = 0) const { hub->SetBlockIndex(span.Tick(at + k)); }
};

// Converts a value by an integration order at a frequency (orders -2..2).
bool scale_by_integration_order(double& value, double frequency, int order);

// What only some kinds have, as small interfaces beside the base; the
// base and the module ask for them with a dynamic_cast where they are used.

// The samples a kind has counted toward its reading, which the count-down
// of a long reading shows; and, for the kinds that judge readings against
// a history of their own, whether that history is still filling (the
// module ORs it into the board's waiting indicator).
class ReadingProgress {
public:
    virtual ~ReadingProgress() = default;
    virtual double ProgressCount() = 0;
    virtual bool IsWaiting() { return false; }
};

// A kind that joins its machine's threshold and speed-detection groups
// (the monitoring points): the module hands it its machine's groups, and
// the engine offers every new group to each member, which decides whether
// it joins.
class ProcessorGroupMember {
public:
    virtual ~ProcessorGroupMember() = default;
    // The machine whose groups it joins; 0 none.
    virtual std::uint32_t MachineId() const = 0;
    virtual void SetTresholdGroup(std::shared_ptr<SignalAnalysis::TresholdGroup> group, bool owner) = 0;
    virtual void SetSpeedDetectionGroup(std::shared_ptr<SignalAnalysis::SpeedDetectionGroup> group, bool owner) = 0;
    virtual void AddToTresholdGroup(std::shared_ptr<SignalAnalysis::TresholdGroup>) {}
    virtual void AddToSpeedDetectionGroup(std::shared_ptr<SignalAnalysis::SpeedDetectionGroup>) {}
};

// A kind that publishes into the measurement's buffer whether or not its
// checks pass: Init tells it the buffer before the checks and the failure
// after them; the engine tells it the buffer of an invalid definition.
class AttachObserver {
public:
    virtual ~AttachObserver() = default;
    virtual void OnAttachBuffer(k2210::DataBuffer* buffer) = 0;
    virtual void OnAttachFailed() = 0;
    virtual void OnInvalidMeas(k2210::DataBuffer* buffer) = 0;
};

class DataProcessor {
public:
    using Texts = std::vector<CString>;

    DataProcessor();
    DataProcessor(const DataProcessor&) = delete;
    DataProcessor& operator=(const DataProcessor&) = delete;

    // --- the kinds' slots
    virtual ~DataProcessor();
    virtual bool IsDependentOn(DataProcessor* other);
    virtual bool ConsumesBlocks() { return true; }
    virtual bool UsesAcChannel(int channel);
    virtual bool UsesDcChannel(int channel);
    virtual void BeginReading(ProcessorModul* modul);
    virtual void ProcessBlock() {}
    virtual void ProcessSpan();
    virtual void SetModulContext(const ModulContext& context);
    virtual void Restart(std::uint32_t flags);
    virtual void RestartIfTriggerIdle();
    virtual void RestartFromRetrigger(bool withData);
    virtual void AfterBlocks();
    virtual void FreeBuffers() = 0;
    virtual bool IsFinished() { return state.finished; }
    virtual bool IsFinishedWithData();
    virtual bool IsDone();
    virtual bool IsIdle() { return state.finished || !trigState.Value(); }
    virtual bool IsExcludedFromCompletion() { return false; }
    virtual bool SetDataBuffer(k2210::DataBuffer* buffer, std::int32_t& status, Texts& errors, Texts& warnings) = 0;
    virtual bool ValidateAttach(ProcessorModul*, std::int32_t&, Texts&, Texts&) { return true; }
    virtual void ResolveDependencies() {}
    virtual bool Prepare(Texts* errors) = 0;
    virtual void Reset() = 0;
    virtual int ResultCount() { return 0; }
    virtual void StoreResult() {}

    // --- the online cell's buttons
    void OnOneReadingButton();
    void OnAllReadingsButton(std::uint32_t button, std::uint64_t until);
    std::uint32_t IsAllReadingsActive();

    // --- what every kind answers alike
    void Finish();
    bool IsBlocked() const { return state.blocked; }
    double GetThreshold() const { return judging.threshold; }
    bool CheckDependencies(const std::vector<DataProcessor*>&) const { return true; }
    // The samples counted toward the reading (its kind's ReadingProgress; 0
    // for a kind without one) and whether the kind still waits for history.
    double ProgressCount();
    bool IsWaiting();
    // The processor whose count the count-down follows: this one, or the
    // inner processor a wrapper handed over.
    DataProcessor* GetProgressSource() { return progress.source ? progress.source : this; }
    bool WritesResultFile() const { return outputs.writesResultFile; }

    // --- binding
    // Before Init: where the board table and the instrument settings are read.
    void SetInstrument(Instrument* instrument, InstrumentGlobals* globals);
    void SetCellSettings(const CellReadingSettings& cell) { cell_ = cell; }
    const CellReadingSettings& GetCellSettings() const { return cell_; }
    bool Init(k2210::DataBuffer* buffer, const std::vector<DataProcessor*>& processors, std::int32_t& status,
              Texts& errors, Texts& warnings, std::shared_ptr<RunContext> context);
    void NotifyInvalidMeas(k2210::DataBuffer* buffer, std::shared_ptr<RunContext> context);
    bool AttachToModul(ProcessorModul* modul, std::int32_t& status, Texts& errors, Texts& warnings);
    void SetSpeedSource(std::shared_ptr<SignalAnalysis::SpeedSource> source) { binding.speedSource = std::move(source); }
    const std::shared_ptr<SignalAnalysis::SpeedSource>& GetSpeedSource() const { return binding.speedSource; }
    void SetRetrigGroup(RetrigGroup* group) { binding.retrigGroup = group; }
    void BindOnlineCell(OnlineInterfaceLink* online);
    // Binds the module's hub and prepares the kind (before every run of steps).
    bool Setup(SignalAnalysis::ChannelHub* hub, Texts* errors);
    bool OpenResultFile(const std::wstring& folder);
    void WriteResultText();
    void AddStoredListener(std::function<void()> callback, const void* tag = nullptr);
    void RemoveStoredListeners(const void* tag);
    void AddDependent(DataProcessor* dependent) { outputs.dependents.push_back(dependent); }
    // Procedures the spectrum kinds run on every new spectrum.
    void AddNoiseLevelProc(std::shared_ptr<SignalAnalysis::Proc> proc) {
        if (proc) outputs.noiseLevelProcs.push_back(std::move(proc));
    }

    // --- reading control
    bool CheckReadingEnd(bool finishedReading, bool force);
    void UpdateReadingTime();
    bool CheckRunComplete(bool flag);
    void ReserveRetrigGroup();

    // --- state read by the module and the displays
    k2210::DataBuffer* GetBuffer() const { return buffer; }
    const BoardEntry* GetBoard() const { return binding.board; }
    std::uint32_t GetCellId() const;
    bool IsConditionMeasurement() const { return cell_.isCondition; }
    std::int32_t AveragesDone() const { return header.GetAverages(); }
    double SecondsDone() const { return progress.seconds; }
    std::uint32_t ReadingsDone() const { return reading.done; }
    std::uint32_t ReadingsWanted() const { return reading.wanted; }
    bool IsStored() const { return state.stored; }
    bool HasFault() const { return state.fault; }
    const k2210::RecordHeader& Header() const { return header; }
    // The buffer's result values (sized by BindOnlineCell and Init).
    std::vector<ResultValue>& Results() { return results; }
    // The progress the display shows (whole seconds) and whether it is shown.
    std::int32_t ProgressValue() const { return progress.value; }
    bool ShowsProgress() const { return progress.shown != 0; }
    bool LastRecordComplete() const { return state.lastRecordComplete; }
    const std::vector<std::uint8_t>& AcChannels() const { return channels.acChannels; }
    const std::vector<double>& AcScales() const { return channels.acScale; }
    const std::vector<std::int32_t>& AcRelations() const { return channels.acRelation; }
    bool SensorDirection() const { return channels.sensorDirection != 0; }
    void SetReadingDuration(std::int64_t duration) { reading.duration = duration; }
    // The run's count-down follows this processor: its seconds done are
    // kept every step, shown or not.
    void ArmProgress() { progress.armed = true; }

    // --- helpers the kinds use
    std::pair<double, double> LevelOfValues(const double* values, int n, double preset) const;
    void UpdateHeaderSpeed();
    void AddStatusAndStore(k2210::DataBuffer* target, std::uint32_t bits);
    void StoreStatusOnly(k2210::DataBuffer* target, std::uint32_t status);
    void ApplyChannelStatusBits();
    void MarkChannelFaults(const ModulContext& context);
    // A spectral window from its settings for `length` samples at `rate`;
    // transient and exponential windows start at their shift from the
    // header's pre-trigger offset.
    void ConfigureWindow(WindowTable& table, const k2210::SpecWindowParam& settings, int length, double rate) const;
    // Reconfigures only when the definition's settings (read under the
    // buffer lock) differ from the applied ones; true when it did.
    bool ConfigureWindow(WindowTable& table, const k2210::SpecWindowParam* (*select)(const k2210::DataCellTypeParam&),
                         k2210::SpecWindowParam& applied, int length, double rate);
    // Effective overlap in percent for the board's trigger mode.
    int GetEffectiveOverlap() const;
    bool DcCalibration(const k2210::Unit& unit, const k2210::DcSensor& input, double& scale, double& offset) const;
    // Writes a log line on the online cell's log (nothing outside online operation).
    template <class... A>
    void LogLine(const wchar_t* format, const A&... a) {
        if (!binding.log) return;
        CString text;
        text.Format(format, a...);
        WriteLog(text);
    }
    CString HeaderTimeText() const;
    int BoardTriggerMode() const;
    bool SaveIcpValues() const;

protected:
    // Walks the step's span of `window`: Work takes the samples from the
    // walk's position on and says how many it consumed; 0 ends the step.
    void WalkSpan(const SignalAnalysis::ChannelWindow* window);
    // A kind's work on a run of the step's samples (WalkSpan's callee): the
    // count it consumed, at least one; 0 when the rest of the step changes
    // nothing for it.
    virtual int Work(const SampleRun&) { return 0; }

    // Takes the measurement's buffer as the class a processor writes into; a
    // buffer of another class is refused with the settings status.
    template <class B>
    static bool BindBuffer(k2210::DataBuffer* b, B*& target, std::int32_t& status, Texts& errors) {
        target = dynamic_cast<B*>(b);
        if (target) return true;
        status = BUFFER_ERROR_MEAS_SETTINGS;
        errors.push_back(CString(L"wrong buffer type"));
        return false;
    }

    // The trigger and the readings' begin/end as the module drives them.
    bool CheckChannels(Texts& errors);
    bool CheckSensors(Texts& errors);
    bool CheckSensorAngles(Texts& errors);
    bool CheckTrigger(Texts& errors);
    bool SetupGapChannel(int index, int pair);
    // The overall kinds: the packed class of AC channel 0 into the header and
    // the severity zones of that class; a value's zone into the header.
    void SetupChannelClass(AlarmLevels& levels);
    void ClassifyValue(const AlarmLevels& levels, double value);
    void OnlineSavingCheck();
    void WriteLog(const CString& text);
    double MinTachoSpeed() const;
    // The speed at the module's sample position (speed source, else the
    // module's speed table, else 0) times the cell's speed ratio.
    double CurrentSpeed() const;

    // What the processor is bound to for the run: the run's names, the
    // settings and board table it reads, the module and hub that drive it,
    // its speed source, retrigger group and online cell.
    struct Binding {
        std::shared_ptr<RunContext> context;
        InstrumentGlobals* settings = nullptr;
        Instrument* instrumentTable = nullptr;
        ProcessorModul* modul = nullptr;
        const BoardEntry* board = nullptr;
        SignalAnalysis::ChannelHub* hub = nullptr;
        std::shared_ptr<SignalAnalysis::SpeedSource> speedSource;
        RetrigGroup* retrigGroup = nullptr;
        OnlineCellLink* onlineCell = nullptr;
        Logger* log = nullptr;  // the online cell's log; null outside online operation
    };
    struct GapPair {
        std::int32_t index = -1;
        double scale = 1.0;
        double offset = 0.0;
    };
    // The measurement's input channels (local numbers on its board) with
    // their calibration, the gap channels, and the board's fixed values.
    struct InputChannels {
        std::vector<std::uint8_t> acChannels, dcChannels, tachoChannels;
        std::vector<std::int32_t> acRelation;
        std::vector<double> acScale, dcScale, tachoScale;
        std::vector<double> acOffset, dcOffset, tachoOffset;
        std::uint8_t sensorDirection = 0;
        GapPair gaps[2];
        double boardSpeed = 0.0;      // the board's fixed machine speed
        std::int64_t boardValue = 0;  // a further value of the board entry for the kinds
        std::uint8_t useSpeed = 0;    // the stream's speed goes into the header
    };
    // The state of the reading being written: stored this step, finished,
    // refused at its begin, and the channel faults marked on it.
    struct ReadingState {
        bool stored = false;
        bool finished = true;
        bool fault = false;
        bool blocked = false;
        std::vector<bool> acIcp, acOverload, acSpare, dcOverload;
        bool lastRecordComplete = false;  // the last stored reading was complete
    };
    // The count-down of a long reading as the display shows it.
    struct Progress {
        std::uint8_t shown = 0;
        double rate = 0.0;  // samples a second of the progress source's count
        double measurementTime = 0.0;
        double seconds = 0.0;
        std::uint8_t started = 0;
        bool armed = false;  // seconds kept every step, shown or not
        std::int32_t value = 0;  // whole seconds shown
        DataProcessor* source = nullptr;  // an inner processor whose count is followed; null: this one
    };

    k2210::DataBuffer* buffer = nullptr;
    k2210::RecordHeader header;  // the header of the reading being written
    TriggerDelayState trigState;
    struct StoredListener {
        std::function<void()> callback;
        const void* tag;
    };
    // What the processor's readings feed: the inner processors the base
    // drives with it, the listeners told of every stored reading, the
    // procedures run on every new spectrum, the result text file.
    struct Outputs {
        std::vector<DataProcessor*> dependents;
        std::vector<StoredListener> storedListeners;
        std::vector<std::shared_ptr<SignalAnalysis::Proc>> noiseLevelProcs;
        std::FILE* resultFile = nullptr;
        bool writesResultFile = false;  // the kind asks for the file (set by its constructor)
    };

    Binding binding;
    InputChannels channels;
    ReadingState state;
    ReadingControl reading;
    Progress progress;
    Outputs outputs;
    // How the result values are judged: the threshold a reading's values
    // must reach (0 none), and whether a value's level is its peak (1)
    // rather than its overall.
    struct ResultJudging {
        double threshold = 0.0;
        std::int32_t detectPeak = 0;
    };
    ResultJudging judging;
    std::int32_t valueCount = 0;
    // Kept beside the buffer: the result values.
    std::vector<ResultValue> results;
    CellReadingSettings cell_;

private:
    AttachObserver* Observer() { return dynamic_cast<AttachObserver*>(this); }
    void TellAttachFailed() {
        if (AttachObserver* o = Observer()) o->OnAttachFailed();
    }
};

// The processor as a member of its machine's groups; null for the kinds
// that join none.
inline ProcessorGroupMember* group_member(DataProcessor* p) { return dynamic_cast<ProcessorGroupMember*>(p); }
