// Compound processors: made of complete sub-processors, each with its own
// auxiliary buffer, whose records they combine into one result. The filtered
// orbit runs one order analysis per orbit channel and merges their per-order
// amplitudes and phases.
#pragma once

#include <memory>

#include "core/buffers/buffer_factory.h"
#include "core/buffers/orbit_buffers.h"
#include "measure/processors/processor_orders.h"

class DataProcessorCompound : public DataProcessor {
public:
    void ProcessBlock() override;
    void ProcessSpan() override;
    void AfterBlocks() override;
    bool IsIdle() override { return outputs.dependents.empty() ? false : outputs.dependents.front()->IsIdle(); }
    void Reset() override;
    // Combines the sub-processors' new records.
    virtual void Compute() = 0;

protected:
    // Compute once when every sub-buffer holds a new record, then clears
    // their new-record flags.
    void MergeWhenReady();
};

class DataProcessorFOrbit : public DataProcessorCompound {
public:
    ~DataProcessorFOrbit() override;
    void FreeBuffers() override {}
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts& warnings) override;
    bool Prepare(Texts* errors) override;
    void Reset() override;
    int ResultCount() override { return 1; }
    // The norms of channel 1's and channel 2's amplitudes over the orders.
    void StoreResult() override;
    void Compute() override;

    DataProcessorOrda* Sub(int i) const { return sub[i].get(); }
    k2210::DataBuffer* SubBuffer(int i) const { return holder[i] ? holder[i]->Get() : nullptr; }

protected:
    k2210::DataBufferFOrbit* forbitBuffer = nullptr;
    std::unique_ptr<k2210::DataBufferHolder> holder[2];
    std::unique_ptr<DataProcessorOrda> sub[2];
    std::uint8_t halfOrder = 0;
    std::uint8_t orders = 10;
};

std::unique_ptr<DataProcessor> make_forbit_processor(const k2210::DataCellTypeParam& definition);
