// The JSON form of a Talon monitoring point and of its spectrum blocks.
// Reading is lenient: every key is optional, an absent or unreadable member
// keeps the field, unknown keys are ignored.
#include <climits>

#include "core/defs/definition.h"
#include "core/defs/definition_log.h"
#include "core/json/json_helpers.h"

namespace k2210 {

namespace {

void read_uint(const Json::Value& object, const char* key, std::uint32_t& field) {
    if (const Json::Value* v = json_find_cstr(object, key)) json_to_uint(*v, field);
}

void read_float(const Json::Value& object, const char* key, float& field) {
    if (const Json::Value* v = json_find_cstr(object, key)) json_to_float(*v, field);
}

void read_bool(const Json::Value& object, const char* key, bool& field) {
    std::uint8_t b = 0;
    if (const Json::Value* v = json_find_cstr(object, key))
        if (json_to_bool(*v, b)) field = b != 0;
}

// A byte field: a number outside 0..255 keeps the field (a low byte would
// silently name another channel) and is reported to the log hook.
void read_byte_value(const Json::Value& v, const char* key, std::uint8_t& field) {
    std::uint32_t x = 0;
    if (!json_to_uint(v, x)) return;
    if (x > 255) {
        CString line;
        line.Format(L"Talon point: \"%S\" value %u is out of range 0-255, kept %u", key, x,
                    static_cast<unsigned>(field));
        definition_log(line);
        return;
    }
    field = static_cast<std::uint8_t>(x);
}

void read_byte(const Json::Value& object, const char* key, std::uint8_t& field) {
    if (const Json::Value* v = json_find_cstr(object, key)) read_byte_value(*v, key, field);
}

void read_window(const Json::Value& object, const char* key, WindowParam& w) {
    const Json::Value* v = json_find_cstr(object, key);
    if (v != nullptr && v->isObject()) w.FromJson(*v);
}

void write_window(Json::Value& object, const char* key, const WindowParam& w) {
    Json::Value v(Json::objectValue);
    w.ToJson(v);
    object[key] = v;
}

}  // namespace

bool SpecParams::FromJson(const Json::Value& object) {
    read_float(object, "fmin", fmin);
    read_float(object, "fmax", fmax);
    if (const Json::Value* v = json_find_cstr(object, "channel")) {
        if (v->isArray()) {
            if (v->size() > 0) read_byte_value((*v)[0u], "channel", channel);
            if (v->size() > 1) read_byte_value((*v)[1u], "channel", channel2);
        } else {
            read_byte_value(*v, "channel", channel);
        }
    }
    read_byte(object, "channel1", channel);
    read_byte(object, "channel2", channel2);
    if (const Json::Value* v = json_find_cstr(object, "window")) {
        if (v->isArray()) {
            if (v->size() > 0 && (*v)[0u].isObject()) window.FromJson((*v)[0u]);
            if (v->size() > 1 && (*v)[1u].isObject()) window2.FromJson((*v)[1u]);
        } else if (v->isObject()) {
            window.FromJson(*v);
        }
    }
    read_window(object, "window1", window);
    read_window(object, "window2", window2);
    if (const Json::Value* v = json_find_cstr(object, "lines")) {
        std::int32_t n = 0;
        if (json_to_int(*v, n)) {
            if (n >= 0) lines = static_cast<std::uint32_t>(n);
            else definition_log(L"Talon point: negative \"lines\" ignored");
        }
    }
    read_byte(object, "overlap", overlap);
    if (const Json::Value* v = json_find_cstr(object, "unit"))
        if (v->isObject()) unit.FromJson(*v);
    if (const Json::Value* v = json_find_cstr(object, "avgtype")) {
        std::uint32_t a = 0;
        if (json_to_uint(*v, a) && a <= static_cast<std::uint32_t>(INT_MAX)) avgtype = static_cast<std::int32_t>(a);
    }
    read_bool(object, "truezoom", truezoom);
    read_uint(object, "avgnum", avgnum);
    read_float(object, "fcenter", fcenter);
    read_bool(object, "full", full);
    bool haveFs = false;
    if (const Json::Value* v = json_find_cstr(object, "fs")) haveFs = json_to_float(*v, fs);
    old_avgnum = 1;
    return haveFs;
}

void SpecParams::ToJson(Json::Value& object) const {
    json_assign_float(object["fmin"], fmin);
    json_assign_float(object["fmax"], fmax);
    if (full) {
        json_assign_uchar(object["channel1"], channel);
        json_assign_uchar(object["channel2"], channel2);
        write_window(object, "window1", window);
        write_window(object, "window2", window2);
    } else {
        json_assign_uchar(object["channel"], channel);
        write_window(object, "window", window);
    }
    json_assign_uint(object["lines"], lines);
    json_assign_uchar(object["overlap"], overlap);
    Json::Value u(Json::objectValue);
    unit.ToJson(u);
    object["unit"] = u;
    json_assign_uint(object["avgtype"], static_cast<std::uint32_t>(avgtype));
    json_assign_uint(object["avgnum"], avgnum);
    json_assign_bool(object["truezoom"], truezoom);
    if (truezoom) json_assign_float(object["fcenter"], fcenter);
    json_assign_bool(object["full"], full);
    json_assign_float(object["fs"], fs);
}

void TalonPointParams::FromJson(const Json::Value& object) {
    *this = TalonPointParams{};
    read_uint(object, "machine_id", machine_id);
    read_uint(object, "machine_part_id", machine_part_id);
    read_byte(object, "channel", channel);
    read_uint(object, "direction", direction);
    read_uint(object, "bearing_type", bearing_type);
    read_uint(object, "machine_type", machine_type);
    if (const Json::Value* v = json_find_cstr(object, "machine_severity"))
        if (v->isObject()) machine_severity.FromJson(*v);
    if (const Json::Value* v = json_find_cstr(object, "bearing_severity"))
        if (v->isObject()) bearing_severity.FromJson(*v);
    if (const Json::Value* v = json_find_cstr(object, "vel_spec"))
        if (v->isObject()) vel_spec.FromJson(*v);
    if (const Json::Value* v = json_find_cstr(object, "acc_spec"))
        if (v->isObject()) acc_spec.FromJson(*v);
    read_uint(object, "diagnostic_type", diagnostic_type);
    read_float(object, "vel_th", vel_th);
    read_float(object, "acc_th", acc_th);
}

void TalonPointParams::ToJson(Json::Value& object) const {
    json_assign_uint(object["machine_id"], machine_id);
    json_assign_uint(object["machine_part_id"], machine_part_id);
    json_assign_uchar(object["channel"], channel);
    json_assign_uint(object["direction"], direction);
    json_assign_uint(object["bearing_type"], bearing_type);
    json_assign_uint(object["machine_type"], machine_type);
    Json::Value ms(Json::objectValue), bs(Json::objectValue), vs(Json::objectValue), as(Json::objectValue);
    machine_severity.ToJson(ms);
    bearing_severity.ToJson(bs);
    vel_spec.ToJson(vs);
    acc_spec.ToJson(as);
    object["machine_severity"] = ms;
    object["bearing_severity"] = bs;
    object["vel_spec"] = vs;
    object["acc_spec"] = as;
    json_assign_uint(object["diagnostic_type"], diagnostic_type);
    json_assign_float(object["vel_th"], vel_th);
    json_assign_float(object["acc_th"], acc_th);
}

void DataCellTypeParam::ApplySpeedRangeToSeverities(double minimum, double maximum) {
    if (TalonPointParams* t = GetTalonPointParams()) {
        t->machine_severity.ApplySpeedRange(minimum, maximum);
        t->bearing_severity.ApplySpeedRange(minimum, maximum);
    }
}

void DataCellTypeParam::WriteTalonJson(Json::Value& object) const {
    if (const TalonPointParams* t = GetTalonPointParams()) t->ToJson(object);
}

}  // namespace k2210
