#include "measure/processors/processor_orbit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

#include "core/defs/definition.h"
#include "platform/numeric/integer_positions.h"

ProbePairRequests probe_pair_requests(const k2210::DataCellTypeParam& def, const std::vector<std::uint8_t>& channels,
                                      const std::vector<std::int32_t>& orders) {
    ProbePairRequests p;
    ChannelRequest* rs[2] = {&p.first, &p.second};
    for (int i = 0; i < 2; ++i) {
        ChannelRequest& r = *rs[i];
        r.channel = i < static_cast<int>(channels.size()) ? channels[static_cast<std::size_t>(i)] : 0;
        r.fsc = def.GetFs();
        r.f1 = static_cast<float>(def.GetRangeStart());
        r.f2 = def.GetRangeEnd();
        const int order = i < static_cast<int>(orders.size()) ? orders[static_cast<std::size_t>(i)] : 0;
        r.hpKind = order > 0 && order <= 2 ? order : 0;
    }
    return p;
}

namespace {
double rms_of(const double* v, int n) {
    if (!v || n <= 0) return 0.0;
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += v[i] * v[i];
    return std::sqrt(s / n);
}
}  // namespace

// --- shared

bool DataProcessorOrbitBase::SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) {
    return BindBuffer(b, orbitBuffer, status, errors);
}

bool DataProcessorOrbitBase::PrepareWindow() {
    window = nullptr;
    if (!binding.hub || !buffer || channels.acChannels.size() < 2) return false;
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    ProbePairRequests r = probe_pair_requests(def, channels.acChannels, channels.acRelation);
    if (!binding.hub->GetWindow(&r.first, &r.second, &window) || !window) return false;
    requestRate = r.first.fsc;
    const double minSpeed = MinTachoSpeed();
    maxWait = minSpeed > 0.0 ? static_cast<int>(requestRate / minSpeed) : requestRate;
    waitCount = 0;
    // The buffer's sensors 0 and 1 are the probes A and B.
    angleA = buffer->GetSensor(0).GetAngle();
    angleB = buffer->GetSensor(1).GetAngle();
    return true;
}

double DataProcessorOrbitBase::SampleB(int offset) const {
    const double* ref = window ? window->ReferenceOutput() : nullptr;
    return ref ? ref[offset] : 0.0;
}

void DataProcessorOrbitBase::WriteRecord(const OrbitRecord& r, int n, bool scale) {
    n = std::min<int>(n, static_cast<int>(orbitBuffer->GetCapacity()));
    if (n <= 0) return;
    const double sa = scale && channels.acScale.size() > 0 ? channels.acScale[0] : 1.0;
    const double sb = scale && channels.acScale.size() > 1 ? channels.acScale[1] : 1.0;
    double* a = orbitBuffer->GetChannel1();
    double* b = orbitBuffer->GetChannel2();
    for (int i = 0; i < n; ++i) {
        a[i] = r.a[static_cast<std::size_t>(i)] * sa;
        b[i] = r.b[static_cast<std::size_t>(i)] * sb;
    }
    std::copy_n(r.flags.begin(), n, orbitBuffer->GetFlags());
    // Probes in line give no geometry: X and Y are no value, never a division by 0.
    if (!converter.Attach(a, b, n, angleA, angleB) || !converter.Convert(orbitBuffer->GetX(), orbitBuffer->GetY(), n)) {
        std::fill_n(orbitBuffer->GetX(), n, DBL_MAX);
        std::fill_n(orbitBuffer->GetY(), n, DBL_MAX);
    }
    converter.Free();
    // Refresh takes the range over the four arrays (it derives X and Y from
    // the same sensors by the same formula).
    orbitBuffer->Refresh();
}

void DataProcessorOrbitBase::StoreResult() {
    if (results.empty() || !orbitBuffer) return;
    const int n = std::clamp<int>(orbitBuffer->GetValueCount(), 0, static_cast<int>(orbitBuffer->GetCapacity()));
    results[0] = {rms_of(orbitBuffer->GetChannel1(), n), rms_of(orbitBuffer->GetChannel2(), n)};
}

// --- Orbit

void DataProcessorOrbit::FreeBuffers() {
    record.Free();
    history.Free();
    averagerA.Free();
    averagerB.Free();
    converter.Free();
}

bool DataProcessorOrbit::Prepare(Texts*) {
    FreeBuffers();
    if (!PrepareWindow()) return false;
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    const int n = std::max(0, valueCount);
    record.Init(n);
    const std::uint32_t* avg = def.GetNumAvg();
    averagesWanted_ = avg && *avg > 0 ? *avg : 1;
    averagerA.Init(n, averagesWanted_, 0, true);
    averagerB.Init(n, averagesWanted_, 0, true);
    const int percent = binding.hub->PreTriggerPercent();
    trigState.Init((binding.hub->FreeRun() || cell_.isCondition) ? 1 : 0, percent, n);
    history.Init(percent_of_length(percent, n));
    header.Set<std::int32_t>(k2210::RecordHeader::kPretrigger, signed_percent_of_length(percent, n));
    state.finished = true;
    Reset();
    return true;
}

void DataProcessorOrbit::Reset() {
    trigState.Reset();
    historyPos = 0;
    historyWrapped = false;
    historyFull = history.Length() == 0;
    record.fill = 0;
    recordComplete = record.Length() == 0;
    averagerA.Reset();
    averagerB.Reset();
}

void DataProcessorOrbit::ProcessBlock() {
    if (window && window->HasSample()) ProcessPair(window->Sample(), SampleB(window->cursor->offset), tick_flags(*window));
}

void DataProcessorOrbit::ProcessSpan() { WalkSpan(window); }

int DataProcessorOrbit::Work(const SampleRun& run) {
    if (state.fault) return 0;
    if (state.finished && history.Length() == 0) return 0;
    const SignalAnalysis::WindowSpan& span = run.span;
    if (!state.finished && trigState.Value() && record.fill < record.Length() &&
        (averagesWanted_ < 2 || !trigState.Initial() || record.fill > 0)) {
        // A running record takes the pairs by block.
        const int take = std::min(run.Count(), record.Length() - record.fill);
        for (int k = 0; k < take; ++k) {
            const int i = run.at + k;
            const std::size_t to = static_cast<std::size_t>(record.fill + k);
            record.a[to] = run.Sample(k);
            record.b[to] = run.Reference(k);
            record.flags[to] = (span.flags2 && i < span.flagCount) ? span.flags2[i] : 0;
        }
        record.fill += take;
        if (record.fill >= record.Length()) {
            run.Seek(take - 1);
            CompleteRecord();
        }
        return take;
    }
    run.Seek();
    ProcessPair(run.Sample(), run.Reference(), tick_flags(span, run.at));
    return 1;
}

void DataProcessorOrbit::ProcessPair(double a, double b, const TickFlags& f) {
    if (state.fault) return;
    auto keep = [&] {
        if (history.Length() == 0) return;
        const std::size_t k = static_cast<std::size_t>(historyPos);
        history.a[k] = a;
        history.b[k] = b;
        history.flags[k] = f.m;
        if (++historyPos >= history.Length()) {
            historyPos = 0;
            historyWrapped = true;
        }
        historyFull = historyWrapped;
    };
    if (state.finished) {
        keep();
        return;
    }
    if (trigState.Value()) {
        if (averagesWanted_ < 2 || !trigState.Initial() || record.fill > 0) {
            record.Push(a, b, f.m);
        } else if (f.c != 1) {
            if (++waitCount > maxWait) {
                waitCount = 0;
                AddStatusAndStore(buffer, k2210::status_bits::kLowSpeed);
            }
            return;
        } else {
            waitCount = 0;
            record.Push(a, b, f.m);
        }
    } else if (historyFull && trigState.Update(&f.t)) {
        record.fill = 0;
        const int held = historyWrapped ? history.Length() : historyPos;
        const int start = historyWrapped ? historyPos : 0;
        for (int i = 0; i < held; ++i) {
            const std::size_t k = static_cast<std::size_t>((start + i) % history.Length());
            record.Push(history.a[k], history.b[k], history.flags[k]);
        }
        historyPos = 0;
        historyWrapped = false;
        historyFull = history.Length() == 0;
        record.Push(a, b, f.m);
    } else {
        keep();
    }
    recordComplete = record.fill >= record.Length();
    if (recordComplete && record.Length() > 0) CompleteRecord();
}

void DataProcessorOrbit::CompleteRecord() {
    ApplyChannelStatusBits();
    // The averagers work on the scaled record, in place.
    const double sa = channels.acScale.size() > 0 ? channels.acScale[0] : 1.0, sb = channels.acScale.size() > 1 ? channels.acScale[1] : 1.0;
    for (double& v : record.a) v *= sa;
    for (double& v : record.b) v *= sb;
    averagerA.AddLinear(record.a.data());
    averagerB.AddLinear(record.b.data());
    header.SetAverages(static_cast<std::int32_t>(averagerA.Count()));
    {
        std::lock_guard g(buffer->GetLock());
        WriteRecord(record, record.Length(), false);
        state.finished = averagerA.GetMode() != VectorAverager::kExponential && averagerA.Count() >= averagesWanted_;
        CheckReadingEnd(state.finished, true);
    }
    if (state.finished) OnlineSavingCheck();
    if (state.finished) {
        Reset();
        return;
    }
    if (binding.hub && binding.hub->LevelTrigger()) trigState.Reset();
    record.fill = 0;
    recordComplete = record.Length() == 0;
}

// --- Orbit, speed controlled

void DataProcessorOrbitSpeedControled::FreeBuffers() {
    ring.Free();
    converter.Free();
}

bool DataProcessorOrbitSpeedControled::Prepare(Texts*) {
    FreeBuffers();
    if (!PrepareWindow()) return false;
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    ring.Init(std::max(0, valueCount));
    trigState.Init((binding.hub->FreeRun() || cell_.isCondition) ? 1 : 0, 0, 0);
    const std::uint32_t* revs = def.GetSamples();  // revolutions of a speed-controlled record
    revolutionsWanted = std::clamp(revs ? static_cast<int>(*revs) : 1, 1, 16);
    revolutionsCounted = 0;
    state.finished = true;
    Reset();
    return true;
}

void DataProcessorOrbitSpeedControled::Reset() {
    trigState.Reset();
    ring.fill = 0;
}

void DataProcessorOrbitSpeedControled::Start(double a, double b, std::uint8_t m) {
    revolutionsCounted = 0;
    waitCount = 0;
    ring.fill = 0;
    ring.Push(a, b, m);
}

void DataProcessorOrbitSpeedControled::ProcessBlock() {
    if (window && window->HasSample()) ProcessPair(window->Sample(), SampleB(window->cursor->offset), tick_flags(*window));
}

void DataProcessorOrbitSpeedControled::ProcessSpan() { WalkSpan(window); }

int DataProcessorOrbitSpeedControled::Work(const SampleRun& run) {
    if (state.fault || state.stored || state.finished) return 0;
    run.Seek();
    ProcessPair(run.Sample(), run.Reference(), tick_flags(run.span, run.at));
    return 1;
}

void DataProcessorOrbitSpeedControled::ProcessPair(double a, double b, const TickFlags& f) {
    if (state.fault || state.stored || state.finished) return;
    const int capacity = ring.Length();
    if (trigState.Value()) {
        if (ring.fill > 0) {
            if (ring.Push(a, b, f.m) && f.c == 1 && ++revolutionsCounted >= revolutionsWanted) {
                CompleteRecord();
                return;
            }
        } else if (f.c == 1) {
            Start(a, b, f.m);
        } else if (++waitCount > maxWait) {
            waitCount = 0;
            AddStatusAndStore(buffer, k2210::status_bits::kLowSpeed);
            return;
        }
    } else if (trigState.Update(&f.t) && f.c == 1) {
        Start(a, b, f.m);
    }
    if (capacity > 0 && ring.fill >= capacity) {
        // The revolutions did not fit: an over-long record.
        ring.fill = 0;
        header.SetValueCount(0);
        AddStatusAndStore(buffer, trigState.Initial() ? k2210::status_bits::kLowSpeed : k2210::status_bits::kRestarted);
    }
}

void DataProcessorOrbitSpeedControled::CompleteRecord() {
    revolutionsCounted = 0;
    ApplyChannelStatusBits();
    header.SetValueCount(ring.fill);
    header.SetAverages(1);
    state.stored = state.finished = true;
    {
        std::lock_guard g(buffer->GetLock());
        WriteRecord(ring, ring.fill, true);
        CheckReadingEnd(true, true);
    }
    OnlineSavingCheck();
    Reset();
}

// Maker of the orbit kinds (listed in processor_types.def).
std::unique_ptr<DataProcessor> make_orbit_processor(const k2210::DataCellTypeParam& definition) {
    if (definition.IsSpeedControlled()) return std::make_unique<DataProcessorOrbitSpeedControled>();
    return std::make_unique<DataProcessorOrbit>();
}
