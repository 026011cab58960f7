#include "core/datafile/raw_record.h"

#include <cstring>

#include "core/files/file_time.h"
#include "core/io/block.h"
#include "core/io/stream.h"

namespace k2210::raw {

namespace {

// A nested record is read only when its block starts inside the outer one.
template <class Fn>
bool nested(BlockReader& r, Fn&& read) {
    const int inside = r.Inside();
    if (inside <= 0) return inside == 0;
    return read();
}

template <class T>
T le(const std::uint8_t* at) {
    return block_detail::Decode<T>(at);
}

}  // namespace

// --- RecordTail

bool RecordTail::Load(Stream& stream) {
    *this = RecordTail{};
    BlockReader r;
    if (!r.Begin(stream)) return false;
    return r.Read1(status) && r.ReadBytes(spare, 12) && r.ReadBytes(acStatus1, 4) && r.ReadBytes(acStatus2, 4) &&
           r.ReadBytes(dcStatus, 4) && r.End();
}

bool RecordTail::Save(Stream& stream) const {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.Write1(status) && w.WriteBytes(spare, 12) &&
           w.WriteBytes(acStatus1, 4) && w.WriteBytes(acStatus2, 4) && w.WriteBytes(dcStatus, 4) && w.End();
}

// --- RecordingSetup

void RecordingSetup::SetDefaults() {
    *this = RecordingSetup{};
    int bias = 0;
    startTime = host::filetime_to_u64(local_filetime_now_tz(bias));
    timeZoneBias = 0;
}

std::uint32_t RecordingSetup::GetStoredSize() const {
    std::uint32_t l = 138;
    for (const Sensor& s : sensors) l += s.GetStoredSize();
    for (const DcSensor& s : dcSensors) l += s.GetStoredSize();
    return l;
}

bool RecordingSetup::Load(Stream& stream) {
    *this = default_recording_setup();
    BlockReader r;
    if (!r.Begin(stream)) return false;
    if (!nested(r, [&] { return format.Load(stream); })) return false;
    if (!(r.Read4(formatCode) && r.Read4(blockLength) && r.Read4(blockHeaderBytes) && r.Read4(rateCode) &&
          r.Read8(startTime)))
        return false;
    for (std::int32_t& c : channelOrder)
        if (!r.Read4(c)) return false;
    for (Sensor& s : sensors)
        if (!r.ReadRecord(s)) return false;
    for (DcSensor& s : dcSensors)
        if (!r.ReadRecord(s)) return false;
    if (!nested(r, [&] { return tachoSensor.Load(stream); })) return false;
    for (float& f : channelFactors)
        if (!r.Read4(f)) return false;
    return r.Read4(auxFactor1) && r.Read4(auxFactor2) && r.Read4(timeZoneBias) && r.End();
}

bool RecordingSetup::Save(Stream& stream) {
    BlockWriter w;
    if (!w.Begin(stream, GetStoredSize())) return false;
    if (!format.Save(stream)) return false;
    if (!(w.Write4(formatCode) && w.Write4(blockLength) && w.Write4(blockHeaderBytes) && w.Write4(rateCode) &&
          w.Write8(startTime)))
        return false;
    for (std::int32_t c : channelOrder)
        if (!w.Write4(c)) return false;
    for (const Sensor& s : sensors)
        if (!s.Save(stream)) return false;
    for (const DcSensor& s : dcSensors)
        if (!s.Save(stream)) return false;
    if (!tachoSensor.Save(stream)) return false;
    for (float f : channelFactors)
        if (!w.Write4(f)) return false;
    return w.Write4(auxFactor1) && w.Write4(auxFactor2) && w.Write4(timeZoneBias) && w.End();
}

std::uint32_t RecordingSetup::GetBitsPerFrame() const {
    return 24u * static_cast<std::uint32_t>(GetAcChannelCount()) + 1u;
}
std::uint64_t RecordingSetup::GetSamplesPerBlock() const { return 8ull * blockLength; }
std::uint64_t RecordingSetup::GetBlockFrameBytes() const {
    return static_cast<std::uint64_t>(GetBitsPerFrame()) * blockLength;
}
std::uint64_t RecordingSetup::GetBlockBytes() const { return GetBlockFrameBytes() + blockHeaderBytes; }
std::uint64_t RecordingSetup::GetBlockDurationTicks() const {
    return samples_to_ticks(format.rate, GetSamplesPerBlock());
}
std::uint64_t RecordingSetup::GetBlockCountFor(std::uint64_t count) const {
    const std::uint64_t perBlock = GetSamplesPerBlock();
    if (perBlock == 0) return 0;
    return count * format.rate / perBlock;
}
int RecordingSetup::GetPreviewValueCount() const {
    return preview_value_count(HasExtraChannel() ? 1 : 0, GetDcChannelCount(), GetAcChannelCount());
}

// --- RecorderHeader

RecorderHeader::RecorderHeader() : setup(default_recording_setup()) { format.extraChannel = 1; }

bool RecorderHeader::Load(Stream& stream) {
    *this = default_recorder_header();
    BlockReader r;
    if (!r.Begin(stream)) return false;
    return nested(r, [&] { return format.Load(stream); }) && nested(r, [&] { return setup.Load(stream); }) &&
           nested(r, [&] { return settings.Load(stream); }) &&
           nested(r, [&] { return startSettings.Load(stream); }) && r.End();
}

bool RecorderHeader::Save(Stream& stream) {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && format.Save(stream) && setup.Save(stream) &&
           settings.Save(stream) && startSettings.Save(stream) && w.End();
}

const RecordingSetup& default_recording_setup() {
    static const RecordingSetup setup = [] {
        RecordingSetup s;
        s.SetDefaults();
        return s;
    }();
    return setup;
}

const RecorderHeader& default_recorder_header() {
    static const RecorderHeader header = (default_recording_setup(), RecorderHeader{});
    return header;
}

// --- helpers

int preview_value_count(int extra, int dc, int ac) { return extra + 2 * ac + dc; }
int preview_record_bytes(int extra, int dc, int ac) { return 4 * preview_value_count(extra, dc, ac); }

std::uint64_t samples_to_ticks(std::uint32_t rate, std::uint64_t count) {
    return rate == 0 ? 0 : count * 10000000ull / rate;
}

std::uint64_t minutes_to_ticks(double minutes) {
    const double seconds = minutes * 60.0;
    std::uint32_t whole = 0;
    if (seconds >= 4294967295.0) whole = UINT32_MAX;
    else if (seconds > 0.0) whole = static_cast<std::uint32_t>(seconds);  // NaN and negatives give 0
    return static_cast<std::uint64_t>(whole) * 10000000ull;
}

// --- older header layouts

namespace {

struct OldLayout {
    std::size_t need;
    std::size_t acChannels, extraChannel, recordLength, startOfRecord, trigLevel, trigChannel, pretrigger;
    std::size_t sensors, tacho, angles, formatCode, channelFactors, aux1, aux2;
    std::ptrdiff_t startTime;  // -1: not present
    bool fixedAngles;
};

constexpr OldLayout kV2{220, 40, 44, 45, 49, 53, 57, 58, 62, 146, 204, 0, 8, 24, 32, -1, true};
constexpr OldLayout kV3{520, 8, 12, 13, 17, 21, 25, 26, 272, 356, 414, 472, 480, 496, 504, 512, false};
constexpr OldLayout kV4{1120, 8, 12, 13, 17, 21, 25, 26, 272, 356, 414, 1072, 1080, 1096, 1104, 1112, false};

bool convert(const OldLayout& l, const std::uint8_t* b, std::size_t size, RecorderHeader& out) {
    if (b == nullptr || size < l.need) return false;
    out = default_recorder_header();
    RecordingSetup& s = out.setup;
    s.format.rate = 65536;
    s.format.unitMode = 0;
    s.format.fixedWordA = 4;
    s.format.fixedWordB = 4;
    s.format.fixedWordC = 1;
    std::memcpy(s.format.acChannels, b + l.acChannels, 4);
    s.format.extraChannel = b[l.extraChannel];
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t* rec = b + l.sensors + 21 * i;
        Sensor sensor;
        sensor.reserved = le<std::uint32_t>(rec);
        sensor.icp = rec[4];
        sensor.sensitivity = le<float>(rec + 5);
        sensor.unit = Unit{le<std::int32_t>(rec + 9), le<std::int32_t>(rec + 13)};
        sensor.angle = l.fixedAngles ? (i % 2 == 0 ? 0.0f : 90.0f) : le<float>(b + l.angles + 4 * i);
        s.sensors[i] = sensor;
        s.channelFactors[i] = le<float>(b + l.channelFactors + 4 * i);
    }
    s.tachoSensor = TachoSensor{};
    s.tachoSensor.trigThreshold = static_cast<float>(le<double>(b + l.tacho));
    s.channelOrder[0] = 0;
    s.channelOrder[1] = 2;
    s.channelOrder[2] = 1;
    s.channelOrder[3] = 3;
    s.blockLength = 1024;
    s.blockHeaderBytes = 16;
    s.rateCode = 9;
    s.formatCode = le<std::uint32_t>(b + l.formatCode);
    s.auxFactor1 = static_cast<float>(le<double>(b + l.aux1));
    s.auxFactor2 = static_cast<float>(le<double>(b + l.aux2));
    if (l.startTime >= 0) s.startTime = le<std::uint64_t>(b + l.startTime);
    RecordSettings& st = out.startSettings;
    st.recordLength = le<float>(b + l.recordLength);
    st.startOfRecord = le<std::int32_t>(b + l.startOfRecord);
    st.trigLevel = le<float>(b + l.trigLevel);
    st.trigChannel = b[l.trigChannel];
    st.pretrigger = le<float>(b + l.pretrigger);
    out.settings = st;
    out.format = s.format;
    return true;
}

}  // namespace

bool recorder_header_from_v2(const std::uint8_t* bytes, std::size_t size, RecorderHeader& out) {
    return convert(kV2, bytes, size, out);
}
bool recorder_header_from_v3(const std::uint8_t* bytes, std::size_t size, RecorderHeader& out) {
    return convert(kV3, bytes, size, out);
}
bool recorder_header_from_v4(const std::uint8_t* bytes, std::size_t size, RecorderHeader& out) {
    return convert(kV4, bytes, size, out);
}

}  // namespace k2210::raw
