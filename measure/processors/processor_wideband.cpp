#include "measure/processors/processor_wideband.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/settings/instrument_globals.h"

namespace {

constexpr double kSqrt2 = 1.4142135623730951;

int clamp_revolutions(int r) { return std::clamp(r, 1, 16); }

int capped_sample_count(double rate, int revolutions) {
    const long long n = static_cast<long long>(revolutions) * static_cast<long long>(rate * 2.0);
    return static_cast<int>(std::clamp<long long>(n, 1, 819200));
}

}  // namespace

double window_value(const BlockStats& stats, int valueKind, double s) {
    switch (valueKind) {
        case k2210::DetectRMS: return stats.Rms() * s;
        case k2210::DetectTrue0P: return stats.Peak() * s;
        case k2210::DetectTruePP: return stats.PeakToPeak() * s;
        case k2210::DetectCrest: return stats.Crest();
        case k2210::DetectKurtosis: return stats.Kurtosis();
        case k2210::DetectAvg: return stats.MeanAbs() * s;
        case k2210::DetectScaled0P: return stats.Rms() * kSqrt2 * s;
        case k2210::DetectScaledPP: return stats.Rms() * 2.0 * kSqrt2 * s;
        default: return 0.0;
    }
}

double coupled_value(double value, double scaledMean, int coupling) {
    if (coupling == 2) return scaledMean;
    if (coupling == 1) {
        const double d = value * value - scaledMean * scaledMean;
        return d < 0.0 ? std::nan("") : std::sqrt(d);
    }
    return value;
}

unsigned window_moments(int valueKind, int coupling) {
    unsigned m = 0;
    switch (valueKind) {
        case k2210::DetectRMS:
        case k2210::DetectScaled0P:
        case k2210::DetectScaledPP: m = BlockStats::kSumSquares; break;
        case k2210::DetectTrue0P:
        case k2210::DetectTruePP: m = BlockStats::kMinMax; break;
        case k2210::DetectCrest: m = BlockStats::kMinMax | BlockStats::kSumSquares; break;
        case k2210::DetectKurtosis: m = BlockStats::kSumSquares | BlockStats::kSumFourth; break;
        case k2210::DetectAvg: m = BlockStats::kSumAbs; break;
        default: break;
    }
    if (coupling != 0) m |= BlockStats::kSum;
    return m;
}

// --- Wideband

bool DataProcessorWideband::SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) {
    return BindBuffer(b, staticBuffer, status, errors);
}

bool DataProcessorWideband::Prepare(Texts*) {
    FreeBuffers();
    window = nullptr;
    if (!binding.hub || !buffer || channels.acChannels.empty()) return false;
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    bool vorn = false;
    ChannelRequest r = ac_request(def, *binding.hub, channels.acChannels[0], channels.acRelation[0], &vorn);
    if (vorn) header.bytes[k2210::RecordHeader::kSingleChannel] = 1;
    if (!binding.hub->GetWindow(&r, nullptr, &window) || !window) return false;
    valueKind = def.GetDetect() ? *def.GetDetect() : 0;
    const std::uint32_t* samples = def.GetSamples();
    const int units = samples ? static_cast<int>(*samples) : 0;
    stats.Init(r.fsc, def.GetFs(), units > 0 ? &units : nullptr);
    averager = SignalAnalysis::make_avg_stat(def.GetNumAvg(), def.GetStatAvg(), def.GetDetect(),
                                             binding.settings && binding.settings->floatingAvg);
    trigState.Init((binding.hub->FreeRun() || cell_.isCondition) ? 1 : 0, binding.hub->PreTriggerPercent(), stats.Capacity());
    history.Init(percent_of_length(binding.hub->PreTriggerPercent(), stats.Capacity()));
    coupling = def.GetCouplingMode();
    SetupChannelClass(alarmLevels);
    state.finished = true;
    return true;
}

void DataProcessorWideband::Reset() {
    trigState.Reset();
    history.Restart();
    stats.Reset();
    if (averager && averager->wanted > 1) {
        averager->count = 0;
        averager->Reset();
    }
}

void DataProcessorWideband::ProcessBlock() {
    if (window && window->HasSample()) ProcessSample(window->Sample(), tick_flags(*window));
}

void DataProcessorWideband::ProcessSpan() { WalkSpan(window); }

int DataProcessorWideband::Work(const SampleRun& run) {
    // Samples that change nothing: the rest of the step is skipped.
    if (state.fault || state.stored) return 0;
    if (state.finished && !history.Enabled()) return 0;
    if (!state.finished && trigState.Value() && stats.Count() < stats.Capacity()) {
        // A running window takes the samples as they come, summing only
        // what its value needs.
        const int take = std::min(run.Count(), stats.Capacity() - stats.Count());
        stats.AddBlock(run.Samples(), take, run.span.stride, window_moments(valueKind, coupling));
        if (stats.Count() >= stats.Capacity()) {
            run.Seek(take - 1);
            Evaluate();
        }
        return take;
    }
    run.Seek();
    ProcessSample(run.Sample(), tick_flags(run.span, run.at));
    return 1;
}

void DataProcessorWideband::ProcessSample(double x, const TickFlags& f) {
    if (state.fault || state.stored) return;
    if (state.finished) {
        if (history.Enabled()) history.Push(x, 0);
        return;
    }
    if (trigState.Value()) {
        stats.Add(x);
    } else {
        const bool ready = !history.Enabled() || history.Full();
        if (ready && trigState.Update(&f.t)) {
            if (history.Enabled()) {
                stats.Reset();
                history.ForEach([this](double v, std::uint8_t) { stats.Add(v); });
                history.Restart();
            }
            stats.Add(x);
        } else if (history.Enabled()) {
            history.Push(x, 0);
        }
    }
    if (stats.Count() >= stats.Capacity()) Evaluate();
}

void DataProcessorWideband::Evaluate() {
    ApplyChannelStatusBits();
    const double scale = channels.acScale.empty() ? 1.0 : channels.acScale[0];
    double v = coupled_value(window_value(stats, valueKind, std::fabs(scale)), stats.Mean() * scale, coupling);
    const double raw = v;
    const bool done = SignalAnalysis::avg_stat_step(*averager, v);
    header.SetAverages(averager->count);
    state.finished = done;
    ClassifyValue(alarmLevels, v);
    {
        std::lock_guard g(buffer->GetLock());
        staticBuffer->SetValue(0, v);
        CheckReadingEnd(state.finished, true);
        staticBuffer->UpdateRange(raw);
        if (state.finished) WriteResultText();
    }
    if (state.finished) {
        OnlineSavingCheck();
        Reset();
        return;
    }
    if (binding.hub && binding.hub->LevelTrigger()) trigState.Reset();
    stats.Reset();
}

void DataProcessorWideband::StoreResult() {
    if (!results.empty() && staticBuffer) results[0] = {staticBuffer->GetValue(0), 0.0};
}

// --- Wideband, speed controlled

bool DataProcessorWidebandSpeedControled::SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors,
                                                        Texts&) {
    return BindBuffer(b, staticBuffer, status, errors);
}

bool DataProcessorWidebandSpeedControled::Prepare(Texts*) {
    window = nullptr;
    if (!binding.hub || !buffer || channels.acChannels.empty()) return false;
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    ChannelRequest r;
    r.channel = channels.acChannels[0];
    r.fsc = def.GetFs();
    r.f1 = static_cast<float>(def.GetRangeStart());
    r.f2 = def.GetRangeEnd();
    r.hpKind = channels.acRelation[0] > 0 && channels.acRelation[0] <= 2 ? channels.acRelation[0] : 0;
    if (!binding.hub->GetWindow(&r, nullptr, &window) || !window) return false;
    const std::uint32_t* revs = def.GetSamples();
    revolutionsWanted = clamp_revolutions(revs ? static_cast<int>(*revs) : 1);
    const int units = capped_sample_count(def.GetFs(), revolutionsWanted);
    stats.Init(r.fsc, def.GetFs(), &units);
    valueKind = def.GetDetect() ? *def.GetDetect() : 0;
    averager = SignalAnalysis::make_avg_stat(def.GetNumAvg(), def.GetStatAvg(), def.GetDetect(),
                                             binding.settings && binding.settings->floatingAvg);
    trigState.Init((binding.hub->FreeRun() || cell_.isCondition) ? 1 : 0, 0, 0);
    const double minSpeed = MinTachoSpeed();
    maxWait = minSpeed > 0.0 ? static_cast<int>(r.fsc / minSpeed) : r.fsc;
    revolutionsCounted = 0;
    waitCount = 0;
    SetupChannelClass(alarmLevels);
    state.finished = true;
    return true;
}

void DataProcessorWidebandSpeedControled::Reset() {
    state.stored = true;
    trigState.Reset();
    stats.Reset();
    revolutionsCounted = 0;
    if (averager && averager->wanted > 1) {
        averager->count = 0;
        averager->Reset();
    }
}

void DataProcessorWidebandSpeedControled::ProcessBlock() {
    if (state.fault || state.stored || !window || !window->HasSample() || state.finished) return;
    const double x = window->Sample();
    const TickFlags f = tick_flags(*window);
    if (trigState.Value()) {
        if (stats.Count() > 0) {
            stats.Add(x);
            if (f.c == 1 && ++revolutionsCounted == revolutionsWanted) {
                Evaluate();
                return;
            }
        } else if (f.c == 1) {
            revolutionsCounted = 0;
            waitCount = 0;
            stats.Add(x);
        } else if (++waitCount > maxWait) {
            waitCount = 0;
            AddStatusAndStore(buffer, k2210::status_bits::kLowSpeed);
            return;
        }
    } else if (trigState.Update(&f.t)) {
        revolutionsCounted = 0;
        waitCount = 0;
        if (f.c == 1) stats.Add(x);
    }
    if (stats.Count() >= stats.Capacity()) {
        stats.Reset();
        AddStatusAndStore(buffer, trigState.Initial() ? k2210::status_bits::kLowSpeed : k2210::status_bits::kRestarted);
    }
}

void DataProcessorWidebandSpeedControled::Evaluate() {
    ApplyChannelStatusBits();
    const double scale = channels.acScale.empty() ? 1.0 : channels.acScale[0];
    double v = window_value(stats, valueKind, std::fabs(scale));
    std::lock_guard g(buffer->GetLock());
    staticBuffer->SetValue(0, v);
    const double raw = v;
    const bool done = SignalAnalysis::avg_stat_step(*averager, v);
    staticBuffer->SetValue(0, v);
    header.SetAverages(averager->count);
    state.finished = done;
    ClassifyValue(alarmLevels, v);
    CheckReadingEnd(done, true);
    staticBuffer->UpdateRange(raw);
    if (state.finished) {
        WriteResultText();
        OnlineSavingCheck();
        Reset();
        return;
    }
    if (binding.hub && binding.hub->LevelTrigger()) trigState.Reset();
    stats.Reset();
    revolutionsCounted = 0;
}

void DataProcessorWidebandSpeedControled::StoreResult() {
    if (!results.empty() && staticBuffer) results[0] = {staticBuffer->GetValue(0), 0.0};
}

// --- DC

bool DataProcessorDc::SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) {
    return BindBuffer(b, staticBuffer, status, errors);
}

bool DataProcessorDc::Prepare(Texts*) {
    state.stored = false;
    state.finished = true;
    if (!buffer || !binding.hub || channels.dcChannels.empty()) return false;
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    const std::int32_t kind = 1;
    averager = SignalAnalysis::make_avg_stat(def.GetNumAvg(), def.GetStatAvg(), &kind, binding.settings && binding.settings->floatingAvg);
    trigState.Init((binding.hub->FreeRun() || cell_.isCondition) ? 1 : 0, 0, 0);
    return binding.hub->GetDcValue(channels.dcChannels[0], &dcValue, &dcSource);
}

void DataProcessorDc::Reset() {
    trigState.Reset();
    if (averager && averager->wanted > 1) {
        averager->count = 0;
        averager->Reset();
    }
}

void DataProcessorDc::ProcessBlock() {
    if (state.fault || state.finished || state.stored || !dcValue || !dcSource) return;
    if (dcSource->trigger) trigState.value = 1;
    if (!trigState.Value()) return;
    state.stored = true;
    ApplyChannelStatusBits();
    const double x = *dcValue * channels.dcScale[0] + channels.dcOffset[0];
    double v = x;
    state.finished = SignalAnalysis::avg_stat_step(*averager, v);
    header.SetAverages(averager->count);
    {
        std::lock_guard g(buffer->GetLock());
        staticBuffer->SetValue(0, v);
        CheckReadingEnd(state.finished, true);
        staticBuffer->UpdateRange(x);
        if (state.finished) WriteResultText();
    }
    if (state.finished) {
        OnlineSavingCheck();
        Reset();
    } else if (binding.hub->LevelTrigger()) {
        trigState.Reset();
    }
}

void DataProcessorDc::StoreResult() {
    if (!results.empty() && staticBuffer) results[0] = {staticBuffer->GetValue(0), 0.0};
}

// Makers of the overall-value and DC kinds (listed in processor_types.def).
std::unique_ptr<DataProcessor> make_wideband_processor(const k2210::DataCellTypeParam& definition) {
    if (definition.IsSpeedControlled()) return std::make_unique<DataProcessorWidebandSpeedControled>();
    return std::make_unique<DataProcessorWideband>();
}

std::unique_ptr<DataProcessor> make_plain_wideband_processor(const k2210::DataCellTypeParam&) {
    return std::make_unique<DataProcessorWideband>();
}

std::unique_ptr<DataProcessor> make_dc_processor(const k2210::DataCellTypeParam&) {
    return std::make_unique<DataProcessorDc>();
}
