#include "project/analyser/limit_values.h"

#include <algorithm>

#include "core/json/json_helpers.h"

namespace k2210 {

namespace {
// Inserts `v` at `i` of the array member; false when `i` is beyond its end.
bool insert_at(Json::Value& obj, const char* key, Json::ArrayIndex i, const Json::Value& v) {
    Json::Value& a = obj[key];
    if (!a.isArray()) a = Json::Value(Json::arrayValue);
    if (i > a.size()) return false;
    a.append(Json::Value());
    for (Json::ArrayIndex k = a.size() - 1; k > i; --k) a[k] = a[k - 1];
    a[i] = v;
    return true;
}

void remove_at(Json::Value& obj, const char* key, Json::ArrayIndex i) {
    if (!obj.isObject() || !obj.isMember(key) || !obj[key].isArray()) return;
    Json::Value removed;
    obj[key].removeIndex(i, &removed);
}
}  // namespace

void add_limit_value(Json::Value& limits, float value, const std::vector<unsigned int>& alarmIds) {
    if (!limits.isObject()) limits = Json::Value(Json::objectValue);
    const Json::Value values = limits.get("lim_vals", Json::Value(Json::arrayValue));
    Json::ArrayIndex i = 0;
    const Json::ArrayIndex n = values.isArray() ? values.size() : 0;
    for (; i < n; ++i) {
        float x = 0.0f;
        if (json_to_float(values[i], x) && x > value) break;
    }
    if (!insert_at(limits, "lim_vals", i, Json::Value(static_cast<double>(value)))) return;

    const Json::Value ids = limits.get("alarm_ids", Json::Value(Json::arrayValue));
    unsigned int id = alarmIds.empty() ? 0 : alarmIds.front();
    if (ids.isArray() && !ids.empty()) {
        std::uint32_t d = 0;
        const bool known = i < ids.size() && json_to_uint(ids[i], d);
        const auto it = known ? std::find(alarmIds.begin(), alarmIds.end(), d) : alarmIds.end();
        if (it == alarmIds.end())
            id = alarmIds.empty() ? 0 : alarmIds.back();
        else
            id = it + 1 == alarmIds.end() ? d : *(it + 1);
    }
    Json::Value& idArray = limits["alarm_ids"];
    if (!idArray.isArray()) idArray = Json::Value(Json::arrayValue);
    if (!insert_at(limits, "alarm_ids", std::min<Json::ArrayIndex>(i + 1, limits["alarm_ids"].size()), Json::Value(id)))
        return;
}

void delete_limit_value(Json::Value& limits, unsigned int i) {
    remove_at(limits, "lim_vals", i);
    remove_at(limits, "alarm_ids", i + 1);
}

}  // namespace k2210
