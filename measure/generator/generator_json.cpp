#include "measure/generator/generator_json.h"

#include "core/json/json_helpers.h"
#include "host/codepage.h"
#include "platform/settings/generator_names.h"

namespace generator_json {

namespace {
const Json::Value& null_value() {
    static const Json::Value value;
    return value;
}
const Json::Value& empty_array() {
    static const Json::Value value(Json::arrayValue);
    return value;
}
}  // namespace

void read_real(const Json::Value& d, const char* key, double& out) {
    if (const Json::Value* m = k2210::json_find_cstr(d, key)) k2210::json_to_double(*m, out);
}

void read_int(const Json::Value& d, const char* key, std::int32_t& out) {
    if (const Json::Value* m = k2210::json_find_cstr(d, key)) k2210::json_to_int(*m, out);
}

void read_uint(const Json::Value& d, const char* key, std::uint32_t& out) {
    if (const Json::Value* m = k2210::json_find_cstr(d, key)) k2210::json_to_uint(*m, out);
}

std::wstring read_path(const Json::Value& d, const char* key) {
    std::string text;
    if (const Json::Value* m = k2210::json_find_cstr(d, key)) k2210::json_to_string(*m, text);
    return host::from_utf8(text);
}

const Json::Value& member(const Json::Value& d, const char* key) {
    const Json::Value* m = k2210::json_find_cstr(d, key);
    return m ? *m : null_value();
}

const Json::Value& array_member(const Json::Value& d, const char* key) {
    const Json::Value* m = k2210::json_find_cstr(d, key);
    return m && m->isArray() ? *m : empty_array();
}

void write_real(Json::Value& d, const char* key, double value) { d[key] = Json::Value(value); }
void write_int(Json::Value& d, const char* key, std::int32_t value) { d[key] = Json::Value(static_cast<Json::Int>(value)); }
void write_uint(Json::Value& d, const char* key, std::uint32_t value) {
    d[key] = Json::Value(static_cast<Json::UInt>(value));
}
void write_path(Json::Value& d, const char* key, const std::wstring& path) { d[key] = Json::Value(host::to_utf8(path)); }
void write_type(Json::Value& d, const char* type) { d[names::generator::kType] = Json::Value(type); }

}  // namespace generator_json
