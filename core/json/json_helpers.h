// The JSON layer over jsoncpp: whole-file reads and writes with `k2210::Ret`
// results, member lookups, and typed reads that take a member only when it is
// present and of the expected type (otherwise the destination keeps its value).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <json/json.h>

#include "core/ret.h"
#include "host/time.h"

namespace k2210 {

// --- files and texts
// Reads and parses a whole UTF-8 file (NaN and Infinity allowed). A missing file
// that is not required gives 0 and leaves `out` untouched. 26 cannot open,
// 25 read failure, 27 does not parse (messages in `messages`; a byte 0xFF,
// which UTF-8 never holds, such as a UTF-16 byte-order mark, counts as such).
Ret read_json_file(std::string& messages, const std::wstring& path, Json::Value& out, bool required);
// Writes the value tab-indented with CR LF line ends, NaN and Infinity as tokens.
// 26 cannot open, 24 write failure. Written in place: safe replacement is the caller's.
Ret write_json_file(const std::wstring& path, const Json::Value& value);
// The text write_json_file writes, for a caller that replaces the file safely.
std::string json_file_text(const Json::Value& value);
// Parses quietly; a text that does not parse leaves `out` as far as the parser got.
void parse_json_text(const std::string& text, Json::Value& out);
bool parse_json_buffer(std::string& messages, const char* begin, const char* end, Json::Value& out);
// The vector ends with a terminating zero, which is not parsed.
bool parse_json_buffer(std::string& messages, const std::vector<char>& text, Json::Value& out);
// Compact text, no line breaks.
void json_to_text(const Json::Value& value, std::string& out);

// --- members
// Null when the value is not an object or has no such member; valid while the object is unchanged.
const Json::Value* json_find(const Json::Value& v, const std::string& name);
const Json::Value* json_find_cstr(const Json::Value& v, const char* name);
Json::Value json_member_copy(const Json::Value& v, const std::string& name);
Json::Value json_member_copy(const Json::Value& v, const char* name);
// The member named by the decimal text of `index`.
Json::Value json_member_by_index(const Json::Value& v, int index);
Json::Value& json_member_ref_by_index(Json::Value& v, int index);

// --- typed reads: true and the destination written only for a fitting value
bool json_to_int(const Json::Value& v, std::int32_t& out);
bool json_to_uint(const Json::Value& v, std::uint32_t& out);
bool json_to_uchar(const Json::Value& v, std::uint8_t& out);   // low 8 bits of an unsigned 32-bit value
bool json_to_float(const Json::Value& v, float& out);          // numbers, "Infinity", "-Infinity"
bool json_to_double(const Json::Value& v, double& out);
bool json_to_string(const Json::Value& v, std::string& out);
bool json_to_bool(const Json::Value& v, std::uint8_t& out);    // booleans and integers, not reals
// "#RRGGBB"-style text: the hexadecimal number after "#" (reading stops at the
// first non-hexadecimal character); anything else gives `fallback`.
std::uint32_t json_to_color(const Json::Value& v, std::uint32_t fallback);
void json_get_uint(const Json::Value& object, const char* name, std::uint32_t& out);
bool json_get_filetime(const Json::Value& v, FILETIME& out);

// --- typed writes
void json_assign_int(Json::Value& v, std::int32_t x);
void json_assign_uint(Json::Value& v, std::uint32_t x);
void json_assign_uchar(Json::Value& v, std::uint8_t x);
void json_assign_bool(Json::Value& v, std::uint8_t x);
void json_assign_float(Json::Value& v, float x);
void json_assign_double(Json::Value& v, double x);
void json_assign_string(Json::Value& v, const std::string& utf8);
void json_assign_filetime(Json::Value& v, const FILETIME& t);

// Ties a JSON string to a record's narrow text buffer and its code-page field.
class JsonTextBinding {
public:
    JsonTextBinding(char* buffer, const std::uint32_t* capacity, std::int32_t* code_page)
        : buffer_(buffer), capacity_(capacity), code_page_(code_page) {}
    // A string value: code page 65001 and its bytes, cut to capacity - 1 and terminated.
    bool Read(const Json::Value& v) const;
    // The buffer's text as UTF-8, converted from the record's code page when it has another.
    void Write(Json::Value& v) const;

private:
    char* buffer_;
    const std::uint32_t* capacity_;
    std::int32_t* code_page_;
};

}  // namespace k2210
