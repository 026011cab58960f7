#include "platform/settings/setting_field.h"

#include <cstring>

#include "core/text/encoding.h"
#include "host/codepage.h"
#include "platform/settings/config_access.h"

namespace setting_field_detail {

bool read_bool(const Tools::Config& c, const std::wstring& s, const std::wstring& key, bool def) {
    return c.GetBool(s, key, def);
}

std::int32_t read_int(const Tools::Config& c, const std::wstring& s, const std::wstring& key,
                      std::int32_t def) {
    return c.GetInt(s, key, def);
}

std::uint32_t read_uint(const Tools::Config& c, const std::wstring& s, const std::wstring& key,
                        std::uint32_t def) {
    return c.GetUInt(s, key, def);
}

std::uint8_t read_byte(const Tools::Config& c, const std::wstring& s, const std::wstring& key,
                       std::uint8_t def) {
    return c.GetByte(s, key, def);
}

std::uint16_t read_word(const Tools::Config& c, const std::wstring& s, const std::wstring& key,
                        std::uint16_t def) {
    return c.GetUShort(s, key, def);
}

std::int32_t read_enum(const Tools::Config& c, const std::wstring& s, const std::wstring& key,
                       std::int32_t def, std::int32_t count) {
    const std::int32_t v = c.GetInt(s, key, def);
    return v < 0 || v >= count ? 0 : v;
}

float read_float(const Tools::Config& c, const std::wstring& s, const std::wstring& key, float def) {
    return c.GetFloat(s, key, def);
}

double read_double(const Tools::Config& c, const std::wstring& s, const std::wstring& key, double def) {
    return c.GetDouble(s, key, def);
}

std::wstring read_text(const Tools::Config& c, const std::wstring& s, const std::wstring& key,
                       const std::wstring& def) {
    return c.Find(s, key, def);
}

std::uint32_t read_color(const Tools::Config& c, const std::wstring& s, const std::wstring& key,
                         std::uint32_t def) {
    COLORREF color = def;
    return parse_color_text(c.Find(s, key, L""), color) ? color : def;
}

void read_utf8(const Tools::Config& c, const std::wstring& s, const std::wstring& key, char* buffer,
               const char* def, std::size_t size) {
    const std::wstring text = c.Find(s, key, L"");
    if (!text.empty()) {
        k2210::to_utf8_buffer(text.c_str(), buffer, size);
    } else if (buffer != def) {
        std::memcpy(buffer, def, size);
    }
}

void write_on_off(Tools::Config& c, const std::wstring& s, const std::wstring& key, bool value) {
    c.SetValue(s, key, value ? L"on" : L"off");
}

void write_digit(Tools::Config& c, const std::wstring& s, const std::wstring& key, bool value) {
    c.SetValue(s, key, value ? L"1" : L"0");
}

void write_int(Tools::Config& c, const std::wstring& s, const std::wstring& key, std::int32_t value) {
    c.SetInt(s, key, value);
}

void write_uint(Tools::Config& c, const std::wstring& s, const std::wstring& key, std::uint32_t value) {
    c.SetUInt(s, key, value);
}

void write_float(Tools::Config& c, const std::wstring& s, const std::wstring& key, float value) {
    c.SetFloat(s, key, value);
}

void write_double(Tools::Config& c, const std::wstring& s, const std::wstring& key, double value) {
    c.SetDouble(s, key, value);
}

void write_text(Tools::Config& c, const std::wstring& s, const std::wstring& key, const std::wstring& value) {
    c.SetValue(s, key, value);
}

void write_color(Tools::Config& c, const std::wstring& s, const std::wstring& key, std::uint32_t value) {
    c.SetValue(s, key, color_text(value));
}

void write_utf8(Tools::Config& c, const std::wstring& s, const std::wstring& key, const char* buffer,
                std::size_t size) {
    const std::string text(buffer, strnlen(buffer, size));
    c.SetValue(s, key, host::from_utf8(text));
}

}  // namespace setting_field_detail
