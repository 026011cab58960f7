// The speed processor: the machine speed as a scalar reading, averaged like
// the overall values.
#pragma once

#include <memory>

#include "core/buffers/single_buffers.h"
#include "measure/processors/avg_stat.h"
#include "measure/processors/data_processor.h"

class DataProcessorSpeed : public DataProcessor {
public:
    DataProcessorSpeed() { outputs.writesResultFile = true; }
    void ProcessBlock() override;
    void ProcessSpan() override;
    void FreeBuffers() override {}
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) override;
    bool Prepare(Texts* errors) override;
    void Reset() override;
    int ResultCount() override { return 1; }
    void StoreResult() override;

protected:
    // The reading at the hub's current tick.
    void Take();

    k2210::DataBufferStatic* staticBuffer = nullptr;
    std::unique_ptr<SignalAnalysis::AvgStat<double>> averager;
};

std::unique_ptr<DataProcessor> make_speed_processor(const k2210::DataCellTypeParam& definition);
