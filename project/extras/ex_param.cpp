#include "project/extras/ex_param.h"

#include <cmath>
#include <sstream>

#include "core/json/json_helpers.h"
#include "host/codepage.h"
#include "platform/localisation/text_catalogue.h"

namespace k2210::Ex {

CString key_label(const std::string& key) { return key_label_map().Get(key); }

const Json::Value& Param::Get(const Json::Value& obj) const {
    static const Json::Value null;
    if (!obj.isObject()) return null;
    const std::string k = GetKey();
    const Json::Value* v = obj.find(k.data(), k.data() + k.size());
    return v != nullptr ? *v : null;
}

void Param::Set(Json::Value& obj, const Json::Value& v) const {
    Validate(v);
    if (!obj.isObject()) obj = Json::Value(Json::objectValue);
    obj[GetKey()] = v;
    CheckWarning(v);
}

bool ValueTraits<unsigned int>::Read(const Json::Value& v, unsigned int& out) {
    std::uint32_t n = 0;
    if (v.isIntegral()) {
        if (!v.isUInt()) return false;
        out = v.asUInt();
        return true;
    }
    if (v.isDouble()) {
        const double d = v.asDouble();
        if (!(d >= 0.0 && d <= 4294967295.0) || std::floor(d) != d) return false;
        out = static_cast<unsigned int>(d);
        return true;
    }
    (void)n;
    return false;
}

CString ValueTraits<unsigned int>::Text(unsigned int v) {
    std::wostringstream os;
    os << v;
    return CString(os.str().c_str());
}

// A typed text with no number in front (or a negative one, which the stream
// would wrap round) is refused: storing 0 for it would be a silent wrong value.
unsigned int ValueTraits<unsigned int>::Parse(const std::wstring& text) {
    std::wistringstream is(text);
    is >> std::ws;
    unsigned int v = 0;
    if (is.peek() == L'-' || !(is >> v)) throw Error(key_label("invalid_value"));
    return v;
}

bool ValueTraits<float>::Read(const Json::Value& v, float& out) { return json_to_float(v, out); }

CString ValueTraits<float>::Text(float v) {
    std::wostringstream os;
    os << v;
    return CString(os.str().c_str());
}

float ValueTraits<float>::Parse(const std::wstring& text) {
    std::wistringstream is(text);
    float v = 0.0f;
    if (!(is >> v) || !std::isfinite(v)) throw Error(key_label("invalid_value"));
    return v;
}

bool ValueTraits<std::string>::Read(const Json::Value& v, std::string& out) {
    if (!v.isString()) return false;
    out = v.asString();
    return true;
}

std::string ValueTraits<std::string>::Parse(const std::wstring& text) { return wide_to_utf8_text(text); }

bool ValueTraits<Unit>::Read(const Json::Value& v, Unit& out) {
    out = Unit();
    if (v.isObject()) out.FromJson(v);
    return true;
}

Json::Value ValueTraits<Unit>::Write(const Unit& v) {
    Json::Value out(Json::objectValue);
    v.ToJson(out);
    return out;
}

Unit ValueTraits<Unit>::Parse(const std::wstring& text) {
    Unit u;
    u.SetUser(text.c_str());
    return u;
}

// --- ParamInArray

std::string ParamInArray::GetKey() const { return inner->GetKey() + " " + uint_to_text(index + 1); }

CString ParamInArray::GetLabel() const {
    CString label = inner->GetLabel();
    label += L" ";
    label += CString(host::from_utf8(uint_to_text(index + 1)).c_str());
    return label;
}

const Json::Value& ParamInArray::Get(const Json::Value& obj) const {
    static const Json::Value null;
    const Json::Value& array = json_get(obj, inner->GetKey());
    if (!array.isArray() || index >= array.size()) return null;
    return array[index];
}

void ParamInArray::Set(Json::Value& obj, const Json::Value& v) const {
    Validate(v);
    if (!obj.isObject()) obj = Json::Value(Json::objectValue);
    Json::Value& array = obj[inner->GetKey()];
    if (!array.isArray()) array = Json::Value(Json::arrayValue);
    while (array.size() <= index) array.append(Json::Value());
    array[index] = v;
    CheckWarning(v);
}

// --- helpers

std::string uint_to_text(unsigned int n) { return std::to_string(n); }

const Json::Value& json_get(const Json::Value& obj, const std::string& name) {
    static const Json::Value null;
    if (!obj.isObject()) return null;
    const Json::Value* v = obj.find(name.data(), name.data() + name.size());
    return v != nullptr ? *v : null;
}

const Json::Value& json_indexed_member(const Json::Value& obj, unsigned int n) { return json_get(obj, uint_to_text(n)); }

void json_set_indexed_member(Json::Value& obj, unsigned int n, const Json::Value& v) {
    if (!obj.isObject()) obj = Json::Value(Json::objectValue);
    obj[uint_to_text(n)] = v;
}

std::wstring utf8_to_wstring(const std::string& s) { return host::from_utf8(s); }


std::wstring utf8_to_wide(const std::string& s) {
    if (host::is_valid_utf8(s)) return host::from_utf8(s);
    std::wstring out;
    for (const char c : s) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return out;
}

std::string wide_to_utf8_text(const std::wstring& w) {
    for (const wchar_t c : w)
        if (static_cast<std::uint32_t>(c) > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return "???";
    return host::to_utf8(w);
}

}  // namespace k2210::Ex
