// The cepstrum processor: the averaged cepstrum of one channel, with the
// block, pre-trigger, trigger and overlap handling of the spectrum processor.
#pragma once

#include <memory>
#include <vector>

#include "core/buffers/spectrum_buffers.h"
#include "dsp/time_windows.h"
#include "measure/processors/data_processor.h"
#include "measure/processors/processor_kinds.h"

class DataProcessorCeps : public DataProcessor, public ReadingProgress {
public:
    void ProcessBlock() override;
    void ProcessSpan() override;
    int Work(const SampleRun& run) override;
    void FreeBuffers() override;
    bool IsFinished() override { return state.finished && pretriggerReady; }
    double ProgressCount() override { return blockFill; }
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) override;
    bool Prepare(Texts* errors) override;
    void Reset() override;

    int BlockLength() const { return n; }
    int ValueCount() const { return L; }

protected:
    void ProcessSample(double x, const TickFlags& f);
    void ComputeBlock();

    k2210::DataBufferCeps* cepsBuffer = nullptr;
    SignalAnalysis::ChannelWindow* window = nullptr;
    CepstrumEngine engine;
    CepstrumParams engineParams;
    int engineLines = 0;
    k2210::SpecWindowParam windowRecord;
    int n = 0, L = 0;
    int averages = 1;
    int averagesDone = 0;
    ProcessorRing pretrigger;
    bool pretriggerReady = true;
    std::vector<double> block;
    int blockFill = 0;
    int overlapCount = 0;
};

std::unique_ptr<DataProcessor> make_ceps_processor(const k2210::DataCellTypeParam& definition);
