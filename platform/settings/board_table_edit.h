// Comparison and bulk editing of the board table's channel objects, for the
// channel settings dialogs: which dialog keys are equal on every channel, and
// a template's selected fields copied into every channel.
#pragma once

#include <vector>

#include "core/records/bearing.h"
#include "core/sensors/sensor.h"
#include "core/sensors/speed_source.h"
#include "platform/settings/board_table.h"

// The keys of the channel settings dialogs' rows, the places of their states
// in a key-state list.
namespace channel_keys {
inline constexpr int kUnit = 28;
inline constexpr int kSourceType = 64;     // wired or wireless
inline constexpr int kSourceSerial = 65;   // an internal sensor's source id
inline constexpr int kSourceChannel = 66;  // an internal sensor's source channel
inline constexpr int kName = 67;
inline constexpr int kReserved = 69;  // the sensor's word after its kind
inline constexpr int kIcp = 70;
inline constexpr int kSensitivity = 71;
inline constexpr int kOffset = 72;  // a DC sensor's offset
// The position row: a DC sensor's mounting angle; for an AC sensor the
// comparison holds its scaled sensitivity here.
inline constexpr int kPosition = 73;
inline constexpr int kTriggerThreshold = 74;
inline constexpr int kTriggerEdge = 75;
inline constexpr int kPulsesPerRotation = 76;
inline constexpr int kMinSpeed = 78;
inline constexpr int kMachineGroup = 92;
inline constexpr int kMachineFoundation = 93;
inline constexpr int kBearing = 94;  // the whole bearing block
inline constexpr int kBearingFlags = 95;
inline constexpr int kBallCount = 96;
inline constexpr int kBallDiameter = 97;
inline constexpr int kPitchDiameter = 98;
inline constexpr int kContactAngle = 99;
inline constexpr int kLastBearingKey = 103;
// A key-state list holds at least this many states.
inline constexpr int kCount = 104;
}  // namespace channel_keys

// The key-state list holds one state per dialog key: 0 unknown, 1 equal on
// all channels, 2 different, 3 selected for applying. Keys 65 and 66 stand
// for an internal sensor's source id and source channel in both the
// comparison and the apply operation. The apply operations store every
// channel back through the table's kind-dispatched setters.
class BoardTableEdit {
public:
    explicit BoardTableEdit(Instrument& table) : table_(table) {}

    void CompareSensors(std::vector<int>& keys);
    void CompareDcSensors(std::vector<int>& keys);
    void CompareMachineSettings(std::vector<int>& keys);
    void CompareBearings(std::vector<int>& keys);
    void CompareTachos(std::vector<int>& keys);
    void ApplySensorToAll(const k2210::Sensor& t, const std::vector<int>& keys);
    void ApplyDcSensorToAll(const k2210::DcSensor& t, const std::vector<int>& keys);
    void ApplyMachineSettingsToAll(const MachineSettings& t, std::vector<int>& keys);
    void ApplyBearingToAll(const k2210::BearingGeometry& t, std::vector<int>& keys);
    void ApplyTachoToAll(const k2210::TachoSensor& t, const std::vector<int>& keys);

private:
    Instrument& table_;
};

// A bearing chosen by type that carries geometry or factors.
bool bearing_has_values(const k2210::BearingGeometry& b);
