// Buffers of one complex quantity given as amplitude and phase: the
// component at an order of the running speed, and the complex Smax value.
// A record is one amplitude and one phase (kept in the record index, so a
// stored record is read without touching the data file); statistics and
// summaries add the two Cartesian components, and alarms test the amplitude.
#pragma once

#include "core/buffers/single_buffers.h"

namespace k2210 {

class DataBufferAps : public DataBufferScalars {
public:
    DataBufferAps();
    void Reset() override { NoValues(); }
    bool ReadRecord(int index) override;
    bool SetAlarmLimits(const ValueLimits* limits) override;
    bool CheckAlarms(bool ignoreIcp, bool ignoreOverload, std::uint32_t* status) override;
    bool IsApsLike() const override { return true; }
    // The trend keeps all four: amplitude, phase and the two Cartesian components.
    std::uint32_t GetTrendRows() const override { return 4; }
    void TrendRowsOfReading(double* out) const override {
        for (std::uint32_t i = 0; i < 4; ++i) out[i] = Scalar(i);
    }
    bool TrendRowsOfRecord(const RecordInfo& record, double* out) override {
        SummaryValues(record, out);
        return true;
    }
    // Cartesian components of amplitude `a` at phase `p` degrees; both no
    // value when either input is none.
    virtual void PolarToComplex(double a, double p, double& first, double& second) const;

    double GetAmplitude() const { return values_[0]; }
    double GetPhase() const { return values_[1]; }
    void SetAmplitudePhase(double a, double p) {
        values_[0] = a;
        values_[1] = p;
    }
    // Smallest and largest amplitude over the averages of the current record.
    double GetMinimum() const { return values_[2]; }
    double GetMaximum() const { return values_[3]; }
    // Keeps them after each average: restarts them on the first.
    void UpdateMinMax(double x);

protected:
    double Scalar(std::uint32_t i) const override;
    void SummaryValues(const RecordInfo& r, double* row) override;
};

class DataBufferSmax final : public DataBufferAps {
public:
    void PolarToComplex(double a, double p, double& first, double& second) const override;
};

}  // namespace k2210
