#include "core/buffers/talon_buffer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/buffers/compact_buffer.h"
#include "core/units/no_value.h"

namespace k2210 {

DataBufferTalon::DataBufferTalon() = default;

DataBufferTalon::~DataBufferTalon() { CloseOnDestroy(); }

std::int64_t DataBufferTalon::WriteValues(Stream& stream) {
    if (!stream.Write(block_.data(), kBlockSize)) return 0;
    return talon_.Write(stream) ? kRecordSize : 0;
}

bool DataBufferTalon::ReadRecord(int index) {
    ResetBlock();
    talon_ = TalonValueBlock();
    const RecordInfo* r = SeekRecord(index, 0);
    if (r == nullptr) return false;
    const std::int32_t stored = r->header.GetDataSize();
    const std::uint32_t n = static_cast<std::uint32_t>(std::clamp<std::int32_t>(stored, 0, kBlockSize));
    if (n > 0 && !GetStream()->Read(block_.data(), n)) {
        ResetBlock();
        return false;
    }
    // The value block is read from the record's own bytes only, so a damaged
    // length never reaches into the next record.
    if (stored <= static_cast<std::int32_t>(kBlockSize)) return true;
    const std::uint32_t rest =
        static_cast<std::uint32_t>(std::min<std::int32_t>(stored - kBlockSize, TalonValueBlock::kSize));
    std::vector<std::uint8_t> bytes(rest);
    if (!GetStream()->Read(bytes.data(), rest)) return false;
    talon_.FromBytes(bytes.data(), rest);
    return true;
}

void DataBufferTalon::ExportValues(DataBufferOld& compact) {
    auto* bytes = dynamic_cast<DataBufferOldBytes*>(&compact);
    if (bytes == nullptr) return;
    bytes->GetBytes() = talon_.ToBytes();
}

void DataBufferTalon::ImportValues(DataBufferOld& compact) {
    auto* bytes = dynamic_cast<DataBufferOldBytes*>(&compact);
    if (bytes == nullptr) return;
    const std::vector<std::uint8_t>& v = bytes->GetBytes();
    talon_.FromBytes(v.data(), static_cast<std::uint32_t>(v.size()));
}

std::uint8_t talon_level_byte(double value, double limit) {
    const double q = value / (3.0 * limit) * 255.0;
    if (std::isnan(q) || q <= 0.0) return 0;
    return q > 255.0 ? 255 : static_cast<std::uint8_t>(q);
}

void DataBufferTalon::SetSummary(const Summary& v) {
    auto shown = [](double x) { return is_no_value(x) ? 0.0 : x; };
    const double acc = shown(v.acceleration), vel = shown(v.velocity);
    const double velLimit = shown(v.velocityLimit), accLimit = shown(v.accelerationLimit);
    double shares[4];
    for (int i = 0; i < 4; ++i) shares[i] = shown(v.shares[i]);
    SetBlockDouble(kAcceleration, acc);
    SetBlockDouble(kVelocity, vel);
    SetBlockDouble(kVelocityLimit, velLimit);
    SetBlockDouble(kAccelerationLimit, accLimit);
    SetBlockDouble(kShare1, shares[0]);
    SetBlockDouble(kShare2, shares[1]);
    SetBlockDouble(kShare3, shares[2]);
    SetBlockDouble(kShare4, shares[3]);
    block_[kLevels + 0] = talon_level_byte(vel, velLimit);
    block_[kLevels + 1] = talon_level_byte(acc, accLimit);
    block_[kLevels + 2] = talon_level_byte(shares[0], velLimit);
    block_[kLevels + 3] = talon_level_byte(shares[2], velLimit);
    block_[kLevels + 4] = talon_level_byte(shares[1], velLimit);
    block_[kLevels + 5] = talon_level_byte(shares[3], velLimit);
}

}  // namespace k2210
