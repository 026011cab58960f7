// How the shape-animation project reads, writes and averages a measured
// record without knowing where it lives: `qrb::IRecord`, and `qrb::Record`,
// a standalone copy in memory (used while the data file is indexed and as
// the frequency-response reference). The binders over the live result
// buffer are in qrb_binders.h.
#pragma once

#include <cstddef>
#include <vector>

#include "core/datafile/record_header.h"
#include "core/defs/definition.h"
#include "core/sensors/sensor.h"

namespace qrb {

// Orders (type 9): 1 sensor, 2 arrays of 11 (amplitudes, phases in degrees);
// amplitude and phase (10): 1 sensor, 2 arrays of 1; frequency response (11):
// 2 sensors, 3 arrays (real, imaginary, third component) of the definition's
// value count. Amplitudes are RMS values.
class IRecord {
public:
    virtual ~IRecord() = default;
    virtual std::size_t GetSensorCount() const = 0;
    virtual std::size_t GetArrayCount() const = 0;
    virtual const k2210::RecordHeader& GetHeader() const = 0;
    virtual k2210::RecordHeader& GetHeaderForWrite() = 0;
    virtual const k2210::DataCellTypeParam& GetDefinition() const = 0;
    virtual k2210::DataCellTypeParam& GetDefinitionForWrite() = 0;
    virtual const k2210::Sensor& GetSensor(std::size_t i) const = 0;
    // The writing form of a sensor: a buffer hands its sensors out by value only.
    virtual void SetSensor(std::size_t i, const k2210::Sensor& sensor) = 0;
    virtual std::size_t GetValueCount() const = 0;
    // Value-count doubles; null for an index the record has no array for.
    virtual const double* GetArray(std::size_t i) const = 0;
    virtual double* GetArrayForWrite(std::size_t i) = 0;
    // After a stored record was read into it; `flag` is bit 0 of header byte 103.
    virtual void Finish(bool flag) = 0;
};

class Record : public IRecord {
public:
    // Zero-filled: a reset header (the word at 127 is 1), default-zero sensors, zero arrays.
    Record(std::size_t sensorCount, std::size_t arrayCount, std::size_t valueCount);

    std::size_t GetSensorCount() const override { return sensors.size(); }
    std::size_t GetArrayCount() const override { return arrays.size(); }
    const k2210::RecordHeader& GetHeader() const override { return header; }
    k2210::RecordHeader& GetHeaderForWrite() override { return header; }
    const k2210::DataCellTypeParam& GetDefinition() const override { return definition; }
    k2210::DataCellTypeParam& GetDefinitionForWrite() override { return definition; }
    // std::out_of_range beyond the sensor count.
    const k2210::Sensor& GetSensor(std::size_t i) const override { return sensors.at(i); }
    void SetSensor(std::size_t i, const k2210::Sensor& sensor) override { sensors.at(i) = sensor; }
    std::size_t GetValueCount() const override { return arrays.empty() ? 0 : arrays[0].size(); }
    // std::out_of_range beyond the array count.
    const double* GetArray(std::size_t i) const override { return arrays.at(i).data(); }
    double* GetArrayForWrite(std::size_t i) override { return arrays.at(i).data(); }
    void Finish(bool) override {}

    k2210::RecordHeader header;
    k2210::DataCellTypeParam definition;
    std::vector<k2210::Sensor> sensors;
    std::vector<std::vector<double>> arrays;
};

// The frequency-response record.
class RecordFresp final : public Record {
public:
    using Record::Record;
};

// The orders and amplitude-and-phase record.
class RecordOrda final : public Record {
public:
    using Record::Record;
};

// A sensor of all zero bytes (the fill of a fresh record).
k2210::Sensor zero_sensor();

}  // namespace qrb
