// The limit values of a "user" limits object: "lim_vals" (strictly
// ascending) divides the value axis into zones, "alarm_ids" names the alarm
// level of each zone (one element more). Adding a value splits a zone and
// gives the new upper part the next more serious level; deleting a value
// joins two zones.
#pragma once

#include <vector>

#include <json/json.h>

namespace k2210 {

// Inserts `value` before the first greater limit and the new zone's alarm id
// after the split zone's. `alarmIds`: the project's alarm ids in ascending
// severity (the options of Ex::ParamAlarm).
void add_limit_value(Json::Value& limits, float value, const std::vector<unsigned int>& alarmIds);
// Removes limit `i` and the alarm id of the zone above it.
void delete_limit_value(Json::Value& limits, unsigned int i);

}  // namespace k2210
