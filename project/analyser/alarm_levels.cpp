#include "project/analyser/alarm_levels.h"

#include <algorithm>
#include <vector>

namespace k2210::Ex {

namespace {
unsigned int severity_of(const Json::Value& definition) {
    unsigned int s = 0;
    if (definition.isObject()) ValueTraits<unsigned int>::Read(definition.get("severity", Json::Value()), s);
    return s;
}
}  // namespace

ParamAlarm::ParamAlarm(const Json::Value& definitions)
    : ParamTemplate<unsigned int>("alarm_ids", 0), sorted_(Json::arrayValue) {
    std::vector<Json::Value> list;
    if (definitions.isArray())
        for (const Json::Value& d : definitions) list.push_back(d);
    std::stable_sort(list.begin(), list.end(),
                     [](const Json::Value& a, const Json::Value& b) { return severity_of(a) < severity_of(b); });
    bool first = true;
    for (const Json::Value& d : list) {
        sorted_.append(d);
        unsigned int id = 0;
        if (!d.isObject() || !d.isMember("id")) continue;
        if (!ValueTraits<unsigned int>::Read(d["id"], id)) continue;
        byId_.emplace(id, d);
        options.push_back(id);
        if (first) defaultValue = id;
        first = false;
    }
}

CString ParamAlarm::ToText(const Json::Value& v) const {
    unsigned int id = defaultValue;
    if (!ValueTraits<unsigned int>::Read(v, id)) id = defaultValue;
    const auto it = byId_.find(id);
    if (it == byId_.end()) return CString(L"???");
    const Json::Value name = it->second.get("name", Json::Value());
    return key_label(name.isString() ? name.asString() : std::string());
}

Json::Value ParamAlarm::Definition(unsigned int id) const {
    const auto it = byId_.find(id);
    return it == byId_.end() ? Json::Value() : it->second;
}

}  // namespace k2210::Ex

namespace k2210 {

Json::Value make_alarm_definition(unsigned int id, unsigned int severity, const std::string& color,
                                  const std::string& name) {
    Json::Value d(Json::objectValue);
    Ex::ParamId().Set(d, Json::Value(id));
    Ex::ParamSeverity().Set(d, Json::Value(severity));
    Ex::ParamColor().Set(d, Json::Value(color));
    Ex::ParamName().Set(d, Json::Value(name));
    return d;
}

Json::Value default_alarm_definitions() {
    Json::Value a(Json::arrayValue);
    a.append(make_alarm_definition(1, 1, "#009900", "Ok"));
    a.append(make_alarm_definition(2, 2, "#00F0FF", "Warning"));
    a.append(make_alarm_definition(3, 3, "#0099FF", "Alert"));
    a.append(make_alarm_definition(4, 4, "#0000FF", "Danger"));
    return a;
}

}  // namespace k2210
