#include "core/defs/severity_params.h"

#include <vector>

#include "core/io/block.h"
#include "core/json/json_helpers.h"
#include "core/units/no_value.h"


namespace k2210 {

namespace {

struct FieldReader {
    BlockReader& r;
    bool ok = true;
    template <class T>
    void field(const char*, T& x) {
        if (ok) ok = r.ReadValue(x);
    }
};

struct FieldWriter {
    BlockWriter& w;
    bool ok = true;
    template <class T>
    void field(const char*, const T& x) {
        if (ok) ok = w.WriteValue(x);
    }
};

struct FieldSizer {
    std::uint32_t size = 4;  // the block's length
    template <class T>
    constexpr void field(const char*, const T&) {
        size += sizeof(T);
    }
};
static_assert([] {
    FieldSizer v;
    const SeverityParams s;
    SeverityParams::Fields(v, s);
    return v.size;
}() == SeverityParams::GetStoredSize());

struct JsonReader {
    const Json::Value& o;
    bool any = false;
    void field(const char* name, std::int32_t& x) {
        if (const Json::Value* v = json_find_cstr(o, name)) any |= json_to_int(*v, x);
    }
    void field(const char* name, double& x) {
        if (const Json::Value* v = json_find_cstr(o, name)) any |= json_to_double(*v, x);
    }
};

struct JsonWriter {
    Json::Value& o;
    void field(const char* name, std::int32_t x) { json_assign_int(o[name], x); }
    void field(const char* name, double x) { json_assign_double(o[name], x); }
};

// Compares the fields of `other`, walked in step with the record's own walk.
struct FieldComparer {
    std::vector<double> doubles;
    std::vector<std::int32_t> ints;
    void field(const char*, std::int32_t x) { ints.push_back(x); }
    void field(const char*, double x) { doubles.push_back(x); }
};

}  // namespace

bool SeverityParams::operator==(const SeverityParams& o) const {
    FieldComparer a, b;
    Fields(a, *this);
    Fields(b, o);
    if (a.ints != b.ints) return false;
    for (std::size_t i = 0; i < a.doubles.size(); ++i)
        if (!compare_doubles(a.doubles[i], b.doubles[i])) return false;
    return true;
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
    if (!w.Begin(stream, GetStoredSize())) return false;
    FieldWriter v{w};
    Fields(v, *this);
    return v.ok && w.End();
}

bool SeverityParams::Read(Stream& stream) {
    BlockReader r;
    if (!r.Begin(stream)) return false;
    FieldReader v{r};
    Fields(v, *this);
    return v.ok && r.End();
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
    JsonReader v{object};
    Fields(v, *this);
    return v.any;
}

void SeverityParams::ToJson(Json::Value& object) const {
    JsonWriter v{object};
    Fields(v, *this);
}

}  // namespace k2210
