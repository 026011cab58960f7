// The sensor records of the input channels: `Sensor` for an AC (vibration)
// input, `DcSensor` for a DC input, `TachoSensor` for a board's tacho input,
// and `SensorView`, the channel-independent form kept in the user's sensor
// list. Plain values with stored blocks, JSON forms, texts and comparisons.
#pragma once

#include <cfloat>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <json/json.h>

#include "core/units/unit.h"

namespace k2210 {

class Stream;
class TranslatableText;

constexpr std::size_t kSensorNameSize = 128;  // 127 bytes and the terminator

// Which channel of a multi-channel sensor feeds an input.
enum SensorPart : std::int32_t { PartNone = 0, PartA = 1, PartB = 2, PartX = 3, PartY = 4, PartZ = 5 };
enum SensorSourceType : std::int32_t { SourceWired = 0, SourceWireless = 1 };

// Value of the 24-bit input code 0x7e0000 at a full scale of 13800 mV.
constexpr double WIRELESS_MAX_INPUT_MV = 13584.3766;

// -360 <= a <= 360.
bool is_valid_angle(float angle);
// "Z", "Y", "X" for the wireless channels 0, 1, 2; "???" otherwise.
std::wstring sensor_axis_letter(std::int32_t channel);
// The sensor-type texts "wired" and "wireless".
TranslatableText& sensor_type_wired_text();
TranslatableText& sensor_type_wireless_text();
// "<name> (<text>)", or the text alone for an empty name; UTF-8.
std::string describe_with_name(const char* name, const std::wstring& text);

struct SensorView;

struct Sensor {
    std::uint32_t size = kRecordSize;  // kept in memory only
    std::uint32_t reserved = 0;
    std::uint8_t icp = 1;
    float sensitivity = 100.0f;        // mV per unit
    float angle = FLT_MAX;             // degrees; FLT_MAX = undefined
    Unit unit{8, 4};                   // g
    std::uint8_t gapChannel = 255;     // DC input of the gap voltage; 255 = none
    char name[kSensorNameSize] = {};
    std::int32_t part = PartNone;
    std::int32_t sourceType = SourceWired;
    std::int32_t sourceSn = 0;
    std::int32_t sourceChannel = 0;

    static constexpr std::uint32_t kRecordSize = 194;

    // The stored fields in order, named once for the block reader and
    // writer, the stored size and the comparison: v.field for a compared
    // field, v.stored for one the comparison skips, v.name for the counted
    // name. A wireless sensor keeps a placeholder in the first unit slot
    // and its unit after the source fields.
    template <class V, class S>
    static void Fields(V& v, S& s) {
        v.stored(s.reserved);
        v.field(s.icp);
        v.field(s.sensitivity);
        v.field(s.angle);
        v.unit(s.unit, s.sourceType != SourceWired);
        v.field(s.gapChannel);
        v.name(s.name);
        v.field(s.part);
        v.field(s.sourceType);
        v.field(s.sourceSn);
        v.field(s.sourceChannel);
        if (s.sourceType != SourceWired) v.stored(s.unit);
    }

    std::int32_t GetSourceType() const { return sourceType; }
    bool IsWireless() const { return sourceType == SourceWireless; }
    bool IsNotWireless() const { return sourceType != SourceWireless; }
    bool IsWired() const { return sourceType == SourceWired; }
    std::uint8_t GetIcpFlag() const { return IsWireless() ? 0 : icp; }
    float GetAngle() const { return IsWireless() ? FLT_MAX : angle; }
    std::uint8_t GetGapChannel() const { return IsWireless() ? 255 : gapChannel; }
    std::int32_t GetWirelessChannel() const { return IsWireless() ? sourceChannel : -1; }
    std::pair<bool, std::int32_t> GetWirelessSource() const { return {IsWireless(), sourceSn}; }
    // The channel's fixed unit for a wireless sensor.
    const Unit& GetUnit() const;
    float GetSensitivityMv() const;
    double GetWirelessScale() const;
    double GetFullScale() const;

    void SetName(const char* text);
    void AssignKeepSerial(const Sensor& other);
    void FromView(const SensorView& view);
    bool operator==(const Sensor& other) const;
    bool operator!=(const Sensor& other) const { return !(*this == other); }
    // `this` is the route's sensor (the reference), `other` the instrument's.
    bool IsSimilar(const Sensor& other) const;
    bool HasSameName(const Sensor& other) const;
    bool IsSameNameAndPart(const Sensor& other) const;

    std::uint32_t GetStoredSize() const;
    bool Save(Stream& stream) const;
    bool Load(Stream& stream);
    bool Write(Stream& stream) const { return Save(stream); }
    bool Read(Stream& stream) { return Load(stream); }
    void ToJson(Json::Value& object) const;
    void FromJson(const Json::Value& object);

    std::wstring GetText() const;
    std::string Describe() const;
};

struct DcSensor {
    std::uint32_t size = kRecordSize;
    float sensitivity = 1.0f;  // mV per unit
    float offset = 0.0f;       // mV
    float angle = FLT_MAX;
    Unit unit{12, 5};          // mV
    char name[kSensorNameSize] = {};
    std::int32_t part = PartNone;

    static constexpr std::uint32_t kRecordSize = 180;

    // The stored fields in order (see Sensor::Fields).
    template <class V, class S>
    static void Fields(V& v, S& s) {
        v.field(s.sensitivity);
        v.field(s.offset);
        v.field(s.angle);
        v.unit(s.unit, false);
        v.name(s.name);
        v.field(s.part);
    }

    void SetName(const char* text);
    void FromView(const SensorView& view);
    bool operator==(const DcSensor& other) const;
    bool operator!=(const DcSensor& other) const { return !(*this == other); }
    bool IsSimilar(const DcSensor& other) const;
    bool HasSameName(const DcSensor& other) const;
    bool IsSameNameAndPart(const DcSensor& other) const;

    std::uint32_t GetStoredSize() const;
    bool Save(Stream& stream) const;
    bool Load(Stream& stream);
    bool Write(Stream& stream) const { return Save(stream); }
    bool Read(Stream& stream) { return Load(stream); }

    std::wstring GetText() const;
    std::string Describe() const;
};

struct TachoSensor {
    std::uint32_t size = kRecordSize;
    float trigThreshold = 1.0f;
    std::int32_t pulsesPerRotationInt = 1;  // older files carry only this
    double pulsesPerRotation = 1.0;
    double minSpeedHz = 0.5;
    std::int32_t trigEdge = 0;

    static constexpr std::uint32_t kRecordSize = 32;

    // The stored fields in order (see Sensor::Fields); the integer pulse
    // count is stored but not compared.
    template <class V, class S>
    static constexpr void Fields(V& v, S& s) {
        v.field(s.trigThreshold);
        v.stored(s.pulsesPerRotationInt);
        v.field(s.pulsesPerRotation);
        v.field(s.minSpeedHz);
        v.field(s.trigEdge);
    }

    bool operator==(const TachoSensor& other) const;
    bool operator!=(const TachoSensor& other) const { return !(*this == other); }
    static constexpr std::uint32_t GetStoredSize() { return 32; }
    // Forces the integer pulse count to 1 before writing.
    bool Save(Stream& stream);
    bool Load(Stream& stream);
    bool Read(Stream& stream) { return Load(stream); }
    void ToJson(Json::Value& object) const;
    void FromJson(const Json::Value& object);
};

struct SensorView {
    std::uint8_t icp = 0;
    float sensitivity = 1.0f;
    float offset = 0.0f;
    Unit unit;
    char name[kSensorNameSize] = {};
    std::int32_t sourceType = SourceWired;
    std::int32_t sourceSn = 0;
    std::int32_t sourceChannel = 0;

    void SetName(const char* text);
    void FromSensor(const Sensor& sensor);
    void FromDcSensor(const DcSensor& sensor);
    bool operator==(const SensorView& other) const;
    bool operator!=(const SensorView& other) const { return !(*this == other); }
    bool IsDifferent(const SensorView& other) const { return !(*this == other); }
    void ToJson(Json::Value& object) const;
    void FromJson(const Json::Value& object);
};

// Named sensors, ordered by the bytes of their names.
class SensorList {
public:
    // Views of "sensors" in array order, a later one replacing an earlier one
    // of the same name; nameless views are dropped; other entries stay.
    void FromJson(const Json::Value& object);
    void ToJson(Json::Value& object) const;
    std::map<std::string, SensorView> views;
};

using SensorViewList = SensorList;

// Serial numbers of the networked units ("sns").
class SerialList {
public:
    void FromJson(const Json::Value& object);
    void ToJson(Json::Value& object) const;
    std::vector<std::uint32_t> serials;
};

}  // namespace k2210
