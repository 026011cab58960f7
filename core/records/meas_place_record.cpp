#include "core/records/meas_place_record.h"

#include <algorithm>
#include <atomic>

#include "core/io/block.h"
#include "core/records/record_io.h"
#include "core/units/no_value.h"

namespace k2210 {

namespace {

// Fixed bytes of one place record: the length word, the three counts, the
// trigger block, the four channel-flag blocks, placeValue,
// settlingProlongation, two bytes, the two time-outs, waitTrigTimeout and the
// has-next word.
constexpr std::uint32_t kFixedSize = 125;

SpeedSourcePtr clone_of(const SpeedSourcePtr& p) { return p ? p->Clone() : nullptr; }

}  // namespace

bool same_speed_source(const SpeedSourceParam* a, const SpeedSourceParam* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return a->IsSame(*b);
}

// ------------------------------------------------------------ TriggerSettings

bool TriggerSettings::Write(Stream& stream) const {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.Write4(trigMode) && w.Write4(trig) && w.Write4(pretrig) &&
           w.Write4(tresholdLevel) && w.Write1(tresholdChannel) && w.Write4(runupMode) && w.Write4(runupSpeed) &&
           w.Write4(runupTime) && w.Write4(extraInt) && w.Write4(extraFloat) && w.Write1(useAmplTacho) &&
           w.Write4(amplTachoHysteresis) && w.Write4(runupMinSpeedHz) && w.Write4(runupMaxSpeedHz) &&
           w.Write1(negAveraging) && w.End();
}

bool TriggerSettings::Read(Stream& stream) {
    *this = TriggerSettings();
    BlockReader r;
    return record_io::begin_nested(r, stream) && r.Read4(trigMode) && r.Read4(trig) && r.Read4(pretrig) &&
           r.Read4(tresholdLevel) && r.Read1(tresholdChannel) && r.Read4(runupMode) && r.Read4(runupSpeed) &&
           r.Read4(runupTime) && r.Read4(extraInt) && r.Read4(extraFloat) && r.Read1(useAmplTacho) &&
           r.Read4(amplTachoHysteresis) && r.Read4(runupMinSpeedHz) && r.Read4(runupMaxSpeedHz) &&
           r.Read1(negAveraging) && r.End();
}

bool TriggerSettings::operator==(const TriggerSettings& o) const {
    return trigMode == o.trigMode && trig == o.trig && pretrig == o.pretrig && tresholdLevel == o.tresholdLevel &&
           tresholdChannel == o.tresholdChannel && runupMode == o.runupMode && runupSpeed == o.runupSpeed &&
           runupTime == o.runupTime && useAmplTacho == o.useAmplTacho &&
           amplTachoHysteresis == o.amplTachoHysteresis && runupMinSpeedHz == o.runupMinSpeedHz &&
           runupMaxSpeedHz == o.runupMaxSpeedHz && negAveraging == o.negAveraging;
}

// --------------------------------------------------------------- ChannelFlags

bool ChannelFlags::Write(Stream& stream) const {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.Write1(flagA) && w.Write1(flagB) && w.End();
}

bool ChannelFlags::Read(Stream& stream) {
    *this = ChannelFlags();
    BlockReader r;
    return record_io::begin_nested(r, stream) && r.Read1(flagA) && r.Read1(flagB) && r.End();
}

// ------------------------------------------------------------ MeasPlaceRecord

MeasPlaceRecord::MeasPlaceRecord(const MeasPlaceRecord& other)
    : MeasPlaceFields(other), speedSource(clone_of(other.speedSource)) {
    CopyChainFrom(other.next.get());
}

MeasPlaceRecord& MeasPlaceRecord::operator=(const MeasPlaceRecord& other) {
    if (this != &other) {
        MeasPlaceRecord copy(other);  // built whole before anything of ours goes
        swap(copy);
    }
    return *this;
}

MeasPlaceRecord::MeasPlaceRecord(MeasPlaceRecord&& other) noexcept { swap(other); }

MeasPlaceRecord& MeasPlaceRecord::operator=(MeasPlaceRecord&& other) noexcept {
    if (this != &other) swap(other);
    return *this;
}

// The chain is taken down one record at a time, so a long chain never
// recurses through the destructors.
MeasPlaceRecord::~MeasPlaceRecord() {
    std::unique_ptr<MeasPlaceRecord> p = std::move(next);
    while (p) {
        std::unique_ptr<MeasPlaceRecord> rest = std::move(p->next);
        p = std::move(rest);
    }
}

void MeasPlaceRecord::swap(MeasPlaceRecord& other) noexcept {
    std::swap(static_cast<MeasPlaceFields&>(*this), static_cast<MeasPlaceFields&>(other));
    speedSource.swap(other.speedSource);
    next.swap(other.next);
}

void MeasPlaceRecord::CopyChainFrom(const MeasPlaceRecord* first) {
    std::unique_ptr<MeasPlaceRecord> head;
    MeasPlaceRecord* tail = nullptr;
    for (const MeasPlaceRecord* q = first; q != nullptr; q = q->next.get()) {
        auto r = std::make_unique<MeasPlaceRecord>();
        static_cast<MeasPlaceFields&>(*r) = *q;
        r->speedSource = clone_of(q->speedSource);
        MeasPlaceRecord* raw = r.get();
        if (tail == nullptr)
            head = std::move(r);
        else
            tail->next = std::move(r);
        tail = raw;
    }
    next = std::move(head);
}

namespace {
std::atomic<std::uint32_t> g_wait_trig_timeout{0};
MeasPlaceRecord& process_default() {
    static MeasPlaceRecord d;
    return d;
}
}  // namespace

const MeasPlaceRecord& MeasPlaceRecord::Default() { return process_default(); }

void MeasPlaceRecord::SetDefaultWaitTrigTimeout(std::uint32_t seconds) {
    g_wait_trig_timeout = seconds;
    process_default().waitTrigTimeout = seconds;
}

std::uint32_t default_wait_trig_timeout() { return g_wait_trig_timeout; }

std::uint32_t MeasPlaceRecord::GetStoredSize() const {
    std::uint32_t total = 0;
    for (const MeasPlaceRecord* p = this; p != nullptr; p = p->next.get()) {
        std::uint32_t size = kFixedSize + TachoSensor::GetStoredSize() + UnitValue::GetStoredSize() +
                             speed_source_field_size(p->speedSource.get());
        for (int i = 0; i < kPlaceChannels; ++i)
            size += p->sensors[i].GetStoredSize() + p->dcSensors[i].GetStoredSize() + p->bearings[i].GetStoredSize();
        total += size;
    }
    return total;
}

bool MeasPlaceRecord::Write(Stream& stream) const {
    // What no reader would take back is not written.
    if (GetGroupCount() > kMaxPlaceGroups) {
        stream.error = BadArg;
        return false;
    }
    BlockWriter w;
    if (!w.Begin(stream, GetStoredSize()) || !w.Write4(std::uint32_t{kPlaceChannels})) return false;
    for (const Sensor& s : sensors)
        if (!s.Save(stream)) return false;
    if (!w.Write4(std::uint32_t{kPlaceChannels})) return false;
    for (const DcSensor& s : dcSensors)
        if (!s.Save(stream)) return false;
    TachoSensor t = tacho;
    if (!w.Write4(std::uint32_t{1}) || !t.Save(stream) || !trigger.Write(stream)) return false;
    for (const ChannelFlags& f : channelFlags)
        if (!f.Write(stream)) return false;
    for (const BearingGeometry& b : bearings)
        if (!b.Write(stream)) return false;
    if (!(w.Write8(placeValue) && w.Write4(settlingProlongation) && write_speed_source_field(w, speedSource.get()) &&
          w.Write1(saveStreamSpeed) && w.Write1(routeTrigMode) && w.Write4(mpxInterval) &&
          w.Write4(mpxWaitTrigTimeout) && diameter.Write(stream) && w.Write4(waitTrigTimeout) &&
          w.Write4(std::uint32_t{next ? 1u : 0u})))
        return false;
    if (next && !next->Write(stream)) return false;
    return w.End();
}

bool MeasPlaceRecord::Read(Stream& stream) { return ReadAt(stream, 0); }

bool MeasPlaceRecord::ReadAt(Stream& stream, int depth) {
    *this = Default();
    BlockReader r;
    if (!r.Begin(stream) || !r.Read4(sensorCount)) return false;
    for (Sensor& s : sensors)
        if (!record_io::read_nested(r, s)) return false;
    if (!r.Read4(dcSensorCount)) return false;
    for (DcSensor& s : dcSensors)
        if (!record_io::read_nested(r, s)) return false;
    if (!r.Read4(tachoCount) || !record_io::read_if_inside(r, [&] { return tacho.Load(stream); }) || !record_io::read_nested(r, trigger)) return false;
    for (ChannelFlags& f : channelFlags)
        if (!record_io::read_nested(r, f)) return false;
    for (BearingGeometry& b : bearings)
        if (!record_io::read_nested(r, b)) return false;
    if (!(r.Read8(placeValue) && r.Read4(settlingProlongation) && read_speed_source_field(r, speedSource) &&
          r.Read1(saveStreamSpeed) && r.Read1(routeTrigMode) && r.Read4(mpxInterval) &&
          r.Read4(mpxWaitTrigTimeout) && record_io::read_nested(r, diameter) && r.Read4(waitTrigTimeout)))
        return false;

    next.reset();
    std::uint32_t chained = 0;
    if (!r.Read4(chained)) return false;
    if (chained > 0) {
        // Every chained record is a block of at least 4 bytes inside this one.
        const std::int64_t position = stream.GetPosition();
        if (position < 0) {
            stream.error = Ret::Read;
            return false;
        }
        if (static_cast<std::int64_t>(chained) * 4 > r.GetEnd() - position) {
            stream.error = StructSizeError;
            return false;
        }
        if (depth + 1 >= kMaxPlaceGroups) {
            stream.error = CorruptedData;
            return false;
        }
    }
    for (std::uint32_t i = 0; i < chained; ++i) {
        auto record = std::make_unique<MeasPlaceRecord>();
        if (!record->ReadAt(stream, depth + 1)) {
            if (stream.error == Eof) stream.error = StructSizeError;
            return false;
        }
        next = std::move(record);
    }
    return r.End();
}

bool MeasPlaceRecord::operator==(const MeasPlaceRecord& other) const {
    const MeasPlaceRecord* a = this;
    const MeasPlaceRecord* b = &other;
    for (; a != nullptr && b != nullptr; a = a->next.get(), b = b->next.get()) {
        for (int i = 0; i < kPlaceChannels; ++i)
            if (a->sensors[i] != b->sensors[i]) return false;
        for (int i = 0; i < kPlaceChannels; ++i)
            if (a->dcSensors[i] != b->dcSensors[i]) return false;
        if (a->tacho != b->tacho || a->trigger != b->trigger) return false;
        for (int i = 0; i < kPlaceChannels; ++i)
            if (a->channelFlags[i] != b->channelFlags[i]) return false;
        for (int i = 0; i < kPlaceChannels; ++i)
            if (a->bearings[i] != b->bearings[i]) return false;
        if (!compare_doubles(a->placeValue, b->placeValue) || a->settlingProlongation != b->settlingProlongation ||
            !same_speed_source(a->speedSource.get(), b->speedSource.get()) ||
            a->saveStreamSpeed != b->saveStreamSpeed || a->routeTrigMode != b->routeTrigMode ||
            a->mpxInterval != b->mpxInterval || a->mpxWaitTrigTimeout != b->mpxWaitTrigTimeout ||
            a->diameter != b->diameter || a->waitTrigTimeout != b->waitTrigTimeout)
            return false;
    }
    return a == nullptr && b == nullptr;
}

MeasPlaceRecord* MeasPlaceRecord::GetGroup(int n) {
    return const_cast<MeasPlaceRecord*>(std::as_const(*this).GetGroup(n));
}

const MeasPlaceRecord* MeasPlaceRecord::GetGroup(int n) const {
    if (n < 0) return nullptr;
    const MeasPlaceRecord* p = this;
    for (; p != nullptr && n > 0; --n) p = p->next.get();
    return p;
}

Sensor* MeasPlaceRecord::GetSensor(int channel) {
    return const_cast<Sensor*>(std::as_const(*this).GetSensor(channel));
}

const Sensor* MeasPlaceRecord::GetSensor(int channel) const {
    if (channel < 0) return nullptr;
    const auto [group, slot] = SplitChannel(channel);
    const MeasPlaceRecord* g = GetGroup(group);
    return g != nullptr ? &g->sensors[slot] : nullptr;
}

DcSensor* MeasPlaceRecord::GetDcSensor(int channel) {
    return const_cast<DcSensor*>(std::as_const(*this).GetDcSensor(channel));
}

const DcSensor* MeasPlaceRecord::GetDcSensor(int channel) const {
    if (channel < 0) return nullptr;
    const auto [group, slot] = SplitChannel(channel);
    const MeasPlaceRecord* g = GetGroup(group);
    return g != nullptr ? &g->dcSensors[slot] : nullptr;
}

std::vector<MeasPlaceRecord*> MeasPlaceRecord::GetGroups() {
    std::vector<MeasPlaceRecord*> out;
    for (MeasPlaceRecord* p = this; p != nullptr; p = p->next.get()) out.push_back(p);
    return out;
}

std::vector<const MeasPlaceRecord*> MeasPlaceRecord::GetGroups() const {
    std::vector<const MeasPlaceRecord*> out;
    for (const MeasPlaceRecord* p = this; p != nullptr; p = p->next.get()) out.push_back(p);
    return out;
}

int MeasPlaceRecord::GetGroupCount() const {
    int n = 0;
    for (const MeasPlaceRecord* p = this; p != nullptr; p = p->next.get()) ++n;
    return n;
}

void MeasPlaceRecord::SetGroupCount(int n) {
    n = std::max(n, 1);
    MeasPlaceRecord* p = this;
    for (int i = 1; i < n; ++i) {
        if (!p->next) p->next = std::make_unique<MeasPlaceRecord>();
        p = p->next.get();
    }
    // Surplus records go one at a time (see the destructor).
    std::unique_ptr<MeasPlaceRecord> rest = std::move(p->next);
    while (rest) rest = std::move(rest->next);
}

void MeasPlaceRecord::AssignGroups(const std::vector<MeasPlaceRecord>& groups) {
    if (groups.empty()) return;
    MeasPlaceRecord head;
    static_cast<MeasPlaceFields&>(head) = groups[0];
    head.speedSource = clone_of(groups[0].speedSource);
    MeasPlaceRecord* tail = &head;
    for (std::size_t i = 1; i < groups.size(); ++i) {
        tail->next = std::make_unique<MeasPlaceRecord>();
        tail = tail->next.get();
        static_cast<MeasPlaceFields&>(*tail) = groups[i];
        tail->speedSource = clone_of(groups[i].speedSource);
    }
    swap(head);
}

void MeasPlaceRecord::AssignChannelSetup(const MeasPlaceRecord& other) {
    if (this == &other) return;
    MeasPlaceRecord chain;
    chain.CopyChainFrom(other.next.get());  // before ours goes: `other` may lie in our chain
    runtimeWord = other.runtimeWord;
    sensorCount = other.sensorCount;
    dcSensorCount = other.dcSensorCount;
    tachoCount = other.tachoCount;
    std::copy(std::begin(other.sensors), std::end(other.sensors), sensors);
    std::copy(std::begin(other.dcSensors), std::end(other.dcSensors), dcSensors);
    tacho = other.tacho;
    trigger = other.trigger;
    std::copy(std::begin(other.channelFlags), std::end(other.channelFlags), channelFlags);
    std::copy(std::begin(other.bearings), std::end(other.bearings), bearings);
    settlingProlongation = other.settlingProlongation;
    next.swap(chain.next);
}

}  // namespace k2210
