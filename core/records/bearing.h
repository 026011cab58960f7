// The rolling bearing of one measuring-place channel with its defect-frequency
// factors (multiples of the shaft rotation frequency), and the machine class
// byte of a machine cell: the machine group and foundation of the vibration
// severity zones (ISO 10816-3).
#pragma once

#include <cstdint>

namespace k2210 {

class Stream;

constexpr std::size_t kBearingTypeSize = 64;  // 63 characters and the terminator

struct BearingData {
    std::uint32_t runtimeWord = 0;  // never stored
    std::int32_t ident = 0;         // bearing database identity; 0 = none
    std::int32_t flags = 0;         // bit 0: use the stored factors
    wchar_t type[kBearingTypeSize] = {};
    double Nb = 1.0;   // number of rolling elements
    double Bd = 1.0;   // rolling-element diameter
    double Pd = 1.0;   // pitch diameter
    double Ca = 0.0;   // contact angle, degrees
    double FTF = 0.0;  // stored factors
    double BSF = 0.0;
    double BPFO = 0.0;
    double BPFI = 0.0;

    static const BearingData& Default();

    void SetType(const wchar_t* text);
    bool HasType() const { return type[0] != 0; }
    bool UsesStoredFactors() const { return (flags & 1) != 0; }

    std::uint32_t GetStoredSize() const;
    bool Write(Stream& stream) const;
    bool Read(Stream& stream);
    bool operator==(const BearingData& other) const;
    bool operator!=(const BearingData& other) const { return !(*this == other); }
};

enum BearingSource : std::uint8_t { BearingByType = 0, BearingByGeometry = 1, BearingNone = 2 };

struct BearingGeometry {
    std::uint32_t runtimeWord = 0;  // never stored
    std::uint8_t source = BearingNone;
    std::uint8_t rotOut = 0;        // the outer ring rotates
    BearingData data;

    static const BearingGeometry& Default();

    double InnerRaceFactor() const;        // BPFI
    double OuterRaceFactor() const;        // BPFO
    double RollingElementFactor() const;   // BSF
    double CageFactor() const;             // FTF

    void SetNone();
    // 2 (no bearing) when all eight numeric fields of the bearing are zero,
    // else the stored source: 1 a user-defined geometry, 0 a bearing by type.
    // Stand-in for the bearing support of the calculators, which owns this query.
    std::uint8_t GetState() const;
    // Takes the geometry of a database entry (its stored factors, flags and
    // identity are cleared; the type text and rotOut stay); none: SetNone.
    void SetFrom(const BearingData* entry);
    // A whole bearing chosen by type; none or an empty type: SetNone.
    void SetFromData(const BearingData* data);
    bool SameSelection(const BearingGeometry& other) const;

    std::uint32_t GetStoredSize() const { return 6 + data.GetStoredSize(); }
    bool Write(Stream& stream) const;
    bool Read(Stream& stream);
    bool operator==(const BearingGeometry& other) const;
    bool operator!=(const BearingGeometry& other) const { return !(*this == other); }
};

// The unpacked machine class byte: bits 0..5 the group, bit 6 a flexible foundation.
struct IsoClass {
    std::uint8_t group = 0;
    bool flexible = false;

    static IsoClass Unpack(std::uint8_t classByte);
    std::uint8_t Pack() const;
    bool IsValid() const { return group >= 1 && group <= 4; }
    // Zone boundaries in mm/s.
    double LimitAB() const;
    double LimitBC() const;
    double LimitCD() const;
};

}  // namespace k2210
