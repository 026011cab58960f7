// The result buffer of a Talon monitoring point (data type 52): the point's
// current Talon value block beside the 79-byte result block of the machine
// condition buffers, which carries eight summary values of the value block.
#pragma once

#include <cstdint>

#include "core/buffers/pelto_buffer.h"
#include "core/talon/talon_values.h"

namespace k2210 {

class DataBufferTalon final : public DataBufferPeltoVal {
public:
    static constexpr std::uint32_t kRecordSize = kBlockSize + TalonValueBlock::kSize;  // 2323

    DataBufferTalon();
    ~DataBufferTalon() override;

    std::int64_t GetByteSize(std::int64_t) const override { return kRecordSize; }
    std::int64_t WriteValues(Stream& stream) override;
    bool ReadRecord(int index) override;
    // Only a DataBufferOldBytes: the value block in its stored form.
    void ExportValues(DataBufferOld& compact) override;
    void ImportValues(DataBufferOld& compact) override;
    void Reset() override {}

    // The current value block; read and written under the buffer's lock.
    TalonValueBlock& GetTalonBlock() { return talon_; }
    const TalonValueBlock& GetTalonBlock() const { return talon_; }

    // The eight doubles of the result block (acceleration, velocity, the two
    // limits, the four shares; no value is stored as 0) and the six levels
    // computed from them.
    struct Summary {
        double acceleration = 0.0;
        double velocity = 0.0;
        double velocityLimit = 0.0;
        double accelerationLimit = 0.0;
        double shares[4] = {0.0, 0.0, 0.0, 0.0};
    };
    void SetSummary(const Summary& values);

private:
    TalonValueBlock talon_;
};

// value / (3 x limit) x 255, truncated to 0..255.
std::uint8_t talon_level_byte(double value, double limit);

}  // namespace k2210
