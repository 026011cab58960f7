// The two-channel block processors: both read two channels through one
// two-channel window and collect blocks of N sample pairs with the spectrum
// processor's pre-trigger, trigger and overlap rules.
// - DataProcessorFullSpec: two shaft probes at two angles make one complex
//   signal; its two-sided amplitude and phase spectrum shows forward and
//   reverse whirl (negative frequencies first, 0 Hz in the middle).
// - DataProcessorFresp: the frequency response from an input (excitation)
//   channel to an output (response) channel, by the estimator the
//   definition selects (H1, H2, H3 or the phase-assigned spectrum).
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "core/buffers/frequency_response_buffers.h"
#include "core/buffers/spectrum_buffers.h"
#include "dsp/averaging.h"
#include "dsp/frf_estimator.h"
#include "dsp/ipp_wrappers.h"
#include "dsp/time_windows.h"
#include "measure/processors/data_processor.h"
#include "measure/processors/processor_kinds.h"

// The shared block collection of sample pairs.
class DataProcessorPairBlocks : public DataProcessor, public ReadingProgress {
public:
    void ProcessBlock() override;
    void ProcessSpan() override;
    int Work(const SampleRun& run) override;
    bool IsFinished() override { return state.finished && pretriggerReady; }
    double ProgressCount() override { return fill; }

    int BlockLength() const { return n; }

protected:
    // The window of the two channels (first: channel 1, reference: channel 2)
    // and the rings for blocks of `length` pairs; false without a window.
    bool PreparePairs(const ChannelRequest& first, const ChannelRequest& second, int length, int overlapPercent);
    void RestartPairs();
    // After a computed block: a finished reading resets, else the trigger is
    // re-armed (level trigger) and the overlap kept.
    void ContinueAfterBlock();
    // Computes one full block (blockA, blockB).
    virtual void ComputeBlock() = 0;

    SignalAnalysis::ChannelWindow* window = nullptr;
    int n = 0;
    int fill = 0;
    int overlapCount = 0;
    int triggerPosition = 0;
    std::vector<double> blockA, blockB;
    ProcessorRing pretriggerA, pretriggerB;
    bool pretriggerReady = true;

private:
    void ProcessPair(double x, double y, const TickFlags& f);
    void PushPair(double x, double y);
};

class DataProcessorFullSpec : public DataProcessorPairBlocks {
public:
    ~DataProcessorFullSpec() override { DataProcessorFullSpec::FreeBuffers(); }
    void FreeBuffers() override;
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) override;
    bool Prepare(Texts* errors) override;
    void Reset() override;
    int ResultCount() override { return 1; }
    void StoreResult() override;

    int LineCount() const { return lines; }
    // The decomposition is usable (sensor angles valid and far enough apart).
    bool DecompositionValid() const { return std::fabs(d) >= 0.5; }

protected:
    void ComputeBlock() override;

private:
    void UpdateAngles();

    k2210::DataBufferSpec* specBuffer = nullptr;
    int lines = 0, h = 0, c = 0;
    int averages = 1;
    std::uint64_t duration = 0;
    double dt = 1.0;
    k2210::SpecWindowParam windowRecord{}, windowRecord2{};
    WindowTable windowTable, windowTable2;
    double angle0 = 1e300, angle1 = 1e300;
    double sin0 = 0.0, sin1 = 0.0, cos0 = 0.0, cos1 = 0.0, d = 0.0;
    ComplexTransform transform;
    std::unique_ptr<SignalAnalysis::AvgSpec> timeAveragerA, timeAveragerB;
    std::unique_ptr<SignalAnalysis::AvgSpec> specAverager;
    PhaseAverager phasePositive, phaseNegative;
    std::vector<double> xs, ys, u, v, outRe, outIm;
    std::vector<double> amplitude, phase;
};

class DataProcessorFresp : public DataProcessorPairBlocks {
public:
    ~DataProcessorFresp() override { DataProcessorFresp::FreeBuffers(); }
    void FreeBuffers() override;
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) override;
    bool Prepare(Texts* errors) override;
    void Reset() override;

    const FrfEstimator& Estimator() const { return estimator; }
    int LineCount() const { return lines; }

protected:
    void ComputeBlock() override;

private:
    k2210::DataBufferFresp* frespBuffer = nullptr;
    FrfEstimator estimator;
    std::uint32_t averages = 1;
    int lines = 0;
    double dt = 1.0;
    std::vector<double> scaledA, scaledB;
    std::vector<double> re, im, coh, mag, ph;
};
