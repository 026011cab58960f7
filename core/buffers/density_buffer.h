// The density buffer: the histogram of how often the values of a
// single-value base type fell into logarithmic value bands over a measuring
// time. It keeps the histogram, not the base values; for them it owns one
// inner buffer of the base type, built when the density processor attaches.
// A stored record's value part is the histogram block.
#pragma once

#include <iosfwd>
#include <memory>

#include "core/buffers/data_buffer.h"
#include "core/buffers/density_histogram.h"

namespace k2210 {

class DataBufferHolder;

class DataBufferDensity final : public DataBuffer {
public:
    DataBufferDensity();
    ~DataBufferDensity() override;
    std::int32_t GetExtraSize() const override {
        return static_cast<std::int32_t>(histogram_.GetStoredSize());
    }
    bool WriteExtra(Stream& stream) override { return histogram_.Write(stream); }
    void Resize(std::uint32_t) override {}
    std::int64_t GetByteSize(std::int64_t) const override { return histogram_.GetStoredSize(); }
    // Only a DataBufferOldBytes takes or gives the histogram block; any other
    // compact kind is left as it is.
    void ExportValues(DataBufferOld& compact) override;
    void ImportValues(DataBufferOld& compact) override;
    std::uint32_t GetExportSize(const DataBufferOld& compact) const override;
    void Reset() override { histogram_.Clear(); }
    std::int64_t WriteValues(Stream& stream) override;
    // The record's histogram; a record of 4 bytes or fewer is an empty one.
    // False (and a cleared histogram) for a record that cannot be read or
    // whose block is damaged.
    bool ReadRecord(int index) override;
    bool HasAxis() const override { return true; }
    bool IsDensity() const override { return true; }
    void GetDescription(std::ostream& out) const override;

    // A new inner buffer for the definition's base type; the histogram is cleared.
    void RebuildInner();
    DataBuffer* GetInner() const;
    DensityHistogram& GetHistogram() { return histogram_; }
    const DensityHistogram& GetHistogram() const { return histogram_; }

protected:
    // Stored histograms have any size: ReadRecord checks the block itself.
    std::int64_t GetMinStoredSize(std::int64_t) const override { return 0; }

private:
    std::unique_ptr<DataBufferHolder> inner_;
    DensityHistogram histogram_;
};

}  // namespace k2210
