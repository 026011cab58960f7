#include "core/records/balancer_records.h"

#include <algorithm>
#include <cmath>

#include "core/files/file_time.h"
#include "core/io/block.h"
#include "core/records/project_summary.h"
#include "core/records/record_io.h"
#include "core/units/no_value.h"
#include "core/units/unit_conversion.h"

namespace k2210 {

namespace {

constexpr double kDegToRad = 0.017453292519943295;

void clear_value(double& x) { set_no_value(x); }

}  // namespace

int balancer_plane_count(std::uint32_t image) { return image == 0 || image == 1 || image == 4 ? 1 : 2; }

bool balancer_has_look_direction(std::uint32_t image) { return image == 0 || image == 1 || image == 6; }

// ----------------------------------------------------------- BalancerSettings

const BalancerSettings& BalancerSettings::Default() {
    static const BalancerSettings d;
    return d;
}

std::uint32_t BalancerSettings::GetDetection() const {
    if (detection != 0) return detection;
    const std::uint32_t d = owner != nullptr ? owner->GetDefaultDetection() : 0;
    return d != 0 ? d : 3;
}

void BalancerSettings::SetDefaultUnits(bool imperial) {
    if (imperial) {
        amplitudeUnit = Unit(6, 4);
        massUnit = Unit(26, 4);
        rotorMassUnit = Unit(47, 4);
        radiusUnit = Unit(3, 4);
        unbalanceUnit = Unit(112, 4);
    } else {
        amplitudeUnit = Unit(5, 5);
        massUnit = Unit(18, 4);
        rotorMassUnit = Unit(18, 3);
        radiusUnit = Unit(2, 5);
        unbalanceUnit = Unit(110, 4);
    }
    speedUnit = Unit(14, 4);
}

void BalancerSettings::ClearUnits() {
    amplitudeUnit = speedUnit = massUnit = rotorMassUnit = radiusUnit = Unit();
}

bool BalancerSettings::Write(Stream& stream) {
    time = local_filetime_now();
    averagesByte = ClampToByte(averages);
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.Write4(image) && w.Write4(rotation >= 3 ? 0u : rotation) &&
           w.Write4(look >= 2 ? 0u : look) && w.Write4(measMode) && w.Write4(detection) &&
           w.Write1(resolution) && w.Write8(valueA) && w.Write1(flagA) && w.Write1(averagesByte) &&
           amplitudeUnit.Write(stream) && speedUnit.Write(stream) && massUnit.Write(stream) &&
           w.Write8(valueB) && w.Write8(valueC) && w.Write1(flagB) && w.Write8(valueD) &&
           w.Write1(correctionWeights) && record_io::write_filetime(w, time) && w.Write1(flagC) &&
           w.Write8(valueE) && rotorMassUnit.Write(stream) && radiusUnit.Write(stream) && w.Write1(flagD) &&
           w.Write8(valueF) && unbalanceUnit.Write(stream) && w.Write1(flagE) && w.Write4(averages) &&
           w.Write4(sampling) && w.Write4(slidingBlocksNumber) && w.End();
}

bool BalancerSettings::Read(Stream& stream) {
    const BalancerSettingsOwner* keep = owner;
    *this = Default();
    owner = keep;
    BlockReader r;
    if (!r.Begin(stream) || !r.Read4(image) || !r.Read4(rotation)) return false;
    if (rotation > 2) rotation = 0;
    if (!r.Read4(look)) return false;
    if (look > 1) look = 0;
    const bool ok = r.Read4(measMode) && r.Read4(detection) && r.Read1(resolution) && r.Read8(valueA) &&
                    r.Read1(flagA) && r.Read1(averagesByte) && record_io::read_nested(r, amplitudeUnit) &&
                    record_io::read_nested(r, speedUnit) && record_io::read_nested(r, massUnit) &&
                    r.Read8(valueB) && r.Read8(valueC) && r.Read1(flagB) && r.Read8(valueD) &&
                    r.Read1(correctionWeights) && record_io::read_filetime(r, time) && r.Read1(flagC) &&
                    r.Read8(valueE) && record_io::read_nested(r, rotorMassUnit) &&
                    record_io::read_nested(r, radiusUnit) && r.Read1(flagD) && r.Read8(valueF) &&
                    record_io::read_nested(r, unbalanceUnit) && r.Read1(flagE) && r.Read4(averages);
    if (!ok) return false;
    UpgradeCount(averages, averagesByte);
    return r.Read4(sampling) && r.Read4(slidingBlocksNumber) && r.End();
}

bool BalancerSettings::operator==(const BalancerSettings& o) const {
    return image == o.image && rotation == o.rotation && look == o.look && measMode == o.measMode &&
           detection == o.detection && resolution == o.resolution && compare_doubles(valueA, o.valueA) &&
           flagA == o.flagA && averagesByte == o.averagesByte && amplitudeUnit == o.amplitudeUnit &&
           speedUnit == o.speedUnit && massUnit == o.massUnit && compare_doubles(valueB, o.valueB) &&
           compare_doubles(valueC, o.valueC) && flagB == o.flagB && compare_doubles(valueD, o.valueD) &&
           correctionWeights == o.correctionWeights && time == o.time && flagC == o.flagC &&
           compare_doubles(valueE, o.valueE) && rotorMassUnit == o.rotorMassUnit &&
           radiusUnit == o.radiusUnit && flagD == o.flagD && compare_doubles(valueF, o.valueF) &&
           unbalanceUnit == o.unbalanceUnit && flagE == o.flagE && averages == o.averages &&
           sampling == o.sampling && slidingBlocksNumber == o.slidingBlocksNumber;
}

// -------------------------------------------------------------- BalancerPlane

const BalancerPlane& BalancerPlane::Default() {
    static const BalancerPlane d;
    return d;
}

bool BalancerPlane::Write(Stream& stream) const {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.Write1(pointChannel) && w.End();
}

bool BalancerPlane::Read(Stream& stream) {
    *this = Default();
    BlockReader r;
    return r.Begin(stream) && r.Read1(pointChannel) && r.End();
}

// ------------------------------------------------------------ BalancerReading

const BalancerReading& BalancerReading::Default() {
    static const BalancerReading d;
    return d;
}

bool BalancerReading::Write(Stream& stream) const {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.Write8(first) && w.Write8(second) && unit.Write(stream) &&
           w.Write4(detection) && w.End();
}

bool BalancerReading::Read(Stream& stream) {
    *this = Default();
    BlockReader r;
    return r.Begin(stream) && r.Read8(first) && r.Read8(second) && record_io::read_nested(r, unit) && r.Read4(detection) &&
           r.End();
}

// ----------------------------------------------------------- BalancerRunRecord

const BalancerRunRecord& BalancerRunRecord::Default() {
    static const BalancerRunRecord d;
    return d;
}

void BalancerRunRecord::ResetResults(bool clearTraces, bool clearAngles) {
    flags = pendingFlags = flagC = 0;
    for (int i = 0; i <= 4; ++i) clear_value(results[i]);
    clear_value(reading.first);
    clear_value(reading.second);
    clear_value(valueD);
    clear_value(valueE);
    byteC = byteD = 0;
    if (clearAngles) blockAngles.clear();
    if (clearTraces) {
        for (auto& t : traces) t.clear();
        traceCount = 0;
    }
}

void BalancerRunRecord::SetReading(double first, double second) {
    reading = BalancerReading::Default();
    reading.first = first;
    reading.second = second;
}

void BalancerRunRecord::ClearReading() { reading = BalancerReading::Default(); }

void BalancerRunRecord::ClearPrimaryResults() {
    for (int i = 0; i <= 2; ++i) clear_value(results[i]);
}

void BalancerRunRecord::ClearSecondaryResults() {
    clear_value(results[3]);
    clear_value(results[4]);
    clear_value(valueD);
    clear_value(valueE);
    byteC = byteD = 0;
}

void BalancerRunRecord::CommitPendingFlags() {
    if (pendingFlags == 0) return;
    flags |= pendingFlags;
    pendingFlags = 0;
    ClearSecondaryResults();
}

std::complex<double> BalancerRunRecord::GetBlocksVector(const Unit& target) const {
    double re = 0.0, im = 0.0;
    for (double a : blockAngles) {
        re += std::cos(a * kDegToRad);
        im += std::sin(a * kDegToRad);
    }
    double factor = 1.0, offset = 0.0;
    if (!unit_conversion(weightUnit, target, factor, offset)) {
        factor = 1.0;
        offset = 0.0;
    }
    return {re * factor + offset, im * factor};
}

bool BalancerRunRecord::Write(Stream& stream) const {
    BlockWriter w;
    if (!w.Begin(stream, GetStoredSize())) return false;
    bool ok = w.Write1(flags) && w.Write1(pendingFlags) && w.Write1(flagC) && record_io::write_filetime(w, time) &&
              w.Write4(valueA) && w.Write4(valueB) && w.Write4(detection) && w.Write1(byteA) && w.Write1(byteB) &&
              amplitudeUnit.Write(stream) && speedUnit.Write(stream) && weightUnit.Write(stream);
    for (double x : results) ok = ok && w.Write8(x);
    return ok && reading.Write(stream) && w.Write8(valueD) && w.Write8(valueE) && w.Write1(byteC) &&
           w.Write1(byteD) && w.WriteVector(blockAngles) && w.End();
}

bool BalancerRunRecord::Read(Stream& stream) {
    *this = Default();
    BlockReader r;
    bool ok = r.Begin(stream) && r.Read1(flags) && r.Read1(pendingFlags) && r.Read1(flagC) &&
              record_io::read_filetime(r, time) && r.Read4(valueA) && r.Read4(valueB) && r.Read4(detection) &&
              r.Read1(byteA) && r.Read1(byteB) && record_io::read_nested(r, amplitudeUnit) && record_io::read_nested(r, speedUnit) &&
              record_io::read_nested(r, weightUnit);
    for (double& x : results) ok = ok && r.Read8(x);
    // A damaged angle count reads the angles inside the block and fails.
    return ok && record_io::read_nested(r, reading) && r.Read8(valueD) && r.Read8(valueE) && r.Read1(byteC) &&
           r.Read1(byteD) && r.ReadVector(blockAngles) && r.End();
}

bool BalancerRunRecord::operator==(const BalancerRunRecord& o) const {
    if (!(flags == o.flags && pendingFlags == o.pendingFlags && flagC == o.flagC && time == o.time &&
          valueA == o.valueA && valueB == o.valueB && detection == o.detection && byteA == o.byteA &&
          byteB == o.byteB && amplitudeUnit == o.amplitudeUnit && speedUnit == o.speedUnit &&
          weightUnit == o.weightUnit))
        return false;
    for (int i = 0; i <= 4; ++i)
        if (!compare_doubles(results[i], o.results[i])) return false;
    if (blockAngles.size() != o.blockAngles.size()) return false;
    for (std::size_t i = 0; i < blockAngles.size(); ++i)
        if (!compare_doubles(blockAngles[i], o.blockAngles[i])) return false;
    return compare_doubles(reading.first, o.reading.first) && compare_doubles(reading.second, o.reading.second) &&
           compare_doubles(valueD, o.valueD) && compare_doubles(valueE, o.valueE) && byteC == o.byteC &&
           byteD == o.byteD;
}

// --------------------------------------------------------- BalancerPolarPoints

void BalancerPolarPoints::Init(int planeCount, const Unit& amplitudeUnit, std::int32_t detection) {
    planes_.assign(static_cast<std::size_t>(std::max(planeCount, 0)), {});
    unit_ = amplitudeUnit;
    detection_ = detection;
}

void BalancerPolarPoints::Add(int plane, std::complex<double> point) {
    if (plane < 0 || plane >= GetPlaneCount()) return;
    planes_[static_cast<std::size_t>(plane)].push_back(point);
}

double BalancerPolarPoints::MaxMagnitude() const {
    double m = 0.0;
    for (const auto& list : planes_)
        for (const auto& p : list) m = std::max(m, std::sqrt(p.real() * p.real() + p.imag() * p.imag()));
    return m;
}

}  // namespace k2210
