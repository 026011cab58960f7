// What the online monitoring's reader makes of a Talon script file ("script.talon"):
// the script's name, its measurement cells and the sensors it names per
// channel (board x 4 + channel of the board) and per board (tacho).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/records/cell_record.h"
#include "core/sensors/sensor.h"

namespace k2210 {

struct TalonScriptDesc {
    std::wstring name;
    std::vector<CellRecord> cells;
    std::map<std::uint8_t, Sensor> sensorsByChannel;
    std::map<std::uint8_t, TachoSensor> tachoSensorsByBoard;
};

}  // namespace k2210
