#include "measure/processors/processor_fresp.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

#include "core/defs/data_type.h"
#include "core/num/spectrum_lines.h"
#include "core/params/component_params.h"
#include "measure/instrument/analysis_settings.h"
#include "platform/settings/instrument_globals.h"

namespace {

constexpr double kHalfSqrt2 = 0.7071067811865475;

const k2210::SpecWindowParam* first_window(const k2210::DataCellTypeParam& d) { return d.GetTrigger(); }
const k2210::SpecWindowParam* second_window(const k2210::DataCellTypeParam& d) { return d.GetSecondTrigger(); }

// The request of channel `channel` with its integration order.
ChannelRequest pair_request(int channel, int order, std::int32_t fsc, float f1, float f2) {
    ChannelRequest r;
    r.channel = channel;
    r.fsc = fsc;
    r.f1 = f1;
    r.f2 = f2;
    r.hpKind = order > 0 && order <= 2 ? order : 0;
    return r;
}

bool valid_angle(double a) { return std::isfinite(a) && std::fabs(a) < FLT_MAX; }

}  // namespace

// --- pair blocks

bool DataProcessorPairBlocks::PreparePairs(const ChannelRequest& first, const ChannelRequest& second, int length,
                                          int overlapPercent) {
    window = nullptr;
    if (!binding.hub || length < 2) return false;
    if (!binding.hub->GetWindow(&first, &second, &window) || !window || !window->ReferenceOutput()) return false;
    n = length;
    blockA.assign(static_cast<std::size_t>(n), 0.0);
    blockB.assign(static_cast<std::size_t>(n), 0.0);
    fill = 0;
    overlapCount = n * overlapPercent / 100;
    if (overlapCount >= n) overlapCount = n - 1;
    if (overlapCount < 0) overlapCount = 0;
    const int p = binding.hub->PreTriggerPercent();
    if (p > 0) triggerPosition = std::min(p * n / 100, n - 1);
    else if (p < 0) triggerPosition = -std::min(-p * n / 100, n - 1);
    else triggerPosition = 0;
    header.Set<std::int32_t>(k2210::RecordHeader::kPretrigger, triggerPosition);
    trigState.Init((binding.hub->FreeRun() || cell_.isCondition) ? 1 : 0, p, n);
    const int pre = p > 0 ? std::min(p * n / 100, n - 1) : 0;
    pretriggerA.Init(pre);
    pretriggerB.Init(pre);
    pretriggerReady = !pretriggerA.Enabled();
    return true;
}

void DataProcessorPairBlocks::RestartPairs() {
    fill = 0;
    trigState.Reset();
    pretriggerA.Restart();
    pretriggerB.Restart();
    pretriggerReady = !pretriggerA.Enabled();
}

void DataProcessorPairBlocks::PushPair(double x, double y) {
    if (fill >= n) return;
    blockA[static_cast<std::size_t>(fill)] = x;
    blockB[static_cast<std::size_t>(fill)] = y;
    ++fill;
}

void DataProcessorPairBlocks::ProcessBlock() {
    if (!window || !window->HasSample()) return;
    const double* ref = window->ReferenceOutput();
    ProcessPair(window->Sample(), ref ? ref[window->cursor->offset] : 0.0, tick_flags(*window));
}

void DataProcessorPairBlocks::ProcessSpan() { WalkSpan(window); }

int DataProcessorPairBlocks::Work(const SampleRun& run) {
    if (!run.reference) return 0;
    if (state.fault || n <= 0) return 0;
    if (state.finished && !pretriggerA.Enabled()) return 0;  // nothing to keep
    if (!state.finished && trigState.Value() && fill < n) {
        // A running block takes the pairs as they come.
        const int take = std::min(run.Count(), n - fill);
        for (int k = 0; k < take; ++k) {
            blockA[static_cast<std::size_t>(fill + k)] = run.Sample(k);
            blockB[static_cast<std::size_t>(fill + k)] = run.Reference(k);
        }
        fill += take;
        if (fill >= n) {
            run.Seek(take - 1);
            ComputeBlock();
        }
        return take;
    }
    run.Seek();
    ProcessPair(run.Sample(), run.Reference(), tick_flags(run.span, run.at));
    return 1;
}

void DataProcessorPairBlocks::ProcessPair(double x, double y, const TickFlags& f) {
    if (state.fault || n <= 0) return;
    auto keep = [&] {
        if (!pretriggerA.Enabled()) return;
        pretriggerA.Push(x, 0);
        pretriggerB.Push(y, 0);
        pretriggerReady = pretriggerReady || pretriggerA.Full();
    };
    if (state.finished) {
        keep();
        return;
    }
    std::uint8_t t = f.t;
    if (trigState.Value()) {
        PushPair(x, y);
    } else if (pretriggerReady && trigState.Update(&t)) {
        fill = 0;
        std::vector<double> as, bs;
        pretriggerA.ForEach([&as](double v, std::uint8_t) { as.push_back(v); });
        pretriggerB.ForEach([&bs](double v, std::uint8_t) { bs.push_back(v); });
        for (std::size_t i = 0; i < as.size() && i < bs.size(); ++i) PushPair(as[i], bs[i]);
        pretriggerA.Restart();
        pretriggerB.Restart();
        pretriggerReady = false;
        PushPair(x, y);
    } else {
        keep();
    }
    if (fill >= n) ComputeBlock();
}

void DataProcessorPairBlocks::ContinueAfterBlock() {
    if (state.finished) {
        Reset();
        return;
    }
    if (binding.hub && binding.hub->LevelTrigger()) trigState.Reset();
    if (overlapCount > 0) {
        std::copy(blockA.begin() + (n - overlapCount), blockA.end(), blockA.begin());
        std::copy(blockB.begin() + (n - overlapCount), blockB.end(), blockB.begin());
        fill = overlapCount;
    } else {
        fill = 0;
    }
}

// --- full spectrum

bool DataProcessorFullSpec::SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) {
    return BindBuffer(b, specBuffer, status, errors);
}

void DataProcessorFullSpec::FreeBuffers() {
    pretriggerA.Free();
    pretriggerB.Free();
    for (auto* x : {&blockA, &blockB, &xs, &ys, &u, &v, &outRe, &outIm, &amplitude, &phase}) x->clear();
    fill = 0;
}

void DataProcessorFullSpec::UpdateAngles() {
    const double a0 = buffer->GetSensor(0).GetAngle();
    const double a1 = buffer->GetSensor(1).GetAngle();
    if (a0 == angle0 && a1 == angle1) return;
    d = 0.0;
    if (!valid_angle(a0) || !valid_angle(a1)) return;
    angle0 = a0;
    angle1 = a1;
    const double r0 = a0 * M_PI / 180.0, r1 = a1 * M_PI / 180.0;
    sin0 = std::sin(r0);
    sin1 = std::sin(r1);
    cos0 = std::cos(r0);
    cos1 = std::cos(r1);
    d = std::sin(r0 - r1);
}

bool DataProcessorFullSpec::Prepare(Texts*) {
    FreeBuffers();
    if (!binding.hub || !buffer || channels.acChannels.size() < 2) return false;
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    const std::uint32_t* lineField = def.GetLines();
    const int lineCount = lineField ? static_cast<int>(std::min<std::uint32_t>(*lineField, 3276800)) : 0;
    const int blockLength = k2210::lines_to_samples(lineCount);
    lines = valueCount;
    if (blockLength < 4 || lines < 3) return false;
    h = lines / 2;
    c = std::min(blockLength / 2 - 1, h);
    if (h + c >= lines + 1 || c < 1) return false;
    dt = def.GetFs() > 0 ? 1.0 / def.GetFs() : 1.0;

    const k2210::SpecWindowParam* w1 = def.GetTrigger();
    const k2210::SpecWindowParam* w2 = def.GetSecondTrigger();
    windowRecord = w1 ? *w1 : k2210::SpecWindowParam{};
    windowRecord2 = w2 ? *w2 : windowRecord;
    const float f1 = static_cast<float>(def.GetRangeStart());
    const float f2 = def.GetRangeEnd();
    const ChannelRequest r1 = pair_request(channels.acChannels[0], channels.acRelation.size() > 0 ? channels.acRelation[0] : 0, def.GetFs(), f1, f2);
    const ChannelRequest r2 = pair_request(channels.acChannels[1], channels.acRelation.size() > 1 ? channels.acRelation[1] : 0, def.GetFs(), f1, f2);
    duration = def.GetWrapperDurationFt();
    reading.duration = static_cast<std::int64_t>(duration);
    // Time-synchronous averaging keeps the blocks aligned: no overlap.
    const std::int32_t* ex = def.GetAvgTypeEx();
    const int avgKind = ex ? *ex : 0;
    const bool timeSynchro = avgKind == 3 && duration == 0;
    if (!PreparePairs(r1, r2, blockLength, timeSynchro ? 0 : GetEffectiveOverlap())) return false;
    ConfigureWindow(windowTable, windowRecord, n, 1.0 / dt);
    ConfigureWindow(windowTable2, windowRecord2, n, 1.0 / dt);

    angle0 = angle1 = 1e300;
    UpdateAngles();

    transform.Resize(n);
    const std::uint32_t* avg = def.GetNumAvg();
    averages = (duration > 0 || !avg || *avg == 0) ? 1 : static_cast<int>(*avg);
    const bool timeBound = duration > 0;
    if (timeSynchro) {
        timeAveragerA = std::make_unique<SignalAnalysis::AvgSpecLinear>();
        timeAveragerB = std::make_unique<SignalAnalysis::AvgSpecLinear>();
        timeAveragerA->Init(static_cast<unsigned>(averages), n);
        timeAveragerB->Init(static_cast<unsigned>(averages), n);
        specAverager = std::make_unique<SignalAnalysis::AvgSpecLinear>();
        specAverager->Init(1, lines);
    } else {
        timeAveragerA.reset();
        timeAveragerB.reset();
        const int kind = avgKind == 0 || avgKind == 3 ? 0 : avgKind == 1 ? 1 : avgKind == 2 ? 2 : 3;
        specAverager = timeBound ? std::make_unique<SignalAnalysis::AvgSpecMinMaxAvg>() : SignalAnalysis::MakeAvgSpec(kind);
        specAverager->alwaysAccumulate = timeBound;
        specAverager->Init(static_cast<unsigned>(averages), lines);
    }
    for (PhaseAverager* p : {&phasePositive, &phaseNegative}) {
        p->restartAfterN = true;
        p->alwaysAccumulate = timeBound;
        p->Init(static_cast<unsigned>(averages), lines / 2);
    }
    for (auto* x : {&xs, &ys, &u, &v, &outRe, &outIm}) x->assign(static_cast<std::size_t>(n), 0.0);
    amplitude.assign(static_cast<std::size_t>(lines), 0.0);
    phase.assign(static_cast<std::size_t>(lines), 0.0);
    {
        std::lock_guard g(buffer->GetLock());
        buffer->GetView().Setup(lines, def.GetAbscissaStep(), def.GetAbscissaOffset());
    }
    state.finished = true;
    return true;
}

void DataProcessorFullSpec::Reset() {
    RestartPairs();
    if (timeAveragerA) timeAveragerA->Reset();
    if (timeAveragerB) timeAveragerB->Reset();
    if (specAverager) specAverager->Reset();
    phasePositive.Reset();
    phaseNegative.Reset();
}

void DataProcessorFullSpec::ComputeBlock() {
    ConfigureWindow(windowTable, &first_window, windowRecord, n, 1.0 / dt);
    ConfigureWindow(windowTable2, &second_window, windowRecord2, n, 1.0 / dt);
    ApplyChannelStatusBits();
    UpdateAngles();
    const double s0 = channels.acScale.size() > 0 ? channels.acScale[0] : 1.0;
    const double s1 = channels.acScale.size() > 1 ? channels.acScale[1] : 1.0;
    for (int i = 0; i < n; ++i) {
        const double x = blockA[static_cast<std::size_t>(i)], y = blockB[static_cast<std::size_t>(i)];
        xs[static_cast<std::size_t>(i)] = k2210::markers::is_no_value(x) ? x : x * s0;
        ys[static_cast<std::size_t>(i)] = k2210::markers::is_no_value(y) ? y : y * s1;
    }
    if (timeAveragerA) {
        timeAveragerA->Add(xs.data(), n);
        timeAveragerB->Add(ys.data(), n);
    }
    // A block with a sample that cannot be decomposed is not transformed:
    // its lines are no values (a transform would spread inf/NaN over all).
    bool valid = DecompositionValid();
    for (int i = 0; valid && i < n; ++i) {
        const double x = xs[static_cast<std::size_t>(i)], y = ys[static_cast<std::size_t>(i)];
        if (!k2210::markers::is_valid_value(x) || !k2210::markers::is_valid_value(y) || !std::isfinite(x) ||
            !std::isfinite(y))
            valid = false;
        u[static_cast<std::size_t>(i)] = (y * cos0 - x * cos1) / d;
        v[static_cast<std::size_t>(i)] = (x * sin1 - y * sin0) / d;
    }

    bool done = false;
    if (valid) {
        windowTable.ApplyInPlace(u.data(), n);
        windowTable2.ApplyInPlace(v.data(), n);
        transform.Forward(u.data(), v.data(), outRe.data(), outIm.data(), n, spectrum_phase_sign());
        std::fill(amplitude.begin(), amplitude.end(), 0.0);
        for (int j = 1; j <= c; ++j)
            amplitude[static_cast<std::size_t>(h + j)] = outRe[static_cast<std::size_t>(j)] * outRe[static_cast<std::size_t>(j)] +
                                                         outIm[static_cast<std::size_t>(j)] * outIm[static_cast<std::size_t>(j)];
        for (int j = 0; j < c; ++j) {
            const std::size_t b = static_cast<std::size_t>(n - c + j);
            amplitude[static_cast<std::size_t>(j)] = outRe[b] * outRe[b] + outIm[b] * outIm[b];
        }
        if (channels.sensorDirection) std::reverse(amplitude.begin(), amplitude.end());
        specAverager->Add(amplitude.data(), lines);
        for (double& a : amplitude) a = std::sqrt(std::max(0.0, a)) * kHalfSqrt2;
        std::fill(phase.begin(), phase.end(), 0.0);
        phasePositive.Add(outRe.data() + 1, outIm.data() + 1, phase.data() + h + 1, c);
        phaseNegative.Add(outRe.data() + (n - c), outIm.data() + (n - c), phase.data(), c);
        if (channels.sensorDirection) std::reverse(phase.begin(), phase.end());
        const unsigned count = timeAveragerA ? timeAveragerA->count : specAverager->count;
        header.SetAverages(static_cast<std::int32_t>(count));
        done = duration == 0 && static_cast<int>(count) >= averages;
    } else {
        // The average starts over and the reading ends with no-value lines.
        if (timeAveragerA) timeAveragerA->Reset();
        if (timeAveragerB) timeAveragerB->Reset();
        specAverager->Reset();
        phasePositive.Reset();
        phaseNegative.Reset();
        std::fill(amplitude.begin(), amplitude.end(), DBL_MAX);
        std::fill(phase.begin(), phase.end(), DBL_MAX);
        header.SetAverages(0);
        done = duration == 0;
    }
    state.finished = done;
    UpdateReadingTime();
    if (!valid && duration > 0) state.finished = true;

    {
        std::lock_guard g(buffer->GetLock());
        std::fill(specBuffer->GetResults(), specBuffer->GetResults() + 7, 0.0);
        if (double* t = specBuffer->GetSampleBlock()) std::fill(t, t + specBuffer->GetSampleBlockLength(), 0.0);
        std::copy(amplitude.begin(), amplitude.end(), specBuffer->GetData());
        std::copy(phase.begin(), phase.end(), specBuffer->GetPhase());
        for (auto [src, dst] : {std::pair{&specAverager->minimum, &specBuffer->GetMinArray()},
                                std::pair{&specAverager->maximum, &specBuffer->GetMaxArray()}}) {
            if (src->size() != static_cast<std::size_t>(lines)) continue;
            if (!valid) {
                dst->assign(static_cast<std::size_t>(lines), DBL_MAX);
                continue;
            }
            *dst = *src;
            for (double& x : *dst) x = std::sqrt(std::max(0.0, x)) * kHalfSqrt2;
        }
        specBuffer->CollectArrays();
        CheckReadingEnd(state.finished, true);
    }
    if (state.finished) OnlineSavingCheck();
    ContinueAfterBlock();
}

void DataProcessorFullSpec::StoreResult() {
    if (results.empty() || !specBuffer) return;
    // A record of no-value lines has no level (not an infinity).
    if (lines > 0 && k2210::markers::is_no_value(specBuffer->GetData()[0])) {
        results[0] = {DBL_MAX, 0.0};
        return;
    }
    results[0] = {LevelOfValues(specBuffer->GetData(), lines, 0.0).first, 0.0};
}

// --- frequency response

bool DataProcessorFresp::SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) {
    return BindBuffer(b, frespBuffer, status, errors);
}

void DataProcessorFresp::FreeBuffers() {
    pretriggerA.Free();
    pretriggerB.Free();
    for (auto* x : {&blockA, &blockB, &scaledA, &scaledB, &re, &im, &coh, &mag, &ph}) x->clear();
    estimator.Free();
    fill = 0;
}

bool DataProcessorFresp::Prepare(Texts*) {
    FreeBuffers();
    if (!binding.hub || !buffer || channels.acChannels.size() < 2) return false;
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    const std::uint32_t* lineField = def.GetLines();
    const int lineCount = lineField ? static_cast<int>(std::min<std::uint32_t>(*lineField, 3276800)) : 0;
    const int blockLength = k2210::lines_to_samples(lineCount);
    lines = valueCount;
    if (blockLength < 2 || lines < 1 || lines > blockLength / 2 + 1) return false;
    const float fs = static_cast<float>(def.GetFs());
    const float f1 = static_cast<float>(def.GetRangeStart());
    const ChannelRequest r1 = pair_request(channels.acChannels[0], channels.acRelation.size() > 0 ? channels.acRelation[0] : 0, def.GetFs(), f1, fs);
    const ChannelRequest r2 = pair_request(channels.acChannels[1], channels.acRelation.size() > 1 ? channels.acRelation[1] : 0, def.GetFs(), f1, fs);
    if (!PreparePairs(r1, r2, blockLength, GetEffectiveOverlap())) return false;
    dt = def.GetFs() > 0 ? 1.0 / def.GetFs() : 1.0;
    const std::uint32_t* avg = def.GetNumAvg();
    averages = avg && *avg > 0 ? *avg : 1u;
    if (!estimator.Init(&averages, n, lines, def.GetTrigger(), def.GetSecondTrigger(), dt, triggerPosition))
        return false;
    for (auto* x : {&scaledA, &scaledB}) x->assign(static_cast<std::size_t>(n), 0.0);
    for (auto* x : {&re, &im, &coh, &mag, &ph}) x->assign(static_cast<std::size_t>(lines), 0.0);
    state.finished = true;
    return true;
}

void DataProcessorFresp::Reset() {
    RestartPairs();
    estimator.Restart();
}

void DataProcessorFresp::ComputeBlock() {
    ApplyChannelStatusBits();
    // The blocks in the channels' units: the response is a ratio of units.
    const double s0 = channels.acScale.size() > 0 ? channels.acScale[0] : 1.0;
    const double s1 = channels.acScale.size() > 1 ? channels.acScale[1] : 1.0;
    for (int i = 0; i < n; ++i) {
        scaledA[static_cast<std::size_t>(i)] = blockA[static_cast<std::size_t>(i)] * s0;
        scaledB[static_cast<std::size_t>(i)] = blockB[static_cast<std::size_t>(i)] * s1;
    }
    {
        std::lock_guard g(buffer->GetLock());
        estimator.RefreshWindows();
        estimator.Add(scaledA.data(), scaledB.data(), spectrum_phase_sign());
        const std::uint32_t* result = buffer->GetDefinition().GetFrespResult();
        unsigned count = 0;
        switch (result ? *result : 0u) {
            case k2210::FrespH2: count = estimator.OutputH2(re.data(), im.data(), coh.data(), mag.data(), ph.data()); break;
            case k2210::FrespH3: count = estimator.OutputHv(re.data(), im.data(), coh.data(), mag.data(), ph.data()); break;
            case k2210::FrespPhaseAssigned: count = estimator.OutputCrossPhase(re.data(), im.data(), coh.data(), mag.data(), ph.data()); break;
            default: count = estimator.OutputH1(re.data(), im.data(), coh.data(), mag.data(), ph.data()); break;
        }
        const double minimal = binding.settings ? binding.settings->minimalCoherence : 0.0;
        if (minimal > 0.0)
            for (int i = 0; i < lines; ++i)
                if (coh[static_cast<std::size_t>(i)] < minimal) mag[i] = ph[i] = re[i] = im[i] = 0.0;
        const std::size_t m = static_cast<std::size_t>(lines);
        std::copy(re.begin(), re.end(), frespBuffer->PrepareRe(m));
        std::copy(im.begin(), im.end(), frespBuffer->PrepareIm(m));
        std::copy(coh.begin(), coh.end(), frespBuffer->PrepareCoh(m));
        std::copy(mag.begin(), mag.end(), frespBuffer->PrepareAmplitude(m));
        std::copy(ph.begin(), ph.end(), frespBuffer->PreparePhase(m));
        std::copy(scaledA.begin(), scaledA.end(), frespBuffer->PrepareTimeIn(static_cast<std::size_t>(n)));
        std::copy(scaledB.begin(), scaledB.end(), frespBuffer->PrepareTimeOut(static_cast<std::size_t>(n)));
        estimator.AutoSpectrumA(frespBuffer->PrepareAutoIn(m));
        if (double* out = frespBuffer->PrepareAutoOut(m)) estimator.AutoSpectrumB(out);
        header.SetAverages(static_cast<std::int32_t>(count));
        state.finished = count >= averages;
        // Where the trigger fell in the time blocks: their time counts from there.
        buffer->SetMarker({trigState.Initial() == 0, triggerPosition});
        CheckReadingEnd(state.finished, true);
    }
    if (state.finished) OnlineSavingCheck();
    ContinueAfterBlock();
}

// Makers (listed in processor_types.def).
std::unique_ptr<DataProcessor> make_fresp_processor(const k2210::DataCellTypeParam&) {
    return std::make_unique<DataProcessorFresp>();
}
