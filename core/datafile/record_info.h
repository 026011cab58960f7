// Records of a buffer's data file: the framing of one record (header, the
// definition when it changed, the sensor blocks when they changed, then the
// data), the writer of a record head, the in-memory index of a file's records
// with its time searches, and the reader of one record's data bytes.
//
// Every size and count read from a file is checked against what the file
// still holds before anything is allocated or skipped; a record that claims
// more, or a negative size, stops the load with CorruptedData.
#pragma once

#include <cstdint>
#include <vector>

#include "core/datafile/record_header.h"
#include "core/defs/definition.h"
#include "core/sensors/sensor.h"

namespace k2210 {

class Stream;

struct RecordInfo {
    std::int64_t headerPos = 0;
    RecordHeader header;
    DataCellTypeParam definition;
    std::vector<Sensor> sensors;
    std::vector<DcSensor> dcSensors;
    std::int64_t dataPos = 0;
    std::vector<double> values;
    std::uint8_t binaryValue = 0;

    std::uint64_t GetTime() const { return header.GetTime(); }
};

// A sensor record with every field zero, for channels a list lacks.
Sensor zero_sensor();
DcSensor zero_dc_sensor();

// Channels that carry sensor blocks: the writer's count (0..2) and the
// reader's (0..3).
int record_writer_channels(const DataCellTypeParam& definition);
int record_reader_channels(const DataCellTypeParam& definition);
// Doubles stored per record of a scalar type; 0 for the others.
int scalar_value_count(const DataCellTypeParam& definition);

// Sets the averages byte and the follow flags in `header`, writes the header
// and the blocks the flags announce. Bytes written, 0 on failure.
std::int32_t write_record_head(Stream& stream, RecordHeader& header, const DataCellTypeParam& definition,
                               const std::vector<Sensor>& sensors, const std::vector<DcSensor>& dcSensors,
                               const RecordInfo* previous);

// The first record head of a data file: true when the header was read, a
// definition follows and it was read.
bool read_first_record_head(Stream& stream, RecordHeader& header, DataCellTypeParam& definition);

class RecordInfoList {
public:
    RecordInfoList() = default;

    void Clear();
    void ClearKeepCapacity();
    void ResetSearch();

    // Rebuilds the list from the start of a data file. False at the first
    // record that cannot be read whole after its header, whose owner differs
    // or whose definition has another data type (the stream's error says
    // which); the entries before it stay. A truncated header ends the list.
    // Either way `wholeEnd` and `cutShort` say where the whole records end.
    bool Load(Stream& stream, const DataCellTypeParam& definition, const std::vector<Sensor>& sensors,
              const std::vector<DcSensor>& dcSensors, std::int32_t ownerId);

    void Find(std::uint64_t time);
    int IndexAfter(std::uint64_t time) const;
    int IndexBefore(std::uint64_t time) const;
    void NextTime(std::uint64_t time, std::uint64_t& inout) const;
    void PrevTime(std::uint64_t time, std::uint64_t& inout) const;
    void GetTimeRange(std::uint64_t& first, std::uint64_t& last) const;
    void SortAndSeparate();

    int Count() const { return static_cast<int>(records.size()); }
    bool Empty() const { return records.empty(); }
    RecordInfo* At(int i) { return i >= 0 && i < Count() ? &records[static_cast<std::size_t>(i)] : nullptr; }
    const RecordInfo* At(int i) const {
        return i >= 0 && i < Count() ? &records[static_cast<std::size_t>(i)] : nullptr;
    }

    std::uint8_t found = 0;
    std::int32_t index = -1;
    std::int32_t before = -1;
    std::int32_t after = 0;
    std::vector<RecordInfo> records;
    // Set by Load: the file offset just after the last record read whole
    // (in file order), and whether the file ends inside the record that
    // follows it, as a write cut short by a kill leaves it.
    std::int64_t wholeEnd = 0;
    bool cutShort = false;
};

// Reads the data bytes of one record into a reusable buffer.
class RecordDataReader {
public:
    // False for no record, a negative size, a size beyond the stream, a
    // failed seek or a short read; the buffer then holds no valid data.
    bool Read(const RecordInfo* record, Stream& stream);

    const std::uint8_t* GetData() const { return buffer.data(); }

    std::vector<std::uint8_t> buffer;
    std::int32_t size = 0;
    std::int32_t capacity = 0;
    const RecordInfo* record = nullptr;
};

}  // namespace k2210
