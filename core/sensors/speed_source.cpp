#include "core/sensors/speed_source.h"

#include <iterator>
#include <typeinfo>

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

bool same_kind(const SpeedSourceParam& a, const SpeedSourceParam& b) {
    return typeid(a) == typeid(b) && a.GetKind() == b.GetKind();
}

void read_int(const Json::Value& o, const char* name, std::int32_t& out) {
    std::uint32_t x = 0;
    if (const Json::Value* v = json_find_cstr(o, name); v && json_to_uint(*v, x)) out = static_cast<std::int32_t>(x);
}

void read_double(const Json::Value& o, const char* name, double& out) {
    if (const Json::Value* v = json_find_cstr(o, name)) json_to_double(*v, out);
}

template <class T>
std::unique_ptr<SpeedSourceParam> clone_of(const T& p) {
    return std::make_unique<T>(p);
}

}  // namespace

std::unique_ptr<SpeedSourceParam> SpeedSourceCommonParam::Clone() const { return clone_of(*this); }
bool SpeedSourceCommonParam::IsSame(const SpeedSourceParam& o) const { return typeid(o) == typeid(*this); }
std::unique_ptr<SpeedSourceParam> SpeedSourceNoSpeedParam::Clone() const { return clone_of(*this); }
bool SpeedSourceNoSpeedParam::IsSame(const SpeedSourceParam& o) const { return typeid(o) == typeid(*this); }

// --- one int32 field

std::unique_ptr<SpeedSourceParam> SpeedSourceDcParam::Clone() const { return clone_of(*this); }
bool SpeedSourceDcParam::Write(BlockWriter& w) const { return w.Write4(channel); }
bool SpeedSourceDcParam::Read(BlockReader& r) { return r.Read4(channel); }
void SpeedSourceDcParam::FromJson(const Json::Value& o) { read_int(o, "channel", channel); }
void SpeedSourceDcParam::ToJson(Json::Value& o) const { json_assign_int(o["channel"], channel); }
bool SpeedSourceDcParam::IsSame(const SpeedSourceParam& o) const {
    return same_kind(*this, o) && static_cast<const SpeedSourceDcParam&>(o).channel == channel;
}

std::unique_ptr<SpeedSourceParam> SpeedSourceAcSignalParam::Clone() const { return clone_of(*this); }
bool SpeedSourceAcSignalParam::Write(BlockWriter& w) const { return w.Write4(channel); }
bool SpeedSourceAcSignalParam::Read(BlockReader& r) { return r.Read4(channel); }
void SpeedSourceAcSignalParam::FromJson(const Json::Value& o) { read_int(o, "channel", channel); }
void SpeedSourceAcSignalParam::ToJson(Json::Value& o) const { json_assign_int(o["channel"], channel); }
bool SpeedSourceAcSignalParam::IsSame(const SpeedSourceParam& o) const {
    return same_kind(*this, o) && static_cast<const SpeedSourceAcSignalParam&>(o).channel == channel;
}

std::unique_ptr<SpeedSourceParam> SpeedSourceTachoParam::Clone() const { return clone_of(*this); }
bool SpeedSourceTachoParam::Write(BlockWriter& w) const { return w.Write4(board); }
bool SpeedSourceTachoParam::Read(BlockReader& r) { return r.Read4(board); }
void SpeedSourceTachoParam::FromJson(const Json::Value& o) { read_int(o, "board", board); }
void SpeedSourceTachoParam::ToJson(Json::Value& o) const { json_assign_int(o["board"], board); }
bool SpeedSourceTachoParam::IsSame(const SpeedSourceParam& o) const {
    return same_kind(*this, o) && static_cast<const SpeedSourceTachoParam&>(o).board == board;
}

std::unique_ptr<SpeedSourceParam> SpeedSourceServerParam::Clone() const { return clone_of(*this); }
bool SpeedSourceServerParam::Write(BlockWriter& w) const { return w.Write4(id); }
bool SpeedSourceServerParam::Read(BlockReader& r) { return r.Read4(id); }
void SpeedSourceServerParam::FromJson(const Json::Value& o) { read_int(o, "id", id); }
void SpeedSourceServerParam::ToJson(Json::Value& o) const { json_assign_int(o["id"], id); }
bool SpeedSourceServerParam::IsSame(const SpeedSourceParam& o) const {
    return same_kind(*this, o) && static_cast<const SpeedSourceServerParam&>(o).id == id;
}

// --- fixed value

std::unique_ptr<SpeedSourceParam> SpeedSourceValueParam::Clone() const { return clone_of(*this); }
bool SpeedSourceValueParam::Write(BlockWriter& w) const { return w.Write8(value); }
bool SpeedSourceValueParam::Read(BlockReader& r) { return r.Read8(value); }
void SpeedSourceValueParam::FromJson(const Json::Value& o) { read_double(o, "value", value); }
void SpeedSourceValueParam::ToJson(Json::Value& o) const { json_assign_double(o["value"], value); }
bool SpeedSourceValueParam::IsSame(const SpeedSourceParam& o) const {
    return same_kind(*this, o) && compare_doubles(static_cast<const SpeedSourceValueParam&>(o).value, value);
}

// --- spectrum

std::unique_ptr<SpeedSourceParam> SpeedSourceSpectrumParam::Clone() const { return clone_of(*this); }
bool SpeedSourceSpectrumParam::Write(BlockWriter& w) const {
    return w.Write4(channel) && w.Write8(minimumSpeed) && w.Write8(maximumSpeed) && w.Write8(minimumPeakRms);
}
bool SpeedSourceSpectrumParam::Read(BlockReader& r) {
    return r.Read4(channel) && r.Read8(minimumSpeed) && r.Read8(maximumSpeed) && r.Read8(minimumPeakRms);
}
void SpeedSourceSpectrumParam::FromJson(const Json::Value& o) {
    read_int(o, "channel", channel);
    read_double(o, "minimum_speed", minimumSpeed);
    read_double(o, "maximum_speed", maximumSpeed);
    read_double(o, "minimum_peak_rms", minimumPeakRms);
}
void SpeedSourceSpectrumParam::ToJson(Json::Value& o) const {
    json_assign_int(o["channel"], channel);
    json_assign_double(o["minimum_speed"], minimumSpeed);
    json_assign_double(o["maximum_speed"], maximumSpeed);
    json_assign_double(o["minimum_peak_rms"], minimumPeakRms);
}
bool SpeedSourceSpectrumParam::IsSame(const SpeedSourceParam& other) const {
    if (!same_kind(*this, other)) return false;
    const auto& o = static_cast<const SpeedSourceSpectrumParam&>(other);
    return channel == o.channel && compare_doubles(minimumSpeed, o.minimumSpeed) &&
           compare_doubles(maximumSpeed, o.maximumSpeed) && compare_doubles(minimumPeakRms, o.minimumPeakRms);
}

// --- spectrum with line frequency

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

std::unique_ptr<SpeedSourceParam> SpeedSourceSpectrumWithLineFreqParam::Clone() const { return clone_of(*this); }

std::int32_t SpeedSourceSpectrumWithLineFreqParam::GetStoredSize() const {
    return lineFreqSource ? 28 + lineFreqSource->GetStoredSize() : 24;
}

bool SpeedSourceSpectrumWithLineFreqParam::Write(BlockWriter& w) const {
    return w.Write4(channel) && w.Write8(minimumPeakRms) && write_speed_source_field(w, lineFreqSource.get()) &&
           w.Write8(lineFreqCoef);
}

bool SpeedSourceSpectrumWithLineFreqParam::Read(BlockReader& r) {
    return r.Read4(channel) && r.Read8(minimumPeakRms) && read_speed_source_field(r, lineFreqSource) &&
           r.Read8(lineFreqCoef);
}

void SpeedSourceSpectrumWithLineFreqParam::FromJson(const Json::Value& o) {
    read_int(o, "channel", channel);
    read_double(o, "minimum_peak_rms", minimumPeakRms);
    if (const Json::Value* nested = json_find_cstr(o, "line_freq_speed_source"))
        read_speed_source_json(*nested, lineFreqSource);
    read_double(o, "line_freq_coef", lineFreqCoef);
}

void SpeedSourceSpectrumWithLineFreqParam::ToJson(Json::Value& o) const {
    json_assign_int(o["channel"], channel);
    json_assign_double(o["minimum_peak_rms"], minimumPeakRms);
    write_speed_source_json(o["line_freq_speed_source"], lineFreqSource.get());
    json_assign_double(o["line_freq_coef"], lineFreqCoef);
}

bool SpeedSourceSpectrumWithLineFreqParam::IsSame(const SpeedSourceParam& other) const {
    if (!same_kind(*this, other)) return false;
    const auto& o = static_cast<const SpeedSourceSpectrumWithLineFreqParam&>(other);
    if (channel != o.channel || !compare_doubles(minimumPeakRms, o.minimumPeakRms)) return false;
    if (static_cast<bool>(lineFreqSource) != static_cast<bool>(o.lineFreqSource)) return false;
    if (lineFreqSource && !lineFreqSource->IsSame(*o.lineFreqSource)) return false;
    return compare_doubles(lineFreqCoef, o.lineFreqCoef);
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
