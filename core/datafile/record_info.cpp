#include "core/datafile/record_info.h"

#include <algorithm>

#include "core/io/block.h"
#include "core/io/stream.h"

namespace k2210 {

namespace {

bool fail(Stream& stream, Ret code) {
    stream.error = code;
    return false;
}

// Bytes left between the position and the end of the stream; -1 when unknown.
std::int64_t remaining(Stream& stream) {
    const std::int64_t pos = stream.GetPosition();
    if (pos < 0) return -1;
    const std::int64_t size = stream.GetSize();
    return size >= pos ? size - pos : 0;
}

// Whether a failed read has used up the stream: the record it was reading
// runs past the end.
bool ran_out(Stream& stream) {
    const std::int64_t pos = stream.GetPosition();
    return pos >= 0 && pos >= stream.GetSize();
}

bool read_double(Stream& stream, double& out) {
    std::uint8_t b[8];
    if (!stream.Read(b, 8)) return false;
    out = block_detail::Decode<double>(b);
    return true;
}

}  // namespace

Sensor zero_sensor() {
    Sensor s;
    s.reserved = 0;
    s.icp = 0;
    s.sensitivity = 0.0f;
    s.angle = 0.0f;
    s.unit = Unit{0, 0};
    s.gapChannel = 0;
    std::fill(std::begin(s.name), std::end(s.name), '\0');
    s.part = 0;
    s.sourceType = 0;
    s.sourceSn = 0;
    s.sourceChannel = 0;
    return s;
}

DcSensor zero_dc_sensor() {
    DcSensor s;
    s.sensitivity = 0.0f;
    s.offset = 0.0f;
    s.angle = 0.0f;
    s.unit = Unit{0, 0};
    std::fill(std::begin(s.name), std::end(s.name), '\0');
    s.part = 0;
    return s;
}

int record_writer_channels(const DataCellTypeParam& definition) {
    if (definition.IsSpeed() || definition.IsBinary()) return 0;
    const int n = definition.GetChannelCount();
    return n > 2 ? 0 : n;
}

int record_reader_channels(const DataCellTypeParam& definition) {
    if (definition.IsSpeed() || definition.IsBinary() || definition.IsIrTemperature()) return 0;
    return std::clamp(definition.GetChannelCount(), 0, 3);
}

int scalar_value_count(const DataCellTypeParam& definition) { return definition.GetScalarKindCode(); }

std::int32_t write_record_head(Stream& stream, RecordHeader& header, const DataCellTypeParam& definition,
                               const std::vector<Sensor>& sensors, const std::vector<DcSensor>& dcSensors,
                               const RecordInfo* previous) {
    const std::int32_t averages = header.GetAverages();
    header.bytes[RecordHeader::kAveragesByte] =
        static_cast<std::uint8_t>(averages >= 0 && averages < 256 ? averages : 255);
    const int n = record_writer_channels(definition);
    const bool dc = definition.IsDc();
    std::vector<Sensor> ac = sensors;
    std::vector<DcSensor> dcs = dcSensors;
    if (dc) {
        if (dcs.size() < static_cast<std::size_t>(n)) dcs.resize(static_cast<std::size_t>(n), zero_dc_sensor());
    } else if (ac.size() < static_cast<std::size_t>(n)) {
        ac.resize(static_cast<std::size_t>(n), zero_sensor());
    }
    if (previous != nullptr) {
        header.bytes[RecordHeader::kDefinitionFollows] = previous->definition.IsSameMeasurement(definition) ? 0 : 1;
        for (int i = 1; i <= 2; ++i) {
            bool differs = false;
            if (i <= n) {
                const std::size_t k = static_cast<std::size_t>(i - 1);
                differs = dc ? (previous->dcSensors.size() <= k || !(previous->dcSensors[k] == dcs[k]))
                             : (previous->sensors.size() <= k || !(previous->sensors[k] == ac[k]));
            }
            header.bytes[RecordHeader::kDefinitionFollows + i] = differs ? 1 : 0;
        }
    } else {
        header.bytes[RecordHeader::kDefinitionFollows] = 1;
        header.bytes[RecordHeader::kSensorFollows1] = n >= 1 ? 1 : 0;
        header.bytes[RecordHeader::kSensorFollows2] = n >= 2 ? 1 : 0;
    }
    if (!header.Write(stream)) return 0;
    std::int64_t total = RecordHeader::kSize;
    if (header.GetDefinitionFollows()) {
        DataCellTypeParam copy = definition;  // writing refreshes its legacy fields
        if (!copy.Write(stream)) return 0;
        total += copy.GetStoredSize();
    }
    for (int i = 1; i <= 2; ++i) {
        if (!header.GetSensorFollows(i)) continue;
        const std::size_t k = static_cast<std::size_t>(i - 1);
        if (dc) {
            if (dcs.size() <= k) dcs.resize(k + 1, zero_dc_sensor());
            if (!dcs[k].Save(stream)) return 0;
            total += dcs[k].GetStoredSize();
        } else {
            if (ac.size() <= k) ac.resize(k + 1, zero_sensor());
            if (!ac[k].Save(stream)) return 0;
            total += ac[k].GetStoredSize();
        }
    }
    return static_cast<std::int32_t>(total);
}

bool read_first_record_head(Stream& stream, RecordHeader& header, DataCellTypeParam& definition) {
    if (!header.Read(stream)) return false;
    if (!header.GetDefinitionFollows()) return false;
    return definition.Load(stream);
}

void RecordInfoList::ResetSearch() {
    found = 0;
    index = -1;
    before = -1;
    after = 0;
}

void RecordInfoList::Clear() {
    std::vector<RecordInfo>().swap(records);
    ResetSearch();
    wholeEnd = 0;
    cutShort = false;
}

void RecordInfoList::ClearKeepCapacity() {
    records.clear();
    ResetSearch();
    wholeEnd = 0;
    cutShort = false;
}

bool RecordInfoList::Load(Stream& stream, const DataCellTypeParam& definition, const std::vector<Sensor>& sensors,
                          const std::vector<DcSensor>& dcSensors, std::int32_t ownerId) {
    ClearKeepCapacity();
    // A record that fails: cut short when its reading ran into the end.
    auto stop = [&](bool atEnd) {
        cutShort = atEnd;
        return false;
    };
    RecordInfo r;
    r.headerPos = 0;
    r.definition = definition;
    r.sensors = sensors;
    r.dcSensors = dcSensors;
    bool outOfOrder = false;
    for (;;) {
        const std::int64_t left = remaining(stream);
        if (left >= 0 && left < RecordHeader::kSize) {  // a truncated header ends the list
            cutShort = left > 0;
            break;
        }
        if (!r.header.Read(stream)) {
            cutShort = ran_out(stream);
            break;
        }
        r.header.SetAverages(std::max<std::int32_t>(r.header.GetAverages(), r.header.GetAveragesByte()));
        if (r.header.GetCellId() != ownerId) return fail(stream, CorruptedData);
        if (r.header.GetDefinitionFollows()) {
            if (!r.definition.Load(stream)) return stop(ran_out(stream));
            if (r.definition.type != definition.type) return fail(stream, UnknownDatacell);
        }
        const int channels = record_reader_channels(r.definition);
        const bool dc = r.definition.IsDc();
        for (int i = 1; i <= channels; ++i) {
            if (!r.header.GetSensorFollows(i)) continue;
            const std::size_t k = static_cast<std::size_t>(i - 1);
            if (dc) {
                if (r.dcSensors.size() <= k) r.dcSensors.resize(k + 1, zero_dc_sensor());
                if (!r.dcSensors[k].Load(stream)) return stop(ran_out(stream));
            } else {
                if (r.sensors.size() <= k) r.sensors.resize(k + 1, zero_sensor());
                if (!r.sensors[k].Load(stream)) return stop(ran_out(stream));
            }
        }
        const std::int32_t dataSize = r.header.GetDataSize();
        const std::int64_t avail = remaining(stream);
        if (dataSize < 0 || avail < 0 || dataSize > avail) {
            stream.error = CorruptedData;
            return stop(dataSize >= 0 && avail >= 0);
        }
        r.values.clear();
        r.dataPos = 0;
        if (r.definition.IsScalarType()) {
            const int k = scalar_value_count(r.definition);
            r.values.assign(static_cast<std::size_t>(std::max(k, 0)), 0.0);
            std::int32_t used = 0;
            // A value counts only when it lies whole inside the record's data.
            for (int i = 0; i < k && used + 8 <= dataSize; ++i, used += 8)
                if (!read_double(stream, r.values[static_cast<std::size_t>(i)])) return stop(ran_out(stream));
            if (dataSize > used && !stream.Skip(dataSize - used)) return stop(ran_out(stream));
        } else if (r.definition.IsBinary()) {
            r.binaryValue = 0;
            if (dataSize < 1) return fail(stream, CorruptedData);
            if (!stream.Read(&r.binaryValue, 1)) return stop(ran_out(stream));
            if (dataSize > 1 && !stream.Skip(dataSize - 1)) return stop(ran_out(stream));
        } else {
            r.dataPos = stream.GetPosition();
            if (r.dataPos < 0) return false;
            if (dataSize > 0 && !stream.Skip(dataSize)) return stop(ran_out(stream));
        }
        if (!records.empty() && r.GetTime() <= records.back().GetTime()) outOfOrder = true;
        records.push_back(r);
        r.headerPos = stream.GetPosition();
        if (r.headerPos < 0) return false;
        wholeEnd = r.headerPos;
    }
    if (outOfOrder) SortAndSeparate();
    return true;
}

void RecordInfoList::SortAndSeparate() {
    std::sort(records.begin(), records.end(),
              [](const RecordInfo& a, const RecordInfo& b) { return a.GetTime() < b.GetTime(); });
    for (std::size_t i = 1; i < records.size(); ++i)
        if (records[i].GetTime() <= records[i - 1].GetTime()) records[i].header.SetTime(records[i - 1].GetTime() + 1);
}

void RecordInfoList::Find(std::uint64_t time) {
    int lo = 0, hi = Count() - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const std::uint64_t t = records[static_cast<std::size_t>(mid)].GetTime();
        if (t == time) {
            found = 1;
            index = mid;
            return;
        }
        if (t < time) lo = mid + 1;
        else hi = mid - 1;
    }
    found = 0;
    before = hi;
    after = lo;
}

int RecordInfoList::IndexAfter(std::uint64_t time) const {
    auto it = std::upper_bound(records.begin(), records.end(), time,
                               [](std::uint64_t t, const RecordInfo& r) { return t < r.GetTime(); });
    return it == records.end() ? -1 : static_cast<int>(it - records.begin());
}

int RecordInfoList::IndexBefore(std::uint64_t time) const {
    auto it = std::lower_bound(records.begin(), records.end(), time,
                               [](const RecordInfo& r, std::uint64_t t) { return r.GetTime() < t; });
    return static_cast<int>(it - records.begin()) - 1;
}

void RecordInfoList::NextTime(std::uint64_t time, std::uint64_t& inout) const {
    const int i = IndexAfter(time);
    if (i >= 0 && records[static_cast<std::size_t>(i)].GetTime() < inout) inout = records[static_cast<std::size_t>(i)].GetTime();
}

void RecordInfoList::PrevTime(std::uint64_t time, std::uint64_t& inout) const {
    const int i = IndexBefore(time);
    if (i >= 0 && records[static_cast<std::size_t>(i)].GetTime() > inout) inout = records[static_cast<std::size_t>(i)].GetTime();
}

void RecordInfoList::GetTimeRange(std::uint64_t& first, std::uint64_t& last) const {
    if (records.empty()) return;
    if (records.back().GetTime() > last) last = records.back().GetTime();
    if (records.front().GetTime() < first) first = records.front().GetTime();
}

bool RecordDataReader::Read(const RecordInfo* rec, Stream& stream) {
    record = rec;
    size = 0;
    if (rec == nullptr) return false;
    const std::int32_t want = rec->header.GetDataSize();
    const std::int64_t total = stream.GetSize();
    if (want < 0 || rec->dataPos < 0 || rec->dataPos + want > total) return fail(stream, CorruptedData);
    if (want > capacity) {
        buffer.assign(static_cast<std::size_t>(want), 0);
        capacity = want;
    }
    if (!stream.Seek(rec->dataPos)) return false;
    if (want > 0 && !stream.Read(buffer.data(), static_cast<std::uint32_t>(want))) return false;
    size = want;
    return true;
}

}  // namespace k2210
