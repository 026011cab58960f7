// The alarm list of an analyser project: alarms with an id, a name and a
// severity, read from the project's JSON ("alarms": [{"id", "name",
// "severity", "color"}...]). Only what the limits checkers read is here;
// the project's editing of the list comes with the projects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <json/json.h>

namespace k2210 {

struct ProjectAlarm {
    std::int32_t id = 0;
    std::string name;  // UTF-8
    std::int32_t severity = 0;
    std::uint32_t color = 0;  // a colour value (COLORREF): "#0000FF" is red
};

class ProjectAlarmList {
public:
    // Entries that are objects with an integer "id"; others are skipped.
    void FromJson(const Json::Value& array);
    // The alarm of an id; null when the list has none.
    const ProjectAlarm* Find(std::int32_t id) const;
    const std::vector<ProjectAlarm>& Alarms() const { return alarms_; }
    void Add(const ProjectAlarm& alarm) { alarms_.push_back(alarm); }

private:
    std::vector<ProjectAlarm> alarms_;
};

}  // namespace k2210
