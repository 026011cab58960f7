// Orbit processors: the two signals of a pair of probes and the shaft motion
// in fixed X-Y axes computed from them. DataProcessorOrbit takes a fixed
// number of sample pairs per record (pre-trigger, delay and averaging as the
// time processor); DataProcessorOrbitSpeedControled takes whole revolutions
// between speed-reference pulses.
#pragma once

#include <memory>
#include <vector>

#include "core/buffers/orbit_buffers.h"
#include "core/signal/orbit_converter.h"
#include "dsp/averaging.h"
#include "measure/processors/data_processor.h"
#include "measure/processors/processor_kinds.h"

// The two requests of a probe pair: AC channels 0 and 1 of the processor
// with their own integration orders, the definition's rate and edges.
struct ProbePairRequests {
    ChannelRequest first, second;
};
ProbePairRequests probe_pair_requests(const k2210::DataCellTypeParam& def, const std::vector<std::uint8_t>& channels,
                                      const std::vector<std::int32_t>& orders);

// The record of two channels, their marks and how far it is filled.
struct OrbitRecord {
    std::vector<double> a, b;
    std::vector<std::uint8_t> flags;
    int fill = 0;
    void Init(int n) {
        a.assign(static_cast<std::size_t>(n), 0.0);
        b.assign(static_cast<std::size_t>(n), 0.0);
        flags.assign(static_cast<std::size_t>(n), 0);
        fill = 0;
    }
    void Free() {
        a.clear();
        b.clear();
        flags.clear();
        fill = 0;
    }
    int Length() const { return static_cast<int>(a.size()); }
    bool Push(double x, double y, std::uint8_t m) {
        if (fill >= Length()) return false;
        a[static_cast<std::size_t>(fill)] = x;
        b[static_cast<std::size_t>(fill)] = y;
        flags[static_cast<std::size_t>(fill)] = m;
        ++fill;
        return true;
    }
};

// What both orbit kinds share: the window pair, the converter and the
// storing of a complete record into the orbit buffer.
class DataProcessorOrbitBase : public DataProcessor {
public:
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) override;
    int ResultCount() override { return 1; }
    // Result value 0: the RMS of the first and of the second channel.
    void StoreResult() override;

protected:
    // The window of AC channels 0 and 1, the wait limit and the converter.
    bool PrepareWindow();
    // Copies n pairs of the record into the buffer (scaled by the channels'
    // factors unless they already are), with X and Y from the converter;
    // under the buffer's lock.
    void WriteRecord(const OrbitRecord& r, int n, bool scale);
    double SampleB(int offset) const;

    k2210::DataBufferOrbit* orbitBuffer = nullptr;
    SignalAnalysis::ChannelWindow* window = nullptr;
    OrbitConverter converter;
    double angleA = 0.0, angleB = 0.0;
    int waitCount = 0;
    int maxWait = 0;
    int requestRate = 0;
};

class DataProcessorOrbit : public DataProcessorOrbitBase, public ReadingProgress {
public:
    ~DataProcessorOrbit() override { DataProcessorOrbit::FreeBuffers(); }
    void ProcessBlock() override;
    void ProcessSpan() override;
    int Work(const SampleRun& run) override;
    void FreeBuffers() override;
    bool IsFinished() override { return state.finished && historyFull; }
    double ProgressCount() override { return record.fill; }
    bool Prepare(Texts* errors) override;
    void Reset() override;

protected:
    void ProcessPair(double a, double b, const TickFlags& f);
    void CompleteRecord();

    VectorAverager averagerA, averagerB;
    std::uint32_t averagesWanted_ = 1;
    OrbitRecord history;  // the pre-trigger ring
    int historyPos = 0;
    bool historyWrapped = false;
    bool historyFull = true;
    OrbitRecord record;
    bool recordComplete = false;
};

class DataProcessorOrbitSpeedControled : public DataProcessorOrbitBase {
public:
    ~DataProcessorOrbitSpeedControled() override { DataProcessorOrbitSpeedControled::FreeBuffers(); }
    void ProcessBlock() override;
    void ProcessSpan() override;
    int Work(const SampleRun& run) override;
    void FreeBuffers() override;
    bool Prepare(Texts* errors) override;
    void Reset() override;

protected:
    void ProcessPair(double a, double b, const TickFlags& f);
    void Start(double a, double b, std::uint8_t m);
    void CompleteRecord();

    OrbitRecord ring;
    int revolutionsWanted = 1;
    int revolutionsCounted = 0;
};

std::unique_ptr<DataProcessor> make_orbit_processor(const k2210::DataCellTypeParam& definition);
