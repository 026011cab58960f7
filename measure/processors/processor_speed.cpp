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
    stored = false;
    finished = true;
    if (!buffer || !hub) return false;
    const k2210::DataCellTypeParam& def = buffer->GetDefinition();
    const std::int32_t kind = 1;
    averager = SignalAnalysis::make_avg_stat(def.GetNumAvg(), def.GetStatAvg(), &kind, settings && settings->floatingAvg);
    trigState.Init((hub->FreeRun() || cell_.isCondition) ? 1 : 0, 0, 0);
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
    if (fault || finished || stored || !hub) return;
    if (!trigState.Value()) {
        const std::uint8_t* flags = hub->Data().triggerFlags[0];
        const int at = hub->BlockIndex();
        const std::uint8_t t = flags && at >= 0 && at < hub->Data().stepLength ? flags[at] : 0;
        if (!trigState.Update(&t)) return;
    }
    Take();
}

void DataProcessorSpeed::ProcessSpan() {
    if (fault || finished || stored || !hub) return;
    // Only the first tick at which the trigger state is (or turns) true counts.
    const int n = hub->Data().stepLength;
    for (int i = 0; i < n && !(fault || finished || stored); ++i) {
        hub->SetBlockIndex(i);
        ProcessBlock();
    }
}

void DataProcessorSpeed::Take() {
    double speed = speedSource ? speedSource->SpeedAt(0) : hub->StepSpeed();
    // Zero, negative and denormal speeds are no speed.
    if (!(speed >= DBL_MIN)) {
        speed = boardSpeed;
        if (!(speed > 0.0)) {
            // A standstill counts only when the module holds valid speeds
            // for the step (its speed table is given only then).
            if (!(modul ? modul->Speeds() != nullptr : hub->Data().speeds != nullptr)) return;
            speed = 0.0;
        }
    }
    stored = true;
    ApplyChannelStatusBits();
    const double scale = tachoScale.empty() ? 1.0 : tachoScale[0];
    const double offset = tachoOffset.empty() ? 0.0 : tachoOffset[0];
    const double x = speed * scale + offset;
    double v = x;
    finished = SignalAnalysis::avg_stat_step(*averager, v);
    header.SetAverages(averager->count);
    {
        std::lock_guard g(buffer->GetLock());
        staticBuffer->SetValue(0, v);
        CheckReadingEnd(finished, true);
        staticBuffer->UpdateRange(x);
        if (finished) WriteResultText();
    }
    if (finished) {
        OnlineSavingCheck();
        Reset();
    } else if (hub->LevelTrigger()) {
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
