// The Talon script: the JSON document that describes a monitoring
// installation as a tree of machines, machine parts and measuring points,
// with the channel sensors and tacho sensors it uses. Reading it gives the
// project name, one measurement cell per point (data type 52), the sensor and
// tacho maps and the item tree from which the engine builds the value tree;
// writing turns the Talon points of a project back into such a script.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <json/json.h>

#include "core/records/cell_record.h"
#include "core/sensors/sensor.h"
#include "core/sensors/speed_source.h"

namespace k2210 {

struct TalonTreeItem {
    std::int32_t id = 0;
    std::string name;  // UTF-8
    bool point = false;
    bool stop = false;  // own or inherited "stop_meas"
    std::vector<TalonTreeItem> children;

    // The item members of one node ("id", "name", "type", "stop_meas").
    void FromJson(const Json::Value& node);
};

class TalonScriptReader {
public:
    TalonScriptReader(std::wstring& projectName, std::vector<CellRecord>& cells, std::map<std::int32_t, Sensor>& sensors,
                      std::map<std::int32_t, TachoSensor>& tachos, TalonTreeItem* root)
        : projectName_(projectName), cells_(cells), sensors_(sensors), tachos_(tachos), root_(root) {}

    // A whole document from its root, with no inherited stop.
    void Read(const Json::Value& document) { Read(document, false); }

private:
    void Read(const Json::Value& node, bool inheritedStop);

    std::wstring& projectName_;
    std::vector<CellRecord>& cells_;
    std::map<std::int32_t, Sensor>& sensors_;
    std::map<std::int32_t, TachoSensor>& tachos_;
    TalonTreeItem* root_ = nullptr;
    TalonTreeItem* current_ = nullptr;
    std::int32_t machineId_ = 0;
    std::int32_t partId_ = 0;
};

// A point node into a measurement cell of data type 52 on the given machine
// and machine part.
void read_point_cell(CellRecord& cell, const Json::Value& node, std::int32_t machine, std::int32_t part);

// A speed-source object with a known "type" replaces the parameter (true);
// otherwise false (the parameter is left when the value is no object).
bool read_speed_source(const Json::Value& value, SpeedSourcePtr& param);
void write_speed_source(Json::Value& value, const SpeedSourceParam* param);

// Members named by decimal integers; others are skipped.
std::map<std::int32_t, Sensor> read_sensor_map(const Json::Value& object, const Sensor& fallback);
std::map<std::int32_t, TachoSensor> read_tacho_map(const Json::Value& object, const TachoSensor& fallback);
void write_sensor_map(Json::Value& object, const std::map<std::int32_t, Sensor>& map);

// The Talon points among `cells` (with the sensors of the measuring places)
// as a script; the document is left untouched without Talon points.
void write_talon_script(const std::wstring& projectName, const std::vector<const CellRecord*>& cells,
                        Json::Value& document);

}  // namespace k2210
