// The payload of a measurement cell: the measurement definition, its graph
// properties, reference stamps, an optional periodic block, how the machine
// speed is obtained with the accepted speed range, and further settings.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "core/defs/definition.h"
#include "core/records/graph_properties.h"
#include "core/sensors/speed_source.h"
#include "host/time.h"

namespace k2210 {

class Stream;

struct ReferenceStamp {
    std::uint32_t runtimeWord = 0;  // never stored
    std::uint8_t flags = 1;         // bits 0 and 1 both set: usable
    FILETIME time{};
    double values[4] = {0.0, 0.0, 0.0, 0.0};  // [1] is the reference value drawn
    std::uint32_t count = 0;

    static const ReferenceStamp& Default();
    bool IsUsable() const { return (flags & 3) == 3; }
    void Set(const FILETIME& t, const double v[4], std::uint32_t n);
    // Marks the stamp unused; time and values stay.
    void Reset();

    static constexpr std::uint32_t GetStoredSize() { return 49; }
    bool Write(Stream& stream) const;
    bool Read(Stream& stream);
    bool operator==(const ReferenceStamp& other) const;
    bool operator!=(const ReferenceStamp& other) const { return !(*this == other); }
};

struct PeriodBlock {
    std::uint32_t leadWord = 0;  // never stored
    std::uint8_t flagA = 0;
    std::uint8_t flagB = 0;
    std::uint32_t periodA = 21600;
    std::vector<double> listA, listB, listC;
    std::uint8_t flagC = 0;
    std::uint32_t valueA = 0;
    std::uint32_t valueB = 0;
    std::uint8_t flagD = 0;
    std::int32_t valueC = 0;
    std::uint32_t periodB = 86400;
    std::uint8_t flagE = 0;

    std::uint32_t GetStoredSize() const;
    bool Write(Stream& stream) const;
    bool Read(Stream& stream);
    bool operator==(const PeriodBlock& other) const;
    bool operator!=(const PeriodBlock& other) const { return !(*this == other); }
};

// The plain (copyable) fields of a measurement record.
struct MeasRecordFields {
    std::uint32_t leadWord = 0;  // never stored
    std::uint8_t valid = 1;
    std::uint8_t flags = 0;      // bits 0 and 1 belong to the project layer
    DataCellTypeParam definition = default_definition;
    GraphProperties graphProperties;
    std::uint32_t settingA = 0;
    std::uint32_t settingB = 0;
    ReferenceStamp ownReference;
    std::uint32_t runtimeWord = 0;  // never stored
    bool hasOption = false;
    std::uint32_t option = 0;       // only meaningful (and stored) with hasOption
    std::uint32_t settingC = 0;
    bool hasPeriodBlock = false;
    PeriodBlock periodBlock;        // only stored with hasPeriodBlock
    double threshold = -std::numeric_limits<double>::infinity();
    std::uint32_t settingD = 0;
    std::uint8_t flagE = 1;
    std::uint32_t settingE = 0;
    std::uint32_t settingF = 0;
    std::uint32_t settingG = 0;
    double speedCoefficient = 1.0;
    double minimumSpeed = 0.0;
    double maximumSpeed = std::numeric_limits<double>::infinity();
    std::uint32_t settingH = 1;
};

class MeasRecord : public MeasRecordFields {
public:
    std::unique_ptr<ReferenceStamp> preferredReference;  // owned, may be absent
    std::unique_ptr<ReferenceStamp> fallbackReference;   // owned, may be absent
    SpeedSourcePtr speedSource;                          // owned, may be absent

    MeasRecord() = default;
    MeasRecord(const MeasRecord& other);
    MeasRecord& operator=(const MeasRecord& other);
    MeasRecord(MeasRecord&& other) noexcept { swap(other); }
    MeasRecord& operator=(MeasRecord&& other) noexcept;
    ~MeasRecord() = default;
    void swap(MeasRecord& other) noexcept;

    static const MeasRecord& Default();

    // Refreshes the definition's older one-byte fields first, as the
    // definition's own writer does.
    bool Write(Stream& stream);
    bool Read(Stream& stream);
    std::uint32_t GetStoredSize() const;
    // Every stored field; a record equals itself after a save and reload.
    bool operator==(const MeasRecord& other) const;
    bool operator!=(const MeasRecord& other) const { return !(*this == other); }
    // Whether stored data still fit these settings.
    bool EqualSettings(const MeasRecord& other) const;

    const ReferenceStamp& GetActiveReference() const;
    void SetPreferredReference(const ReferenceStamp& source);
    void SetFallbackReference(const ReferenceStamp& source);
    void ResetReferences();
    void DropUnusableReferences();

    bool IsSpeedOutOfRange(double speed) const;
    double GetLowestSpeed() const { return minimumSpeed * speedCoefficient; }
    double GetHighestSpeed() const { return maximumSpeed * speedCoefficient; }
    void MakeNewMeasurement();
};

}  // namespace k2210
