// The amplitude histogram of a density measurement: how often single values
// fell into logarithmically spaced bands, counted apart for positive and
// negative values, with a count of values that are practically zero. Each
// interval of amplitude ratio `interval` (2 for octaves, 10 for decades) is
// split into `bandsPerInterval` bands; band k covers magnitudes from
// 10^(k x step) up to 10^((k + 1) x step), step = log10(interval) / bands.
//
// Stored form (one length-prefixed block, little-endian): L (counting its own
// 4 bytes) = 24 + 8 x entries, interval, bands per interval, zero count, then
// each map as an entry count and (band index, count) pairs in ascending band
// order, the positive map first. A reader keeps the defaults for fields
// beyond the block's end.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

namespace k2210 {

class Stream;

struct DensityHistogram {
    std::int32_t interval = 2;          // 0 counts as 2
    std::int32_t bandsPerInterval = 5;  // at least 1
    std::int32_t zeroCount = 0;         // magnitudes below 1e-32
    std::map<std::int32_t, std::int32_t> positiveCounts;
    std::map<std::int32_t, std::int32_t> negativeCounts;

    // Every value counted (64-bit: the sum of 32-bit counts can exceed them).
    std::int64_t Total() const;
    // Forgets the counts; the band settings stay.
    void Clear();
    // Reads the stored form, starting from the defaults. False on a failed
    // read (an end of data inside the block is StructSizeError); an entry
    // count that the block cannot hold fails with StructSizeError before any
    // entry is read. What was read before a failure stays.
    bool Load(Stream& stream);
    bool Write(Stream& stream) const;
    std::uint32_t GetStoredSize() const;
    // The per-record size a density buffer of `bands` bands per interval reports.
    // (Held at the largest 32-bit size for a count from a damaged definition.)
    static std::uint32_t EstimateSize(std::uint32_t bands);
};

// Sorts values into the bands of a histogram and gives the band edges.
class OctaveBands {
public:
    // Binds to `histogram` (not owned) and takes its band settings.
    void Init(DensityHistogram& histogram);
    void SetStep(const std::pair<std::int32_t, std::int32_t>& intervalAndBands) {
        SetStep(intervalAndBands.first, intervalAndBands.second);
    }
    // An interval below 2 (no ratio) counts as 2, fewer than 1 band as 1.
    void SetStep(std::int32_t interval, std::int32_t bandsPerInterval);
    // Counts one value into the bound histogram (nothing when none is bound).
    void Count(double x);
    // floor(log10(x) / step) for x > 0, held inside the int32 range.
    std::int32_t BandIndex(double x) const;
    // 10^(k x step): the lower edge of band k.
    double BandEdge(std::int64_t k) const;
    double GetStep() const { return step_; }

private:
    DensityHistogram* histogram_ = nullptr;
    double step_ = 0.0602059991327962;  // log10(2) / 5
};

}  // namespace k2210
