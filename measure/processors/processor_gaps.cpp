#include "measure/processors/processor_gaps.h"

#include <cfloat>
#include <mutex>

#include "core/defs/definition.h"

bool DataProcessorGaps::SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) {
    return BindBuffer(b, gapsBuffer, status, errors);
}

void DataProcessorGaps::FreeBuffers() {
    converter.Free();
    averager1.Free();
    averager2.Free();
}

bool DataProcessorGaps::Prepare(Texts*) {
    FreeBuffers();
    state.finished = true;
    state.stored = false;
    if (!buffer || !binding.hub || channels.dcChannels.size() < 2) return false;
    const std::uint32_t* avg = buffer->GetDefinition().GetNumAvg();
    averagesWanted_ = avg && *avg > 0 ? *avg : 1;
    averager1.Init(1, averagesWanted_, 0, false);
    averager2.Init(1, averagesWanted_, 0, false);
    SignalAnalysis::DcSource* second = nullptr;
    if (!binding.hub->GetDcValue(channels.dcChannels[0], &dc[0], &dcSource) || !binding.hub->GetDcValue(channels.dcChannels[1], &dc[1], &second))
        return false;
    // The probes are the buffer's DC sensors 0 and 1; in line they give no
    // centre (the converter keeps no geometry).
    converter.SetAngles(buffer->GetAuxSensor(0).angle, buffer->GetAuxSensor(1).angle);
    trigState.Init((binding.hub->FreeRun() || cell_.isCondition) ? 1 : 0, 0, 0);
    return true;
}

void DataProcessorGaps::Reset() {
    trigState.Reset();
    averager1.Reset();
    averager2.Reset();
}

void DataProcessorGaps::ProcessSpan() {
    // Once per block: the DC values are the step's.
    if (binding.hub) binding.hub->SetBlockIndex(0);
    ProcessBlock();
}

void DataProcessorGaps::ProcessBlock() {
    if (state.fault || state.finished || state.stored || !dc[0] || !dc[1] || !dcSource) return;
    if (dcSource->trigger) trigState.value = 1;
    if (!trigState.Value()) return;
    state.stored = true;
    ApplyChannelStatusBits();
    double g1 = *dc[0] * channels.dcScale[0] + channels.dcOffset[0];
    double g2 = *dc[1] * channels.dcScale[1] + channels.dcOffset[1];
    averager1.AddLinear(&g1);
    averager2.AddLinear(&g2);
    header.SetAverages(static_cast<std::int32_t>(averager1.Count()));
    state.finished = averager1.Count() >= averagesWanted_;
    double x = DBL_MAX, y = DBL_MAX;
    // Probes in line: no centre, marked in the status word.
    if (!converter.ConvertOne(g1, g2, x, y) && !converter.HasGeometry()) header.SetStatus(header.GetStatus() | k2210::status_bits::kNoValidValue);
    {
        std::lock_guard g(buffer->GetLock());
        gapsBuffer->SetValue(0, g1);
        gapsBuffer->SetValue(1, g2);
        gapsBuffer->SetValue(2, x);
        gapsBuffer->SetValue(3, y);
        CheckReadingEnd(state.finished, true);
    }
    if (state.finished) {
        OnlineSavingCheck();
        Reset();
    } else if (binding.hub->LevelTrigger()) {
        trigState.Reset();
    }
}

void DataProcessorGaps::StoreResult() {
    if (!results.empty() && gapsBuffer) results[0] = {gapsBuffer->GetValue(0), gapsBuffer->GetValue(1)};
}

// Maker of the centre-line kind (listed in processor_types.def).
std::unique_ptr<DataProcessor> make_gaps_processor(const k2210::DataCellTypeParam&) {
    return std::make_unique<DataProcessorGaps>();
}
