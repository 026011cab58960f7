#include "platform/settings/ini_key_text.h"

#include <string>

#include "platform/settings/config_access.h"

namespace {

constexpr DWORD kIniBufferChars = 1024;

}  // namespace

CString read_ini_string(const wchar_t* section, const wchar_t* key, const wchar_t* def, const wchar_t* file) {
    wchar_t buffer[kIniBufferChars] = {};
    GetPrivateProfileStringW(section, key, def, buffer, kIniBufferChars, file);
    return CString(static_cast<const wchar_t*>(buffer));
}

BOOL write_ini_string(const wchar_t* section, const wchar_t* key, const wchar_t* value, const wchar_t* file) {
    return WritePrivateProfileStringW(section, key, value, file);
}

int ini_read_int(const wchar_t* section, const wchar_t* key, const int& def, const wchar_t* file) {
    return parse_number_text(read_ini_string(section, key, L"", file).str(), def);
}
