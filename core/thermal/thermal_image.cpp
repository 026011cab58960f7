#include "core/thermal/thermal_image.h"

#include <algorithm>

#include "core/io/block.h"
#include "core/io/stream.h"
#include "core/records/record_io.h"

namespace k2210 {
namespace {

constexpr std::int64_t kEmissivityOffset = 12;
// Values are decoded in slices, so no second copy of a large image is held.
constexpr std::uint32_t kValueSlice = 4096;

bool short_read_is_cut(Stream& stream) {
    if (stream.error == Eof) stream.error = StructSizeError;
    return false;
}

bool read_settings(BlockReader& outer, ThermalImageSettings& settings) {
    return record_io::read_if_inside(outer, [&] { return settings.Read(*outer.GetStream()); });
}

// Header and values of the image block. Both start empty, and only a whole
// block fills them, so the count and the values always agree.
bool read_image_block(Stream& stream, ThermalImage& image) {
    image.header = ThermalImageHeader();
    image.values.clear();
    BlockReader r;
    if (!r.Begin(stream)) return false;
    ThermalImageHeader h;
    if (r.Inside() > 0) {
        BlockReader hr;
        if (!record_io::begin_nested(hr, stream)) return false;
        if (!record_io::read_filetime(hr, h.captureTime) || !hr.Read4(h.valueA) || !hr.Read4(h.count) || !hr.End())
            return false;
    }
    const std::int64_t position = stream.GetPosition();
    if (position < 0) return false;
    const std::int64_t left = std::min(r.GetEnd(), stream.GetSize()) - position;
    const std::uint64_t need = 4ull * h.count;
    if (need > static_cast<std::uint64_t>(std::max<std::int64_t>(left, 0))) {
        stream.error = StructSizeError;
        return false;
    }
    std::vector<float> values(h.count);
    std::uint8_t bytes[4 * kValueSlice];
    for (std::uint32_t at = 0; at < h.count;) {
        const std::uint32_t n = std::min(kValueSlice, h.count - at);
        if (!stream.Read(bytes, 4 * n)) return short_read_is_cut(stream);
        for (std::uint32_t i = 0; i < n; ++i) values[at + i] = block_detail::Decode<float>(bytes + 4 * i);
        at += n;
    }
    if (!r.End()) return false;
    image.header = h;
    image.values.swap(values);
    return true;
}

}  // namespace

bool ThermalImageSettings::Write(Stream& stream) const {
    BlockWriter w;
    if (!w.Begin(stream, GetStoredSize()) || !w.Write4(emissivity) || !w.Write4(valueA) || !w.WriteRecord(unit) ||
        !w.Write1(flag) || !w.Write8(limitLow) || !w.Write8(limitHigh))
        return false;
    for (std::uint32_t x : extra)
        if (!w.Write4(x)) return false;
    return w.End();
}

bool ThermalImageSettings::Read(Stream& stream) {
    *this = ThermalImageSettings();
    BlockReader r;
    if (!record_io::begin_nested(r, stream)) return false;
    if (!r.Read4(emissivity) || !r.Read4(valueA) || !record_io::read_nested(r, unit) || !r.Read1(flag) ||
        !r.Read8(limitLow) || !r.Read8(limitHigh))
        return false;
    for (std::uint32_t& x : extra)
        if (!r.Read4(x)) return false;
    return r.End();
}

bool ThermalImageSettings::operator==(const ThermalImageSettings& o) const {
    return emissivity == o.emissivity && valueA == o.valueA && unit == o.unit && flag == o.flag &&
           limitLow == o.limitLow && limitHigh == o.limitHigh && std::equal(extra, extra + 4, o.extra);
}

bool WriteThermalImage(Stream& stream, ThermalImage& image) {
    image.magic = kThermalImageMagic;
    std::uint8_t magic[4];
    block_detail::Encode(image.magic, magic);
    if (!stream.Write(magic, 4)) return false;
    if (image.header.count > (UINT32_MAX - 109) / 4) {
        stream.error = Write;
        return false;
    }
    image.values.resize(image.header.count);
    BlockWriter outer;
    if (!outer.Begin(stream, image.GetStoredSize()) || !image.settings.Write(stream)) return false;
    BlockWriter block;
    BlockWriter header;
    if (!block.Begin(stream, image.GetImageStoredSize()) ||
        !header.Begin(stream, ThermalImageHeader::GetStoredSize()) ||
        !record_io::write_filetime(header, image.header.captureTime) || !header.Write4(image.header.valueA) ||
        !header.Write4(image.header.count) || !header.End())
        return false;
    std::uint8_t bytes[4 * kValueSlice];
    for (std::uint32_t at = 0; at < image.header.count;) {
        const std::uint32_t n = std::min(kValueSlice, image.header.count - at);
        for (std::uint32_t i = 0; i < n; ++i) block_detail::Encode(image.values[at + i], bytes + 4 * i);
        if (!block.WriteBytes(bytes, 4 * n)) return false;
        at += n;
    }
    return block.End() && outer.End();
}

bool ReadThermalImage(Stream& stream, ThermalImage& image) {
    std::uint8_t magic[4];
    if (!stream.Read(magic, 4)) return false;
    if (block_detail::Decode<std::uint32_t>(magic) != kThermalImageMagic) {
        stream.error = BadVersion;
        return false;
    }
    image.magic = kThermalImageMagic;
    BlockReader outer;
    if (!outer.Begin(stream)) return false;
    if (!read_settings(outer, image.settings)) return false;
    const int inside = outer.Inside();
    if (inside < 0) return false;
    if (inside > 0) {
        if (!read_image_block(stream, image)) return false;
    } else {
        // An older file without the image block: no values.
        image.header = ThermalImageHeader();
        image.values.clear();
    }
    return outer.End();
}

Ret SaveThermalImage(const std::wstring& path, ThermalImage& image) {
    StreamFile f;
    if (!f.Create(path.c_str())) return f.error;
    const bool ok = WriteThermalImage(f, image);
    f.Close();
    return ok ? NoError : f.error;
}

Ret LoadThermalImage(const std::wstring& path, ThermalImage& image) {
    StreamFile f;
    if (!f.OpenRead(path.c_str())) return f.error;
    const bool ok = ReadThermalImage(f, image);
    f.Close();
    return ok ? NoError : f.error;
}

Ret PatchEmissivity(const std::wstring& path, const ThermalImage& image) {
    StreamFile f;
    if (!f.OpenAlways(path.c_str())) return f.error;
    std::uint8_t bytes[4];
    block_detail::Encode(image.settings.emissivity, bytes);
    const bool ok = f.Seek(kEmissivityOffset) && f.Write(bytes, 4);
    f.Close();
    return ok ? NoError : f.error;
}

}  // namespace k2210
