#include "measure/processors/processor_speed.h"

#include <cfloat>
#include <mutex>

#include "core/defs/definition.h"
#include "dsp/speed/speed_source.h"
#include "platform/settings/instrument_globals.h"

bool DataProcessorSpeed::SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) {
    return BindBuffer(b, staticBuffer, status, errors);
}

bool DataProcessorSpeed::Prepare(Texts*) {
    state.stored = false;
    state.finished = true;
    if (!buffer || !binding.hub) return false;
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    const std::int32_t kind = 1;
    averager = SignalAnalysis::make_avg_stat(def.GetNumAvg(), def.GetStatAvg(), &kind, binding.settings && binding.settings->floatingAvg);
    trigState.Init((binding.hub->FreeRun() || cell_.isCondition) ? 1 : 0, 0, 0);
    return true;
}

void DataProcessorSpeed::Reset() {
    trigState.Reset();
    if (averager && averager->wanted > 1) {
        averager->count = 0;
        averager->Reset();
    }
}

void DataProcessorSpeed::ProcessBlock() {
    if (state.fault || state.finished || state.stored || !binding.hub) return;
    if (!trigState.Value()) {
        const std::uint8_t* flags = binding.hub->Data().triggerFlags[0];
        const int at = binding.hub->BlockIndex();
        const std::uint8_t t = flags && at >= 0 && at < binding.hub->Data().stepLength ? flags[at] : 0;
        if (!trigState.Update(&t)) return;
    }
    Take();
}

void DataProcessorSpeed::ProcessSpan() {
    if (state.fault || state.finished || state.stored || !binding.hub) return;
    // Only the first tick at which the trigger state is (or turns) true counts.
    const int n = binding.hub->Data().stepLength;
    for (int i = 0; i < n && !(state.fault || state.finished || state.stored); ++i) {
        binding.hub->SetBlockIndex(i);
        ProcessBlock();
    }
}

void DataProcessorSpeed::Take() {
    double speed = binding.speedSource ? binding.speedSource->SpeedAt(0) : binding.hub->StepSpeed();
    // Zero, negative and denormal speeds are no speed.
    if (!(speed >= DBL_MIN)) {
        speed = channels.boardSpeed;
        if (!(speed > 0.0)) {
            // A standstill counts only when the module holds valid speeds
            // for the step (its speed table is given only then).
            if (!(binding.modul ? binding.modul->Speeds() != nullptr : binding.hub->Data().speeds != nullptr)) return;
            speed = 0.0;
        }
    }
    state.stored = true;
    ApplyChannelStatusBits();
    const double scale = channels.tachoScale.empty() ? 1.0 : channels.tachoScale[0];
    const double offset = channels.tachoOffset.empty() ? 0.0 : channels.tachoOffset[0];
    const double x = speed * scale + offset;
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

void DataProcessorSpeed::StoreResult() {
    if (!results.empty() && staticBuffer) results[0] = {staticBuffer->GetValue(0), 0.0};
}

// Maker of the speed kind (listed in processor_types.def).
std::unique_ptr<DataProcessor> make_speed_processor(const k2210::DataCellTypeParam&) {
    return std::make_unique<DataProcessorSpeed>();
}
