// The density wrapper: an inner processor of the wrapped single-value type
// runs reading after reading, and every value it produces is counted into a
// histogram of logarithmic amplitude bands until the wrapper's duration is
// reached. With [LOG] "log density" on, a finished histogram is also written
// as "density<id>.csv" into the data folder.
#pragma once

#include <memory>

#include "core/buffers/density_buffer.h"
#include "core/buffers/density_histogram.h"
#include "measure/processors/data_processor.h"

class DataProcessorDensity : public DataProcessor {
public:
    ~DataProcessorDensity() override;
    void ProcessBlock() override;
    void ProcessSpan() override;
    void FreeBuffers() override {}
    bool IsDone() override { return state.finished || recordDone; }
    bool IsIdle() override { return inner ? inner->IsIdle() : false; }
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts& warnings) override;
    bool Prepare(Texts* errors) override;
    void Reset() override;

    DataProcessor* Inner() const { return inner.get(); }
    const k2210::DensityHistogram& Histogram() const { return histogram; }

protected:
    void RecordWhenReady();
    void RecordStep();
    void WriteCsv();

    k2210::DataBufferDensity* densityBuffer = nullptr;
    std::unique_ptr<DataProcessor> inner;
    k2210::DensityHistogram histogram;
    k2210::OctaveBands bands;
    bool recordDone = false;
};

std::unique_ptr<DataProcessor> make_density_processor(const k2210::DataCellTypeParam& definition);
