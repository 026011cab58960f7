#include "core/refs/reference.h"

#include <algorithm>

#include "core/io/block.h"
#include "core/io/stream.h"
#include "core/sensors/sensor.h"

namespace k2210 {

namespace {

constexpr std::size_t kChunk = 4096;  // values per transfer

bool fail(Stream& stream, Ret code) {
    stream.error = code;
    return false;
}

// Whether `bytes` more bytes lie between the position and the end.
bool fits(Stream& stream, std::int64_t bytes) {
    const std::int64_t position = stream.GetPosition();
    const std::int64_t size = stream.GetSize();
    if (position < 0) return fail(stream, Read);
    if (bytes < 0 || size - position < bytes) return fail(stream, CorruptedData);
    return true;
}

template <class T>
bool read_widened(Stream& stream, std::vector<double>& out, std::size_t n) {
    std::uint8_t chunk[kChunk * sizeof(T)];
    out.resize(n);
    for (std::size_t done = 0; done < n;) {
        const std::size_t k = std::min(kChunk, n - done);
        if (!stream.Read(chunk, static_cast<std::uint32_t>(k * sizeof(T)))) return false;
        for (std::size_t i = 0; i < k; ++i)
            out[done + i] = static_cast<double>(block_detail::Decode<T>(chunk + i * sizeof(T)));
        done += k;
    }
    return true;
}

template <class T>
bool write_values(Stream& stream, const T* values, std::size_t n) {
    std::uint8_t chunk[kChunk * sizeof(T)];
    for (std::size_t done = 0; done < n;) {
        const std::size_t k = std::min(kChunk, n - done);
        for (std::size_t i = 0; i < k; ++i) block_detail::Encode(values[done + i], chunk + i * sizeof(T));
        if (!stream.Write(chunk, static_cast<std::uint32_t>(k * sizeof(T)))) return false;
        done += k;
    }
    return true;
}

// Whether the caller's array holds exactly the definition's value count (a
// missing definition is refused by the head writer).
bool sized_as_definition(std::size_t size, const DataCellTypeParam* definition) {
    if (definition == nullptr) return true;
    const std::int32_t count = definition->GetValueCount();
    return count >= 0 && size == static_cast<std::size_t>(count);
}

// Header and definition of a written record; the value count it announces
// comes back in `count`.
bool write_head(Stream& stream, const FILETIME& time, double headerValue, const DataCellTypeParam* definition,
                std::int32_t& count) {
    if (definition == nullptr) return fail(stream, BadArg);
    DataCellTypeParam d = *definition;  // its writer refreshes older fields
    count = d.GetValueCount();
    if (count < 0) return fail(stream, BadArg);
    RecordHeader header;
    header.bytes[RecordHeader::kDefinitionFollows] = 1;
    header.SetValueCount(count);
    const std::uint64_t t = host::filetime_to_u64(time);
    header.SetTime(t);
    header.SetSecondTime(t);
    header.SetSpeed(headerValue);
    return header.Write(stream) && d.Write(stream);
}

}  // namespace

bool Reference::LoadHead(Stream& stream, const DataCellTypeParam* defaultDefinition) {
    if (!header.Read(stream)) return false;
    if (header.GetDefinitionFollows() != 0) {
        if (!definition.Load(stream)) return false;
    } else {
        if (defaultDefinition == nullptr) return fail(stream, NoData);
        definition = *defaultDefinition;
    }
    for (int channel = 1; channel <= 2; ++channel) {
        if (header.GetSensorFollows(channel) == 0) continue;
        if (definition.IsAcType()) {
            Sensor dropped;
            if (!dropped.Load(stream)) return false;
        } else if (definition.IsDc()) {
            DcSensor dropped;
            if (!dropped.Load(stream)) return false;
        } else {
            return fail(stream, CorruptedData);
        }
    }
    return true;
}

bool ReferenceSpectrum::LoadWith(Stream& stream, const DataCellTypeParam* defaultDefinition, std::uint32_t width) {
    Clear();
    bool ok = LoadHead(stream, defaultDefinition);
    if (ok) {
        const std::int32_t n = header.GetValueCount();
        if (n < 0) ok = fail(stream, CorruptedData);
        else ok = fits(stream, static_cast<std::int64_t>(n) * width);
        if (ok) {
            ok = width == 8 ? read_widened<double>(stream, values, static_cast<std::size_t>(n))
                            : read_widened<float>(stream, values, static_cast<std::size_t>(n));
        }
    }
    if (!ok) Clear();
    return ok;
}

bool ReferenceSpectrum::Load(Stream& stream, const DataCellTypeParam* defaultDefinition) {
    return LoadWith(stream, defaultDefinition, 8);
}

bool ReferenceSpectrum::LoadFloats(Stream& stream, const DataCellTypeParam* defaultDefinition) {
    return LoadWith(stream, defaultDefinition, 4);
}

bool ReferenceValue::Load(Stream& stream, const DataCellTypeParam* defaultDefinition) {
    Clear();
    if (!LoadHead(stream, defaultDefinition)) return false;
    std::uint8_t bytes[8];
    if (!stream.Read(bytes, 8)) return false;
    value = block_detail::Decode<double>(bytes);
    return true;
}

bool write_reference_spectrum(Stream& stream, std::span<const double> values, const FILETIME& time,
                              double headerValue, const DataCellTypeParam* definition) {
    std::int32_t n = 0;
    if (!sized_as_definition(values.size(), definition)) return fail(stream, BadArg);
    return write_head(stream, time, headerValue, definition, n) &&
           write_values(stream, values.data(), static_cast<std::size_t>(n));
}

bool write_reference_spectrum_floats(Stream& stream, std::span<const float> values, const FILETIME& time,
                                     double headerValue, const DataCellTypeParam* definition) {
    std::int32_t n = 0;
    if (!sized_as_definition(values.size(), definition)) return fail(stream, BadArg);
    return write_head(stream, time, headerValue, definition, n) &&
           write_values(stream, values.data(), static_cast<std::size_t>(n));
}

bool write_reference_value(Stream& stream, double value, const FILETIME& time, double headerValue,
                           const DataCellTypeParam* definition) {
    std::int32_t n = 0;
    return write_head(stream, time, headerValue, definition, n) && write_values(stream, &value, 1);
}

bool write_reference_head(Stream& stream, const FILETIME& time, double headerValue,
                          const DataCellTypeParam* definition) {
    std::int32_t n = 0;
    return write_head(stream, time, headerValue, definition, n);
}

}  // namespace k2210
