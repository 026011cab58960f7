// Comparison and bulk editing of the board table's channel objects, for the
// channel settings dialogs: which dialog keys are equal on every channel, and
// a template's selected fields copied into every channel.
#pragma once

#include <vector>

#include "core/records/bearing.h"
#include "core/sensors/sensor.h"
#include "core/sensors/speed_source.h"
#include "platform/settings/board_table.h"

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
