#include "measure/processors/processor_smax.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

#include "core/defs/definition.h"
#include "measure/processors/processor_orbit.h"
#include "platform/numeric/integer_positions.h"
#include "platform/settings/instrument_globals.h"

namespace {
constexpr double kDegree = 0.017453292519943295;
constexpr int kMaxBlock = 819200;
}  // namespace

// --- common

void DataProcessorSmaxCommon::FreeBuffers() {
    block.Free();
    pretrigger.Free();
    xs.clear();
    ys.clear();
    X.clear();
    Y.clear();
    S.clear();
    converter.Free();
}

bool DataProcessorSmaxCommon::Prepare(Texts*) {
    FreeBuffers();
    window = nullptr;
    if (!binding.hub || !buffer || channels.acChannels.size() < 2) return false;
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    ProbePairRequests r = probe_pair_requests(def, channels.acChannels, channels.acRelation);
    if (!binding.hub->GetWindow(&r.first, &r.second, &window) || !window) return false;
    const int fs = r.first.fsc;
    speedControlled = def.IsSpeedControlled();
    const std::uint32_t* samples = def.GetSamples();
    if (speedControlled) {
        pulses = 0;
        waitCount = 0;
        const double minSpeed = MinTachoSpeed();
        waitLimit = minSpeed > 0.0 ? static_cast<int>(fs / minSpeed) : fs;
        revolutions = std::clamp(samples ? static_cast<int>(*samples) : 1, 1, 16);
        const long long want = static_cast<long long>(revolutions) * static_cast<long long>(2.0 * fs);
        n = static_cast<int>(std::min<long long>(want, kMaxBlock));
    } else {
        n = samples ? static_cast<int>(*samples) : std::max(0, valueCount);
    }
    n = std::max(n, 1);
    xs.assign(static_cast<std::size_t>(n), 0.0);
    ys.assign(xs.size(), 0.0);
    X.assign(xs.size(), 0.0);
    Y.assign(xs.size(), 0.0);
    S.assign(xs.size(), 0.0);
    block.Init(n);
    angleA = buffer->GetSensor(0).GetAngle();
    angleB = buffer->GetSensor(1).GetAngle();
    converter.SetAngles(angleA, angleB);
    const int percent = speedControlled ? 0 : binding.hub->PreTriggerPercent();
    trigState.Init((binding.hub->FreeRun() || cell_.isCondition) ? 1 : 0, percent, n);
    if (speedControlled) {
        pretrigger.Free();
        pretriggerReady = true;
    } else {
        pretrigger.Init(std::min(percent_of_length(percent, n), n - 1));
        pretriggerReady = pretrigger.Length() == 0;
    }
    InitAveraging();
    state.finished = true;
    return true;
}

void DataProcessorSmaxCommon::Reset() {
    trigState.Reset();
    block.Restart();
    pretrigger.Restart();
    pretriggerReady = pretrigger.Length() == 0;
    RestartAveraging();
}

void DataProcessorSmaxCommon::ProcessBlock() {
    if (!window || !window->HasSample()) return;
    const double* ref = window->ReferenceOutput();
    ProcessPair(window->Sample(), ref ? ref[window->cursor->offset] : 0.0, tick_flags(*window));
}

void DataProcessorSmaxCommon::ProcessSpan() { WalkSpan(window); }

int DataProcessorSmaxCommon::Work(const SampleRun& run) {
    if (state.fault || state.stored) return 0;
    if (state.finished && pretrigger.Length() == 0) return 0;
    run.Seek();
    ProcessPair(run.Sample(), run.Reference(), tick_flags(run.span, run.at));
    return 1;
}

void DataProcessorSmaxCommon::ProcessPair(double x, double y, const TickFlags& f) {
    if (state.fault || state.stored) return;
    const std::uint8_t p = f.c == 1 ? 1 : 0;
    auto keep = [&] {
        if (pretrigger.Length() == 0) return;
        pretrigger.Push(x, y, p);
        pretriggerReady = pretrigger.Full();
    };
    if (state.finished) {
        keep();
        return;
    }
    if (trigState.Value()) {
        if (!speedControlled) {
            block.Push(x, y, p);
        } else if (block.Count() > 0) {
            block.Push(x, y, p);
            if (p && ++pulses >= revolutions) {
                Compute(block.Count());
                return;
            }
        } else {
            ++waitCount;
            if (p) {
                pulses = 0;
                waitCount = 0;
                block.Push(x, y, p);
            } else if (waitCount > waitLimit) {
                waitCount = 0;
                AddStatusAndStore(buffer, k2210::status_bits::kLowSpeed);
                return;
            }
        }
    } else if (pretriggerReady && trigState.Update(&f.t)) {
        pulses = 0;
        waitCount = 0;
        block.Restart();
        pretrigger.ForEach([this](double a, double b, std::uint8_t q) {
            if (block.Count() < n && !block.Full()) block.Push(a, b, q);
        });
        pretrigger.Restart();
        pretriggerReady = pretrigger.Length() == 0;
        if (!speedControlled || p) block.Push(x, y, p);
    } else {
        keep();
    }
    if (block.Full()) {
        if (speedControlled) {
            // The revolutions did not fit into the block.
            block.Restart();
            AddStatusAndStore(buffer, trigState.Initial() ? k2210::status_bits::kLowSpeed : k2210::status_bits::kRestarted);
            RestartAveraging();
        } else {
            Compute(n);
        }
    }
}

void DataProcessorSmaxCommon::Compute(int m) {
    m = std::clamp(m, 0, n);
    ApplyChannelStatusBits();
    if (!converter.HasGeometry() || m == 0) {
        // Probes in line: no geometry and nothing to divide by.
        block.Restart();
        StoreNoValue();
        return;
    }
    const double sa = channels.acScale.size() > 0 ? channels.acScale[0] : 1.0, sb = channels.acScale.size() > 1 ? channels.acScale[1] : 1.0;
    for (int i = 0; i < m; ++i) {
        xs[static_cast<std::size_t>(i)] = block.X()[i] * sa;
        ys[static_cast<std::size_t>(i)] = block.Y()[i] * sb;
    }
    converter.Attach(xs.data(), ys.data(), m, angleA, angleB);
    converter.Convert(X.data(), Y.data(), m);
    converter.SetAngles(angleA, angleB);
    int k = 0;
    for (int i = 0; i < m; ++i) {
        S[static_cast<std::size_t>(i)] = X[static_cast<std::size_t>(i)] * X[static_cast<std::size_t>(i)] +
                                         Y[static_cast<std::size_t>(i)] * Y[static_cast<std::size_t>(i)];
        if (S[static_cast<std::size_t>(i)] > S[static_cast<std::size_t>(k)]) k = i;
    }
    StoreMaximum(k);
    if (state.finished) {
        Reset();
        return;
    }
    if (binding.hub && binding.hub->LevelTrigger()) trigState.Reset();
    block.Restart();
}

// --- complex

bool DataProcessorComplexSmax::SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) {
    return BindBuffer(b, smaxBuffer, status, errors);
}

void DataProcessorComplexSmax::InitAveraging() {
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    const std::uint32_t* avg = def.GetNumAvg();
    averagesWanted_ = avg && *avg > 0 ? *avg : 1;
    const std::int32_t* type = def.GetAveraging();
    const int mode = type ? *type : 0;
    averager.Init(1, averagesWanted_, binding.settings ? binding.settings->phaseStabilityCoef : 0.0, &mode, false);
}

void DataProcessorComplexSmax::StoreMaximum(int k) {
    const double x = X[static_cast<std::size_t>(k)], y = Y[static_cast<std::size_t>(k)];
    {
        std::lock_guard g(buffer->GetLock());
        double A = DBL_MAX, phi = DBL_MAX;
        averager.Add(0, x, y, &A, &phi);
        if (header.IsBit0() && phi < DBL_MAX) phi = -phi;
        smaxBuffer->SetAmplitudePhase(A, phi);
        header.SetAverages(static_cast<std::int32_t>(averager.Record()));
        state.finished = averager.Record() >= averagesWanted_;
        CheckReadingEnd(state.finished, true);
        smaxBuffer->UpdateMinMax(std::sqrt(x * x + y * y));
    }
    if (state.finished) OnlineSavingCheck();
    averager.NextRecord();
}

void DataProcessorComplexSmax::StoreNoValue() {
    {
        std::lock_guard g(buffer->GetLock());
        smaxBuffer->SetAmplitudePhase(DBL_MAX, DBL_MAX);
    }
    AddStatusAndStore(buffer, k2210::status_bits::kNoValidValue);
}

void DataProcessorComplexSmax::StoreResult() {
    if (results.empty() || !smaxBuffer) return;
    const double A = smaxBuffer->GetAmplitude(), phi = smaxBuffer->GetPhase();
    if (A >= DBL_MAX || phi >= DBL_MAX) {
        results[0] = {A, 0.0};
        return;
    }
    results[0] = {A * std::cos(phi * kDegree), A * std::sin(phi * kDegree)};
}

// --- real

bool DataProcessorRealSmax::SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) {
    return BindBuffer(b, staticBuffer, status, errors);
}

void DataProcessorRealSmax::InitAveraging() {
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    // The scalar Smax keeps its averaging mode as a statistic's.
    const std::int32_t* type = def.GetStatAvg();
    if (!type) type = def.GetAveraging();
    const int mode = type && *type >= 1 && *type <= 3 ? *type : 0;
    const std::uint32_t* avg = def.GetNumAvg();
    averager = SignalAnalysis::make_avg_stat(avg ? static_cast<int>(*avg) : 1, mode, 1, binding.settings && binding.settings->floatingAvg);
}

void DataProcessorRealSmax::RestartAveraging() {
    if (averager && averager->wanted > 1) {
        averager->count = 0;
        averager->Reset();
    }
}

void DataProcessorRealSmax::StoreMaximum(int k) {
    const double s0 = S[static_cast<std::size_t>(k)];
    double s = s0;
    state.finished = SignalAnalysis::avg_stat_step(*averager, s);
    const double smax = std::sqrt(std::max(0.0, s));
    header.SetAverages(averager->count);
    {
        std::lock_guard g(buffer->GetLock());
        staticBuffer->SetValue(0, smax);
        CheckReadingEnd(state.finished, true);
        staticBuffer->UpdateRange(std::sqrt(s0));
    }
    if (state.finished) OnlineSavingCheck();
}

void DataProcessorRealSmax::StoreNoValue() {
    {
        std::lock_guard g(buffer->GetLock());
        staticBuffer->SetValue(0, DBL_MAX);
    }
    AddStatusAndStore(buffer, k2210::status_bits::kNoValidValue);
}

void DataProcessorRealSmax::StoreResult() {
    if (!results.empty() && staticBuffer) results[0] = {staticBuffer->GetValue(0), 0.0};
}

// Makers of the Smax kinds (listed in processor_types.def).
std::unique_ptr<DataProcessor> make_real_smax_processor(const k2210::DataCellTypeParam&) {
    return std::make_unique<DataProcessorRealSmax>();
}

std::unique_ptr<DataProcessor> make_complex_smax_processor(const k2210::DataCellTypeParam&) {
    return std::make_unique<DataProcessorComplexSmax>();
}
