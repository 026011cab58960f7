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

unsigned int ValueTraits<unsigned int>::Parse(const std::wstring& text) {
    std::wistringstream is(text);
    unsigned int v = 0;
    if (!(is >> v)) return 0;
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
    if (!(is >> v)) return 0.0f;
    return v;
}

bool ValueTraits<std::string>::Read(const Json::Value& v, std::string& out) {
    if (!v.isString()) return false;
    out = v.asString();
    return true;
}

std::string ValueTraits<std::string>::Parse(const std::wstring& text) {
    for (const wchar_t c : text)
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return "???";
    return host::to_utf8(text);
}

}  // namespace k2210::Ex
