#include "platform/settings/config_access.h"

#include <cstdio>
#include <cwctype>
#include <locale>
#include <memory>
#include <sstream>

#include <json/json.h>

#include "core/files/filesystem.h"
#include "core/files/paths.h"
#include "core/json/json_helpers.h"
#include "core/text/encoding.h"
#include "core/text/text_operations.h"
#include "host/codepage.h"
#include "host/cstring.h"
#include "host/file_io.h"
#include "host/last_error.h"
#include "platform/base/logger.h"
#include "platform/base/stream_file_text.h"
#include "platform/base/text_fragments.h"
#include "platform/config/config_file_text.h"

namespace {

template <class T>
bool extract(const std::wstring& text, T& out) {
    std::wistringstream in(text);
    in.imbue(std::locale::classic());
    T v{};
    if (!(in >> v)) return false;
    out = v;
    return true;
}

// "%d": optional blanks, an optional sign and at least one digit; false on
// overflow of a 32-bit integer. `pos` moves past the number.
bool scan_int(const std::wstring& text, std::size_t& pos, long long& out) {
    while (pos < text.size() && std::iswspace(static_cast<wint_t>(text[pos]))) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == L'+' || text[pos] == L'-')) negative = text[pos++] == L'-';
    const std::size_t start = pos;
    long long v = 0;
    while (pos < text.size() && text[pos] >= L'0' && text[pos] <= L'9') {
        v = v * 10 + (text[pos++] - L'0');
        if (v > 0x80000000LL) return false;
    }
    if (pos == start) return false;
    out = negative ? -v : v;
    return out >= INT32_MIN && out <= INT32_MAX;
}

std::wstring lower(std::wstring s) {
    for (auto& c : s) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return s;
}

std::wstring profile_text(const wchar_t* section, const wchar_t* key, const wchar_t* file, DWORD chars) {
    std::unique_ptr<wchar_t[]> buffer(new wchar_t[chars]);
    GetPrivateProfileStringW(section, key, L"", buffer.get(), chars, file);
    return std::wstring(buffer.get());
}

std::wstring format_text(const wchar_t* format, double v) {
    CString s;
    s.Format(format, v);
    return s.GetString();
}

// Writes the whole settings text through "<file>.tmp" and a rename.
bool write_ini_safely(const std::wstring& path, const std::wstring& text) {
    const std::wstring tmp = path + L".tmp";
    {
        StreamFileText f;
        if (!f.Create(tmp.c_str(), 0) || !f.WriteAll(text) || !f.Commit()) {
            f.Close();
            std::remove(host::native_path(tmp).c_str());
            return false;
        }
        f.Close();
    }
    if (std::rename(host::native_path(tmp).c_str(), host::native_path(path).c_str()) != 0) {
        host::set_last_error_from_errno();
        std::remove(host::native_path(tmp).c_str());
        return false;
    }
    k2210::sync_dir(k2210::parent_path(path));  // the renamed entry is durable too
    return true;
}

std::wstring text_without_section(const Tools::Config& config, const std::wstring& section) {
    std::wstring text;
    for (const auto& [name, data] : config.Sections()) {
        if (name == section) continue;
        text += L"[" + name + L"]\r\n";
        for (const auto& [key, value] : data.entries) text += key + L"=" + value + L"\r\n";
    }
    return text;
}

}  // namespace

bool leading_int(const std::wstring& text, std::int32_t& out) { return leading_int(text, 0, out); }

bool leading_int(const std::wstring& text, std::size_t pos, std::int32_t& out) {
    long long v = 0;
    if (!scan_int(text, pos, v)) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

bool parse_color_text(const std::wstring& text, COLORREF& out) {
    long long c[3] = {};
    std::size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (pos >= text.size() || text[pos] != L';') return false;
            ++pos;
        }
        if (!scan_int(text, pos, c[i]) || c[i] < 0 || c[i] > 255) return false;
    }
    out = static_cast<COLORREF>(c[0] | (c[1] << 8) | (c[2] << 16));
    return true;
}

std::wstring color_text(COLORREF color) {
    return std::to_wstring(color & 0xFF) + L";" + std::to_wstring((color >> 8) & 0xFF) + L";" +
           std::to_wstring((color >> 16) & 0xFF);
}

bool parse_int_text(const std::wstring& text, int& out) { return extract(text, out); }

int parse_number_text(const std::wstring& text, int def) {
    int v = def;
    return extract(text, v) ? v : def;
}

void parse_value_map(const std::wstring& text, std::map<std::wstring, double>& map, wchar_t pair_separator,
                     wchar_t item_separator) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find(item_separator, pos);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring token = text.substr(pos, end - pos);
        pos = end + 1;
        if (token.empty()) continue;  // separators next to each other or at the ends
        std::size_t p = 0;
        while (p < token.size() && token[p] == pair_separator) ++p;
        std::size_t q = token.find(pair_separator, p);
        // The name is the first run, the value the second; empty runs between
        // separators are skipped like empty items.
        std::wstring name = token.substr(p, q == std::wstring::npos ? std::wstring::npos : q - p);
        std::wstring value;
        if (q != std::wstring::npos) {
            while (q < token.size() && token[q] == pair_separator) ++q;
            const std::size_t r = token.find(pair_separator, q);
            value = token.substr(q, r == std::wstring::npos ? std::wstring::npos : r - q);
        }
        // A leading separator makes an empty name: the run before it counts.
        if (p > 0) name.clear();
        trim_wstring(name);
        trim_wstring(value);
        if (name.empty() || value.empty()) return;
        double v = 0;
        if (!extract(value, v)) return;  // not a number: stop, keep what was read
        map[name] = v;
    }
}

void speed_source_from_json_text(const std::string& utf8, k2210::SpeedSourcePtr& param) {
    Json::Value value;
    k2210::parse_json_text(utf8, value);
    k2210::read_speed_source_json(value, param);
}

void json_text_of_unit_value(const k2210::UnitValue& value, std::string& text) {
    Json::Value object(Json::objectValue);
    value.ToJson(object);
    k2210::json_to_text(object, text);
}

void json_text_to_unit_value(const std::string& text, k2210::UnitValue& value) {
    Json::Value object;
    k2210::parse_json_text(text, object);
    if (object.isObject()) value.FromJson(object);
}

// --- legacy INI readers and writers

bool read_profile_bool(const wchar_t* section, const wchar_t* key, bool def, const wchar_t* file) {
    const std::wstring t = lower(profile_text(section, key, file, 256));
    if (t == L"on" || t == L"true") return true;
    if (t == L"off" || t == L"false") return false;
    return def;
}

COLORREF read_profile_color(const wchar_t* section, const wchar_t* key, COLORREF def, const wchar_t* file) {
    COLORREF c = def;
    return parse_color_text(profile_text(section, key, file, 256), c) ? c : def;
}

double read_profile_double(const wchar_t* section, const wchar_t* key, double def, const wchar_t* file) {
    const std::wstring t = profile_text(section, key, file, 256);
    double v = 0;
    return std::swscanf(t.c_str(), L"%lf", &v) == 1 ? v : def;
}

float read_profile_float(const wchar_t* section, const wchar_t* key, float def, const wchar_t* file) {
    const std::wstring t = profile_text(section, key, file, 256);
    float v = 0;
    return std::swscanf(t.c_str(), L"%f", &v) == 1 ? v : def;
}

int read_profile_int(const wchar_t* section, const wchar_t* key, int def, const wchar_t* file) {
    const std::wstring t = profile_text(section, key, file, 256);
    std::size_t pos = 0;
    long long v = 0;
    return scan_int(t, pos, v) ? static_cast<int>(v) : def;
}

unsigned read_profile_hex(const wchar_t* section, const wchar_t* key, unsigned def, const wchar_t* file) {
    const std::wstring t = profile_text(section, key, file, 256);
    unsigned v = 0;
    return std::swscanf(t.c_str(), L"%x", &v) == 1 ? v : def;
}

int read_profile_enum(const wchar_t* section, const wchar_t* key, int def, const wchar_t* file, int count) {
    const int v = read_profile_int(section, key, def, file);
    return v < 0 || v >= count ? 0 : v;
}

void read_profile_string(std::wstring& out, const wchar_t* section, const wchar_t* key, const wchar_t* def,
                         const wchar_t* file) {
    out = profile_text(section, key, file, 1024);
    if (out.empty()) out = def ? def : L"";
}

void read_profile_string_utf8(const wchar_t* section, const wchar_t* key, char* buffer, std::size_t size,
                              const char* def, const wchar_t* file) {
    if (!buffer || size == 0) return;
    const std::wstring t = profile_text(section, key, file, 1024);
    if (!t.empty())
        k2210::to_utf8_buffer(t.c_str(), buffer, size);
    else
        k2210::copy_bounded(buffer, size, def ? def : "");
}

bool write_profile_bool(const wchar_t* section, const wchar_t* key, bool value, const wchar_t* file) {
    return WritePrivateProfileStringW(section, key, value ? L"on" : L"off", file) != FALSE;
}

bool write_profile_color(const wchar_t* section, const wchar_t* key, COLORREF value, const wchar_t* file) {
    return WritePrivateProfileStringW(section, key, color_text(value).c_str(), file) != FALSE;
}

bool write_profile_double(const wchar_t* section, const wchar_t* key, double value, const wchar_t* file) {
    return WritePrivateProfileStringW(section, key, format_text(L"%.32g", value).c_str(), file) != FALSE;
}

bool write_profile_float(const wchar_t* section, const wchar_t* key, float value, const wchar_t* file) {
    return WritePrivateProfileStringW(section, key, format_text(L"%f", value).c_str(), file) != FALSE;
}

bool write_profile_hex(const wchar_t* section, const wchar_t* key, unsigned value, const wchar_t* file) {
    CString s;
    s.Format(L"%x", value);
    return WritePrivateProfileStringW(section, key, s.GetString(), file) != FALSE;
}

bool write_profile_int(const wchar_t* section, const wchar_t* key, int value, const wchar_t* file) {
    return WritePrivateProfileStringW(section, key, std::to_wstring(value).c_str(), file) != FALSE;
}

bool write_profile_string_utf8(const wchar_t* section, const wchar_t* key, const char* utf8, const wchar_t* file) {
    const CString text(host::from_utf8(utf8 ? utf8 : ""));
    return WritePrivateProfileStringW(section, key, text.GetString(), file) != FALSE;
}

// --- private-profile file functions

DWORD GetPrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* def, wchar_t* buffer,
                               DWORD size, const wchar_t* file) {
    if (!buffer || size == 0) return 0;
    std::wstring text = def ? def : L"";
    if (section && key && file && *file) {
        const Tools::Config config(file);
        text = config.Find(section, key, text);
    }
    const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    text.copy(buffer, n);
    buffer[n] = 0;
    return static_cast<DWORD>(n);
}

BOOL WritePrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* value,
                                const wchar_t* file) {
    if (!section || !file || !*file) return FALSE;
    Tools::Config config(file);
    if (!config.SafeToReplace()) return FALSE;
    if (!key) return write_ini_safely(file, text_without_section(config, section)) ? TRUE : FALSE;
    if (!value) {
        Tools::Config::SectionData* data = nullptr;
        for (const auto& s : config.Sections())
            if (s.first == section) data = &config.Section(section);
        if (!data || !data->index.count(key)) return TRUE;
        std::wstring text;
        for (const auto& [name, sec] : config.Sections()) {
            text += L"[" + name + L"]\r\n";
            for (const auto& [k, v] : sec.entries)
                if (name != section || k != key) text += k + L"=" + v + L"\r\n";
        }
        return write_ini_safely(file, text) ? TRUE : FALSE;
    }
    config.SetValue(section, key, value);
    return config.Save() ? TRUE : FALSE;
}

BOOL WritePrivateProfileSectionW(const wchar_t* section, const wchar_t* content, const wchar_t* file) {
    if (!section || !file || !*file) return FALSE;
    const Tools::Config config(file);
    if (!config.SafeToReplace()) return FALSE;
    std::wstring text = text_without_section(config, section);
    if (content && *content) {
        text += L"[" + std::wstring(section) + L"]\r\n";
        for (const wchar_t* p = content; *p; p += std::wcslen(p) + 1) text += std::wstring(p) + L"\r\n";
    }
    return write_ini_safely(file, text) ? TRUE : FALSE;
}

bool ensure_utf16_text_file(const std::wstring& path) {
    if (path.empty()) return false;
    // A damaged file is not converted, which would lose what its damage hides
    // from the plain text reader: the configuration keeps a copy of it, reads
    // what it can and writes the file anew at its next save.
    const Tools::ConfigFileText file = Tools::read_config_file_text(path);
    if (file.state == Tools::ConfigFileText::State::Read && !file.damage.empty()) return true;
    return make_utf16_text_file(path.c_str());
}
