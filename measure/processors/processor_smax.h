// Smax: the largest displacement of the shaft centre over a block of two
// proximity-probe signals. The common part collects the block (a fixed
// number of pairs, or whole revolutions between tacho pulses), converts it
// into X and Y and finds the pair of the largest X^2 + Y^2; the kinds store
// it as a scalar (DataProcessorRealSmax) or as the displacement vector
// (DataProcessorComplexSmax), averaged.
#pragma once

#include <memory>
#include <vector>

#include "core/buffers/amp_phase_buffers.h"
#include "core/signal/orbit_converter.h"
#include "dsp/averaging.h"
#include "measure/processors/avg_stat.h"
#include "measure/processors/data_processor.h"
#include "measure/processors/processor_kinds.h"

// A ring of (x, y, pulse) triples; `full` once it has wrapped.
class TripleRing {
public:
    void Init(int length) {
        x_.assign(static_cast<std::size_t>(std::max(length, 0)), 0.0);
        y_.assign(x_.size(), 0.0);
        p_.assign(x_.size(), 0);
        Restart();
    }
    void Free() { Init(0); }
    void Restart() {
        pos_ = 0;
        full_ = false;
    }
    int Length() const { return static_cast<int>(x_.size()); }
    int Count() const { return full_ ? Length() : pos_; }
    bool Full() const { return full_; }
    void Push(double x, double y, std::uint8_t p) {
        if (x_.empty()) return;
        x_[static_cast<std::size_t>(pos_)] = x;
        y_[static_cast<std::size_t>(pos_)] = y;
        p_[static_cast<std::size_t>(pos_)] = p;
        if (++pos_ >= Length()) {
            pos_ = 0;
            full_ = true;
        }
    }
    template <class F>
    void ForEach(F fn) const {
        const int n = Count(), start = full_ ? pos_ : 0;
        for (int i = 0; i < n; ++i) {
            const std::size_t k = static_cast<std::size_t>((start + i) % Length());
            fn(x_[k], y_[k], p_[k]);
        }
    }
    // The held triples in order (the block ring never wraps: it is emptied
    // when full).
    const double* X() const { return x_.data(); }
    const double* Y() const { return y_.data(); }

private:
    std::vector<double> x_, y_;
    std::vector<std::uint8_t> p_;
    int pos_ = 0;
    bool full_ = false;
};

class DataProcessorSmaxCommon : public DataProcessor, public ReadingProgress {
public:
    void ProcessBlock() override;
    void ProcessSpan() override;
    int Work(const SampleRun& run) override;
    void FreeBuffers() override;
    bool IsFinished() override { return state.finished && pretriggerReady; }
    double ProgressCount() override { return block.Count(); }
    bool Prepare(Texts* errors) override;
    void Reset() override;
    int ResultCount() override { return 1; }

    virtual void InitAveraging() = 0;
    // k: the pair of the largest radius in X() and Y().
    virtual void StoreMaximum(int k) = 0;
    virtual void RestartAveraging() = 0;

    int BlockLength() const { return n; }
    int Revolutions() const { return revolutions; }
    bool SpeedControlled() const { return speedControlled; }

protected:
    void ProcessPair(double x, double y, const TickFlags& f);
    void Compute(int m);
    // Probes in line: the reading ends with no value and status 0x2000.
    virtual void StoreNoValue() = 0;

    SignalAnalysis::ChannelWindow* window = nullptr;
    bool speedControlled = false;
    int revolutions = 1;
    int n = 0;
    int pulses = 0;
    int waitCount = 0;
    int waitLimit = 0;
    TripleRing block, pretrigger;
    bool pretriggerReady = true;
    std::vector<double> xs, ys, X, Y, S;
    OrbitConverter converter;
    double angleA = 0.0, angleB = 0.0;
};

class DataProcessorComplexSmax : public DataProcessorSmaxCommon {
public:
    ~DataProcessorComplexSmax() override { DataProcessorSmaxCommon::FreeBuffers(); }
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) override;
    void StoreResult() override;
    void InitAveraging() override;
    void StoreMaximum(int k) override;
    void RestartAveraging() override { averager.Restart(); }

protected:
    void StoreNoValue() override;

    k2210::DataBufferSmax* smaxBuffer = nullptr;
    ComplexAverager averager;
    unsigned averagesWanted_ = 1;
};

class DataProcessorRealSmax : public DataProcessorSmaxCommon {
public:
    ~DataProcessorRealSmax() override { DataProcessorSmaxCommon::FreeBuffers(); }
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) override;
    void StoreResult() override;
    void InitAveraging() override;
    void StoreMaximum(int k) override;
    void RestartAveraging() override;

protected:
    void StoreNoValue() override;

    k2210::DataBufferStatic* staticBuffer = nullptr;
    std::unique_ptr<SignalAnalysis::AvgStat<double>> averager;
};

std::unique_ptr<DataProcessor> make_real_smax_processor(const k2210::DataCellTypeParam& definition);

std::unique_ptr<DataProcessor> make_complex_smax_processor(const k2210::DataCellTypeParam& definition);
