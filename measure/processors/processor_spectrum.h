// The spectrum processor: one channel's samples into an averaged amplitude
// spectrum of RMS line values, a phase spectrum (degrees), the last time
// block and, where the averager keeps them, minimum and maximum spectra.
#pragma once

#include <memory>
#include <vector>

#include "core/buffers/spectrum_buffers.h"
#include "dsp/averaging.h"
#include "dsp/bands/hit_history.h"
#include "dsp/channel/spectrum_view.h"
#include "dsp/ipp_wrappers.h"
#include "dsp/speed/speed_source.h"
#include "dsp/time_windows.h"
#include "host/aligned_vector.h"
#include "measure/processors/data_processor.h"
#include "measure/processors/processor_kinds.h"

class DataProcessorSpec : public DataProcessor,
                          public SignalAnalysis::SpectrumProcessorLink,
                          public ReadingProgress {
public:
    DataProcessorSpec() = default;
    // Speed sources that listen are told the processor is gone.
    ~DataProcessorSpec() override;
    void ProcessBlock() override;
    void ProcessSpan() override;
    int Work(const SampleRun& run) override;
    void FreeBuffers() override;
    bool IsFinished() override { return state.finished && pretriggerReady; }
    // A bump test waits until its history has filled once.
    bool IsWaiting() override { return hitHistory && !hitHistory->IsFull(); }
    double ProgressCount() override { return blockFill; }
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) override;
    bool Prepare(Texts* errors) override;
    void Reset() override;
    int ResultCount() override { return 1; }
    void StoreResult() override;

    const std::vector<double>& Background() const { return background; }

    // The spectrum speed source's side.
    void AddListener(SignalAnalysis::DataProcessorSpecListener* listener) override;
    void RemoveListener(SignalAnalysis::DataProcessorSpecListener* listener) override;
    void AddStoredListener(std::function<void()> callback, const void* tag) override {
        DataProcessor::AddStoredListener(std::move(callback), tag);
    }
    k2210::DataBuffer* SpectrumBuffer() override { return buffer; }
    std::uint64_t ReadingTime() const override { return header.GetTime(); }
    DataProcessor* Processor() override { return this; }

    void EnableEvaluation() { evaluation = true; }
    // Throws std::runtime_error when Prepare has not run.
    const SpectrumView& GetSpectrumView() const;

    int BlockLength() const { return n; }
    int LineCount() const { return lines; }
    const std::vector<double>& Amplitudes() const { return amplitude; }

protected:
    // One sample of the window with its flags (what ProcessBlock reads at a tick).
    void ProcessSample(double x, const TickFlags& f);
    void ComputeSpectrum();
    // Moves the buffer's cursor items to the peaks near their nominal
    // frequencies and makes the sideband pairs symmetric (buffer locked).
    void TrackCursorItems();
    void PushBlock(double x);
    // The bump test's background: the spectrum of the history's oldest block.
    void CaptureBackground();

    k2210::DataBufferSpec* specBuffer = nullptr;
    SignalAnalysis::ChannelWindow* window = nullptr;
    int n = 0;      // block length
    int lines = 0;  // result values
    double df = 1.0, f0 = 0.0, dt = 1.0;
    double scale = 1.0, lineScale = 1.4142135623730951;
    int triggerPosition = 0;
    bool timeSynchro = false;
    int averages = 1;
    std::uint64_t duration = 0;

    ProcessorRing pretrigger;
    bool pretriggerReady = true;
    std::vector<double> block;
    int blockFill = 0;
    int overlapCount = 0;
    k2210::SpecWindowParam windowRecord;
    WindowTable windowTable;
    RealTransform transform;
    std::unique_ptr<SignalAnalysis::AvgSpec> timeAverager;
    std::unique_ptr<SignalAnalysis::AvgSpec> specAverager;
    int specAveragerKind = -1;
    PhaseAverager phaseAverager;
    bool phaseAveragerMade = false;
    // The transform's arrays on 64-byte boundaries, as its plans are made for.
    host::AlignedVector<double> windowed, spectrum;
    std::vector<double> power, amplitude, phase;
    std::vector<double> background;
    std::unique_ptr<HitHistory> hitHistory;
    int waitCount = 0;
    int waitLimit = 0;
    SpectrumAxis axis;
    std::unique_ptr<SpectrumView> view;
    bool evaluation = false;
    std::vector<SignalAnalysis::DataProcessorSpecListener*> listeners;
};

// The zoom spectrum: a narrow band around a centre frequency from the
// channel's in-phase and quadrature zoom output, negative frequencies first.
class DataProcessorSpecZoom : public DataProcessor, public ReadingProgress {
public:
    void ProcessBlock() override;
    void FreeBuffers() override;
    bool IsFinished() override { return state.finished && pretriggerReady; }
    bool IsWaiting() override { return hitHistory && !hitHistory->IsFull(); }
    double ProgressCount() override { return blockFill; }
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) override;
    bool Prepare(Texts* errors) override;
    void Reset() override;
    int ResultCount() override { return 1; }
    void StoreResult() override;

    int PairCount() const { return n; }
    int LineCount() const { return lines; }
    int ZoomRate() const { return zoomRate; }

protected:
    void ComputeSpectrum();
    void Push(double re, double im);
    void CaptureBackground();
    // Buffer order: negative frequencies first, the centre at line lines / 2.
    void Reorder(const std::vector<double>& in, double* out) const;

    k2210::DataBufferSpec* specBuffer = nullptr;
    SignalAnalysis::ChannelWindow* window = nullptr;
    int n = 0;
    int lines = 0;
    int zoomRate = 0;
    double df = 1.0, f0 = 0.0, dt = 1.0;
    double lineScale = 1.4142135623730951;
    int averages = 1;
    std::uint64_t duration = 0;
    ProcessorRing pretriggerI, pretriggerQ;
    bool pretriggerReady = true;
    std::vector<double> blockI, blockQ;
    int blockFill = 0;
    int overlapCount = 0;
    k2210::SpecWindowParam windowRecord;
    WindowTable windowTable;
    ComplexTransform transform;
    std::unique_ptr<SignalAnalysis::AvgSpec> specAverager;
    PhaseAverager phaseAverager;
    std::vector<double> wI, wQ, outRe, outIm, power, phaseN, amplitude, phase;
    std::vector<double> background;  // n lines, transform order
    std::unique_ptr<IqHitHistory> hitHistory;
};

