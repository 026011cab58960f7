// The phase shift between two channels (data type 24): a dependent
// processor that composes one amplitude-and-phase measurement per channel
// (auxiliary measurements the module shares between equal definitions) and,
// each time both have new records, averages the transfer between them into
// the amplitude ratio (channel 2 over channel 1), the phase difference in
// degrees and the coherence.
#pragma once

#include <memory>

#include "core/buffers/amp_phase_buffers.h"
#include "core/buffers/single_buffers.h"
#include "dsp/averaging.h"
#include "measure/processors/processor_dependent.h"

namespace SignalAnalysis {
class SpeedSource;
}

class DataProcessorPhaseShift : public DataProcessorDependentEx {
public:
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) override {
        return BindBuffer(b, phaseBuffer, status, errors);
    }
    bool ValidateAttach(ProcessorModul* m, std::int32_t& status, Texts& errors, Texts& warnings) override;
    void Reset() override { averager.Reset(); }
    int ResultCount() override { return 1; }
    void StoreResult() override;
    void Compute(int count) override;

    // The frequency the two channels follow; handed at once to both
    // amplitude-and-phase processors when they exist.
    void SetFrequencySource(std::shared_ptr<SignalAnalysis::SpeedSource> source);

    k2210::DataBufferAps* Channel1() const { return aps[0]; }
    k2210::DataBufferAps* Channel2() const { return aps[1]; }

private:
    k2210::DataBufferPhaseShift* phaseBuffer = nullptr;
    k2210::DataBufferAps* aps[2] = {nullptr, nullptr};
    std::shared_ptr<SignalAnalysis::SpeedSource> frequencySource;
    TransferAverager averager;
    unsigned target = 1;
};

// The amplitude-and-phase definition of one channel of a phase-shift
// definition: the channel (global number), its averages, resolution,
// sampling, fixed frequency (0 follows the speed) and order (1 with a fixed
// frequency), the frequency-defined flag set.
k2210::DataCellTypeParam phase_shift_channel_definition(const k2210::DataCellTypeParam& phaseShift, int index);
