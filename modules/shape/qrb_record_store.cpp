// The record side of the shape-animation project: the record data file, its
// index by direction, the frequency-response reference record and the motion
// points derived from the stored records.
//
// A stored record: the 131 header bytes, the definition block (when header
// byte 29 is 1), up to two compact sensor blocks (bytes 30 and 31), then the
// arrays one after another, value count doubles each. In a frequency-response
// project the first record, at offset 0, is the reference record.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "core/files/filesystem.h"
#include "core/defs/data_type.h"
#include "core/io/block.h"
#include "modules/shape/qrb_project.h"
#include "platform/base/logger.h"

namespace {

enum Line : int {
    kSensorWrite = 56,
    kStoreFault = 437,
    kStoreSensors = 439,
    kStoreDefinition = 440,
    kStoreCell = 452,
    kStoreDataFolder = 457,
    kStoreNoSpectrum = 467,
    kStoreReferenceDirection = 471,
    kStoreReferenceEntry = 496,
    kLoadNoRecord = 536,
    kLoadSensors = 541,
    kDataOpen = 676,
    kDataPosition = 677,
    kDataType = 693,
    kDataSensors = 707,
    kMotionFault = 728,
    kWriteFailedEntry = 936,
    kWriteDirection = 941,
    kWriteValueCount = 955,
    kWriteDefinitionCount = 956,
    kWriteSensorFlags = 967,
    kWriteHeader = 992,
    kWriteDefinition = 998,
    kWriteData = 1041,
    kReadFailedEntry = 1052,
    kReadEntryDirection = 1057,
    kReadHeader = 1073,
    kReadHeaderDirection = 1077,
    kReadSensorFlag = 1084,
    kReadValueCount = 1088,
    kReadDataSize = 1089,
    kReadDefinition = 1098,
    kReadDefinitionMismatch = 1099,
    kReadSensor = 1115,
    kReadData = 1129,
};

constexpr std::uint32_t kDirection = 82;
constexpr std::uint32_t kFault = k2210::RecordHeader::kStatus;  // 61
constexpr std::uint32_t kCompactSensorLength = 54;
constexpr double kDegree = 0.017453292519943295;

[[noreturn]] void fail(k2210::Ret code, int line) { throw qrb::Exception(code, line); }

k2210::Ret code_of(const k2210::Stream& s, k2210::Ret fallback) { return s.error != k2210::NoError ? s.error : fallback; }

std::uint32_t direction_of(const k2210::RecordHeader& h) { return h.Get<std::uint32_t>(kDirection); }
std::uint32_t averages_of(const k2210::RecordHeader& h) { return h.Get<std::uint32_t>(k2210::RecordHeader::kAverages); }

std::uint64_t data_size(const qrb::IRecord& r) {
    return static_cast<std::uint64_t>(r.GetArrayCount()) * r.GetValueCount() * 8u;
}

// The external sensitivity: none (FLT_MAX) for a sensor whose scale is the
// input's own (wireless sensors).
float external_sensitivity(const k2210::Sensor& s) { return s.IsWireless() ? FLT_MAX : s.sensitivity; }

// The compact sensor block of the data file; Sensor::Load reads it back
// (the two sensitivities into its sensitivity and angle, the channel into
// its gap channel).
bool write_compact_sensor(k2210::Stream& stream, const k2210::Sensor& s) {
    k2210::BlockWriter w;
    return w.Begin(stream, kCompactSensorLength) && w.Write4(s.reserved) && w.Write1(s.icp) &&
           w.Write4(s.GetSensitivityMv()) && w.Write4(external_sensitivity(s)) && s.GetUnit().Write(stream) &&
           w.Write1(s.gapChannel) && w.End();
}

bool write_doubles(k2210::Stream& stream, const double* values, std::size_t n) {
    std::vector<std::uint8_t> bytes(8 * n);
    for (std::size_t i = 0; i < n; ++i) k2210::block_detail::Encode(values != nullptr ? values[i] : 0.0, &bytes[8 * i]);
    return n == 0 || stream.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

bool read_doubles(k2210::Stream& stream, double* values, std::size_t n) {
    std::vector<std::uint8_t> bytes(8 * n);
    if (n != 0 && !stream.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size()))) return false;
    if (values != nullptr)
        for (std::size_t i = 0; i < n; ++i) values[i] = k2210::block_detail::Decode<double>(&bytes[8 * i]);
    return true;
}

bool is_number(double x) { return x < DBL_MAX; }

}  // namespace

namespace qrb {

bool QrbProject::SensorsCompatible(const IRecord& record) {
    if (!HasData()) sensors.clear();
    for (std::size_t i = 0; i < sensors.size(); ++i) {
        if (i >= record.GetSensorCount()) return false;
        if (!(sensors[i].GetUnit() == record.GetSensor(i).GetUnit())) return false;
    }
    return true;
}

const std::vector<k2210::Sensor>& QrbProject::GetSensors() {
    if (!HasData()) sensors.clear();
    return sensors;
}

bool QrbProject::IsMeasured(std::uint32_t direction) {
    if (!stream.IsOpen()) LoadRecordData();
    return index[direction].dataPos != 0;
}

std::set<std::uint32_t> QrbProject::GetMeasuredDirections() const {
    std::set<std::uint32_t> out;
    for (const auto& [direction, entry] : index)
        if (entry.dataPos != 0) out.insert(direction);
    return out;
}

const DirectionMotionMap& QrbProject::GetModelTree() {
    if (motion.empty()) LoadRecordData();
    return motion;
}

// --- reading

void QrbProject::LoadRecordData() {
    Close();
    if (!HasData()) return;
    // A data file that could not be read stays closed: the next use reads it
    // again, and no append may cut what this pass did not get to see.
    try {
        ReadRecordData();
    } catch (...) {
        Close();
        throw;
    }
}

void QrbProject::ReadRecordData() {
    if (!stream.OpenAlways(DataFilePath().c_str())) fail(code_of(stream, k2210::FileDescriptor), kDataOpen);
    if (stream.GetPosition() != 0) fail(k2210::Eof, kDataPosition);

    const k2210::DataCellTypeParam& d = Measurement().definition;
    const std::size_t n = static_cast<std::size_t>(std::max(d.GetValueCount(), 0));
    std::unique_ptr<Record> working;
    auto fresh_reference = [&] {
        reference = std::make_unique<RecordFresp>(2, 3, n);
        reference->definition = d;
    };
    switch (d.type) {
        case k2210::DataTypeOrda:
        case k2210::DataTypeAps: working = std::make_unique<RecordOrda>(1, 2, n); break;
        case k2210::DataTypeFresp:
            working = std::make_unique<RecordFresp>(2, 3, n);
            fresh_reference();
            break;
        default: fail(k2210::InvalidItem, kDataType);
    }
    working->definition = d;

    Record* target = reference ? reference.get() : working.get();
    const std::int64_t size = stream.GetSize();
    appendPos_ = 0;
    while (stream.GetPosition() < size) {
        const std::int64_t start = stream.GetPosition();
        RecordIndexEntry entry;
        std::uint32_t direction = 0;
        try {
            ReadRecord(direction, *target, entry);
        } catch (const Exception& e) {
            // Only a read that ran into the end is an unfinished append; a
            // complete record with a damaged header is an error, never cut.
            if (e.Code() == k2210::CompatibilityError ||
                (e.Code() != k2210::Eof && !RecordReachesPastEnd(start, size)))
                throw;
            // An append that never finished: the records before it stay, and
            // the next new record takes its place.
            main_log().Log(0, L"Shape animation: record at %I64d of %s is cut by the end of the file (%I64d bytes)",
                           static_cast<long long>(start), DataFilePath().c_str(), static_cast<long long>(size));
            if (target == reference.get()) fresh_reference();
            stream.error = k2210::NoError;
            stream.Seek(start);
            break;
        }
        if (!SensorsCompatible(*target)) fail(k2210::CompatibilityError, kDataSensors);
        index[direction] = entry;
        UpdateMotion(direction, *target);
        appendPos_ = stream.GetPosition();
        target = working.get();
    }
    if (!index.empty()) measurementStatus = 1;
}

bool QrbProject::RecordReachesPastEnd(std::int64_t position, std::int64_t size) {
    std::int64_t need = position + k2210::RecordHeader::kSize;
    if (need > size) return true;
    k2210::RecordHeader h;
    stream.error = k2210::NoError;
    if (!stream.Seek(position) || !h.Read(stream)) return true;
    if (h.bytes[k2210::RecordHeader::kDefinitionFollows] == 1) {
        std::uint8_t length[4];
        if (need + 4 > size || !stream.Read(length, 4)) return true;
        need += k2210::block_detail::Decode<std::uint32_t>(length);
    }
    for (std::uint32_t i = 0; i < 2; ++i)
        if (h.bytes[k2210::RecordHeader::kSensorFollows1 + i] == 1) need += kCompactSensorLength;
    need += h.Get<std::uint32_t>(k2210::RecordHeader::kDataSize);
    return need > size;
}

void QrbProject::ReadRecord(std::uint32_t& direction, IRecord& record, RecordIndexEntry& entry) {
    if (entry.failed) fail(k2210::CorruptedData, kReadFailedEntry);
    const bool existing = entry.dataPos != 0;
    if (existing) {
        if (direction != direction_of(entry.header)) fail(k2210::CompatibilityError, kReadEntryDirection);
        stream.Seek(entry.headerPos);
    } else {
        entry.headerPos = stream.GetPosition();
    }
    k2210::RecordHeader h;
    h.Reset();
    if (!h.Read(stream)) fail(code_of(stream, k2210::Read), kReadHeader);
    h.SetAverages(static_cast<std::int32_t>(std::max<std::uint32_t>(averages_of(h), h.GetAveragesByte())));
    if (!existing) direction = direction_of(h);
    else if (direction != direction_of(h)) fail(k2210::CompatibilityError, kReadHeaderDirection);

    for (std::size_t i = 0; i < record.GetSensorCount() && i < 2; ++i)
        if (h.bytes[k2210::RecordHeader::kSensorFollows1 + i] != 1) fail(k2210::CompatibilityError, kReadSensorFlag);
    if (record.GetValueCount() != h.Get<std::uint32_t>(k2210::RecordHeader::kValueCount))
        fail(k2210::CompatibilityError, kReadValueCount);
    if (data_size(record) != h.Get<std::uint32_t>(k2210::RecordHeader::kDataSize))
        fail(k2210::CompatibilityError, kReadDataSize);

    entry.header = h;
    record.GetHeaderForWrite() = h;

    if (h.bytes[k2210::RecordHeader::kDefinitionFollows] == 1) {
        k2210::DataCellTypeParam stored = record.GetDefinition();
        if (!stored.Load(stream)) fail(code_of(stream, k2210::Read), kReadDefinition);
        if (stored.type != record.GetDefinition().type ||
            stored.GetValueCount() != record.GetDefinition().GetValueCount())
            fail(k2210::CompatibilityError, kReadDefinitionMismatch);
        record.GetDefinitionForWrite() = stored;
    }
    for (std::uint32_t i = 0; i < 2; ++i) {
        if (entry.sensorPos[i] != 0) stream.Seek(entry.sensorPos[i]);
        else entry.sensorPos[i] = stream.GetPosition();
        if (h.bytes[k2210::RecordHeader::kSensorFollows1 + i] != 1) continue;
        k2210::Sensor s;
        if (!s.Load(stream)) fail(code_of(stream, k2210::Read), kReadSensor);
        // A slot the record has no sensor for is read past.
        if (i < record.GetSensorCount()) record.SetSensor(i, s);
    }
    if (entry.dataPos != 0) stream.Seek(entry.dataPos);
    else entry.dataPos = stream.GetPosition();
    for (std::size_t a = 0; a < record.GetArrayCount(); ++a)
        if (!read_doubles(stream, record.GetArrayForWrite(a), record.GetValueCount()))
            fail(code_of(stream, k2210::Read), kReadData);
    record.Finish((h.bytes[k2210::RecordHeader::kFlags] & 1) != 0);
}

void QrbProject::LoadRecord(std::uint32_t direction, IRecord& record) {
    if (!stream.IsOpen()) LoadRecordData();
    auto it = index.find(direction);
    if (it == index.end() || it->second.dataPos == 0) fail(k2210::NoData, kLoadNoRecord);
    ReadRecord(direction, record, it->second);
    if (!SensorsCompatible(record)) fail(k2210::CompatibilityError, kLoadSensors);
}

// --- writing

void QrbProject::CheckWrite(std::uint32_t direction, const IRecord& record, const RecordIndexEntry& entry) const {
    if (entry.failed) fail(k2210::CorruptedData, kWriteFailedEntry);
    const bool existing = entry.dataPos != 0;
    if (existing && direction != direction_of(entry.header)) fail(k2210::CompatibilityError, kWriteDirection);
    const std::uint32_t count = record.GetHeader().Get<std::uint32_t>(k2210::RecordHeader::kValueCount);
    if (record.GetValueCount() != count) fail(k2210::CompatibilityError, kWriteValueCount);
    if (static_cast<std::int64_t>(record.GetDefinition().GetValueCount()) != static_cast<std::int64_t>(count))
        fail(k2210::CompatibilityError, kWriteDefinitionCount);
    if (existing)
        for (std::uint32_t i = 0; i < 2; ++i) {
            const std::uint8_t want = i < record.GetSensorCount() ? 1 : 0;
            if (entry.header.bytes[k2210::RecordHeader::kSensorFollows1 + i] != want)
                fail(k2210::CompatibilityError, kWriteSensorFlags);
        }
}

void QrbProject::WriteRecord(std::uint32_t direction, IRecord& record, RecordIndexEntry& entry) {
    if (entry.failed) fail(k2210::CorruptedData, kWriteFailedEntry);
    try {
        CheckWrite(direction, record, entry);
        const bool existing = entry.dataPos != 0;
        k2210::RecordHeader h = record.GetHeader();
        h.Set(kDirection, direction);
        h.Set(k2210::RecordHeader::kDataSize, static_cast<std::uint32_t>(data_size(record)));
        if (existing) {
            for (std::uint32_t o = 29; o <= 31; ++o) h.bytes[o] = entry.header.bytes[o];
        } else {
            h.bytes[k2210::RecordHeader::kDefinitionFollows] = 1;
            for (std::uint32_t i = 0; i < 2; ++i)
                h.bytes[k2210::RecordHeader::kSensorFollows1 + i] = i < record.GetSensorCount() ? 1 : 0;
        }
        h.bytes[k2210::RecordHeader::kAveragesByte] =
            static_cast<std::uint8_t>(std::min<std::uint32_t>(averages_of(h), 255));
        entry.header = h;
        if (existing) {
            stream.Seek(entry.headerPos);
        } else {
            // A cut record left at the end by an unfinished append goes first.
            if (stream.GetSize() > appendPos_) stream.Truncate(appendPos_);
            stream.SeekFromEnd(0);
            entry.headerPos = stream.GetPosition();
        }
        if (!h.Write(stream)) fail(code_of(stream, k2210::Write), kWriteHeader);
        if (!existing && !record.GetDefinitionForWrite().Write(stream))
            fail(code_of(stream, k2210::Write), kWriteDefinition);
        for (std::uint32_t i = 0; i < 2; ++i) {
            if (entry.sensorPos[i] != 0) stream.Seek(entry.sensorPos[i]);
            else entry.sensorPos[i] = stream.GetPosition();
            if (h.bytes[k2210::RecordHeader::kSensorFollows1 + i] == 1 &&
                !write_compact_sensor(stream, record.GetSensor(i)))
                fail(code_of(stream, k2210::Write), kSensorWrite);
        }
        if (entry.dataPos != 0) stream.Seek(entry.dataPos);
        else entry.dataPos = stream.GetPosition();
        for (std::size_t a = 0; a < record.GetArrayCount(); ++a)
            if (!write_doubles(stream, record.GetArray(a), record.GetValueCount()))
                fail(code_of(stream, k2210::Write), kWriteData);
        if (!existing) appendPos_ = stream.GetPosition();
    } catch (...) {
        entry.failed = true;
        throw;
    }
}

void QrbProject::StoreRecord(std::uint32_t direction, IRecord& record, const double* referenceSpectrum,
                             const k2210::MeasPlaceRecord& placeRecord) {
    // Every check first: a refused record changes no sensor and no byte.
    if (record.GetHeader().GetStatus() != 0) fail(k2210::CorruptedData, kStoreFault);
    if (!SensorsCompatible(record)) fail(k2210::CompatibilityError, kStoreSensors);
    if (!record.GetDefinition().Equals(Measurement().definition)) fail(k2210::CompatibilityError, kStoreDefinition);
    if (record.GetHeader().Get<std::uint32_t>(k2210::RecordHeader::kCellId) != measCell.id)
        fail(k2210::CompatibilityError, kStoreCell);
    if (HasData() && !stream.IsOpen()) LoadRecordData();
    const RecordIndexEntry none;
    auto entry_of = [&](std::uint32_t d) -> const RecordIndexEntry& {
        auto it = index.find(d);
        return it == index.end() ? none : it->second;
    };
    const bool responses = Measurement().definition.type == 11;
    const bool averaging = responses && !(reference && averages_of(reference->header) == UINT32_MAX);
    if (responses) {
        if (referenceSpectrum == nullptr) fail(k2210::InvalidArgument, kStoreNoSpectrum);
        if (direction == header.referenceDirection) fail(k2210::InvalidArgument, kStoreReferenceDirection);
        if (averaging) {
            if (entry_of(header.referenceDirection).headerPos != 0)
                fail(k2210::CompatibilityError, kStoreReferenceEntry);
            CheckWrite(header.referenceDirection, record, entry_of(header.referenceDirection));
        }
    }
    CheckWrite(direction, record, entry_of(direction));

    modified = true;
    recordsChanged = true;
    sensors.clear();
    for (std::size_t i = 0; i < record.GetSensorCount(); ++i) sensors.push_back(record.GetSensor(i));
    WriteHead();
    if (!HasData()) {
        stream.Close();
        const k2210::Ret r = k2210::create_dir_tree(DataDirPath());
        if (r != k2210::NoError && !HasData()) fail(r, kStoreDataFolder);
    }
    if (!stream.IsOpen()) LoadRecordData();

    if (reference) {
        const std::uint32_t n = averages_of(reference->header);
        if (n != UINT32_MAX) {
            reference->header = record.GetHeader();
            reference->header.SetAverages(static_cast<std::int32_t>(n + 1));
            for (std::size_t i = 0; i < reference->sensors.size() && i < record.GetSensorCount(); ++i)
                reference->sensors[i] = record.GetSensor(i);
            const double N = static_cast<double>(n) + 1.0;
            const double* measured = record.GetArray(2);
            std::vector<double>& magnitude = reference->arrays[0];
            std::vector<double>& third = reference->arrays[2];
            for (std::size_t i = 0; i < reference->GetValueCount(); ++i) {
                const double s = referenceSpectrum[i];
                magnitude[i] = std::sqrt(((N - 1.0) * magnitude[i] * magnitude[i] + s * s) / N);
                third[i] = ((N - 1.0) * third[i] + (measured != nullptr ? measured[i] : 0.0)) / N;
            }
            RecordIndexEntry& entry = index[header.referenceDirection];
            if (entry.headerPos != 0) fail(k2210::CompatibilityError, kStoreReferenceEntry);
            WriteRecord(header.referenceDirection, *reference, entry);
            UpdateMotion(header.referenceDirection, *reference);
        }
    }
    WriteRecord(direction, record, index[direction]);
    UpdateMotion(direction, record);

    placeCell.payload.place = placeRecord;
    measurementStatus = 1;
    const bool single = record.GetValueCount() == 1;
    double first[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
    for (std::size_t a = 0; a < 3 && single; ++a)
        if (a < record.GetArrayCount() && record.GetArray(a) != nullptr) first[a] = record.GetArray(a)[0];
    const k2210::RecordHeader& h = record.GetHeader();
    measurementSummary.Set(h.GetTime(), h.GetSpeed(), first[0], first[1], first[2], h.GetStatus());
    WriteScript();
}

// --- motion

void QrbProject::UpdateMotion(std::uint32_t direction, const IRecord& record) {
    motion[direction].clear();
    try {
        AddMotionPoint(direction, record);
    } catch (...) {
        // Any failure leaves the direction without a point.
        motion[direction].clear();
    }
}

void QrbProject::AddMotionPoint(std::uint32_t direction, const IRecord& record) {
    if (record.GetHeader().GetStatus() != 0) fail(k2210::CorruptedData, kMotionFault);
    std::vector<AnimationPoint>& points = motion[direction];
    const k2210::DataCellTypeParam& d = record.GetDefinition();
    const std::size_t n = record.GetValueCount();
    const double* a0 = record.GetArray(0);
    const double* a1 = record.GetArray(1);
    if (a0 == nullptr || a1 == nullptr) return;
    if (d.type == 9 || d.type == 10) {
        const std::size_t k = d.type == 9 ? 1 : 0;
        if (n < k + 1) return;
        const double amplitude = a0[k], phase = a1[k];
        if (is_number(amplitude) && is_number(phase))
            points.push_back({amplitude, phase * kDegree, record.GetHeader().GetSpeed()});
        return;
    }
    if (d.type != 11) return;
    const double df = d.GetAbscissaStep();
    const double f = header.frequency;
    // No line for a frequency or step that gives none (never an undefined conversion).
    if (!std::isfinite(df) || df <= 0.0 || !std::isfinite(f) || f < 0.0) return;
    const double q = f / df;
    if (!std::isfinite(q) || q >= 4294967296.0) return;
    const std::uint32_t k = static_cast<std::uint32_t>(q);
    if (k >= n || !reference || k >= reference->GetValueCount()) return;
    double re = a0[k], im = a1[k];
    if (!is_number(re) || !is_number(im)) return;
    const std::uint32_t* result = d.FrespResultField();
    if (direction != header.referenceDirection && (result == nullptr || *result != 3)) {
        re *= reference->arrays[0][k];
        im *= reference->arrays[0][k];
    }
    points.push_back({std::hypot(re, im), std::atan2(im, re), k * df});
}

}  // namespace qrb
