#include "core/records/project_alarms.h"

#include "core/json/json_helpers.h"

namespace k2210 {

void ProjectAlarmList::FromJson(const Json::Value& array) {
    alarms_.clear();
    if (!array.isArray()) return;
    for (const Json::Value& entry : array) {
        if (!entry.isObject()) continue;
        ProjectAlarm a;
        const Json::Value* id = json_find_cstr(entry, "id");
        if (id == nullptr || !json_to_int(*id, a.id)) continue;
        if (const Json::Value* v = json_find_cstr(entry, "name")) json_to_string(*v, a.name);
        if (const Json::Value* v = json_find_cstr(entry, "severity")) json_to_int(*v, a.severity);
        // A whole colour value, or its "#" hexadecimal text.
        if (const Json::Value* v = json_find_cstr(entry, "color"))
            a.color = v->isUInt() ? v->asUInt() : json_to_color(*v, 0);
        alarms_.push_back(a);
    }
}

const ProjectAlarm* ProjectAlarmList::Find(std::int32_t id) const {
    for (const ProjectAlarm& a : alarms_)
        if (a.id == id) return &a;
    return nullptr;
}

}  // namespace k2210
