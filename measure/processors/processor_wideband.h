// Overall-value processors: one scalar per reading into a static buffer.
// The wideband kind evaluates a sample window (RMS, peak, peak to peak,
// crest factor, kurtosis, mean absolute value, RMS-derived peaks) with AC or
// DC coupling; the speed-controlled kind evaluates whole revolutions; the DC
// kind takes a DC input's value once per step.
#pragma once

#include <memory>

#include "core/buffers/single_buffers.h"
#include "core/params/detection_params.h"
#include "dsp/block_stats.h"
#include "measure/processors/alarm_levels.h"
#include "measure/processors/avg_stat.h"
#include "measure/processors/data_processor.h"
#include "measure/processors/processor_kinds.h"

// The value of a window by value kind (s: |scale| of the channel).
double window_value(const BlockStats& stats, int valueKind, double s);
// The value under a coupling (0 AC+DC, 1 AC, 2 DC) with the window's scaled
// mean: DC is the mean itself, AC the value without it (NaN when the mean is
// the larger), any other coupling the value as it is.
double coupled_value(double value, double scaledMean, int coupling);

class DataProcessorWideband : public DataProcessor, public ReadingProgress {
public:
    DataProcessorWideband() { outputs.writesResultFile = true; }
    void ProcessBlock() override;
    void ProcessSpan() override;
    int Work(const SampleRun& run) override;
    void FreeBuffers() override { history.Free(); }
    bool IsFinished() override { return state.finished && (!history.Enabled() || history.Full()); }
    double ProgressCount() override {
        return stats.SamplesPerUnit() > 0 ? static_cast<double>(stats.Count()) / stats.SamplesPerUnit() : 0.0;
    }
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts&, Texts&) override;
    bool Prepare(Texts* errors) override;
    void Reset() override;
    int ResultCount() override { return 1; }
    void StoreResult() override;

protected:
    // One sample of the window with its flags (what ProcessBlock reads at a tick).
    void ProcessSample(double x, const TickFlags& f);
    void Evaluate();

    k2210::DataBufferStatic* staticBuffer = nullptr;
    SignalAnalysis::ChannelWindow* window = nullptr;
    std::unique_ptr<SignalAnalysis::AvgStat<double>> averager;
    BlockStats stats;
    ProcessorRing history;
    int valueKind = 0;
    int coupling = 0;
    AlarmLevels alarmLevels;
};

// The sums of a window that the value kind (and an AC or DC coupling other
// than 0) reads.
unsigned window_moments(int valueKind, int coupling);

class DataProcessorWidebandSpeedControled : public DataProcessor {
public:
    DataProcessorWidebandSpeedControled() { outputs.writesResultFile = true; }
    void ProcessBlock() override;
    void FreeBuffers() override {}
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts&, Texts&) override;
    bool Prepare(Texts* errors) override;
    void Reset() override;
    int ResultCount() override { return valueKind == k2210::DetectCrest || valueKind == k2210::DetectKurtosis ? 0 : 1; }
    void StoreResult() override;

protected:
    void Evaluate();

    k2210::DataBufferStatic* staticBuffer = nullptr;
    SignalAnalysis::ChannelWindow* window = nullptr;
    int revolutionsWanted = 1;
    int revolutionsCounted = 0;
    int waitCount = 0;
    int maxWait = 0;
    std::unique_ptr<SignalAnalysis::AvgStat<double>> averager;
    BlockStats stats;
    int valueKind = 0;
    AlarmLevels alarmLevels;
};

class DataProcessorDc : public DataProcessor {
public:
    DataProcessorDc() { outputs.writesResultFile = true; }
    void ProcessBlock() override;
    void FreeBuffers() override {}
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts&, Texts&) override;
    bool Prepare(Texts* errors) override;
    void Reset() override;
    int ResultCount() override { return 1; }
    void StoreResult() override;

protected:
    k2210::DataBufferStatic* staticBuffer = nullptr;
    const double* dcValue = nullptr;
    SignalAnalysis::DcSource* dcSource = nullptr;
    std::unique_ptr<SignalAnalysis::AvgStat<double>> averager;
};
