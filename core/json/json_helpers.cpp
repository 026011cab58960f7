#include "core/json/json_helpers.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>

#include "core/text/encoding.h"
#include "host/codepage.h"
#include "host/file_io.h"

namespace k2210 {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Deeper than any file of ours nests; the parser recurses once per level.
constexpr int kJsonDepthLimit = 256;

// The one place texts are parsed. The parser throws when a text nests deeper
// than its limit (and on running out of memory): that is a text that does not
// parse, with the reason in `messages` and `out` null.
bool parse_range(std::string& messages, const char* begin, const char* end, Json::Value& out) {
    messages.clear();
    try {
        Json::CharReaderBuilder builder;
        builder["allowSpecialFloats"] = true;
        builder["stackLimit"] = kJsonDepthLimit;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        return reader->parse(begin, end, &out, &messages);
    } catch (const std::exception& e) {
        out = Json::Value();
        messages = std::string("* ") + e.what() + "\n";
        return false;
    }
}

std::string crlf_lines(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

bool is_integer_type(const Json::Value& v) {
    return v.type() == Json::intValue || v.type() == Json::uintValue;
}

// The value's integer as a signed 64-bit number, or false when it does not fit.
bool integer_value(const Json::Value& v, std::int64_t& out) {
    if (v.type() == Json::intValue) {
        out = v.asInt64();
        return true;
    }
    if (v.type() == Json::uintValue) {
        const Json::UInt64 u = v.asUInt64();
        if (u > static_cast<Json::UInt64>(std::numeric_limits<std::int64_t>::max())) return false;
        out = static_cast<std::int64_t>(u);
        return true;
    }
    return false;
}

template <class T>
bool number_value(const Json::Value& v, T& out) {
    if (v.isDouble()) {  // integer, unsigned or real
        out = static_cast<T>(v.asDouble());
        return true;
    }
    if (v.isString()) {
        const std::string s = v.asString();
        if (s == "Infinity") {
            out = std::numeric_limits<T>::infinity();
            return true;
        }
        if (s == "-Infinity") {
            out = -std::numeric_limits<T>::infinity();
            return true;
        }
    }
    return false;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Ret read_json_file(std::string& messages, const std::wstring& path, Json::Value& out, bool required) {
    errno = 0;
    const std::string native = host::native_path(path);
    if (!required && ::access(native.c_str(), F_OK) != 0 && errno == ENOENT) {
        errno = 0;
        return NoError;
    }
    FilePtr f(host::open_stream(path.c_str(), "rb"));
    if (!f) return FileDescriptor;
    std::string text;
    char chunk[65536];
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, f.get());
        text.append(chunk, n);
        if (n < sizeof chunk) break;
    }
    if (std::ferror(f.get())) return Read;
    if (text.find('\xFF') != std::string::npos) {
        // UTF-8 never holds 0xFF: a UTF-16 byte-order mark or binary data.
        messages = "* Line 1, Column 1\n  Not UTF-8 text (byte 0xFF found)\n";
        return CompatibilityError;
    }
    if (!parse_range(messages, text.data(), text.data() + text.size(), out)) return CompatibilityError;
    return NoError;
}

std::string json_file_text(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["useSpecialFloats"] = true;
    std::ostringstream os;
    std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
    if (value.hasComment(Json::commentBefore)) os << '\n';
    writer->write(value, &os);
    os << '\n';
    // Text mode on the instrument: every line ends in CR LF.
    return crlf_lines(os.str());
}

Ret write_json_file(const std::wstring& path, const Json::Value& value) {
    errno = 0;
    FilePtr f(host::open_stream(path.c_str(), "wb"));
    if (!f) return FileDescriptor;
    const std::string text = json_file_text(value);
    const std::size_t n = std::fwrite(text.data(), 1, text.size(), f.get());
    bool ok = n == text.size() && std::fflush(f.get()) == 0 && !std::ferror(f.get());
    if (std::fclose(f.release()) != 0) ok = false;
    return ok ? NoError : Write;
}

void parse_json_text(const std::string& text, Json::Value& out) {
    std::string messages;
    parse_range(messages, text.data(), text.data() + text.size(), out);
}

bool parse_json_buffer(std::string& messages, const char* begin, const char* end, Json::Value& out) {
    if (!begin || !end || end < begin) {
        messages = "* Line 1, Column 1\n  No text to parse\n";
        return false;
    }
    return parse_range(messages, begin, end, out);
}

bool parse_json_buffer(std::string& messages, const std::vector<char>& text, Json::Value& out) {
    if (text.empty()) return parse_json_buffer(messages, "", "", out);
    return parse_json_buffer(messages, text.data(), text.data() + text.size() - 1, out);
}

void json_to_text(const Json::Value& value, std::string& out) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    out = Json::writeString(builder, value);
}

const Json::Value* json_find(const Json::Value& v, const std::string& name) {
    if (!v.isObject()) return nullptr;
    return v.find(name.data(), name.data() + name.size());
}

const Json::Value* json_find_cstr(const Json::Value& v, const char* name) {
    if (!name || !v.isObject()) return nullptr;
    return v.find(name, name + std::strlen(name));
}

Json::Value json_member_copy(const Json::Value& v, const std::string& name) {
    const Json::Value* m = json_find(v, name);
    return m ? *m : Json::Value();
}

Json::Value json_member_copy(const Json::Value& v, const char* name) {
    const Json::Value* m = json_find_cstr(v, name);
    return m ? *m : Json::Value();
}

Json::Value json_member_by_index(const Json::Value& v, int index) {
    return json_member_copy(v, std::to_string(index));
}

Json::Value& json_member_ref_by_index(Json::Value& v, int index) { return v[std::to_string(index)]; }

bool json_to_int(const Json::Value& v, std::int32_t& out) {
    std::int64_t x;
    if (!integer_value(v, x) || x < INT32_MIN || x > INT32_MAX) return false;
    out = static_cast<std::int32_t>(x);
    return true;
}

bool json_to_uint(const Json::Value& v, std::uint32_t& out) {
    if (!is_integer_type(v)) return false;
    if (v.type() == Json::intValue) {
        const Json::Int64 x = v.asInt64();
        if (x < 0 || x > static_cast<Json::Int64>(UINT32_MAX)) return false;
        out = static_cast<std::uint32_t>(x);
        return true;
    }
    const Json::UInt64 u = v.asUInt64();
    if (u > UINT32_MAX) return false;
    out = static_cast<std::uint32_t>(u);
    return true;
}

bool json_to_uchar(const Json::Value& v, std::uint8_t& out) {
    std::uint32_t x;
    if (!json_to_uint(v, x)) return false;
    out = static_cast<std::uint8_t>(x & 0xFFu);
    return true;
}

bool json_to_float(const Json::Value& v, float& out) { return number_value(v, out); }
bool json_to_double(const Json::Value& v, double& out) { return number_value(v, out); }

bool json_to_string(const Json::Value& v, std::string& out) {
    if (!v.isString()) return false;
    out = v.asString();
    return true;
}

bool json_to_bool(const Json::Value& v, std::uint8_t& out) {
    if (v.type() == Json::booleanValue) {
        out = v.asBool() ? 1 : 0;
        return true;
    }
    if (v.type() == Json::intValue) {
        out = v.asInt64() != 0 ? 1 : 0;
        return true;
    }
    if (v.type() == Json::uintValue) {
        out = v.asUInt64() != 0 ? 1 : 0;
        return true;
    }
    return false;
}

std::uint32_t json_to_color(const Json::Value& v, std::uint32_t fallback) {
    if (!v.isString()) return fallback;
    const std::string s = v.asString();
    if (s.size() < 2 || s[0] != '#') return fallback;
    std::uint64_t x = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        const int d = hex_digit(s[i]);
        if (d < 0) break;
        x = (x << 4) | static_cast<unsigned>(d);
        if (x > UINT32_MAX) x = UINT32_MAX;  // too many digits: saturate, as a strtoul would
    }
    return static_cast<std::uint32_t>(x);
}

void json_get_uint(const Json::Value& object, const char* name, std::uint32_t& out) {
    if (const Json::Value* m = json_find_cstr(object, name)) {
        if (m->type() == Json::uintValue && m->asUInt64() <= UINT32_MAX) out = static_cast<std::uint32_t>(m->asUInt64());
        // jsoncpp stores non-negative numbers read from text as signed integers.
        else if (m->type() == Json::intValue) json_to_uint(*m, out);
    }
}

bool json_get_filetime(const Json::Value& v, FILETIME& out) {
    std::uint32_t x;
    if (const Json::Value* m = json_find_cstr(v, "low")) {
        if (json_to_uint(*m, x)) out.dwLowDateTime = x;
    }
    if (const Json::Value* m = json_find_cstr(v, "high")) {
        if (json_to_uint(*m, x)) out.dwHighDateTime = x;
    }
    return true;
}

void json_assign_int(Json::Value& v, std::int32_t x) { v = Json::Value(static_cast<Json::Int>(x)); }
void json_assign_uint(Json::Value& v, std::uint32_t x) { v = Json::Value(static_cast<Json::UInt>(x)); }
void json_assign_uchar(Json::Value& v, std::uint8_t x) { v = Json::Value(static_cast<Json::UInt>(x)); }
void json_assign_bool(Json::Value& v, std::uint8_t x) { v = Json::Value(x != 0); }
void json_assign_float(Json::Value& v, float x) { v = Json::Value(static_cast<double>(x)); }
void json_assign_double(Json::Value& v, double x) { v = Json::Value(x); }
void json_assign_string(Json::Value& v, const std::string& utf8) { v = Json::Value(utf8); }

void json_assign_filetime(Json::Value& v, const FILETIME& t) {
    SYSTEMTIME st;
    if (!FileTimeToSystemTime(&t, &st)) st = SYSTEMTIME{};
    char text[64];
    std::snprintf(text, sizeof text, "%u-%02u-%02u %02u:%02u:%02u", static_cast<unsigned>(st.wYear),
                  static_cast<unsigned>(st.wMonth), static_cast<unsigned>(st.wDay), static_cast<unsigned>(st.wHour),
                  static_cast<unsigned>(st.wMinute), static_cast<unsigned>(st.wSecond));
    v = Json::Value(Json::objectValue);
    v["low"] = Json::Value(static_cast<Json::UInt>(t.dwLowDateTime));
    v["high"] = Json::Value(static_cast<Json::UInt>(t.dwHighDateTime));
    v["text"] = Json::Value(text);
}

bool JsonTextBinding::Read(const Json::Value& v) const {
    if (!v.isString()) return false;
    if (code_page_) *code_page_ = static_cast<std::int32_t>(CP_UTF8);
    const std::uint32_t cap = capacity_ ? *capacity_ : 0;
    if (!buffer_ || cap == 0) return true;
    const std::string s = v.asString();
    const std::size_t n = std::min<std::size_t>(s.size(), cap - 1);
    std::memcpy(buffer_, s.data(), n);
    buffer_[n] = '\0';
    return true;
}

void JsonTextBinding::Write(Json::Value& v) const {
    const std::uint32_t cap = capacity_ ? *capacity_ : 0;
    // Never read past the buffer, even when its terminator is missing.
    const std::string text = buffer_ ? std::string(buffer_, strnlen(buffer_, cap)) : std::string();
    if (!code_page_ || static_cast<UINT>(*code_page_) == CP_UTF8) {
        v = Json::Value(text);
        return;
    }
    std::string utf8;
    if (!convert_code_page(text.c_str(), *code_page_, utf8, static_cast<int>(CP_UTF8))) utf8.clear();
    v = Json::Value(utf8);
}

}  // namespace k2210
