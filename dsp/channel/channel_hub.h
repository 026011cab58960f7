// The module's channel hub: one stage tree per channel, the windows the
// processors read, shared cursors that step them sample by sample, and the
// trigger views delayed and thinned to each window's output rate.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/bands/octave_filter_bank.h"
#include "core/sensors/sensor.h"
#include "dsp/chains/channel_chain.h"
#include "dsp/chains/channel_request.h"
#include "dsp/peak_search.h"

namespace SignalAnalysis {

inline constexpr int kChannels = 4;

// What the hub reads of its module's step.
struct ModuleStepData {
    int stepLength = 0;  // samples per channel in the step (the block length)
    int rate = 0;
    double* samples[kChannels] = {};
    const std::uint8_t* triggerFlags[2] = {};  // one byte per sample, per trigger source
    const double* dcValues = nullptr;          // one per channel
    const double* speeds = nullptr;            // per sample
    const k2210::Sensor* sensors = nullptr;     // the four AC sensors of the channels
    const k2210::DcSensor* dcSensors = nullptr; // the four DC sensors
    SignalAnalysis::ModuleContext context;
};

// What the processors read of the board's settings through the hub.
struct ModuleSetup {
    double minTachoSpeedHz = 0.0;
};

// The lower-edge limits of integrating requests (settings; built-in defaults).
struct IntegrationLimits {
    float minSingle = 1.0f;
    float minDouble = 1.0f;
    float maxEdge = 12800.0f;
};

struct StreamCursor {
    bool ready = true;
    int ticksPerOutput = 1;  // module samples per output sample
    int outputStep = 1;      // output samples per ready tick
    int counted = 0;
    int offset = 0;
    int outputIndex = 0;
};

class TriggerDelayLine {
public:
    TriggerDelayLine(int delay, const std::uint8_t* source, int length);
    void Step() { Step(false); }
    // sourceZero: the source holds no flag in this step. Flags are rare: a
    // line that holds none and gets none is left as it is.
    void Step(bool sourceZero);
    const std::uint8_t* View() const { return buffer_.data(); }
    // The view holds no flag.
    bool Zero() const { return pending_ == 0; }
    int Delay() const { return delay_; }
    const std::uint8_t* Source() const { return source_; }

private:
    int delay_;
    const std::uint8_t* source_;
    int length_;
    std::vector<std::uint8_t> buffer_;
    int pending_ = 0;  // steps still to shift before the last flag has left the view
};

class TriggerReducer {
public:
    TriggerReducer(const std::uint8_t* source, int total, int outLength);
    void Step() { Step(false); }
    // sourceZero: the source holds no flag in this step (the output is then all zero).
    void Step(bool sourceZero);
    const std::uint8_t* Output() const { return out_.data(); }
    const std::uint8_t* Source() const { return source_; }
    int OutLength() const { return static_cast<int>(out_.size()); }
    bool DoubleTrigger() const { return double_; }
    bool DoubleTriggerThisStep() const { return doubleStep_; }

private:
    int total_;
    const std::uint8_t* source_;
    std::vector<std::uint8_t> out_;
    bool double_ = false;
    bool doubleStep_ = false;
    bool outZero_ = true;
    int factor_;
};

struct TriggerConnector {
    const std::uint8_t* flags1 = nullptr;
    const std::uint8_t* flags2 = nullptr;
    int count = 0;
    const TriggerReducer* reducer2 = nullptr;
};

class TriggerRouter {
public:
    void Init(const std::uint8_t* flags1, const std::uint8_t* flags2, int samplesPerStep);
    std::shared_ptr<TriggerConnector> Connect(const SignalAnalysis::Stage& stage);
    void Step();
    int LargestDelay() const { return largestDelay_; }
    void Clear();

private:
    const std::uint8_t* DelayView(std::vector<std::unique_ptr<TriggerDelayLine>>& lines, const std::uint8_t* src,
                                  int delay);
    const TriggerReducer* Reducer(std::vector<std::unique_ptr<TriggerReducer>>& list, const std::uint8_t* src,
                                  int outLength);
    // Whether `view` (a source or a delay line's view) holds no flag in this step.
    bool ViewZero(const std::uint8_t* view, bool zero1, bool zero2) const;

    const std::uint8_t* flags1_ = nullptr;
    const std::uint8_t* flags2_ = nullptr;
    std::vector<std::uint8_t> zeros_;  // stands in for a missing source
    int samplesPerStep_ = 0;
    int largestDelay_ = 0;
    std::vector<std::unique_ptr<TriggerDelayLine>> delay1_, delay2_;
    std::vector<std::unique_ptr<TriggerReducer>> reducers1_, reducers2_;
    std::vector<std::shared_ptr<TriggerConnector>> connectors_;
};

// What a window gives in one whole step, for processors that take the step
// at once: sample i is samples[i * stride], the one the window's cursor
// reads at the module's tick i * ticksPerSample, and its trigger flags are
// those the cursor would read (outputIndex i; none from flagCount on).
struct WindowSpan {
    const double* samples = nullptr;
    int count = 0;
    int stride = 1;
    int ticksPerSample = 1;
    const std::uint8_t* flags1 = nullptr;
    const std::uint8_t* flags2 = nullptr;
    const std::uint8_t* triggers = nullptr;
    int flagCount = 0;

    double Sample(int i) const { return samples[static_cast<std::ptrdiff_t>(i) * stride]; }
    int Tick(int i) const { return i * ticksPerSample; }
};

struct ChannelWindow {
    SignalAnalysis::Stage* stage = nullptr;
    SignalAnalysis::Stage* reference = nullptr;
    const std::uint8_t* flags1 = nullptr;
    const std::uint8_t* flags2 = nullptr;
    const std::uint8_t* triggers = nullptr;  // the selected view
    StreamCursor* cursor = nullptr;
    std::shared_ptr<TriggerConnector> connector;

    // Samples of the stage's output in this step.
    int Length() const { return stage ? stage->Length() : 0; }
    const double* Output() const { return stage ? stage->Output() : nullptr; }
    const double* ReferenceOutput() const { return reference ? reference->Output() : nullptr; }
    // The cursor is ready and its sample lies inside this step's output.
    bool HasSample() const { return cursor && cursor->ready && cursor->offset < Length(); }
    double Sample() const { return Output()[cursor->offset]; }
    std::uint8_t Trigger() const {
        return triggers && connector && cursor->outputIndex < connector->count ? triggers[cursor->outputIndex] : 0;
    }
    // The samples of this step, for a step of stepLength module ticks.
    WindowSpan Span(int stepLength) const;
};

struct OctaveRequest {
    ChannelRequest request;
    OctaveSettings settings;
};

struct DcSource {
    std::uint8_t trigger = 0;
    const double* values = nullptr;
};

class ChannelHub {
public:
    ChannelHub() = default;
    ~ChannelHub() { Clear(); }
    ChannelHub(const ChannelHub&) = delete;
    ChannelHub& operator=(const ChannelHub&) = delete;

    void Setup(const ModuleStepData& data, const ModuleSetup& setup, int triggerSource, int preTriggerPercent);
    void SetIntegrationLimits(const IntegrationLimits& limits) { limits_ = limits; }

    // False for a null request, a channel beyond the four chains or a signal
    // the chain cannot build (coefficient-file failures throw std::runtime_error).
    bool GetWindow(const ChannelRequest* request, const ChannelRequest* reference, ChannelWindow** out);
    // The zoom band: the stage is the in-phase part, the reference the quadrature part.
    bool GetZoomWindow(const ChannelRequest* request, ChannelWindow** out);
    bool GetOctaveWindow(const OctaveRequest& octave, OctaveFilterBank** out);
    bool GetDcValue(int channel, const double** value, DcSource** flag);
    SpectralSpeedDetector* GetProbe(const SpeedDetectionParams& request);
    int ModuleRate() const;
    float SettlingTime() const;
    int HistoryLength() const;
    bool GetRateConverter(int rate, SignalAnalysis::Stage** out, int channel = 0);
    long long ScaleCount(int rate, long long n, int channel = 0);

    void BeginStep();
    bool NextBlock();
    // The module's position inside the step: processors that take the step
    // whole set the tick of the sample they are at (the module's time and
    // speed are read there) and the module sets the step's end after them.
    void SetBlockIndex(int index) { blockIndex_ = index; }
    // The cursors and the position back at the step's start, so that one
    // more processor can walk the step tick by tick.
    void RewindBlocks();
    void Clear();

    // The module's step time and the second start time with their time-zone
    // biases (FILETIME units, minutes), taken when its transfer starts.
    void SetStartTimes(std::uint64_t stepTime, std::int32_t stepBias, std::uint64_t secondTime,
                       std::int32_t secondBias) {
        startTime_ = stepTime;
        startBias_ = stepBias;
        secondTime_ = secondTime;
        secondBias_ = secondBias;
    }
    std::uint64_t StartTime() const { return startTime_; }
    std::int32_t StartBias() const { return startBias_; }
    std::uint64_t SecondStartTime() const { return secondTime_; }
    std::int32_t SecondStartBias() const { return secondBias_; }

    bool FreeRun() const { return freeRun_; }
    bool AnyTrigger() const { return anyTrigger_ != 0; }
    bool LevelTrigger() const { return levelTrigger_ != 0; }
    double StepSpeed() const { return stepSpeed_; }
    // The speed the tacho pulses of the step give when no speed source measures one: shown
    // (the recorder's Speed box), never fed to the processors.
    double PulseSpeed() const { return pulseSpeed_; }
    void SetPulseSpeed(double hz) { pulseSpeed_ = hz; }
    int BlockIndex() const { return blockIndex_; }
    const ModuleStepData& Data() const { return data_; }
    const ModuleSetup& Setup() const { return setup_; }
    int PreTriggerPercent() const { return preTrigger_; }
    SignalAnalysis::ChannelChain* Chain(int channel);
    const TriggerRouter& Router() const { return router_; }

private:
    void ClampEdges(ChannelRequest& r) const;
    ChannelWindow* MakeWindow(SignalAnalysis::Stage* stage, SignalAnalysis::Stage* reference,
                              const std::shared_ptr<TriggerConnector>& connector);

    ModuleStepData data_;
    ModuleSetup setup_;
    IntegrationLimits limits_;
    int triggerSource_ = 0;
    int preTrigger_ = 0;
    bool freeRun_ = true;
    std::uint8_t anyTrigger_ = 0;
    std::uint8_t levelTrigger_ = 0;
    double stepSpeed_ = 0.0;
    double pulseSpeed_ = 0.0;
    std::vector<std::unique_ptr<StreamCursor>> cursors_;
    std::vector<std::unique_ptr<ChannelWindow>> windows_;
    std::vector<std::unique_ptr<SignalAnalysis::ChannelChain>> chains_;
    std::vector<SignalAnalysis::IirStage*> filterStages_;   // scratch of BeginStep: the high-passes
    std::vector<SignalAnalysis::IirStage*> lowpassStages_;  // and the low-passes
    std::vector<SignalAnalysis::DecimatorCache*> decimatorCaches_;  // and the chains' decimators
    std::vector<std::unique_ptr<OctaveFilterBank>> octaveBanks_;
    std::vector<OctaveRequest> octaveRequests_;
    TriggerRouter router_;
    std::unique_ptr<DcSource> dcSource_;
    std::vector<std::unique_ptr<SpectralSpeedDetector>> probes_;
    std::vector<SpeedDetectionParams> probeRequests_;
    int blockIndex_ = 0;
    std::uint64_t startTime_ = 0, secondTime_ = 0;
    std::int32_t startBias_ = 0, secondBias_ = 0;
};

}  // namespace SignalAnalysis
