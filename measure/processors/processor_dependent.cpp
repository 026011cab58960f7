#include "measure/processors/processor_dependent.h"

#include <algorithm>

#include "core/records/meas_record.h"

bool DataProcessorDependent::IsDependentOn(DataProcessor* other) {
    if (DataProcessor::IsDependentOn(other)) return true;
    if (other == nullptr) return false;
    if (std::find(resolved.begin(), resolved.end(), other) != resolved.end()) {
        LogLine(L"Is dependent on %d (direct)", static_cast<int>(other->GetCellId()));
        return true;
    }
    for (DataProcessor* r : resolved)
        if (r != this && r->IsDependentOn(other)) {
            LogLine(L"Is dependent on %d (indirect)", static_cast<int>(other->GetCellId()));
            return true;
        }
    return false;
}

void DataProcessorDependent::UpdateDerivedState() {
    if (resolved.empty()) {
        state.finished = true;
        state.fault = false;
        state.blocked = true;
        return;
    }
    state.finished = true;
    state.fault = false;
    state.blocked = true;
    for (DataProcessor* r : resolved) {
        state.finished = state.finished && r->IsFinished();
        state.fault = state.fault || r->HasFault();
        state.blocked = state.blocked && r->IsBlocked();
    }
}

void DataProcessorDependent::BeginReading(ProcessorModul* m) {
    binding.modul = m;
    UpdateDerivedState();
}

void DataProcessorDependent::AfterBlocks() {
    bool fresh = true;
    for (std::size_t i = 0; i < inputs.size() && fresh; ++i) {
        k2210::DataBuffer* b = inputs[i];
        fresh = b != nullptr && b->HasValue() && b->GetRecordCounter() != seen[i];
    }
    if (fresh) {
        Compute(static_cast<int>(inputs.size()));
        for (std::size_t i = 0; i < inputs.size(); ++i) seen[i] = inputs[i]->GetRecordCounter();
        // The online cell saves once the own record is complete (here, not
        // in Compute, so that a record is offered once).
        if (binding.onlineCell != nullptr && buffer != nullptr) {
            const std::uint32_t* avg = buffer->GetDefinition().GetNumAvg();
            const bool complete = !buffer->HasValue() || state.lastRecordComplete ||
                                  (avg != nullptr && header.GetAverages() == static_cast<std::int32_t>(*avg));
            if (complete) OnlineSavingCheck();
        }
    }
    state.stored = true;
    UpdateDerivedState();
    DataProcessor::AfterBlocks();
}

bool DataProcessorDependent::IsIdle() {
    for (DataProcessor* r : resolved)
        if (!r->IsIdle()) return false;
    return true;
}

double DataProcessorDependent::ProgressCount() { return resolved.empty() ? 0.0 : resolved.front()->ProgressCount(); }

void DataProcessorDependent::ResolveDependencies() {
    resolved.clear();
    if (binding.modul == nullptr) return;
    for (k2210::DataBuffer* b : inputs)
        if (DataProcessor* p = binding.modul->ProcessorOf(b)) resolved.push_back(p);
}

bool DataProcessorDependent::Prepare(Texts*) {
    state.stored = false;
    state.finished = true;
    return true;
}

k2210::DataBuffer* DataProcessorDependentEx::AddAuxMeasurement(ProcessorModul* m, const k2210::MeasRecord& record,
                                                             std::int32_t& status, Texts& errors) {
    if (m == nullptr) return nullptr;
    k2210::DataBuffer* b = m->AddAuxMeasurement(record, status, errors);
    if (b != nullptr) {
        inputs.push_back(b);
        seen.push_back(b->GetRecordCounter());
    }
    return b;
}

k2210::DataBuffer* DataProcessorDependentEx::AddAuxMeasurement(ProcessorModul* m,
                                                             const k2210::DataCellTypeParam& definition,
                                                             std::int32_t& status, Texts& errors) {
    k2210::MeasRecord record;
    record.definition = definition;
    return AddAuxMeasurement(m, record, status, errors);
}
