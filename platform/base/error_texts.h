// System message texts of error codes.
#pragma once

#include <cstdint>

#include "host/cstring.h"
#include "host/win_types.h"

using HRESULT = std::int32_t;

// The message text of a Win32 (or Winsock) error code, without trailing white
// space; an empty text for a code that has no message. Never throws and never
// changes the thread's last error.
CString win32_error_text(DWORD code);
// win32_error_text of the calling thread's last error code.
CString last_error_text();

// The message of a COM result: the Win32 message for codes that wrap a Win32
// error (facility 7), "IDispatch error #%d" for 0x80040201..0x8004FFFF, else
// "Unknown error 0x%0lX".
CString com_error_text(HRESULT hr);

// The same text under the name the message formatting calls use.
CString FormatSystemMessage(DWORD code);
