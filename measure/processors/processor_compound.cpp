#include "measure/processors/processor_compound.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/defs/definition.h"
#include "core/defs/definition_builders.h"

// --- compound

void DataProcessorCompound::MergeWhenReady() {
    if (outputs.dependents.empty()) {
        Compute();
        return;
    }
    for (DataProcessor* d : outputs.dependents) {
        k2210::DataBuffer* b = d->GetBuffer();
        if (!b || !b->HasValue() || !b->IsChanged()) return;
    }
    Compute();
    for (DataProcessor* d : outputs.dependents) d->GetBuffer()->ClearChanged();
}

void DataProcessorCompound::ProcessBlock() {
    for (DataProcessor* d : outputs.dependents) d->ProcessBlock();
    MergeWhenReady();
}

void DataProcessorCompound::ProcessSpan() {
    // Each sub-processor takes the step whole; a record of the pass exists
    // when all of them produced one in it.
    for (DataProcessor* d : outputs.dependents) d->ProcessSpan();
    MergeWhenReady();
}

void DataProcessorCompound::AfterBlocks() {
    // The base forwards to the sub-processors first.
    DataProcessor::AfterBlocks();
}

void DataProcessorCompound::Reset() {
    for (DataProcessor* d : outputs.dependents) d->Finish();
}

// --- filtered orbit

DataProcessorFOrbit::~DataProcessorFOrbit() {
    outputs.dependents.clear();
    sub[0].reset();
    sub[1].reset();
}

bool DataProcessorFOrbit::SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts& warnings) {
    if (!BindBuffer(b, forbitBuffer, status, errors)) return false;
    outputs.dependents.clear();
    const k2210::DataCellTypeParam& own = b->GetDefinition();
    const k2210::ForbitParams& f = own.params.forbit;
    k2210::DataCellTypeParam def = k2210::make_definition(k2210::DataTypeOrda);
    def.params.orda.channel = f.channel;
    def.params.orda.old_avgnum = f.old_avgnum;
    def.params.orda.orders = f.orders;
    def.params.orda.unit = f.unit;
    def.params.orda.avgtype = f.avgtype;
    def.params.orda.avgnum = f.avgnum;
    halfOrder = f.orders.halfOrder;
    orders = std::clamp<std::uint8_t>(f.orders.highestOrder, 1, 10);
    for (int i = 0; i < 2; ++i) {
        if (i == 1) def.params.orda.channel = f.channel2;
        holder[i] = std::make_unique<k2210::DataBufferHolder>();
        holder[i]->Create(def, b->GetCellNumber());
        sub[i] = std::make_unique<DataProcessorOrda>();
        sub[i]->SetInstrument(binding.instrumentTable, binding.settings);
        sub[i]->SetCellSettings(GetCellSettings());
        if (!sub[i]->Init(holder[i]->Get(), {}, status, errors, warnings, binding.context)) return false;
    }
    outputs.dependents.push_back(sub[0].get());
    outputs.dependents.push_back(sub[1].get());
    return true;
}

bool DataProcessorFOrbit::Prepare(Texts*) {
    FreeBuffers();
    trigState.Init((binding.hub && (binding.hub->FreeRun() || cell_.isCondition)) ? 1 : 0, 0, 0);
    state.stored = false;
    state.finished = true;
    return true;
}

void DataProcessorFOrbit::Reset() {
    DataProcessorCompound::Reset();
    trigState.Reset();
}

void DataProcessorFOrbit::Compute() {
    if (!sub[0] || !sub[1]) return;
    ApplyChannelStatusBits();
    state.finished = sub[0]->IsFinished() && sub[1]->IsFinished();
    state.stored = sub[0]->IsStored() && sub[1]->IsStored();
    {
        std::lock_guard g(buffer->GetLock());
        std::uint32_t status = header.GetStatus();
        auto* b1 = dynamic_cast<k2210::DataBufferOrda*>(holder[0]->Get());
        auto* b2 = dynamic_cast<k2210::DataBufferOrda*>(holder[1]->Get());
        {
            std::lock_guard g1(b1->GetLock());
            header.SetSpeed(b1->GetHeader().GetSpeed());
            header.SetAverages(b1->GetHeader().GetAverages());
            status |= b1->GetHeader().GetStatus();
            std::copy_n(b1->GetAmplitudes(), k2210::DataBufferFOrbit::kOrders, forbitBuffer->GetAmplitude1());
            std::copy_n(b1->GetPhases(), k2210::DataBufferFOrbit::kOrders, forbitBuffer->GetPhase1());
        }
        {
            std::lock_guard g2(b2->GetLock());
            status |= b2->GetHeader().GetStatus();
            std::copy_n(b2->GetAmplitudes(), k2210::DataBufferFOrbit::kOrders, forbitBuffer->GetAmplitude2());
            std::copy_n(b2->GetPhases(), k2210::DataBufferFOrbit::kOrders, forbitBuffer->GetPhase2());
        }
        header.SetStatus(status);
        // The buffer keeps the larger of the two channels' summary values.
        forbitBuffer->Refresh();
        CheckReadingEnd(state.finished, false);
    }
    if (state.finished) OnlineSavingCheck();
    trigState.value = 1;
    if (state.finished) {
        Reset();
    } else if (binding.hub && binding.hub->LevelTrigger()) {
        trigState.Reset();
    }
}

void DataProcessorFOrbit::StoreResult() {
    if (results.empty() || !forbitBuffer) return;
    auto norm = [this](const double* a) {
        double s = 0.0;
        for (int k = halfOrder ? 0 : 1; k <= orders; ++k)
            if (a[k] < 1e300) s += a[k] * a[k];
        return std::sqrt(s);
    };
    results[0] = {norm(forbitBuffer->GetAmplitude1()), norm(forbitBuffer->GetAmplitude2())};
}

// Maker of the filtered orbit (listed in processor_types.def).
std::unique_ptr<DataProcessor> make_forbit_processor(const k2210::DataCellTypeParam&) {
    return std::make_unique<DataProcessorFOrbit>();
}
