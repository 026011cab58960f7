// The typed layer over settings texts: colour texts, numbers with defaults,
// lists of named numbers, JSON texts of a speed source and of a unit value,
// and the legacy INI helpers that go straight to a file on disk.
//
// Text forms: booleans "on"/"off" (the legacy writer) or "1"/"0"
// (Tools::Config::SetBool), integers in decimal, reals "%f", colours
// "%d;%d;%d" red;green;blue. Numbers always use "." as the decimal point.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/sensors/speed_source.h"
#include "core/units/unit_value.h"
#include "host/win_types.h"
#include "platform/config/config.h"

// "%d;%d;%d", each 0..255; false (out unchanged) otherwise.
bool parse_color_text(const std::wstring& text, COLORREF& out);
// The low three bytes, red first.
std::wstring color_text(COLORREF color);

// Stream extraction of a signed 32-bit integer, the default on any failure.
int parse_number_text(const std::wstring& text, int def);
// The same, telling whether a number was read.
bool parse_int_text(const std::wstring& text, int& out);
// strtol-like: blanks, an optional sign and the longest run of digits; what
// follows is ignored; no digits or a value beyond 32 bits gives false.
bool leading_int(const std::wstring& text, std::int32_t& out);
// The same from `pos` on, without a copy of the rest.
bool leading_int(const std::wstring& text, std::size_t pos, std::int32_t& out);

// Adds name -> value pairs from "name<pair>value<item>name<pair>value...";
// blanks around names and values are trimmed, empty items are skipped. An
// empty name or value, or a value that is not a number, ends the walk; the
// pairs read so far stay. The map is not cleared first.
void parse_value_map(const std::wstring& text, std::map<std::wstring, double>& map, wchar_t pair_separator,
                     wchar_t item_separator);

// Parses UTF-8 JSON and hands it to the speed-source reader; a text that is
// no JSON object leaves the parameter as it was.
void speed_source_from_json_text(const std::string& utf8, k2210::SpeedSourcePtr& param);
// Compact JSON {"value", "unit"} of a unit value, and back (members present
// replace the value's; a text that does not parse changes nothing).
void json_text_of_unit_value(const k2210::UnitValue& value, std::string& text);
void json_text_to_unit_value(const std::string& text, k2210::UnitValue& value);

// Legacy INI readers: the file on disk (absolute path). A missing file,
// section or key, an empty value and a value that does not convert give the
// default.
bool read_profile_bool(const wchar_t* section, const wchar_t* key, bool def, const wchar_t* file);
COLORREF read_profile_color(const wchar_t* section, const wchar_t* key, COLORREF def, const wchar_t* file);
double read_profile_double(const wchar_t* section, const wchar_t* key, double def, const wchar_t* file);
float read_profile_float(const wchar_t* section, const wchar_t* key, float def, const wchar_t* file);
int read_profile_int(const wchar_t* section, const wchar_t* key, int def, const wchar_t* file);
unsigned read_profile_hex(const wchar_t* section, const wchar_t* key, unsigned def, const wchar_t* file);
// 0 when the result (also the default) is negative or not below count.
int read_profile_enum(const wchar_t* section, const wchar_t* key, int def, const wchar_t* file, int count);
void read_profile_string(std::wstring& out, const wchar_t* section, const wchar_t* key, const wchar_t* def,
                         const wchar_t* file);
// UTF-8 into a fixed buffer, always terminated; the narrow default when empty.
void read_profile_string_utf8(const wchar_t* section, const wchar_t* key, char* buffer, std::size_t size,
                              const char* def, const wchar_t* file);

// Legacy INI writers; false when the file cannot be written.
bool write_profile_bool(const wchar_t* section, const wchar_t* key, bool value, const wchar_t* file);
bool write_profile_color(const wchar_t* section, const wchar_t* key, COLORREF value, const wchar_t* file);
bool write_profile_double(const wchar_t* section, const wchar_t* key, double value, const wchar_t* file);
bool write_profile_float(const wchar_t* section, const wchar_t* key, float value, const wchar_t* file);
bool write_profile_hex(const wchar_t* section, const wchar_t* key, unsigned value, const wchar_t* file);
bool write_profile_int(const wchar_t* section, const wchar_t* key, int value, const wchar_t* file);
bool write_profile_string_utf8(const wchar_t* section, const wchar_t* key, const char* utf8, const wchar_t* file);

// The private-profile file functions over our settings-file format: the file
// is read in any encoding the settings reader knows and written back whole
// as UTF-16LE through "<file>.tmp" and a rename.
// Copies at most size - 1 characters and a terminator; returns the count.
DWORD GetPrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* def, wchar_t* buffer,
                               DWORD size, const wchar_t* file);
// A null key removes the section, a null value removes the key.
BOOL WritePrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* value,
                                const wchar_t* file);
// Replaces the section's keys by the "key=value" strings of the double-zero
// terminated list; an empty or null list removes the section.
BOOL WritePrivateProfileSectionW(const wchar_t* section, const wchar_t* content, const wchar_t* file);

// Makes the file UTF-16LE text with its mark (a missing file is created
// holding only the mark); false when that fails. A damaged file is left as
// it is for the configuration, which keeps a copy and reads what it can.
bool ensure_utf16_text_file(const std::wstring& path);
