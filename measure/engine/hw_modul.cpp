#include "measure/engine/hw_modul.h"

#include <algorithm>
#include <cmath>

#include "core/buffers/interval_timer.h"
#include "dsp/speed/speed_source.h"
#include "measure/engine/meas_engine.h"
#include "platform/log/logger.h"
#include "platform/settings/board_table.h"
#include "platform/settings/instrument_globals.h"
#include "platform/settings/module_settings.h"

namespace {

// The record the step pacer reads: the module's step length and rate.
class ModulPace : public PacedRecord {
public:
    ModulPace(int n, int rate) : n_(n), rate_(rate) {}
    int BlockLength() const override { return n_; }
    int SamplingRate() const override { return rate_; }

private:
    int n_, rate_;
};

}  // namespace

MeasCountDownState& meas_count_down() {
    static MeasCountDownState state;
    return state;
}

void MeasCountDownState::Reset() {
    chosen_ = nullptr;
    std::lock_guard g(lock_);
    seconds_ = 0;
    shown_ = false;
    duration_ = 0.0;
}

void MeasCountDownState::Consider(DataProcessor* p) {
    if (p == nullptr || p->GetBuffer() == nullptr) return;
    const double d = p->GetBuffer()->GetMeasurementTime();
    if (d > duration_ && d >= instrument_globals().minimalMeasCountDownGlobal) {
        chosen_ = p;
        duration_ = d;
    }
}

void MeasCountDownState::Update() {
    if (chosen_ == nullptr) return;
    const double e = chosen_->SecondsDone();
    std::lock_guard g(lock_);
    if (e >= 1.0) {
        seconds_ = static_cast<std::int32_t>(e + 0.5);
        shown_ = true;
    } else if (shown_) {
        seconds_ = static_cast<std::int32_t>(duration_ + 0.5);
    } else {
        seconds_ = 0;
    }
}

std::int32_t MeasCountDownState::Seconds() {
    std::lock_guard g(lock_);
    return seconds_;
}

bool is_2_3_multiple(std::uint32_t rate, std::uint32_t required) {
    if (required == 0 || rate % required != 0) return false;
    std::uint32_t q = rate / required;
    while (q % 2 == 0) q /= 2;
    while (q % 3 == 0) q /= 3;
    return q == 1;
}

HwModul::HwModul() = default;

HwModul::~HwModul() {
    ClearProcessors();
    hub_.Clear();
}

void HwModul::ClearProcessors() {
    StopMeasLoop();
    blockPass_.clear();
    conditioned_.clear();
    processors_.clear();
}

bool HwModul::Init(k2210::SignalSourceSettings* entry, bool networked, std::uint32_t serial, std::int32_t& status,
                   Texts& errors) {
    ClearProcessors();
    if (!CreateSignalSource(entry, networked, serial, false, status, errors)) return false;
    settings_ = &entry->working;
    runMode_ = &entry->runMode;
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
    const std::uint32_t required = low > 0 ? static_cast<std::uint32_t>(low) : 0;
    if (required > rate_) {
        if (source_->Facts().AcceptsRate(required)) {
            rate_ = required;
        } else {
            errors.push_back(L"Improper frequency ranges");
            status = BUFFER_ERROR_IMPROPER_FREQ_RANGES;
            return false;
        }
    } else if (required > 0 && !is_2_3_multiple(rate_, required)) {
        errors.push_back(L"Improper frequency ranges");
        status = BUFFER_ERROR_IMPROPER_FREQ_RANGES;
        return false;
    }
    status = BUFFER_ERROR_OK;
    processors_.push_back(std::move(processor));
    return true;
}

void HwModul::SetSpeedSource(std::shared_ptr<SignalAnalysis::SpeedSource> source) { moduleSpeed_ = std::move(source); }

void HwModul::UpdateSpeed() {
    if (!moduleSpeed_ || speedTrace_.empty()) return;
    bool valid = false;
    pulseTrace_.resize(speedTrace_.size());
    moduleSpeed_->GetSpeeds(false, speedTrace_.data(), pulseTrace_.data(), static_cast<unsigned>(speedTrace_.size()),
                            valid);
    hasSpeed_ = true;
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

bool HwModul::EndInitialisation(OnlineInterfaceLink* online, Texts& errors, MeasEngine* engine) {
    droppedSteps_ = 0;
    context_.timing = SignalSource::TimingRecord{};
    context_.timing.rate = rate_;
    finishPending_ = false;
    conditioned_.clear();
    meas_count_down().Reset();
    std::vector<DataProcessor*> all;
    for (auto& p : processors_) all.push_back(p.get());
    for (DataProcessor* p : all) {
        if (p->IsConditionMeasurement()) {
            conditioned_.push_back(p);
        } else {
            p->BindOnlineCell(online);
            meas_count_down().Consider(p);
        }
        p->ResolveDependencies();
    }
    // Per-processor speed sources and the machine groups belong to the
    // processor kinds that use them; none of this build's kinds does.
    (void)engine;
    main_log().Log(0, L"sorting processors");
    SortProcessors();
    CString sorted = L"sorted processors:\n";
    for (auto& p : processors_) {
        CString line;
        line.Format(L"%u%s\n", p->GetCellId(), p->IsConditionMeasurement() ? L" (cond)" : L"");
        sorted += line;
    }
    main_log().Log(0, sorted);
    if (!PrepareChannels(errors)) return false;
    blockPass_.clear();
    retrigGroups_.clear();
    for (auto& p : processors_)
        if (p->ConsumesBlocks()) blockPass_.push_back(p.get());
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
            errors.push_back(L"Invalid treshold channel");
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
    context_.boardIndex = entry_ ? entry_->index : 0;
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        context_.timing.acChannels[i] = acUse_[i] ? 1 : 0;
        context_.timing.dcChannels[i] = dcUse_[i] ? 1 : 0;
        any = any || acUse_[i];
    }
    if (!any) context_.timing.acChannels[0] = 1;
    if (!source_->SetTiming(context_.timing)) {
        errors.push_back(L"Signal source error");
        return false;
    }
    return true;
}

CWinThread* HwModul::StartModul() {
    if (multiplexed_ && entry_) {
        hasDwell_ = true;
        dwellStart_ = GetTickCount();
        dwellMs_ = static_cast<DWORD>(std::max(0, static_cast<std::int32_t>(entry_->measPlace.mpxInterval))) * 1000u;
        restartUnfinished_ = dwellMs_ == 0;
    } else {
        hasDwell_ = false;
        restartUnfinished_ = RunMode() == 0;
    }
    return StartMeasLoop();
}

void HwModul::Setup() {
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
    timeStep_ = settings_ ? static_cast<std::int64_t>(settings_->runupTime * 1e7f) : 0;
    speedStep_ = settings_ ? settings_->runupSpeed : 0.0;
    if (instrument().currentModuleId == 3 && settings_) {
        speedLow_ = settings_->runupMinSpeedHz;
        speedHigh_ = settings_->runupMaxSpeedHz;
    } else {
        speedLow_ = 0.0;
        speedHigh_ = 3.4028234663852886e38;
    }
    speedTrace_.assign(static_cast<std::size_t>(n), 0.0);
    hasSpeed_ = false;
    RawFrameDecoder& d = assembler_.Decoder();
    hub::ModuleStepData data;
    data.stepLength = n;
    data.rate = rate;
    for (int c = 0; c < 4; ++c) data.samples[c] = d.channelData(c);
    data.triggerFlags[0] = assembler_.ModulePulses();
    data.triggerFlags[1] = triggerMarks_.data();
    data.dcValues = dc_;
    data.speeds = speedTrace_.data();
    data.sensors = source_->Settings().sensors;
    data.dcSensors = source_->Settings().dcSensors;
    data.context.coefFolder = coefFolder_;
    hub::ModuleSetup setup;
    setup.minTachoSpeedHz = source_->Settings().tachoSensor.minSpeedHz;
    const std::int32_t trigSource = settings_ ? (settings_->trig == 0 ? 0 : 1) : 0;
    hub_.Setup(data, setup, trigSource, settings_ ? settings_->pretrig : 0);
    Texts errors;
    for (auto& p : processors_) p->Setup(&hub_, &errors);
    const double c = RunMode() == 1 ? 5.0 : 10.0;
    std::uint32_t pre = StepsFor(std::min<double>(c, hub_.SettlingTime()));
    const int history = hub_.HistoryLength();
    if (n > 0 && history > 0) pre = std::max<std::uint32_t>(pre, static_cast<std::uint32_t>(history / n));
    context_.preRollSteps = pre;
    context_.settleSeconds = RunMode() == 1 ? 5 : 10;
    meas_count_down().Rewind();
    pace_ = std::make_unique<ModulPace>(n, rate);
    ticker_.Setup(pace_.get(), 0, source_->Facts().playback && instrument_globals().recPlaySpeed == 1);
    if (paused_) ticker_.Pause();
    for (DataProcessor* p : conditioned_)
        if (p->GetBuffer()) p->GetBuffer()->ClearChanged();
}

std::uint64_t HwModul::CurrentTime() const {
    const int rate = hub_.Data().rate;
    const std::uint64_t offset = rate > 0 ? static_cast<std::uint64_t>(hub_.BlockIndex()) * 10000000ULL / rate : 0;
    return stepTime_ + offset;
}

void HwModul::FillStepState() {
    RawFrameDecoder& d = assembler_.Decoder();
    for (int c = 0; c < 4; ++c) {
        dc_[c] = d.dcValue(c);
        faults_.icpError[c] = status_->IcpFault(c) ? 1 : 0;
        faults_.acOverload[c] = status_->AcOverload(c) ? 1 : 0;
        faults_.dcOverload[c] = status_->DcOverload(c) ? 1 : 0;
    }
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
    FillStepState();
    UpdateSpeed();
    ticker_.Tick();
    hub_.BeginStep();
    ControlReadings();
    for (DataProcessor* p : conditioned_) p->BeginReading(this);
    for (auto& p : processors_) p->SetModulContext(faults_);
    {
        std::lock_guard data(dataLock_);
        // Each processor takes the whole step; the position is the step's end after them.
        for (DataProcessor* p : blockPass_) p->ProcessSpan();
        hub_.SetBlockIndex(hub_.Data().stepLength);
        for (auto& p : processors_) p->AfterBlocks();
    }
    status_->ReportOk();
    meas_count_down().Update();
    FinishChecks();
    ++stepCount_;
}

void HwModul::ControlReadings() {
    const bool fired = hub_.FreeRun() || hub_.AnyTrigger();
    for (DataProcessor* p : conditioned_) {
        if (p->GetBuffer() && !p->GetBuffer()->HasValue()) {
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
    std::uint64_t time = CurrentTime();
    const double speed = hub_.StepSpeed();
    bool allFinished = true, someFinished = false, hint = false, noneActive = true;
    for (auto& p : processors_) {
        if (p->IsExcludedFromCompletion()) continue;
        const bool f = p->IsFinished();
        someFinished = someFinished || f;
        allFinished = allFinished && f;
        hint = hint || p->IsWaiting();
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
            case 1: start = someFinished; break;
            case 2: start = allFinished; break;
            case 3: start = allFinished && timePassed; break;
            case 4: start = allFinished && speedMoved; break;
            case 5: start = allFinished && startRequested_; break;
            case 6: start = someFinished && startRequested_; break;
            case 7: start = allFinished && (timePassed || speedMoved); break;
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
                else status_->SetConditionWait(true, static_cast<std::int32_t>(remainingTime_ / 10000000));
            }
        } else {
            waitingSteps_ = 0;
            status_->SetConditionWait(false, static_cast<std::int32_t>(remainingTime_ / 10000000));
            status_->SetSpeedOutOfRange(false);
        }
    } else {
        ++idleSteps_;
        waitingSteps_ = 0;
        CheckStepLimits(idleSteps_);
        status_->SetConditionWait(false);
        status_->SetSpeedOutOfRange(false);
    }
    if (!(fired && start && running_)) return;
    lastStartTime_ = time;
    lastStartSpeed_ = speed;
    bool newReading = false;
    if (!finishPending_) {
        for (auto& p : processors_) {
            if (restartUnfinished_ && p->IsFinishedWithData()) continue;
            const bool before = p->IsFinished();
            p->BeginReading(this);
            if (before && !p->IsFinished()) newReading = true;
        }
    }
    if (k2210::save_trigger().IsEnabled()) k2210::save_trigger().Update(time);
    if (newReading) {
        ++readingCount_;
        status_->SetMeasurementCount(readingCount_);
        // The run-up module's reading limit: the readings under way complete,
        // then the module stops.
        const std::int32_t limit = settings_records().runup.maxReadings;
        if (instrument().currentModuleId == 3 && limit > 0 && limit < readingCount_) {
            std::lock_guard again(stepLock_);
            if (finishPending_) {
                finishPending_ = false;
                RequestStop(false);
            } else {
                bool incomplete = false;
                for (auto& p : processors_) incomplete = !p->CheckRunComplete(true) || incomplete;
                if (!incomplete) RequestStop(false);
                else {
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
    if ((positionLimitSteps_ != kNoLimit && idleSteps_ > positionLimitSteps_) ||
        (idleLimitSteps_ != kNoLimit && idleSteps_ > idleLimitSteps_)) {
        for (auto& p : processors_) p->Restart(0);
        if (positionLimitSteps_ != kNoLimit && idleSteps_ > positionLimitSteps_) RequestStop(false);
    }
}

void HwModul::FinishChecks() {
    if (finishPending_) {
        bool all = true;
        for (auto& p : processors_) all = all && (p->IsBlocked() || p->IsFinished());
        if (all) RequestStop(false);
        return;
    }
    if (multiplexed_) {
        bool done = true;
        for (auto& p : processors_)
            if (!p->IsBlocked() && !p->IsDone()) {
                done = false;
                break;
            }
        if (done && (!hasDwell_ || GetTickCount() - dwellStart_ >= dwellMs_)) RequestStop(false);
        return;
    }
    if (RunMode() == 0) {
        bool all = true;
        for (auto& p : processors_) all = all && (p->IsBlocked() || p->IsFinishedWithData());
        if (all) RequestStop(false);
    }
}

void HwModul::Stop(bool byUser, bool finishReadings) {
    std::lock_guard step(stepLock_);
    if (finishReadings && !finishPending_) {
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
    for (auto& p : processors_) p->FreeBuffers();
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
    k2210::save_trigger().SetState(source_->Facts().playback);
    k2210::save_trigger().Start(stepTime_);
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
