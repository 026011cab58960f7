#include "measure/engine/hw_modul.h"

#include <algorithm>
#include <cmath>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/interval_timer.h"
#include "core/datafile/record_header.h"
#include "core/defs/value_history.h"
#include "core/text/encoding.h"
#include "dsp/peak_search.h"
#include "dsp/speed/speed_check.h"
#include "dsp/speed/speed_source.h"
#include "dsp/speed/threshold_group.h"
#include "host/time.h"
#include "platform/base/logger.h"
#include "platform/base/product_identity.h"
#include "platform/localisation/text_sections.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"

namespace {

// A process-wide value that exists or not, under its own lock: written by
// the module that owns the speed check, read by every module.
class SpeedHolder {
public:
    void Delete() {
        std::lock_guard g(lock_);
        exists_ = false;
        value_ = 0.0;
    }
    void Replace(double v) {
        std::lock_guard g(lock_);
        exists_ = true;
        value_ = v;
    }
    void Set(double v) {
        std::lock_guard g(lock_);
        if (exists_) value_ = v;
    }
    bool Get(double& v) {
        std::lock_guard g(lock_);
        if (exists_) v = value_;
        return exists_;
    }

private:
    std::mutex lock_;
    bool exists_ = false;
    double value_ = 0.0;
};

SpeedHolder& current_speed() {
    static SpeedHolder holder;
    return holder;
}

SpeedHolder& speed_check_seconds() {
    static SpeedHolder holder;
    return holder;
}

// The measurement's name as the log shows it.
CString processor_name(const DataProcessor& p) {
    const k2210::DataBuffer* b = p.GetBuffer();
    if (b == nullptr) return CString();
    return k2210::from_codepage(b->GetNode().name, b->GetNode().nameCodePage);
}

const char* processor_name_narrow(const DataProcessor& p) {
    const k2210::DataBuffer* b = p.GetBuffer();
    return b ? b->GetNode().name : "";
}

// A processor whose reading is under way counts as busy everywhere below.
bool skipped_or_finished(DataProcessor& p) { return p.IsBlocked() || p.IsFinished(); }

// The single-reading mode's result: a reading finished with data that no
// sensor (ICP) fault broke off. A broken one is stored with its ICP bit for
// the displays, but it is no result: the module measures on until a reading
// completes or the run is stopped. Ending a run on the fault is the "stop if
// icp error" setting's decision, taken in the device loop. With "save icp
// values" on the fault breaks no reading, so the bit alone is no obstacle.
bool has_result(DataProcessor& p) {
    if (!p.IsFinishedWithData()) return false;
    return instrument_globals().SaveIcpValues() || !k2210::status_any_icp(p.Header().GetStatus());
}

}  // namespace

bool is_2_3_multiple(std::uint32_t rate, std::uint32_t required) {
    if (required == 0 || rate % required != 0) return false;
    std::uint32_t q = rate / required;
    while (q % 2 == 0) q /= 2;
    while (q % 3 == 0) q /= 3;
    return q == 1;
}

bool HwModul::CurrentSpeed(double& speed) { return current_speed().Get(speed); }
bool HwModul::SpeedCheckSeconds(double& seconds) { return speed_check_seconds().Get(seconds); }

HwModul::HwModul() { k2210::save_trigger().Setup(false, 0, 0, false); }

HwModul::~HwModul() {
    ClearProcessors();
    hub_.Clear();
}

void HwModul::DropSpeedCheck() {
    if (!speedCheck_) return;
    speedCheck_.reset();
    // Only the module that checks the speed takes the published speed away:
    // a module made or dropped meanwhile leaves it to the other boards.
    current_speed().Delete();
    speed_check_seconds().Delete();
}

void HwModul::ClearProcessors() {
    StopMeasLoop();
    blockPass_.clear();
    conditioned_.clear();
    processors_.clear();
    dependencies_.clear();
    dependencyBuffers_.clear();
    thresholdGroups_.clear();
    speedGroups_.clear();
    retrigGroups_.clear();
    DropSpeedCheck();
    k2210::save_trigger().Setup(false, 0, 0, false);
}

bool HwModul::Init(k2210::SignalSourceSettings* entry, bool networked, std::uint32_t serial, std::int32_t& status,
                   Texts& errors) {
    ClearProcessors();
    if (!CreateSignalSource(entry, networked, serial, false, status, errors)) return false;
    settings_ = &entry->working;
    runMode_ = &entry->runMode;
    status_->SetDisplayReferences(settings_, runMode_, entry->Channel(settings_->thresholdChannel));
    accepts65536_ = source_->Facts().AcceptsRate(65536);
    rate_ = source_->Facts().rate;
    readingCount_ = 0;
    return true;
}

bool HwModul::AddProcessor(std::unique_ptr<DataProcessor>& processor, std::int32_t& status, Texts& errors) {
    if (!processor) return false;
    Texts warnings;
    if (!processor->AttachToModul(this, status, errors, warnings)) return false;
    status = BUFFER_ERROR_UNKNOWN;
    const k2210::DataCellTypeParam& def = processor->GetBuffer()->GetDefinition();
    const std::int32_t low = def.GetRequiredFsRange().first;
    std::uint32_t required = low > 0 ? static_cast<std::uint32_t>(low) : 0;
    // Measurements that want the full rate lift a board that can take it.
    if (accepts65536_ && required < 65536 && rate_ < 65536 && def.WantsFullRate()) required = 65536;
    const std::int32_t improper = BUFFER_ERROR_IMPROPER_FREQ_RANGES;
    if (required > rate_) {
        if (source_->Facts().AcceptsRate(required)) {
            rate_ = required;
        } else {
            errors.push_back(k2210::format_settings_check_error(&improper));
            status = improper;
            return false;
        }
    } else if (required > 0 && !is_2_3_multiple(rate_, required)) {
        errors.push_back(k2210::format_settings_check_error(&improper));
        status = improper;
        return false;
    }
    status = BUFFER_ERROR_OK;
    processors_.push_back(std::move(processor));
    return true;
}

void HwModul::SetSpeedSource(std::shared_ptr<SignalAnalysis::SpeedSource> source) { moduleSpeed_ = std::move(source); }

bool HwModul::IsDependencyProcessor(const DataProcessor* processor) const {
    return dependencies_.find(processor) != dependencies_.end();
}

k2210::DataBuffer* HwModul::GetDependencyProcessor(ModulEngine& engine, const k2210::MeasRecord& measurement,
                                                   std::int32_t& status, Texts& errors) {
    for (auto& p : processors_) {
        k2210::DataBuffer* b = p->GetBuffer();
        if (b && b->GetDefinition().IsSameMeasurement(measurement.definition)) return b;
    }
    auto holder = std::make_shared<k2210::DataBufferHolder>();
    holder->CreateFromRecord(measurement, 0);
    k2210::DataBuffer* buffer = holder->Get();
    if (buffer == nullptr) {
        status = BUFFER_ERROR_UNKNOWN_DATA_TYPE;
        return nullptr;
    }
    std::unique_ptr<DataProcessor> p = engine.MakeModulProcessor(buffer, status, errors);
    if (!p) return nullptr;
    const DataProcessor* raw = p.get();
    if (!AddProcessor(p, status, errors)) return nullptr;  // the processor goes with `p`
    dependencyBuffers_.push_back(holder);
    dependencies_[raw] = buffer;
    return buffer;
}

k2210::DataBuffer* HwModul::AddAuxMeasurement(const k2210::MeasRecord& measurement, std::int32_t& status,
                                              Texts& errors) {
    if (engine_ == nullptr) return nullptr;
    return GetDependencyProcessor(*engine_, measurement, status, errors);
}

k2210::DataBuffer* HwModul::GetDependencyProcessor(ModulEngine& engine,
                                                   const k2210::DataCellTypeParam& definition,
                                                   std::int32_t& status, Texts& errors) {
    k2210::MeasRecord record;
    record.definition = definition;
    return GetDependencyProcessor(engine, record, status, errors);
}

void HwModul::SortProcessors() {
    // A processor moves behind every processor it depends on; the processor
    // feeding the module's speed source moves ahead of those before it.
    std::size_t count = processors_.size();
    for (std::size_t i = 1; i < count; ++i) {
        std::size_t j = 0;
        while (j < i) {
            DataProcessor* a = processors_[j].get();
            DataProcessor* b = processors_[i].get();
            DataProcessor* partner = nullptr;
            if (a->IsDependentOn(b)) partner = a;
            else if (moduleSpeed_ && moduleSpeed_->SourceProcessor() == b) partner = b;
            if (partner == nullptr || b->IsDependentOn(partner)) {
                ++j;
                continue;
            }
            std::unique_ptr<DataProcessor> moved = std::move(processors_[j]);
            processors_.erase(processors_.begin() + static_cast<std::ptrdiff_t>(j));
            processors_.insert(processors_.begin() + static_cast<std::ptrdiff_t>(i), std::move(moved));
            // b moved one place forward; compare again at the same j.
            if (i == 0) break;
            --i;
        }
    }
}

void HwModul::MakeGroups(ModulEngine& engine) {
    // Speed sources: a processor may add a dependency processor to a module
    // (this one too), so the list is walked by index.
    for (std::size_t i = 0; i < processors_.size(); ++i) {
        DataProcessor* p = processors_[i].get();
        k2210::DataBuffer* b = p->GetBuffer();
        if (b == nullptr || !b->GetMeasRecord().speedSource) continue;
        const char* name = processor_name_narrow(*p);
        const unsigned id = p->GetCellId();
        main_log().Log(0, L"HwModul::EndInitialisation: Creating speed source for processor %hs (id %u)...", name, id);
        std::shared_ptr<SignalAnalysis::SpeedSource> s = engine.CreateSpeedSource(b->GetMeasRecord().speedSource.get());
        main_log().Log(0,
                       s ? L"HwModul::EndInitialisation: Speed source for processor %hs (id %u) created"
                         : L"HwModul::EndInitialisation: Speed source for processor %hs (id %u) not created",
                       name, id);
        p->SetSpeedSource(std::move(s));
    }
    for (auto& p : processors_) {
        ProcessorGroupMember* member = group_member(p.get());
        const std::uint32_t machine = member ? member->MachineId() : 0;
        if (machine == 0) continue;
        const int id = static_cast<int>(machine);
        std::shared_ptr<SignalAnalysis::TresholdGroup> t;
        for (auto& g : thresholdGroups_)
            if (g->MachineId() == id) t = g;
        if (!t) {
            t = engine.CreateTresholdGroup(id);
            thresholdGroups_.push_back(t);
        }
        member->SetTresholdGroup(t, false);
        std::shared_ptr<SignalAnalysis::SpeedDetectionGroup> s;
        for (auto& g : speedGroups_)
            if (g->MachineId() == id) s = g;
        if (!s) {
            s = engine.CreateSpeedDetectionGroup(id, entry_ ? entry_->position : 0);
            speedGroups_.push_back(s);
        }
        member->SetSpeedDetectionGroup(s, false);
    }
}

bool HwModul::EndInitialisation(OnlineInterfaceLink* online, Texts& errors, ModulEngine* engine) {
    droppedSteps_ = 0;
    context_.timing = SignalSource::TimingRecord{};
    context_.timing.rate = rate_;
    // The board's high-pass serves the measurements whose chain has no
    // lower edge of its own.
    const bool zeroLimit = std::any_of(processors_.begin(), processors_.end(), [](const auto& p) {
        return p->GetBuffer() != nullptr && p->GetBuffer()->GetDefinition().HasZeroLimit();
    });
    context_.timing.unitMode = zeroLimit ? 1 : 0;
    finishPending_ = false;
    conditioned_.clear();
    MeasCountDownState& countDown = meas_count_down();
    countDown.Reset();
    const int trig = settings_ ? settings_->trig : 0;
    for (auto& p : processors_) {
        if (p->IsConditionMeasurement()) {
            conditioned_.push_back(p.get());
        } else if (!IsDependencyProcessor(p.get())) {
            p->BindOnlineCell(online);
            countDown.Consider(p.get(), trig);
        }
    }
    for (auto& p : processors_) p->ResolveDependencies();
    if (engine) MakeGroups(*engine);
    main_log().Log(0, L"sorting processors");
    SortProcessors();
    CString sorted = L"sorted processors:\n";
    for (auto& p : processors_) {
        sorted += processor_name(*p);
        if (p->IsConditionMeasurement()) sorted += L" (cond)";
        sorted += L"\n";
    }
    main_log().Log(0, sorted);
    countDown.Prepare();
    if (!PrepareChannels(errors)) return false;
    blockPass_.clear();
    retrigGroups_.clear();
    for (auto& p : processors_) {
        if (!p->ConsumesBlocks()) continue;
        blockPass_.push_back(p.get());
        const std::int32_t group = p->GetCellSettings().retrigGroup;
        if (group == 0) continue;
        RetrigGroup& node = retrigGroups_[group];
        node.groupId = group;
        p->SetRetrigGroup(&node);
    }
    return true;
}

bool HwModul::PrepareChannels(Texts& errors) {
    for (int i = 0; i < 4; ++i) {
        acUse_[i] = assembler_.Decoder().HasChannelListener(i);
        dcUse_[i] = false;
        for (auto& p : processors_) {
            acUse_[i] = acUse_[i] || p->UsesAcChannel(i);
            dcUse_[i] = dcUse_[i] || p->UsesDcChannel(i);
        }
    }
    const std::int32_t trig = settings_ ? settings_->trig : 0;
    context_.trigLevel = trig == 1;
    context_.trigExternal = trig == 4;
    context_.trigInject = trig == 2 || trig == 5;
    context_.trigChannel = trig == 3;
    const bool amplTacho = settings_ && settings_->amplTacho;
    context_.pulse = PulseSourceSettings{};
    if (trig == 3 || amplTacho) {
        const int ch = settings_->thresholdChannel;
        if (ch >= instrument().acChannelsPerBoard || !source_->Facts().AcChannelUsable(ch)) {
            errors.push_back(k2210::messages_texts().InvalidThChannel);
            return false;
        }
        acUse_[ch] = true;
        context_.pulse.useAnalogChannel = true;
        context_.pulse.analogChannel = static_cast<std::uint8_t>(ch);
        context_.pulse.triggerLevel = settings_->thresholdLevel;
        context_.pulse.useHysteresis = amplTacho;
        context_.pulse.hysteresisWidth = settings_->amplTachoHysteresis;
    } else {
        context_.pulse.useBinaryInput = true;
    }
    if (!SetupSpeedCheck(errors)) return false;
    context_.boardIndex = entry_ ? entry_->index : 0;
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        context_.timing.acChannels[i] = acUse_[i] ? 1 : 0;
        context_.timing.dcChannels[i] = dcUse_[i] ? 1 : 0;
        any = any || acUse_[i];
    }
    if (!any) context_.timing.acChannels[0] = 1;
    if (!source_->SetTiming(context_.timing)) {
        const std::int32_t code = BUFFER_ERROR_SIGNAL_SOURCE;
        errors.push_back(k2210::format_settings_check_error(&code));
        return false;
    }
    return true;
}

bool HwModul::SetupSpeedCheck(Texts& errors) {
    DropSpeedCheck();
    const SpeedCheckSettings& c = settings_records().speedCheck;
    if (!c.use) return true;
    const int perBoard = instrument().acChannelsPerBoard;
    if (perBoard <= 0 || !entry_) return true;
    const int global = c.channel;
    if (global / perBoard != entry_->index) return true;  // another board checks the speed
    const int local = global % perBoard;
    if (!source_->Facts().AcChannelUsable(local)) {
        errors.push_back(L"Invalid speed check channel");
        return false;
    }
    acUse_[local] = true;
    SpeedDetectionParams params;
    params.enabled = 1;
    params.expectedHz = c.expectedSpeedHz;
    params.tolerancePercent = c.tolerancePct;
    params.resolutionHz = c.resolutionHz;
    speedCheck_ = std::make_unique<SpeedCheck>(params, static_cast<double>(rate_), local);
    current_speed().Replace(0.0);
    speed_check_seconds().Replace(speedCheck_->WindowSeconds());
    return true;
}

CWinThread* HwModul::StartModul() {
    stopCalled_ = false;
    if (multiplexed_ && entry_) {
        hasDwell_ = true;
        dwellStart_ = GetTickCount();
        dwellMs_ = static_cast<DWORD>(std::max(0, static_cast<std::int32_t>(entry_->measPlace.mpxInterval))) * 1000u;
        restartUnfinished_ = dwellMs_ == 0;
    } else {
        hasDwell_ = false;
        restartUnfinished_ = RunMode() == kRunModeUntilDone;
    }
    return StartMeasLoop();
}

void HwModul::Setup() {
    // The processors' buffers are made here on the module thread while the
    // user-interface thread's Stop may finish or reset the same processors:
    // the two never overlap (the step lock, then the data lock, as a step takes them).
    std::lock_guard stepGuard(stepLock_);
    std::lock_guard dataGuard(dataLock_);
    waitingSteps_ = idleSteps_ = conditionedIdleSteps_ = 0;
    steps2500ms_ = StepsFor(2.5);
    positionLimitSteps_ = kNoLimit;
    idleLimitSteps_ = kNoLimit;
    if (entry_) {
        if (multiplexed_ && entry_->measPlace.mpxWaitTrigTimeout > 0)
            positionLimitSteps_ = StepsFor(entry_->measPlace.mpxWaitTrigTimeout);
        if (entry_->measPlace.waitTrigTimeout > 0) idleLimitSteps_ = StepsFor(entry_->measPlace.waitTrigTimeout);
    }
    const int rate = static_cast<int>(source_->Settings().format.rate);
    const int n = static_cast<int>(assembler_.BlockLength());
    sampleRate_ = static_cast<std::uint64_t>(rate);
    timeStep_ = settings_ ? static_cast<std::int64_t>(settings_->runupTime * 1e7f) : 0;
    speedStep_ = settings_ ? settings_->runupSpeed : 0.0;
    // Only the interactive run-up module narrows the speed window; the
    // engine build has no module screens.
    if (!engine_build() && instrument().currentModuleId == RunupGlobals::kRunupModuleId && settings_) {
        speedLow_ = settings_->runupMinSpeedHz;
        speedHigh_ = settings_->runupMaxSpeedHz;
    } else {
        speedLow_ = 0.0;
        speedHigh_ = 3.4028234663852886e38;
    }
    speedTrace_.assign(static_cast<std::size_t>(n), 0.0);
    hasSpeed_ = false;
    tachoSpeed_ = !moduleSpeed_ && context_.pulse.useBinaryInput;
    tacho_.Configure(rate, source_->Settings().tachoSensor.pulsesPerRotation, source_->Settings().tachoSensor.minSpeedHz,
                     8, 10);
    tacho_.Reset();
    RawFrameDecoder& d = assembler_.Decoder();
    SignalAnalysis::ModuleStepData data;
    data.stepLength = n;
    data.rate = rate;
    for (int c = 0; c < 4; ++c) data.samples[c] = d.channelData(c);
    pulseEdges_.assign(static_cast<std::size_t>(n), 0);
    pulseLevel_ = true;
    data.triggerFlags[0] = pulseEdges_.data();
    data.triggerFlags[1] = triggerMarks_.data();
    data.dcValues = dc_;
    data.speeds = speedTrace_.data();
    data.sensors = source_->Settings().sensors;
    data.dcSensors = source_->Settings().dcSensors;
    data.context.coefFolder = coefFolder_;
    SignalAnalysis::ModuleSetup setup;
    setup.minTachoSpeedHz = source_->Settings().tachoSensor.minSpeedHz;
    const std::int32_t trigSource = settings_ ? (settings_->trig == 0 ? 0 : 1) : 0;
    hub_.Setup(data, setup, trigSource, settings_ ? settings_->pretrig : 0);
    Texts errors;
    for (auto& p : processors_) p->Setup(&hub_, &errors);
    const double c = RunMode() == kRunModeSomeFinished ? 5.0 : 10.0;
    std::uint32_t pre = StepsFor(std::min<double>(c, hub_.SettlingTime()));
    const int history = hub_.HistoryLength();
    if (n > 0 && history > 0) pre = std::max<std::uint32_t>(pre, static_cast<std::uint32_t>(history / n));
    double checkSeconds = 0.0;
    if (speed_check_seconds().Get(checkSeconds)) pre = std::max<std::uint32_t>(pre, StepsFor(checkSeconds));
    context_.preRollSteps = pre;
    context_.settleSeconds = RunMode() == kRunModeSomeFinished ? 5 : 10;
    meas_count_down().Rewind();
    if (speedCheck_) {
        speedCheck_->Reset();
        current_speed().Set(0.0);
    }
    pace_ = std::make_unique<StepPace>(n, rate);
    // The engine build plays a paced record's channel on the sound card.
    ticker_.SetChannelOutput(nullptr, [this, n, rate](int channel) -> std::unique_ptr<AudioOut> {
        if (channel < 0 || channel > 3 || n <= 0) return nullptr;
        const double gain = source_->Settings().sensors[channel].GetSensitivityMv() / 1000.0;
        auto out = std::make_unique<AudioOut>();
        AudioError error;
        if (!out->Open(rate, 1.0, n, assembler_.Decoder().channelData(channel), gain, nullptr, 0.0, true, error))
            return nullptr;
        return out;
    });
    ticker_.Setup(pace_.get(), 0, source_->Facts().playback && instrument_globals().recPlaySpeed == 1);
    if (paused_) ticker_.Pause();
    for (DataProcessor* p : conditioned_)
        if (p->GetBuffer()) p->GetBuffer()->ClearChanged();
}

std::uint64_t HwModul::SampleTime() const {
    const int index = hub_.BlockIndex();
    const std::uint64_t rate = sampleRate_ ? sampleRate_ : rate_;
    const std::uint64_t offset =
        (index != 0 && rate > 0) ? static_cast<std::uint64_t>(index) * 10000000ULL / rate : 0;
    return stepTime_ + offset;
}

void HwModul::GetSampleTime(FILETIME& time, std::int32_t& bias) const {
    time = host::u64_to_filetime(SampleTime());
    bias = stepBias_;
}

std::uint64_t HwModul::CurrentTime() const { return SampleTime(); }

void HwModul::FillStepState() {
    RawFrameDecoder& d = assembler_.Decoder();
    if (const std::uint8_t* level = assembler_.ModulePulses(); level != nullptr) {
        const std::size_t n = std::min<std::size_t>(pulseEdges_.size(), assembler_.BlockLength());
        // Each edge from the sample and the one before it (no value carried from
        // sample to sample), so that the loop runs in vector lanes.
        if (n > 0) {
            std::uint8_t* edge = pulseEdges_.data();
            edge[0] = level[0] != 0 && !pulseLevel_ ? 1 : 0;
            for (std::size_t k = 1; k < n; ++k) edge[k] = static_cast<std::uint8_t>((level[k] != 0) & (level[k - 1] == 0));
            pulseLevel_ = level[n - 1] != 0;
        }
    }
    for (int c = 0; c < 4; ++c) {
        dc_[c] = d.dcValue(c);
        faults_.icpError[c] = status_->IcpFault(c) ? 1 : 0;
        faults_.acOverload[c] = status_->AcOverload(c) ? 1 : 0;
        faults_.dcOverload[c] = status_->DcOverload(c) ? 1 : 0;
    }
}

void HwModul::UpdateSpeed() {
    if (speedTrace_.empty()) return;
    if (moduleSpeed_) {
        bool valid = false;
        pulseTrace_.resize(speedTrace_.size());
        moduleSpeed_->GetSpeeds(false, speedTrace_.data(), pulseTrace_.data(),
                                static_cast<unsigned>(speedTrace_.size()), valid);
        hasSpeed_ = valid;
    } else if (const std::uint8_t* level = assembler_.ModulePulses(); level != nullptr) {
        // No speed source of the project: the speed of the tacho pulses the unit
        // sends. It is the module's speed where the place takes its pulses from the
        // binary input, and the screens' speed box in any case (the recorder's run).
        // The speed counts as known only while pulses come: without a tacho the
        // speed readings stay empty, as they were before any pulse.
        const std::size_t n = std::min<std::size_t>(speedTrace_.size(), assembler_.BlockLength());
        // Whether a rate above 0 came, from the counter itself: a scan of the block's
        // rates for it took as long as the stepping.
        const bool above = tacho_.StepBlock(level, n, tachoSpeed_ ? speedTrace_.data() : nullptr);
        if (tachoSpeed_) hasSpeed_ = above;
        hub_.SetPulseSpeed(tacho_.Rate());
    }
    if (speedCheck_) {
        const int ch = speedCheck_->Channel();
        current_speed().Set(speedCheck_->Compute(assembler_.Decoder().channelData(ch),
                                                 static_cast<int>(speedTrace_.size())));
    }
    // The board with the speed check gives every board its speed.
    double speed = 0.0;
    if (current_speed().Get(speed)) {
        std::fill(speedTrace_.begin(), speedTrace_.end(), speed);
        hasSpeed_ = true;
    }
}

void HwModul::SetConditionWaitTime(bool on) {
    const std::uint64_t whole = static_cast<std::uint64_t>(std::max<std::int64_t>(remainingTime_, 0) / 10000000) * 10000000u;
    status_->SetConditionWait(on, static_cast<std::int32_t>(static_cast<std::uint32_t>(whole)),
                              static_cast<std::int32_t>(static_cast<std::uint32_t>(whole >> 32)));
}

void HwModul::DropStep() {
    std::lock_guard step(stepLock_);
    ++droppedSteps_;
    FillStepState();
    UpdateSpeed();
    hub_.BeginStep();
    hub_.SetBlockIndex(hub_.Data().stepLength);
}

void HwModul::Step() {
    std::lock_guard step(stepLock_);
    // A stop that came while this step waited for the lock ends the run here.
    if (!running_) return;
    FillStepState();
    UpdateSpeed();
    ticker_.Tick();
    hub_.BeginStep();
    ControlReadings();
    for (DataProcessor* p : conditioned_) p->BeginReading(this);
    for (auto& p : processors_) p->SetModulContext(faults_);
    // Buffered results are being saved: the processors wait for it; a stop
    // does not.
    while (k2210::save_trigger().IsSavePending() && running_ && !stopCalled_) Sleep(100);
    {
        std::lock_guard data(dataLock_);
        // Each processor takes the whole step; the position is the step's end after them.
        for (DataProcessor* p : blockPass_) p->ProcessSpan();
        hub_.SetBlockIndex(hub_.Data().stepLength);
        for (auto& g : thresholdGroups_) g->BeginStep();
        for (auto& g : speedGroups_) g->BeginStep();
        for (auto& p : processors_) p->AfterBlocks();
    }
    // A record that could not be written stops the run: nothing more would be saved.
    if (k2210::save_trigger().HasWriteError()) {
        status_->SetStepFlag(true);
        RequestStop(false);
    }
    status_->ReportOk();
    meas_count_down().Update();
    FinishChecks();
    ++stepCount_;
}

void HwModul::ControlReadings() {
    const bool fired = hub_.FreeRun() || hub_.AnyTrigger();
    for (DataProcessor* p : conditioned_) {
        if (p->GetBuffer() && !p->GetBuffer()->IsChanged()) {
            bool busy = fired;
            for (DataProcessor* q : conditioned_) busy = busy || !q->IsIdle();
            if (busy) {
                conditionedIdleSteps_ = 0;
                status_->SetStatusBit(false);
            } else {
                ++conditionedIdleSteps_;
                CheckStepLimits(conditionedIdleSteps_);
            }
            return;
        }
    }
    const std::uint64_t time = SampleTime();
    const double speed = hub_.StepSpeed();
    for (auto& [number, group] : retrigGroups_) group.free = 1;
    bool allFinished = true, someFinished = false, hint = false, noneActive = true;
    for (auto& p : processors_) {
        if (p->IsExcludedFromCompletion()) continue;
        const bool f = p->IsFinished();
        someFinished = someFinished || f;
        allFinished = allFinished && f;
        hint = hint || p->IsWaiting();
        if (!f) p->ReserveRetrigGroup();
        noneActive = false;
    }
    someFinished = someFinished || allFinished;
    status_->SetProcessorsBusy(hint);
    bool start = false, outOfWindow = false;
    const bool timePassed = [&] {
        const std::int64_t r = static_cast<std::int64_t>(lastStartTime_ + timeStep_) - static_cast<std::int64_t>(time);
        remainingTime_ = r > 0 ? r : 0;
        return remainingTime_ == 0;
    }();
    const bool speedMoved = std::fabs(speed - lastStartSpeed_) >= speedStep_;
    if (speed < speedLow_ || speed > speedHigh_) {
        outOfWindow = true;
    } else {
        switch (RunMode()) {
            case kRunModeSomeFinished:
                start = someFinished;
                break;
            case kRunModeAllFinished:
                start = allFinished;
                break;
            case kRunModeTimeStep:
                start = allFinished && timePassed;
                break;
            case kRunModeSpeedStep:
                start = allFinished && speedMoved;
                break;
            case kRunModeRequested:
                start = allFinished && startRequested_;
                break;
            case kRunModeSomeRequested:
                start = someFinished && startRequested_;
                break;
            case kRunModeTimeOrSpeedStep:
                start = allFinished && (timePassed || speedMoved);
                break;
            default: start = someFinished; break;
        }
    }
    const bool wait = !noneActive && allFinished && !start;
    bool othersIdle = true;
    for (auto& p : processors_)
        if (!p->IsExcludedFromCompletion() && !p->IsConditionMeasurement() && !p->IsIdle()) othersIdle = false;
    if (noneActive || fired || wait || !othersIdle) {
        idleSteps_ = 0;
        status_->SetStatusBit(false);
        if (wait) {
            ++waitingSteps_;
            if (waitingSteps_ > steps2500ms_) {
                if (outOfWindow) status_->SetSpeedOutOfRange(true);
                else SetConditionWaitTime(true);
            }
        } else {
            waitingSteps_ = 0;
            SetConditionWaitTime(false);
            status_->SetSpeedOutOfRange(false);
        }
    } else {
        ++idleSteps_;
        waitingSteps_ = 0;
        status_->SetConditionWait(false);
        CheckStepLimits(idleSteps_);
        waitingSteps_ = 0;
        status_->SetConditionWait(false);
        status_->SetSpeedOutOfRange(false);
    }
    if (!(fired && start && running_)) return;
    lastStartTime_ = time;
    lastStartSpeed_ = speed;
    bool newReading = false;
    if (!finishPending_) {
        if (restartUnfinished_) {
            // Only the measurements without a complete reading start again
            // (in the single-reading mode also one an ICP fault broke off);
            // no new reading is counted.
            for (auto& p : processors_)
                if (multiplexed_ ? !p->IsFinishedWithData() : !has_result(*p)) p->BeginReading(this);
        } else {
            for (auto& p : processors_) {
                const bool before = p->IsFinished();
                p->BeginReading(this);
                if (before && !p->IsFinished()) newReading = true;
            }
        }
    }
    if (k2210::save_trigger().IsEnabled()) k2210::save_trigger().Update(time);
    if (newReading) {
        ++readingCount_;
        status_->SetMeasurementCount(readingCount_);
        // The run-up module's reading limit: the readings under way complete,
        // then the module stops.
        const std::int32_t limit = settings_records().runup.maxReadings;
        if (instrument().currentModuleId == RunupGlobals::kRunupModuleId && limit > 0 &&
            limit < readingCount_) {
            std::lock_guard again(stepLock_);
            if (finishPending_) {
                finishPending_ = false;
                RequestStop(false);
            } else {
                bool incomplete = false;
                for (auto& p : processors_) incomplete = !p->CheckRunComplete(true) || incomplete;
                if (!incomplete) {
                    RequestStop(false);
                } else {
                    finishPending_ = true;
                    if (running_) status_->SetFinished();
                }
            }
        }
    }
    injectTrigger_ = false;
    startRequested_ = false;
}

void HwModul::CheckStepLimits(std::uint32_t n) {
    if (n > steps2500ms_) status_->SetStatusBit(true);
    const bool pastPosition = idleSteps_ > positionLimitSteps_;
    if (pastPosition || idleSteps_ > idleLimitSteps_) {
        for (auto& p : processors_) p->RestartIfTriggerIdle();
        if (pastPosition) RequestStop(false);
    }
}

void HwModul::FinishChecks() {
    if (finishPending_) {
        bool all = true;
        for (auto& p : processors_) all = all && skipped_or_finished(*p);
        if (all) RequestStop(false);
        return;
    }
    if (multiplexed_) {
        Logger& log = main_log();
        const bool detail = log.IsLevelEnabled(1);
        bool done = true;
        std::vector<std::uint32_t> notDone, waitCtrl;
        for (auto& p : processors_) {
            if (p->IsBlocked()) {
                if (detail) waitCtrl.push_back(p->GetCellId());
                continue;
            }
            if (p->IsDone()) continue;
            done = false;
            if (!detail) break;
            notDone.push_back(p->GetCellId());
        }
        if (detail) {
            CString line = L"not done: ";
            for (std::uint32_t id : notDone) line.AppendFormat(L"%d, ", static_cast<int>(id));
            log.Log(1, line);
            if (!waitCtrl.empty()) {
                CString wait = L"wait ctrl: ";
                for (std::uint32_t id : waitCtrl) wait.AppendFormat(L"%d, ", static_cast<int>(id));
                log.Log(1, wait);
            }
        }
        if (done && (!hasDwell_ || GetTickCount() - dwellStart_ >= dwellMs_)) RequestStop(false);
        return;
    }
    if (RunMode() == kRunModeUntilDone) {
        bool all = true;
        for (auto& p : processors_) all = all && (p->IsBlocked() || has_result(*p));
        if (all) RequestStop(false);
    }
}

void HwModul::Stop(bool byUser, bool finishReadings) {
    stopCalled_ = true;
    std::lock_guard step(stepLock_);
    if (finishReadings && !finishPending_) {
        if (processors_.empty()) {
            RequestStop(byUser);
            return;
        }
        bool incomplete = false;
        for (auto& p : processors_) incomplete = !p->CheckRunComplete(true) || incomplete;
        if (!incomplete) {
            RequestStop(byUser);
        } else {
            finishPending_ = true;
            if (running_) status_->SetFinished();
        }
        return;
    }
    finishPending_ = false;
    RequestStop(byUser);
}

void HwModul::Pause() {
    ticker_.Pause();
    SetPaused(true);
}

void HwModul::Resume() {
    ticker_.Resume();
    SetPaused(false);
}

void HwModul::Finish() {
    StopMeasLoop();
    // The engine thread frees what a stop on the user-interface thread may still finish.
    std::lock_guard stepGuard(stepLock_);
    std::lock_guard dataGuard(dataLock_);
    for (auto& p : processors_) p->FreeBuffers();
    hub_.Clear();
}

void HwModul::OnDataStopped(bool endOfData) {
    std::lock_guard step(stepLock_);
    std::lock_guard data(dataLock_);
    for (auto& p : processors_) {
        p->RestartFromRetrigger(endOfData);
        p->AfterBlocks();
    }
}

void HwModul::OnTransferStarted() {
    k2210::run_start_time().SetOnce(host::u64_to_filetime(stepTime_));
    k2210::save_trigger().SetState(source_->Facts().playback);
    k2210::save_trigger().Start(stepTime_);
    hub_.SetStartTimes(stepTime_, stepBias_, secondTime_, secondBias_);
}

DataProcessor* HwModul::FindProcessor(const k2210::DataBuffer* buffer) const {
    for (auto& p : processors_)
        if (p->GetBuffer() == buffer) return p.get();
    return nullptr;
}

bool HwModul::AllFinishedWithData() {
    for (auto& p : processors_)
        if (!p->IsFinishedWithData()) return false;
    return true;
}

bool HwModul::OpenTextOutputs(const std::wstring& folder) {
    for (auto& p : processors_)
        if (p->WritesResultFile() && !p->OpenResultFile(folder)) return false;
    return true;
}
