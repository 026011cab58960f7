#include "core/defs/record_parts.h"

#include <cmath>

#include "core/io/block.h"
#include "core/io/stream.h"

namespace k2210::raw {

namespace {

int count_flags(const std::uint8_t (&flags)[4]) {
    int n = 0;
    for (std::uint8_t f : flags) n += f != 0 ? 1 : 0;
    return n;
}

}  // namespace

// --- RecordFormat

bool RecordFormat::Load(Stream& stream) {
    *this = RecordFormat{};
    BlockReader r;
    if (!r.Begin(stream)) return false;
    return r.Read4(rate) && r.Read1(unitMode) && r.Read4(fixedWordA) && r.Read4(fixedWordB) &&
           r.Read4(fixedWordC) && r.ReadBytes(acChannels, 4) && r.ReadBytes(dcChannels, 4) &&
           r.Read1(extraChannel) && r.Read4(group) && r.End();
}

bool RecordFormat::Save(Stream& stream) {
    fixedWordA = 4;
    fixedWordB = 4;
    fixedWordC = 1;
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.Write4(rate) && w.Write1(unitMode) && w.Write4(fixedWordA) &&
           w.Write4(fixedWordB) && w.Write4(fixedWordC) && w.WriteBytes(acChannels, 4) &&
           w.WriteBytes(dcChannels, 4) && w.Write1(extraChannel) && w.Write4(group) && w.End();
}

int RecordFormat::GetAcChannelCount() const { return count_flags(acChannels); }
int RecordFormat::GetDcChannelCount() const { return count_flags(dcChannels); }

bool RecordFormat::HasAnyChannel() const {
    return GetAcChannelCount() > 0 || GetDcChannelCount() > 0 || extraChannel != 0;
}

std::int32_t RecordFormat::EstimateBytesPerSecond() const {
    const std::int64_t r = rate;
    const std::int64_t a = GetAcChannelCount(), d = GetDcChannelCount(), e = HasExtraChannel() ? 1 : 0;
    const std::int64_t b = r > 65536 ? 24 : (r == 65536 ? 8 : 4);
    const std::int64_t v = r / 8 + (4 * (e + 2 * a + d) + 131) * b + 3 * r * a;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));  // 32-bit result, as stored estimates are
}

// --- RecordSettings

bool RecordSettings::Load(Stream& stream) {
    *this = RecordSettings{};
    BlockReader r;
    if (!r.Begin(stream)) return false;
    return r.Read4(recordLength) && r.Read4(startOfRecord) && r.Read4(trigLevel) && r.Read1(trigChannel) &&
           r.Read4(pretrigger) && r.Read4(recordLengthUnit) && r.Read4(pretriggerUnit) && r.End();
}

bool RecordSettings::Save(Stream& stream) const {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.Write4(recordLength) && w.Write4(startOfRecord) &&
           w.Write4(trigLevel) && w.Write1(trigChannel) && w.Write4(pretrigger) && w.Write4(recordLengthUnit) &&
           w.Write4(pretriggerUnit) && w.End();
}

std::int64_t RecordSettings::GetRecordLengthTicks() const {
    const float ticks = recordLength * 600000000.0f;
    if (std::isnan(ticks)) return 0;
    if (ticks >= 9.2e18f) return INT64_MAX;
    if (ticks <= -9.2e18f) return INT64_MIN;
    return static_cast<std::int64_t>(ticks);
}

}  // namespace k2210::raw
