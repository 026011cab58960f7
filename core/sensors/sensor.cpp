#include "core/sensors/sensor.h"

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "core/io/block.h"
#include "core/json/json_helpers.h"
#include "core/text/text_operations.h"
#include "core/text/translatable_text.h"
#include "core/units/no_value.h"
#include "core/units/unit_conversion.h"
#include "host/codepage.h"

namespace k2210 {

namespace {

constexpr std::size_t kNameLimit = kSensorNameSize - 1;

// A placeholder unit in the first unit slot of a wireless sensor's block, so
// that a reader which knows only that slot sees no valid unit.
constexpr Unit kPlaceholderUnit{-1, 4};

std::uint32_t name_length(const char (&name)[kSensorNameSize]) {
    return static_cast<std::uint32_t>(strnlen(name, kNameLimit));
}

bool same_name(const char (&a)[kSensorNameSize], const char (&b)[kSensorNameSize]) {
    return std::strncmp(a, b, kNameLimit) == 0;
}

void set_name(char (&name)[kSensorNameSize], const char* text) {
    std::memset(name, 0, kSensorNameSize);
    copy_bounded(name, kSensorNameSize, text);
}

bool write_name(BlockWriter& w, const char (&name)[kSensorNameSize]) {
    const std::uint32_t n = name_length(name);
    return w.Write4(n) && (n == 0 || w.WriteBytes(name, n));
}

// A counted name: at most 127 bytes are kept and the surplus is skipped, so
// the fields after it read correctly. A count running past the block's end is
// corrupt: the name stays empty and the read fails with StructSizeError.
bool read_name(BlockReader& r, char (&name)[kSensorNameSize]) {
    const int inside = r.Inside();
    if (inside <= 0) return inside == 0;
    std::uint32_t count = 0;
    if (!r.Read4(count)) return false;
    Stream& s = *r.GetStream();
    const std::int64_t position = s.GetPosition();
    if (position < 0) {
        s.error = k2210::Read;
        return false;
    }
    std::memset(name, 0, kSensorNameSize);
    if (static_cast<std::int64_t>(count) > r.GetEnd() - position) {
        s.error = StructSizeError;
        return false;
    }
    const std::uint32_t keep = std::min<std::uint32_t>(count, kNameLimit);
    if (keep != 0 && !s.Read(name, keep)) {
        std::memset(name, 0, kSensorNameSize);
        if (s.error == Eof) s.error = StructSizeError;
        return false;
    }
    if (count > keep && !s.Skip(count - keep)) {
        if (s.error == Eof || s.error == NoError) s.error = StructSizeError;
        return false;
    }
    return true;
}

// The walkers of a sensor record's field list (Sensor::Fields).
struct BlockFieldWriter {
    BlockWriter& w;
    Stream& stream;
    bool ok = true;
    template <class T> void field(const T& x) {
        if (ok) ok = w.WriteValue(x);
    }
    template <class T> void stored(const T& x) {
        if (ok) ok = WriteOne(x);
    }
    void unit(const Unit& u, bool placeholder) {
        if (ok) ok = (placeholder ? kPlaceholderUnit : u).Write(stream);
    }
    void name(const char (&n)[kSensorNameSize]) {
        if (ok) ok = write_name(w, n);
    }
    template <class T> bool WriteOne(const T& x) { return w.WriteValue(x); }
    bool WriteOne(const Unit& u) { return u.Write(stream); }
};

struct BlockFieldReader {
    BlockReader& r;
    bool ok = true;
    template <class T> void field(T& x) {
        if (ok) ok = r.ReadValue(x);
    }
    template <class T> void stored(T& x) {
        if (ok) ok = ReadOne(x);
    }
    void unit(Unit& u, bool) {
        if (ok) ok = r.ReadRecord(u);
    }
    void name(char (&n)[kSensorNameSize]) {
        if (ok) ok = read_name(r, n);
    }
    template <class T> bool ReadOne(T& x) { return r.ReadValue(x); }
    bool ReadOne(Unit& u) { return r.ReadRecord(u); }
};

struct FieldSizer {
    std::uint32_t size = 4;  // the block's length
    template <class T> constexpr void field(const T&) { size += Size<T>(); }
    template <class T> constexpr void stored(const T&) { size += Size<T>(); }
    void unit(const Unit&, bool) { size += Unit::GetStoredSize(); }
    void name(const char (&n)[kSensorNameSize]) { size += 4 + name_length(n); }
    template <class T> static constexpr std::uint32_t Size() {
        if constexpr (std::is_same_v<T, Unit>) return Unit::GetStoredSize();
        else return sizeof(T);
    }
};

// The compared fields of one record, walked in step with another's: floats
// by ==, doubles with two NaNs equal, names up to the terminator.
struct FieldCollector {
    std::vector<std::int64_t> integers;
    std::vector<float> floats;
    std::vector<double> doubles;
    std::vector<Unit> units;
    std::vector<std::string> names;
    template <class T> void field(const T& x) {
        if constexpr (std::is_same_v<T, float>) floats.push_back(x);
        else if constexpr (std::is_same_v<T, double>) doubles.push_back(x);
        else integers.push_back(static_cast<std::int64_t>(x));
    }
    template <class T> void stored(const T&) {}
    void unit(const Unit& u, bool) { units.push_back(u); }
    void name(const char (&n)[kSensorNameSize]) { names.emplace_back(n, name_length(n)); }

    bool operator==(const FieldCollector& o) const {
        if (integers != o.integers || floats != o.floats || !(units == o.units) || names != o.names) return false;
        if (doubles.size() != o.doubles.size()) return false;
        for (std::size_t i = 0; i < doubles.size(); ++i)
            if (!compare_doubles(doubles[i], o.doubles[i])) return false;
        return true;
    }
};

template <class R> bool same_fields(const R& a, const R& b) {
    FieldCollector x, y;
    R::Fields(x, a);
    R::Fields(y, b);
    return x == y;
}

template <class R> std::uint32_t stored_size(const R& record) {
    FieldSizer v;
    R::Fields(v, record);
    return v.size;
}

template <class R> bool save_fields(Stream& stream, const R& record) {
    BlockWriter w;
    if (!w.Begin(stream, stored_size(record))) return false;
    BlockFieldWriter v{w, stream};
    R::Fields(v, record);
    return v.ok && w.End();
}

// Reads the fields into `record` (the caller resets it); false at the first
// field that fails, before the block's end is checked.
template <class R> bool load_fields(BlockReader& r, R& record) {
    BlockFieldReader v{r};
    R::Fields(v, record);
    return v.ok;
}

// Inside a band of 10 % of the reference; NaN on either side counts as inside.
bool inside_band(float reference, float x) {
    if (std::isnan(reference) || std::isnan(x)) return true;
    const float t = std::fabs(reference) * 10.0f / 100.0f;
    return reference - t <= x && x <= reference + t;
}

std::wstring number_text(float x) {
    std::wostringstream os;
    os << x;
    return os.str();
}

// Range constant of a wireless channel (m/s^2 at full input); 0 = none.
double wireless_range(std::int32_t channel) {
    if (channel == 0) return 489.0;
    if (channel == 1 || channel == 2) return 154.0;
    return 0.0;
}

const Unit& wireless_unit(std::int32_t channel) {
    static constexpr Unit g{8, 4}, pa{20, 4}, t{117, 4}, hz{13, 4}, none{0, 4};
    switch (channel) {
    case 0:
    case 1:
    case 2: return g;
    case 3: return pa;
    case 4: return t;
    case 5: return hz;
    default: return none;
    }
}

void read_int(const Json::Value& o, const char* name, std::int32_t& out) {
    std::uint32_t x = 0;
    if (const Json::Value* v = json_find_cstr(o, name); v && json_to_uint(*v, x)) out = static_cast<std::int32_t>(x);
}

void read_name_json(const Json::Value& o, char (&name)[kSensorNameSize]) {
    std::string text;
    if (const Json::Value* v = json_find_cstr(o, "name"); v && json_to_string(*v, text)) set_name(name, text.c_str());
}

void read_unit_json(const Json::Value& o, Unit& unit) {
    if (const Json::Value* v = json_find_cstr(o, "unit"); v && v->isObject()) unit.FromJson(*v);
}

void read_float(const Json::Value& o, const char* name, float& out) {
    if (const Json::Value* v = json_find_cstr(o, name)) json_to_float(*v, out);
}

void read_double(const Json::Value& o, const char* name, double& out) {
    if (const Json::Value* v = json_find_cstr(o, name)) json_to_double(*v, out);
}

void read_icp(const Json::Value& o, std::uint8_t& icp) {
    if (const Json::Value* v = json_find_cstr(o, "icp")) json_to_bool(*v, icp);
}

}  // namespace

bool is_valid_angle(float angle) { return angle >= -360.0f && angle <= 360.0f; }

std::wstring sensor_axis_letter(std::int32_t channel) {
    switch (channel) {
    case 0: return L"Z";
    case 1: return L"Y";
    case 2: return L"X";
    default: return L"???";
    }
}

TranslatableText& sensor_type_wired_text() {
    static TranslatableText text(L"wired");
    return text;
}

TranslatableText& sensor_type_wireless_text() {
    static TranslatableText text(L"wireless");
    return text;
}

std::string describe_with_name(const char* name, const std::wstring& text) {
    const std::string utf8 = host::to_utf8(text);
    if (name == nullptr || name[0] == 0) return utf8;
    return std::string(name, strnlen(name, kNameLimit)) + " (" + utf8 + ")";
}

// --- Sensor

const Unit& Sensor::GetUnit() const { return IsWireless() ? wireless_unit(sourceChannel) : unit; }

float Sensor::GetSensitivityMv() const {
    if (!IsWireless()) return sensitivity;
    const double range = wireless_range(sourceChannel);
    if (range == 0.0) return 1.0f;
    return static_cast<float>(unit_factor_or_one(wireless_unit(sourceChannel), units::MPerS2) *
                              WIRELESS_MAX_INPUT_MV / range);
}

double Sensor::GetWirelessScale() const {
    const double range = IsWireless() ? wireless_range(sourceChannel) : 0.0;
    return range == 0.0 ? 1.0 : WIRELESS_MAX_INPUT_MV / range;
}

double Sensor::GetFullScale() const {
    const double range = IsWireless() ? wireless_range(sourceChannel) : 0.0;
    return range == 0.0 ? WIRELESS_MAX_INPUT_MV : range;
}

void Sensor::SetName(const char* text) { set_name(name, text); }

void Sensor::AssignKeepSerial(const Sensor& other) {
    const std::int32_t serial = sourceSn;
    *this = other;
    if (sourceSn == 0) sourceSn = serial;
}

void Sensor::FromView(const SensorView& view) {
    icp = view.icp;
    sensitivity = view.sensitivity;
    unit = view.unit;
    std::memcpy(name, view.name, kSensorNameSize);
    name[kNameLimit] = 0;
    sourceType = view.sourceType;
    sourceSn = view.sourceSn;
    sourceChannel = view.sourceChannel;
}

bool Sensor::operator==(const Sensor& o) const { return same_fields(*this, o); }

bool Sensor::IsSimilar(const Sensor& x) const {
    if (sourceType != x.sourceType) return false;
    if (sourceType == SourceWired)
        return icp == x.icp && inside_band(sensitivity, x.sensitivity) && angle == x.angle && unit == x.unit &&
               gapChannel == x.gapChannel && same_name(name, x.name) && part == x.part;
    if (sourceType == SourceWireless)
        return sourceSn == x.sourceSn && sourceChannel == x.sourceChannel && same_name(name, x.name) &&
               part == x.part;
    return true;
}

bool Sensor::HasSameName(const Sensor& o) const { return same_name(name, o.name); }
bool Sensor::IsSameNameAndPart(const Sensor& o) const { return HasSameName(o) && part == o.part; }

std::uint32_t Sensor::GetStoredSize() const { return stored_size(*this); }

bool Sensor::Save(Stream& stream) const { return save_fields(stream, *this); }

bool Sensor::Load(Stream& stream) {
    *this = Sensor();
    BlockReader r;
    return r.Begin(stream) && load_fields(r, *this) && r.End();
}

void Sensor::ToJson(Json::Value& o) const {
    json_assign_string(o["name"], std::string(name, name_length(name)));
    o["icp"] = icp != 0;
    json_assign_float(o["sensitivity"], sensitivity);
    unit.ToJson(o["unit"]);
    json_assign_int(o["source type"], sourceType);
    json_assign_int(o["source_sn"], sourceSn);
    json_assign_int(o["source_channel"], sourceChannel);
}

void Sensor::FromJson(const Json::Value& o) {
    read_name_json(o, name);
    read_icp(o, icp);
    read_float(o, "sensitivity", sensitivity);
    read_unit_json(o, unit);
    read_int(o, "source type", sourceType);
    read_int(o, "source_sn", sourceSn);
    read_int(o, "source_channel", sourceChannel);
}

std::wstring Sensor::GetText() const {
    if (sourceType == SourceWired) return number_text(sensitivity) + L" mV / " + unit.ToText();
    if (sourceType == SourceWireless)
        return std::wstring(sensor_type_wireless_text().CurrentText()) + L" " + std::to_wstring(sourceSn) + L" / " +
               sensor_axis_letter(sourceChannel);
    return std::wstring();
}

std::string Sensor::Describe() const { return describe_with_name(name, GetText()); }

// --- DcSensor

void DcSensor::SetName(const char* text) { set_name(name, text); }

void DcSensor::FromView(const SensorView& view) {
    sensitivity = view.sensitivity;
    offset = view.offset;
    unit = view.unit;
    std::memcpy(name, view.name, kSensorNameSize);
    name[kNameLimit] = 0;
}

bool DcSensor::operator==(const DcSensor& o) const { return same_fields(*this, o); }

bool DcSensor::IsSimilar(const DcSensor& x) const {
    return inside_band(sensitivity, x.sensitivity) && inside_band(offset, x.offset) && angle == x.angle &&
           unit == x.unit && same_name(name, x.name) && part == x.part;
}

bool DcSensor::HasSameName(const DcSensor& o) const { return same_name(name, o.name); }
bool DcSensor::IsSameNameAndPart(const DcSensor& o) const { return HasSameName(o) && part == o.part; }

std::uint32_t DcSensor::GetStoredSize() const { return stored_size(*this); }

bool DcSensor::Save(Stream& stream) const { return save_fields(stream, *this); }

bool DcSensor::Load(Stream& stream) {
    *this = DcSensor();
    BlockReader r;
    return r.Begin(stream) && load_fields(r, *this) && r.End();
}

std::wstring DcSensor::GetText() const {
    std::wstring text = number_text(sensitivity) + L" mV / " + unit.ToText();
    if (offset != 0.0f) text += L", " + number_text(offset) + L" mV";
    return text;
}

std::string DcSensor::Describe() const { return describe_with_name(name, GetText()); }

// --- TachoSensor

static_assert([] {
    FieldSizer v;
    const TachoSensor t;
    TachoSensor::Fields(v, t);
    return v.size;
}() == TachoSensor::GetStoredSize());

bool TachoSensor::operator==(const TachoSensor& o) const { return same_fields(*this, o); }

bool TachoSensor::Save(Stream& stream) {
    pulsesPerRotationInt = 1;
    return save_fields(stream, *this);
}

bool TachoSensor::Load(Stream& stream) {
    *this = TachoSensor();
    BlockReader r;
    if (!r.Begin(stream) || !load_fields(r, *this)) return false;
    if (pulsesPerRotation == 1.0) pulsesPerRotation = pulsesPerRotationInt;
    return r.End();
}

void TachoSensor::ToJson(Json::Value& o) const {
    json_assign_float(o["trig_th"], trigThreshold);
    json_assign_double(o["ppr"], pulsesPerRotation);
    json_assign_double(o["min_speed_hz"], minSpeedHz);
    json_assign_int(o["trig_edge"], trigEdge);
}

void TachoSensor::FromJson(const Json::Value& o) {
    read_float(o, "trig_th", trigThreshold);
    read_double(o, "ppr", pulsesPerRotation);
    read_double(o, "min_speed_hz", minSpeedHz);
    read_int(o, "trig_edge", trigEdge);
}

// --- SensorView

void SensorView::SetName(const char* text) { set_name(name, text); }

void SensorView::FromSensor(const Sensor& s) {
    icp = s.icp;
    sensitivity = s.sensitivity;
    offset = 0.0f;
    unit = s.unit;
    std::memcpy(name, s.name, kSensorNameSize);
    name[kNameLimit] = 0;
    sourceType = s.sourceType;
    sourceSn = s.sourceSn;
    sourceChannel = s.sourceChannel;
}

void SensorView::FromDcSensor(const DcSensor& s) {
    icp = 0;
    sensitivity = s.sensitivity;
    offset = s.offset;
    unit = s.unit;
    std::memcpy(name, s.name, kSensorNameSize);
    name[kNameLimit] = 0;
}

bool SensorView::operator==(const SensorView& o) const {
    return icp == o.icp && sensitivity == o.sensitivity && offset == o.offset && unit == o.unit &&
           same_name(name, o.name) && sourceType == o.sourceType && sourceSn == o.sourceSn &&
           sourceChannel == o.sourceChannel;
}

void SensorView::ToJson(Json::Value& o) const {
    json_assign_string(o["name"], std::string(name, name_length(name)));
    o["icp"] = icp != 0;
    json_assign_float(o["sensitivity"], sensitivity);
    json_assign_float(o["offset"], offset);
    unit.ToJson(o["unit"]);
    json_assign_int(o["source type"], sourceType);
    json_assign_int(o["source_sn"], sourceSn);
    json_assign_int(o["source_channel"], sourceChannel);
}

void SensorView::FromJson(const Json::Value& o) {
    read_name_json(o, name);
    read_icp(o, icp);
    read_float(o, "sensitivity", sensitivity);
    read_float(o, "offset", offset);
    read_unit_json(o, unit);
    read_int(o, "source type", sourceType);
    read_int(o, "source_sn", sourceSn);
    read_int(o, "source_channel", sourceChannel);
}

// --- lists

void SensorList::FromJson(const Json::Value& o) {
    const Json::Value* list = json_find_cstr(o, "sensors");
    if (list == nullptr || !list->isArray()) return;
    for (const Json::Value& item : *list) {
        SensorView view;
        view.FromJson(item);
        if (view.name[0] == 0) continue;
        views[std::string(view.name)] = view;
    }
}

void SensorList::ToJson(Json::Value& o) const {
    Json::Value list(Json::arrayValue);
    for (const auto& [name, view] : views) {
        Json::Value item;
        view.ToJson(item);
        list.append(item);
    }
    o["sensors"] = list;
}

void SerialList::FromJson(const Json::Value& o) {
    const Json::Value* list = json_find_cstr(o, "sns");
    if (list == nullptr) return;
    serials.clear();
    if (!list->isArray()) return;
    for (const Json::Value& item : *list) {
        std::uint32_t x = 0;
        if (!json_to_uint(item, x)) x = 0;
        serials.push_back(x);
    }
}

void SerialList::ToJson(Json::Value& o) const {
    Json::Value list(Json::arrayValue);
    for (std::uint32_t x : serials) list.append(Json::UInt(x));
    o["sns"] = list;
}

}  // namespace k2210
