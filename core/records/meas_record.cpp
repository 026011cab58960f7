#include "core/records/meas_record.h"

#include <cfloat>

#include "core/io/block.h"
#include "core/records/meas_place_record.h"
#include "core/records/record_io.h"
#include "core/units/no_value.h"

namespace k2210 {

namespace {

// Every fixed field of a measurement record with the option block at its
// full 9 bytes and both optional stamps present, without the period flag.
constexpr std::uint32_t kFixedSize = 227;

std::unique_ptr<ReferenceStamp> copy_stamp(const std::unique_ptr<ReferenceStamp>& p) {
    return p ? std::make_unique<ReferenceStamp>(*p) : nullptr;
}

// A stamp that a reader would drop counts as absent.
const ReferenceStamp* usable(const std::unique_ptr<ReferenceStamp>& p) { return p && p->IsUsable() ? p.get() : nullptr; }

bool same_stamp(const ReferenceStamp* a, const ReferenceStamp* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return *a == *b;
}

bool same_list(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!compare_doubles(a[i], b[i])) return false;
    return true;
}

bool write_stamp_or_empty(BlockWriter& w, Stream& stream, const ReferenceStamp* stamp) {
    return stamp != nullptr ? stamp->Write(stream) : w.WriteEmptyBlock();
}

// Reads an optional stamp; only a usable one is kept.
bool read_optional_stamp(BlockReader& r, Stream& stream, std::unique_ptr<ReferenceStamp>& slot) {
    slot.reset();
    auto stamp = std::make_unique<ReferenceStamp>();
    const int inside = r.Inside();
    if (inside < 0) return false;
    if (inside == 0) return true;
    if (!stamp->Read(stream)) return false;
    if (stamp->IsUsable()) slot = std::move(stamp);
    return true;
}

}  // namespace

// ------------------------------------------------------------- ReferenceStamp

const ReferenceStamp& ReferenceStamp::Default() {
    static const ReferenceStamp d;
    return d;
}

void ReferenceStamp::Set(const FILETIME& t, const double v[4], std::uint32_t n) {
    flags = 3;
    time = t;
    for (int i = 0; i < 4; ++i) values[i] = v[i];
    count = n;
}

void ReferenceStamp::Reset() {
    flags = 1;
    count = 0;
}

bool ReferenceStamp::Write(Stream& stream) const {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.Write1(flags) && record_io::write_filetime(w, time) &&
           w.Write8(values[0]) && w.Write8(values[1]) && w.Write8(values[2]) && w.Write8(values[3]) &&
           w.Write4(count) && w.End();
}

bool ReferenceStamp::Read(Stream& stream) {
    *this = Default();
    BlockReader r;
    return record_io::begin_nested(r, stream) && r.Read1(flags) && record_io::read_filetime(r, time) &&
           r.Read8(values[0]) && r.Read8(values[1]) && r.Read8(values[2]) && r.Read8(values[3]) &&
           r.Read4(count) && r.End();
}

bool ReferenceStamp::operator==(const ReferenceStamp& o) const {
    if (flags != o.flags || host::filetime_to_u64(time) != host::filetime_to_u64(o.time) || count != o.count)
        return false;
    for (int i = 0; i < 4; ++i)
        if (!compare_doubles(values[i], o.values[i])) return false;
    return true;
}

// ---------------------------------------------------------------- PeriodBlock

std::uint32_t PeriodBlock::GetStoredSize() const {
    return 41 + 8 * static_cast<std::uint32_t>(listA.size() + listB.size() + listC.size());
}

bool PeriodBlock::Write(Stream& stream) const {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.Write1(flagA) && w.Write1(flagB) && w.Write4(periodA) &&
           w.WriteVector(listA) && w.WriteVector(listB) && w.WriteVector(listC) && w.Write1(flagC) &&
           w.Write4(valueA) && w.Write4(valueB) && w.Write1(flagD) && w.Write4(valueC) && w.Write4(periodB) &&
           w.Write1(flagE) && w.End();
}

bool PeriodBlock::Read(Stream& stream) {
    *this = PeriodBlock();
    BlockReader r;
    return record_io::begin_nested(r, stream) && r.Read1(flagA) && r.Read1(flagB) && r.Read4(periodA) &&
           r.ReadVector(listA) && r.ReadVector(listB) && r.ReadVector(listC) && r.Read1(flagC) && r.Read4(valueA) &&
           r.Read4(valueB) && r.Read1(flagD) && r.Read4(valueC) && r.Read4(periodB) && r.Read1(flagE) && r.End();
}

bool PeriodBlock::operator==(const PeriodBlock& o) const {
    return flagA == o.flagA && flagB == o.flagB && periodA == o.periodA && same_list(listA, o.listA) &&
           same_list(listB, o.listB) && same_list(listC, o.listC) && flagC == o.flagC && valueA == o.valueA &&
           valueB == o.valueB && flagD == o.flagD && valueC == o.valueC && periodB == o.periodB && flagE == o.flagE;
}

// ----------------------------------------------------------------- MeasRecord

MeasRecord::MeasRecord(const MeasRecord& other)
    : MeasRecordFields(other),
      preferredReference(copy_stamp(other.preferredReference)),
      fallbackReference(copy_stamp(other.fallbackReference)),
      speedSource(other.speedSource ? other.speedSource->Clone() : nullptr) {}

MeasRecord& MeasRecord::operator=(const MeasRecord& other) {
    if (this != &other) {
        MeasRecord copy(other);
        swap(copy);
    }
    return *this;
}

MeasRecord& MeasRecord::operator=(MeasRecord&& other) noexcept {
    if (this != &other) swap(other);
    return *this;
}

void MeasRecord::swap(MeasRecord& other) noexcept {
    std::swap(static_cast<MeasRecordFields&>(*this), static_cast<MeasRecordFields&>(other));
    preferredReference.swap(other.preferredReference);
    fallbackReference.swap(other.fallbackReference);
    speedSource.swap(other.speedSource);
}

const MeasRecord& MeasRecord::Default() {
    static const MeasRecord d;
    return d;
}

std::uint32_t MeasRecord::GetStoredSize() const {
    std::uint32_t size = kFixedSize + definition.GetStoredSize() + graphProperties.GetStoredSize() +
                         speed_source_field_size(speedSource.get());
    size += hasPeriodBlock ? 1 + periodBlock.GetStoredSize() : 1;
    if (!hasOption) size -= 4;
    if (!preferredReference) size -= 45;
    if (!fallbackReference) size -= 45;
    return size;
}

bool MeasRecord::Write(Stream& stream) {
    BlockWriter w, optionBlock;
    if (!w.Begin(stream, GetStoredSize()) || !w.Write1(valid) || !w.Write1(flags) || !definition.Write(stream) ||
        !graphProperties.Write(stream) || !w.Write4(settingA) || !w.Write4(settingB) || !ownReference.Write(stream))
        return false;
    if (!optionBlock.Begin(stream, hasOption ? 9 : 5) || !optionBlock.WriteValue(hasOption) ||
        (hasOption && !optionBlock.Write4(option)) || !optionBlock.End())
        return false;
    if (!w.Write4(settingC) || !w.WriteValue(hasPeriodBlock) || (hasPeriodBlock && !periodBlock.Write(stream)))
        return false;
    return write_stamp_or_empty(w, stream, preferredReference.get()) &&
           write_stamp_or_empty(w, stream, fallbackReference.get()) &&
           write_speed_source_field(w, speedSource.get()) && w.Write8(threshold) && w.Write4(settingD) &&
           w.Write1(flagE) && w.Write4(settingE) && w.Write4(settingF) && w.Write4(settingG) &&
           w.Write8(speedCoefficient) && w.Write8(minimumSpeed) && w.Write8(maximumSpeed) && w.Write4(settingH) &&
           w.End();
}

bool MeasRecord::Read(Stream& stream) {
    *this = Default();
    BlockReader r;
    if (!r.Begin(stream) || !r.Read1(valid) || !r.Read1(flags)) return false;
    if (!record_io::read_if_inside(r, [&] { return definition.Load(stream); }) ||
        !record_io::read_nested(r, graphProperties) || !r.Read4(settingA) || !r.Read4(settingB) || !record_io::read_nested(r, ownReference))
        return false;
    const bool optionRead = record_io::read_if_inside(r, [&] {
        hasOption = false;
        BlockReader optionBlock;
        if (!record_io::begin_nested(optionBlock, stream) || !optionBlock.ReadValue(hasOption)) return false;
        if (hasOption && !optionBlock.Read4(option)) return false;
        return optionBlock.End();
    });
    if (!optionRead || !r.Read4(settingC)) return false;
    hasPeriodBlock = false;
    if (!r.ReadValue(hasPeriodBlock)) return false;
    if (hasPeriodBlock && !record_io::read_nested(r, periodBlock)) return false;
    return read_optional_stamp(r, stream, preferredReference) &&
           read_optional_stamp(r, stream, fallbackReference) && read_speed_source_field(r, speedSource) &&
           r.Read8(threshold) && r.Read4(settingD) && r.Read1(flagE) && r.Read4(settingE) && r.Read4(settingF) &&
           r.Read4(settingG) && r.Read8(speedCoefficient) && r.Read8(minimumSpeed) && r.Read8(maximumSpeed) &&
           r.Read4(settingH) && r.End();
}

bool MeasRecord::operator==(const MeasRecord& o) const {
    if (valid != o.valid || flags != o.flags || !definition.IsSameMeasurement(o.definition) ||
        graphProperties != o.graphProperties || settingA != o.settingA || settingB != o.settingB ||
        ownReference != o.ownReference)
        return false;
    // The option is stored only with its flag, so it counts only then.
    if (hasOption != o.hasOption || (hasOption && option != o.option)) return false;
    if (settingC != o.settingC || hasPeriodBlock != o.hasPeriodBlock) return false;
    if (hasPeriodBlock && periodBlock != o.periodBlock) return false;
    if (!same_stamp(usable(preferredReference), usable(o.preferredReference)) ||
        !same_stamp(usable(fallbackReference), usable(o.fallbackReference)) ||
        !same_speed_source(speedSource.get(), o.speedSource.get()))
        return false;
    return compare_doubles(threshold, o.threshold) && settingD == o.settingD && flagE == o.flagE &&
           settingE == o.settingE && settingF == o.settingF && settingG == o.settingG &&
           compare_doubles(speedCoefficient, o.speedCoefficient) && compare_doubles(minimumSpeed, o.minimumSpeed) &&
           compare_doubles(maximumSpeed, o.maximumSpeed) && settingH == o.settingH;
}

bool MeasRecord::EqualSettings(const MeasRecord& o) const {
    return definition.IsSameSettings(o.definition) && settingB == o.settingB && settingC == o.settingC &&
           same_speed_source(speedSource.get(), o.speedSource.get()) && compare_doubles(threshold, o.threshold) &&
           settingD == o.settingD && settingF == o.settingF && compare_doubles(speedCoefficient, o.speedCoefficient) &&
           compare_doubles(minimumSpeed, o.minimumSpeed) && compare_doubles(maximumSpeed, o.maximumSpeed) &&
           settingH == o.settingH;
}

const ReferenceStamp& MeasRecord::GetActiveReference() const {
    if (preferredReference && preferredReference->IsUsable()) return *preferredReference;
    if (fallbackReference) return *fallbackReference;
    return ReferenceStamp::Default();
}

namespace {
void set_stamp(std::unique_ptr<ReferenceStamp>& target, const ReferenceStamp& source) {
    const double v = source.values[1];
    if (source.IsUsable() && v < DBL_MAX && v != static_cast<double>(FLT_MAX)) {
        if (target)
            *target = source;
        else
            target = std::make_unique<ReferenceStamp>(source);
    } else {
        target.reset();
    }
}
}  // namespace

void MeasRecord::SetPreferredReference(const ReferenceStamp& source) { set_stamp(preferredReference, source); }

void MeasRecord::SetFallbackReference(const ReferenceStamp& source) { set_stamp(fallbackReference, source); }

void MeasRecord::ResetReferences() {
    flags = 0;
    ownReference.flags = 1;
    ownReference.count = 0;
    preferredReference.reset();
    fallbackReference.reset();
}

void MeasRecord::DropUnusableReferences() {
    if (preferredReference && !preferredReference->IsUsable()) preferredReference.reset();
    if (fallbackReference && !fallbackReference->IsUsable()) fallbackReference.reset();
}

bool MeasRecord::IsSpeedOutOfRange(double speed) const {
    return speed < speedCoefficient * minimumSpeed || speed > speedCoefficient * maximumSpeed;
}

void MeasRecord::MakeNewMeasurement() {
    *this = Default();
    definition = default_definition;
    graphProperties = GraphProperties::Default();
    valid = 1;
}

}  // namespace k2210
