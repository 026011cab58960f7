// References: a stored earlier result that later results are shown and
// compared with. A reference keeps the record header and the measurement
// definition of the result it was taken from, so it can be compared with the
// current definition and drawn in the same units.
//
// Stored record (the same layout as a record of a cell's data file): the
// 131-byte header, the definition block when the header says one follows, a
// sensor block for each of the first two sensor flags (read and dropped), then
// the values. Every count read from a stream is checked against the bytes the
// stream still holds before it sizes anything.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/datafile/record_header.h"
#include "core/defs/definition.h"
#include "host/time.h"

namespace k2210 {

class Stream;

class Reference {
public:
    Reference() = default;
    Reference(const Reference&) = default;
    Reference& operator=(const Reference&) = default;
    virtual ~Reference() = default;
    virtual void Clear() = 0;

    // Reads the header, the definition (or copies `defaultDefinition` when
    // the record has none; fails without one) and drops the sensor blocks.
    // On failure the stream's error says why.
    bool LoadHead(Stream& stream, const DataCellTypeParam* defaultDefinition);

    std::int32_t GetValueCount() const { return header.GetValueCount(); }

    RecordHeader header;
    DataCellTypeParam definition = default_definition;
};

class ReferenceSpectrum final : public Reference {
public:
    void Clear() override { values.clear(); values.shrink_to_fit(); }
    // Values stored as doubles.
    bool Load(Stream& stream, const DataCellTypeParam* defaultDefinition);
    // Values stored as floats, widened to doubles.
    bool LoadFloats(Stream& stream, const DataCellTypeParam* defaultDefinition);
    // The names the buffers use: the single-precision form and the double form.
    bool LoadLines(Stream& stream, const DataCellTypeParam* defaultDefinition) {
        return LoadFloats(stream, defaultDefinition);
    }
    bool LoadValues(Stream& stream, const DataCellTypeParam* defaultDefinition) {
        return Load(stream, defaultDefinition);
    }

    std::size_t GetLineCount() const { return values.size(); }
    const double* GetValues() const { return values.empty() ? nullptr : values.data(); }

    std::vector<double> values;  // empty when the reference holds none

private:
    bool LoadWith(Stream& stream, const DataCellTypeParam* defaultDefinition, std::uint32_t width);
};

class ReferenceValue final : public Reference {
public:
    void Clear() override {}
    bool Load(Stream& stream, const DataCellTypeParam* defaultDefinition);

    double value = DBL_MAX;
};

// Writers of one reference record at the stream's position. `headerValue`
// goes to header offset 41 (the speed of a data record). The value count is
// the definition's; an array of another size, or no definition, is a failure
// (BadArg) and writes nothing.
bool write_reference_spectrum(Stream& stream, std::span<const double> values, const FILETIME& time,
                              double headerValue, const DataCellTypeParam* definition);
bool write_reference_spectrum_floats(Stream& stream, std::span<const float> values, const FILETIME& time,
                                     double headerValue, const DataCellTypeParam* definition);
bool write_reference_value(Stream& stream, double value, const FILETIME& time, double headerValue,
                           const DataCellTypeParam* definition);
// Header and definition only.
bool write_reference_head(Stream& stream, const FILETIME& time, double headerValue,
                          const DataCellTypeParam* definition);

}  // namespace k2210
