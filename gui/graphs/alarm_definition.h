// What the graphs draw the alarm bands of a measurement with: one alarm of
// the project's limits setup (name, severity, colour with a ready pen and
// brush), the graph window's map of them by alarm id, filled on demand, and
// one band of the value axis with its alarm and its limit text.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include <json/json.h>

#include "host/cstring.h"
#include "host/ui/dc.h"

class AlarmDefinition {
public:
    AlarmDefinition(const CString& name, int severity, COLORREF colour);
    AlarmDefinition(const AlarmDefinition&) = delete;
    AlarmDefinition& operator=(const AlarmDefinition&) = delete;

    CString name;
    int severity = 0;
    COLORREF colour = 0;
    CPen pen;      // solid, width 1, in `colour`
    CBrush brush;  // solid, in `colour`
};

// Owned by the graph window: cleared when its graphs are removed.
class AlarmDefinitionMap {
public:
    // The definition of `id`. A miss reads the whole list (the limits
    // setup's alarm definitions, a JSON array) once: every object whose "id"
    // is a whole number in range is (re)made from its "name", "severity" and
    // "color" (the theme's reference colour when missing). Throws
    // std::out_of_range "invalid map<K, T> key" when the id stays undefined.
    // A definition read again is updated in place, so a reference or a
    // band's pointer taken earlier stays valid until Clear.
    const AlarmDefinition& Get(std::uint32_t id, const Json::Value& definitions);
    void Clear() { map_.clear(); }
    std::size_t Size() const { return map_.size(); }

private:
    std::map<std::uint32_t, std::unique_ptr<AlarmDefinition>> map_;
};

class LimitBand {
public:
    // No alarm and empty texts.
    LimitBand() = default;
    // -DBL_MAX below and DBL_MAX above leave the band open on that side;
    // the text names the closed sides ("> lower, < upper", "> lower" or
    // "< upper"), each limit with three significant digits.
    LimitBand(const AlarmDefinition* alarm, double lower, double upper, const CString& name, std::uint16_t mark);

    const AlarmDefinition* alarm = nullptr;  // not owned
    CString text;
    CString name;
    std::uint16_t mark = 0;  // every checker passes 32
};
