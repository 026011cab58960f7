// The bearing value of motors on variable-frequency drives, from two
// dependent processors:
// - DataProcessorVfdBearingSpec (54): a plain spectrum of the same settings
//   (an auxiliary measurement) smoothed by a running median over frequency:
//   the spectrum's floor without the drive's discrete lines;
// - DataProcessorVfdBearing (53): the RMS of that median spectrum, capped by
//   the RMS of the plain spectrum and averaged over readings.
// Equal definitions share their auxiliary spectra through the module.
#pragma once

#include <memory>
#include <vector>

#include "core/buffers/single_buffers.h"
#include "core/buffers/spectrum_buffers.h"
#include "dsp/block_stats.h"
#include "measure/processors/avg_stat.h"
#include "measure/processors/processor_dependent.h"

class DataProcessorVfdBearingSpec : public DataProcessorDependentEx {
public:
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) override {
        return BindBuffer(b, specBuffer, status, errors);
    }
    bool ValidateAttach(ProcessorModul* m, std::int32_t& status, Texts& errors, Texts& warnings) override;
    int ResultCount() override { return 1; }
    void StoreResult() override;
    void Compute(int count) override;

    k2210::DataBufferSpec* Plain() const { return plain; }
    int MaskLength() const { return median.MaskLength(); }

private:
    k2210::DataBufferSpec* specBuffer = nullptr;
    k2210::DataBufferSpec* plain = nullptr;
    MedianFilter median;
    std::vector<double> amplitude, phase, block, filtered;
};

class DataProcessorVfdBearing : public DataProcessorDependentEx {
public:
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) override {
        return BindBuffer(b, valueBuffer, status, errors);
    }
    bool ValidateAttach(ProcessorModul* m, std::int32_t& status, Texts& errors, Texts& warnings) override;
    void Reset() override;
    int ResultCount() override { return 1; }
    void StoreResult() override;
    void Compute(int count) override;

    k2210::DataBufferSpec* PlainSpectrum() const { return plain; }
    k2210::DataBufferSpec* MedianSpectrum() const { return medianSpec; }

private:
    k2210::DataBufferStatic* valueBuffer = nullptr;
    k2210::DataBufferSpec* plain = nullptr;
    k2210::DataBufferSpec* medianSpec = nullptr;
    int firstLine = 0, lineCount = 0;
    double noiseFactor = 1.0;
    std::unique_ptr<SignalAnalysis::AvgStat<double>> statistic;
};

// The spectrum a VFD bearing definition composes: the spectrum defaults with
// its band, channel, unit and averaging type, 25600 lines, one average at
// 65536 Hz.
k2210::DataCellTypeParam vfd_bearing_spectrum_definition(const k2210::DataCellTypeParam& vfd);
