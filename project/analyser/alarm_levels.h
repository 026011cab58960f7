// The alarm levels of an analyser project: the alarm definition (a JSON
// object "id", "severity", "color", "name") with its four parameters, the
// parameter that offers a list of definitions as the values of an alarm id,
// and the four default levels. The project keeps its definitions in the
// extras array "limits"/"alarms"; a limits setup names levels by id in
// "alarm_ids".
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include <json/json.h>

#include "project/extras/ex_param.h"

namespace k2210::Ex {

class ParamId : public ParamTemplate<unsigned int> {
public:
    ParamId() : ParamTemplate<unsigned int>("id", 0) {}
};
class ParamSeverity : public ParamTemplate<unsigned int> {
public:
    ParamSeverity() : ParamTemplate<unsigned int>("severity", 1) {}
};
// "#" and six hexadecimal digits, read as a colour value whose lowest byte is red.
class ParamColor : public ParamTemplate<std::string> {
public:
    ParamColor() : ParamTemplate<std::string>("color", "#000000") {}
};
class ParamName : public ParamTemplate<std::string> {
public:
    ParamName() : ParamTemplate<std::string>("name", "") {}
};

// "alarm_ids": the ids of a list of definitions, in ascending severity; the
// text of a value is the label of its definition's name ("???" for an id the
// list does not define).
class ParamAlarm : public ParamTemplate<unsigned int> {
public:
    explicit ParamAlarm(const Json::Value& definitions);
    CString ToText(const Json::Value& v) const override;
    // A copy of the definition with the id, or the null value.
    Json::Value Definition(unsigned int id) const;

    const Json::Value& Sorted() const { return sorted_; }

private:
    Json::Value sorted_;
    std::map<unsigned int, Json::Value> byId_;
};

}  // namespace k2210::Ex

namespace k2210 {

Json::Value make_alarm_definition(unsigned int id, unsigned int severity, const std::string& color,
                                  const std::string& name);
// Ok, Warning, Alert, Danger (ids and severities 1 to 4).
Json::Value default_alarm_definitions();

}  // namespace k2210
