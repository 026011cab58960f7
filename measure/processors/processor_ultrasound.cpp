#include "measure/processors/processor_ultrasound.h"

#include <cmath>
#include <mutex>

#include "core/units/no_value.h"

namespace {
constexpr double kReference = 0.001;  // the level of 0 dB
}  // namespace

double ultrasound_level_db(double x) {
    if (k2210::is_no_value(x) || !(x > 0.0) || !std::isfinite(x)) return DBL_MAX;
    return 20.0 * std::log10(x / kReference);
}

DataProcessorUltrasound::~DataProcessorUltrasound() {
    parts[1].reset();
    parts[0].reset();
}

bool DataProcessorUltrasound::SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors,
                                            Texts& warnings) {
    parts[0].reset();
    parts[1].reset();
    if (!BindBuffer(b, usBuffer, status, errors)) return false;
    for (int i = 0; i < 2; ++i) {
        parts[i] = std::make_unique<UltrasoundPart>();
        parts[i]->SetInstrument(binding.instrumentTable, binding.settings);
        if (!parts[i]->Init(usBuffer->GetInternal(i), {}, status, errors, warnings, binding.context)) return false;
    }
    return true;
}

bool DataProcessorUltrasound::Prepare(Texts* errors) {
    FreeBuffers();
    for (auto& p : parts)
        if (!p || !p->Setup(binding.hub, errors)) return false;
    trigState.Init((binding.hub && (binding.hub->FreeRun() || cell_.isCondition)) ? 1 : 0, 0, 0);
    state.stored = false;
    state.finished = true;
    return true;
}

void DataProcessorUltrasound::BeginReading(ProcessorModul* m) {
    DataProcessor::BeginReading(m);
    if (state.finished) return;
    for (auto& p : parts)
        if (p && p->IsFinished()) p->BeginReading(m);
}

void DataProcessorUltrasound::SetModulContext(const ModulContext& ctx) {
    DataProcessor::SetModulContext(ctx);
    for (auto& p : parts)
        if (p) p->SetModulContext(ctx);
}

void DataProcessorUltrasound::AfterBlocks() {
    for (auto& p : parts)
        if (p) p->AfterBlocks();
    DataProcessor::AfterBlocks();
}

void DataProcessorUltrasound::Reset() {
    trigState.Reset();
    for (auto& p : parts)
        if (p) p->Reset();
}

void DataProcessorUltrasound::ProcessBlock() {
    if (!parts[0] || !parts[1]) return;
    parts[0]->ProcessBlock();
    parts[1]->ProcessBlock();
    RecordWhenReady();
}

void DataProcessorUltrasound::ProcessSpan() {
    // Both parts read the same window: they complete in the same step.
    if (!parts[0] || !parts[1]) return;
    parts[0]->ProcessSpan();
    parts[1]->ProcessSpan();
    RecordWhenReady();
}

void DataProcessorUltrasound::RecordWhenReady() {
    if (!parts[1]->IsFinishedWithData() || !parts[0]->IsFinishedWithData()) return;
    RecordStep();
}

void DataProcessorUltrasound::RecordStep() {
    ApplyChannelStatusBits();
    std::uint32_t status = header.GetStatus();
    double level = DBL_MAX, crest = DBL_MAX;
    // Each part is read under its own lock, one at a time.
    if (k2210::DataBuffer* b = parts[0]->GetBuffer()) {
        std::lock_guard g(b->GetLock());
        header.SetSpeed(b->GetHeader().GetSpeed());
        status |= b->GetHeader().GetStatus();
        level = ultrasound_level_db(b->GetData() ? b->GetData()[0] : DBL_MAX);
    }
    if (k2210::DataBuffer* b = parts[1]->GetBuffer()) {
        std::lock_guard g(b->GetLock());
        status |= b->GetHeader().GetStatus();
        crest = b->GetData() ? b->GetData()[0] : DBL_MAX;
    }
    header.SetStatus(status);
    state.stored = state.finished = true;
    {
        std::lock_guard g(buffer->GetLock());
        usBuffer->SetValue(0, level);
        usBuffer->SetValue(1, crest);
        CheckReadingEnd(state.finished, true);
    }
    OnlineSavingCheck();
    trigState.value = 1;
    Reset();
    const BYTE trigger = trigState.Value();
    // The parts start over at once; their buffers keep the last values until
    // the next record replaces them.
    for (auto& p : parts) {
        if (!p) continue;
        if (trigger) p->SetTrigger(trigger);
        p->BeginReading(binding.modul);
    }
}

void DataProcessorUltrasound::StoreResult() {
    if (results.size() < 2 || !usBuffer) return;
    results[0] = {usBuffer->GetValue(0), 0.0};
    results[1] = {usBuffer->GetValue(1), 0.0};
}

std::unique_ptr<DataProcessor> make_ultrasound_processor(const k2210::DataCellTypeParam&) {
    return std::make_unique<DataProcessorUltrasound>();
}
