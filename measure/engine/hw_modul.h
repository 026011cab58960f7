// One board of a measurement run together with every processor measuring on
// it: the channel hub that cuts the decoded step into the processors'
// blocks, the machines' threshold and speed-detection groups, the retrigger
// groups, the board's speed check, the reading start control of the board's
// run mode, the step pacer, and the step and data locks the display takes.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "dsp/channel/channel_hub.h"
#include "dsp/tacho_counter.h"
#include "measure/engine/meas_count_down.h"
#include "measure/engine/qm7_device.h"
#include "measure/processors/data_processor.h"
#include "measure/engine/engine_ticker.h"

class SpeedCheck;
namespace k2210 {
class DataBufferHolder;
class MeasRecord;
class SpeedSourceParam;
}  // namespace k2210
namespace SignalAnalysis {
class SpeedSource;
class TresholdGroup;
class SpeedDetectionGroup;
}  // namespace SignalAnalysis

// What a module asks of the engine that owns it: processors for the
// measurements it adds on its own, the speed sources of its measurements and
// the machines' groups. The engine implements it, so the module never needs
// the engine's header.
class ModulEngine {
public:
    using Texts = std::vector<CString>;
    // A processor for a measurement the module adds itself (no cell settings).
    virtual std::unique_ptr<DataProcessor> MakeModulProcessor(k2210::DataBuffer* buffer, std::int32_t& status,
                                                              Texts& errors) = 0;
    virtual std::shared_ptr<SignalAnalysis::SpeedSource> CreateSpeedSource(
        const k2210::SpeedSourceParam* param) = 0;
    virtual std::shared_ptr<SignalAnalysis::TresholdGroup> CreateTresholdGroup(int machineId) = 0;
    virtual std::shared_ptr<SignalAnalysis::SpeedDetectionGroup> CreateSpeedDetectionGroup(int machineId,
                                                                                           int position) = 0;

protected:
    ~ModulEngine() = default;
};

// A board's run mode (`BoardEntry::runMode`): when the module starts a new
// reading. Values above the last behave like kRunModeUntilDone.
enum ModulRunMode : std::int32_t {
    kRunModeUntilDone = 0,        // some processor finished; the module stops once all finished with data
    kRunModeSomeFinished = 1,     // some processor finished
    kRunModeAllFinished = 2,      // every processor finished
    kRunModeTimeStep = 3,         // every processor finished and the time step passed
    kRunModeSpeedStep = 4,        // every processor finished and the speed moved by the speed step
    kRunModeRequested = 5,        // every processor finished and a start was requested
    kRunModeSomeRequested = 6,    // some processor finished and a start was requested
    kRunModeTimeOrSpeedStep = 7,  // every processor finished and the time step passed or the speed moved
};

// 2^a x 3^b x required for whole a, b >= 0.
bool is_2_3_multiple(std::uint32_t rate, std::uint32_t required);

class HwModul : public QM7Device, public ProcessorModul {
public:
    using Texts = std::vector<CString>;
    static constexpr std::uint32_t kNoLimit = 0xFFFFFFFFu;

    HwModul();
    ~HwModul() override;

    // --- set-up (caller's thread)
    bool Init(k2210::SignalSourceSettings* entry, bool networked, std::uint32_t serial, std::int32_t& status,
              Texts& errors);
    // On success the module owns the processor.
    bool AddProcessor(std::unique_ptr<DataProcessor>& processor, std::int32_t& status, Texts& errors);
    bool EndInitialisation(OnlineInterfaceLink* online, Texts& errors, ModulEngine* engine);
    void SetMultiplexed(bool on) { multiplexed_ = on; }
    bool Multiplexed() const { return multiplexed_; }
    // The board's speed: fills the module's per-sample speed table every step.
    void SetSpeedSource(std::shared_ptr<SignalAnalysis::SpeedSource> source);
    const std::shared_ptr<SignalAnalysis::SpeedSource>& GetSpeedSource() const { return moduleSpeed_; }
    // A temperature board channel in place of the board's DC channel.
    void SetTemperatureSource(int channel, TemperatureSource* source) {
        assembler_.SetTemperatureSource(channel, source);
    }
    void SetCoefFolder(const std::wstring& folder) { coefFolder_ = folder; }

    // The buffer of a processor of this module computing the measurement:
    // an existing one with an equal definition, else a new dependency
    // processor (made by the engine, owned by this module) on a buffer the
    // module keeps. Null, with status and texts, when none can be made.
    k2210::DataBuffer* GetDependencyProcessor(ModulEngine& engine, const k2210::MeasRecord& measurement,
                                              std::int32_t& status, Texts& errors);
    k2210::DataBuffer* GetDependencyProcessor(ModulEngine& engine, const k2210::DataCellTypeParam& definition,
                                              std::int32_t& status, Texts& errors);
    bool IsDependencyProcessor(const DataProcessor* processor) const;

    // --- run control (engine thread)
    CWinThread* StartModul();
    void Stop(bool byUser, bool finishReadings);
    void Pause();
    void Resume();
    // After the module thread ended: the processors' work arrays and the
    // hub's channel sources go.
    void Finish();
    void ClearProcessors();

    // --- queries
    DataProcessor* FindProcessor(const k2210::DataBuffer* buffer) const;
    bool HasProcessors() const { return !processors_.empty(); }
    bool AllFinishedWithData();
    bool OpenTextOutputs(const std::wstring& folder);
    const std::vector<std::unique_ptr<DataProcessor>>& Processors() const { return processors_; }
    std::uint32_t Rate() const { return rate_; }
    std::uint32_t DroppedSteps() const { return droppedSteps_; }
    std::int32_t ReadingCount() const { return readingCount_; }
    std::uint64_t StepCount() const { return stepCount_; }
    std::recursive_mutex& DataLock() { return dataLock_; }
    std::recursive_mutex& StepLock() { return stepLock_; }
    std::int32_t RunMode() const { return runMode_ ? *runMode_ : kRunModeUntilDone; }
    const std::vector<std::shared_ptr<SignalAnalysis::TresholdGroup>>& TresholdGroups() const {
        return thresholdGroups_;
    }
    const std::vector<std::shared_ptr<SignalAnalysis::SpeedDetectionGroup>>& SpeedDetectionGroups() const {
        return speedGroups_;
    }
    const std::map<std::int32_t, RetrigGroup>& RetrigGroups() const { return retrigGroups_; }
    const SpeedCheck* GetSpeedCheck() const { return speedCheck_.get(); }
    // Step time plus the hub's sample offset, with the step time's bias.
    void GetSampleTime(FILETIME& time, std::int32_t& bias) const;

    // The process-wide speed of the board with the speed check (Hz) and the
    // check's window in seconds; false while no speed check is set up.
    static bool CurrentSpeed(double& speed);
    static bool SpeedCheckSeconds(double& seconds);

    // --- ProcessorModul
    std::uint64_t CurrentTime() const override;
    std::int32_t TimeStatus() const override { return 0; }
    const double* DcValues() const override { return dc_; }
    const double* Speeds() const override { return hasSpeed_ ? speedTrace_.data() : nullptr; }
    int CurrentSampleIndex() const override { return hub_.BlockIndex(); }
    const ModulContext& Context() const override { return faults_; }
    // Through the engine that made the module (none: null).
    k2210::DataBuffer* AddAuxMeasurement(const k2210::MeasRecord& measurement, std::int32_t& status,
                                         Texts& errors) override;
    DataProcessor* ProcessorOf(const k2210::DataBuffer* buffer) const override { return FindProcessor(buffer); }
    void SetEngine(ModulEngine* engine) { engine_ = engine; }

    // --- QM7Device slots
    bool IsRequestMode() override { return RunMode() == kRunModeSomeRequested; }
    void Setup() override;
    void OnDataStopped(bool endOfData) override;
    void Step() override;
    void DropStep() override;
    void OnTransferStarted() override;
    void OnLoopEnd() override { ticker_.Pause(); }

private:
    bool PrepareChannels(Texts& errors);
    bool SetupSpeedCheck(Texts& errors);
    void DropSpeedCheck();
    void MakeGroups(ModulEngine& engine);
    void SortProcessors();
    void ControlReadings();
    void CheckStepLimits(std::uint32_t n);
    // The time left until the next reading, in whole seconds (so the display changes once a
    // second), handed to the board status as the two halves of a 100 ns count.
    void SetConditionWaitTime(bool on);
    void FinishChecks();
    void FillStepState();
    void UpdateSpeed();
    std::uint64_t SampleTime() const;

    std::uint32_t rate_ = 0;
    ModulEngine* engine_ = nullptr;
    bool accepts65536_ = false;
    std::vector<std::shared_ptr<SignalAnalysis::TresholdGroup>> thresholdGroups_;
    std::vector<std::shared_ptr<SignalAnalysis::SpeedDetectionGroup>> speedGroups_;
    std::vector<std::unique_ptr<DataProcessor>> processors_;
    std::vector<DataProcessor*> blockPass_;
    std::vector<DataProcessor*> conditioned_;
    // Dependency processors and the buffers they write (kept by the module).
    std::map<const DataProcessor*, k2210::DataBuffer*> dependencies_;
    std::vector<std::shared_ptr<k2210::DataBufferHolder>> dependencyBuffers_;
    // Nodes stay where they are: the processors keep their addresses.
    std::map<std::int32_t, RetrigGroup> retrigGroups_;
    SignalAnalysis::ChannelHub hub_;
    std::wstring coefFolder_;
    MeasSettingsBlock* settings_ = nullptr;
    std::int32_t* runMode_ = nullptr;
    std::atomic<std::int32_t> readingCount_{0};
    bool multiplexed_ = false;
    bool hasDwell_ = false;
    DWORD dwellStart_ = 0;
    DWORD dwellMs_ = 0;
    bool restartUnfinished_ = false;
    double lastStartSpeed_ = -1.7976931348623157e308;
    double speedStep_ = 0.0;
    std::uint64_t lastStartTime_ = 0;
    std::int64_t timeStep_ = 0;
    std::int64_t remainingTime_ = 0;
    std::uint64_t sampleRate_ = 0;
    double speedLow_ = 0.0, speedHigh_ = 3.4028234663852886e38;
    std::uint32_t waitingSteps_ = 0, idleSteps_ = 0, conditionedIdleSteps_ = 0;
    std::uint32_t steps2500ms_ = 0, positionLimitSteps_ = kNoLimit, idleLimitSteps_ = kNoLimit;
    std::uint32_t droppedSteps_ = 0;
    EngineTicker ticker_;
    std::unique_ptr<PacedRecord> pace_;
    bool finishPending_ = false;
    // Set on entry to Stop: a step no longer waits for a pending save.
    std::atomic<bool> stopCalled_{false};
    std::atomic<std::uint64_t> stepCount_{0};
    std::recursive_mutex dataLock_;
    std::recursive_mutex stepLock_;
    std::shared_ptr<SignalAnalysis::SpeedSource> moduleSpeed_;
    std::unique_ptr<SpeedCheck> speedCheck_;
    std::vector<std::uint8_t> pulseTrace_;
    // The module's pulses as the processors take them: the rising edges of
    // the pulse input, whose level (a unit's binary input) may stay high for
    // many samples; the level at the end of the last step carries over.
    std::vector<std::uint8_t> pulseEdges_;
    bool pulseLevel_ = true;
    double dc_[4] = {};
    std::vector<double> speedTrace_;
    bool hasSpeed_ = false;
    // A place that names no speed source still has the board's tacho: its
    // pulses on the binary input give the module's speed (the run-up's speed
    // points, the motor-current speed, the Pelto's phase reference). Counted
    // whenever pulses come, for the screens' speed box too (the recorder's run).
    bool tachoSpeed_ = false;
    TachoCounter tacho_;
    ModulContext faults_;
    bool acUse_[4] = {};
    bool dcUse_[4] = {};
};
