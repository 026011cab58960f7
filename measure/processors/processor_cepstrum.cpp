#include "measure/processors/processor_cepstrum.h"

#include <algorithm>
#include <mutex>

#include "core/defs/definition.h"
#include "core/num/freq_range.h"
#include "core/num/spectrum_lines.h"

bool DataProcessorCeps::SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) {
    return BindBuffer(b, cepsBuffer, status, errors);
}

void DataProcessorCeps::FreeBuffers() {
    engine.Reset();
    pretrigger.Free();
    block.clear();
    blockFill = 0;
}

bool DataProcessorCeps::Prepare(Texts*) {
    FreeBuffers();
    window = nullptr;
    if (!binding.hub || !buffer || channels.acChannels.empty()) return false;
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    const std::uint32_t* lineField = def.GetLines();
    engineLines = lineField ? static_cast<int>(std::min<std::uint32_t>(*lineField, 3276800)) : 0;
    n = k2210::lines_to_samples(engineLines);
    if (n <= 0) return false;
    L = std::min(n / 2, std::max(0, valueCount));
    const int p = binding.hub->PreTriggerPercent();
    const int triggerPosition = p > 0 ? std::min(p * n / 100, n - 1) : (p < 0 ? -std::min(-p * n / 100, n - 1) : 0);
    header.Set<std::int32_t>(k2210::RecordHeader::kPretrigger, triggerPosition);
    ChannelRequest r;
    r.channel = channels.acChannels[0];
    r.fsc = def.GetFs();
    r.f1 = static_cast<float>(def.GetRangeStart());
    r.f2 = def.GetRangeEnd();
    r.hpKind = channels.acRelation[0] > 0 && channels.acRelation[0] <= 2 ? channels.acRelation[0] : 0;
    if (!binding.hub->GetWindow(&r, nullptr, &window) || !window) return false;
    const std::uint32_t* avg = def.GetNumAvg();
    averages = avg && *avg > 0 ? static_cast<int>(*avg) : 1;
    const k2210::SpecWindowParam* record = def.GetTrigger();
    windowRecord = record ? *record : k2210::SpecWindowParam{};
    engineParams = CepstrumParams{};
    engineParams.lines = &engineLines;
    engineParams.window = &windowRecord;
    engineParams.dt = r.fsc > 0 ? 1.0 / r.fsc : 1.0;
    engineParams.startOffset = triggerPosition;
    engineParams.scale = channels.acScale.empty() ? 1.0 : channels.acScale[0];
    engineParams.averages = static_cast<unsigned>(averages);
    engine.Init(engineParams);
    if (engine.Length() != n) return false;
    block.assign(static_cast<std::size_t>(n), 0.0);
    blockFill = 0;
    averagesDone = 0;
    overlapCount = n * GetEffectiveOverlap() / 100;
    if (overlapCount >= n) overlapCount = n - 1;
    trigState.Init((binding.hub->FreeRun() || cell_.isCondition) ? 1 : 0, p, n);
    pretrigger.Init(p > 0 ? std::min(p * n / 100, n - 1) : 0);
    pretriggerReady = !pretrigger.Enabled();
    state.finished = true;
    return true;
}

void DataProcessorCeps::Reset() {
    blockFill = 0;
    trigState.Reset();
    pretrigger.Restart();
    pretriggerReady = !pretrigger.Enabled();
    averagesDone = 0;
    // The engine restarts its averaging by a new set-up in place.
    if (n > 0) engine.Init(engineParams);
}

void DataProcessorCeps::ProcessBlock() {
    if (window && window->HasSample()) ProcessSample(window->Sample(), tick_flags(*window));
}

void DataProcessorCeps::ProcessSpan() { WalkSpan(window); }

int DataProcessorCeps::Work(const SampleRun& run) {
    if (state.fault || state.stored || n <= 0) return 0;
    if (state.finished && !pretrigger.Enabled()) return 0;
    if (!state.finished && trigState.Value() && blockFill < n) {
        // A filling block takes the samples by run.
        const int take = std::min(run.Count(), n - blockFill);
        for (int k = 0; k < take; ++k) block[static_cast<std::size_t>(blockFill + k)] = run.Sample(k);
        blockFill += take;
        if (blockFill >= n) {
            run.Seek(take - 1);
            ComputeBlock();
        }
        return take;
    }
    run.Seek();
    ProcessSample(run.Sample(), tick_flags(run.span, run.at));
    return 1;
}

void DataProcessorCeps::ProcessSample(double x, const TickFlags& f) {
    if (state.fault || state.stored || n <= 0) return;
    if (state.finished) {
        if (pretrigger.Enabled()) {
            pretrigger.Push(x, 0);
            pretriggerReady = pretrigger.Full();
        }
        return;
    }
    if (trigState.Value()) {
        if (blockFill < n) block[static_cast<std::size_t>(blockFill++)] = x;
    } else if (pretriggerReady && trigState.Update(&f.t)) {
        blockFill = 0;
        pretrigger.ForEach([this](double v, std::uint8_t) {
            if (blockFill < n) block[static_cast<std::size_t>(blockFill++)] = v;
        });
        pretrigger.Restart();
        pretriggerReady = false;
        if (blockFill < n) block[static_cast<std::size_t>(blockFill++)] = x;
    } else if (pretrigger.Enabled()) {
        pretrigger.Push(x, 0);
        pretriggerReady = pretriggerReady || pretrigger.Full();
    }
    if (blockFill >= n) ComputeBlock();
}

void DataProcessorCeps::ComputeBlock() {
    ApplyChannelStatusBits();
    engine.Compute(block.data());
    ++averagesDone;
    state.finished = averagesDone >= averages;
    header.SetAverages(averagesDone);
    {
        std::lock_guard g(buffer->GetLock());
        engine.Output(cepsBuffer->GetData(), L);
        cepsBuffer->Refresh();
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

// Maker of the cepstrum kind (listed in processor_types.def).
std::unique_ptr<DataProcessor> make_ceps_processor(const k2210::DataCellTypeParam&) {
    return std::make_unique<DataProcessorCeps>();
}
