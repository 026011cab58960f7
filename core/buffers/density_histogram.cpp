#include "core/buffers/density_histogram.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/io/block.h"
#include "core/io/stream.h"

namespace k2210 {

namespace {
constexpr double kZeroLimit = 1e-32;

bool load_map(BlockReader& block, Stream& stream, std::map<std::int32_t, std::int32_t>& map) {
    map.clear();
    std::int32_t count = 0;  // 0 when the block has ended
    if (!block.ReadValue(count)) return false;
    if (count == 0) return true;
    // The count must fit what the block and the stream still hold.
    const std::int64_t at = stream.GetPosition();
    const std::int64_t size = stream.GetSize();
    if (at < 0 || size < 0) {
        stream.error = Read;
        return false;
    }
    const std::int64_t room = std::min(block.GetEnd(), size) - at;
    if (count < 0 || 8 * static_cast<std::int64_t>(count) > room) {
        stream.error = StructSizeError;
        return false;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t band = 0, n = 0;
        if (!block.ReadValue(band) || !block.ReadValue(n)) return false;
        map[band] = n;
    }
    return true;
}

bool write_map(BlockWriter& block, const std::map<std::int32_t, std::int32_t>& map) {
    if (!block.WriteValue(static_cast<std::int32_t>(map.size()))) return false;
    for (const auto& [band, n] : map)
        if (!block.WriteValue(band) || !block.WriteValue(n)) return false;
    return true;
}
}  // namespace

std::int64_t DensityHistogram::Total() const {
    std::int64_t total = zeroCount;
    for (const auto& entry : positiveCounts) total += entry.second;
    for (const auto& entry : negativeCounts) total += entry.second;
    return total;
}

void DensityHistogram::Clear() {
    zeroCount = 0;
    positiveCounts.clear();
    negativeCounts.clear();
}

std::uint32_t DensityHistogram::EstimateSize(std::uint32_t bands) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(bands * 800ull + 24u, UINT32_MAX));
}

std::uint32_t DensityHistogram::GetStoredSize() const {
    return static_cast<std::uint32_t>(24 + 8 * (positiveCounts.size() + negativeCounts.size()));
}

bool DensityHistogram::Load(Stream& stream) {
    *this = DensityHistogram{};
    BlockReader block;
    bool ok = block.Begin(stream) && block.ReadValue(interval) && block.ReadValue(bandsPerInterval) &&
              block.ReadValue(zeroCount) && load_map(block, stream, positiveCounts) &&
              load_map(block, stream, negativeCounts) && block.End();
    if (!ok && stream.error == Eof) stream.error = StructSizeError;
    return ok;
}

bool DensityHistogram::Write(Stream& stream) const {
    BlockWriter block;
    return block.Begin(stream, GetStoredSize()) && block.WriteValue(interval) &&
           block.WriteValue(bandsPerInterval) && block.WriteValue(zeroCount) &&
           write_map(block, positiveCounts) && write_map(block, negativeCounts) && block.End();
}

// --- OctaveBands

void OctaveBands::Init(DensityHistogram& histogram) {
    histogram_ = &histogram;
    SetStep(histogram.interval, histogram.bandsPerInterval);
}

void OctaveBands::SetStep(std::int32_t interval, std::int32_t bandsPerInterval) {
    // A stored histogram may carry anything: a ratio of 1 or less would make
    // the step 0 or undefined and every band index meaningless.
    const double ratio = interval < 2 ? 2.0 : static_cast<double>(interval);
    const double bands = bandsPerInterval < 1 ? 1.0 : static_cast<double>(bandsPerInterval);
    step_ = std::log10(ratio) / bands;
}

std::int32_t OctaveBands::BandIndex(double x) const {
    const double k = std::floor(std::log10(x) / step_);
    if (std::isnan(k)) return 0;
    if (k <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (k >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(k);
}

double OctaveBands::BandEdge(std::int64_t k) const {
    return std::pow(10.0, static_cast<double>(k) * step_);
}

void OctaveBands::Count(double x) {
    if (histogram_ == nullptr) return;
    if (std::isnan(x)) return;  // no value at all: no band and no zero
    const double magnitude = std::fabs(x);
    if (magnitude < kZeroLimit) {
        ++histogram_->zeroCount;
        return;
    }
    const std::int32_t k = BandIndex(magnitude);
    ++(x > 0 ? histogram_->positiveCounts : histogram_->negativeCounts)[k];
}

}  // namespace k2210
