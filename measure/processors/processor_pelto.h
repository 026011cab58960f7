// The Pelto machine check: four part processors (velocity and acceleration
// overall values, a velocity spectrum, the running-speed component) run
// together; when the overall values and the spectrum have a record, the
// spectrum's power at the running-speed harmonics is split into the four
// fault classes, and the overall values and fault values are rated against
// speed-dependent limits into one 79-byte result block.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/buffers/pelto_buffer.h"
#include "core/num/condition_indicators.h"
#include "measure/processors/processor_aps.h"
#include "measure/processors/processor_spectrum.h"
#include "measure/processors/processor_wideband.h"

// The result record in its stored byte order (little-endian, packed): the
// two overall values, the six rating bytes, the two limits, the four fault
// values, then the no-value marker at 70 and a 0 byte at 78, which the
// processor never changes.
std::array<std::uint8_t, k2210::DataBufferPeltoVal::kBlockSize> pelto_block(const k2210::PeltoIndicators& record);

class DataProcessorPelto : public DataProcessor, public ReadingProgress {
public:
    ~DataProcessorPelto() override;
    void ProcessBlock() override;
    void ProcessSpan() override;
    void FreeBuffers() override {}
    double ProgressCount() override { return spectrum ? spectrum->ProgressCount() : 0.0; }
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts& warnings) override;
    bool Prepare(Texts* errors) override;
    void Reset() override;
    int ResultCount() override { return 6; }
    void StoreResult() override;

    DataProcessorSpec* SpectrumProcessor() const { return spectrum.get(); }
    DataProcessorWideband* VelocityProcessor() const { return velocity.get(); }
    DataProcessorWideband* AccelerationProcessor() const { return acceleration.get(); }
    DataProcessorAps* PhaseProcessor() const { return aps.get(); }
    const k2210::PeltoIndicators& Record() const { return record; }

protected:
    // The module's tacho counts the run's speed (within 2 %): its pulses are the shaft's.
    bool TachoAtTheRunSpeed() const;
    void RecordWhenReady();
    void RecordStep();

    k2210::DataBufferPelto* peltoBuffer = nullptr;
    std::unique_ptr<DataProcessorWideband> velocity, acceleration;
    std::unique_ptr<DataProcessorSpec> spectrum;
    std::unique_ptr<DataProcessorAps> aps;
    // The dropped parts report here, not into the caller's lists.
    Texts partErrors, partWarnings;
    double noiseBandwidth = 1.0;
    double axisStart = 0.0;
    double lineSpacing = 1.0;
    k2210::PeltoIndicators record;
};

std::unique_ptr<DataProcessor> make_pelto_processor(const k2210::DataCellTypeParam& definition);
