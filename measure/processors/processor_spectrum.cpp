#include "measure/processors/processor_spectrum.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

#include "core/defs/data_type.h"
#include "core/params/averaging_window_params.h"
#include "core/num/freq_range.h"
#include "core/num/spectrum_lines.h"
#include "core/signal/spectral.h"
#include "core/units/angle_wrap.h"
#include "dsp/complex_degrees.h"
#include "measure/instrument/analysis_settings.h"
#include "measure/processors/processor_fresp.h"
#include "platform/settings/board_table.h"

namespace {

const k2210::SpecWindowParam* window_settings(const k2210::DataCellTypeParam& d) { return d.GetTrigger(); }

}  // namespace

bool DataProcessorSpec::SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) {
    return BindBuffer(b, specBuffer, status, errors);
}

DataProcessorSpec::~DataProcessorSpec() {
    for (auto* l : listeners)
        if (auto* source = dynamic_cast<SignalAnalysis::SpectrumSpeedSource*>(l)) source->DetachProcessor();
}

void DataProcessorSpec::FreeBuffers() {
    pretrigger.Free();
    block.clear();
    windowed.clear();
    spectrum.clear();
    power.clear();
    amplitude.clear();
    phase.clear();
    blockFill = 0;
}

void DataProcessorSpec::AddListener(SignalAnalysis::DataProcessorSpecListener* listener) {
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void DataProcessorSpec::RemoveListener(SignalAnalysis::DataProcessorSpecListener* listener) {
    std::erase(listeners, listener);
    RemoveStoredListeners(listener);
}

const SpectrumView& DataProcessorSpec::GetSpectrumView() const {
    if (!view) throw std::runtime_error("");
    return *view;
}

bool DataProcessorSpec::Prepare(Texts*) {
    FreeBuffers();
    window = nullptr;
    view.reset();
    if (!binding.hub || !buffer || channels.acChannels.empty()) return false;
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    const int type = def.EffectiveType();
    const bool demod = type == k2210::DataTypeEspec || type == k2210::DataTypeVornEspec;
    const bool vorn = type == k2210::DataTypeVornSpec || type == k2210::DataTypeVornEspec;

    const std::uint32_t* lineField = def.GetLines();
    n = k2210::lines_to_samples(lineField ? static_cast<int>(std::min<std::uint32_t>(*lineField, 3276800)) : 0);
    // The buffer's value count decides the lines: a high-rate board gives
    // more lines up to fmax than the definition's line field (fmax / df).
    // A transform of n gives n / 2 + 1 lines at most.
    lines = std::min(n / 2 + 1, std::max(0, valueCount));
    if (n <= 0 || lines <= 0) return false;

    const int p = binding.hub->PreTriggerPercent();
    if (p > 0) triggerPosition = std::min(p * n / 100, n - 1);
    else if (p < 0) triggerPosition = -std::min(-p * n / 100, n - 1);
    else triggerPosition = 0;
    header.Set<std::int32_t>(k2210::RecordHeader::kPretrigger, triggerPosition);

    df = def.GetAbscissaStep();
    f0 = def.GetAbscissaOffset();
    const double s = channels.acScale.empty() ? 1.0 : channels.acScale[0];
    scale = std::fabs(s);
    lineScale = scale * 1.414213562373095;
    duration = def.GetWrapperDurationFt();
    reading.duration = static_cast<std::int64_t>(duration);
    const std::uint32_t* avg = def.GetNumAvg();
    averages = (duration > 0 || !avg || *avg == 0) ? 1 : static_cast<int>(*avg);

    ChannelRequest r;
    r.channel = channels.acChannels[0];
    r.fsc = def.GetFs();
    r.f1 = static_cast<float>(def.GetRangeStart());
    r.f2 = def.GetRangeEnd();
    r.hpKind = channels.acRelation[0] > 0 && channels.acRelation[0] <= 2 ? channels.acRelation[0] : 0;
    int demodRate = r.fsc;
    if (vorn) {
        const float* vfs = def.GetVornFs();
        r.fsc = binding.hub->ModuleRate();
        r.f2 = static_cast<float>(binding.hub->ModuleRate());
        if (vfs && *vfs > 0.0f) {
            r.divider = static_cast<std::int32_t>(binding.hub->ModuleRate() / *vfs);
            demodRate = static_cast<int>(*vfs);
        }
    }
    if (demod) {
        if (type == k2210::DataTypeEspec) {
            const float* env = def.GetDemodSpecFloat();
            const float range = env ? *env : 0.0f;
            demodRate = k2210::fmax_to_fs(range);
            r.vornF2 = static_cast<float>(demodRate);
            if (range != 0.0f && range != static_cast<float>(k2210::fmax_for_fs(demodRate))) r.vornF2 = range;
        } else {
            r.vornF2 = static_cast<float>(demodRate);
        }
        r.demodulation = 1;
        r.vornFs = demodRate;
    }
    if (!binding.hub->GetWindow(&r, nullptr, &window) || !window) return false;

    dt = demod && demodRate > 0 ? 1.0 / demodRate : (def.GetFs() > 0 ? 1.0 / def.GetFs() : 1.0);
    int kind = 0;
    if (demod) {
        timeSynchro = false;
        const std::int32_t* a = def.GetAveraging();
        kind = a ? *a : 0;
    } else {
        const std::int32_t* ex = def.GetAvgTypeEx();
        const int avgKind = (type == k2210::DataTypeSpec || type == k2210::DataTypeVfdBearingSpec) && ex ? *ex : 0;
        timeSynchro = avgKind == k2210::SpecAvgExTimeSynchro && duration == 0;
        kind = avgKind == k2210::SpecAvgExLinear || avgKind == k2210::SpecAvgExTimeSynchro ? 0
               : avgKind == k2210::SpecAvgExPeakHold                                        ? 1
               : avgKind == k2210::SpecAvgExExponential                                     ? 2
                                                                                            : 3;
    }

    block.assign(static_cast<std::size_t>(n) + 2, 0.0);
    windowed.assign(static_cast<std::size_t>(n) + 2, 0.0);
    spectrum.assign(static_cast<std::size_t>(n) + 2, 0.0);
    power.assign(static_cast<std::size_t>(lines), 0.0);
    amplitude.assign(static_cast<std::size_t>(lines), 0.0);
    phase.assign(static_cast<std::size_t>(lines), 0.0);
    const double minSpeed = MinTachoSpeed();
    waitLimit = minSpeed > 0.0 ? static_cast<int>(def.GetFs() / minSpeed) : def.GetFs();
    overlapCount = timeSynchro ? 0 : n * GetEffectiveOverlap() / 100;
    if (overlapCount >= n) overlapCount = n - 1;
    blockFill = 0;

    const k2210::SpecWindowParam* record = def.GetTrigger();
    windowRecord = record ? *record : k2210::SpecWindowParam{};
    ConfigureWindow(windowTable, windowRecord, n, 1.0 / dt);
    transform.Resize(n);

    const bool timeBound = duration > 0;
    if (timeSynchro) {
        if (!timeAverager) timeAverager = std::make_unique<SignalAnalysis::AvgSpecLinear>();
        timeAverager->alwaysAccumulate = timeBound;
        timeAverager->Init(static_cast<unsigned>(averages), n);
        specAverager.reset();
    } else {
        const int wantKind = timeBound ? 4 : kind;
        if (!specAverager || specAveragerKind != wantKind) {
            specAverager = timeBound ? std::make_unique<SignalAnalysis::AvgSpecMinMaxAvg>()
                                     : SignalAnalysis::MakeAvgSpec(kind);
            specAveragerKind = wantKind;
        }
        specAverager->alwaysAccumulate = timeBound;
        specAverager->Init(static_cast<unsigned>(averages), lines);
        timeAverager.reset();
    }
    phaseAverager.restartAfterN = true;
    phaseAverager.alwaysAccumulate = timeBound;
    phaseAverager.Init(static_cast<unsigned>(averages), lines);

    trigState.Init((binding.hub->FreeRun() || cell_.isCondition) ? 1 : 0, p, n);
    pretrigger.Init(p > 0 ? std::min(p * n / 100, n - 1) : 0);
    pretriggerReady = !pretrigger.Enabled();
    // The bump-test module sets trigger mode 3; the board table keeps no
    // separate bump-test flag.
    if (BoardTriggerMode() == 3) {
        hitHistory = std::make_unique<HitHistory>();
        hitHistory->Init(def.GetFs(), n);
    } else {
        hitHistory.reset();
        background.clear();
    }

    {
        std::lock_guard g(buffer->GetLock());
        buffer->GetView().Setup(lines, df, f0);
    }
    axis = SpectrumAxis{df, f0, 0, lines - 1, lines};
    view = std::make_unique<SpectrumView>(amplitude.data(), &axis, def.GetWindowNoiseBandwidth());
    for (auto* l : listeners) l->OnSpectrumLayout(amplitude.data(), lines);
    if (judging.threshold > 0.0) evaluation = true;
    state.finished = true;
    return true;
}

void DataProcessorSpec::Reset() {
    blockFill = 0;
    trigState.Reset();
    pretrigger.Restart();
    pretriggerReady = !pretrigger.Enabled();
    if (timeAverager) timeAverager->Reset();
    if (specAverager) specAverager->Reset();
    phaseAverager.Reset();
}

void DataProcessorSpec::PushBlock(double x) {
    if (blockFill < n) block[static_cast<std::size_t>(blockFill++)] = x;
}

void DataProcessorSpec::ProcessBlock() {
    if (window && window->HasSample()) ProcessSample(window->Sample(), tick_flags(*window));
}

void DataProcessorSpec::ProcessSpan() { WalkSpan(window); }

int DataProcessorSpec::Work(const SampleRun& run) {
    // Samples that change nothing: the rest of the step is skipped.
    if (state.fault || state.stored || n <= 0) return 0;
    if (state.finished && !pretrigger.Enabled() && !hitHistory) return 0;
    if (!state.finished && trigState.Value() && blockFill < n &&
        !(timeSynchro && averages > 1 && trigState.Initial() && blockFill == 0)) {
        // A running block takes the window's samples as they come.
        const int take = std::min(run.Count(), n - blockFill);
        double* b = block.data() + blockFill;
        for (int k = 0; k < take; ++k) b[k] = run.Sample(k);
        blockFill += take;
        if (blockFill >= n) {
            run.Seek(take - 1);
            ComputeSpectrum();
        }
        return take;
    }
    run.Seek();
    ProcessSample(run.Sample(), tick_flags(run.span, run.at));
    return 1;
}

void DataProcessorSpec::ProcessSample(double x, const TickFlags& f) {
    if (state.fault || state.stored || n <= 0) return;
    if (state.finished) {
        if (pretrigger.Enabled()) {
            pretrigger.Push(x, 0);
            pretriggerReady = pretrigger.Full();
        }
        if (hitHistory) hitHistory->Push(x);
        return;
    }
    std::uint8_t t = f.t;
    if (!trigState.Value() && hitHistory) {
        bool trigger = t == 1;
        if (hitHistory->Arm(trigger)) CaptureBackground();
        if (!trigger) t = 0;
    }
    if (trigState.Value()) {
        if (timeSynchro && averages > 1 && trigState.Initial() && blockFill == 0) {
            if (f.c == 1) {
                waitCount = 0;
                PushBlock(x);
            } else if (++waitCount > waitLimit) {
                waitCount = 0;
                AddStatusAndStore(buffer, k2210::status_bits::kLowSpeed);
                return;
            }
        } else {
            PushBlock(x);
        }
    } else if (pretriggerReady && trigState.Update(&t)) {
        waitCount = 0;
        blockFill = 0;
        pretrigger.ForEach([this](double v, std::uint8_t) { PushBlock(v); });
        pretrigger.Restart();
        pretriggerReady = false;
        PushBlock(x);
    } else {
        if (pretrigger.Enabled()) {
            pretrigger.Push(x, 0);
            pretriggerReady = pretriggerReady || pretrigger.Full();
        }
        if (hitHistory) hitHistory->Push(x);
    }
    if (blockFill >= n) ComputeSpectrum();
}

void DataProcessorSpec::CaptureBackground() {
    SampleRing oldest;
    oldest.data.assign(static_cast<std::size_t>(n), 0.0);
    hitHistory->CopyOldest(oldest);
    windowTable.Apply(oldest.data.data(), windowed.data(), n);
    transform.Forward(windowed.data(), spectrum.data(), n, spectrum_phase_sign());
    background.assign(static_cast<std::size_t>(lines), 0.0);
    for (int k = 0; k < lines; ++k) {
        const double re = spectrum[static_cast<std::size_t>(2 * k)];
        const double im = spectrum[static_cast<std::size_t>(2 * k + 1)];
        background[static_cast<std::size_t>(k)] = std::sqrt(re * re + im * im) * (k == 0 ? scale : lineScale);
    }
    blockFill = 0;
    hitHistory.reset();
}

void DataProcessorSpec::ComputeSpectrum() {
    ConfigureWindow(windowTable, &window_settings, windowRecord, n, 1.0 / dt);
    ApplyChannelStatusBits();
    // The spectrum's division by N rides on the window's pass where it is exact.
    const bool divided = !timeSynchro && RealTransform::DividesExactly(n);
    if (divided)
        windowTable.ApplyDivided(block.data(), windowed.data(), n);
    else
        windowTable.Apply(block.data(), windowed.data(), n);

    bool done = false;
    if (timeSynchro) {
        timeAverager->Add(windowed.data(), n);
        header.SetAverages(static_cast<std::int32_t>(timeAverager->count));
        done = duration == 0 && static_cast<int>(timeAverager->count) >= averages;
    }
    if (divided)
        transform.ForwardPredivided(windowed.data(), spectrum.data(), n, spectrum_phase_sign());
    else
        transform.Forward(windowed.data(), spectrum.data(), n, spectrum_phase_sign());
    for (int k = 0; k < lines; ++k) {
        const double re = spectrum[static_cast<std::size_t>(2 * k)];
        const double im = spectrum[static_cast<std::size_t>(2 * k + 1)];
        power[static_cast<std::size_t>(k)] = re * re + im * im;
    }
    if (!timeSynchro) {
        specAverager->Add(power.data(), lines);  // the running result replaces the spectrum
        header.SetAverages(static_cast<std::int32_t>(specAverager->count));
        done = duration == 0 && static_cast<int>(specAverager->count) >= averages;
    }
    state.finished = done;
    UpdateReadingTime();

    auto toAmplitude = [this](std::vector<double>& v) {
        // In passes that vectorise: the scales in locals (the stores cannot
        // change them), the square roots in one call.
        const double first = scale, other = lineScale;
        double* p = v.data();
        const std::size_t count = v.size();
        if (count == 0) return;
        for (std::size_t k = 0; k < count; ++k) p[k] = std::max(0.0, p[k]);
        ippsSqrt_64f_I(p, static_cast<int>(count));
        p[0] *= first;
        for (std::size_t k = 1; k < count; ++k) p[k] *= other;
        if (background.size() == count) {
            const double* b = background.data();
            for (std::size_t k = 0; k < count; ++k) p[k] = std::max(0.0, p[k] - b[k]);
        }
    };
    amplitude = power;
    toAmplitude(amplitude);
    // An averaged phase is left to the buffer's first reader: a reading over many blocks has it
    // computed for the records that are read, not after every block.
    const auto* lineValues = reinterpret_cast<const Ipp64fc*>(spectrum.data());
    const bool phaseDeferred = phaseAverager.AccumulateComplex(lineValues, lines);
    if (!phaseDeferred) phaseAverager.AddComplex(lineValues, phase.data(), lines);

    for (auto* l : listeners) l->OnSpectrumUpdated();
    if (binding.speedSource && binding.speedSource->IsProcessorBased()) {
        UpdateHeaderSpeed();
    } else if (channels.useSpeed && header.GetSpeed() == 0.0) {
        // A reading that began before its speed was known (a tacho before its first pulses,
        // no board speed) takes the speed measured while its spectrum was acquired.
        const double measured = CurrentSpeed();
        if (std::isnormal(measured) && measured > 0.0) header.SetSpeed(measured);
    }

    double* results7 = specBuffer->GetResults();
    {
        std::lock_guard g(buffer->GetLock());
        std::fill(results7, results7 + 7, 0.0);
        if (evaluation && view) results7[0] = std::sqrt(view->TotalPower());
        std::copy(amplitude.begin(), amplitude.end(), specBuffer->GetData());
        if (phaseDeferred)
            specBuffer->DeferPhase(phaseAverager.ReSums(), phaseAverager.ImSums(), phaseAverager.SumLines(lines),
                                   atan2_degrees);
        else
            std::copy(phase.begin(), phase.end(), specBuffer->GetPhase());
        if (double* t = specBuffer->GetSampleBlock()) {
            const int m = std::min(n, specBuffer->GetSampleBlockLength());
            for (int i = 0; i < m; ++i) t[i] = block[static_cast<std::size_t>(i)] * scale;
        }
        if (specAverager && !specAverager->minimum.empty()) {
            specBuffer->GetMinArray() = specAverager->minimum;
            toAmplitude(specBuffer->GetMinArray());
        }
        if (specAverager && !specAverager->maximum.empty()) {
            specBuffer->GetMaxArray() = specAverager->maximum;
            toAmplitude(specBuffer->GetMaxArray());
        }
        specBuffer->CollectArrays();
        TrackCursorItems();
        for (const auto& proc : outputs.noiseLevelProcs) proc->Run();
        CheckReadingEnd(state.finished, true);
    }
    if (state.finished) OnlineSavingCheck();
    if (state.finished) {
        Reset();
        return;
    }
    if (binding.hub && binding.hub->LevelTrigger()) trigState.Reset();
    if (overlapCount > 0) {
        std::copy(block.begin() + (n - overlapCount), block.begin() + n, block.begin());
        blockFill = overlapCount;
    } else {
        blockFill = 0;
    }
}

void DataProcessorSpec::TrackCursorItems() {
    if (!view) return;
    for (auto& entry : specBuffer->GetItemMap()) {
        k2210::GraphMarkList& list = entry.second;
        std::vector<k2210::GraphMark>& marks = list.Marks();
        // A mark's position is its current frequency, its end position the
        // nominal one; its height is the width searched for the peak.
        std::vector<PairItem> items;
        items.reserve(marks.size());
        for (k2210::GraphMark& mark : marks) {
            double f = 0.0;
            try {
                f = view->PeakAbscissa(mark.endPosition, mark.height, 3);
            } catch (const std::exception&) {
                f = 0.0;
            }
            mark.position = f != 0.0 ? f : mark.endPosition;
            items.push_back({mark.endPosition, mark.position});
        }
        if (list.Links().empty()) continue;
        const std::vector<std::pair<int, int>> pairs(list.Links().begin(), list.Links().end());
        view->EvenPairs(items, pairs);
        for (std::size_t i = 0; i < items.size(); ++i) marks[i].position = items[i].f;
    }
}

void DataProcessorSpec::StoreResult() {
    if (results.empty() || !specBuffer) return;
    const double preset = evaluation ? specBuffer->GetResults()[0] : 0.0;
    results[0] = {LevelOfValues(specBuffer->GetData(), lines, preset).first, 0.0};
}

// --- zoom

bool DataProcessorSpecZoom::SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) {
    return BindBuffer(b, specBuffer, status, errors);
}

void DataProcessorSpecZoom::FreeBuffers() {
    pretriggerI.Free();
    pretriggerQ.Free();
    blockI.clear();
    blockQ.clear();
    blockFill = 0;
}

bool DataProcessorSpecZoom::Prepare(Texts*) {
    FreeBuffers();
    window = nullptr;
    if (!binding.hub || !buffer || channels.acChannels.empty()) return false;
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    lines = std::max(0, valueCount);
    if (lines < 2) return false;
    n = k2210::lines_to_samples(lines - 1) / 2;
    if (n < 2 || n < lines / 2 + 1) return false;
    df = def.GetAbscissaStep();
    f0 = def.GetAbscissaOffset();
    const double s = channels.acScale.empty() ? 1.0 : channels.acScale[0];
    lineScale = std::fabs(s) * 1.414213562373095;
    duration = def.GetWrapperDurationFt();
    reading.duration = static_cast<std::int64_t>(duration);
    const std::uint32_t* avg = def.GetNumAvg();
    averages = (duration > 0 || !avg || *avg == 0) ? 1 : static_cast<int>(*avg);

    const float* fmax = def.GetFmax();
    float half = fmax ? *fmax / 2.0f : 0.0f;
    std::int32_t rate = 0;
    k2210::round_fmax(&half, nullptr, &rate);
    zoomRate = rate;
    ChannelRequest r;
    r.channel = channels.acChannels[0];
    r.fsc = def.GetFs();
    r.f1 = 0.0f;
    r.f2 = def.GetRangeEnd();
    r.zoom = 1;
    r.zoomCentre = def.GetZoomCenter();
    r.zoomLength = zoomRate;
    if (zoomRate <= 0 || !binding.hub->GetZoomWindow(&r, &window) || !window) return false;
    dt = def.GetFs() > 0 ? 1.0 / def.GetFs() : 1.0;

    const std::int32_t* ex = def.GetAvgTypeEx();
    const int avgKind = ex ? *ex : 0;
    const int kind = avgKind == 3 ? 0 : avgKind;
    specAverager = duration > 0 ? std::make_unique<SignalAnalysis::AvgSpecMinMaxAvg>() : SignalAnalysis::MakeAvgSpec(kind);
    specAverager->alwaysAccumulate = duration > 0;
    specAverager->Init(static_cast<unsigned>(averages), n);
    phaseAverager.alwaysAccumulate = duration > 0;
    phaseAverager.Init(static_cast<unsigned>(averages), n);

    blockI.assign(static_cast<std::size_t>(n), 0.0);
    blockQ.assign(static_cast<std::size_t>(n), 0.0);
    for (auto* v : {&wI, &wQ, &outRe, &outIm, &power, &phaseN}) v->assign(static_cast<std::size_t>(n), 0.0);
    amplitude.assign(static_cast<std::size_t>(lines), 0.0);
    phase.assign(static_cast<std::size_t>(lines), 0.0);
    overlapCount = n * GetEffectiveOverlap() / 100;
    if (overlapCount >= n) overlapCount = n - 1;

    const k2210::SpecWindowParam* record = def.GetTrigger();
    windowRecord = record ? *record : k2210::SpecWindowParam{};
    ConfigureWindow(windowTable, windowRecord, n, 1.0 / dt);
    transform.Resize(n);

    const int p = binding.hub->PreTriggerPercent();
    trigState.Init((binding.hub->FreeRun() || cell_.isCondition) ? 1 : 0, p, n);
    const int pre = p > 0 ? std::min(p * n / 100, n - 1) : 0;
    pretriggerI.Init(pre);
    pretriggerQ.Init(pre);
    pretriggerReady = !pretriggerI.Enabled();
    if (BoardTriggerMode() == 3) {
        hitHistory = std::make_unique<IqHitHistory>();
        hitHistory->Init(zoomRate, n);
    } else {
        hitHistory.reset();
        background.clear();
    }
    {
        std::lock_guard g(buffer->GetLock());
        buffer->GetView().Setup(lines, df, f0);
    }
    state.finished = true;
    return true;
}

void DataProcessorSpecZoom::Reset() {
    blockFill = 0;
    trigState.Reset();
    pretriggerI.Restart();
    pretriggerQ.Restart();
    pretriggerReady = !pretriggerI.Enabled();
    if (specAverager) specAverager->Reset();
    phaseAverager.Reset();
}

void DataProcessorSpecZoom::Push(double re, double im) {
    if (blockFill < n) {
        blockI[static_cast<std::size_t>(blockFill)] = re;
        blockQ[static_cast<std::size_t>(blockFill)] = im;
        ++blockFill;
    }
}

void DataProcessorSpecZoom::ProcessBlock() {
    if (state.fault || state.stored || !window || !window->HasSample() || n <= 0) return;
    const double* q = window->ReferenceOutput();
    if (!q) return;
    const double re = window->Sample();
    const double im = q[window->cursor->offset];
    const TickFlags f = tick_flags(*window);
    if (state.finished) {
        if (pretriggerI.Enabled()) {
            pretriggerI.Push(re, 0);
            pretriggerQ.Push(im, 0);
            pretriggerReady = pretriggerI.Full();
        }
        if (hitHistory) hitHistory->Push(re, im);
        return;
    }
    std::uint8_t t = f.t;
    if (!trigState.Value() && hitHistory) {
        bool trigger = t == 1;
        if (hitHistory->Arm(trigger)) CaptureBackground();
        if (!trigger) t = 0;
    }
    if (trigState.Value()) {
        Push(re, im);
    } else if (pretriggerReady && trigState.Update(&t)) {
        blockFill = 0;
        std::vector<double> is, qs;
        pretriggerI.ForEach([&is](double v, std::uint8_t) { is.push_back(v); });
        pretriggerQ.ForEach([&qs](double v, std::uint8_t) { qs.push_back(v); });
        for (std::size_t i = 0; i < is.size() && i < qs.size(); ++i) Push(is[i], qs[i]);
        pretriggerI.Restart();
        pretriggerQ.Restart();
        pretriggerReady = false;
        Push(re, im);
    } else {
        if (pretriggerI.Enabled()) {
            pretriggerI.Push(re, 0);
            pretriggerQ.Push(im, 0);
            pretriggerReady = pretriggerReady || pretriggerI.Full();
        }
        if (hitHistory) hitHistory->Push(re, im);
    }
    if (blockFill >= n) ComputeSpectrum();
}

void DataProcessorSpecZoom::CaptureBackground() {
    IqSampleRing oldest;
    oldest.re.assign(static_cast<std::size_t>(n), 0.0);
    oldest.im.assign(static_cast<std::size_t>(n), 0.0);
    hitHistory->CopyOldest(oldest);
    windowTable.Apply(oldest.re.data(), wI.data(), n);
    windowTable.Apply(oldest.im.data(), wQ.data(), n);
    transform.Forward(wI.data(), wQ.data(), outRe.data(), outIm.data(), n, spectrum_phase_sign());
    background.assign(static_cast<std::size_t>(n), 0.0);
    for (int k = 0; k < n; ++k) background[static_cast<std::size_t>(k)] = std::hypot(outRe[k], outIm[k]);
    blockFill = 0;
    hitHistory.reset();
}

void DataProcessorSpecZoom::Reorder(const std::vector<double>& in, double* out) const {
    const int h = lines / 2;
    for (int k = 0; k < lines; ++k) out[k] = k >= h ? in[static_cast<std::size_t>(k - h)] : in[static_cast<std::size_t>(n - h + k)];
}

void DataProcessorSpecZoom::ComputeSpectrum() {
    ApplyChannelStatusBits();
    windowTable.Apply(blockI.data(), wI.data(), n);
    windowTable.Apply(blockQ.data(), wQ.data(), n);
    transform.Forward(wI.data(), wQ.data(), outRe.data(), outIm.data(), n, spectrum_phase_sign());
    for (int k = 0; k < n; ++k) power[static_cast<std::size_t>(k)] = outRe[k] * outRe[k] + outIm[k] * outIm[k];
    specAverager->Add(power.data(), n);
    header.SetAverages(static_cast<std::int32_t>(specAverager->count));
    state.finished = duration == 0 && static_cast<int>(specAverager->count) >= averages;
    UpdateReadingTime();
    for (double& v : power) v = std::sqrt(std::max(0.0, v));
    if (background.size() == power.size())
        for (std::size_t k = 0; k < power.size(); ++k) power[k] = std::max(0.0, power[k] - background[k]);
    phaseAverager.Add(outRe.data(), outIm.data(), phaseN.data(), n);

    const int order = channels.acRelation.empty() ? 0 : channels.acRelation[0];
    auto finish = [this, order](const std::vector<double>& in, double* out) {
        Reorder(in, out);
        k2210::integrate_spectrum(out, lines, df, order, f0);
        for (int k = 0; k < lines; ++k) out[k] *= lineScale;
    };
    finish(power, amplitude.data());
    Reorder(phaseN, phase.data());
    if (order >= -2 && order <= 2 && order != 0) {
        static const double kOn[] = {-180, -90, 0, 90, 180};
        static const double kOff[] = {180, 90, 0, -90, -180};
        const double shift = (header.IsBit0() ? kOn : kOff)[order + 2];
        for (double& ph : phase) {
            if (k2210::markers::is_no_value(ph)) continue;
            ph = k2210::normalize_angle_180(ph + shift);
        }
    }
    {
        std::lock_guard g(buffer->GetLock());
        std::fill(specBuffer->GetResults(), specBuffer->GetResults() + 7, 0.0);
        std::copy(amplitude.begin(), amplitude.end(), specBuffer->GetData());
        std::copy(phase.begin(), phase.end(), specBuffer->GetPhase());
        if (double* t = specBuffer->GetSampleBlock()) std::fill(t, t + specBuffer->GetSampleBlockLength(), 0.0);
        for (auto [src, dst] : {std::pair{&specAverager->minimum, &specBuffer->GetMinArray()},
                                std::pair{&specAverager->maximum, &specBuffer->GetMaxArray()}}) {
            if (src->size() != static_cast<std::size_t>(n)) continue;
            std::vector<double> v(*src);
            for (double& x : v) x = std::sqrt(std::max(0.0, x));
            dst->assign(static_cast<std::size_t>(lines), 0.0);
            finish(v, dst->data());
        }
        specBuffer->CollectArrays();
        CheckReadingEnd(state.finished, true);
    }
    if (state.finished) {
        OnlineSavingCheck();
        Reset();
        return;
    }
    if (binding.hub && binding.hub->LevelTrigger()) trigState.Reset();
    if (overlapCount > 0) {
        std::copy(blockI.begin() + (n - overlapCount), blockI.end(), blockI.begin());
        std::copy(blockQ.begin() + (n - overlapCount), blockQ.end(), blockQ.begin());
        blockFill = overlapCount;
    } else {
        blockFill = 0;
    }
}

void DataProcessorSpecZoom::StoreResult() {
    if (results.empty() || !specBuffer) return;
    results[0] = {LevelOfValues(specBuffer->GetData(), lines, 0.0).first, 0.0};
}


// Makers of the spectrum kinds (listed in processor_types.def).
std::unique_ptr<DataProcessor> make_spectrum_processor(const k2210::DataCellTypeParam& definition) {
    if (definition.IsFullSpectrum()) return std::make_unique<DataProcessorFullSpec>();
    if (definition.IsZoom()) return std::make_unique<DataProcessorSpecZoom>();
    return std::make_unique<DataProcessorSpec>();
}

std::unique_ptr<DataProcessor> make_plain_spectrum_processor(const k2210::DataCellTypeParam&) {
    return std::make_unique<DataProcessorSpec>();
}
