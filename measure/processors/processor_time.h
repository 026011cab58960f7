// Time-waveform processors: a fixed number of samples per record with
// pre-trigger history, trigger delay and time-synchronous averaging; and the
// speed-controlled kind, whose record runs from one speed-reference pulse to
// the pulse a number of revolutions later.
#pragma once

#include <vector>

#include "core/buffers/time_buffers.h"
#include "dsp/averaging.h"
#include "measure/processors/data_processor.h"
#include "measure/processors/processor_kinds.h"

class DataProcessorTime : public DataProcessor, public ReadingProgress {
public:
    void ProcessBlock() override;
    void ProcessSpan() override;
    int Work(const SampleRun& run) override;
    void FreeBuffers() override;
    bool IsFinished() override { return state.finished && historyFull; }
    double ProgressCount() override { return recordFill; }
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) override;
    bool Prepare(Texts* errors) override;
    void Reset() override;
    int ResultCount() override { return 1; }
    void StoreResult() override;

protected:
    // One sample of the window with its flags (what ProcessBlock reads at a tick).
    void ProcessSample(double s, const TickFlags& f);
    void Append(double s, std::uint8_t m);
    void CompleteRecord();

    k2210::DataBufferTime* timeBuffer = nullptr;
    SignalAnalysis::ChannelWindow* window = nullptr;
    VectorAverager averager;
    std::uint32_t averagesWanted_ = 1;
    ProcessorRing history;
    bool historyFull = true;
    std::vector<double> recordSamples;
    std::vector<std::uint8_t> recordFlags;
    int recordLength = 0;
    int recordFill = 0;
    bool recordComplete = false;
    int waitCount = 0;
    int maxWait = 0;
};

class DataProcessorTimeSpeedControled : public DataProcessor {
public:
    void ProcessBlock() override;
    void FreeBuffers() override;
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) override;
    bool Prepare(Texts* errors) override;
    void Reset() override;
    int ResultCount() override { return 1; }
    void StoreResult() override;

protected:
    void Start(double s, std::uint8_t m);

    k2210::DataBufferTime* timeBuffer = nullptr;
    SignalAnalysis::ChannelWindow* window = nullptr;
    int revolutionsWanted = 1;
    int revolutionsCounted = 0;
    int waitCount = 0;
    int maxWait = 0;
    std::vector<double> ringSamples;
    std::vector<std::uint8_t> ringFlags;
    int ringFill = 0;
};

// Root mean square of the first n samples of a time buffer.
double time_buffer_rms(k2210::DataBufferTime& b, int n);
