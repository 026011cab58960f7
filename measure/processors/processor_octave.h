// The processors that read the band values of a fractional-octave filter
// bank, which the channel hub feeds for their channel:
// - DataProcessorOctave (19): the band spectrum with its overall levels;
// - DataProcessorLevel (20): the sound level, one weighted overall value;
// - DataProcessorEqLevel (21): the equivalent sound level over a time.
// They share one shape (DataProcessorOctaveBase): band values arrive once
// per bank block, a band averager collects a fixed interval of them (125 ms
// for the spectrum, 1 s for the level, the Leq time for the equivalent
// level), and each interval's result goes through a level averager into
// the buffer.
#pragma once

#include <memory>
#include <vector>

#include "core/buffers/single_buffers.h"
#include "core/buffers/spectrum_buffers.h"
#include "dsp/averaging.h"
#include "dsp/bands/octave_filter_bank.h"
#include "measure/processors/data_processor.h"

class DataProcessorOctaveBase : public DataProcessor, public ReadingProgress {
public:
    void ProcessBlock() override;
    void ProcessSpan() override;
    void FreeBuffers() override;
    double ProgressCount() override;
    bool Prepare(Texts* errors) override;
    void Reset() override;
    int ResultCount() override { return 1; }

    int BandCount() const { return bandCount; }
    bool HasWeights() const { return !weights.empty(); }
    const OctaveFilterBank* Bank() const { return bank; }

protected:
    // The bank's rate R and octave count O of the definition.
    virtual void RateAndOctaves(const k2210::OctaveParams& p, int& rate, int& octaves) const = 0;
    // Bank blocks per band-averaging interval at the bank's lowest octave.
    virtual int IntervalBlocks(const k2210::OctaveParams& p) const = 0;
    virtual bool WeightsApply(const k2210::OctaveParams& p) const = 0;
    virtual int LevelAveragerLength() const = 0;
    // One band-averaging interval's band values are ready.
    virtual void StoreInterval() = 0;

    OctaveFilterBank* bank = nullptr;
    SignalAnalysis::ChannelWindow* window = nullptr;  // the bank's input, for its trigger flags
    int bandCount = 0;
    std::vector<double> bands;
    std::vector<double> weights;  // empty: no weighting
    VectorAverager bandAverager, levelAverager;
    unsigned bandTarget = 1, levelTarget = 1;
    int levelMode = 0;
    double total = 0.0, weightedTotal = 0.0;
    // The bank's input count before which no band value is taken (its filters running in on the
    // signal of the run's first reading); -1 until that reading begins.
    long long runInUntil = -1;

    // Not exponential and the target count taken.
    bool LevelReady() const {
        return levelMode != VectorAverager::kExponential && levelAverager.Count() >= levelTarget;
    }

private:
    void OnBlock();
};

class DataProcessorOctave : public DataProcessorOctaveBase {
public:
    DataProcessorOctave() { outputs.writesResultFile = true; }
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) override {
        return BindBuffer(b, octaveBuffer, status, errors);
    }
    void StoreResult() override;

protected:
    void RateAndOctaves(const k2210::OctaveParams& p, int& rate, int& octaves) const override;
    int IntervalBlocks(const k2210::OctaveParams&) const override { return 8; }
    bool WeightsApply(const k2210::OctaveParams& p) const override;
    int LevelAveragerLength() const override { return bandCount; }
    void StoreInterval() override;

private:
    k2210::DataBufferOctave* octaveBuffer = nullptr;
};

class DataProcessorLevel : public DataProcessorOctaveBase {
public:
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) override {
        return BindBuffer(b, levelBuffer, status, errors);
    }
    void StoreResult() override;

protected:
    void RateAndOctaves(const k2210::OctaveParams&, int& rate, int& octaves) const override {
        rate = 65536;
        octaves = 11;
    }
    int IntervalBlocks(const k2210::OctaveParams&) const override { return 64; }
    bool WeightsApply(const k2210::OctaveParams&) const override { return true; }
    int LevelAveragerLength() const override { return 1; }
    void StoreInterval() override;

    k2210::DataBufferStatic* levelBuffer = nullptr;
};

class DataProcessorEqLevel : public DataProcessorLevel {
protected:
    int IntervalBlocks(const k2210::OctaveParams& p) const override;
};

// The bank settings of an octave range (`k2210::OctRanges`): rate R and octaves O.
void octave_range_rate(int range, int& rate, int& octaves);
