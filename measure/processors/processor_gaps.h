// The centre-line processor: the DC gap values of two proximity probes,
// averaged, and the shaft centre computed from them and the probes' angles.
#pragma once

#include <memory>

#include "core/buffers/single_buffers.h"
#include "core/signal/orbit_converter.h"
#include "dsp/averaging.h"
#include "measure/processors/data_processor.h"

class DataProcessorGaps : public DataProcessor {
public:
    void ProcessBlock() override;
    void ProcessSpan() override;
    void FreeBuffers() override;
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) override;
    bool Prepare(Texts* errors) override;
    void Reset() override;
    int ResultCount() override { return 1; }
    // Result value 0: the two gaps.
    void StoreResult() override;

protected:
    k2210::DataBufferGaps* gapsBuffer = nullptr;
    const double* dc[2] = {nullptr, nullptr};
    SignalAnalysis::DcSource* dcSource = nullptr;
    VectorAverager averager1, averager2;
    unsigned averagesWanted_ = 1;
    OrbitConverter converter;
};

std::unique_ptr<DataProcessor> make_gaps_processor(const k2210::DataCellTypeParam& definition);
