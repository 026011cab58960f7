// Code-page conversions with the platform's semantics: UTF-8, UTF-16LE/BE and
// the single-byte pages 1250 and 1252. Wide text here is wchar_t (UTF-32), so
// counts on the wide side are wchar_t units.
#pragma once

#include <string>
#include <string_view>

#include "host/win_types.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_UTF16LE = 1200;
constexpr UINT CP_UTF16BE = 1201;
constexpr UINT CP_1250 = 1250;
constexpr UINT CP_1252 = 1252;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_ERR_INVALID_CHARS = 0x08;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;

// Same contract as the platform's: `src_len` -1 means zero-terminated and the
// terminator is converted and counted; `dst_cap` 0 asks for the needed size.
// Returns the count written (or needed); 0 on failure with the last error set
// (ERROR_INVALID_PARAMETER for an unknown page, ERROR_INSUFFICIENT_BUFFER,
// ERROR_NO_UNICODE_TRANSLATION with MB_ERR_INVALID_CHARS).
// Invalid input without that flag decodes to U+FFFD; characters a page cannot
// hold become `default_char` (or '?') and set *used_default.
int MultiByteToWideChar(UINT code_page, DWORD flags, const char* src, int src_len, wchar_t* dst, int dst_cap);
int WideCharToMultiByte(UINT code_page, DWORD flags, const wchar_t* src, int src_len, char* dst, int dst_cap,
                        const char* default_char, BOOL* used_default);

// The ANSI code page (CP_ACP): a setting, UTF-8 unless changed. The thread's
// ANSI page (CP_THREAD_ACP) follows the process's unless a thread sets its own.
UINT GetACP();
void SetACP(UINT code_page);
UINT GetThreadACP();
void SetThreadACP(UINT code_page);  // 0 = follow the process
bool IsValidCodePage(UINT code_page);

namespace host {

// UTF-16 at file and wire boundaries (surrogate pairs joined and split).
std::u16string to_utf16(std::wstring_view s);
std::wstring from_utf16(std::u16string_view s);
// Little-endian bytes of UTF-16, without byte-order mark.
std::string to_utf16le_bytes(std::wstring_view s);
// `bytes` of odd length: the last byte is ignored.
std::wstring from_utf16le_bytes(std::string_view bytes);
std::wstring from_utf16be_bytes(std::string_view bytes);

// UTF-8 for logs, JSON and OS paths: invalid sequences decode to U+FFFD (one
// per maximal invalid prefix); wide values that are no Unicode scalar value
// (surrogates, above U+10FFFF) encode as U+FFFD.
std::string to_utf8(std::wstring_view s);
std::wstring from_utf8(std::string_view s);
bool is_valid_utf8(std::string_view s);

// Text in `code_page` (a page or an alias, as MultiByteToWideChar takes it) to
// wide text and back, with the replacements of the non-strict conversions.
// Every byte counts, zeros included. False, `out` left as it was, for a page
// that cannot convert.
bool from_code_page(UINT code_page, std::string_view bytes, std::wstring& out);
bool to_code_page(UINT code_page, std::wstring_view text, std::string& out);

}  // namespace host
