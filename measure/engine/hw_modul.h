// One board of a measurement run together with every processor measuring on
// it: the channel hub that cuts the decoded step into the processors'
// blocks, the reading start control of the board's run mode, the step
// pacer, and the step and data locks the display takes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "dsp/channel/channel_hub.h"
#include "measure/engine/qm7_device.h"
#include "measure/processors/data_processor.h"
#include "platform/measurement_loop/engine_ticker.h"

class MeasEngine;
namespace SignalAnalysis {
class SpeedSource;
class TresholdGroup;
class SpeedDetectionGroup;
}  // namespace SignalAnalysis

// The run's count-down for the screens: the seconds of the longest
// measurement that have passed, published under a lock.
class MeasCountDownState {
public:
    void Reset();
    void Consider(DataProcessor* processor);
    void Rewind() {
        std::lock_guard g(lock_);
        shown_ = false;
    }
    void Update();
    std::int32_t Seconds();
    DataProcessor* Chosen() const { return chosen_; }

private:
    std::mutex lock_;
    DataProcessor* chosen_ = nullptr;
    std::int32_t seconds_ = 0;
    double duration_ = 0.0;
    bool shown_ = false;
};
MeasCountDownState& meas_count_down();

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
    bool EndInitialisation(OnlineInterfaceLink* online, Texts& errors, MeasEngine* engine);
    void SetMultiplexed(bool on) { multiplexed_ = on; }
    bool Multiplexed() const { return multiplexed_; }
    // The board's speed: fills the module's per-sample speed table every step.
    void SetSpeedSource(std::shared_ptr<SignalAnalysis::SpeedSource> source);
    const std::shared_ptr<SignalAnalysis::SpeedSource>& GetSpeedSource() const { return moduleSpeed_; }
    void SetCoefFolder(const std::wstring& folder) { coefFolder_ = folder; }

    // --- run control (engine thread)
    CWinThread* StartModul();
    void Stop(bool byUser, bool finishReadings);
    void Pause();
    void Resume();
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
    std::int32_t RunMode() const { return runMode_ ? *runMode_ : 0; }

    // --- ProcessorModul
    std::uint64_t CurrentTime() const override;
    std::int32_t TimeStatus() const override { return 0; }
    const double* DcValues() const override { return dc_; }
    const double* Speeds() const override { return hasSpeed_ ? speedTrace_.data() : nullptr; }
    int CurrentSampleIndex() const override { return hub_.BlockIndex(); }
    const ModulContext& Context() const override { return faults_; }

    // --- QM7Device slots
    bool IsRequestMode() override { return RunMode() == 6; }
    void Setup() override;
    void OnDataStopped(bool endOfData) override;
    void Step() override;
    void DropStep() override;
    void OnTransferStarted() override;
    void OnLoopEnd() override { ticker_.Pause(); }

private:
    bool PrepareChannels(Texts& errors);
    void SortProcessors();
    void ControlReadings();
    void CheckStepLimits(std::uint32_t n);
    void FinishChecks();
    void FillStepState();

    std::uint32_t rate_ = 0;
    bool accepts65536_ = false;
    std::vector<std::shared_ptr<SignalAnalysis::TresholdGroup>> thresholdGroups_;
    std::vector<std::unique_ptr<DataProcessor>> processors_;
    std::vector<DataProcessor*> blockPass_;
    std::vector<DataProcessor*> conditioned_;
    std::map<std::int32_t, RetrigGroup> retrigGroups_;
    hub::ChannelHub hub_;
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
    double speedLow_ = 0.0, speedHigh_ = 3.4028234663852886e38;
    std::uint32_t waitingSteps_ = 0, idleSteps_ = 0, conditionedIdleSteps_ = 0;
    std::uint32_t steps2500ms_ = 0, positionLimitSteps_ = kNoLimit, idleLimitSteps_ = kNoLimit;
    std::uint32_t droppedSteps_ = 0;
    EngineTicker ticker_;
    std::unique_ptr<PacedRecord> pace_;
    bool finishPending_ = false;
    std::atomic<std::uint64_t> stepCount_{0};
    std::recursive_mutex dataLock_;
    std::recursive_mutex stepLock_;
    void UpdateSpeed();
    std::shared_ptr<SignalAnalysis::SpeedSource> moduleSpeed_;
    std::vector<std::uint8_t> pulseTrace_;
    double dc_[4] = {};
    std::vector<double> speedTrace_;
    bool hasSpeed_ = false;
    ModulContext faults_;
    bool acUse_[4] = {};
    bool dcUse_[4] = {};
};
