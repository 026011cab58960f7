// The records of a balancing project file: the setup (`BalancerSettings`),
// one `BalancerPlane` per correction plane and one `BalancerRunRecord` per
// plane and run, plus the run-time point lists of the polar plot.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include "core/units/unit.h"
#include "host/time.h"

namespace k2210 {

class Stream;

// Whoever holds the settings and supplies the default amplitude detection.
class BalancerSettingsOwner {
public:
    virtual ~BalancerSettingsOwner() = default;
    // 0 = none.
    virtual std::uint32_t GetDefaultDetection() const = 0;
};

// 1 for rotor images 0, 1 and 4, else 2.
int balancer_plane_count(std::uint32_t image);
// The setup offers the looking direction for images 0, 1 and 6.
bool balancer_has_look_direction(std::uint32_t image);

// The setup of a balancing project and, as the settings store's record, the
// instrument's balancer defaults (its units and the amplitude detection).
struct BalancerSettings {
    std::uint32_t runtimeWord = 0;  // never stored
    std::uint32_t image = 4;
    std::uint32_t rotation = 2;     // 0, 1 or 2 (undefined)
    std::uint32_t look = 0;         // 0 right, 1 left
    std::uint32_t measMode = 1;
    std::uint32_t detection = 0;    // 0 = the owner's default
    std::uint8_t resolution = 0;
    double valueA = 0.0;
    std::uint8_t flagA = 0;
    std::uint8_t averagesByte = 1;  // older one-byte form of `averages`
    Unit amplitudeUnit{5, 5};       // mm/s
    Unit speedUnit{14, 4};          // RPM
    Unit massUnit{18, 4};           // g, of the correction masses
    double valueB = 0.0;
    double valueC = 0.0;
    std::uint8_t flagB = 0;
    double valueD = 0.0;
    std::uint8_t correctionWeights = 0;  // 0 add, 1 remove, 2 sliding blocks
    FILETIME time{};                     // last written, local time
    std::uint8_t flagC = 0;
    double valueE = 0.0;
    Unit rotorMassUnit{18, 3};  // kg
    Unit radiusUnit{2, 5};      // mm
    std::uint8_t flagD = 0;
    double valueF = 0.0;
    Unit unbalanceUnit{110, 4};  // g·m
    std::uint8_t flagE = 0;
    std::uint32_t averages = 1;
    std::uint32_t sampling = 0;
    std::int32_t slidingBlocksNumber = 3;
    const BalancerSettingsOwner* owner = nullptr;  // never stored, kept across reads

    BalancerSettings() = default;
    explicit BalancerSettings(const BalancerSettingsOwner* o) : owner(o) {}

    static const BalancerSettings& Default();

    int PlaneCount() const { return balancer_plane_count(image); }
    bool HasLookDirection() const { return balancer_has_look_direction(image); }
    // `detection`, else the owner's default, else 3 (RMS).
    std::uint32_t GetDetection() const;
    void SetDefaultUnits(bool imperial);
    // Every unit but the unbalance unit becomes the empty unit.
    void ClearUnits();

    static constexpr std::uint32_t GetStoredSize() { return 316; }
    // Stamps `time` and refreshes `averagesByte` first.
    bool Write(Stream& stream);
    bool Read(Stream& stream);
    bool operator==(const BalancerSettings& other) const;
    bool operator!=(const BalancerSettings& other) const { return !(*this == other); }
};

struct BalancerPlane {
    std::uint32_t runtimeWord = 0;  // never stored
    std::uint8_t pointChannel = 0;

    static const BalancerPlane& Default();
    static constexpr std::uint32_t GetStoredSize() { return 5; }
    bool Write(Stream& stream) const;
    bool Read(Stream& stream);
    bool operator==(const BalancerPlane& other) const { return pointChannel == other.pointChannel; }
};

struct BalancerReading {
    std::uint32_t runtimeWord = 0;  // never stored
    double first = 1.7976931348623157e308;   // no value
    double second = 1.7976931348623157e308;
    Unit unit{5, 5};
    std::int32_t detection = 3;

    static const BalancerReading& Default();
    static constexpr std::uint32_t GetStoredSize() { return 60; }
    bool Write(Stream& stream) const;
    bool Read(Stream& stream);
};

struct BalancerRunRecord {
    static constexpr int kResultCount = 7;
    static constexpr int kTraceCount = 5;

    std::uint32_t runtimeWord = 0;  // never stored
    std::uint8_t flags = 0;
    std::uint8_t pendingFlags = 0;
    std::uint8_t flagC = 0;
    FILETIME time{};
    std::uint32_t valueA = 0;
    std::uint32_t valueB = 0;
    std::uint32_t detection = 3;
    std::uint8_t byteA = 0;
    std::uint8_t byteB = 0;
    Unit amplitudeUnit{5, 5};
    Unit speedUnit{14, 4};
    Unit weightUnit{18, 4};
    double results[kResultCount] = {1.7976931348623157e308, 1.7976931348623157e308, 1.7976931348623157e308,
                                    1.7976931348623157e308, 1.7976931348623157e308, 1.7976931348623157e308,
                                    1.7976931348623157e308};
    BalancerReading reading;
    double valueD = 1.7976931348623157e308;
    double valueE = 1.7976931348623157e308;
    std::uint8_t byteC = 0;
    std::uint8_t byteD = 0;
    std::vector<double> blockAngles;  // degrees
    // Run-time data, never stored or compared.
    std::vector<double> traces[kTraceCount];
    std::int32_t traceCount = 0;

    static const BalancerRunRecord& Default();

    void ResetResults(bool clearTraces, bool clearAngles);
    void SetReading(double first, double second);
    void ClearReading();
    void ClearPrimaryResults();
    void ClearSecondaryResults();
    void ClearPendingFlags() { pendingFlags = 0; }
    void CommitPendingFlags();
    std::pair<double, double> GetReading() const { return {reading.first, reading.second}; }
    // Sum of the unit vectors of `blockAngles`, in `target` (from `weightUnit`).
    std::complex<double> GetBlocksVector(const Unit& target) const;

    std::uint32_t GetStoredSize() const { return 275 + 8 * static_cast<std::uint32_t>(blockAngles.size()); }
    bool Write(Stream& stream) const;
    // At the end of the stream: false with Eof, which ends the project's run list.
    bool Read(Stream& stream);
    bool operator==(const BalancerRunRecord& other) const;
    bool operator!=(const BalancerRunRecord& other) const { return !(*this == other); }
};

// The points of the polar plot, one list per plane.
class BalancerPolarPoints {
public:
    void Init(int planeCount, const Unit& amplitudeUnit, std::int32_t detection);
    // Ignored for a plane index outside the planes of Init.
    void Add(int plane, std::complex<double> point);
    double MaxMagnitude() const;

    int GetPlaneCount() const { return static_cast<int>(planes_.size()); }
    const std::vector<std::complex<double>>& GetPlane(int plane) const { return planes_.at(plane); }
    const Unit& GetUnit() const { return unit_; }
    std::int32_t GetDetection() const { return detection_; }

private:
    std::vector<std::vector<std::complex<double>>> planes_;
    Unit unit_;
    std::int32_t detection_ = 0;
};

}  // namespace k2210
