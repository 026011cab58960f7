#include "core/defs/severity_params.h"

#include "core/io/block.h"
#include "core/json/json_helpers.h"
#include "core/units/no_value.h"


namespace k2210 {

bool SeverityParams::operator==(const SeverityParams& o) const {
    return type == o.type && compare_doubles(warning, o.warning) && compare_doubles(danger, o.danger) &&
           compare_doubles(ref100, o.ref100) && compare_doubles(multiplier, o.multiplier);
}

namespace {
void apply_speed(SeverityParams& s, double m) {
    const double base = m < 10.0 ? 0.22 : (m < 50.0 ? 0.022 * m : 1.1);
    s.warning = base * s.multiplier;
    s.danger = s.ref100 = 2.0 * s.warning;
}
}  // namespace

void SeverityParams::ApplySpeedRange(double minimum, double maximum) {
    if (type != 1) return;
    apply_speed(*this, (minimum + maximum) * 0.5);
    type = 0;
}

void SeverityParams::ApplySpeed(double speed) {
    if (type != 1) return;
    apply_speed(*this, speed);
}

bool SeverityParams::Write(Stream& stream) const {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.Write4(type) && w.Write8(warning) && w.Write8(danger) &&
           w.Write8(ref100) && w.Write8(multiplier) && w.End();
}

bool SeverityParams::Read(Stream& stream) {
    BlockReader r;
    return r.Begin(stream) && r.Read4(type) && r.Read8(warning) && r.Read8(danger) && r.Read8(ref100) &&
           r.Read8(multiplier) && r.End();
}

bool SeverityParams::Load(Stream& stream) {
    *this = SeverityParams();
    return Read(stream);
}

double severity_percent(double x, double ref100) {
    if (is_no_value(x)) return x;
    // A block without its 100 % reference (a record not configured yet) has
    // no percent scale: its values show as no value rather than inf or NaN.
    if (!(ref100 != 0.0) || !std::isfinite(ref100)) return DBL_MAX;
    return x * 100.0 / ref100;
}

std::int32_t severity_status(double x, bool enabled, double warning, double danger) {
    if (!enabled || is_no_value(x)) return 0;
    if (x < warning) return 1;
    if (x < danger) return 2;
    return 3;
}

void SeverityParams::ToPercent() {
    warning = severity_percent(warning, ref100);
    danger = severity_percent(danger, ref100);
}

std::int32_t SeverityParams::Status(double x, bool enabled) const { return severity_status(x, enabled, warning, danger); }

bool SeverityParams::FromJson(const Json::Value& object) {
    bool any = false;
    if (const Json::Value* v = json_find_cstr(object, "type")) any |= json_to_int(*v, type);
    if (const Json::Value* v = json_find_cstr(object, "warning")) any |= json_to_double(*v, warning);
    if (const Json::Value* v = json_find_cstr(object, "danger")) any |= json_to_double(*v, danger);
    if (const Json::Value* v = json_find_cstr(object, "ref100")) any |= json_to_double(*v, ref100);
    if (const Json::Value* v = json_find_cstr(object, "multiplier")) any |= json_to_double(*v, multiplier);
    return any;
}

void SeverityParams::ToJson(Json::Value& object) const {
    json_assign_int(object["type"], type);
    json_assign_double(object["warning"], warning);
    json_assign_double(object["danger"], danger);
    json_assign_double(object["ref100"], ref100);
    json_assign_double(object["multiplier"], multiplier);
}

}  // namespace k2210
