#include "gui/graphs/alarm_definition.h"

#include <cfloat>
#include <stdexcept>
#include <string>

#include "core/json/json_helpers.h"
#include "host/codepage.h"
#include "gui/framework/theme_basics.h"
#include "platform/format/number_format.h"

AlarmDefinition::AlarmDefinition(const CString& name, int severity, COLORREF colour)
    : name(name), severity(severity), colour(colour), pen(PS_SOLID, 1, colour), brush(colour) {}

namespace {

// A whole number as the project writes it, or the "#" hexadecimal text of
// the alarm levels' editor.
COLORREF read_colour(const Json::Value& entry) {
    const Json::Value* v = k2210::json_find_cstr(entry, "color");
    if (v == nullptr) return theme_basics::reference_colour();
    if (v->isString()) return k2210::json_to_color(*v, theme_basics::reference_colour());
    if (v->isUInt()) return static_cast<COLORREF>(v->asUInt());
    return theme_basics::reference_colour();
}

}  // namespace

const AlarmDefinition& AlarmDefinitionMap::Get(std::uint32_t id, const Json::Value& definitions) {
    auto it = map_.find(id);
    if (it != map_.end()) return *it->second;
    if (definitions.isArray()) {
        for (const Json::Value& entry : definitions) {
            if (!entry.isObject()) continue;
            const Json::Value* key = k2210::json_find_cstr(entry, "id");
            if (key == nullptr || !key->isUInt()) continue;
            std::string name;
            if (const Json::Value* v = k2210::json_find_cstr(entry, "name")) k2210::json_to_string(*v, name);
            int severity = 0;
            if (const Json::Value* v = k2210::json_find_cstr(entry, "severity"); v != nullptr && v->isInt())
                severity = v->asInt();
            const CString text(host::from_utf8(name));
            const COLORREF colour = read_colour(entry);
            auto& slot = map_[key->asUInt()];
            if (!slot) {
                slot = std::make_unique<AlarmDefinition>(text, severity, colour);
                continue;
            }
            // Redefined in place: bands made earlier keep pointing at it.
            slot->name = text;
            slot->severity = severity;
            if (slot->colour != colour) {
                slot->colour = colour;
                slot->pen.DeleteObject();
                slot->pen.CreatePen(PS_SOLID, 1, colour);
                slot->brush.DeleteObject();
                slot->brush.CreateSolidBrush(colour);
            }
        }
    }
    it = map_.find(id);
    if (it == map_.end()) throw std::out_of_range("invalid map<K, T> key");
    return *it->second;
}

LimitBand::LimitBand(const AlarmDefinition* alarm, double lower, double upper, const CString& name,
                     std::uint16_t mark)
    : alarm(alarm), name(name), mark(mark) {
    const bool hasLower = lower > -DBL_MAX;
    const bool hasUpper = upper < DBL_MAX;
    auto limit = [](double x) { return format_value(x, 3, true, true, true, false); };
    if (hasLower && hasUpper)
        text.Format(L"> %s, < %s", static_cast<const wchar_t*>(limit(lower)), static_cast<const wchar_t*>(limit(upper)));
    else if (hasLower)
        text.Format(L"> %s", static_cast<const wchar_t*>(limit(lower)));
    else if (hasUpper)
        text.Format(L"< %s", static_cast<const wchar_t*>(limit(upper)));
}
