#include "core/talon/talon_script.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <string>

#include "core/defs/data_type.h"
#include "core/defs/definition_builders.h"
#include "core/json/json_helpers.h"
#include "host/codepage.h"

namespace k2210 {

namespace {

std::string member_text(const Json::Value& node, const char* key) {
    std::string out;
    if (const Json::Value* v = json_find_cstr(node, key)) json_to_string(*v, out);
    return out;
}

std::int32_t member_int(const Json::Value& node, const char* key) {
    std::int32_t out = 0;
    if (const Json::Value* v = json_find_cstr(node, key)) json_to_int(*v, out);
    return out;
}

bool member_flag(const Json::Value& node, const char* key) {
    std::uint8_t out = 0;
    if (const Json::Value* v = json_find_cstr(node, key)) json_to_bool(*v, out);
    return out != 0;
}

// A member name as a decimal integer: leading white space allowed, trailing
// text ignored; no number or one out of range gives false.
bool parse_key(const std::string& name, std::int32_t& key) {
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(name.c_str(), &end, 10);
    if (end == name.c_str() || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    key = static_cast<std::int32_t>(v);
    return true;
}

template <class T>
std::map<std::int32_t, T> read_map(const Json::Value& object, const T& fallback) {
    std::map<std::int32_t, T> out;
    if (!object.isObject()) return out;
    for (const std::string& name : object.getMemberNames()) {
        std::int32_t key = 0;
        if (!parse_key(name, key)) continue;
        T& entry = out[key];
        entry = fallback;
        entry.FromJson(object[name]);
    }
    return out;
}

}  // namespace

void TalonTreeItem::FromJson(const Json::Value& node) {
    id = member_int(node, "id");
    name = member_text(node, "name");
    point = member_text(node, "type") == "point";
    stop = member_flag(node, "stop_meas");
}

bool read_speed_source(const Json::Value& value, SpeedSourcePtr& param) { return read_speed_source_json(value, param); }

void write_speed_source(Json::Value& value, const SpeedSourceParam* param) {
    if (param == nullptr) {
        value = Json::Value(Json::nullValue);
        return;
    }
    value = Json::Value(Json::objectValue);
    const char* name = speed_source_kind_name(param->GetKind());
    value["type"] = name != nullptr ? name : "???";
    param->ToJson(value);
}

std::map<std::int32_t, Sensor> read_sensor_map(const Json::Value& object, const Sensor& fallback) {
    return read_map(object, fallback);
}

std::map<std::int32_t, TachoSensor> read_tacho_map(const Json::Value& object, const TachoSensor& fallback) {
    return read_map(object, fallback);
}

void write_sensor_map(Json::Value& object, const std::map<std::int32_t, Sensor>& map) {
    object = Json::Value(Json::objectValue);
    for (const auto& [key, sensor] : map) {
        Json::Value s(Json::objectValue);
        sensor.ToJson(s);
        object[std::to_string(static_cast<std::uint32_t>(key))] = s;
    }
}

void read_point_cell(CellRecord& cell, const Json::Value& node, std::int32_t machine, std::int32_t part) {
    MakeDefaultMeasCell(cell);
    cell.id = static_cast<std::uint32_t>(member_int(node, "id"));
    cell.SetName(member_text(node, "name").c_str(), CP_UTF8);
    MeasRecord& m = cell.payload.measurement;
    if (const Json::Value* v = json_find_cstr(node, "speed_source")) read_speed_source(*v, m.speedSource);
    if (const Json::Value* v = json_find_cstr(node, "speed_coef")) json_to_double(*v, m.speedCoefficient);
    if (const Json::Value* v = json_find_cstr(node, "minimum_speed")) json_to_double(*v, m.minimumSpeed);
    if (const Json::Value* v = json_find_cstr(node, "maximum_speed")) json_to_double(*v, m.maximumSpeed);
    m.definition = make_definition(DataTypeTalonPoint);
    TalonPointParams& talon = m.definition.params.talon;
    // The point members are read over the built-in defaults; the tree gives
    // the machine and part unless the point names them itself.
    talon.FromJson(node);
    if (json_find_cstr(node, "machine_id") == nullptr) talon.machine_id = static_cast<std::uint32_t>(machine);
    if (json_find_cstr(node, "machine_part_id") == nullptr) talon.machine_part_id = static_cast<std::uint32_t>(part);
    talon.machine_severity.ApplySpeedRange(m.minimumSpeed, m.maximumSpeed);
    talon.bearing_severity.ApplySpeedRange(m.minimumSpeed, m.maximumSpeed);
}

void TalonScriptReader::Read(const Json::Value& node, bool inheritedStop) {
    if (!node.isObject()) return;
    const std::int32_t id = member_int(node, "id");
    const std::string type = member_text(node, "type");
    const bool stop = member_flag(node, "stop_meas") || inheritedStop;
    if (type == "root") current_ = root_;
    if (current_ != nullptr) {
        current_->id = id;
        current_->name = member_text(node, "name");
        current_->point = type == "point";
        current_->stop = stop;
        current_->children.clear();
    }
    if (type == "point") {
        CellRecord cell;
        read_point_cell(cell, node, machineId_, partId_);
        // A stopped point is not measured: its processor marks its values.
        if (stop) cell.payload.measurement.valid = 0;
        cells_.push_back(std::move(cell));
        return;
    }
    if (type == "root") {
        projectName_ = host::from_utf8(member_text(node, "name"));
        if (const Json::Value* s = json_find_cstr(node, "sensors")) sensors_ = read_sensor_map(*s, Sensor());
        if (const Json::Value* t = json_find_cstr(node, "tachos")) tachos_ = read_tacho_map(*t, TachoSensor());
    } else if (type == "machine") {
        machineId_ = partId_ = id;
    } else if (type == "machine_part") {
        partId_ = id;
    }
    const Json::Value* items = json_find_cstr(node, "subitems");
    if (items == nullptr || !items->isArray()) return;
    for (const Json::Value& child : *items) {
        TalonTreeItem* saved = current_;
        if (current_ != nullptr) {
            current_->children.emplace_back();
            current_ = &current_->children.back();
        }
        Read(child, stop);
        current_ = saved;
    }
}

void write_talon_script(const std::wstring& projectName, const std::vector<const CellRecord*>& cells,
                        Json::Value& document) {
    std::map<std::int32_t, Sensor> sensors;
    // machine id -> part id -> points in project order
    std::map<std::uint32_t, std::map<std::uint32_t, std::vector<const CellRecord*>>> machines;
    for (const CellRecord* c : cells) {
        if (c == nullptr) continue;
        if (c->GetKind() == MeasPlace) {
            for (int i = 0;; ++i) {
                const Sensor* s = c->payload.place.GetSensor(i);
                if (s == nullptr) break;
                sensors[i] = *s;
            }
        } else if (c->GetKind() == Measurement && c->payload.measurement.definition.type == DataTypeTalonPoint) {
            const TalonPointParams& t = c->payload.measurement.definition.params.talon;
            machines[t.machine_id][t.machine_part_id].push_back(c);
        }
    }
    if (machines.empty()) return;
    document = Json::Value(Json::objectValue);
    document["id"] = 0;
    document["name"] = host::to_utf8(projectName);
    document["type"] = "root";
    document["stop_meas"] = false;
    write_sensor_map(document["sensors"], sensors);
    Json::Value rootItems(Json::arrayValue);
    auto point_json = [](const CellRecord& c) {
        Json::Value p(Json::objectValue);
        const MeasRecord& m = c.payload.measurement;
        m.definition.params.talon.ToJson(p);
        p["id"] = static_cast<Json::UInt>(c.id);
        std::wstring name;
        const std::string raw(c.name, strnlen(c.name, kCellNameSize));
        if (!host::from_code_page(c.nameCodePage != 0 ? c.nameCodePage : CP_UTF8, raw, name)) name = host::from_utf8(raw);
        p["name"] = host::to_utf8(name);
        p["type"] = "point";
        write_speed_source(p["speed_source"], m.speedSource.get());
        json_assign_double(p["speed_coef"], m.speedCoefficient);
        json_assign_double(p["minimum_speed"], m.minimumSpeed);
        json_assign_double(p["maximum_speed"], m.maximumSpeed);
        return p;
    };
    for (const auto& [machineId, parts] : machines) {
        Json::Value machine(Json::objectValue);
        machine["id"] = static_cast<Json::UInt>(machineId);
        machine["name"] = "machine" + std::to_string(machineId);
        machine["type"] = "machine";
        machine["stop_meas"] = false;
        Json::Value items(Json::arrayValue);
        if (parts.size() > 1) {
            for (const auto& [partId, points] : parts) {
                Json::Value part(Json::objectValue);
                part["id"] = static_cast<Json::UInt>(partId);
                part["name"] = "machinepart" + std::to_string(partId);
                part["type"] = "machine_part";
                part["stop_meas"] = false;
                Json::Value pointItems(Json::arrayValue);
                for (const CellRecord* c : points) pointItems.append(point_json(*c));
                part["subitems"] = pointItems;
                items.append(part);
            }
        } else {
            for (const CellRecord* c : parts.begin()->second) items.append(point_json(*c));
        }
        machine["subitems"] = items;
        rootItems.append(machine);
    }
    document["subitems"] = rootItems;
}

}  // namespace k2210
