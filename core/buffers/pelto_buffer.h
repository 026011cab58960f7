// The buffers of the machine-condition analysis: a fixed 79-byte result
// block (overall values, their limits, the four fault-class shares and the
// six bar levels), stored as the record's value block. The Pelto buffer also
// owns the four part buffers its processor fills alongside: the velocity and
// acceleration overall values, the velocity spectrum and the running-speed
// component.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/buffers/data_buffer.h"

namespace k2210 {

class DataBufferHolder;

// The shared result block; never built on its own.
class DataBufferPeltoVal : public DataBuffer {
public:
    static constexpr std::uint32_t kBlockSize = 79;
    // Byte offsets inside the block.
    enum : std::uint32_t {
        kAcceleration = 0,
        kVelocity = 8,
        kLevels = 16,  // six bytes
        kVelocityLimit = 22,
        kAccelerationLimit = 30,
        kShare1 = 38,
        kShare2 = 46,
        kShare3 = 54,
        kShare4 = 62,
        kNoValueSlot = 70,
        kLastByte = 78,
    };

    void Resize(std::uint32_t) override {}
    std::int64_t GetByteSize(std::int64_t) const override { return kBlockSize; }
    std::int64_t WriteValues(Stream& stream) override;
    bool ReadRecord(int index) override;

    // Zero, with the no-value marker at byte 70.
    void ResetBlock();
    std::uint8_t* GetBlock() { return block_.data(); }
    const std::uint8_t* GetBlock() const { return block_.data(); }
    double GetBlockDouble(std::uint32_t offset) const;
    void SetBlockDouble(std::uint32_t offset, double value);

protected:
    DataBufferPeltoVal();
    std::int64_t GetMinStoredSize(std::int64_t) const override { return 0; }

    std::array<std::uint8_t, kBlockSize> block_{};
};

class DataBufferPelto final : public DataBufferPeltoVal {
public:
    enum Part { PartVelocity = 0, PartAcceleration = 1, PartSpectrum = 2, PartAps = 3 };

    DataBufferPelto();
    ~DataBufferPelto() override;
    const Unit* GetUnit(int channel) const override;
    std::vector<double> FitToLines(const std::vector<double>& v) const override;
    void ExportValues(DataBufferOld& compact) override;
    void ImportValues(DataBufferOld& compact) override;
    void Reset() override;
    double GetMeasurementTime() const override;
    double GetTotalTime(int averagingMode) const override;
    double GetAverageStep(int averagingMode) const override;

    // Part `i` (Part order); null outside 0..3.
    DataBuffer* GetPart(int i) const;
    // Takes the channel and the band edges of the Pelto definition into the
    // parts and gives the running-speed component a new statistics accumulator.
    void SyncParts();

private:
    const DataCellTypeParam& SpectrumDefinition() const;

    std::unique_ptr<DataBufferHolder> parts_[4];
};

}  // namespace k2210
