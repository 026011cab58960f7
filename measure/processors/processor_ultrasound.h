// The ultrasound measurement: two overall-value processors on the two parts
// of its buffer (the band's true peak and its crest factor); the first is
// reported as a level in dB against 0.001, the second as it is.
#pragma once

#include <memory>

#include "core/buffers/single_buffers.h"
#include "measure/processors/processor_wideband.h"

// 20 log10(x / 0.001); the no-value marker for a no-value or a level that is
// not positive (no dB value exists for it).
double ultrasound_level_db(double x);

// A part: an overall value whose trigger state its owner can set.
class UltrasoundPart : public DataProcessorWideband {
public:
    void SetTrigger(BYTE value) { trigState.value = value; }
};

class DataProcessorUltrasound : public DataProcessor {
public:
    ~DataProcessorUltrasound() override;
    // The parts start with the reading, take the channel faults and end
    // their steps with it; they are no dependents, because they run on
    // between the readings.
    void BeginReading(ProcessorModul* m) override;
    void SetModulContext(const ModulContext& context) override;
    void AfterBlocks() override;
    void ProcessBlock() override;
    void ProcessSpan() override;
    void FreeBuffers() override {}
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts& warnings) override;
    bool Prepare(Texts* errors) override;
    void Reset() override;
    int ResultCount() override { return 2; }
    void StoreResult() override;

    UltrasoundPart* Part(int i) const { return i == 0 || i == 1 ? parts[i].get() : nullptr; }

protected:
    // A record when both parts have one.
    void RecordWhenReady();
    void RecordStep();

    k2210::DataBufferUltrasound* usBuffer = nullptr;
    std::unique_ptr<UltrasoundPart> parts[2];
};

std::unique_ptr<DataProcessor> make_ultrasound_processor(const k2210::DataCellTypeParam& definition);
