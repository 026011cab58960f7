#include "core/records/bearing.h"

#include <cmath>
#include <cwchar>

#include "core/io/block.h"
#include "core/records/record_io.h"
#include "core/units/no_value.h"

namespace k2210 {

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr std::size_t kTypeLimit = kBearingTypeSize - 1;

// r x cos(Ca) with r = Bd / Pd.
double ratio_cos(const BearingData& d) { return d.Bd / d.Pd * std::cos(d.Ca * kDegToRad); }

}  // namespace

// ------------------------------------------------------------- BearingData

const BearingData& BearingData::Default() {
    static const BearingData d;
    return d;
}

void BearingData::SetType(const wchar_t* text) {
    std::size_t n = 0;
    if (text != nullptr)
        for (; n < kTypeLimit && text[n] != 0; ++n) type[n] = text[n];
    type[n] = 0;
}

std::uint32_t BearingData::GetStoredSize() const { return 76 + wstring_field_size(type, kTypeLimit); }

bool BearingData::Write(Stream& stream) const {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.Write4(ident) && w.WriteWText(type, kTypeLimit) && w.Write8(Nb) &&
           w.Write8(Bd) && w.Write8(Pd) && w.Write8(Ca) && w.Write8(FTF) && w.Write8(BSF) && w.Write8(BPFO) &&
           w.Write8(BPFI) && w.Write4(flags) && w.End();
}

bool BearingData::Read(Stream& stream) {
    *this = Default();
    BlockReader r;
    return r.Begin(stream) && r.Read4(ident) && r.ReadWText(type, kTypeLimit) && r.Read8(Nb) && r.Read8(Bd) &&
           r.Read8(Pd) && r.Read8(Ca) && r.Read8(FTF) && r.Read8(BSF) && r.Read8(BPFO) && r.Read8(BPFI) &&
           r.Read4(flags) && r.End();
}

bool BearingData::operator==(const BearingData& o) const {
    return ident == o.ident && std::wcscmp(type, o.type) == 0 && compare_doubles(Nb, o.Nb) &&
           compare_doubles(Bd, o.Bd) && compare_doubles(Pd, o.Pd) && compare_doubles(Ca, o.Ca) &&
           compare_doubles(FTF, o.FTF) && compare_doubles(BSF, o.BSF) && compare_doubles(BPFO, o.BPFO) &&
           compare_doubles(BPFI, o.BPFI) && flags == o.flags;
}

// --------------------------------------------------------- BearingGeometry

const BearingGeometry& BearingGeometry::Default() {
    static const BearingGeometry d;
    return d;
}

double BearingGeometry::InnerRaceFactor() const {
    if (data.UsesStoredFactors()) return data.BPFI;
    return data.Nb / 2.0 * (1.0 + ratio_cos(data));
}

double BearingGeometry::OuterRaceFactor() const {
    if (data.UsesStoredFactors()) return data.BPFO;
    return data.Nb / 2.0 * (1.0 - ratio_cos(data));
}

double BearingGeometry::RollingElementFactor() const {
    if (data.UsesStoredFactors()) return data.BSF;
    const double rc = ratio_cos(data);
    return data.Pd / (2.0 * data.Bd) * (1.0 - rc * rc);
}

double BearingGeometry::CageFactor() const {
    if (data.UsesStoredFactors()) return data.FTF;
    const double rc = ratio_cos(data);
    return rotOut == 1 ? (1.0 + rc) / 2.0 : (1.0 - rc) / 2.0;
}

std::uint8_t BearingGeometry::GetState() const {
    const BearingData& d = data;
    const double fields[8] = {d.Nb, d.Bd, d.Pd, d.Ca, d.FTF, d.BSF, d.BPFO, d.BPFI};
    for (double f : fields) {
        if (f != 0.0) return source;
    }
    return BearingNone;
}

void BearingGeometry::SetNone() {
    source = BearingNone;
    data = BearingData::Default();
}

void BearingGeometry::SetFrom(const BearingData* entry) {
    if (entry == nullptr) {
        SetNone();
        return;
    }
    source = BearingByGeometry;
    data.Nb = entry->Nb;
    data.Bd = entry->Bd;
    data.Pd = entry->Pd;
    data.Ca = entry->Ca;
    data.FTF = data.BSF = data.BPFO = data.BPFI = 0.0;
    data.flags = 0;
    data.ident = 0;
}

void BearingGeometry::SetFromData(const BearingData* from) {
    if (from != nullptr && from->HasType()) {
        source = BearingByType;
        data = *from;
    } else {
        SetNone();
    }
}

bool BearingGeometry::SameSelection(const BearingGeometry& other) const {
    if (source != other.source) return false;
    if (source != BearingByType) return true;
    return std::wcscmp(data.type, other.data.type) == 0;
}

bool BearingGeometry::Write(Stream& stream) const {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.Write1(source) && w.Write1(rotOut) && data.Write(stream) && w.End();
}

bool BearingGeometry::Read(Stream& stream) {
    *this = Default();
    BlockReader r;
    return r.Begin(stream) && r.Read1(source) && r.Read1(rotOut) && record_io::read_nested(r, data) && r.End();
}

bool BearingGeometry::operator==(const BearingGeometry& o) const {
    return source == o.source && rotOut == o.rotOut && data == o.data;
}

// ------------------------------------------------------------------ IsoClass

IsoClass IsoClass::Unpack(std::uint8_t classByte) {
    IsoClass c;
    c.group = classByte & 0x3F;
    if (c.group >= 5) c.group = 0;
    c.flexible = (classByte & 0x40) != 0;
    return c;
}

std::uint8_t IsoClass::Pack() const { return static_cast<std::uint8_t>((flexible ? 64 : 0) + group); }

namespace {
bool is_large_group(std::uint8_t group) { return group == 1 || group == 3; }
}  // namespace

double IsoClass::LimitAB() const {
    if (is_large_group(group)) return flexible ? 3.5 : 2.3;
    return flexible ? 2.3 : 1.4;
}

double IsoClass::LimitBC() const {
    if (is_large_group(group)) return flexible ? 7.1 : 4.5;
    return flexible ? 4.5 : 2.8;
}

double IsoClass::LimitCD() const {
    if (is_large_group(group)) return flexible ? 11.0 : 7.1;
    return flexible ? 7.1 : 4.5;
}

}  // namespace k2210
