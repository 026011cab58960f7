#include "core/sensors/sensor.h"

#include <cmath>
#include <cstring>
#include <sstream>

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

bool Sensor::operator==(const Sensor& o) const {
    return icp == o.icp && sensitivity == o.sensitivity && angle == o.angle && unit == o.unit &&
           gapChannel == o.gapChannel && same_name(name, o.name) && part == o.part && sourceType == o.sourceType &&
           sourceSn == o.sourceSn && sourceChannel == o.sourceChannel;
}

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

std::uint32_t Sensor::GetStoredSize() const { return (sourceType != 0 ? 110u : 74u) + name_length(name); }

bool Sensor::Save(Stream& stream) const {
    BlockWriter w;
    const bool trailingUnit = sourceType != 0;
    return w.Begin(stream, GetStoredSize()) && w.Write4(reserved) && w.Write1(icp) && w.Write4(sensitivity) &&
           w.Write4(angle) && (trailingUnit ? kPlaceholderUnit : unit).Write(stream) && w.Write1(gapChannel) &&
           write_name(w, name) && w.Write4(part) && w.Write4(sourceType) && w.Write4(sourceSn) &&
           w.Write4(sourceChannel) && (!trailingUnit || unit.Write(stream)) && w.End();
}

bool Sensor::Load(Stream& stream) {
    *this = Sensor();
    BlockReader r;
    if (!r.Begin(stream)) return false;
    if (!r.Read4(reserved) || !r.Read1(icp) || !r.Read4(sensitivity) || !r.Read4(angle) || !r.ReadRecord(unit) ||
        !r.Read1(gapChannel) || !read_name(r, name) || !r.Read4(part) || !r.Read4(sourceType) ||
        !r.Read4(sourceSn) || !r.Read4(sourceChannel))
        return false;
    if (sourceType != 0 && !r.ReadRecord(unit)) return false;
    return r.End();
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

bool DcSensor::operator==(const DcSensor& o) const {
    return sensitivity == o.sensitivity && offset == o.offset && angle == o.angle && unit == o.unit &&
           same_name(name, o.name) && part == o.part;
}

bool DcSensor::IsSimilar(const DcSensor& x) const {
    return inside_band(sensitivity, x.sensitivity) && inside_band(offset, x.offset) && angle == x.angle &&
           unit == x.unit && same_name(name, x.name) && part == x.part;
}

bool DcSensor::HasSameName(const DcSensor& o) const { return same_name(name, o.name); }
bool DcSensor::IsSameNameAndPart(const DcSensor& o) const { return HasSameName(o) && part == o.part; }

std::uint32_t DcSensor::GetStoredSize() const { return 60u + name_length(name); }

bool DcSensor::Save(Stream& stream) const {
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.Write4(sensitivity) && w.Write4(offset) && w.Write4(angle) &&
           unit.Write(stream) && write_name(w, name) && w.Write4(part) && w.End();
}

bool DcSensor::Load(Stream& stream) {
    *this = DcSensor();
    BlockReader r;
    return r.Begin(stream) && r.Read4(sensitivity) && r.Read4(offset) && r.Read4(angle) && r.ReadRecord(unit) &&
           read_name(r, name) && r.Read4(part) && r.End();
}

std::wstring DcSensor::GetText() const {
    std::wstring text = number_text(sensitivity) + L" mV / " + unit.ToText();
    if (offset != 0.0f) text += L", " + number_text(offset) + L" mV";
    return text;
}

std::string DcSensor::Describe() const { return describe_with_name(name, GetText()); }

// --- TachoSensor

bool TachoSensor::operator==(const TachoSensor& o) const {
    return trigThreshold == o.trigThreshold && compare_doubles(pulsesPerRotation, o.pulsesPerRotation) &&
           compare_doubles(minSpeedHz, o.minSpeedHz) && trigEdge == o.trigEdge;
}

bool TachoSensor::Save(Stream& stream) {
    pulsesPerRotationInt = 1;
    BlockWriter w;
    return w.Begin(stream, GetStoredSize()) && w.Write4(trigThreshold) && w.Write4(pulsesPerRotationInt) &&
           w.Write8(pulsesPerRotation) && w.Write8(minSpeedHz) && w.Write4(trigEdge) && w.End();
}

bool TachoSensor::Load(Stream& stream) {
    *this = TachoSensor();
    BlockReader r;
    if (!r.Begin(stream) || !r.Read4(trigThreshold) || !r.Read4(pulsesPerRotationInt) ||
        !r.Read8(pulsesPerRotation) || !r.Read8(minSpeedHz) || !r.Read4(trigEdge))
        return false;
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
