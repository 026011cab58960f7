// Buffers of sampled signals: one time signal, the Vorn time signal (which
// also reads the two-array records of the older Vorn layout), the older
// two-array Vorn buffer and an empty two-channel variant.
#pragma once

#include <memory>
#include <vector>

#include "core/buffers/data_buffer.h"

namespace k2210 {

class DataBufferTime : public DataBuffer {
public:
    DataBufferTime();
    ~DataBufferTime() override { CloseOnDestroy(); }
    void Resize(std::uint32_t n) override;
    std::int64_t GetByteSize(std::int64_t n) const override { return 9 * n; }
    void ExportValues(DataBufferOld& compact) override;
    void ImportValues(DataBufferOld& compact) override;
    double* GetData() override { return samples_.get(); }
    void Refresh() override;
    std::int64_t WriteValues(Stream& stream) override;
    bool ReadRecord(int index) override;
    bool LoadReference(const std::wstring&) override { return true; }  // keeps none
    const double* GetDisplayData() const override { return samples_.get(); }
    std::int32_t GetDisplayCount() const override { return Count(); }
    bool HasAxis() const override { return true; }
    std::int32_t GetAxisLength() const override { return Count(); }
    bool HasMinMax() const override { return true; }
    double GetMin() const override { return minimum_; }
    double GetMax() const override { return maximum_; }

    std::uint32_t GetCapacity() const { return capacity_; }
    std::uint8_t* GetFlags() { return flags_.get(); }

protected:
    // The current value count, never beyond the arrays.
    std::int32_t Count() const;
    bool ReadSingle(const RecordInfo& r, std::int32_t n);
    void MarkNoValue();

    std::uint32_t capacity_ = 0;
    std::unique_ptr<double[]> samples_;
    std::unique_ptr<std::uint8_t[]> flags_;
    double minimum_ = 0.0;
    double maximum_ = 0.0;
};

class DataBufferVornNew final : public DataBufferTime {
public:
    bool ReadRecord(int index) override;
    const std::vector<double>& GetChannelA() const { return channelA_; }
    const std::vector<double>& GetChannelB() const { return channelB_; }

private:
    std::vector<double> channelA_;
    std::vector<double> channelB_;
    std::vector<std::uint8_t> bytes_;
};

class DataBufferVorn final : public DataBuffer {
public:
    DataBufferVorn();
    ~DataBufferVorn() override { CloseOnDestroy(); }
    void Resize(std::uint32_t n) override;
    std::int64_t GetByteSize(std::int64_t n) const override { return 17 * n; }
    void ExportValues(DataBufferOld& compact) override;
    void ImportValues(DataBufferOld& compact) override;
    double* GetData() override { return b_.get(); }
    void Refresh() override;
    std::int64_t WriteValues(Stream& stream) override;
    bool ReadRecord(int index) override;
    bool LoadReference(const std::wstring&) override { return true; }  // keeps none
    bool HasAxis() const override { return true; }
    std::int32_t GetAxisLength() const override { return Count(); }

private:
    std::int32_t Count() const;

    std::uint32_t capacity_ = 0;
    std::unique_ptr<double[]> a_;
    std::unique_ptr<double[]> b_;
    std::unique_ptr<std::uint8_t[]> flags_;
    double minimum_ = 0.0;
    double maximum_ = 0.0;
};

class DataBufferVorn2 final : public DataBuffer {
public:
    ~DataBufferVorn2() override { CloseOnDestroy(); }
    void Resize(std::uint32_t) override {}
    std::int64_t GetByteSize(std::int64_t n) const override { return 34 * n; }
    void ExportValues(DataBufferOld&) override {}
    void ImportValues(DataBufferOld&) override {}
    std::int64_t WriteValues(Stream&) override { return 0; }
    bool ReadRecord(int) override { return false; }
    bool LoadReference(const std::wstring&) override { return true; }  // keeps none

private:
    std::int32_t capacity_ = 0;
    std::unique_ptr<double[]> data_;
};

}  // namespace k2210
