// Order analysis: amplitude and phase of the half order and orders 1..N
// (DataProcessorOrda), the order spectrum of one channel (DataProcessorOrdSpec)
// and the two-sided order spectrum of two probes at different angles
// (DataProcessorOrdFullSpec). Each follows the shaft through the tacho pulses
// of its window with an order-tracking resampler per channel.
#pragma once

#include <memory>
#include <vector>

#include "core/buffers/spectrum_buffers.h"
#include "dsp/averaging.h"
#include "dsp/order_resampler.h"
#include "dsp/tacho_counter.h"
#include "measure/processors/data_processor.h"
#include "measure/processors/processor_kinds.h"

// An amplitude and phase at angular frequency w converted by the unit
// exponent e (-2..2): amplitude / w^e, phase shifted by the sign flag's
// table; a frequency not above the smallest normal double makes the
// amplitude no value. Null phase: the amplitude alone.
void convert_order_value(double& amplitude, double* phase, double w, int e, bool phaseSign);

// What the three kinds share: the window, the pulse divider and the feeding
// of the resamplers by runs of samples between pulses.
class DataProcessorOrderBase : public DataProcessor {
public:
    void ProcessBlock() override;
    void ProcessSpan() override;
    int ResultCount() override { return 1; }

protected:
    // The summary value of amplitudes: the overall of those with a value.
    double OverallOf(const double* values, int n) const;
    // The lowest rotation frequency the resamplers accept.
    double LowestSpeed(double fs) const;
    // n samples from channel 1 (and 2); the pulse belongs to the first.
    virtual int Feed(const double* x1, const double* x2, int n, bool pulse) = 0;
    virtual void RecordStep() = 0;
    virtual void RestartAll() = 0;
    // A resampler on a fixed clock counts its revolutions per sample: the
    // step is then fed sample by sample, as the tick-by-tick road does.
    virtual bool FeedsPerSample() const { return false; }
    void Answer(int answer);
    // One run of samples (first one at a pulse or the span's start).
    void Run(const double* x1, const double* x2, int n, bool pulse);

    SignalAnalysis::ChannelWindow* window = nullptr;
    PulseDivider divider{1};
    std::vector<double> scratch1, scratch2;
};

class DataProcessorOrda : public DataProcessorOrderBase {
public:
    ~DataProcessorOrda() override;
    void FreeBuffers() override;
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) override;
    bool Prepare(Texts* errors) override;
    void Reset() override;
    void StoreResult() override;

    const OrderResampler& Resampler() const { return resampler; }
    int Revolutions() const { return revolutions; }

protected:
    int Feed(const double* x1, const double*, int n, bool pulse) override {
        return resampler.Feed(x1, n, pulse, pulse);
    }
    void RecordStep() override;
    void RestartAll() override { resampler.RestartCollection(); }

    k2210::DataBufferOrda* ordaBuffer = nullptr;
    OrderResampler resampler;
    std::unique_ptr<ComplexAverager> orderAverager;
    std::unique_ptr<SignalAnalysis::AvgSpecLinear> speedAverager;
    std::uint8_t orders = 10;
    std::uint8_t halfOrder = 0;
    int revolutions = 4;
    std::uint32_t target = 1;
    // The per-order range of a timed reading.
    std::vector<double> rangeMin, rangeMax;
};

class DataProcessorOrdSpec : public DataProcessorOrderBase {
public:
    ~DataProcessorOrdSpec() override;
    void FreeBuffers() override;
    bool SetDataBuffer(k2210::DataBuffer* b, std::int32_t& status, Texts& errors, Texts&) override;
    bool Prepare(Texts* errors) override;
    void Reset() override;
    void StoreResult() override;

    const OrderResampler& Resampler() const { return resampler; }

protected:
    int Feed(const double* x1, const double*, int n, bool pulse) override {
        return resampler.Feed(x1, n, pulse, pulse);
    }
    void RecordStep() override;
    void RestartAll() override { resampler.RestartCollection(); }
    // Creates the averagers once; L lines each (phase: phaseLines).
    void MakeAveragers(int phaseLines);
    // Speed into the header and the speed averager; finished when due.
    double TakeSpeed(const OrderResampler& r);
    // amplitude (and phase) by frequency: line i at f0 + i x df.
    void ConvertByFrequency(double* amp, double* phase, int n, double f0, double df, int e) const;
    void StoreSpectrum(double f0, double df, int e, double factor);

    k2210::DataBufferSpec* specBuffer = nullptr;
    OrderResampler resampler;
    std::unique_ptr<SignalAnalysis::AvgSpec> amplitudeAverager;
    std::unique_ptr<PhaseAverager> phaseAverager;
    std::unique_ptr<SignalAnalysis::AvgSpecLinear> speedAverager;
    int L = 0;
    int R = 4;
    double lowerEdge = 0.0;
    double upperLimit = 0.0;
    std::uint32_t target = 1;
    std::vector<double> amplitude, phase;
};

class DataProcessorOrdFullSpec : public DataProcessorOrdSpec {
public:
    void FreeBuffers() override;
    bool Prepare(Texts* errors) override;
    void Reset() override;

    double Determinant() const { return det; }

protected:
    int Feed(const double* x1, const double* x2, int n, bool pulse) override;
    void RecordStep() override;
    void RestartAll() override {
        resampler.RestartCollection();
        resampler2.RestartCollection();
    }

    OrderResampler resampler2;
    double angle1 = 1e300, angle2 = 1e300;
    double sin1 = 0.0, sin2 = 0.0, cos1 = 1.0, cos2 = 1.0, det = 0.0;
    int exponent = 0;
    double finalFactor = 1.0;
    double axisStart = 0.0;
    ComplexTransform transform;
    std::vector<double> X, Y, re, im;
};
