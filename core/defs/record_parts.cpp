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

struct FieldReader {
    BlockReader& r;
    bool ok = true;
    template <class T> void field(T& x) {
        if (ok) ok = r.ReadValue(x);
    }
};

struct FieldWriter {
    BlockWriter& w;
    bool ok = true;
    template <class T> void field(const T& x) {
        if (ok) ok = w.WriteValue(x);
    }
};

template <class R> bool load_fields(Stream& stream, R& record) {
    BlockReader r;
    if (!r.Begin(stream)) return false;
    FieldReader v{r};
    R::Fields(v, record);
    return v.ok && r.End();
}

template <class R> bool save_fields(Stream& stream, const R& record) {
    BlockWriter w;
    if (!w.Begin(stream, R::GetStoredSize())) return false;
    FieldWriter v{w};
    R::Fields(v, record);
    return v.ok && w.End();
}

}  // namespace

// --- RecordFormat

bool RecordFormat::Load(Stream& stream) {
    *this = RecordFormat{};
    return load_fields(stream, *this);
}

bool RecordFormat::Save(Stream& stream) {
    fixedWordA = 4;
    fixedWordB = 4;
    fixedWordC = 1;
    return save_fields(stream, *this);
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
    return load_fields(stream, *this);
}

bool RecordSettings::Save(Stream& stream) const { return save_fields(stream, *this); }

std::int64_t RecordSettings::GetRecordLengthTicks() const {
    const float ticks = recordLength * 600000000.0f;
    if (std::isnan(ticks)) return 0;
    if (ticks >= 9.2e18f) return INT64_MAX;
    if (ticks <= -9.2e18f) return INT64_MIN;
    return static_cast<std::int64_t>(ticks);
}

}  // namespace k2210::raw
