// Buffers whose result is a handful of numbers: one value, the two
// ultrasound values, the two gaps with the shaft centre derived from them,
// and the phase-shift values. Their records keep the values in the record
// index, so reading a stored record does not touch the data file; each value
// is one column of the statistics and the summary.
#pragma once

#include <memory>

#include "core/buffers/data_buffer.h"

namespace k2210 {

class DataBufferHolder;

// The shared frame of the value classes: `Stored` doubles in the record and
// the compact block, the first `Arrays` of them published as value arrays.
class DataBufferScalars : public DataBuffer {
public:
    ~DataBufferScalars() override { CloseOnDestroy(); }
    void Resize(std::uint32_t) override {}
    std::int64_t GetByteSize(std::int64_t) const override { return 8 * stored_; }
    void ExportValues(DataBufferOld& compact) override;
    void ImportValues(DataBufferOld& compact) override;
    double* GetData() override { return values_; }
    std::int64_t WriteValues(Stream& stream) override;
    bool ReadRecord(int index) override;
    bool HasSingleValue() const override { return true; }
    void InitSummaryFromRecord(RecordSummary& entry, const RecordInfo& record) const override;
    void InitSummary(RecordSummary& entry) const override;
    std::uint32_t GetScalarCount() const override { return scalars_; }
    void UpdateStatistics() override;
    void UpdateSummary() override;

    double GetValue(int i) const { return values_[i]; }
    void SetValue(int i, double v) { values_[i] = v; }

protected:
    DataBufferScalars(int stored, int arrays, int scalars);
    std::int64_t GetMinStoredSize(std::int64_t) const override { return 0; }
    // Scalar i of the statistics and summary order.
    virtual double Scalar(std::uint32_t i) const { return values_[i]; }
    // Takes the values of a stored record (its list extended with zeros).
    virtual void TakeRecordValues(const RecordInfo& r);
    // The summary row of a stored record into `row` (scalars order).
    virtual void SummaryValues(const RecordInfo& r, double* row);
    void NoValues();

    double values_[5] = {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
    int stored_;
    std::uint32_t scalars_;
};

class DataBufferStatic final : public DataBufferScalars {
public:
    DataBufferStatic();
    void Reset() override;
    bool SetAlarmLimits(const ValueLimits* limits) override;
    bool CheckAlarms(bool ignoreIcp, bool ignoreOverload, std::uint32_t* status) override;
    // Keeps minimum and maximum over the averages of one reading.
    void UpdateRange(double x);
    double GetMinimum() const { return minimum_; }
    double GetMaximum() const { return maximum_; }

protected:
    void TakeRecordValues(const RecordInfo& r) override;
    void SummaryValues(const RecordInfo& r, double* row) override;

private:
    double minimum_ = DBL_MAX;
    double maximum_ = DBL_MAX;
};

class DataBufferUltrasound final : public DataBufferScalars {
public:
    DataBufferUltrasound();
    ~DataBufferUltrasound() override;
    void Reset() override;
    DataBuffer* GetInternal(int i) const;

private:
    std::unique_ptr<DataBufferHolder> internal_[2];
};

class DataBufferGaps final : public DataBufferScalars {
public:
    DataBufferGaps();
    void Refresh() override;
    void UpdateSummary() override;
    double GetCentreX() const { return values_[2]; }
    double GetCentreY() const { return values_[3]; }
    // Gap A, gap B, X and Y.
    std::uint32_t GetTrendRows() const override { return 4; }
    void TrendRowsOfReading(double* row) const override;
    bool TrendRowsOfRecord(const RecordInfo& r, double* row) override;

protected:
    void InitSummaryFromRecord(RecordSummary& entry, const RecordInfo& record) const override;
};

class DataBufferPhaseShift final : public DataBufferScalars {
public:
    DataBufferPhaseShift();
    void Reset() override { NoValues(); }
    // The ratio, the phase, the coherence, the real and the imaginary part.
    std::uint32_t GetTrendRows() const override { return 5; }
    void TrendRowsOfReading(double* row) const override;
    bool TrendRowsOfRecord(const RecordInfo& r, double* row) override;

protected:
    double Scalar(std::uint32_t i) const override;
    void SummaryValues(const RecordInfo& r, double* row) override;
};

// Shaft centre from two probe angles (degrees) and two gaps; false (and no
// value in x and y) when a gap is no value, an angle lies outside -360..360
// or the probes are less than 30 degrees apart.
bool centre_from_gaps(double angleA, double angleB, double gapA, double gapB, double& x, double& y);

}  // namespace k2210
