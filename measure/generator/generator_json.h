// The reading and writing rules every generator kind follows for its
// description members: a number is taken only from a member of a fitting
// JSON type (else the parameter keeps its value), a text member is its text
// or empty, a child description is handed to the factory as it stands.
#pragma once

#include <cstdint>
#include <string>

#include <json/json.h>

namespace generator_json {

// Any number, or "Infinity" / "-Infinity".
void read_real(const Json::Value& description, const char* key, double& out);
// Integer members only.
void read_int(const Json::Value& description, const char* key, std::int32_t& out);
// Unsigned integer members only.
void read_uint(const Json::Value& description, const char* key, std::uint32_t& out);
// The member's UTF-8 text as a wide string; empty when missing or not a string.
std::wstring read_path(const Json::Value& description, const char* key);
// The member, or a null value when it is missing.
const Json::Value& member(const Json::Value& description, const char* key);
// The member when it is an array, else an empty array.
const Json::Value& array_member(const Json::Value& description, const char* key);

void write_real(Json::Value& description, const char* key, double value);
void write_int(Json::Value& description, const char* key, std::int32_t value);
void write_uint(Json::Value& description, const char* key, std::uint32_t value);
void write_path(Json::Value& description, const char* key, const std::wstring& path);
void write_type(Json::Value& description, const char* type);

}  // namespace generator_json
