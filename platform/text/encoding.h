// Conversions between wide text (the user-interface text) and 8-bit text in a
// code page. Code page 0 means UTF-8 in every function here; when the given
// page cannot convert at all the process's ANSI code page is tried instead.
// Nothing here throws: a failure gives an empty text and, where there is one,
// a false result. A null source counts as an empty text.
#pragma once

#include <cstddef>

#include "host/cstring.h"
#include "host/win_types.h"

// Narrow zero-terminated text in `code_page` -> wide text. True when the whole
// text was converted; false (target unchanged) for a null source or when no
// code page can convert it.
bool from_codepage_into(const char* src, UINT code_page, CString& target);
CString from_codepage(const char* src, UINT code_page);

// Wide zero-terminated text -> narrow text in `code_page`; same rules.
bool to_codepage_into(const wchar_t* src, UINT code_page, CStringA& target);
CStringA to_codepage(const wchar_t* src, UINT code_page);

CStringA to_utf8(const wchar_t* src);
CString from_utf8(const char* src);

// UTF-8 of `src` copied into `buffer` of `size` bytes: at most size - 1 bytes
// of text and always a terminating zero (a cut may split a UTF-8 sequence);
// nothing at all when size is 0.
void to_utf8_buffer(const wchar_t* src, char* buffer, std::size_t size);

// Wide-to-wide members of the same overload set, so that code converting a
// text of either width with a code page also accepts wide sources. The code
// page is ignored; null gives an empty text.
CString make_cstring(const wchar_t* src, UINT code_page);
bool copy_wide_into(const wchar_t* src, UINT code_page, CString& target);

inline CString from_codepage(const wchar_t* src, UINT code_page) { return make_cstring(src, code_page); }
inline bool from_codepage_into(const wchar_t* src, UINT code_page, CString& target) {
    return copy_wide_into(src, code_page, target);
}
