// Processors computed from the results of other measurements of the same
// module rather than from a channel window. DataProcessorDependent watches a
// list of input buffers and calls Compute once every input has stored a new
// record; DataProcessorDependentEx also creates its inputs, as auxiliary
// measurements the module shares between equal definitions.
#pragma once

#include <cstdint>
#include <vector>

#include "measure/processors/data_processor.h"

namespace k2210 {
class MeasRecord;
}

class DataProcessorDependent : public DataProcessor, public ReadingProgress {
public:
    bool IsDependentOn(DataProcessor* other) override;
    bool ConsumesBlocks() override { return false; }
    void BeginReading(ProcessorModul* m) override;
    void ProcessSpan() override {}
    void SetModulContext(const ModulContext&) override {}
    void Restart(std::uint32_t) override {}
    void RestartIfTriggerIdle() override {}
    void RestartFromRetrigger(bool) override {}
    void AfterBlocks() override;
    bool IsIdle() override;
    double ProgressCount() override;
    void ResolveDependencies() override;
    bool Prepare(Texts* errors) override;
    void Reset() override {}
    void FreeBuffers() override {}
    // Once per complete set of new input records.
    virtual void Compute(int count) = 0;

    const std::vector<k2210::DataBuffer*>& Inputs() const { return inputs; }
    const std::vector<DataProcessor*>& Resolved() const { return resolved; }

protected:
    void UpdateDerivedState();

    std::vector<k2210::DataBuffer*> inputs;
    std::vector<DataProcessor*> resolved;
    std::vector<std::int32_t> seen;
};

class DataProcessorDependentEx : public DataProcessorDependent {
public:
    // Asks the module for the measurement (an equal running one, else a new
    // hidden one) and adds its buffer to the inputs; null when none.
    k2210::DataBuffer* AddAuxMeasurement(ProcessorModul* m, const k2210::MeasRecord& record, std::int32_t& status,
                                         Texts& errors);
    k2210::DataBuffer* AddAuxMeasurement(ProcessorModul* m, const k2210::DataCellTypeParam& definition,
                                         std::int32_t& status, Texts& errors);
};
