#include "core/sensors/speed_source.h"

#include <iterator>
#include <typeinfo>
#include <variant>
#include <vector>

#include "core/io/block.h"
#include "core/json/json_helpers.h"
#include "core/units/no_value.h"

namespace k2210 {

namespace {

struct KindEntry {
    std::int32_t kind;
    const char* name;
    SpeedSourcePtr (*make)();
};

template <class Param>
SpeedSourcePtr make_param() {
    return std::make_unique<Param>();
}

constexpr KindEntry kKinds[] = {
#define SPEED_SOURCE_KIND(kind, number, Param, name) {kind, name, &make_param<Param>},
#include "core/sensors/speed_source_kinds.def"
#undef SPEED_SOURCE_KIND
};

constexpr bool same_text(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
}

constexpr bool kinds_unique() {
    for (const KindEntry* a = std::begin(kKinds); a != std::end(kKinds); ++a)
        for (const KindEntry* b = a + 1; b != std::end(kKinds); ++b)
            if (a->kind == b->kind || same_text(a->name, b->name)) return false;
    return true;
}
static_assert(kinds_unique(), "speed_source_kinds.def lists a kind number or a name twice");

const KindEntry* find_kind(std::int32_t kind) {
    for (const KindEntry& k : kKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

// Nesting depth of speed sources being read on this thread, so a hostile
// file or text cannot recurse without bound.
thread_local int g_depth = 0;

struct DepthGuard {
    DepthGuard() { ++g_depth; }
    ~DepthGuard() { --g_depth; }
    bool TooDeep() const { return g_depth > kMaxSpeedSourceDepth; }
};

void read_int(const Json::Value& o, const char* name, std::int32_t& out) {
    std::uint32_t x = 0;
    if (const Json::Value* v = json_find_cstr(o, name); v && json_to_uint(*v, x)) out = static_cast<std::int32_t>(x);
}

void read_double(const Json::Value& o, const char* name, double& out) {
    if (const Json::Value* v = json_find_cstr(o, name)) json_to_double(*v, out);
}

// The visitors of the kinds' field lists.

struct BlockFieldReader {
    BlockReader& r;
    bool ok = true;
    template <class T>
    void field(const char*, T& x) {
        if (ok) ok = r.ReadValue(x);
    }
    void field(const char*, SpeedSourcePtr& x) {
        if (ok) ok = read_speed_source_field(r, x);
    }
};

struct BlockFieldWriter {
    BlockWriter& w;
    bool ok = true;
    template <class T>
    void field(const char*, const T& x) {
        if (ok) ok = w.WriteValue(x);
    }
    void field(const char*, const SpeedSourcePtr& x) {
        if (ok) ok = write_speed_source_field(w, x.get());
    }
};

struct FieldSizer {
    std::uint32_t size = 0;
    template <class T>
    void field(const char*, const T&) {
        size += sizeof(T);
    }
    void field(const char*, const SpeedSourcePtr& x) { size += speed_source_field_size(x.get()); }
};

// Members present are read; others keep their values.
struct JsonFieldReader {
    const Json::Value& o;
    void field(const char* name, std::int32_t& x) { read_int(o, name, x); }
    void field(const char* name, double& x) { read_double(o, name, x); }
    void field(const char* name, SpeedSourcePtr& x) {
        if (const Json::Value* nested = json_find_cstr(o, name)) read_speed_source_json(*nested, x);
    }
};

struct JsonFieldWriter {
    Json::Value& o;
    void field(const char* name, std::int32_t x) { json_assign_int(o[name], x); }
    void field(const char* name, double x) { json_assign_double(o[name], x); }
    void field(const char* name, const SpeedSourcePtr& x) { write_speed_source_json(o[name], x.get()); }
};

// The fields in order, for the comparison of two parameters of one class.
struct FieldCollector {
    std::vector<std::variant<std::int32_t, double, const SpeedSourceParam*>> values;
    template <class T>
    void field(const char*, const T& x) {
        values.emplace_back(x);
    }
    void field(const char*, const SpeedSourcePtr& x) { values.emplace_back(x.get()); }
};

bool same_value(const std::variant<std::int32_t, double, const SpeedSourceParam*>& a,
                const std::variant<std::int32_t, double, const SpeedSourceParam*>& b) {
    if (a.index() != b.index()) return false;
    if (const auto* x = std::get_if<double>(&a)) return compare_doubles(*x, std::get<double>(b));
    if (const auto* x = std::get_if<const SpeedSourceParam*>(&a)) {
        const SpeedSourceParam* y = std::get<const SpeedSourceParam*>(b);
        if ((*x == nullptr) != (y == nullptr)) return false;
        return *x == nullptr || (*x)->IsSame(*y);
    }
    return std::get<std::int32_t>(a) == std::get<std::int32_t>(b);
}

}  // namespace

template <class Derived, SpeedSourceKind Kind>
std::int32_t SpeedSourceFields<Derived, Kind>::GetStoredSize() const {
    FieldSizer v;
    Derived::Fields(v, static_cast<const Derived&>(*this));
    return static_cast<std::int32_t>(v.size);
}

template <class Derived, SpeedSourceKind Kind>
bool SpeedSourceFields<Derived, Kind>::Write(BlockWriter& writer) const {
    BlockFieldWriter v{writer};
    Derived::Fields(v, static_cast<const Derived&>(*this));
    return v.ok;
}

template <class Derived, SpeedSourceKind Kind>
bool SpeedSourceFields<Derived, Kind>::Read(BlockReader& reader) {
    BlockFieldReader v{reader};
    Derived::Fields(v, static_cast<Derived&>(*this));
    return v.ok;
}

template <class Derived, SpeedSourceKind Kind>
void SpeedSourceFields<Derived, Kind>::FromJson(const Json::Value& object) {
    JsonFieldReader v{object};
    Derived::Fields(v, static_cast<Derived&>(*this));
}

template <class Derived, SpeedSourceKind Kind>
void SpeedSourceFields<Derived, Kind>::ToJson(Json::Value& object) const {
    JsonFieldWriter v{object};
    Derived::Fields(v, static_cast<const Derived&>(*this));
}

template <class Derived, SpeedSourceKind Kind>
bool SpeedSourceFields<Derived, Kind>::IsSame(const SpeedSourceParam& other) const {
    if (typeid(other) != typeid(*this) || other.GetKind() != GetKind()) return false;
    FieldCollector a, b;
    Derived::Fields(a, static_cast<const Derived&>(*this));
    Derived::Fields(b, static_cast<const Derived&>(other));
    for (std::size_t i = 0; i < a.values.size(); ++i)
        if (!same_value(a.values[i], b.values[i])) return false;
    return true;
}

#define SPEED_SOURCE_KIND(kind, number, Param, name) template class SpeedSourceFields<Param, kind>;
#include "core/sensors/speed_source_kinds.def"
#undef SPEED_SOURCE_KIND

// --- the nested source's copies

SpeedSourceSpectrumWithLineFreqParam::SpeedSourceSpectrumWithLineFreqParam(
    const SpeedSourceSpectrumWithLineFreqParam& o)
    : channel(o.channel), minimumPeakRms(o.minimumPeakRms),
      lineFreqSource(o.lineFreqSource ? o.lineFreqSource->Clone() : nullptr), lineFreqCoef(o.lineFreqCoef) {}

SpeedSourceSpectrumWithLineFreqParam& SpeedSourceSpectrumWithLineFreqParam::operator=(
    const SpeedSourceSpectrumWithLineFreqParam& o) {
    if (this != &o) {
        SpeedSourcePtr nested = o.lineFreqSource ? o.lineFreqSource->Clone() : nullptr;
        channel = o.channel;
        minimumPeakRms = o.minimumPeakRms;
        lineFreqSource = std::move(nested);
        lineFreqCoef = o.lineFreqCoef;
    }
    return *this;
}

// --- factory, JSON and stored fields

SpeedSourcePtr create_speed_source_param(std::int32_t kind) {
    const KindEntry* k = find_kind(kind);
    return k != nullptr ? k->make() : std::make_unique<SpeedSourceCommonParam>();
}

const char* speed_source_kind_name(std::int32_t kind) {
    const KindEntry* k = find_kind(kind);
    return k != nullptr ? k->name : nullptr;
}

bool read_speed_source_json(const Json::Value& value, SpeedSourcePtr& slot) {
    if (!value.isObject()) return false;
    slot.reset();
    DepthGuard depth;
    if (depth.TooDeep()) return false;
    std::string type;
    const Json::Value* t = json_find_cstr(value, "type");
    if (t == nullptr || !json_to_string(*t, type) || type.empty()) return false;
    for (const KindEntry& k : kKinds) {
        if (type != k.name) continue;
        SpeedSourcePtr param = k.make();
        param->FromJson(value);
        slot = std::move(param);
        return true;
    }
    return false;
}

void write_speed_source_json(Json::Value& value, const SpeedSourceParam* param) {
    if (param == nullptr) {
        value = Json::Value(Json::nullValue);
        return;
    }
    const char* name = speed_source_kind_name(param->GetKind());
    json_assign_string(value["type"], name ? name : speed_source_kind_name(SpeedSourceCommon));
    param->ToJson(value);
}

bool read_speed_source_field(BlockReader& owner, SpeedSourcePtr& slot) {
    slot.reset();
    const int inside = owner.Inside();
    if (inside <= 0) return inside == 0;
    Stream& stream = *owner.GetStream();
    DepthGuard depth;
    if (depth.TooDeep()) {
        stream.error = CorruptedData;
        return false;
    }
    BlockReader nested;
    if (!nested.Begin(stream)) {
        if (stream.error == Eof) stream.error = StructSizeError;
        return false;
    }
    if (nested.GetLength() != 4) {
        std::int32_t kind = 0;
        if (!nested.Read4(kind)) return false;
        SpeedSourcePtr param = create_speed_source_param(kind);
        if (!param->Read(nested)) return false;
        slot = std::move(param);
    }
    if (!nested.End()) {
        slot.reset();
        return false;
    }
    return true;
}

bool write_speed_source_field(BlockWriter& owner, const SpeedSourceParam* param) {
    if (param == nullptr) return owner.WriteEmptyBlock();
    Stream* stream = owner.GetStream();
    if (stream == nullptr) return false;
    BlockWriter nested;
    return nested.Begin(*stream, speed_source_field_size(param)) && nested.Write4(param->GetKind()) &&
           param->Write(nested) && nested.End();
}

std::uint32_t speed_source_field_size(const SpeedSourceParam* param) {
    return param == nullptr ? 4u : 8u + static_cast<std::uint32_t>(param->GetStoredSize());
}

}  // namespace k2210
