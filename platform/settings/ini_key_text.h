// One key of an INI-style file as text, and as an integer, through the
// private-profile functions of config_access.h: the path file's [PATHS]
// section, the device helpers, the signal-source list, the online settings,
// the serial ports and the temperature logger read and write single keys so.
#pragma once

#include "host/cstring.h"
#include "host/win_types.h"

// The key's text, at most 1023 characters (the rest is cut, as the profile
// function fills its buffer); the default when the key or the file is missing.
CString read_ini_string(const wchar_t* section, const wchar_t* key, const wchar_t* def, const wchar_t* file);
// The profile function's result as it stands: nonzero on success.
BOOL write_ini_string(const wchar_t* section, const wchar_t* key, const wchar_t* value, const wchar_t* file);
// A decimal integer at the start of the key's text (blanks and one sign
// first, anything after it ignored); the default when the key is missing or
// empty, does not start with a number or does not fit 32 bits. Never throws.
int ini_read_int(const wchar_t* section, const wchar_t* key, const int& def, const wchar_t* file);
