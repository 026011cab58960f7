// Orbit buffers: the two synchronous time signals of a pair of displacement
// probes with the shaft motion in fixed X-Y axes computed from them, and the
// filtered orbit, amplitude and phase of both probes at the 11 order slots.
// The probe mounting angles come from the buffer's current sensors, so a
// changed sensor changes the corrected orbit at the next Refresh.
#pragma once

#include <memory>

#include "core/buffers/data_buffer.h"

namespace k2210 {

class DataBufferOrbit final : public DataBuffer {
public:
    DataBufferOrbit();
    ~DataBufferOrbit() override { CloseOnDestroy(); }
    // Grows the five arrays to `n` (contents are not kept when they grow).
    void Resize(std::uint32_t n) override;
    std::int64_t GetByteSize(std::int64_t n) const override { return 17 * n; }
    void ExportValues(DataBufferOld& compact) override;
    void ImportValues(DataBufferOld& compact) override;
    double* GetData() override { return x_.get(); }
    void Refresh() override;
    std::int64_t WriteValues(Stream& stream) override;
    bool ReadRecord(int index) override;
    bool LoadReference(const std::wstring&) override { return true; }  // keeps none
    bool HasAxis() const override { return true; }
    std::int32_t GetAxisLength() const override { return Count(); }
    bool HasMinMax() const override { return true; }
    double GetMin() const override { return minimum_; }
    double GetMax() const override { return maximum_; }

    std::uint32_t GetCapacity() const { return capacity_; }
    double* GetChannel1() { return channel1_.get(); }
    double* GetChannel2() { return channel2_.get(); }
    double* GetX() { return x_.get(); }
    double* GetY() { return y_.get(); }
    std::uint8_t* GetFlags() { return flags_.get(); }

private:
    std::int32_t Count() const;
    void MarkNoValue();

    std::uint32_t capacity_ = 0;
    std::unique_ptr<double[]> channel1_;
    std::unique_ptr<double[]> channel2_;
    std::unique_ptr<double[]> x_;
    std::unique_ptr<double[]> y_;
    std::unique_ptr<std::uint8_t[]> flags_;
    double minimum_ = 0.0;
    double maximum_ = 0.0;
};

class DataBufferFOrbit final : public DataBuffer {
public:
    static constexpr int kOrders = 11;

    DataBufferFOrbit();
    ~DataBufferFOrbit() override { CloseOnDestroy(); }
    void Resize(std::uint32_t) override {}
    std::int64_t GetByteSize(std::int64_t n) const override { return 32 * n; }
    void ExportValues(DataBufferOld& compact) override;
    void ImportValues(DataBufferOld& compact) override;
    double* GetData() override { return amplitude1_; }
    void Refresh() override;
    void Reset() override;
    std::int64_t WriteValues(Stream& stream) override;
    bool ReadRecord(int index) override;
    bool LoadReference(const std::wstring&) override { return true; }  // keeps none
    bool HasAxis() const override { return true; }
    std::int32_t GetAxisLength() const override { return 0; }
    std::uint32_t GetScalarCount() const override { return 8 * kOrders; }
    void UpdateStatistics() override;
    void UpdateSummary() override;

    double* GetAmplitude1() { return amplitude1_; }
    double* GetPhase1() { return phase1_; }
    double* GetAmplitude2() { return amplitude2_; }
    double* GetPhase2() { return phase2_; }
    double GetLargestAmplitude() const { return largest_; }

protected:
    // Records of fewer slots are read as far as they go (see ReadValues).
    std::int64_t GetMinStoredSize(std::int64_t) const override { return 0; }

private:
    struct Values {
        double amplitude1[kOrders], phase1[kOrders], amplitude2[kOrders], phase2[kOrders];
    };
    // The four arrays of a stored record: as many slots as its value count
    // (at most 11) each, the rest no value; false when the record's stored
    // size is too small for them or the read fails.
    bool ReadValues(const RecordInfo* r, Values& out);
    static void EnterScalars(StatAccumulator& acc, const double* a1, const double* p1, const double* a2,
                             const double* p2);

    double amplitude1_[kOrders];
    double phase1_[kOrders];
    double amplitude2_[kOrders];
    double phase2_[kOrders];
    double largest_ = 1.0;
};

}  // namespace k2210
