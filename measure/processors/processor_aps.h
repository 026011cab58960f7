// Amplitude and phase of one order of the running speed (or of a fixed
// frequency) on one channel, through the order-tracking resampler that the
// order analysis also uses.
#pragma once

#include <memory>

#include "core/buffers/amp_phase_buffers.h"
#include "measure/processors/processor_orders.h"

class DataProcessorAps : public DataProcessorOrderBase {
public:
    ~DataProcessorAps() override { DataProcessorAps::FreeBuffers(); }
    void FreeBuffers() override;
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) override;
    bool Prepare(Texts* errors) override;
    void Reset() override;
    // Result value 0: (A cos phi, A sin phi).
    void StoreResult() override;

    // The resampler takes its rotation frequency (Hz) from `frequency` (not
    // owned; it must outlive the processor's runs) whenever its value
    // changes; null returns to the tacho pulses at the next set-up.
    void SetFrequencySource(const double* frequency) { resampler.SetSpeedSource(frequency); }

    // A part read at a fixed frequency (the Pelto's 1x, at the pre-run's speed)
    // turns to the tacho pulses once the module's tacho gives a speed: the
    // phase then has its reference. Nothing changes without pulses.
    void FollowTacho();

    int Bin() const { return bin; }
    bool PhaseValid() const { return phaseValid; }
    int Rate() const { return rate; }

protected:
    int Feed(const double* x1, const double*, int n, bool pulse) override {
        return resampler.Feed(x1, n, pulse, pulse);
    }
    bool FeedsPerSample() const override { return resampler.IsFixedSpeed(); }
    void RecordStep() override;
    void RestartAll() override { resampler.RestartCollection(); }

    k2210::DataBufferAps* apsBuffer = nullptr;
    OrderResampler resampler;
    ComplexAverager averager;
    VectorAverager speedAverager;
    unsigned averagesWanted_ = 1;
    int R = 4;
    double q = 1.0;
    int bin = 4;
    bool phaseValid = true;
    double h = 0.0;
    int rate = 0;
};

std::unique_ptr<DataProcessor> make_aps_processor(const k2210::DataCellTypeParam& definition);
