// The measuring place: the input side of a place in the project tree (the
// sensor, DC sensor, flags and bearing of each channel, the tacho, trigger
// and run-up settings, how the speed is obtained, time-outs and the roller
// diameter). One record covers four channels; a place with more channels
// chains further records, four channels each.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/records/bearing.h"
#include "core/sensors/sensor.h"
#include "core/sensors/speed_source.h"
#include "core/units/unit_value.h"

namespace k2210 {

class Stream;

constexpr int kPlaceChannels = 4;
// Longest chain a reader accepts (1024 channels): a deeper one is a damaged file.
constexpr int kMaxPlaceGroups = 256;

struct TriggerSettings {
    std::uint32_t sizeWord = 64;  // never stored
    std::uint32_t trigMode = 1;
    std::uint32_t trig = 0;
    std::int32_t pretrig = 0;
    float tresholdLevel = 1.0f;
    std::uint8_t tresholdChannel = 0;
    std::uint32_t runupMode = 3;
    float runupSpeed = 1.0f;
    float runupTime = 1.0f;
    std::uint32_t extraInt = 0;    // stored, not compared
    float extraFloat = 1.0f;       // stored, not compared
    std::uint8_t useAmplTacho = 0;
    float amplTachoHysteresis = 1.0f;
    float runupMinSpeedHz = 1.0f;
    float runupMaxSpeedHz = 3.40282347e38f;
    std::uint8_t negAveraging = 0;

    static constexpr std::uint32_t GetStoredSize() { return 55; }
    bool Write(Stream& stream) const;
    bool Read(Stream& stream);
    bool operator==(const TriggerSettings& other) const;
    bool operator!=(const TriggerSettings& other) const { return !(*this == other); }
};

struct ChannelFlags {
    std::uint32_t sizeWord = 8;  // never stored
    std::uint8_t flagA = 0;
    std::uint8_t flagB = 0;

    static constexpr std::uint32_t GetStoredSize() { return 6; }
    bool Write(Stream& stream) const;
    bool Read(Stream& stream);
    bool operator==(const ChannelFlags& o) const { return flagA == o.flagA && flagB == o.flagB; }
    bool operator!=(const ChannelFlags& o) const { return !(*this == o); }
};

// The trigger wait a new measuring place starts with: 0, or what
// MeasPlaceRecord::SetDefaultWaitTrigTimeout set for the program.
std::uint32_t default_wait_trig_timeout();

// The plain (copyable) fields of a measuring place.
struct MeasPlaceFields {
    std::uint32_t runtimeWord = 0;  // never stored
    std::uint32_t sensorCount = kPlaceChannels;
    Sensor sensors[kPlaceChannels];
    std::uint32_t dcSensorCount = kPlaceChannels;
    DcSensor dcSensors[kPlaceChannels];
    std::uint32_t tachoCount = 1;
    TachoSensor tacho;
    TriggerSettings trigger;
    ChannelFlags channelFlags[kPlaceChannels];
    BearingGeometry bearings[kPlaceChannels];
    double placeValue = 0.0;
    std::uint32_t settlingProlongation = 0;
    std::uint8_t saveStreamSpeed = 1;
    std::uint8_t routeTrigMode = 0;
    std::uint32_t mpxInterval = 0;          // seconds
    std::uint32_t mpxWaitTrigTimeout = 10;  // seconds
    UnitValue diameter;
    std::uint32_t waitTrigTimeout = default_wait_trig_timeout();  // seconds
};

class MeasPlaceRecord : public MeasPlaceFields {
public:
    SpeedSourcePtr speedSource;              // owned, may be absent
    std::unique_ptr<MeasPlaceRecord> next;   // owned chain, may be absent

    MeasPlaceRecord() = default;
    MeasPlaceRecord(const MeasPlaceRecord& other);
    MeasPlaceRecord& operator=(const MeasPlaceRecord& other);
    MeasPlaceRecord(MeasPlaceRecord&& other) noexcept;
    MeasPlaceRecord& operator=(MeasPlaceRecord&& other) noexcept;
    ~MeasPlaceRecord();
    void swap(MeasPlaceRecord& other) noexcept;

    static const MeasPlaceRecord& Default();
    // The engine build waits 10 s for a trigger by default: it sets the
    // process-wide default once at start-up, before any place is read or made.
    static void SetDefaultWaitTrigTimeout(std::uint32_t seconds);

    // Writes the counts as 4, 4 and 1 whatever the record holds.
    bool Write(Stream& stream) const;
    bool Read(Stream& stream);
    std::uint32_t GetStoredSize() const;
    bool operator==(const MeasPlaceRecord& other) const;
    bool operator!=(const MeasPlaceRecord& other) const { return !(*this == other); }

    // The sensors of channel c; null when the chain is too short.
    Sensor* GetSensor(int channel);
    const Sensor* GetSensor(int channel) const;
    DcSensor* GetDcSensor(int channel);
    const DcSensor* GetDcSensor(int channel) const;
    // Record n of the chain (0 = this one); null beyond it.
    MeasPlaceRecord* GetGroup(int n);
    const MeasPlaceRecord* GetGroup(int n) const;
    std::vector<MeasPlaceRecord*> GetGroups();
    std::vector<const MeasPlaceRecord*> GetGroups() const;
    int GetGroupCount() const;
    // Exactly n records (at least 1): default records appended, surplus destroyed.
    void SetGroupCount(int n);
    // This record becomes a copy of the first, followed by copies of the others.
    void AssignGroups(const std::vector<MeasPlaceRecord>& groups);
    // Takes the channel side of another place (sensors, tacho, trigger, flags,
    // bearings, settling and the whole chain) and keeps its own place settings.
    void AssignChannelSetup(const MeasPlaceRecord& other);

    static std::pair<int, int> SplitChannel(int channel) { return {channel / kPlaceChannels, channel % kPlaceChannels}; }

private:
    bool ReadAt(Stream& stream, int depth);
    void CopyChainFrom(const MeasPlaceRecord* first);
};

// Both absent, or both present and the same.
bool same_speed_source(const SpeedSourceParam* a, const SpeedSourceParam* b);

}  // namespace k2210
